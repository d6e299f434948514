#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "collection/halloffame/selectable_element.h"
#include "collection/halloffame/silhouette_inventory.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"
#include "engine/ui/long_press.h"

namespace engine {
class SceneObject;
namespace render {
class Camera;
}
}  // namespace engine
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine::ui

namespace game {

class CollectionSetCameraSetup;
class CollectionSetDiorama;

/// The tap target of a silhouette, which also takes a finger held on it.
class SilhouetteClickableArea : public engine::Behaviour,
                                public engine::ui::PointerClickHandler,
                                public engine::ui::LongPressHandler {
public:
    void OnPointerClick(const engine::ui::PointerEvent& event) override;
    void OnLongPress(const engine::ui::PointerEvent& event) override;

    engine::Signal<> onClickedSilhouette;
    engine::Signal<> onLongPressedSilhouette;

private:
    REFLECT(SilhouetteClickableArea);
};

/// The looks of a silhouette, one per state: what each enables, its clip and its colour.
class SilhouetteAsset : public engine::Behaviour {
public:
    /// One look.
    struct ComponentsAssetState {
        SilhouetteState state = SilhouetteState::Hidden;
        engine::Ref<engine::ui::Image> image;
        std::string clip;
        engine::render::Color color{};
        std::vector<engine::Ref<engine::Behaviour>> toActivateBehaviors;

        SilhouetteState State() const { return state; }
        void Init(engine::animation::ClipPlayer* animation);
        void Activate(bool animate);
        void DeActivate();
        void PlayAnim();

    private:
        engine::Ref<engine::animation::ClipPlayer> _animation;
    };

    void Init(engine::animation::ClipPlayer* animation);
    void UpdateState(SilhouetteState state, bool animate);
    void PlayAnimation(SilhouetteState state);
    bool HasLook(SilhouetteState state) const { return _stateToAssetState.contains(state); }

    engine::ui::Image* SilhouetteImage() const { return silhouetteImage.Get(); }
    void SetSilhouetteImage(engine::ui::Image* image);
    engine::ui::CanvasGroup* InterrogationMark() const { return interrogationMark.Get(); }
    SilhouetteClickableArea* ClickableArea() const { return silhouetteClickableArea.Get(); }

    engine::Ref<engine::ui::Image> silhouetteImage;
    engine::Ref<engine::ui::CanvasGroup> interrogationMark;
    engine::Ref<SilhouetteClickableArea> silhouetteClickableArea;
    std::vector<ComponentsAssetState> assetStates;

private:
    REFLECT(SilhouetteAsset);

    std::map<SilhouetteState, ComponentsAssetState*> _stateToAssetState;
};

/// One silhouette of a frame on the diorama page: the item's outline with a question mark
/// while it is not owned, a hint while it can be revealed, the item itself once revealed. A
/// tap on a revealable one writes the reveal at once and pauses taps for a moment; every tap
/// is reported with the state the silhouette had before it.
class SilhouetteUI : public engine::Behaviour {
public:
    static constexpr float MAX_RANDOM_ANIM_DELAY = 2.0f;
    static constexpr SilhouetteState DEFAULT_SILHOUETTE_STATE = SilhouetteState::Reveal;
    static constexpr float INPUT_PAUSE_SECONDS = 0.7f;
    /// The salt of the draws of the hint's delay, which leave the game's seeded draws alone.
    static constexpr uint32_t RANDOM_STREAM = 0x53494C48;

    void Init(std::shared_ptr<SilhouetteInventory> silhouette);
    void UpdateGraphicsFromState();
    void Select(bool value) { selectableElement.Select(value); }
    void Hide();
    void EnableInput(bool value) { _inputDisabled = !value; }
    bool InputEnabled() const { return !_inputDisabled; }
    /// The tap of its clickable area.
    void OnClicked();
    /// A finger held on its clickable area: asks for the silhouette's contextual menu, unless
    /// its input is off.
    void OnHeld();

    const std::shared_ptr<SilhouetteInventory>& SilhouetteData() const { return _silhouetteData; }
    void SetSilhouetteData(std::shared_ptr<SilhouetteInventory> data) {
        _silhouetteData = std::move(data);
    }
    SilhouetteAsset* Asset() const { return silhouetteAsset.Get(); }
    /// Frame id + "." + the item's resource id; empty without a record.
    std::string Id() const { return _silhouetteData ? _silhouetteData->Key() : std::string(); }

    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<SilhouetteAsset> silhouetteAsset;
    SelectableElement selectableElement;
    engine::Ref<engine::animation::ClipPlayer> silhouetteAnimation;
    /// The tap, with the state the silhouette had before it.
    engine::Signal<SilhouetteUI*, SilhouetteState> onClick;

protected:
    void OnDestroy() override;

private:
    REFLECT(SilhouetteUI);

    engine::Routine PauseInput();
    engine::Routine PlayHintLater(float delay);
    void Subscribe(bool on);

    bool _inputDisabled = false;
    bool _subscribed = false;
    std::shared_ptr<SilhouetteInventory> _silhouetteData;
    engine::Routine _pause;
    engine::Routine _hint;
};

/// The crop a silhouette's picture takes from its diorama's scene, as authored; the game never
/// writes it.
class SilhouetteCropper : public engine::Behaviour {
public:
    int32_t CroppedWidth() const { return croppedWidth; }
    int32_t CroppedHeight() const { return croppedHeight; }
    const std::vector<engine::Ref<engine::SceneObject>>& ModelTransform() const {
        return modelTransform;
    }
    const std::string& SilhouetteSprite() const { return silhouetteSprite; }
    SilhouetteAsset* GetSilhouetteAsset() const { return silhouetteAsset.Get(); }
    void SetSilhouetteAsset(SilhouetteAsset* asset);
    glm::vec2 SilhouetteCoord() const { return silhouetteCoord; }

    engine::Ref<engine::render::Camera> silhouetteSceneCamera;
    std::vector<engine::Ref<engine::render::Camera>> sceneCameraRenderByLayer;
    engine::Ref<engine::render::Camera> silhouetteFrameCamera;
    engine::Ref<CollectionSetDiorama> collectionSetDiorama;
    engine::Ref<CollectionSetCameraSetup> cameraSetup;
    int32_t croppedX = 0;
    int32_t croppedY = 0;
    int32_t croppedWidth = 0;
    int32_t croppedHeight = 0;
    std::vector<engine::Ref<engine::SceneObject>> modelTransform;
    int32_t croppedRectMargin = 20;
    std::string silhouetteSprite;
    engine::Ref<SilhouetteAsset> silhouetteAsset;
    glm::vec2 silhouetteCoord{0, 0};

private:
    REFLECT(SilhouetteCropper);
};

/// Marks the interface copy of a cropped silhouette for the content tools.
class SilhouetteUiCropper : public engine::Behaviour {
private:
    REFLECT(SilhouetteUiCropper);
};

/// Marks the object the content tools generate silhouettes from.
class SilhouetteGenerator : public engine::Behaviour {
private:
    REFLECT(SilhouetteGenerator);
};

}  // namespace game
