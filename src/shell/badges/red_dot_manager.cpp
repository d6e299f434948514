/*
 * Counts what is new, upgradable or claimable and sends the results as events to the badges that
 * follow each kind. Opening a page or a change in the missions calls a Refresh method, which reads
 * the counts and passes its events to `Broadcast`. That sends them on the bus and keeps them as
 * the kind's current state, which `RegisterToEventBus` replays to a badge that comes later. The
 * Set methods skip both bus and state and set one given badge directly.
 */
#include "shell/badges/red_dot_manager.h"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/behaviour_locator.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "events/core/game_event.h"
#include "gadgets/screens/equipment_collection_menu.h"
#include "gamedata/unlock/unlock_condition.h"
#include "liveevents/core/live_event.h"
#include "missions/mission_events.h"
#include "missions/mission_manager.h"
#include "ui/flow/badges/badge_counts.h"
#include "ui/flow/badges/red_dot_kinds.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game {

namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;
using Setup = RedDotManagerSetup;

std::string KindName(RedDotRegisterType type) {
    return std::string(engine::TypeOf<RedDotRegisterType>().EnumNameOf(int64_t(type)));
}

// An unassigned condition counts as locked, so the event or shop badge that depends on it gets 0.
bool Unlocked(const engine::Ref<gamedata::UnlockCondition>& condition) {
    gamedata::UnlockCondition* found = condition.Get();
    return found && found->IsUnlocked();
}

}  // namespace

RedDotManager* RedDotManager::Instance() { return RunningManager<RedDotManager>(); }

void RedDotManager::OnStart() {
    // A doubled kind is only logged; the start goes on.
    for (RedDotRegisterType type : RedDotKinds::Doubled()) {
        engine::Log::Error(fmt::format("the badge kind {} is declared twice", KindName(type)),
                           "RedDotManager");
    }
    Listen(true);
    // The missions ask for their counts again as missions arrive, complete and are claimed.
    if (events::EventBus* bus = Bus()) {
        // The event's content is ignored, as `RefreshMission` reads both counts again. If there is
        // no bus at this point, nothing is subscribed and the missions are refreshed when the main
        // page opens.
        bus->AddListener<missions::MissionBadgesChangedEvent>(
            events::EventListener<missions::MissionBadgesChangedEvent>(
                this, "missions", [this](missions::MissionBadgesChangedEvent) { RefreshMission(); }));
    }
    PrepareMenusAndStart();
}

// `OnStart` does not wait for this, so the manager counts as started only once the menus are
// loaded. With no pool or an empty list there is nothing to wait for and it is started at once.
engine::Task<void> RedDotManager::PrepareMenusAndStart() {
    if (uiflow::UIFlowPool* pool = uiFlowPool.Get(); pool && !menusToPrepare.empty())
        co_await pool->AsyncLoadStartupConfigs(menusToPrepare);
    SetIsStarted(true);
}

void RedDotManager::OnDestroy() {
    // The callbacks point to this object, so they are removed before the base class tears it down.
    Listen(false);
    AMonoManager::OnDestroy();
}

void RedDotManager::Listen(bool listen) {
    // Repeated calls change nothing, so no page gets its listener twice. Before the configs are
    // set the call returns with `_listening` unchanged, and a later call can still do the work.
    if (listen == _listening || !UIFlowManager::ConfigsSet()) return;
    using State = UIFlowManager::State;
    // One table serves both adding and removing, so a page added here is also released on
    // destruction.
    const std::pair<UIIds, void (RedDotManager::*)(const uiflow::Payload&)> listeners[] = {
        {UIIds::NavBar, &RedDotManager::OnNavBarOpen},
        {UIIds::MainPage, &RedDotManager::OnMainPageOpen},
        {UIIds::EquipmentPage, &RedDotManager::OnCollectionPageOpen},
        {UIIds::SkinCollection, &RedDotManager::OnCollectionPageOpen},
        {UIIds::EmojiCollection, &RedDotManager::OnCollectionPageOpen},
    };
    for (const auto& [id, method] : listeners) {
        if (listen) {
            UIFlowManager::AddListener(State::Open, id, uiflow::CallbackDelegate(this, method));
        } else {
            UIFlowManager::RemoveListener(State::Open, id, uiflow::CallbackDelegate(this, method));
        }
    }
    _listening = listen;
}

void RedDotManager::OnNavBarOpen(const uiflow::Payload&) { RefreshNavbar(); }

void RedDotManager::OnMainPageOpen(const uiflow::Payload&) {
    // The missions are not part of `RefreshNavbar`, so they need their own call.
    RefreshMission();
    // The bar refreshes the feature badges as it opens; a home page shown without it does so
    // itself.
    if (!UIFlowManager::IsOpened(UIIds::NavBar)) RefreshNavbar();
}

void RedDotManager::OnCollectionPageOpen(const uiflow::Payload&) { RefreshHofButton(); }

// ---- Counts ------------------------------------------------------------------------------------

EquipmentCollectionMenu* RedDotManager::EquipmentMenu() const {
    // The menu is looked up on first use and kept. While the reference is empty, each call
    // searches again, so a menu that appears later is still found.
    if (!_equipmentCollectionMenu)
        _equipmentCollectionMenu = BehaviourLocator::Get<EquipmentCollectionMenu>();
    return _equipmentCollectionMenu.Get();
}

int32_t RedDotManager::CountUpgradableEquipment() const {
    EquipmentCollectionMenu* menu = EquipmentMenu();
    // Without a menu the count is 0, which cannot be told apart from a menu with nothing to
    // upgrade.
    return menu ? menu->CountUpgradableEquipment() : 0;
}

int32_t RedDotManager::NewEquipmentCount() const {
    EquipmentCollectionMenu* menu = EquipmentMenu();
    return menu ? menu->NewEquipmentCount() : 0;
}

int32_t RedDotManager::CountNotifiedSkins() const {
    return BadgeCounts::Count(BadgeCount::NotifiedSkins);
}

int32_t RedDotManager::CountNotifiedEmoji() const {
    return BadgeCounts::Count(BadgeCount::NotifiedEmoji);
}

// ---- Refreshing --------------------------------------------------------------------------------

events::EventBus* RedDotManager::Bus() const {
    // An assigned bus wins over the running one. The result is null when neither is there, so
    // callers must check it.
    if (events::EventBusScriptable* holder = eventBusScriptable.Get())
        return &holder->GetEventBus();
    auto* found = RunningManager<events::EventBusScriptable>();
    return found ? &found->GetEventBus() : nullptr;
}

const std::vector<RedDotEventPtr>& RedDotManager::CurrentState(RedDotRegisterType type) {
    // Asking for a kind that was never sent adds an empty entry, which is why this cannot be
    // const. The reference is to the live list, which the next `Broadcast` of that kind clears and
    // refills; copy it to keep it longer.
    return _currentDotStatesDictionary[type];
}

// Replaces the kind's whole state, so a caller must pass the full set of its events each time:
// sending only the upgrade event for gadgets would lose the one for new gadgets. Without a bus the
// state is still kept for badges that register later.
void RedDotManager::Broadcast(RedDotRegisterType type, std::vector<RedDotEventPtr> sent) {
    std::vector<RedDotEventPtr>& state = _currentDotStatesDictionary[type];
    state.clear();
    events::EventBus* bus = Bus();
    for (RedDotEventPtr& event : sent) {
        // Sent before it is stored, because the move below leaves `event` null. Listeners and
        // state share one event object.
        if (bus) bus->DispatchEvent(event, false);
        state.push_back(std::move(event));
    }
}

void RedDotManager::RefreshNavbar() {
    // Soft refreshes leave the collection badge alone. With false, each of the three would send
    // it, and the call below would make a fourth.
    RefreshNavbarSkin(true);
    RefreshNavbarGadget(true);
    RefreshNavbarEmoji(true);
    RefreshNavbarCollection();
    RefreshNavbarEvent();
    RefreshNavbarShop();
}

// Pass false for `soft` when skins alone have changed, because the collection total includes them
// and would otherwise go stale.
void RedDotManager::RefreshNavbarSkin(bool soft) {
    const auto type = RedDotRegisterType::Skin;
    Broadcast(type,
              {std::make_shared<SkinRedDotEvent>(
                  CountNotifiedSkins(), Setup::CreateNewSkin(CountNotifiedSkins(), red), type)});
    if (!soft) RefreshNavbarCollection();
}

void RedDotManager::RefreshNavbarGadget(bool soft) {
    const auto type = RedDotRegisterType::Gadget;
    // Each count is read once, so an event's number and the badge data made from it agree.
    const int32_t upgradable = CountUpgradableEquipment();
    const int32_t fresh = NewEquipmentCount();
    // Two events of one kind: upgrades in green, then new gadgets in red. A badge that registers
    // later gets them in this order.
    Broadcast(type, {std::make_shared<GadgetRedDotEvent>(
                         upgradable, Setup::CreateUpgradeAvailable(upgradable, green), type),
                     std::make_shared<GadgetRedDotEvent>(fresh, Setup::CreateNewGadget(fresh, red),
                                                         type)});
    if (!soft) RefreshNavbarCollection();
}

void RedDotManager::RefreshNavbarEmoji(bool soft) {
    const auto type = RedDotRegisterType::Emoji;
    const int32_t count = CountNotifiedEmoji();
    Broadcast(type,
              {std::make_shared<EmojiRedDotEvent>(count, Setup::CreateNewEmoji(count, red), type)});
    if (!soft) RefreshNavbarCollection();
}

void RedDotManager::RefreshNavbarCollection() {
    const auto type = RedDotRegisterType::Collection;
    const int32_t upgradable = CountUpgradableEquipment();
    // The three kinds of new items are added up: 2 gadgets, 1 emoji and 3 skins give 6. Upgrades
    // stay out of the sum and go in their own green event.
    const int32_t fresh = NewEquipmentCount() + CountNotifiedEmoji() + CountNotifiedSkins();
    Broadcast(type, {std::make_shared<CollectionRedDotEvent>(
                         upgradable, Setup::CreateUpgradeAvailable(upgradable, green), type),
                     std::make_shared<CollectionRedDotEvent>(
                         fresh, Setup::CreateCollection(fresh, red), type)});
}

void RedDotManager::RefreshNavbarEvent() {
    const auto type = RedDotRegisterType::Event;
    const bool hasNewEvents = BadgeCounts::Count(BadgeCount::NewEvents) > 0;
    // A flag, not a count: 5 new events give 1, and any number gives 0 while the condition is
    // locked. The 0 is sent as well, so the kept state does not go on saying 1.
    const int32_t value = hasNewEvents && Unlocked(eventCondition) ? 1 : 0;
    Broadcast(type, {std::make_shared<EventRedDotEvent>(value, Setup::CreateNewOffer(red), type)});
}

void RedDotManager::RefreshNavbarShop() {
    const auto type = RedDotRegisterType::Shop;
    const bool hasFreeOffer = BadgeCounts::Count(BadgeCount::FreeOffers) > 0;
    const bool hasNewOffer = BadgeCounts::Count(BadgeCount::NewOffers) > 0;
    // One reading serves both offers. With 2 free offers and no new one, a locked shop sends 0 and
    // 0; after unlocking, the next refresh sends 1 and 0.
    const bool unlocked = Unlocked(shopCondition);
    Broadcast(type, {std::make_shared<ShopRedDotEvent>(hasFreeOffer && unlocked ? 1 : 0,
                                                       Setup::CreateFreeOffer(green), type),
                     std::make_shared<ShopRedDotEvent>(hasNewOffer && unlocked ? 1 : 0,
                                                       Setup::CreateNewOffer(red), type)});
}

void RedDotManager::RefreshMission() {
    const auto type = RedDotRegisterType::Mission;
    const int32_t claimable = BadgeCounts::Count(BadgeCount::ClaimableMissions);
    const int32_t fresh = BadgeCounts::Count(BadgeCount::NewMissions);
    // Claimable and new missions go as separate events, both in red, and are not added up.
    Broadcast(type, {std::make_shared<MissionsRedDotEvent>(
                         claimable, Setup::CreateCompleteMission(claimable, red), type),
                     std::make_shared<MissionsRedDotEvent>(
                         fresh, Setup::CreateNewMission(fresh, red), type)});
}

void RedDotManager::RefreshHofButton() {
    const int32_t count = BadgeCounts::Count(BadgeCount::HofRevealableItems);
    Broadcast(RedDotRegisterType::HofRevealableItems,
              {std::make_shared<HofRevealableItemsRedDotEvent>(
                  count, Setup::CreateHofRevealableItems(count, red))});
}

// Sends the event without keeping it, so a badge that registers later is not shown it. Use
// `Broadcast` for anything that must last.
void RedDotManager::TriggerRedDot(const RedDotEventPtr& event) {
    if (!event) return;
    if (events::EventBus* bus = Bus()) bus->DispatchEvent(event, false);
}

// ---- Badges ------------------------------------------------------------------------------------

void RedDotManager::RegisterToEventBus(RedDotUI& badge) {
    // `UnregisterFromEventBus` asks the badge for its kind again, so the answer must be the same
    // both times for the subscription to be undone.
    const RedDotRegisterType type = badge.SavedRegisterType();
    // A badge without a kind follows nothing, which is no error; it can still be set through the
    // Set methods.
    if (type == RedDotRegisterType::None) return;
    const RedDotKinds::Kind* kind = RedDotKinds::Find(type);
    if (!kind) {
        engine::Log::Error(fmt::format("the badge {} follows the badge kind {}, which no "
                                       "feature declares",
                                       badge.GetSceneObject().Path(), KindName(type)),
                           "RedDotManager");
        return;
    }
    // Subscribed before the state is replayed, so a refresh set off by the replay reaches this
    // badge too.
    if (events::EventBus* bus = Bus()) kind->subscribe(*bus, badge, badge, true);
    // A copy: a badge may ask for a refresh while it is shown the state.
    const std::vector<RedDotEventPtr> state = _currentDotStatesDictionary[type];
    // If the kind has not been sent yet the list is empty, and the badge hears nothing until the
    // first broadcast.
    for (const RedDotEventPtr& event : state) badge.OnNotif(*event);
}

void RedDotManager::UnregisterFromEventBus(RedDotUI& badge) {
    const RedDotRegisterType type = badge.SavedRegisterType();
    const RedDotKinds::Kind* kind = RedDotKinds::Find(type);
    // An undeclared kind is passed over without a message, because registering such a badge logged
    // the error and subscribed nothing.
    if (type == RedDotRegisterType::None || !kind) return;
    if (events::EventBus* bus = Bus()) kind->subscribe(*bus, badge, badge, false);
}

// This and the Set methods below add the manager's colour and pass the call on: green for a free
// offer, red for the others.
bool RedDotManager::SetFreeOffer(bool show, RedDotUI& badge) {
    return Setup::SetFreeOffer(show, badge, green);
}
bool RedDotManager::SetNewOffer(bool show, RedDotUI& badge) {
    return Setup::SetNewOffer(show, badge, red);
}
bool RedDotManager::SetNewMission(bool show, RedDotUI& badge) {
    return Setup::SetNewMission(show, badge, red);
}
bool RedDotManager::SetNewDailyGiftExclamationMark(bool show, RedDotUI& badge) {
    return Setup::SetNewDailyGiftExclamationMark(show, badge, red);
}
bool RedDotManager::SetExclamationMark(bool show, RedDotUI& badge) {
    return Setup::SetExclamationMark(show, badge, red);
}
bool RedDotManager::SetTournamentMark(bool show, RedDotUI& badge) {
    return Setup::SetTournamentMark(show, badge, red);
}
bool RedDotManager::SetNewEvent(events::AGameEvent& gameEvent, RedDotUI& badge) {
    // Both must hold: an event that is still new but no longer in progress gives false.
    return Setup::SetNewEvent(gameEvent.StateHandler().IsNewEvent() && gameEvent.IsInProgress(),
                              badge, red);
}
void RedDotManager::SetNewEventExclamationMark(events::AGameEvent& gameEvent, RedDotUI& badge) {
    Setup::SetNewEventExclamationMark(
        gameEvent.StateHandler().IsNewEvent() && gameEvent.IsInProgress(), badge, red);
}
void RedDotManager::SetNewEventExclamationMark(liveevents::ALiveEvent& liveEvent,
                                               RedDotUI& badge) {
    // A live event is judged by other rules than a game event: it must be available and hold an
    // unclaimed reward, whether or not it is new.
    Setup::SetNewEventExclamationMark(liveEvent.IsAvailable() && liveEvent.HasUnclaimedReward(),
                                      badge, red);
}
bool RedDotManager::SetNewPendingInvites(int32_t count, RedDotUI& badge) {
    return Setup::SetNewPendingInvites(count, badge, red);
}
bool RedDotManager::SetSilhouette(int32_t count, RedDotUI& badge) {
    return Setup::SetSilhouette(count, badge, red);
}
bool RedDotManager::SetNewHofFrame(int32_t count, RedDotUI& badge) {
    return Setup::SetNewHofFrame(count, badge, red);
}
bool RedDotManager::SetNewHofGallery(int32_t count, RedDotUI& badge) {
    return Setup::SetNewHofGallery(count, badge, red);
}

std::string RedDotManager::GetSpecialOfferLocalId(const std::string& offerId) {
    return SPECIAL_OFFER_LOCAL_ID_PREFIX + offerId;
}
std::string RedDotManager::GetGalleryRedDotId(const std::string& galleryId) {
    // Galleries and frames share one prefix, so a gallery and a frame with the same id would get
    // the same badge id; their ids must differ.
    return HOF_ID_PREFIX + galleryId;
}
std::string RedDotManager::GetFrameRedDotId(const std::string& frameId) {
    return HOF_ID_PREFIX + frameId;
}

REGISTER_TYPE(RedDotManager, AMonoManager) {
    type.FullName("Game.RedDotManager");
    // The optional references may stay unset: a missing condition reads as locked, a missing bus
    // falls back to the running one, and a missing pool skips the preparation of menus.
    type.Field("eventCondition", &RedDotManager::eventCondition, engine::Optional);
    type.Field("shopCondition", &RedDotManager::shopCondition, engine::Optional);
    type.Field("eventBusScriptable", &RedDotManager::eventBusScriptable, engine::Optional);
    type.Field("menusToPrepare", &RedDotManager::menusToPrepare);
    type.Field("uiFlowPool", &RedDotManager::uiFlowPool, engine::Optional);
    type.Field("green", &RedDotManager::green);
    type.Field("red", &RedDotManager::red);
    type.Field("gold", &RedDotManager::gold);
}

// A member of `GameManager`, defined here where `RedDotManager` is a complete type.
RedDotManager* GameManager::redDotManager() const { return GetManager<RedDotManager>(); }

}  // namespace game
