#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "collection/halloffame/hof_events.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine::ui

namespace game {

class DioramaPage;
class DioramaUI;
class IInventoryResource;
class SilhouetteUI;

/// Points a hand at a silhouette of the observed frame that the player can reveal: after a
/// cooldown once the observation starts, and again after each reveal while any is left.
class SilhouetteCallToActionController : public engine::Behaviour {
public:
    /// The delay that stands for the cooldown.
    static constexpr float COOLDOWN = -1;
    static constexpr float AFTER_REVEAL_DELAY = 0.5f;
    /// The salt of the draw of the silhouette pointed at, which leaves the game's seeded draws
    /// alone.
    static constexpr uint32_t RANDOM_STREAM = 0x48414E44;

    void OnObserveFrameCall(OnObserveFrameEvent event);
    void SetDioramaUI(DioramaUI* view);
    void OnQuitObserveFrameCall(OnQuitObserveFrameEvent event);
    void OnAfterSilhouetteRevealed(game::OnAfterSilhouetteRevealed event);
    void HideHand();
    void DisplayHand(float delay);
    void DisplayHand(SilhouetteUI& view);
    bool IsWaiting() const { return _isWaiting; }
    SilhouetteUI* CurrentSilhouette() const { return _currentSilhouetteUi.Get(); }
    bool HandShown() const;

    float handDisplayCooldown = 2;
    engine::Ref<DioramaPage> page;
    engine::Ref<engine::SceneObject> handObject;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(SilhouetteCallToActionController);

    engine::Routine WaitAndDisplayHand(engine::Ref<SilhouetteUI> view, float delay);
    void Listen(bool on);

    bool _isWaiting = false;
    bool _listening = false;
    /// The cooldown as it stood when the component started, which every cooldown wait takes.
    std::chrono::duration<double> _wait{0};
    engine::Ref<SilhouetteUI> _currentSilhouetteUi;
    engine::Ref<DioramaUI> _currentDioramaUI;
    engine::Routine _currentWaitAndDisplayHandRoutine;
};

/// A small panel on a silhouette with its item's name and a button to where the item is found;
/// a release of the pointer anywhere closes it. A finger held on a silhouette opens it there;
/// the release of that same press leaves it open.
class SilhouetteContextualMenu : public engine::Behaviour {
public:
    static constexpr const char* OPEN_CLIP = "Open";

    void Open(SilhouetteUI& view);
    void OnSilhouetteHeld(OnSilhouetteHeldEvent event);
    void Close();
    void DisplayTitle(const IInventoryResource& item);
    void OpenInfoPopup();
    bool IsOpen() const { return _isOpen; }

    engine::Ref<engine::ui::Button> infoButton;
    engine::Ref<engine::animation::ClipPlayer> silhouetteAnimation;
    /// The address of the opening clip.
    std::string openClip;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Text> contentMenuTitle;
    engine::Signal<> onClose;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(SilhouetteContextualMenu);

    void ListenToHolds(bool on);

    engine::Routine CloseWatch();

    bool _isOpen = false;
    bool _listening = false;
    bool _listeningToHolds = false;
    std::shared_ptr<IInventoryResource> _rarityItem;
    engine::Routine _watch;
};

}  // namespace game
