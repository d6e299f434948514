#pragma once

#include <string>

#include "engine/assets/addressables.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/graphic.h"

namespace game {

/// A component whose content comes by address and that the loading screen can wait for.
class IAdressableComponent {
public:
    virtual ~IAdressableComponent() = default;
    /// Raised after every load attempt, whatever its outcome.
    engine::Signal<>& loadComplete() { return _loadComplete; }
    /// Whether the component already shows its content.
    virtual bool Completed() const = 0;
    /// Makes one load attempt now, raising `LoadComplete` at its end.
    virtual void LoadAdressable() = 0;

private:
    engine::Signal<> _loadComplete;
};

/// A UI image whose sprite comes from a sprite address. It loads when enabled and gives the
/// load back when destroyed, or when disabled with `releaseOnDisable`. A sprite set by code
/// while a load has not succeeded wins over that load.
class AdressableImage : public engine::ui::Image, public IAdressableComponent {
public:
    bool Completed() const override { return GetSprite() != nullptr && !SpriteName().empty(); }
    void LoadAdressable() override;
    /// Starts the load when a reference is set.
    void Load();
    /// Gives back the held load.
    void ReleaseAdressable();
    /// Gives back a load that has not succeeded, then shows the sprite.
    void SetSprite(std::string name);
    const engine::AssetReference& SpriteReference() const { return spriteReference; }
    void SetSpriteReference(engine::AssetReference reference) {
        spriteReference = std::move(reference);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    REFLECT(AdressableImage);

    enum class LoadState { None, Succeeded, Failed };

    engine::AssetReference spriteReference;
    bool releaseOnDisable = false;
    engine::Ref<engine::SpriteAsset> opHandle;
    LoadState _state = LoadState::None;
};

/// Marks the background image of an item view so that code filling the view can restyle it.
class BackgroundImageReferencer : public engine::Behaviour {
public:
    engine::ui::Image* BackgroundImage() const { return backgroundImage.Get(); }

private:
    REFLECT(BackgroundImageReferencer);

    engine::Ref<engine::ui::Image> backgroundImage;
};

}  // namespace game
