#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/resources/addressable_item.h"
#include "engine/assets/addressables.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"

namespace engine::ui {
class CanvasGroup;
class Graphic;
class RectTransform;
class Slider;
}  // namespace engine::ui

namespace game::ui {

/// A full-screen catcher of taps. While skippable, a tap calls the hook and then the skip.
class InputBlocker : public engine::Behaviour, public engine::ui::PointerClickHandler {
public:
    /// Whether it stops taps: the group's interactable and blocks-raycasts flags; alpha stays.
    void SetActive(bool active);
    void SetSkippable(engine::Callback<void()> onSkipCallback);
    void ClearSkippable();
    bool IsSkippable() const { return _skippable; }
    void OnPointerClick(const engine::ui::PointerEvent& event) override;

    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Callback<void()> onBlockerClicked;

protected:
    void Awake() override;

private:
    REFLECT(InputBlocker);
    bool _skippable = false;
    engine::Callback<void()> _onSkipCallback;
};

/// Two graphics, one shown while on and the other while off, swapped by a tap.
class OnOffToggle : public engine::Behaviour, public engine::ui::PointerClickHandler {
public:
    /// Stores `on` and fades to its look when it changes or when forced, raising the event.
    void Set(bool on, bool force);
    bool IsOn() const { return _isOn; }
    void OnPointerClick(const engine::ui::PointerEvent& event) override;

    engine::Ref<engine::ui::Graphic> onGraphic;
    engine::Ref<engine::ui::Graphic> offGraphic;
    engine::Signal<bool> onValueChanged;

protected:
    void Start() override;

private:
    REFLECT(OnOffToggle);
    void PlayEffect(bool instant);
    bool _isOn = true;
};

/// A logo loaded by address, filed in the resource asset centre under that address.
class AddressableLogo : public IAddressableItem {
public:
    /// A logo for `address`, registered with the resource asset centre; null for an empty one.
    static std::shared_ptr<AddressableLogo> Create(const std::string& address);

    const engine::AssetReference& PrefabAssetRef() const override { return _asset; }
    const std::string& ItemID() const override { return _itemId; }
    bool HasCustomSpriteLoader() const override { return false; }
    engine::Ref<engine::SpriteAsset> Sprite() const override { return _sprite; }
    void SetSprite(engine::Ref<engine::SpriteAsset> sprite) override { _sprite = sprite; }
    const engine::render::Sprite* CustomLoadSprite() override { return nullptr; }

private:
    engine::AssetReference _asset;
    std::string _itemId;
    engine::Ref<engine::SpriteAsset> _sprite;
};

/// The toolkit's content-size fitter, under a name of the game's own.
class CustomContentSizeFitter : public engine::ui::ContentSizeFitter {
private:
    REFLECT(CustomContentSizeFitter);
};

/// Places markers along a slider: at a value, or spread evenly.
class SliderElementPlacer : public engine::Behaviour {
public:
    void PlaceElement(engine::ui::RectTransform& element, int value) const;
    /// Entry i of n goes to width / (n + 1) * (i + 1) - offset; `reverse` reverses the list
    /// itself first.
    void PlaceElementsEquidistant(std::vector<engine::Ref<engine::ui::RectTransform>>& elements,
                                  bool reverse) const;
    void TestPlaceElementsEquidistant() { PlaceElementsEquidistant(TEST_RECTS, TEST_REVERSE); }

    engine::Ref<engine::ui::RectTransform> sliderRectTransform;
    engine::Ref<engine::ui::Slider> slider;
    float offset = 25;
    std::vector<engine::Ref<engine::ui::RectTransform>> TEST_RECTS;
    bool TEST_REVERSE = false;

private:
    REFLECT(SliderElementPlacer);
};

}  // namespace game::ui
