#include "events/game/game_events.h"

#include <algorithm>

#include "events/game/game_event_notif_data_generator.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"

namespace game::events {

namespace {

constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerDay = 24 * kSecondsPerHour;

// The first online-date interval of a list, as Unix seconds.
const gamedata::BetweenOnlineDatesRequirement* DatedRequirement(
    const gamedata::RequirementList& requirements) {
    for (const auto& requirement : requirements) {
        if (const auto* dated =
                dynamic_cast<const gamedata::BetweenOnlineDatesRequirement*>(requirement.get()))
            return dated;
    }
    return nullptr;
}

}  // namespace

DisplayTypeGameEvent DisplayTypeFromName(const std::string& name) {
    if (name == "Classic") return DisplayTypeGameEvent::Classic;
    if (name == "Special") return DisplayTypeGameEvent::Special;
    return DisplayTypeGameEvent::None;
}

// ---- Timers -------------------------------------------------------------------------------------

RollingTimer RollingTimer::Loop(int32_t hours, int32_t startHour) {
    RollingTimer timer(Kind::Loop);
    timer._hours = hours;
    timer._startHour = startHour;
    return timer;
}

RollingTimer RollingTimer::Live(int64_t start, int64_t end) {
    RollingTimer timer(Kind::Live);
    timer._start = start;
    timer._end = end;
    return timer;
}

bool RollingTimer::IsInProgress(int64_t now) const {
    if (_kind != Kind::Live) return true;
    return _start <= now && now < _end;
}

bool RollingTimer::HasExpired(int64_t now) const { return _kind == Kind::Live && now >= _end; }

std::optional<int64_t> RollingTimer::RemainingSeconds(int64_t now) const {
    switch (_kind) {
        case Kind::Permanent:
            return std::nullopt;
        case Kind::Live:
            return std::max<int64_t>(0, _end - now);
        case Kind::Loop: {
            const int64_t period = int64_t(_hours) * kSecondsPerHour;
            if (period <= 0) return std::nullopt;
            const int64_t anchor = int64_t(_startHour) * kSecondsPerHour;
            int64_t into = (now - anchor) % period;
            if (into < 0) into += period;
            return period - into;
        }
    }
    return std::nullopt;
}

void RollingItem::InitTimer(int32_t hours, int32_t startHour,
                            const gamedata::RequirementList& requirements) {
    if (const auto* dated = DatedRequirement(requirements)) {
        _timer = RollingTimer::Live(dated->LowerInterval, dated->UpperInterval);
    } else if (hours < 1) {
        _timer = RollingTimer::Permanent();
    } else {
        _timer = RollingTimer::Loop(hours, startHour);
    }
}

void RollingItem::AddRequirement(const gamedata::RequirementList& requirements) {
    _requirements.insert(_requirements.end(), requirements.begin(), requirements.end());
}

// ---- Game events --------------------------------------------------------------------------------

AGameEvent::AGameEvent(const gamedata::SerializeGameEventItem& row,
                       GameEventProgressType progressType, bool resetProgressionOnEnded,
                       std::string feeCurrency,
                       std::vector<gamedata::SerializedGameEventPopupContainer> popupContainers,
                       gamedata::SerializeEventSpecialCostItem specialCost)
    : _row(row),
      _progressType(progressType),
      _resetProgressionOnEnded(resetProgressionOnEnded),
      _feeCurrency(std::move(feeCurrency)),
      _popupContainers(std::move(popupContainers)),
      _specialCost(std::move(specialCost)),
      _popupDisplay(DisplayTypeFromName(row.DISPLAY_POPUP)),
      _widgetDisplay(DisplayTypeFromName(row.WIDGET)) {}

bool AGameEvent::AddLevel(std::shared_ptr<GameEventLevel> level) {
    if (!level || std::find(_levels.begin(), _levels.end(), level) != _levels.end()) return false;
    _levels.push_back(std::move(level));
    return true;
}

void AGameEvent::SetSlot(std::shared_ptr<EventSlot> slot) {
    RollingItem::SetSlot(std::move(slot));
    _completedThisSession = false;
}

bool AGameEvent::AreRequirementsMet(gamedata::RequirementsFactory& factory) {
    return factory.IsValid(Requirements());
}

std::shared_ptr<AGameEvent> AGameEventFactory::GenerateEvent(
    const gamedata::SerializeGameEventItem& row, GameEventProgressType progressType,
    bool resetProgressionOnEnded, const std::string& feeCurrency,
    const std::vector<gamedata::SerializedGameEventPopupContainer>& popupContainers,
    const gamedata::SerializeEventSpecialCostItem& specialCost) {
    // TODO(events): the event kinds (gauge, wheel, battle royale, daily, perk choice, power grind
    // and levels) with their entry fee, rotation and power training, once the game events are
    // played; until then one record holds what the balancing says of every kind.
    return std::make_shared<AGameEvent>(row, progressType, resetProgressionOnEnded, feeCurrency,
                                        popupContainers, specialCost);
}

// ---- Rolling offers -----------------------------------------------------------------------------

std::shared_ptr<RollingOfferItem> RollingOfferItem::CreateRollingOfferItem(
    const gamedata::SpecialOfferData& offer, gamedata::RequirementsFactory&) {
    return std::shared_ptr<RollingOfferItem>(new RollingOfferItem(offer));
}

const std::string& RollingOfferItem::Id() const { return _offer.OfferId; }

// ---- Live events --------------------------------------------------------------------------------

bool ALiveEvent::IsAvailable(gamedata::RequirementsFactory& factory) const {
    return factory.IsValid(_row.REQUIREMENT_START);
}

int64_t ALiveEvent::StartDate(gamedata::RequirementsFactory& factory) const {
    const auto* dated = DatedRequirement(factory.GetRequirement(_row.REQUIREMENT_START));
    if (!dated) return 0;
    return dated->LowerInterval + int64_t(_row.START_OFFSET_DAYS) * kSecondsPerDay;
}

bool ALiveEvent::IsInProgress(gamedata::RequirementsFactory& factory, int64_t now) const {
    const int64_t start = StartDate(factory);
    if (start == 0) return false;
    return start <= now && now < start + int64_t(_row.DURATION_HOURS) * kSecondsPerHour;
}

}  // namespace game::events
