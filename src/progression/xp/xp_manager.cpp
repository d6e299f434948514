/*
 * Derives the player's XP from what they own and leads them from new XP to the level rewards on
 * the XP road. Inventory grants recompute currentXp, and a gap to the acknowledged
 * PreviousXpAmount allows a notice to be queued. The notice opens the fill panel, whose closing
 * either acknowledges the XP shown or, when a level is reached, launches the road. There
 * LevelUpStart pays a level, LevelUpEnd finishes it and OnCloseXpRoad acknowledges the rest.
 * LevelUpFlow and _shouldOpenFillXp keep the reward's own XP and the fill panel out of the way
 * meanwhile.
 */
#include "progression/xp/xp_manager.h"
#include "ui/flow/popups/popup_chain.h"

#include <algorithm>

#include "analytics/analytics_service.h"
#include "collection/emoji/emoji_inventory_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/tutorial/tutorial_running.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "gadgets/equipment_manager.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/xp/xp_notification.h"
#include "progression/xp/xp_widgets.h"
#include "services/core/services_manager.h"
#include "ui/flow/notifications/in_game_notification_manager.h"
#include "ui/flow/ui_config.h"

namespace game {
namespace {

using gamedata::SerializedXpLevelsItem;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using uiflow::UILayerIds;

engine::Ref<XpManager>& Started() {
    static engine::Ref<XpManager> instance;
    return instance;
}

// Rows are passed around as copies, so a level is recognised by its values, not its address. Two
// rows with the same XP, reward and quantity count as one level.
bool SameLevel(const SerializedXpLevelsItem& a, const SerializedXpLevelsItem& b) {
    return a.LEVEL_XP == b.LEVEL_XP && a.REWARD_ID == b.REWARD_ID &&
           a.REWARD_QUANTITY == b.REWARD_QUANTITY;
}

EquipmentManager* Gadgets() { return RunningManager<EquipmentManager>(); }

// A page counts as a main page when the bottom bar is among its linked configs; null links are
// skipped.
bool CarriesTheBar(const uiflow::UIConfig& config) {
    for (const engine::Ref<uiflow::UIConfig>& linked : config.LinkedConfigs()) {
        if (linked && linked->Id() == UIIds::NavBar) return true;
    }
    return false;
}

// A static list, so that Levels() can return a reference even when there is no config.
const std::vector<SerializedXpLevelsItem>& NoLevels() {
    static const std::vector<SerializedXpLevelsItem> none;
    return none;
}

}  // namespace

REGISTER_TYPE(XpLogEntry) {
    type.Field("name", &XpLogEntry::name).Field("xpPoints", &XpLogEntry::xpPoints);
}

REGISTER_TYPE(XpManager, AMonoManager) {
    type.FullName("Game.XpManager");
    type.Field("xpRoadPopup", &XpManager::xpRoadPopup, engine::Optional);
    type.Field("fillXp", &XpManager::fillXp, engine::Optional);
    type.Field("excludedPageForXpRoad", &XpManager::excludedPageForXpRoad);
    type.Field("_inventoryManager", &XpManager::_inventoryManager, engine::Optional);
    type.Field("_eventBus", &XpManager::_eventBus, engine::Optional);
}

// Null until OnStart has come to its end, so callers check the result as OfferFullXpNotice does.
XpManager* XpManager::Instance() { return Started().Get(); }

// ---- Start and stop --------------------------------------------------------------------------

void XpManager::OnStart() {
    if (!_eventBus) {
        if (auto* bus = RunningManager<events::EventBusScriptable>())
            _eventBus = engine::Ref<events::EventBusScriptable>(bus);
    }
    // Comes before InitLastReceivedXp, which compares the stored acknowledged amount with
    // currentXp; the other way round it would compare with an XP not yet computed.
    CalculateXpFromInventory();
    InitLastReceivedXp();
    if (fillXp) fillXp->Init();
    if (_eventBus) {
        _eventBus->GetEventBus().AddListener(this, &XpManager::OnAfterInventoryAdd);
        _eventBus->GetEventBus().AddListener(this, &XpManager::OnAnnounceNewXp);
        // Remembers that the listeners were added, so OnDestroy removes them only in that case.
        _listening = true;
    }
    _receivedRewardDuringSession.clear();
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::MainPage,
                                   uiflow::CallbackDelegate(this, &XpManager::OnMainPageOpen));
        // The owner and the key "xp_road" identify this handler; OnDestroy must remove it with the
        // same pair, as the lambda itself cannot be named again.
        UIFlowManager::loadEvent().Add(
            this, "xp_road",
            [this](uiflow::UIConfig& config, const uiflow::Payload&, const uiflow::AnalyticsParams&,
                   uiflow::UIConfig::CloseStrategy) { OnScreenLoading(config); });
    }
    // Published last, so whoever gets the manager through Instance() finds its XP computed and its
    // listeners in place.
    Started() = engine::Ref<XpManager>(this);
    SetIsStarted(true);
}

void XpManager::OnDestroy() {
    if (_listening && _eventBus) {
        _eventBus->GetEventBus().RemoveListener(this, &XpManager::OnAfterInventoryAdd);
        _eventBus->GetEventBus().RemoveListener(this, &XpManager::OnAnnounceNewXp);
    }
    _listening = false;
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::MainPage,
                                      uiflow::CallbackDelegate(this, &XpManager::OnMainPageOpen));
        UIFlowManager::loadEvent().Remove(this, "xp_road");
    }
    AMonoManager::OnDestroy();
}

void XpManager::OnMainPageOpen(const uiflow::Payload&) {
    // The patch runs at the first opening of the main page only, and ahead of the notice below,
    // because it may lower the acknowledged amount and grant rewards that change the XP.
    if (!_triggeredPatch) {
        _triggeredPatch = true;
        TryPatchForMissingRewards();
    }
    // The home page stands in for the app shell's popup chain, which announces new XP each
    // time the player comes back to it.
    AddFillXpNotification();
}

// Runs as a screen loads and prepares the way back from the XP road. When the road itself loads,
// it notes the page being left; when a main page loads over an open road, it notes that the player
// has already chosen where to go, so OnCloseXpRoad opens nothing on top.
void XpManager::OnScreenLoading(uiflow::UIConfig& config) {
    const uiflow::UILayer* layer = config.Layer();
    // Popups and other layers do not replace a page, so they leave both notes untouched.
    if (!layer || layer->Id() != UILayerIds::PageLayer) return;
    const bool roadOpen = UIFlowManager::IsOpened(UIIds::XpRoadPage);
    if (config.Id() != UIIds::XpRoadPage) {
        // Only a main page, one that carries the bottom bar, takes the road's place; a page
        // such as the reward page hands back to the road.
        if (roadOpen && CarriesTheBar(config)) _pageOpeningOverXpRoad = true;
        return;
    }
    // Loading the road again while it is open keeps the page noted the first time.
    if (roadOpen) return;
    // The page under the road while it is still shown: the flow's stack may later report the
    // road itself as the page closed last.
    uiflow::ConfigOpenDescriptor shown;
    // Cleared first, so that when no page qualifies, one from an earlier visit is not taken for
    // the current one.
    _pageUnderXpRoad.reset();
    if (UIFlowManager::TryGetCurrentlyDisplayedConfig(UILayerIds::PageLayer, shown) &&
        shown.config && shown.config->Id() != UIIds::XpRoadPage && shown.config->Opened())
        _pageUnderXpRoad = shown;
}

// Handles a grant in one of two ways. During LevelUpStart only the difference is kept: with
// currentXp at 100 and a reward worth 20, LevelUpXp becomes 20 and currentXp stays 100 until the
// next recompute. Any other grant recomputes at once and updates _hasReceivedXp.
void XpManager::OnAfterInventoryAdd(AfterInventoryAddEvent) {
    if (LevelUpFlow) {
        // The level reward's own worth, shown by the XP road before it recomputes.
        LevelUpXp = CalculateCurrentXp() - currentXp;
        // Used up by the first event, so a further grant takes the normal path below.
        LevelUpFlow = false;
        return;
    }
    CalculateXpFromInventory();
    _hasReceivedXp = PreviousXpAmount < currentXp;
}

// ---- The XP of the collection ----------------------------------------------------------------

InventoryManager* XpManager::Inventory() const {
    // The inventory assigned to the field goes before the global instance.
    if (_inventoryManager) return _inventoryManager.Get();
    return InventoryManager::Instance();
}

const gamedata::XpConfig* XpManager::Config() const {
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data ? &data->XpConfig() : nullptr;
}

int32_t XpManager::CheatOffsetXp() const {
    InventoryManager* inventory = Inventory();
    return inventory ? inventory->GetQuantity(CHEAT_OFFSET_XP) : 0;
}

// Drops entries without an id or worth less than 1 point, so the log lists just what adds to the
// total.
void XpManager::AddPoints(const std::string& id, int32_t points, int32_t& total) {
    if (points < 1 || id.empty()) return;
    XpLog.push_back({id, points});
    total += points;
}

// Adds up the XP from scratch out of gadgets, their upgrades, skins, emojis and the cheat offset.
// XpLog is rebuilt as a side effect, so after each call it explains the latest total. Nothing is
// written to the inventory here; CalculateXpFromInventory does that.
int32_t XpManager::CalculateCurrentXp() {
    XpLog.clear();
    int32_t total = 0;
    if (EquipmentManager* gadgets = Gadgets()) {
        for (const auto& gadget : gadgets->GetAllUnlocked()) {
            const std::string& id = gadget->UniqueStringId();
            AddPoints(id, GetXpPointsForResource(id, false), total);
            const Rarity* rarity = gadget->RarityLink();
            // The starting level is covered by the gadget's own points, so upgrades count from the
            // level above it: a gadget that starts at level 1 and stands at 3 adds the points of
            // levels 2 and 3. These depend on the rarity, not the gadget, and are 0 without one.
            for (int32_t level = gadget->StartingLevel() + 1; level <= gadget->ItemLevel();
                 ++level) {
                const int32_t points = rarity ? GetPoints(rarity->RarityId(), level) : 0;
                AddPoints(EQUIPMENT_UPGRADE + id + "_" + std::to_string(level), points, total);
            }
        }
    }
    // The skins are the balancing's skin rows, which the skin service also lists.
    InventoryManager* inventory = Inventory();
    if (const auto data = gamedata::GameDataLoader::GetGameData(); data && inventory) {
        for (const auto& skin : data->SKIN) {
            // Skins whose id contains "base" earn no XP, even when owned.
            if (!skin.SKIN_ID || skin.SKIN_ID->find("base") != std::string::npos) continue;
            if (inventory->GetQuantity(*skin.SKIN_ID) > 0)
                AddPoints(*skin.SKIN_ID, GetPoints(*skin.SKIN_ID), total);
        }
    }
    // An emoji handed to every new player (an INITIAL_VALUE above 0) is worth nothing.
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (const emoji::EmojiInventoryManager* emojis = emoji::EmojiInventoryManager::Instance();
        emojis && data) {
        for (const emoji::EmojiInventoryData& owned : emojis->OwnedEmojis()) {
            if (!owned.resource) continue;
            const std::string& id = owned.resource->ResourceId();
            gamedata::SerializedResourceCenterItem row;
            if (data->PriceCenterConfig().TryGetResourceCenterItem(id, row) &&
                row.INITIAL_VALUE <= 0)
                AddPoints(id, GetPoints(id), total);
        }
    }
    const int32_t offset = CheatOffsetXp();
    // Logged directly, because AddPoints would drop a zero or negative offset.
    XpLog.push_back({"cheat offset", offset});
    // A negative offset cannot take the XP below zero: a total of 50 with an offset of -80 gives
    // 0, while the log still shows -80.
    return std::max(0, total + offset);
}

void XpManager::CalculateXpFromInventory() {
    currentXp = CalculateCurrentXp();
    if (InventoryManager* inventory = Inventory()) {
        // Writes only when the stored amount differs, which spares needless inventory writes. The
        // listeners below are called in either case.
        if (inventory->GetQuantity(XP_RESOURCE_ID) != currentXp)
            inventory->SetQuantity(XP_RESOURCE_ID, currentXp);
    }
    _onXpUpdated.Invoke(currentXp);
}

// Looks up the points of a resource, giving 0 for one the player does not own unless ignoreIsOwned
// is set. What owning means depends on the kind: an unlocked gadget for a token, a quantity above
// 0 for a skin, the emoji manager's answer for an emoji. Other kinds count as not owned.
int32_t XpManager::GetXpPointsForResource(const std::string& resourceId, bool ignoreIsOwned) {
    bool owned = false;
    const ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(resourceId, 1);
    if (const auto* token = dynamic_cast<const EquipmentTokenInventoryResource*>(resource.get())) {
        EquipmentManager* gadgets = Gadgets();
        const auto gadget =
            gadgets ? gadgets->GetEquipmentByStringId(token->GadgetUniqueId()) : nullptr;
        owned = gadget && !gadget->IsLocked();
    } else if (dynamic_cast<const SkinInventoryResource*>(resource.get())) {
        InventoryManager* inventory = Inventory();
        owned = inventory && inventory->GetQuantity(resource->ResourceId()) > 0;
    } else if (dynamic_cast<const EmojiInventoryResource*>(resource.get())) {
        const emoji::EmojiInventoryManager* emojis = emoji::EmojiInventoryManager::Instance();
        owned = emojis && emojis->OwnEmoji(resource->ResourceId());
    }
    if (!owned && !ignoreIsOwned) return 0;
    return GetPoints(resourceId);
}

// A reward without a points row, or a missing config, is worth 0, which AddPoints then leaves out.
int32_t XpManager::GetPoints(const std::string& rewardId) const {
    gamedata::SerializedXpPointsItem row;
    const auto* config = Config();
    return config && config->TryGetXpPointsItem(rewardId, row) ? row.XP_POINTS : 0;
}

// The overload for gadget upgrades, looked up by rarity and the level reached.
int32_t XpManager::GetPoints(const std::string& rarity, int32_t upgradeLevel) const {
    gamedata::SerializedXpPointsItem row;
    const auto* config = Config();
    return config && config->TryGetXpPointsUpgrade(rarity, upgradeLevel, row) ? row.XP_POINTS : 0;
}

// ---- Levels ----------------------------------------------------------------------------------

const std::vector<SerializedXpLevelsItem>& XpManager::Levels() const {
    const auto* config = Config();
    return config ? config->Levels() : NoLevels();
}

// OnCloseFillXp takes the row found here as the next level to reach. False when there is no config
// or no such row, and then level must not be relied on.
bool XpManager::TryGetMaxXpLevel(int32_t xp, SerializedXpLevelsItem& level) const {
    const auto* config = Config();
    return config && config->TryGetLevel(xp, level);
}

// The counterpart looking back: TryPatchForMissingRewards takes this row as the last level already
// passed.
bool XpManager::TryGetMinXpLevel(int32_t xp, SerializedXpLevelsItem& level) const {
    const auto* config = Config();
    return config && config->TryGetPreviousLevel(xp, level);
}

// Finds the level being worked towards, the first one that needs more than xp; the list must rise
// in LEVEL_XP. With levels at 10, 30 and 60, an xp of 9 gives 0, 10 gives 1 and 75 stays on the
// last index, 2. An empty list gives 0, which GetLevelFromIndex turns into no level.
int32_t XpManager::GetXpLevelIndexFromXp(int32_t xp) const {
    const auto& levels = Levels();
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i].LEVEL_XP > xp) return static_cast<int32_t>(i);
    }
    return levels.empty() ? 0 : static_cast<int32_t>(levels.size()) - 1;
}

// Returns -1 for a level that is not in the list; callers that step on from the index must check
// for it.
int32_t XpManager::GetLevelIndex(const SerializedXpLevelsItem& level) const {
    const auto& levels = Levels();
    for (size_t i = 0; i < levels.size(); ++i) {
        if (SameLevel(levels[i], level)) return static_cast<int32_t>(i);
    }
    return -1;
}

// An index outside the list gives no value, so callers may ask for the level after the last one.
std::optional<SerializedXpLevelsItem> XpManager::GetLevelFromIndex(int32_t index) const {
    const auto& levels = Levels();
    if (index < 0 || index >= static_cast<int32_t>(levels.size())) return std::nullopt;
    return levels[static_cast<size_t>(index)];
}

// True when the XP gained since the last acknowledgement crosses the next level. With levels at 10
// and 30, going from 10 to 35 crosses 30. Past the last level the index stays on that level, the
// first comparison fails and the answer is false.
bool XpManager::HasLeveledUp() const {
    const auto level = GetLevelFromIndex(GetXpLevelIndexFromXp(PreviousXpAmount));
    return level && PreviousXpAmount < level->LEVEL_XP && level->LEVEL_XP <= currentXp;
}

// ---- The acknowledged XP ---------------------------------------------------------------------

void XpManager::InitLastReceivedXp() {
    InventoryManager* inventory = Inventory();
    PreviousXpAmount = inventory ? inventory->GetQuantity(XP_PREVIOUS_RESOURCE_ID) : 0;
    _hasReceivedXp = PreviousXpAmount < currentXp;
}

// The one place that changes the acknowledged amount in memory and in the inventory together, and
// then works out again whether XP is left to announce.
void XpManager::SetLastReceivedXp(int32_t amount) {
    if (InventoryManager* inventory = Inventory())
        inventory->SetQuantity(XP_PREVIOUS_RESOURCE_ID, amount);
    PreviousXpAmount = amount;
    _hasReceivedXp = amount < currentXp;
}

void XpManager::ResetLastReceivedXp() {
    SetLastReceivedXp(currentXp);
    _hasReceivedXp = false;
    LevelUpXp = 0;
}

// Drops the separately held worth of the level reward and recomputes, so that currentXp now
// includes it.
void XpManager::ResetLevelUpXp() {
    LevelUpXp = 0;
    CalculateXpFromInventory();
}

// Adds to the offset already stored, so repeated calls accumulate. The recompute has to come
// before the flag and the notice, which both depend on currentXp.
void XpManager::AddCheatOffsetXp(int32_t offset) {
    if (InventoryManager* inventory = Inventory())
        inventory->SetQuantity(CHEAT_OFFSET_XP, inventory->GetQuantity(CHEAT_OFFSET_XP) + offset);
    CalculateXpFromInventory();
    _hasReceivedXp = PreviousXpAmount < currentXp;
    AddFillXpNotification();
}

// ---- Announcing new XP -----------------------------------------------------------------------

bool XpManager::HasEnoughTrophiesForFillXp() const {
    const auto* road = RunningManager<TrophyRoadManager>();
    const Currency* trophies = road ? road->Trophies() : nullptr;
    // Exactly MINIMUM_TROPHIES is enough. Without a trophy road manager or its currency the answer
    // is false and no notice is queued.
    return trophies && trophies->MaxCurrencyReached() > MINIMUM_TROPHIES - 1;
}

void XpManager::OnAnnounceNewXp(AnnounceNewXpEvent) { AddFillXpNotification(); }

// Queues a notice only if there is unacknowledged XP, no level reward is being collected, the road
// is not about to open and the player has enough trophies. True means that a notice was queued,
// not that the panel is open.
bool XpManager::AddFillXpNotification() {
    if (!_hasReceivedXp || !_shouldOpenFillXp || IsLaunchingXpRoad() ||
        !HasEnoughTrophiesForFillXp()) {
        return false;
    }
    // The queue opens the panel when the notice's turn comes (XpNotification).
    InGameNotificationManager* notifications = InGameNotificationManager::Instance();
    if (!notifications) return false;
    notifications->AddNotification(std::make_shared<XpNotification>());
    return true;
}

// Takes the notice by value, because OnCloseFillXp passes _xpNotification itself and the copy
// keeps it alive while that member changes. The conditions are checked again, as they may have
// changed while the notice waited in the queue.
void XpManager::OpenFillXp(std::shared_ptr<XpNotification> notification) {
    // More XP came in while the panel played: the same notice goes on, it is not ended, or the
    // queue would show the next notice over the panel.
    if (notification != _xpNotification) TryEndNotification();
    _xpNotification = notification;
    // Without a panel nothing would ever end the notice and the queue would stand still.
    if (!_hasReceivedXp || !_shouldOpenFillXp || IsLaunchingXpRoad() || !fillXp) {
        TryEndNotification();
        return;
    }
    // The panel calls OnCloseFillXp when it has shown the new XP.
    fillXp->OnOpen();
}

bool XpManager::TryEndNotification() {
    // The member is emptied before EndNotification runs, so a call that leads back here finds
    // nothing to end a second time.
    const std::shared_ptr<XpNotification> notification = std::move(_xpNotification);
    _xpNotification.reset();
    if (notification) notification->EndNotification();
    return notification != nullptr;
}

// Decides what follows the panel. With 12 acknowledged, 35 current and the next level at 30, the
// level is reached: the road is launched and 12 stays acknowledged, for LevelUpStart to move on.
// With 25 current instead and an addAmount of 8, 20 is acknowledged, 5 remain and the panel opens
// again under the same notice; an addAmount of 13 would end it.
void XpManager::OnCloseFillXp(int32_t addAmount) {
    // Copied up front, since the calls below can change both amounts and the last line needs them
    // as they were.
    const int32_t acknowledged = PreviousXpAmount;
    const int32_t current = currentXp;
    SerializedXpLevelsItem next;
    if (TryGetMaxXpLevel(acknowledged, next) && current >= next.LEVEL_XP) {
        // Started before the notice ends, so that a notice shown next already meets
        // IsLaunchingXpRoad() in OpenFillXp.
        StartLaunch();
        TryEndNotification();
    } else {
        SetLastReceivedXp(PreviousXpAmount + addAmount);
        if (_hasReceivedXp) {
            OpenFillXp(_xpNotification);
        } else {
            TryEndNotification();
        }
    }
    // Going from no acknowledged XP to the first point means that work on the first level has
    // begun.
    if (acknowledged == 0 && current >= 1) SendStartAnalytics(GetLevelFromIndex(0));
}

bool XpManager::HasExcludedPageOpened() const {
    for (const auto& page : excludedPageForXpRoad) {
        if (page && UIFlowManager::IsOpened(page->Id())) return true;
    }
    return false;
}

// The road must wait while a popup is displayed or one of the excluded pages is open.
bool XpManager::IsScreenBusy() const {
    uiflow::UIConfig* popup = nullptr;
    return UIFlowManager::TryGetCurrentlyDisplayedConfig(UILayerIds::PopupsLayer, popup) ||
           HasExcludedPageOpened();
}

void XpManager::StartLaunch() {
    // One launch at a time. The routine is kept in a member so that OnOpenXpRoad can stop it.
    if (IsLaunchingXpRoad()) return;
    launchXpRoadPageRoutine = LaunchLevelUpXpRoad();
}

engine::Routine XpManager::LaunchLevelUpXpRoad() {
    for (;;) {
        while (IsScreenBusy()) co_await engine::NextFrame();
        co_await engine::WaitSeconds(std::chrono::duration<double>(DELAY_FOR_SAFE_XPROAD_LAUNCH));
        // A popup may have opened during the delay; then the wait starts over, so the road opens
        // only when the screen is free both before and after it.
        if (!IsScreenBusy()) break;
    }
    // A tutorial step guides the player: the XP road does not open over it, and the level
    // waits for the next launch.
    if (xpRoadPopup && !TutorialRunning::Now()) UIFlowManager::OpenElement(*xpRoadPopup);
}

// ---- Collecting level rewards ----------------------------------------------------------------

void XpManager::LevelUpStart(const SerializedXpLevelsItem& level) {
    // A level not yet reached is ignored, before any state changes.
    if (currentXp < level.LEVEL_XP) return;
    // A level collected before and not yet told as ended is ended first: the XP road moves on
    // to the next level without telling the manager.
    if (_levelAwaitingEnd) {
        // A copy: ending the level forgets the one awaited.
        const SerializedXpLevelsItem awaiting = *_levelAwaitingEnd;
        LevelUpEnd(awaiting);
    }
    // Holds the fill panel back until LevelUpEnd has seen this level through.
    _shouldOpenFillXp = false;
    // Must be set before the grant: OnAfterInventoryAdd reads it while AddResourceToInventory
    // runs, and would otherwise mix the reward's XP into currentXp at once.
    LevelUpFlow = true;
    _receivedRewardDuringSession.push_back(level);
    _levelAwaitingEnd = level;
    if (InventoryManager* inventory = Inventory()) {
        // The level is marked collected in the grant's own write.
        inventory->SetQuantityWithNextWrite(XP_PREVIOUS_RESOURCE_ID, level.LEVEL_XP);
        RewardsVisibilityParams visibility;
        visibility.addRewards = true;
        visibility.showRewards = true;
        inventory->AddResourceToInventory(InventoryResourceFactory::ResourceFromResourceId(
                                              level.REWARD_ID, level.REWARD_QUANTITY),
                                          visibility, InventoryAnalyticsParams{});
    }
    // A reward that wrote nothing raises no grant event: the flow ends here.
    LevelUpFlow = false;
    // Brings PreviousXpAmount and _hasReceivedXp into line with the collected level. With 35
    // current and a level at 30, 5 XP stay unacknowledged.
    SetLastReceivedXp(level.LEVEL_XP);
}

// Finishes a level: it is no longer awaited, so neither LevelUpStart nor OnCloseXpRoad ends it
// again. The fill panel is allowed once more only if the level is reached and its reward was
// collected in this session; the analytics are sent either way.
void XpManager::LevelUpEnd(const SerializedXpLevelsItem& level) {
    if (_levelAwaitingEnd && SameLevel(*_levelAwaitingEnd, level)) _levelAwaitingEnd.reset();
    LevelUpAnalytics(level);
    if (currentXp >= level.LEVEL_XP && HasReceivedLevelReward(level)) _shouldOpenFillXp = true;
}

bool XpManager::HasReceivedLevelReward(const SerializedXpLevelsItem& level) const {
    for (const auto& received : _receivedRewardDuringSession) {
        if (SameLevel(received, level)) return true;
    }
    return false;
}

void XpManager::OnOpenXpRoad() {
    // The road is open, by whatever way, so a launch still waiting must not open it again.
    launchXpRoadPageRoutine.Stop();
    launchXpRoadPageRoutine = {};
    _pageOpeningOverXpRoad = false;
    // A page already remembered stays until OnCloseXpRoad uses it, so reopening the road does not
    // lose the way back.
    if (_lastClosedConfigXpRoad) return;
    uiflow::ConfigOpenDescriptor last;
    if (UIFlowManager::TryGetLastClosedConfig(UILayerIds::PageLayer, last) && last.config &&
        last.config->Id() != UIIds::XpRoadPage) {
        _lastClosedConfigXpRoad = last;
    } else if (_pageUnderXpRoad) {
        // Used when the flow reports no closed page or names the road itself.
        _lastClosedConfigXpRoad = _pageUnderXpRoad;
    }
    _pageUnderXpRoad.reset();
}

// Settles the visit to the road: ends the level still awaited, acknowledges the XP and returns to
// the page the player came from.
void XpManager::OnCloseXpRoad() {
    // While a reward is being granted, closing changes nothing, so the grant can finish with its
    // state intact.
    if (LevelUpFlow) return;
    if (_levelAwaitingEnd) {
        // A copy: ending the level forgets the one awaited.
        const SerializedXpLevelsItem awaiting = *_levelAwaitingEnd;
        LevelUpEnd(awaiting);
    }
    SetLastReceivedXp(currentXp);
    _hasReceivedXp = false;
    LevelUpXp = 0;
    if (_lastClosedConfigXpRoad) {
        const uiflow::ConfigOpenDescriptor page = *_lastClosedConfigXpRoad;
        // Forgotten before the page is opened, so the next visit to the road can remember its own.
        _lastClosedConfigXpRoad.reset();
        // Left through the bottom bar: the page chosen there is already on its way.
        if (page.config && !_pageOpeningOverXpRoad)
            UIFlowManager::OpenElement(*page.config, page.payload);
    }
    _pageOpeningOverXpRoad = false;
    // Counts reward worth that currentXp does not hold yet and informs the XP listeners.
    CalculateXpFromInventory();
}

// ---- Analytics -------------------------------------------------------------------------------

namespace {

void SendLevelEvent(const XpManager& xp, const char* name,
                    const std::optional<SerializedXpLevelsItem>& level) {
    // No level means no event, which is how the step past the last level ends quietly.
    if (!level) return;
    auto* analytics = pellwick::services::ServicesManager::Instance()
                          .GetService<pellwick::analytics::AnalyticsService>(true);
    if (!analytics) return;
    pellwick::analytics::AnalyticsParameters params;
    params["level_index"] = xp.GetLevelIndex(*level);
    params["level_xp"] = level->LEVEL_XP;
    params["reward_id"] = level->REWARD_ID;
    analytics->SendEvent(name, 1, &params);
}

}  // namespace

void XpManager::SendEndAnalytics(const std::optional<SerializedXpLevelsItem>& level) {
    SendLevelEvent(*this, "end_xp_level", level);
}

void XpManager::SendStartAnalytics(const std::optional<SerializedXpLevelsItem>& level) {
    SendLevelEvent(*this, "start_xp_level", level);
}

void XpManager::LevelUpAnalytics(const SerializedXpLevelsItem& level) {
    SendEndAnalytics(level);
    const int32_t index = GetLevelIndex(level);
    // The check matters for an unknown level: its index of -1 plus 1 would report the first level
    // as started. After the last level the lookup is empty and only the end event is sent.
    if (index >= 0) SendStartAnalytics(GetLevelFromIndex(index + 1));
}

// ---- The missing-reward patch ----------------------------------------------------------------

bool XpManager::OwnsKeptReward(const std::string& rewardId) {
    // An id that yields no resource fails each cast below and ends at the final true, so it counts
    // as owned and is not paid.
    const ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(rewardId, 1);
    if (dynamic_cast<const EquipmentTokenInventoryResource*>(resource.get())) {
        EquipmentManager* gadgets = Gadgets();
        const auto gadget = gadgets
                                ? gadgets->GetEquipmentByStringId(
                                      static_cast<const EquipmentTokenInventoryResource&>(*resource)
                                          .GadgetUniqueId())
                                : nullptr;
        // A gadget that cannot be found counts as owned; only one known to be locked is reported
        // as missing. The inventory check below likewise answers true when there is no inventory.
        return !gadget || !gadget->IsLocked();
    }
    if (dynamic_cast<const SkinInventoryResource*>(resource.get()) ||
        dynamic_cast<const EmojiInventoryResource*>(resource.get()) ||
        dynamic_cast<const CoachIconInventoryResource*>(resource.get())) {
        InventoryManager* inventory = Inventory();
        return !inventory || inventory->GetQuantity(resource->ResourceId()) > 0;
    }
    // Chests, trainings and currencies are spent or opened: never paid again.
    return true;
}

bool XpManager::TryPatchForMissingRewards() {
    InventoryManager* inventory = Inventory();
    if (!inventory) return false;
    // Read before SetLastReceivedXp overwrites it. With 50 stored and a current XP of 40, the
    // acknowledged amount becomes 40, but the levels to check are still chosen from 50, the XP
    // once reached.
    const int32_t stored = inventory->GetQuantity(XP_PREVIOUS_RESOURCE_ID);
    SetLastReceivedXp(std::min(stored, currentXp));
    SerializedXpLevelsItem last;
    if (!TryGetMinXpLevel(stored, last)) return false;
    bool granted = false;
    // Walks from the first level up to and including the last one passed, since the comparison
    // comes after the grant. If that is the second level, the first two are checked and the third
    // is not.
    for (const auto& level : Levels()) {
        if (!OwnsKeptReward(level.REWARD_ID)) {
            inventory->AddResourceToInventory(InventoryResourceFactory::ResourceFromResourceId(
                                                  level.REWARD_ID, level.REWARD_QUANTITY),
                                              RewardsVisibilityParams{},
                                              InventoryAnalyticsParams{});
            granted = true;
        }
        if (SameLevel(level, last)) break;
    }
    return granted;
}

namespace {

// Reports whether a notice was queued; before the manager has started there is none to offer.
bool OfferFullXpNotice() {
    XpManager* xp = XpManager::Instance();
    return xp && xp->AddFillXpNotification();
}

}  // namespace

QUORVANE_HOME_POPUP(Middle, 900, "full xp notice", &OfferFullXpNotice);

}  // namespace game
