/*
 * Decides which popup follows the opening of the home page. The page's open event starts a walk
 * that waits for any advertisement to end, then asks the popup chain's stages in turn: first,
 * awaited, pending, middle and last. An offer that returns true ends the walk, and the later
 * stages also depend on how full the popup layer is and how long ago a popup was stamped. Closing
 * the home page clears the popup layer, while closing the reward page takes a shorter path that
 * may only bring back a live event. The chain calls back through plain functions that reach the
 * manager awakened last.
 */
#include "shell/menus/pop_up_display_manager.h"

#include "content/migrations/migrators_manager.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/date/date_service.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "liveevents/live_event_manager.h"
#include "services/core/services_manager.h"
#include "shell/tutorial/tutorial_manager_anim.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "ui/flow/popups/popup_chain.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::shell {

using uiflow::Payload;
using uiflow::PopupChain;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using uiflow::UILayerIds;

namespace {

engine::Ref<PopUpDisplayManager>& Current() {
    static engine::Ref<PopUpDisplayManager> current;
    return current;
}

// A plain function, since the chain is given function pointers and not an object. It does nothing
// while there is no manager.
void StampCurrent() {
    if (Current()) Current()->SetPopupOpenTimestamp();
}

bool HomeShows() {
    uiflow::UIConfig* shown = nullptr;
    return UIFlowManager::TryGetCurrentlyDisplayedConfig(UILayerIds::PageLayer, shown) && shown &&
           shown->Id() == UIIds::MainPage;
}

// Starts the same walk as the home page's open event; the payload is empty because the walk
// ignores it.
void WalkCurrent() {
    if (Current()) Current()->SetPopUpsSync({});
}

template <class T>
T* Service() {
    return pellwick::services::ServicesManager::Instance().GetService<T>(true);
}

}  // namespace

void PopUpDisplayManager::Awake() {
    Current() = engine::Ref<PopUpDisplayManager>(this);
    // The chain's hooks are set before the configs are tested, so they work even when no listener
    // can be added.
    PopupChain::SetStamp(&StampCurrent);
    PopupChain::SetWalk(&WalkCurrent);
    if (!UIFlowManager::ConfigsSet()) return;
    UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::MainPage,
                               uiflow::CallbackDelegate(this, &PopUpDisplayManager::SetPopUpsSync));
    UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::MainPage,
                               uiflow::CallbackDelegate(this, &PopUpDisplayManager::ClearPopups));
    UIFlowManager::AddListener(
        UIFlowManager::State::Close, UIIds::RewardPage,
        uiflow::CallbackDelegate(this, &PopUpDisplayManager::OnRewardPageClosed));
}

void PopUpDisplayManager::OnDestroy() {
    if (UIFlowManager::ConfigsSet()) {
        // Each removal builds the same state, id and delegate as its counterpart in Awake. A
        // listener added there needs its removal here, or it would outlive this object.
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Open, UIIds::MainPage,
            uiflow::CallbackDelegate(this, &PopUpDisplayManager::SetPopUpsSync));
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Close, UIIds::MainPage,
            uiflow::CallbackDelegate(this, &PopUpDisplayManager::ClearPopups));
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Close, UIIds::RewardPage,
            uiflow::CallbackDelegate(this, &PopUpDisplayManager::OnRewardPageClosed));
    }
}

void PopUpDisplayManager::SetPopUpsSync(const Payload&) {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(SetPopUps());
}

void PopUpDisplayManager::ClearPopups(const Payload&) {
    // Popups still queued go too, which also ends the wait of a live-operations popup that had not
    // been shown yet.
    UIFlowManager::RemoveAllElementsOnLayer(UILayerIds::PopupsLayer);
}

void PopUpDisplayManager::OnRewardPageClosed(const Payload&) {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(ReopenAfterRewardPage());
}

engine::Task<void> PopUpDisplayManager::ReopenAfterRewardPage() {
    // The page layer shows what lies under the reward page from the next frame.
    co_await engine::NextFrame{};
    // The screen is read only after the frame has passed, since another page or popup may have
    // come up meanwhile.
    if (!HomeShows() || IsPopupLayerBusy()) co_return;
    if (tutorial::TutorialManagerAnim* tutorial = tutorialManager.Get();
        tutorial && tutorial->HasCurrentTutorial())
        co_return;
    // Only the live event that gave way to the page comes back now; the rest of the chain
    // (the XP bar's notice first) waits for the next opening of the home page.
    if (liveevents::LiveEventManager* live = liveevents::LiveEventManager::Instance())
        live->TryReopenLiveEvent();
}

bool PopUpDisplayManager::IsPopupAlreadyOpened() {
    return UIFlowManager::GetStackedElementsCount(UILayerIds::PopupsLayer) > 0;
}

void PopUpDisplayManager::SetPopupOpenTimestamp() {
    // Without the date service the previous stamp stays.
    if (auto* dates = Service<pellwick::data::date::LocalDateService>())
        _lastPopupTimestamp = dates->TimestampSecondsUtc();
}

bool PopUpDisplayManager::IsDelayBetweenPopupsOver() const {
    auto* dates = Service<pellwick::data::date::LocalDateService>();
    const int64_t now = dates ? dates->TimestampSecondsUtc() : 0;
    // Both times are in seconds. With a stamp of 1000 and a delay of 30, 1029 is too early and
    // 1030 is enough. The subtraction is done on integers first: a float near 1.7 billion moves in
    // steps of 128, which would swamp a short delay.
    return static_cast<float>(now - _lastPopupTimestamp) >= _delayBetweenPopups;
}

engine::Task<void> PopUpDisplayManager::SetPopUps() {
    // A home page opened before the game has started gets no walk, and nothing here tries again
    // later.
    if (!GameManager::IS_STARTED) co_return;
    // The chain looks at the screen as the advertisement leaves it.
    co_await pellwick::extensions::TasksExtensions::WaitUntil(
        [] {
            const CustomAdsManager* ads = CustomAdsManager::Instance();
            return !ads || !ads->IsShowingAd();
        },
        25, -1);
    // True means that the walk must stop, not that a popup is shown: a running tutorial gives true
    // as well.
    if (TryFirstPopups()) co_return;
    // Offers are awaited one at a time, so a slow one holds back all that follow until it has
    // answered.
    for (const PopupChain::Entry& entry : PopupChain::Of(PopupChain::Stage::Awaited)) {
        if (co_await entry.awaitedOffer()) co_return;
    }
    if (TryStage(PopupChain::Stage::Pending)) co_return;
    // Pending offers are asked even over a busy layer; only the middle and last stages need it
    // free. The layer is read here, after the awaits, so that it reflects what is open now.
    if (IsPopupLayerBusy()) co_return;
    if (TryStage(PopupChain::Stage::Middle)) co_return;
    // The delay since the last stamp holds back only the last stage.
    if (!IsDelayBetweenPopupsOver()) co_return;
    TryStage(PopupChain::Stage::Last);
}

bool PopUpDisplayManager::TryFirstPopups() {
    // A step of the tutorial guides the player: nothing may cover it.
    if (tutorial::TutorialManagerAnim* tutorial = tutorialManager.Get();
        tutorial && tutorial->HasCurrentTutorial())
        return true;
    // A migration popup goes before the chain's own first entries.
    if (MigratorsManager* migrators = migratorsManager.Get();
        migrators && migrators->TryOpenMigrationPopup())
        return true;
    return TryStage(PopupChain::Stage::First);
}

bool PopUpDisplayManager::TryStage(PopupChain::Stage stage) {
    // Entries are asked in the chain's order, and those after the first true are not called, so an
    // offer may open its popup as it answers.
    for (const PopupChain::Entry& entry : PopupChain::Of(stage)) {
        if (entry.offer()) return true;
    }
    return false;
}

bool PopUpDisplayManager::IsPopupLayerBusy() const {
    // Two popups are always too many, while a single one is tolerated if its config is in the
    // allowed list. One allowed popup therefore leaves the layer free, and the same popup with
    // another on the layer makes it busy.
    if (UIFlowManager::GetStackedElementsCount(UILayerIds::PopupsLayer) >= 2) return true;
    uiflow::UIConfig* shown = nullptr;
    if (!UIFlowManager::TryGetCurrentlyDisplayedConfig(UILayerIds::PopupsLayer, shown) || !shown)
        return false;
    for (const auto& allowed : _allowedStackablePopups)
        if (allowed.Get() == shown) return false;
    return true;
}

REGISTER_TYPE(PopUpDisplayManager, AMonoManager) {
    // The delay is a required field. The others are optional: the managers are tested for null
    // where used, and an empty allowed list makes any displayed popup count as busy.
    type.Field("_delayBetweenPopups", &PopUpDisplayManager::_delayBetweenPopups);
    type.Field("_allowedStackablePopups", &PopUpDisplayManager::_allowedStackablePopups,
               engine::Optional);
    type.Field("tutorialManager", &PopUpDisplayManager::tutorialManager, engine::Optional);
    type.Field("migratorsManager", &PopUpDisplayManager::migratorsManager, engine::Optional);
    type.Method("SetPopupOpenTimestamp", &PopUpDisplayManager::SetPopupOpenTimestamp);
}

}  // namespace game::shell
