/*
 * Rotates special offers through slots and keeps each offer's counters in the player's data cache.
 * The manager sorts a slot's offers, counts those already running, then walks on from a saved
 * position and starts more until the slot is full. An offer signals when its timer finishes, it is
 * bought or its requirements' answer changes; the manager resets one that has ended, and a later
 * roll can fill its place. InitParser must run first, since it supplies the slots. Opening the
 * home or shop page rebuilds, updates and rolls them again.
 */
#include "events/offers/rolling_offers.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>

#include "core/data/game_services.h"
#include "core/liveevents/live_event_calls.h"
#include "data/cloud/data_cache.h"
#include "data/date/date_service.h"
#include "engine/async/scheduler.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "events/core/game_event.h"
#include "events/game/event_requirements.h"
#include "events/game/game_event_data_generators.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/requirements/requirements_factory.h"
#include "services/core/services_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {
namespace {

// Holds the one manager that Instance answers. InitParser sets it and OnDestroyed empties it.
engine::Ref<RollingOffersItemsManager>& Started() {
    static engine::Ref<RollingOffersItemsManager> started;
    return started;
}

pellwick::data::DataCache* Store() { return GameServices::DataCache(); }

// The id of the first "Event Lived" requirement of the list, or empty.
std::string FirstEventLivedId(const gamedata::RequirementList& requirements) {
    for (const auto& requirement : requirements) {
        // An empty entry or a requirement of another kind casts to null and is passed over.
        if (const auto* lived =
                dynamic_cast<const gamedata::EventLivedRequirement*>(requirement.get()))
            return lived->Value;
    }
    return {};
}

}  // namespace

// ---- The saved counters -------------------------------------------------------------------------

std::shared_ptr<RollingItemCache> RollingItemCache::Load(const std::string& cacheKey) {
    std::shared_ptr<RollingItemCache> record;
    if (auto* store = Store()) record = store->GetObject<RollingItemCache>(cacheKey);
    if (!record) record = std::make_shared<RollingItemCache>();
    // The key is not among the registered fields, so a record that came from the store needs it
    // set again before Save can use it.
    record->_cacheKey = cacheKey;
    return record;
}

void RollingItemCache::Save() {
    auto* store = Store();
    if (!store) throw std::runtime_error("[RollingItemCache] the data cache has not started");
    // Stores a copy, so later changes to this live record do not reach the stored object until the
    // next Save.
    store->SetObject(_cacheKey, std::make_shared<RollingItemCache>(*this), true);
}

// Also keeps the last counted run, so a timer window that was already counted does not count again
// after the clear.
void RollingItemCache::Clear() {
    currentOccurenceCount = 0;
    currentPurchaseCount = 0;
    totalPurchaseCount = 0;
    currentPopupShownCount = 0;
    Save();
}

// ---- An offer -----------------------------------------------------------------------------------

RollingOfferItem::RollingOfferItem(gamedata::SpecialOfferData offer,
                                   std::shared_ptr<gamedata::RequirementsFactory> factory)
    : RollingItem(offer.OfferId, offer.Priority(), offer.Weight(), offer.ArchetypeGroup(),
                  std::move(factory)),
      _specialOfferData(std::move(offer)) {
    // Sets the baseline for UpdateItem, so that its first call announces only a change since
    // construction. A virtual call made here would stop at this class in any case; the qualified
    // name says so.
    _previousRequirementsMet = RollingOfferItem::AreRequirementsMet();
}

// The timer's callback captures this offer by raw pointer, so it has to come off before the offer
// is gone.
RollingOfferItem::~RollingOfferItem() { UnsubscribeFromTimer(); }

std::shared_ptr<RollingOfferItem> RollingOfferItem::CreateRollingOfferItem(
    const gamedata::SpecialOfferData& offer,
    std::shared_ptr<gamedata::RequirementsFactory> factory) {
    return std::shared_ptr<RollingOfferItem>(new RollingOfferItem(offer, std::move(factory)));
}

RollingItemCache& RollingOfferItem::Cache() {
    if (!_rollingItemCache) {
        // Read at first use: the offers are made with the game data, before the saves are
        // there. The popups are counted per run of the game.
        _rollingItemCache = RollingItemCache::Load(ROLLING_OFFER_KEY + ID());
        _rollingItemCache->currentPopupShownCount = 0;
        // Save throws when there is no store, so a first read made that early must skip it.
        if (Store()) _rollingItemCache->Save();
    }
    return *_rollingItemCache;
}

int64_t RollingOfferItem::DeviceUtcNow() {
    if (!_localDate) {
        auto* found = pellwick::services::ServicesManager::Instance()
                          .GetService<pellwick::data::date::LocalDateService>();
        if (!found) throw std::runtime_error("[RollingOfferItem] no local date service");
        _localDate = engine::Ref<pellwick::data::date::LocalDateService>(found);
    }
    return _localDate->TimestampSecondsUtc();
}

int32_t RollingOfferItem::CurrentPurchaseCount() { return Cache().currentPurchaseCount; }
void RollingOfferItem::SetCurrentPurchaseCount(int32_t value) {
    auto& cache = Cache();
    cache.currentPurchaseCount = value;
    // Writing 0 leaves the old purchase time in place. That lets Reset clear the count while the
    // offer is still hidden.
    if (value > 0) cache.lastPurchaseTimestamp = DeviceUtcNow();
    cache.Save();
}
int32_t RollingOfferItem::CurrentOccurenceCount() { return Cache().currentOccurenceCount; }
void RollingOfferItem::SetCurrentOccurenceCount(int32_t value) {
    Cache().currentOccurenceCount = value;
    Cache().Save();
}
int32_t RollingOfferItem::CurrentPopupShownCount() { return Cache().currentPopupShownCount; }
void RollingOfferItem::SetCurrentPopupShownCount(int32_t value) {
    Cache().currentPopupShownCount = value;
    Cache().Save();
}
int32_t RollingOfferItem::TotalPurchaseCount() { return Cache().totalPurchaseCount; }
void RollingOfferItem::SetTotalPurchaseCount(int32_t value) {
    Cache().totalPurchaseCount = value;
    Cache().Save();
}
int64_t RollingOfferItem::LastPurchaseTimestamp() { return Cache().lastPurchaseTimestamp; }
void RollingOfferItem::SetLastPurchaseTimestamp(int64_t value) {
    Cache().lastPurchaseTimestamp = value;
    Cache().Save();
}

bool RollingOfferItem::HasReachedMaxPurchaseCount() {
    const int32_t max = _specialOfferData.MaxPurchases();
    // A maximum below 1 means no limit, so such an offer never counts as bought out here.
    return max >= 1 && CurrentPurchaseCount() >= max;
}

bool RollingOfferItem::IsHidden() {
    // With a purchase at 1000 and a hidden duration of 600, the offer is hidden at 1599 and shows
    // again at 1600.
    return DeviceUtcNow() < LastPurchaseTimestamp() + _specialOfferData.HideDuration();
}

// The purchase limit per occurrence is tested for archetypes only, and 0 or less switches it off.
// After that, the first content line that yields no reward makes the whole offer invalid; an offer
// with no lines is valid.
RollingOfferItem::ValidityState RollingOfferItem::CurrentValidityState() {
    const int32_t perOccurrence = _specialOfferData.PurchasePerOccurence();
    if (IsArchetype() && perOccurrence > 0 && CurrentPurchaseCount() >= perOccurrence)
        return ValidityState::InvalidAlreadyPurchased;
    for (const auto& line : _specialOfferData.SerializedSpecialOfferContents) {
        std::shared_ptr<IInventoryResource> reward;
        if (!line.TryGetReward(reward) || !reward) return ValidityState::InvalidUniqueItem;
    }
    return ValidityState::Valid;
}

bool RollingOfferItem::IsStarted() {
    RollingTimer* timer = Timer();
    return IsAvailable() && timer && timer->IsStarted();
}

bool RollingOfferItem::AreRequirementsMet() {
    return _debugNoRequirements || RollingItem::AreRequirementsMet();
}

bool RollingOfferItem::AddRequirement(const std::shared_ptr<gamedata::IRequirement>& requirement) {
    const bool added = RollingItem::AddRequirement(requirement);
    // Takes the new answer as the baseline, so that adding a requirement is not itself announced
    // as a change by the next UpdateItem.
    _previousRequirementsMet = AreRequirementsMet();
    return added;
}

bool RollingOfferItem::IsCompleted() {
    const int32_t lifetime = _specialOfferData.MaxLifetimeOccurence();
    // A lifetime of 0 or less sets no limit on occurrences. Reaching a positive one completes the
    // offer for good, while hiding and the purchase limit can both end through Reset or the
    // passing of time.
    if (lifetime > 0 && CurrentOccurenceCount() >= lifetime) return true;
    return IsHidden() || HasReachedMaxPurchaseCount();
}

void RollingOfferItem::InitTimer(int32_t durationHours, int32_t startHour,
                                 const gamedata::RequirementList* requirements) {
    // Must come before the timer is replaced: the subscription is kept as a raw pointer, which
    // would otherwise refer to the old timer.
    UnsubscribeFromTimer();
    RollingItem::InitTimer(durationHours, startHour, requirements);
    // Requirements passed in take the place of the offer's own for this search; they are not
    // merged.
    const std::string eventId = FirstEventLivedId(requirements ? *requirements : _requirements);
    if (!eventId.empty()) {
        // The offer runs in step with the cycle of the event it names.
        const auto generator =
            gamedata::DataClassGenerator::GetDataGenerator<gamedata::GameEventDataGenerator>();
        if (generator) {
            const auto& events = generator->GameEventsDictionary();
            const auto found = events.find(eventId);
            if (found != events.end() && found->second) {
                if (auto* cyclic = dynamic_cast<CyclicTimer*>(found->second->Timer()))
                    SetTimer(engine::Owned<RollingTimer>(engine::New<CyclicTimer>(*cyclic)));
            }
        }
        // Tested after the event table, so when both sources give a cyclic timer the live one
        // replaces the other. Each is copied, which gives the offer a timer of its own. If neither
        // matches, the timer set by the base class stays.
        if (const auto* cyclic =
                dynamic_cast<const CyclicLiveTimer*>(LiveEventCalls::LiveTimer(eventId)))
            SetTimer(engine::Owned<RollingTimer>(engine::New<CyclicLiveTimer>(*cyclic)));
    }
    SubscribeToTimer();
}

void RollingOfferItem::SubscribeToTimer() {
    // Remembers which timer was subscribed to, since Timer() may answer another one by the time
    // the callback is removed.
    _subscribedTimer = Timer();
    if (_subscribedTimer)
        _subscribedTimer->onStateChangedEvent.Add(
            engine::Forever, engine::CallbackKey(static_cast<const void*>(this)),
            [this](RollingTimer& timer) { OnTimerStateChanged(timer); });
}

void RollingOfferItem::UnsubscribeFromTimer() {
    if (_subscribedTimer)
        _subscribedTimer->onStateChangedEvent.Remove(
            engine::Forever, engine::CallbackKey(static_cast<const void*>(this)));
    _subscribedTimer = nullptr;
}

// Counts each run once but raises the signal at every finished notice. If a window starting at
// 5000 reports finished three times, the first notice stores 5000 and adds 1, and the other two
// add nothing. A later window starting at 9000 adds 1 again. The start is saved with the record,
// so a restart of the game does not count the run twice.
void RollingOfferItem::OnTimerStateChanged(RollingTimer& timer) {
    if (!timer.IsFinished()) return;
    // A finished timer says so at every poll: each run that ended is one occurrence, told
    // apart by the start of its window.
    const int64_t run = timer.Window().start;
    auto& cache = Cache();
    if (cache.lastCountedRunStart != run) {
        cache.lastCountedRunStart = run;
        cache.currentOccurenceCount += 1;
        cache.Save();
    }
    onRollingItemStateChanged.Invoke(*this);
}

void RollingOfferItem::Bought() {
    SetCurrentPurchaseCount(CurrentPurchaseCount() + 1);
    // Reads the count just raised, so the order matters. With a maximum of 2, the first purchase
    // leaves the occurrences alone and the second adds one.
    if (HasReachedMaxPurchaseCount()) SetCurrentOccurenceCount(CurrentOccurenceCount() + 1);
    SetTotalPurchaseCount(TotalPurchaseCount() + 1);
    if (!IsAvailable()) _active = false;
    // Raised last, because the manager may call Reset from it, which can clear the purchase count
    // that the lines above rely on.
    onRollingItemStateChanged.Invoke(*this);
}

void RollingOfferItem::PopupShown() { SetCurrentPopupShownCount(CurrentPopupShownCount() + 1); }

void RollingOfferItem::StartItem() {
    // Only a loop timer is started by hand; a timer of another kind is left as it is.
    if (auto* loop = dynamic_cast<LoopTimer*>(Timer())) loop->StartTimer(false);
    _active = true;
    OnStartItem();
}

// Runs from the manager's state handler once the offer has completed or its timer has finished. A
// finished loop timer is stopped so that StartItem can start it again; other timers are not
// touched.
void RollingOfferItem::Reset() {
    RollingTimer* timer = Timer();
    if (timer && timer->IsFinished()) {
        if (auto* loop = dynamic_cast<LoopTimer*>(timer)) {
            loop->StopTimer();
            _active = false;
        }
    }
    // An ordinary offer with a maximum of 3 keeps a count of 1 into its next run, and goes back to
    // 0 only once it reaches 3. An archetype starts again from 0 each time.
    if (IsArchetype() || CurrentPurchaseCount() >= _specialOfferData.MaxPurchases())
        SetCurrentPurchaseCount(0);
    // A bought offer stays hidden for its hidden duration: the purchase time ends the hiding,
    // so it is kept until then.
    if (!IsHidden()) SetLastPurchaseTimestamp(0);
}

// The last purchase time and the last counted run are kept, so an offer inside its hidden duration
// stays hidden after this.
void RollingOfferItem::ResetAllSavedData() {
    RollingItem::ResetAllSavedData();
    auto& cache = Cache();
    cache.currentOccurenceCount = 0;
    cache.currentPurchaseCount = 0;
    cache.totalPurchaseCount = 0;
    cache.currentPopupShownCount = 0;
    cache.Save();
    ClearRewards();
}

void RollingOfferItem::UpdateItem(bool forceTimerUpdate) {
    if (forceTimerUpdate) {
        // The poll can raise the state signal by itself, through OnTimerStateChanged, before the
        // requirements are compared.
        if (RollingTimer* timer = Timer()) timer->UpdateState();
    }
    const bool met = AreRequirementsMet();
    // A change in either direction is announced, from met to unmet as well as back.
    if (met != _previousRequirementsMet) {
        onRollingItemStateChanged.Invoke(*this);
        _previousRequirementsMet = met;
    }
}

void RollingOfferItem::ClearRewards() {
    for (const auto& line : _specialOfferData.SerializedSpecialOfferContents) line.ClearReward();
}

// A negative result puts this offer first. Archetypes with Index 1 and 3 give -2; for any other
// pair, popup counts of 5 and 2 give 3, so the one shown less often leads.
int32_t RollingOfferItem::CompareTo(RollingOfferItem& other) {
    if (IsArchetype() && other.IsArchetype()) return Index - other.Index;
    return CurrentPopupShownCount() - other.CurrentPopupShownCount();
}

// ---- The manager --------------------------------------------------------------------------------

RollingOffersItemsManager* RollingOffersItemsManager::Instance() { return Started().Get(); }

void RollingOffersItemsManager::InitParser(RollingItemsManager& rollingItemsManager) {
    _rollingItemsManager = &rollingItemsManager;
    // Set before the slots are configured, because that already rolls offers and raises the
    // activation signal, and a listener may ask for Instance.
    Started() = engine::Ref<RollingOffersItemsManager>(this);
    ConfigureRollingItems();
    // Without the screens' configs (a test of the models alone) nothing opens to listen to.
    if (!_listening && uiflow::UIFlowManager::ConfigsSet()) {
        // Keeps a second InitParser from adding the page listeners again.
        _listening = true;
        const uiflow::CallbackDelegate opened(this,
                                              &RollingOffersItemsManager::OnMainOrShopPageOpen);
        uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Open,
                                           uiflow::UIIds::MainPage, opened, 10);
        uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Open,
                                           uiflow::UIIds::ShopPage, opened, 10);
    }
}

void RollingOffersItemsManager::OnDestroyed() {
    if (_listening) {
        // Built from the same object and method as in InitParser, which is what identifies the
        // listener to remove.
        const uiflow::CallbackDelegate opened(this,
                                              &RollingOffersItemsManager::OnMainOrShopPageOpen);
        uiflow::UIFlowManager::RemoveListener(uiflow::UIFlowManager::State::Open,
                                              uiflow::UIIds::MainPage, opened);
        uiflow::UIFlowManager::RemoveListener(uiflow::UIFlowManager::State::Open,
                                              uiflow::UIIds::ShopPage, opened);
        _listening = false;
    }
    Unsubscribe();
    // Cleared only if it still names this manager, since another one may have taken the place
    // through InitParser.
    if (Started().Get() == this) Started() = {};
    engine::Behaviour::OnDestroyed();
}

// Offers are shared and can outlive the manager, while their callbacks hold it by raw pointer.
void RollingOffersItemsManager::Unsubscribe() {
    for (const auto& offer : _allOffers)
        offer->onRollingItemStateChanged.Remove(
            engine::Forever, engine::CallbackKey(static_cast<const void*>(this)));
}

const RollingOffersItemsManager::OfferList* RollingOffersItemsManager::SlotOffers(
    const std::string& slotId) const {
    const auto found = _rollingItemsPerSlots.find(slotId);
    return found == _rollingItemsPerSlots.end() ? nullptr : &found->second;
}

RollingOffersItemsManager::OfferPtr RollingOffersItemsManager::Get(
    const std::string& offerId) const {
    for (const auto& offer : _allOffers) {
        if (offer->ID() == offerId) return offer;
    }
    return nullptr;
}

int32_t RollingOffersItemsManager::SlotPosition(const std::string& slotId) const {
    const auto found = slotIdToIndex.find(slotId);
    return found == slotIdToIndex.end() ? 0 : found->second;
}

int32_t RollingOffersItemsManager::GetSavedSlotIndex(const std::string& slotId) {
    auto* store = Store();
    // Without a store the answer is 0, and SetSavedSlotIndex writes nothing, so slots still roll
    // but their place is not remembered.
    return store ? store->GetInt(CURRENT_SLOT_INDEX_KEY_PREFIX + slotId, 0) : 0;
}

void RollingOffersItemsManager::SetSavedSlotIndex(const std::string& slotId, int32_t index) {
    if (auto* store = Store()) store->SetInt(CURRENT_SLOT_INDEX_KEY_PREFIX + slotId, index, true);
}

namespace {

// Returns the list by value, so the loops over it hold the slots even if the descriptor changes
// while signals run.
std::vector<std::shared_ptr<EventSlot>> OfferSlots(RollingItemsManager* manager) {
    if (!manager || !manager->SlotDataGenerator()) return {};
    return manager->SlotDataGenerator()->SlotsSpecialEventsDescriptor().Slots();
}

}  // namespace

void RollingOffersItemsManager::ConfigureRollingItems() {
    _allOffers.clear();
    _displayedRollingItems.clear();
    for (const auto& slot : OfferSlots(_rollingItemsManager)) {
        if (!slot) continue;
        ConfigureSlot(slot);
        const int32_t count = int32_t(_rollingItemsPerSlots[slot->Id()].size());
        // Clamps a saved index that the slot has outgrown: with 4 offers, a saved 6 becomes 3. An
        // empty slot gives -1, which RollOffersForSlot raises to 0.
        slotIdToIndex[slot->Id()] = std::min(count - 1, GetSavedSlotIndex(slot->Id()));
        RollOffersForSlot(slot);
    }
}

void RollingOffersItemsManager::ConfigureSlot(const std::shared_ptr<EventSlot>& slot) {
    OfferList offers = slot->GetRollingItems<RollingOfferItem>(false);
    OfferList& list = _rollingItemsPerSlots[slot->Id()];
    // Emptied before the check below, so a slot that has lost its offers does not keep the old
    // ones.
    list.clear();
    if (offers.empty()) return;
    // Not a strict weak order (archetypes and others mix): a stable sort takes it as it is.
    engine::StableSort(offers, [](const OfferPtr& a, const OfferPtr& b) {
        return a->CompareTo(*b) < 0;
    });
    const engine::CallbackKey key(static_cast<const void*>(this));
    for (const auto& offer : offers) {
        // This runs again at every page opening, so the old callback is removed first; otherwise
        // one change could be handled several times.
        offer->onRollingItemStateChanged.Remove(engine::Forever, key);
        offer->onRollingItemStateChanged.Add(
            engine::Forever, key,
            [this](RollingOfferItem& changed) { OnRollingItemStateChanged(changed); });
        list.push_back(offer);
        // The same offer can already be here from another slot or from an earlier call.
        AddIfMissing(_allOffers, offer);
    }
}

void RollingOffersItemsManager::AddDisplayed(const OfferPtr& offer) {
    AddIfMissing(_displayedRollingItems, offer);
}

// Works in two passes: offers already in progress take their places first, then the walk starts
// others in the places left. The first pass does not stop at the limit; if it reaches it, the walk
// does not run at all.
void RollingOffersItemsManager::RollOffersForSlot(const std::shared_ptr<EventSlot>& slot) {
    const auto found = _rollingItemsPerSlots.find(slot->Id());
    if (found == _rollingItemsPerSlots.end()) return;
    const OfferList& list = found->second;
    int32_t position = std::max(0, SlotPosition(slot->Id()));
    int32_t loops = 0;
    const int32_t limit =
        _debugUnlockAllOffers ? std::numeric_limits<int32_t>::max() : slot->SimultaneousItems();
    int32_t shown = 0;

    for (const auto& offer : list) {
        RollingTimer* timer = offer->Timer();
        if (offer->IsCompleted() || !timer || !timer->IsInProgress()) continue;
        const bool dated = dynamic_cast<LiveTimer*>(timer) || dynamic_cast<CyclicTimer*>(timer);
        // Requirements are checked again only for these two kinds of timer. An offer on another
        // timer keeps its place while it runs, even if its requirements no longer hold.
        if (dated && !offer->AreRequirementsMet()) continue;
        ++shown;
        _displayedRollingItems.push_back(offer);
        onRollingOfferActivated.Invoke(*offer);
    }

    // The loop count ends the walk when too few offers can start, which is certain to matter when
    // the debug limit is the largest integer. With 3 offers and a start at 1, it visits 1, 2, 0,
    // 1, 2 and stops at the second wrap.
    while (shown < limit && !list.empty() && loops < MAX_ROLLING_LOOPS) {
        if (position >= int32_t(list.size())) position = 0;
        const OfferPtr& offer = list[size_t(position)];
        if (offer->IsAvailable() && !offer->IsTimerFinished()) {
            // One step of the walk fills at most one place, whichever of the two branches below
            // run. An offer that is both started and active fills none.
            bool counted = false;
            if (!offer->IsStarted()) {
                offer->StartItem();
                AddDisplayed(offer);
                onRollingOfferActivated.Invoke(*offer);
                counted = true;
            }
            if (!offer->Active()) {
                offer->Activate();
                AddDisplayed(offer);
                onRollingOfferActivated.Invoke(*offer);
                counted = true;
            }
            if (counted) ++shown;
        }
        ++position;
        if (position >= int32_t(list.size())) {
            position = 0;
            ++loops;
        }
    }

    // Saves where this batch began, while the position in memory moves past it. With 5 offers,
    // none running, a limit of 2 and a start at 1, offers 1 and 2 start, 1 is saved and the walk
    // goes on from 3. After a wrap the difference can fall below 0, hence the clamp: a start at 4
    // ends at 1, and 0 is saved.
    if (shown >= 1) SetSavedSlotIndex(slot->Id(), std::max(0, position - shown));
    slotIdToIndex[slot->Id()] = position;
}

void RollingOffersItemsManager::RollOffers() {
    for (const auto& slot : OfferSlots(_rollingItemsManager)) {
        if (slot) RollOffersForSlot(slot);
    }
}

void RollingOffersItemsManager::OnMainOrShopPageOpen(const uiflow::Payload&) {
    for (const auto& slot : OfferSlots(_rollingItemsManager)) {
        if (slot) ConfigureSlot(slot);
    }
    // Goes over a copy, since an update raises signals whose listeners may change the list. It
    // comes before the roll so that offers whose time ran out are reset and leave their places
    // free.
    for (const auto& offer : OfferList(_allOffers)) offer->UpdateItem(true);
    RollOffers();
}

void RollingOffersItemsManager::OnRollingItemStateChanged(RollingOfferItem& offer) {
    // The signal also reports changed requirements; an offer that has neither completed nor run
    // out is left alone.
    if (!offer.IsCompleted() && !offer.IsTimerFinished()) return;
    // Raised before Reset, so listeners still see the counters and timer of the run that ended.
    onRollingOfferDeactivated.Invoke(offer);
    offer.Reset();
    std::erase_if(_displayedRollingItems, [&](const OfferPtr& held) { return held.get() == &offer; });
}

namespace {

RollingOffersItemsManager::TimerGate& InstalledTimerGate() {
    // A local static is set up at first use, so a gate can be installed during static
    // initialization, whatever the order of the source files.
    static RollingOffersItemsManager::TimerGate gate = nullptr;
    return gate;
}

}  // namespace

bool RollingOffersItemsManager::InstallTimerGate(TimerGate gate) {
    // Only an installed gate blocks a second call; installing null leaves the place open.
    if (InstalledTimerGate())
        throw std::logic_error("the rolling offers' timer gate is installed twice");
    InstalledTimerGate() = gate;
    return true;
}

// An installed gate decides alone, and the pages are then not consulted.
bool RollingOffersItemsManager::ShouldUpdateTimers() {
    if (const TimerGate gate = InstalledTimerGate()) return gate();
    if (!uiflow::UIFlowManager::ConfigsSet()) return false;
    return uiflow::UIFlowManager::IsOpened(uiflow::UIIds::ShopPage) ||
           uiflow::UIFlowManager::IsOpened(uiflow::UIIds::MainPage);
}

// The routine belongs to the manager (its first argument) and ends with it.
engine::Routine RollingOffersItemsManager::OnParserUpdate(bool loop) {
    if (!loop) co_return;
    for (;;) {
        while (!ShouldUpdateTimers()) co_await engine::WaitRealtime(std::chrono::seconds(1));
        // A kept copy, since an update may change the list; its room stays from turn to turn.
        _updatingOffers.assign(_allOffers.begin(), _allOffers.end());
        // Handles one offer per frame to spread the work, so 30 offers take 30 frames. The gate is
        // asked again only between passes. False means that timers are not polled here; only the
        // requirements are compared.
        for (auto it = _updatingOffers.rbegin(); it != _updatingOffers.rend(); ++it) {
            (*it)->UpdateItem(false);
            co_await engine::NextFrame{};
        }
        // Read before the clear, after which the list would always look empty.
        const bool none = _updatingOffers.empty();
        _updatingOffers.clear();
        // With no offers the loop above never waits, so without this the routine would spin for
        // ever inside one frame while the gate is open.
        if (none) co_await engine::NextFrame{};
    }
}

// Resets both the position in memory and the saved one; otherwise the next start of the game would
// bring the old place back.
void RollingOffersItemsManager::ClearSlots() {
    for (auto& [slotId, position] : slotIdToIndex) {
        position = 0;
        SetSavedSlotIndex(slotId, 0);
    }
}

void RollingOffersItemsManager::DebugResetAllOffers() {
    for (const auto& offer : _allOffers) {
        offer->ResetAllSavedData();
        onRollingOfferDeactivated.Invoke(*offer);
    }
    // Comes before the roll, so that every slot walks from its first offer.
    ClearSlots();
    RollOffers();
}

void RollingOffersItemsManager::DebugResetSpecificOffer() {
    if (specificDebugOffer.empty()) return;
    // Resets the counters only; nothing is rolled or announced. An unknown id does nothing.
    if (const auto offer = Get(specificDebugOffer)) offer->ResetAllSavedData();
}

void RollingOffersItemsManager::DebugUnlockAllOffers() {
    if (_debugUnlockAllOffers) return;
    // Must be set before the call below, which rolls the offers: the flag is what lifts each
    // slot's limit in that roll.
    _debugUnlockAllOffers = true;
    RemoveAllRequirements();
}

void RollingOffersItemsManager::RemoveAllRequirements() {
    // Sets the flag without moving the offer's baseline, so an offer whose requirements were unmet
    // announces a change at its next update.
    for (const auto& offer : _allOffers) offer->SetDebugNoRequirements(true);
    RollOffers();
}

// ---- Consumables cards --------------------------------------------------------------------------

void ConsumablesCard::SetQuantity(int32_t quantity) {
    // Every label is optional in the registration, so each setter passes over one that is not
    // assigned.
    if (quantityLabel) quantityLabel->SetText("x" + std::to_string(quantity));
}
void ConsumablesCard::SetPrice(int32_t price) {
    if (priceLabel) priceLabel->SetText(std::to_string(price));
}
void ConsumablesCard::SetTimeLeft(const std::string& text) {
    if (timeLeftLabel) timeLeftLabel->SetText(text);
}
void ConsumablesCard::HideTimers() {
    // Blanks the text and leaves the label itself in place, so SetTimeLeft can fill it again.
    if (timeLeftLabel) timeLeftLabel->SetText("");
}
void FreeConsumablesCard::SetQuantity(int32_t quantity) {
    if (quantityLabel) quantityLabel->SetText("x" + std::to_string(quantity));
}

// The cache key is left out on purpose of what is saved; Load supplies it.
REGISTER_TYPE(RollingItemCache) {
    type.FullName("Game.Events.RollingItemCache");
    type.Field("currentOccurenceCount", &RollingItemCache::currentOccurenceCount);
    type.Field("currentPurchaseCount", &RollingItemCache::currentPurchaseCount);
    type.Field("totalPurchaseCount", &RollingItemCache::totalPurchaseCount);
    type.Field("currentPopupShownCount", &RollingItemCache::currentPopupShownCount);
    type.Field("lastPurchaseTimestamp", &RollingItemCache::lastPurchaseTimestamp);
    type.Field("lastCountedRunStart", &RollingItemCache::lastCountedRunStart, engine::Optional);
}

// Only the two debug settings are registered. Slots, positions and displayed offers are built at
// run time by InitParser.
REGISTER_TYPE(RollingOffersItemsManager, engine::Behaviour) {
    type.FullName("Game.Events.RollingOffersItemsManager");
    type.Field("_debugUnlockAllOffers", &RollingOffersItemsManager::_debugUnlockAllOffers,
               engine::Optional);
    type.Field("specificDebugOffer", &RollingOffersItemsManager::specificDebugOffer,
               engine::Optional);
}

REGISTER_TYPE(ConsumablesCard, engine::Behaviour) {
    type.FullName("Game.Events.ConsumablesCard");
    type.Field("priceLabel", &ConsumablesCard::priceLabel, engine::Optional);
    type.Field("quantityLabel", &ConsumablesCard::quantityLabel, engine::Optional);
    type.Field("timeLeftLabel", &ConsumablesCard::timeLeftLabel, engine::Optional);
}

REGISTER_TYPE(FreeConsumablesCard, engine::Behaviour) {
    type.FullName("Game.Events.FreeConsumablesCard");
    type.Field("quantityLabel", &FreeConsumablesCard::quantityLabel, engine::Optional);
}

}  // namespace game::events
