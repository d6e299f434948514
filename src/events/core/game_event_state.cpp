/*
 * Keeps an event's saved flags and display markers as quantities in the player's inventory, and
 * answers the questions that screens ask about them. Availability and expiry are worked out on
 * demand from the event's timer, requirements and respawn time, then written back as flags, so
 * asking also writes to the inventory. The display classes turn table rows into popup parts and
 * translated texts. The utility functions combine state, display and timer to decide on popups and
 * date windows. The inventory and the date services must have started first, or the calls that
 * reach them throw.
 */
#include "events/core/game_event_state.h"

#include <stdexcept>
#include <string_view>

#include "data/date/date_service.h"
#include "engine/time/random.h"
#include "events/core/game_event.h"
#include "events/core/game_event_services.h"
#include "gamedata/balancing_check.h"
#include "gamedata/operation_util.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/event_tables.h"
#include "gamedata/tables/live_event_tables.h"
#include "inventory/inventory_manager.h"
#include "services/core/services_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/widgets/small_components.h"

namespace game::events {
namespace {

using gamedata::ComparisonOperation;

using detail::DateService;
using detail::DeviceNow;
using detail::Inventory;

// Strict and inclusive comparisons count alike: "> 100" and ">= 100" both give 100 as the lower
// bound.
bool IsLowerBound(ComparisonOperation operation) {
    return operation == ComparisonOperation::Superior ||
           operation == ComparisonOperation::SuperiorOrEqual;
}

bool IsUpperBound(ComparisonOperation operation) {
    return operation == ComparisonOperation::Inferior ||
           operation == ComparisonOperation::InferiorOrEqual;
}

}  // namespace

// The match is exact and case-sensitive, so "classic" gives `None`.
DisplayTypeGameEvent DisplayTypeFromName(const std::string& name) {
    if (name == "Classic") return DisplayTypeGameEvent::Classic;
    if (name == "Special") return DisplayTypeGameEvent::Special;
    return DisplayTypeGameEvent::None;
}

namespace {

// The events' and live events' popups and widgets are read by name: a name misspelt would show
// neither.
template <class Row>
void DeclareDisplayTypes() {
    for (const char* column : {"DISPLAY_POPUP", "WIDGET"})
        gamedata::DeclareColumnValues<Row>(column, {"None", "Classic", "Special"});
}

// Runs the four declarations during static initialisation; the comma chain ends in true so that
// there is a value to store.
const bool displayTypes = (DeclareDisplayTypes<gamedata::SerializeGameEventItem>(),
                           DeclareDisplayTypes<gamedata::SerializedLiveOpsGameEventItem>(),
                           DeclareDisplayTypes<gamedata::SerializedLiveEvent>(),
                           DeclareDisplayTypes<gamedata::SerializedCommunityEvent>(), true);

}  // namespace

// ---- State --------------------------------------------------------------------------------------

GameEventStateHandler::GameEventStateHandler(AGameEvent& gameEvent)
    : _gameEvent(&gameEvent), _key(KEY_GAME_EVENT_STATE) {
    // Swaps the three characters of "{0}" for the id: "race" gives "game.event_state_race". The
    // key constant must keep this placeholder, because replace throws when find has no match.
    _key.replace(_key.find("{0}"), 3, gameEvent.ID());
}

int32_t GameEventStateHandler::State() const { return Inventory().GetQuantity(_key); }

// Overwrites the whole mask; AddState and RemoveState read it first and write the merged value
// here. From 5 (Available and Seen), removing Available stores 4.
void GameEventStateHandler::SetState(int32_t state) { Inventory().SetQuantity(_key, state); }

bool GameEventStateHandler::IsAvailable() {
    // No respawn delay: the requirements alone decide, and the flag follows their answer.
    if (_gameEvent->RotationInfo().MaxDelay < 1) {
        const bool met = _gameEvent->AreRequirementsMet();
        if (met) {
            AddState(GameEventState::Available);
        } else {
            RemoveState(GameEventState::Available);
        }
        return met;
    }
    // The comparison is strict: with a respawn time of 1000, the event is still unavailable at
    // 1000 and comes back at 1001.
    if (_gameEvent->RespawnTime() < DeviceNow()) {
        AddState(GameEventState::Available);
        // HasExpired sets the flag again while the loop timer is finished and clears it otherwise,
        // so after this line Expired is off either way.
        if (HasExpired()) RemoveState(GameEventState::Expired);
        // On this path the Available flag records that the delay has passed, while the result also
        // needs the requirements; the two can differ.
        return _gameEvent->AreRequirementsMet();
    }
    RemoveState(GameEventState::Available);
    return false;
}

// IsAvailable comes first, so the saved flags are refreshed even when the event has no timer.
bool GameEventStateHandler::IsInProgress() {
    RollingTimer* timer = _gameEvent->Timer();
    return IsAvailable() && timer && timer->IsInProgress();
}

bool GameEventStateHandler::HasExpired() {
    // A missing timer or one of another kind casts to null, which counts as not expired and clears
    // the flag below.
    auto* loop = dynamic_cast<LoopTimer*>(_gameEvent->Timer());
    if (loop && loop->IsFinished()) {
        AddState(GameEventState::Expired);
        return true;
    }
    RemoveState(GameEventState::Expired);
    return false;
}

// ---- Display ------------------------------------------------------------------------------------

GameEventDisplayInfo::GameEventDisplayInfo(const GameEventDisplayInfoParameters& parameters)
    : AddressableLogo(parameters.addressableLogo),
      PopupDisplayType(parameters.popupDisplayType),
      WidgetDisplayType(parameters.widgetDisplayType),
      DisplayTimerInPreview(parameters.displayTimerInPreview),
      ThemeId(parameters.themeId),
      DisplayWidget(parameters.displayWidget),
      RulesId(parameters.rulesId),
      SpecialBannerId(parameters.specialBannerId),
      _eventNameTerm(parameters.eventNameKey),
      _eventDescTerm(parameters.eventDescKey) {
    SetKeys(parameters.eventId);
    // Filed with the resource asset centre, which then finds the logo's sprite by its address.
    ui::AddressableLogo::Create(parameters.addressableLogo);
}

// Live events carry no logo address, rules id or special banner id here, so those members stay
// empty; the widget is always shown and the preview timer never is.
GameEventDisplayInfo::GameEventDisplayInfo(const LiveEventDisplayInfoParameters& parameters)
    : PopupDisplayType(parameters.popupDisplayType),
      WidgetDisplayType(parameters.widgetDisplayType),
      DisplayTimerInPreview(false),
      ThemeId(parameters.themeId),
      DisplayWidget(true),
      _eventNameTerm(parameters.eventNameKey),
      _eventDescTerm(parameters.eventDescKey) {
    SetKeys(parameters.eventId);
}

// These strings address saved quantities, so changing a prefix or an event's id leaves its earlier
// markers unread.
void GameEventDisplayInfo::SetKeys(const std::string& eventId) {
    dataCacheEventPopupDisplayedKey = KEY_PREFIX_EVENT_POPUP_DISPLAYED + eventId;
    dataCacheEventBannerDisplayedKey = KEY_PREFIX_EVENT_BANNER_DISPLAYED + eventId;
    dataCacheHasBeenRevealedKey = KEY_PREFIX_HAS_BEEN_REVEALED + eventId;
    dataCacheNbAppearancesKey = KEY_PREFIX_EVENT_NB_APPEARANCES + eventId;
}

const std::string& GameEventDisplayInfo::LocalizedEventName() {
    // Translated once and then kept, so later calls return the same text and the reference lasts
    // as long as this object.
    if (!_eventNameKey) _eventNameKey = uiflow::Localize::Translate(_eventNameTerm);
    return *_eventNameKey;
}

const std::string& GameEventDisplayInfo::LocalizedDescription() {
    if (!_eventDescKey) _eventDescKey = uiflow::Localize::Translate(_eventDescTerm);
    return *_eventDescKey;
}

bool GameEventDisplayInfo::Marker(const std::string& key) {
    return Inventory().GetQuantity(key) > 0;
}

void GameEventDisplayInfo::SetMarker(const std::string& key, bool value) {
    Inventory().SetDefaultItemQuantity(key, value ? 1 : 0);
}

bool GameEventDisplayInfo::HasPopupBeenDisplayed() const {
    return Marker(dataCacheEventPopupDisplayedKey);
}
void GameEventDisplayInfo::SetHasPopupBeenDisplayed(bool displayed) {
    SetMarker(dataCacheEventPopupDisplayedKey, displayed);
}
bool GameEventDisplayInfo::HasBannerBeenDisplayed() const {
    return Marker(dataCacheEventBannerDisplayedKey);
}
void GameEventDisplayInfo::SetHasBannerBeenDisplayed(bool displayed) {
    SetMarker(dataCacheEventBannerDisplayedKey, displayed);
}
bool GameEventDisplayInfo::HasBeenRevealed() const { return Marker(dataCacheHasBeenRevealedKey); }
void GameEventDisplayInfo::SetHasBeenRevealed(bool revealed) {
    SetMarker(dataCacheHasBeenRevealedKey, revealed);
}

// The appearance count has its own key and is left as it is.
void GameEventDisplayInfo::ResetDisplayInfo() {
    SetHasPopupBeenDisplayed(false);
    SetHasBannerBeenDisplayed(false);
    SetHasBeenRevealed(false);
}

std::string PopupContainerEntry::LocalizedTitle() const {
    // An empty term stops here instead of being looked up as a translation key.
    return _title.empty() ? std::string() : uiflow::Localize::Translate(_title);
}

std::string PopupContainerEntry::LocalizedDescription() const {
    return _description.empty() ? std::string() : uiflow::Localize::Translate(_description);
}

GameEventSpecialDisplayInfo::GameEventSpecialDisplayInfo(
    const GameEventDisplayInfoParameters& parameters)
    : GameEventDisplayInfo(parameters) {
    FileContainers(parameters.popupContainers);
}

GameEventSpecialDisplayInfo::GameEventSpecialDisplayInfo(
    const LiveEventDisplayInfoParameters& parameters)
    : GameEventDisplayInfo(parameters) {
    FileContainers(parameters.popupContainers);
}

// A repeated header or best reward replaces the earlier one, while rules add up in row order. Rows
// Header, Rule, Rule give one header and two rules; a container with another name is dropped.
void GameEventSpecialDisplayInfo::FileContainers(
    const std::vector<gamedata::SerializedGameEventPopupContainer>& rows) {
    // Needed before front(), which is undefined on an empty vector; RulesPopupId then stays empty.
    if (rows.empty()) return;
    RulesPopupId = rows.front().PopupID();
    for (const auto& row : rows) {
        PopupContainerEntry entry(row.THEME, row.TITLE, row.DESCRIPTION);
        if (row.CONTAINER == HEADER_KEY) {
            _popupHeader = std::move(entry);
        } else if (row.CONTAINER == BEST_REWARD_KEY) {
            _popupBestReward = std::move(entry);
        } else if (row.CONTAINER == RULE_KEY) {
            _popupRules.push_back(std::move(entry));
        }
    }
}

LiveEventDisplayInfo::LiveEventDisplayInfo(const LiveEventDisplayInfoParameters& parameters)
    : GameEventSpecialDisplayInfo(parameters), _uiElementId(parameters.uiElementId) {
    // Runs after the base constructor, so it replaces the id that FileContainers took from the
    // first row, even with an empty one.
    RulesPopupId = parameters.popupRulesId;
}

// ---- Utility ------------------------------------------------------------------------------------

bool GameEventUtility::ShouldDisplayPopup(AGameEvent& gameEvent) {
    bool condition = false;
    switch (gameEvent.DisplayInfo().PopupDisplayType) {
        case DisplayTypeGameEvent::Special:
            condition = gameEvent.StateHandler().IsAvailable();
            break;
        case DisplayTypeGameEvent::Classic:
            condition = gameEvent.StateHandler().IsAvailable() && !gameEvent.StateHandler().Seen();
            break;
        // Returns before asking for availability, so this case leaves the saved flags untouched.
        case DisplayTypeGameEvent::None:
            return false;
    }
    RollingTimer* timer = gameEvent.Timer();
    if (!condition || !timer || !timer->IsInProgress()) return false;
    return !gameEvent.DisplayInfo().HasPopupBeenDisplayed();
}

// Goes by the order of the requirements: with "< 500" before ">= 300", the first is skipped as an
// upper bound and the result is 300.
std::optional<int32_t> GameEventUtility::TryGetTrophiesUnlockValue(AGameEvent& gameEvent) {
    for (const auto& requirement : gameEvent.Requirements()) {
        const auto* row = dynamic_cast<const gamedata::ARequirement*>(requirement.get());
        if (!row || !IsLowerBound(row->RequirementOperation())) continue;
        if (const auto* trophies = dynamic_cast<const gamedata::TrophyRequirement*>(row))
            return trophies->Value;
        if (const auto* reached = dynamic_cast<const gamedata::TrophyReachedRequirement*>(row))
            return reached->Value;
    }
    return std::nullopt;
}

int32_t GameEventUtility::GetRandomNextLevelIndex(AGameEvent&, int32_t currentLevelIndex,
                                                  int32_t max) {
    if (max < 2) return currentLevelIndex;
    // Must stay alive through the loop, so that these draws come from the game events' own stream.
    const engine::RandomStream draws(detail::EVENT_DRAWS_STREAM);
    int32_t drawn = currentLevelIndex;
    // The cap bounds the redraws; with two levels, 50 repeats in a row have odds of 1 in 2^50, and
    // the current index is then returned.
    for (int attempt = 0; attempt < 50; ++attempt) {
        drawn = engine::Random::Range(0, max);
        if (drawn != currentLevelIndex) break;
    }
    return drawn;
}

// Zero doubles as "not set yet" for both sides. Windows of 100 to 200 and 150 to 300 give 100 and
// 300, the span that covers both, including any gap between them.
std::pair<int64_t, int64_t> GameEventUtility::GetStartAndEndDateFromSubEvents(
    const std::vector<std::shared_ptr<AGameEvent>>& subEvents) {
    int64_t start = 0;
    int64_t end = 0;
    const auto lower = [&start](int64_t date) {
        if (start == 0 || date < start) start = date;
    };
    const auto raise = [&end](int64_t date) {
        if (end == 0 || date > end) end = date;
    };
    for (const auto& event : subEvents) {
        if (!event) continue;
        if (auto* cyclic = dynamic_cast<CyclicTimer*>(event->Timer())) {
            lower(cyclic->StartDate());
            raise(cyclic->EndDate());
            // A cyclic window settles the event, so its date requirements are not read.
            continue;
        }
        for (const auto& requirement : event->Requirements()) {
            const auto* dated =
                dynamic_cast<const gamedata::OnlineDateRequirement*>(requirement.get());
            // The factory is what the date's value is read through, so without one the requirement
            // is passed over.
            if (!dated || !event->RequirementsFactory()) continue;
            const int64_t date = dated->Value(*event->RequirementsFactory());
            // A comparison that is neither kind of bound moves neither side.
            if (IsLowerBound(dated->RequirementOperation())) lower(date);
            if (IsUpperBound(dated->RequirementOperation())) raise(date);
        }
    }
    return {start, end};
}

bool GameEventUtility::IsLiveEventRunning(
    const std::vector<std::shared_ptr<AGameEvent>>& subEvents) {
    const auto [start, end] = GetStartAndEndDateFromSubEvents(subEvents);
    const int64_t now =
        DateService<pellwick::data::date::OnlineDateService>().TimestampSecondsUtc();
    // A run of 100 to 200 holds at 100 and at 199 but not at 200. An unset start of 0 lets the run
    // begin at once, while an unset end of 0 means it is not running.
    return start <= now && now < end;
}

}  // namespace game::events

namespace game::events {

void GameEventUtility::SetDebugTimer(AGameEvent& gameEvent, engine::Owned<RollingTimer> timer) {
    gameEvent.SetTimer(std::move(timer));
}

}  // namespace game::events
