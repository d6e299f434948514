#pragma once

#include <cstdint>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/payload.h"
#include "ui/flow/popups/popup_chain.h"

namespace game {
class MigratorsManager;
namespace tutorial {
class TutorialManagerAnim;
}  // namespace tutorial
namespace uiflow {
class UIConfig;
}  // namespace uiflow
}  // namespace game

namespace game::shell {

/// Decides which popup, if any, greets the player each time the home page opens: it walks the
/// offers that features register with `uiflow::PopupChain`, stage by stage and by priority, and
/// stops at the first that opens or that says the walk must stop, so that at most one popup opens
/// per visit. The popups after the
/// first candidates wait while another popup shows, and the last ones also keep a delay after
/// the last popup that counts. Leaving the home page forgets whatever the popups layer still
/// stacks or queues. A manager of the main scene; main thread only.
class PopUpDisplayManager : public AMonoManager {
public:
    /// Starts one walk in the background; a failure is logged. The payload is ignored.
    void SetPopUpsSync(const uiflow::Payload& payload);
    /// One walk of the chain. Walks are not serialised: each looks at the screen as it is.
    engine::Task<void> SetPopUps();
    /// Forgets what the popups layer stacks or queues. The payload is ignored.
    void ClearPopups(const uiflow::Payload& payload);
    /// The reward page gone, with the home page under it and no popup over it: a live event's
    /// screen that gave way to the page is reopened over the home page.
    void OnRewardPageClosed(const uiflow::Payload& payload);
    /// Whether the popups layer stacks a popup now.
    static bool IsPopupAlreadyOpened();
    /// Marks now as the time of the last popup that delays the end of the chain.
    void SetPopupOpenTimestamp();
    /// Whether the end of the chain may open a popup: the delay has passed since the last
    /// stamped popup.
    bool IsDelayBetweenPopupsOver() const;

    /// Seconds between two stamped popups, kept by the end of the chain only.
    float _delayBetweenPopups = 10.0f;
    /// Popups under which the second half of the chain may still open one.
    std::vector<engine::Ref<uiflow::UIConfig>> _allowedStackablePopups;
    engine::Ref<tutorial::TutorialManagerAnim> tutorialManager;
    engine::Ref<MigratorsManager> migratorsManager;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnStart() override { SetIsStarted(true); }

private:
    REFLECT(PopUpDisplayManager);

    /// The tutorial's guard, the migration popup, then the first stage: true when one opened a
    /// popup or stopped the walk.
    bool TryFirstPopups();
    /// The offers of one stage in turn: true when one opened a popup or stopped the walk.
    static bool TryStage(uiflow::PopupChain::Stage stage);
    /// Whether another popup on screen keeps the rest of the chain closed.
    bool IsPopupLayerBusy() const;
    engine::Task<void> ReopenAfterRewardPage();

    int64_t _lastPopupTimestamp = 0;
};

}  // namespace game::shell
