/*
 * Builds game events from their table rows and works out when live events run. GenerateEvent
 * gathers the display info, entry fee, general parameters, rotation info and power container, then
 * hands them to the event class chosen by the progress type. The live event half reads one start
 * requirement from the row: IsAvailable asks whether it holds, StartDate derives a date from it,
 * and IsInProgress places the current time within the repeating runs counted from that date.
 */
#include "events/game/game_events.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "events/core/game_event_kinds.h"
#include "events/game/game_event_notif_data_generator.h"
#include "events/powergrind/power_grind_event.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/inventory_manager.h"
#include "progression/training/training_manager.h"

namespace game::events {

namespace {

constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerDay = 24 * kSecondsPerHour;

// The first online-date interval of a list, as Unix seconds.
const gamedata::BetweenOnlineDatesRequirement* DatedRequirement(
    const gamedata::RequirementList& requirements) {
    // The result points into an element of the list and is not owned by the caller, so it is good
    // for as long as the list keeps that element. Later dated windows are ignored.
    for (const auto& requirement : requirements) {
        if (const auto* dated =
                dynamic_cast<const gamedata::BetweenOnlineDatesRequirement*>(requirement.get()))
            return dated;
    }
    return nullptr;
}

}  // namespace

// ---- Game events --------------------------------------------------------------------------------

GameEventDisplayInfo::GameEventDisplayInfoParameters AGameEventFactory::GetDisplayInfoParameters(
    const gamedata::SerializeGameEventItem& row, GameEventProgressType progressType,
    const std::vector<gamedata::SerializedGameEventPopupContainer>& popupContainers) {
    GameEventDisplayInfo::GameEventDisplayInfoParameters parameters;
    parameters.popupDisplayType = DisplayTypeFromName(row.DISPLAY_POPUP);
    parameters.widgetDisplayType = DisplayTypeFromName(row.WIDGET);
    parameters.eventNameKey = row.DISPLAY_NAME;
    parameters.eventDescKey = row.EVENT_DESCRIPTION;
    // Daily and PowerGrind events go without a timer in their preview; the other kinds show one.
    parameters.displayTimerInPreview = progressType != GameEventProgressType::Daily &&
                                       progressType != GameEventProgressType::PowerGrind;
    parameters.themeId = row.THEME;
    // Derived from the widget type set above, so it has to come after that assignment. A WIDGET
    // text that resolves to None hides the widget.
    parameters.displayWidget = parameters.widgetDisplayType != DisplayTypeGameEvent::None;
    parameters.popupContainers = popupContainers;
    parameters.rulesId = row.RULES_ID;
    parameters.eventId = row.EventID();
    parameters.specialBannerId = row.SPECIAL_BANNER_ID;
    parameters.addressableLogo = row.ADDRESSABLE_LOGO;
    return parameters;
}

AGameEvent::AGameEventParameters AGameEventFactory::GetGameEventParameters(
    const gamedata::SerializeGameEventItem& row, std::shared_ptr<GameEventDisplayInfo> displayInfo,
    bool resetProgressionOnEnded,
    std::shared_ptr<gamedata::RequirementsFactory> requirementsFactory) {
    AGameEvent::AGameEventParameters parameters;
    parameters.eventId = row.EventID();
    parameters.displayInfo = std::move(displayInfo);
    parameters.slotPriority = row.PRIORITY;
    parameters.resetProgressionOnEnded = resetProgressionOnEnded;
    parameters.requirementsFactory = std::move(requirementsFactory);
    parameters.progressionResourceId = row.PROGRESSION_RESOURCE_ID;
    parameters.gaugeRewardRoadId = row.EVENTREWARD_ITEM;
    parameters.specialEventCategory = row.SPECIAL_EVENT_CATEGORY;
    parameters.specialBannerId = row.SPECIAL_BANNER_ID;
    parameters.weight = row.WEIGHT;
    parameters.archetypeGroup = row.ARCHETYPE_GROUP;
    return parameters;
}

std::shared_ptr<upgrader::PowerTrainingContainer>
AGameEventFactory::InitializePowerTrainingContainer(const std::string& specialTrainingId,
                                                    const std::string& powerIconId,
                                                    upgrader::PowerTrainingType trainingType,
                                                    IInventoryManager* inventoryManager) {
    // Both ids are needed for a special container. If one is missing, trainingType is ignored and
    // the event gets its own copy of the default container, or a default-constructed one while no
    // training manager is running. The result is therefore not null on any path, and the event
    // constructors can be given it without a check.
    if (specialTrainingId.empty() || powerIconId.empty()) {
        training::TrainingManager* training = RunningManager<training::TrainingManager>();
        if (!training) return std::make_shared<upgrader::PowerTrainingContainer>();
        return std::make_shared<upgrader::PowerTrainingContainer>(
            training->DefaultPowerTrainingContainer());
    }
    if (trainingType == upgrader::PowerTrainingType::Unified)
        return std::make_shared<upgrader::UnifiedPowerTrainingContainer>(
            specialTrainingId, inventoryManager, powerIconId);
    return std::make_shared<upgrader::PowerTrainingContainer>(specialTrainingId, inventoryManager,
                                                              powerIconId);
}

std::shared_ptr<AGameEvent> AGameEventFactory::GenerateEvent(
    const gamedata::SerializeGameEventItem& row, GameEventProgressType progressType,
    bool resetProgressionOnEnded, engine::Ref<Currency> feeCurrency,
    std::shared_ptr<gamedata::RequirementsFactory> requirementsFactory,
    const std::vector<gamedata::SerializedGameEventPopupContainer>& popupContainers,
    const gamedata::SerializeEventSpecialCostItem& eventSpecialCost,
    engine::Ref<InventoryManager> inventoryManager) {
    const auto displayParameters = GetDisplayInfoParameters(row, progressType, popupContainers);
    // Popup containers decide the class: a single one is enough to make the special display info,
    // which is then held through the base type.
    std::shared_ptr<GameEventDisplayInfo> displayInfo =
        popupContainers.empty() ? std::make_shared<GameEventDisplayInfo>(displayParameters)
                                : std::make_shared<GameEventSpecialDisplayInfo>(displayParameters);
    // The inventory manager is passed without a move because the power container below still needs
    // it. The fee currency has no later use here and is moved.
    GameEventEntryFee fee(row.QUANTITY, std::move(feeCurrency), row.FREE_TRIES, row.ADDITIONAL_FEE,
                          row.EventID(), inventoryManager);
    // From here the event's parameters share ownership of the display info; the requirements
    // factory is moved in and must not be used again in this function.
    const auto parameters = GetGameEventParameters(row, displayInfo, resetProgressionOnEnded,
                                                   std::move(requirementsFactory));
    // PRIORITY goes to two places, here and into the parameters as slotPriority, so a change to
    // its meaning affects both.
    const GameEventRotationInfo rotation{row.PRIORITY, row.MIN_DELAY, row.MAX_DELAY};
    // Exact, case-sensitive match; an empty or different text gives the Default type.
    const auto type = row.SPECIAL_TRAINING_TYPE == "Unified" ? upgrader::PowerTrainingType::Unified
                                                             : upgrader::PowerTrainingType::Default;
    auto power = InitializePowerTrainingContainer(
        row.SPECIAL_TRAINING_ID, row.SPECIAL_POWER_ICON_ID, type, inventoryManager.Get());
    std::shared_ptr<AGameEvent> event;
    switch (progressType) {
        case GameEventProgressType::Gauge:
            event = std::make_shared<GaugeGameEvent>(parameters, fee, rotation, power);
            break;
        case GameEventProgressType::Random:
            event = std::make_shared<WheelGameEvent>(parameters, fee, rotation, power);
            break;
        case GameEventProgressType::BattleRoyal:
            event = std::make_shared<BattleRoyaleGameEvent>(parameters, fee, rotation, power);
            break;
        case GameEventProgressType::Daily:
            event = std::make_shared<DailyGameEvent>(parameters, fee, rotation, power);
            break;
        case GameEventProgressType::PerkChoice:
            event = std::make_shared<PerkChoiceGameEvent>(parameters, fee, rotation, power);
            break;
        case GameEventProgressType::PowerGrind:
            // The one kind that takes the special cost row; for the other kinds that argument is
            // unused.
            event = std::make_shared<PowerGrindGameEvent>(parameters, fee, rotation, power,
                                                          eventSpecialCost);
            break;
        case GameEventProgressType::Levels:
        // A progress type without a case of its own falls back to a levels event, so the pointer
        // is set before SetRow is called on it.
        default:
            event = std::make_shared<LevelsGameEvent>(parameters, fee, rotation, power);
            break;
    }
    // The constructors receive values taken from the row but not the row itself, so it is attached
    // before the event is handed out.
    event->SetRow(row);
    return event;
}

// ---- Live events --------------------------------------------------------------------------------

bool ALiveEvent::IsAvailable(gamedata::RequirementsFactory& factory) const {
    // Tests the start requirement alone. Duration and interval play no part, so an event can be
    // available without being in progress.
    return factory.IsValid(_row.REQUIREMENT_START);
}

int64_t ALiveEvent::StartDate(gamedata::RequirementsFactory& factory) const {
    const gamedata::RequirementList& requirements = factory.GetRequirement(_row.REQUIREMENT_START);
    // As the live event's timer counts it: the earliest lower bound of its online dates, else
    // the start of its dated window.
    std::optional<int64_t> first;
    for (const auto& requirement : requirements) {
        const auto* date = dynamic_cast<const gamedata::OnlineDateRequirement*>(requirement.get());
        if (!date) continue;
        const auto operation = date->RequirementOperation();
        // Lower bounds alone can mark a start, so dates compared in another way, such as an upper
        // bound, are passed over. Strict and inclusive bounds count the same, with no second added
        // for the strict one.
        if (operation != gamedata::ComparisonOperation::Superior &&
            operation != gamedata::ComparisonOperation::SuperiorOrEqual)
            continue;
        const int64_t value = date->Value(factory);
        // Keeps the minimum whatever the order of the list: bounds of 1,000,000 and 900,000 give
        // 900,000.
        if (!first || value < *first) first = value;
    }
    // The dated window is a fallback. Once a lower bound has been found, the window is not
    // consulted, even if it opens earlier.
    if (!first) {
        const auto* dated = DatedRequirement(requirements);
        if (!dated) return 0;
        first = dated->LowerInterval;
    }
    // The offset shifts either kind of date. A first date of 900,000 with START_OFFSET_DAYS of 2
    // gives 900,000 + 172,800 = 1,072,800.
    return *first + int64_t(_row.START_OFFSET_DAYS) * kSecondsPerDay;
}

bool ALiveEvent::IsInProgress(gamedata::RequirementsFactory& factory, int64_t now) const {
    const int64_t first = StartDate(factory);
    // StartDate returns 0 when it finds no date, so an undated event is reported as not in
    // progress instead of being counted from the Unix epoch.
    if (first == 0) return false;
    // The runs come back every INTERVAL_DAYS after the end of the one before, as the live
    // event's own cyclic timer counts them.
    const int64_t duration = int64_t(_row.DURATION_HOURS) * kSecondsPerHour;
    const int64_t start =
        CycleStart(first, duration, int64_t(_row.INTERVAL_DAYS) * kSecondsPerDay, now);
    // Both ends are inclusive. A run starting at 1,072,800 with DURATION_HOURS of 48 lasts 172,800
    // seconds, so 1,245,600 still counts and 1,245,601 does not. The left-hand test rejects a time
    // before the start, as when the first run is still ahead.
    return start <= now && now <= start + duration;
}

}  // namespace game::events
