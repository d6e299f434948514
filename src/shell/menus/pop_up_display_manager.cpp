#include "shell/menus/pop_up_display_manager.h"

#include "content/migrations/migrators_manager.h"
#include "core/managers/game_manager.h"
#include "data/date/date_service.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/safe_rewards/safe_rewards_service.h"
#include "inventory/sync/inventory_patch_manager.h"
#include "inventory/xp/xp_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "services/core/services_manager.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "shop/shop_manager.h"
#include "shell/menus/live_ops_addressable_popups_manager.h"
#include "shell/tutorial/tutorial_manager_anim.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::shell {

using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using uiflow::UILayerIds;

namespace {

template <class T>
T* Manager() {
    GameManager* game = GameManager::Instance();
    return game ? game->GetManager<T>() : nullptr;
}

template <class T>
T* Service() {
    return pellwick::services::ServicesManager::Instance().GetService<T>(true);
}

}  // namespace

void PopUpDisplayManager::Awake() {
    _liveOpsPopupsManager = engine::Lazy<LiveOpsAddressablePopupsManager>(
        [] { return Manager<LiveOpsAddressablePopupsManager>(); });
    if (!UIFlowManager::ConfigsSet()) return;
    UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::MainPage,
                               uiflow::CallbackDelegate(this, &PopUpDisplayManager::SetPopUpsSync));
    UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::MainPage,
                               uiflow::CallbackDelegate(this, &PopUpDisplayManager::ClearPopups));
}

void PopUpDisplayManager::OnDestroy() {
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Open, UIIds::MainPage,
            uiflow::CallbackDelegate(this, &PopUpDisplayManager::SetPopUpsSync));
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Close, UIIds::MainPage,
            uiflow::CallbackDelegate(this, &PopUpDisplayManager::ClearPopups));
    }
}

void PopUpDisplayManager::SetPopUpsSync(const Payload&) {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(SetPopUps());
}

void PopUpDisplayManager::ClearPopups(const Payload&) {
    UIFlowManager::RemoveAllElementsOnLayer(UILayerIds::PopupsLayer);
}

bool PopUpDisplayManager::IsPopupAlreadyOpened() {
    return UIFlowManager::GetStackedElementsCount(UILayerIds::PopupsLayer) > 0;
}

void PopUpDisplayManager::SetPopupOpenTimestamp() {
    if (auto* dates = Service<pellwick::data::date::LocalDateService>())
        _lastPopupTimestamp = dates->TimestampSecondsUtc();
}

bool PopUpDisplayManager::IsDelayBetweenPopupsOver() const {
    auto* dates = Service<pellwick::data::date::LocalDateService>();
    const int64_t now = dates ? dates->TimestampSecondsUtc() : 0;
    return static_cast<float>(now - _lastPopupTimestamp) >= _delayBetweenPopups;
}

engine::Task<void> PopUpDisplayManager::SetPopUps() {
    if (!GameManager::IS_STARTED) co_return;
    // The chain looks at the screen as the advertisement leaves it.
    co_await pellwick::extensions::TasksExtensions::WaitUntil(
        [] {
            const CustomAdsManager* ads = CustomAdsManager::Instance();
            return !ads || !ads->IsShowingAd();
        },
        25, -1);
    if (TryFirstPopups()) co_return;
    if (LiveOpsAddressablePopupsManager* liveOps = _liveOpsPopupsManager.Get()) {
        if (co_await liveOps->TryOpenLiveOpsPopup()) co_return;
    }
    // TODO(tournaments): stamp and stop when the tournament manager opens a pending tournament
    // start, progress or end popup (awaited).
    GameManager* game = GameManager::Instance();
    if (ShopManager* shop = game ? game->GetManager<ShopManager>() : nullptr;
        shop && shop->TryProcessPendingOffers())
        co_return;
    if (IsPopupLayerBusy()) co_return;
    if (TryMiddlePopups()) co_return;
    if (!IsDelayBetweenPopupsOver()) co_return;
    TryLastPopups();
}

bool PopUpDisplayManager::TryFirstPopups() {
    // A step of the tutorial guides the player: nothing may cover it.
    if (tutorial::TutorialManagerAnim* tutorial = tutorialManager.Get();
        tutorial && tutorial->HasCurrentTutorial())
        return true;
    if (MigratorsManager* migrators = migratorsManager.Get();
        migrators && migrators->TryOpenMigrationPopup())
        return true;
    if (auto* safe = Service<SafeRewardsService>(); safe && safe->TryOpenSafeRewardPopup())
        return true;
    // TODO(missions): the first season's unlock popup of the season manager.
    if (CurrencyManager* currencies = CurrencyManager::Instance();
        currencies && currencies->TryDisplayingCurrency())
        return true;
    // TODO(missions): the new season's popup of the season manager.
    return false;
}

bool PopUpDisplayManager::IsPopupLayerBusy() const {
    if (UIFlowManager::GetStackedElementsCount(UILayerIds::PopupsLayer) >= 2) return true;
    uiflow::UIConfig* shown = nullptr;
    if (!UIFlowManager::TryGetCurrentlyDisplayedConfig(UILayerIds::PopupsLayer, shown) || !shown)
        return false;
    for (const auto& allowed : _allowedStackablePopups)
        if (allowed.Get() == shown) return false;
    return true;
}

bool PopUpDisplayManager::TryMiddlePopups() {
    if (XpManager* xp = XpManager::Instance(); xp && xp->AddFillXpNotification()) return true;
    auto* road = Manager<TrophyRoadManager>();
    if (!road || road->GetCurrentTrophiesValue() <= MIN_TROPHIES_FOR_LATE_POPUPS) return true;
    // TODO(liveevents): the popup of a live event that asked to be reopened.
    // TODO(events): stamp and stop when the event center reopens the last special event's popup
    // (stacked) while today's daily gift waits.
    if (auto* patches = Manager<InventoryPatchManager>();
        patches && patches->TryDisplayInventoryPatcherPopup())
        return true;
    // TODO(liveevents): open the compensation popup a live event names, with the event.
    // TODO(liveevents): stamp and stop when the compensation manager shows its popup (stacked).
    if (auto* weekly = Manager<WeeklyThemeManager>()) {
        WeeklyThemePopupDisplayer* displayer = weekly->PopupDisplayer();
        if (displayer && displayer->MustDisplayWeeklyTheme()) {
            displayer->DisplayWeeklyThemeUiFlow();
            return true;
        }
    }
    // TODO(liveevents): stamp and stop when the new live event's popup opens.
    // TODO(events): stamp and stop when the power-grind rules popup opens, then when a special
    // game event's popup opens (stacked).
    return false;
}

void PopUpDisplayManager::TryLastPopups() {
    // TODO(core): stamp and open the rating prompt (stacked) when the rating manager asks for it.
    // TODO(events): stamp and open a classic game event's popup (stacked).
    // TODO(core): stamp and open the community group popup when its manager asks for it.
    // TODO(shop): stamp and open a new special offer (stacked) as the shop enters the main menu.
}

REGISTER_TYPE(PopUpDisplayManager, AMonoManager) {
    type.Field("_delayBetweenPopups", &PopUpDisplayManager::_delayBetweenPopups);
    type.Field("_allowedStackablePopups", &PopUpDisplayManager::_allowedStackablePopups,
               engine::Optional);
    type.Field("tutorialManager", &PopUpDisplayManager::tutorialManager, engine::Optional);
    type.Field("migratorsManager", &PopUpDisplayManager::migratorsManager, engine::Optional);
    type.Method("SetPopupOpenTimestamp", &PopUpDisplayManager::SetPopupOpenTimestamp);
}

}  // namespace game::shell
