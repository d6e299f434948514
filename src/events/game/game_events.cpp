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

// ---- Game events --------------------------------------------------------------------------------

AGameEvent::AGameEvent(const gamedata::SerializeGameEventItem& row,
                       GameEventProgressType progressType, bool resetProgressionOnEnded,
                       std::string feeCurrency,
                       std::vector<gamedata::SerializedGameEventPopupContainer> popupContainers,
                       gamedata::SerializeEventSpecialCostItem specialCost)
    : RollingItem(row.EventID(), row.PRIORITY, row.WEIGHT, row.ARCHETYPE_GROUP,
                  gamedata::RequirementsFactory::Current()),
      _row(row),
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

void AGameEvent::SetSlot(const std::shared_ptr<EventSlot>& slot) {
    RollingItem::SetSlot(slot);
    _completedThisSession = false;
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

RollingOfferItem::RollingOfferItem(gamedata::SpecialOfferData offer,
                                   std::shared_ptr<gamedata::RequirementsFactory> factory)
    : RollingItem(offer.OfferId, offer.Priority(), offer.Weight(), offer.ArchetypeGroup(),
                  std::move(factory)),
      _offer(std::move(offer)) {}

std::shared_ptr<RollingOfferItem> RollingOfferItem::CreateRollingOfferItem(
    const gamedata::SpecialOfferData& offer,
    std::shared_ptr<gamedata::RequirementsFactory> factory) {
    return std::shared_ptr<RollingOfferItem>(new RollingOfferItem(offer, std::move(factory)));
}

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
