#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "collection/halloffame/hof_events.h"
#include "collection/halloffame/hof_inventories.h"
#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
class Transform;
namespace animation {
class Animator;
class ClipPlayer;
}  // namespace animation
}  // namespace engine
namespace engine::ui {
class Button;
class ScrollView;
class Text;
}  // namespace engine::ui
namespace game::uiflow {
class RedDotShortcutsNavigator;
}

namespace game {

class DioramaRotationInputController;
class DioramaUI;
class FrameLoader;

/// The overlay behind an observed frame, with its full-screen blocker.
class DioramaFocus : public engine::Behaviour {
public:
    void OnSetEvent(SetDioramaFocusInputBlockerEvent event) { SetInputBlocker(event.value); }
    void SetInputBlocker(bool value);
    void DioramaFocusObserveEnd() { SetInputBlocker(false); }
    void DioramaFocusQuitObserveEnd() { SetInputBlocker(true); }
    bool Blocking() const;

    engine::Ref<engine::SceneObject> dioramaBgInputBlocker;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(DioramaFocus);
};

/// The banner above a gallery's frames: its title, its completed frames over its visible ones
/// and the arrows to the previous and next galleries, which wrap around.
class GalleryBannerUI : public engine::Behaviour {
public:
    void Init(std::shared_ptr<GalleryInventory> gallery);
    void OnPreviousGalleryButtonClick();
    void OnNextGalleryButtonClick();
    const std::shared_ptr<GalleryInventory>& Gallery() const { return _gallery; }
    /// "{completed} / {total}" with locked frames never counted as completed.
    static std::string CountText(int32_t completed, int32_t total, int32_t locked);

    engine::Ref<engine::ui::Button> previousGallery;
    engine::Ref<engine::ui::Button> nextGallery;
    engine::Ref<engine::ui::Text> galleryTitle;
    engine::Ref<engine::ui::Text> totalFrame;

protected:
    void OnDestroy() override;

private:
    REFLECT(GalleryBannerUI);

    void OpenOffset(int32_t offset);
    void Bind(bool on);

    std::shared_ptr<GalleryInventory> _gallery;
    bool _bound = false;
};

/// The frames of one gallery under its banner (`DioramaPage`): a tap on a frame slides it to
/// the focus point, where its silhouettes are revealed one by one; the last reveal reveals the
/// frame, pays its reward on the reward page and comes back here. Opened on a gallery, or on a
/// frame, which it then observes at once. Main thread only.
class DioramaPage : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* INFO_ALREADY_OPENED_KEY = "FrameInfoAlreadyOppened";
    static constexpr const char* IS_OBSERVING = "IsObserving";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::DioramaPage; }
    uiflow::UIIds UIId() const { return Id(); }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    bool InfoAlreadyOpened() const;
    void SetInfoAlreadyOpened(bool opened);
    void ClosePage();
    void EnableInputs(bool value);
    void EnableScrollView(bool value);
    void MoveObserveDiorama(glm::vec2 target, DioramaUI* frame);
    void MoveQuitObserveDiorama(DioramaUI* frame);
    void MoveDioramaInstant(glm::vec2 target, DioramaUI* frame, bool focus);
    void SubscribeObserve(bool on);
    void OnScroll();
    bool TryGetToNotifyFrameIndex(bool toTheBottom, int32_t& toNotifyFrameIndex) const;
    /// The last frame whose middle is above the bottom edge of the list's view; 0 without one.
    int32_t LastFrameInView() const;
    /// Scrolls the list so that the frame's top meets the top of the view, as far as the list
    /// goes; animated at the shortcuts' reference speed.
    void MoveToFrame(int32_t frameIndex, bool animated);

    void OnBackButtonClick();
    void OnAbilityButtonClick();
    void OnQuitObserveFrame();
    void OnFrameInstantiated(OnFrameInstantiatedEvent event);
    void OnAllFramesInstantiated(OnAllFramesInstantiatedEvent event);
    void OnGalleryBannerInstantiated(OnGalleryBannerInstantiatedEvent event);
    void OnObserveFrame(OnObserveFrameEvent event);
    void OnSilhouetteRevealed(OnAfterSilhouetteRevealed event);
    void OnAfterReOpenFrame(OnFrameInstantiatedEvent event);
    void OnObserveDioramaComplete(DioramaUI* frame);
    void OnQuitObserveDioramaComplete(DioramaUI* frame);
    void OnAbilityInfoClosed(const uiflow::Payload& payload);

    DioramaUI* CurrentObservedFrame() const { return _currentObservedFrame.Get(); }
    const std::vector<engine::Ref<DioramaUI>>& InstantiatedDioramas() const {
        return _instantiatedDioramas;
    }
    const std::shared_ptr<GalleryInventory>& CurrentLoadedGallery() const {
        return _currentLoadedGallery;
    }
    GalleryBannerUI* InstantiatedBanner() const { return _instantiatedGalleryBannerUI.Get(); }
    bool InputsEnabled() const { return _inputsEnabled; }
    bool ObserveListened() const { return _observeListened; }

    engine::Ref<engine::animation::Animator> dioramaFocusAnimator;
    engine::Ref<engine::animation::ClipPlayer> openAnimation;
    std::string openClip;
    engine::Ref<engine::Transform> dioramaFocusCenter;
    engine::Ref<engine::Transform> framesHolderTransform;
    engine::Ref<engine::Transform> galleryBannerTransform;
    engine::Ref<engine::SceneObject> loadingPanel;
    engine::Ref<engine::ui::Button> backButton;
    engine::Ref<engine::ui::Button> abilityButton;
    engine::Ref<engine::ui::Button> quitObserveFrame;
    engine::Ref<engine::ui::ScrollView> scrollView;
    engine::Ref<engine::SceneObject> framePriorityClickableZone;
    engine::Ref<DioramaFocus> dioramaFocus;
    engine::Ref<FrameLoader> frameLoader;
    engine::Ref<uiflow::RedDotShortcutsNavigator> redDotShortcutsNavigator;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(DioramaPage);

    glm::vec2 FocusTarget(DioramaUI& frame) const;
    void OnListScrolled(glm::vec2);
    /// Checks the shortcuts once the frames just made have been laid out.
    engine::Routine CheckShortcutsAfterLayout();
    engine::ui::RectTransform* ListView() const;

    engine::Ref<DioramaUI> _currentObservedFrame;
    engine::animation::Sequence _currentMoveTween;
    engine::animation::Sequence _scrollTween;
    engine::Routine _shortcutsCheck;
    std::vector<engine::Ref<DioramaUI>> _instantiatedDioramas;
    engine::Ref<GalleryBannerUI> _instantiatedGalleryBannerUI;
    std::shared_ptr<GalleryInventory> _currentLoadedGallery;
    std::shared_ptr<FrameInventory> _frameToReopen;
    bool _observeListened = false;
    bool _reopenListened = false;
    bool _inputsEnabled = false;
    bool _open = false;
};

}  // namespace game
