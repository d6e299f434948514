/*
 * Implements live events and the community events built on them: display data, timers, pages,
 * saved progress and claims. An event is built from its table row; a community event also loads a
 * save record, which the base class and the subclass share, and whose setters store it at once.
 * The reward road supplies the milestones, and progression values select a range of them to tell
 * what is still unclaimed. A distance event must go through Init before the end-of-race step can
 * find it and add the race's length to the player's contribution.
 */
#include "liveevents/core/live_event.h"

#include <algorithm>

#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "events/game/game_event_notif_data_generator.h"
#include "gamedata/balancing_enum_check.h"
#include "gamedata/game_curves.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/date_interval.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "inventory/inventory_manager.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "race/runtime/end_of_race_steps.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using uiflow::UIConfig;
using uiflow::UIFlowManager;
using uiflow::UIIds;

/// The online-date requirements as the date interval reads them.
struct DatedBound {
    // Both pointers are borrowed, so a bound must not outlive the requirement or the factory it
    // was made from.
    const gamedata::OnlineDateRequirement* requirement;
    gamedata::RequirementsFactory* factory;
    gamedata::ComparisonOperation RequirementOperation() const {
        return requirement->RequirementOperation();
    }
    int64_t Value() const { return requirement->Value(*factory); }
};

/// A number of hours as a term suffix: no trailing zeros, so 24.0 reads "24".
std::string HoursText(float hours) {
    // Three decimals are written and then trimmed: 1.5 goes from "1.500" to "1.5", and 100 from
    // "100.000" to "100." and then "100". The point stops the loop, which keeps the zeros of the
    // whole number.
    std::string text = fmt::format("{:.3f}", hours);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

/// The traveled-distance events that count the player's races, in the order they started.
std::vector<std::weak_ptr<TraveledDistanceCommunityEvent>>& CountingEvents() {
    // Weak entries keep the list from prolonging an event's life; the counting step removes the
    // expired ones.
    static std::vector<std::weak_ptr<TraveledDistanceCommunityEvent>> events;
    return events;
}

void CountRaceForCommunityEvents(EndOfRace&) {
    auto& events = CountingEvents();
    std::erase_if(events, [](const auto& event) { return event.expired(); });
    // Walks a copy, so the loop stays valid even if handling an event changes the list. The lock
    // keeps each event alive during its call.
    for (const auto& weak : std::vector(events)) {
        if (const auto event = weak.lock()) event->OnCloseEndGameView();
    }
}

}  // namespace

QUORVANE_END_OF_RACE_STEP(AfterGrant, 300, "community event distance",
                          &CountRaceForCommunityEvents);

// ---- Save records -------------------------------------------------------------------------------

void LiveEventSaveObject::SetLastClaimedRewardIndex(int32_t index) {
    // The change is saved at once, with the whole record, so callers need no separate save.
    lastClaimedRewardIndex = index;
    Save();
}

void LiveEventSaveObject::SetHasClaimedCompensation(bool claimed) {
    hasClaimedCompensation = claimed;
    Save();
}

// Record is the concrete type, so that the fields a derived record adds are stored too. The record
// must already be owned by a shared pointer, because shared_from_this throws otherwise; a
// constructor therefore cannot save.
template <class Record>
void LiveEventSaveObject::SaveAs() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) {
        pellwick::logging::ZemLog::Error("LiveEventSaveObject",
                                         "no data cache to store \"" + objectKey + "\" in");
        return;
    }
    cache->SetObject<Record>(objectKey, std::static_pointer_cast<Record>(shared_from_this()), true,
                             true, false);
}

CommunityEventSaveObject::CommunityEventSaveObject(std::string key) {
    objectKey = std::move(key);
    pellwick::data::DataCache* cache = GameServices::DataCache();
    // With no cache or no stored record, the fields keep their defaults, and nothing is written
    // until a setter is called.
    if (!cache || !cache->HasDataKey(objectKey)) return;
    const auto stored = cache->GetObject<CommunityEventSaveObject>(objectKey);
    if (!stored) {
        // The key exists but gave no object. Index 0 makes HasUnclaimedReward count the first
        // milestone as claimed, whereas -1 would mean that none is.
        lastClaimedRewardIndex = 0;
        return;
    }
    lastClaimedRewardIndex = stored->lastClaimedRewardIndex;
    hasClaimedCompensation = stored->hasClaimedCompensation;
    playerContribution = stored->playerContribution;
    lastRecordedProgressionValue = stored->lastRecordedProgressionValue;
}

void CommunityEventSaveObject::Save() { SaveAs<CommunityEventSaveObject>(); }

// ---- Live events --------------------------------------------------------------------------------

ALiveEvent::ALiveEvent(const gamedata::SerializedLiveEvent& row)
    : EventID(row.EVENT_ID),
      RequirementId(row.REQUIREMENT_START),
      _requirementsFactory(gamedata::RequirementsFactory::Current()) {
    DisplayInfo = SetDisplayInfo(row);
    EventNotification = SetEventNotifications(row.NOTIFS);
}

std::shared_ptr<events::LiveEventDisplayInfo> ALiveEvent::SetDisplayInfo(
    const gamedata::SerializedLiveEvent& row) {
    // The table's words, read as the game events read theirs.
    const auto parse = [](const std::string& name) { return events::DisplayTypeFromName(name); };
    events::GameEventDisplayInfo::LiveEventDisplayInfoParameters parameters;
    parameters.eventId = row.EVENT_ID;
    parameters.eventNameKey = row.DISPLAY_NAME;
    parameters.eventDescKey = row.EVENT_DESCRIPTION;
    parameters.popupDisplayType = parse(row.DISPLAY_POPUP);
    parameters.widgetDisplayType = parse(row.WIDGET);
    parameters.uiElementId = row.UI_ELEMENT_ID;
    if (const auto data = gamedata::GameDataLoader::GetGameData()) {
        const auto& containers = data->GameEventConfig().PopupContainersDictionary();
        // An unknown rules popup id leaves the containers at their default instead of failing the
        // whole event.
        if (const auto found = containers.find(row.RULES_POPUP_ID); found != containers.end())
            parameters.popupContainers = found->second;
    }
    parameters.themeId = row.THEME_ID;
    parameters.popupRulesId = row.RULES_POPUP_ID;
    return std::make_shared<events::LiveEventDisplayInfo>(parameters);
}

std::shared_ptr<gamedata::EventNotification> ALiveEvent::SetEventNotifications(
    const std::string& notificationId) {
    const auto generator =
        gamedata::DataClassGenerator::GetDataGenerator<gamedata::GameEventNotifDataGenerator>();
    if (!notificationId.empty() && generator) {
        const auto& known = generator->EventNotifications();
        // The texts are written into the generator's own notification, which is then shared with
        // the event. Each term is the notification id followed by the hours, so an id "EVENT_"
        // with 24 hours looks up "EVENT_24".
        if (const auto found = known.find(notificationId); found != known.end() && found->second) {
            for (gamedata::TextPriority& entry : found->second->TextPriorities())
                entry.Text =
                    uiflow::Localize::Translate(notificationId + HoursText(entry.DurationH));
            return found->second;
        }
    }
    // An unknown or empty id gives a blank notification, so the result is never null.
    return std::make_shared<gamedata::EventNotification>("", "", 0, 0.0f);
}

engine::Owned<events::LiveTimer> ALiveEvent::GetLiveTimer(const gamedata::SerializedLiveEvent&) {
    // Single date bounds take precedence: a window is used only when no bound was found, and then
    // the first one not on local time. With neither, the timer runs from 0 to 0, which
    // ShouldDisplayPopup reads as having no time limit.
    std::vector<DatedBound> bounds;
    const gamedata::BetweenOnlineDatesRequirement* window = nullptr;
    if (_requirementsFactory) {
        for (const auto& requirement : _requirementsFactory->GetRequirement(RequirementId)) {
            if (const auto* dated =
                    dynamic_cast<const gamedata::OnlineDateRequirement*>(requirement.get()))
                bounds.push_back({dated, _requirementsFactory.get()});
            // A window on the server's clock names both ends in one row.
            const auto* between =
                dynamic_cast<const gamedata::BetweenOnlineDatesRequirement*>(requirement.get());
            if (between && !between->LocalDate && !window) window = between;
        }
    }
    if (bounds.empty() && window)
        return engine::Owned<events::LiveTimer>(
            engine::New<events::LiveTimer>(window->LowerInterval, window->UpperInterval));
    if (bounds.empty())
        return engine::Owned<events::LiveTimer>(engine::New<events::LiveTimer>(0, 0));
    const auto interval =
        gamedata::DateInterval::GetDateInterval(bounds, "community event: " + EventID);
    return engine::Owned<events::LiveTimer>(
        engine::New<events::LiveTimer>(interval.StartDate(), interval.EndDate()));
}

bool ALiveEvent::TryGetNewEventPopup(UIConfig*& config) { return TryGetRulesPopup(config); }

// Before a save record is attached, -1 stands for no claimed reward and the setters below do
// nothing.
int32_t ALiveEvent::LastClaimedRewardIndex() const {
    return _saveObject ? _saveObject->lastClaimedRewardIndex : -1;
}

void ALiveEvent::SetLastClaimedRewardIndex(int32_t index) {
    if (_saveObject) _saveObject->SetLastClaimedRewardIndex(index);
}

bool ALiveEvent::HasClaimedCompensation() const {
    return _saveObject && _saveObject->hasClaimedCompensation;
}

void ALiveEvent::SetHasClaimedCompensation(bool claimed) {
    if (_saveObject) _saveObject->SetHasClaimedCompensation(claimed);
}

// An event without a requirements factory counts as available, because there is nothing to check
// its start requirement against.
bool ALiveEvent::IsAvailable() const {
    return !_requirementsFactory || _requirementsFactory->IsValid(RequirementId);
}

bool ALiveEvent::ShouldDisplayPopup() const {
    // A timer with both ends at 0 counts as running, but an event with no timer at all never shows
    // its popup.
    const bool running =
        Timer && (Timer->IsInProgress() || (Timer->StartDate() == 0 && Timer->EndDate() == 0));
    return running && IsAvailable() && !(DisplayInfo && DisplayInfo->HasPopupBeenDisplayed());
}

// A live event's page is found by the name of its screen.
const bool liveEventPages =
    (gamedata::DeclareColumnEnum<gamedata::SerializedLiveEvent, UIIds>("UI_ELEMENT_ID"),
     gamedata::DeclareColumnEnum<gamedata::SerializedCommunityEvent, UIIds>("UI_ELEMENT_ID"), true);

// Names are compared without regard to case. An unknown name gives no value, which lets callers
// tell it apart from a real id.
std::optional<UIIds> ALiveEvent::ParseUIIds(const std::string& name) {
    for (const auto& value : engine::TypeOf<UIIds>().EnumValues()) {
        if (engine::EqualsIgnoreCase(value.name, name)) return UIIds(value.value);
    }
    return std::nullopt;
}

// The output is cleared first, and true is returned only with a non-null config, so a caller never
// sees a stale pointer after a failure.
bool ALiveEvent::TryGetRulesPopup(UIConfig*& config) const {
    config = nullptr;
    const auto id = ParseUIIds(RULES_POPUP_ID);
    return id && UIFlowManager::TryGetConfig(*id, config) && config;
}

bool ALiveEvent::TryGetUIElement(UIConfig*& config) const {
    config = nullptr;
    // While the event's requirement is not met, the locked page takes the place of its own page,
    // whatever the display info says.
    if (!IsAvailable()) return UIFlowManager::TryGetConfig(LockedEventPage(), config) && config;
    const auto id = ParseUIIds(DisplayInfo ? DisplayInfo->UIElementId() : std::string());
    return id && UIFlowManager::TryGetConfig(*id, config) && config;
}

// ---- Community events ---------------------------------------------------------------------------

ACommunityEvent::ACommunityEvent(const gamedata::SerializedCommunityEvent& row)
    : ALiveEvent(row), _gaugeId(row.REWARDS) {
    // Both members point to one record: the base class reaches the shared fields through
    // _saveObject, and the community fields go through _communitySave. Two separate records under
    // the same key would overwrite each other's values.
    _communitySave = std::make_shared<CommunityEventSaveObject>(EventSaveKey());
    _saveObject = _communitySave;
}

// Looked up by id at each call and null when no road is found, so callers check it before use.
std::shared_ptr<GaugeRewardRoad> ACommunityEvent::GaugeRewardRoad() const {
    return GaugeRewardManager::GetGaugeRewardRoadById(_gaugeId);
}

void ACommunityEvent::SetPlayerContribution(int64_t value) {
    _communitySave->playerContribution = value;
    _communitySave->Save();
}

void ACommunityEvent::SetLastRecordedProgressionValue(int64_t value) {
    _communitySave->lastRecordedProgressionValue = value;
    _communitySave->Save();
}

// Tests whether a milestone lies between the one after the last claim and the community's present
// progression. With milestones at 100, 200 and 300 and index 1 claimed, the range starts at 201: a
// progression of 250 finds nothing, while 300 finds the third.
bool ACommunityEvent::HasUnclaimedReward() {
    const auto road = GaugeRewardRoad();
    if (!road) return false;
    const int64_t upper = GetCommunityProgressionValue();
    int64_t lower = 0;
    const auto& elements = road->RewardElements();
    // Index -1 means that nothing was claimed, and the range then starts at 0. Otherwise the index
    // is clamped to the road: a saved 5 on a road of three milestones becomes 2.
    if (LastClaimedRewardIndex() != -1 && !elements.empty()) {
        // A road shortened since the claim keeps its last milestone as the claimed one.
        const size_t index =
            std::min<size_t>(size_t(std::max(0, LastClaimedRewardIndex())), elements.size() - 1);
        lower = elements[index]->value + 1;
    }
    return road->HasRewardElementsInRange(lower, upper);
}

// Four conditions must hold: not offered yet, not claimed, some progression already recorded for
// the player, and a milestone left. A player whose recorded value is still 0 is therefore not
// offered a compensation.
bool ACommunityEvent::CanClaimCompensation() {
    return !CompensationOffered() && !HasClaimedCompensation() &&
           LastRecordedProgressionValue() > 0 && HasUnclaimedReward();
}

// Until the event's popup has been displayed, a click opens the rules; after that it opens the
// event's page. The event itself travels as the payload, shared, so the opened page can keep it.
void ACommunityEvent::OnClickWidget() {
    UIConfig* config = nullptr;
    const bool found = DisplayInfo && DisplayInfo->HasPopupBeenDisplayed()
                           ? TryGetUIElement(config)
                           : TryGetRulesPopup(config);
    if (!found || !config) return;
    UIFlowManager::OpenElement(*config, uiflow::Payload::Share(shared_from_this()));
}

bool ACommunityEvent::ReachedMaxProgression() {
    return GetCommunityProgressionValue() >= GetMaxProgressionValue();
}

// Sets the inventory quantity of each resource on the road to 0, then returns the claim index and
// the recorded progression to their starting values. The player's contribution and the
// compensation flag are kept.
void ACommunityEvent::ResetCommunityRewards() {
    if (const auto road = GaugeRewardRoad()) {
        if (InventoryManager* inventory = InventoryManager::Instance()) {
            for (const RoadElementPtr& element : road->RewardElements())
                inventory->SetQuantity(element->resourceId, 0);
        }
    }
    // The fields are written directly because each setter saves; this way the reset costs one save
    // and never stores a half-reset record.
    _communitySave->lastClaimedRewardIndex = -1;
    _communitySave->lastRecordedProgressionValue = 0;
    _communitySave->Save();
}

// ---- Traveled distance --------------------------------------------------------------------------

TraveledDistanceCommunityEvent::TraveledDistanceCommunityEvent(
    const gamedata::SerializedCommunityEvent& row)
    : ACommunityEvent(row) {
    _progressionCurveId = row.PROGRESSION_CURVE;
}

TraveledDistanceCommunityEvent::~TraveledDistanceCommunityEvent() = default;

// The community's progression is the event's curve evaluated at the timer's current time, not a
// sum of contributions. Without a timer the curve is read at 0.
int64_t TraveledDistanceCommunityEvent::GetCommunityProgressionValue() {
    const int64_t now = Timer ? Timer->Now() : 0;
    return gamedata::GameCurvesGetter::EvaluateLinear(_progressionCurveId, now);
}

// Takes the last element as the maximum, which relies on the road listing its milestones in
// ascending order.
int64_t TraveledDistanceCommunityEvent::GetMaxProgressionValue() {
    const auto road = GaugeRewardRoad();
    if (!road || road->RewardElements().empty()) return 0;
    return road->RewardElements().back()->value;
}

UIConfig* TraveledDistanceCommunityEvent::GetPopupToReopen() {
    UIConfig* config = nullptr;
    return TryGetUIElement(config) ? config : nullptr;
}

// Must run once the event is owned by a shared pointer, since it registers a weak reference to
// itself. The search through the list makes a repeated Init harmless to the count: listed twice,
// the event would add each race's distance twice.
void TraveledDistanceCommunityEvent::Init(LiveEventManager&) {
    auto& events = CountingEvents();
    const auto self = std::static_pointer_cast<TraveledDistanceCommunityEvent>(shared_from_this());
    const bool listed = std::any_of(events.begin(), events.end(),
                                    [&](const auto& weak) { return weak.lock() == self; });
    if (!listed) events.push_back(self);
    // The road may be shared with features that the player has not reached yet (the squad, the
    // gauge event): its milestones that name a loot pool get their draw here, for the event's
    // page to show it and its claim to pay it.
    if (const auto road = GaugeRewardRoad()) road->SetRewards(nullptr);
    HasBeenInit = true;
}

void TraveledDistanceCommunityEvent::OnCloseEndGameView() {
    RaceManager* races = RunningManager<RaceManager>();
    // Without a last race or a track sequence there is no length to measure, and the contribution
    // stays as it is.
    if (!races || !races->lastRace) return;
    const std::string sequence = races->lastRace->Sequence();
    if (sequence.empty()) return;
    // Adds to the saved total and stores it at once: a contribution of 500 and a race length of
    // 120 leave 620 in the record.
    SetPlayerContribution(PlayerContribution() + RaceManager::GetRaceLength(sequence));
}

REGISTER_TYPE(LiveEventSaveObject) {
    type.Field("objectKey", &LiveEventSaveObject::objectKey);
    type.Field("lastClaimedRewardIndex", &LiveEventSaveObject::lastClaimedRewardIndex);
    type.Field("hasClaimedCompensation", &LiveEventSaveObject::hasClaimedCompensation);
}

REGISTER_TYPE(CommunityEventSaveObject, LiveEventSaveObject) {
    type.Field("playerContribution", &CommunityEventSaveObject::playerContribution);
    type.Field("lastRecordedProgressionValue",
               &CommunityEventSaveObject::lastRecordedProgressionValue);
}

}  // namespace game::liveevents
