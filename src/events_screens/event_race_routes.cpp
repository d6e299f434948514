// Where the end of an event's race takes the player: a power-grind race ends on its own popup
// and goes back to its lobby, where the run's items fill the training's gauge; coming back to
// the menus, each kind of event returns to the screen it was entered from.
#include "core/managers/game_manager.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event_kinds.h"
#include "events/powergrind/power_grind_event.h"
#include "events_screens/perk_choice_event_page.h"
#include "gadgets/screens/lobby_open_type.h"
#include "race/runtime/end_of_race_steps.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {
namespace {

std::shared_ptr<AGameEvent> EventOfRace(const EndOfRace& race) {
    if (race.isMainLeague || !race.eventProgressType) return nullptr;
    auto* center = EventCenterManager::Instance();
    return center ? center->CurrentGameEvent() : nullptr;
}

bool IsPowerGrindRace(const EndOfRace& race) {
    return race.eventProgressType == int32_t(GameEventProgressType::PowerGrind) &&
           std::dynamic_pointer_cast<PowerGrindGameEvent>(EventOfRace(race)) != nullptr;
}

bool HasScreen(uiflow::UIIds id) {
    uiflow::UIConfig* config = nullptr;
    return uiflow::UIFlowManager::TryGetConfig(id, config) && config;
}

void OpenPowerGrindLobby(bool fromEndOfRace) {
    uiflow::UIFlowManager::OpenElement(
        uiflow::UIIds::PowerGrindEventLobbyPage,
        uiflow::Payload::Of(PowerGrindEventLobbyOpenParam{.openFromEndOfRace = fromEndOfRace}));
}

/// A power-grind race has no ranking to show: its own popup tells what the run collected.
bool PowerGrindEndPopup(const EndOfRace& race) {
    if (!IsPowerGrindRace(race) || !HasScreen(uiflow::UIIds::InGamePowerGrindEndPopup))
        return false;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::InGamePowerGrindEndPopup);
    return true;
}

/// In place of the result screens, the lobby flies the run's items into the gauge.
bool PowerGrindLobbyAfterRace(const EndOfRace& race) {
    if (!IsPowerGrindRace(race)) return false;
    OpenPowerGrindLobby(true);
    return true;
}

/// Back from the result screens to the page of the event raced: a perk-choice event's page, the
/// power grind's lobby or the event lobby; an event that is over or closed to the player goes
/// back to the events page.
bool EventLobbyBackFromRace(const EndOfRace& race) {
    const auto gameEvent = EventOfRace(race);
    if (!gameEvent || gameEvent->IsCompleted()) return false;
    if (std::dynamic_pointer_cast<PerkChoiceGameEvent>(gameEvent)) {
        uiflow::UIFlowManager::OpenElement(PerkChoiceEventPage(*gameEvent));
        return true;
    }
    if (!gameEvent->CanAccessEventLobby()) return false;
    if (gameEvent->ID() == PowerGrindGameEvent::POWER_GRIND_EVENT_ID) {
        OpenPowerGrindLobby(false);
        return true;
    }
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::LobbyPageEvents,
                                       uiflow::Payload::Of(LobbyOpenType::EVENT));
    return true;
}

}  // namespace

QUORVANE_END_OF_RACE_ROUTE(Leaderboard, 50, "power-grind end popup", &PowerGrindEndPopup);
QUORVANE_END_OF_RACE_ROUTE(ResultScreen, 50, "power-grind lobby", &PowerGrindLobbyAfterRace);
QUORVANE_END_OF_RACE_ROUTE(BackToMenus, 50, "event lobby", &EventLobbyBackFromRace);

}  // namespace game::events
