// The power grind lobby in the game's own screens and flow: where its back leads after a race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/object.h"
#include "event_screens_fixture.h"
#include "events/core/event_center_manager.h"
#include "events/powergrind/power_grind_event.h"
#include "events_screens/powergrind/power_grind_event_lobby_ui.h"
#include "support/log_capture.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

/// Counts the openings of one screen.
class OpenCounter : public engine::Object {
public:
    void OnOpen(const uiflow::Payload&) { ++opened; }
    int opened = 0;
};

using PowerGrindLobbyTest = testing::EventScreensTest;

// After a race the page stack's history holds the race's page under the lobby that the race's
// end opened again: the lobby's back opens the events page over itself rather than closing onto
// that page, which would show the race's page for a moment.
TEST_F(PowerGrindLobbyTest, ItsBackAfterARaceLeadsToTheEventsPageWithoutTheRacesPage) {
    EventCenterManager& events =
        Launch(std::make_unique<testing::EventTables>(testing::TableRows{}));
    const auto grind = events.GetEventById(PowerGrindGameEvent::POWER_GRIND_EVENT_ID);
    ASSERT_TRUE(grind);
    events.SetCurrentGameEvent(grind);
    const auto lobbyFrom = [](bool endOfRace) {
        return uiflow::Payload::Of(PowerGrindEventLobbyOpenParam{.openFromEndOfRace = endOfRace});
    };
    UIFlowManager::OpenElement(UIIds::EventsPage);
    RunFrames(2);
    UIFlowManager::OpenElement(UIIds::PowerGrindEventLobbyPage, lobbyFrom(false));
    RunFrames(2);
    // The race's page takes the lobby's place, as its start does, and the race's end brings the
    // lobby back.
    UIFlowManager::OpenElement(UIIds::InGamePowerGrindPage);
    UIFlowManager::CloseElement(UIIds::PowerGrindEventLobbyPage, uiflow::Payload::Of(false));
    RunFrames(2);
    UIFlowManager::OpenElement(UIIds::PowerGrindEventLobbyPage, lobbyFrom(true));
    RunFrames(2);
    uiflow::UIConfig* lobbyConfig = nullptr;
    ASSERT_TRUE(UIFlowManager::TryGetConfig(UIIds::PowerGrindEventLobbyPage, lobbyConfig));
    ASSERT_TRUE(lobbyConfig->Opened() && lobbyConfig->InstantiatedElement());
    auto* lobby = lobbyConfig->InstantiatedElement()->GetComponent<PowerGrindEventLobbyUI>();
    ASSERT_TRUE(lobby);

    auto& race = engine::New<OpenCounter>();
    UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::InGamePowerGrindPage,
                               uiflow::CallbackDelegate(&race, &OpenCounter::OnOpen));
    lobby->OnClickBack();
    RunFrames(2);
    EXPECT_EQ(race.opened, 0) << "the race's page came back on the way";
    EXPECT_TRUE(UIFlowManager::IsOpened(UIIds::EventsPage));
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::PowerGrindEventLobbyPage));
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::InGamePowerGrindPage));
    UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::InGamePowerGrindPage,
                                  uiflow::CallbackDelegate(&race, &OpenCounter::OnOpen));
    engine::Object::DestroyImmediate(&race);
}

// The page stack's history brings the lobby back under the events page that its back opened,
// after the player entered another event from there: the lobby opens on its own event, which
// becomes the one its race is set up for.
TEST_F(PowerGrindLobbyTest, ReopenedFromTheHistoryAfterAnotherEventItOpensOnItsOwnEvent) {
    EventCenterManager& events =
        Launch(std::make_unique<testing::EventTables>(testing::TableRows{}));
    const auto grind = events.GetEventById(PowerGrindGameEvent::POWER_GRIND_EVENT_ID);
    ASSERT_TRUE(grind);
    std::shared_ptr<AGameEvent> other;
    for (const auto& gameEvent : events.CurrentEvents())
        if (gameEvent && !std::dynamic_pointer_cast<PowerGrindGameEvent>(gameEvent))
            other = gameEvent;
    ASSERT_TRUE(other);
    events.SetCurrentGameEvent(grind);
    UIFlowManager::OpenElement(UIIds::PowerGrindEventLobbyPage,
                               uiflow::Payload::Of(PowerGrindEventLobbyOpenParam{}));
    RunFrames(2);
    uiflow::UIConfig* lobbyConfig = nullptr;
    ASSERT_TRUE(UIFlowManager::TryGetConfig(UIIds::PowerGrindEventLobbyPage, lobbyConfig));
    ASSERT_TRUE(lobbyConfig->Opened() && lobbyConfig->InstantiatedElement());
    auto* lobby = lobbyConfig->InstantiatedElement()->GetComponent<PowerGrindEventLobbyUI>();
    ASSERT_TRUE(lobby);
    lobby->OnClickBack();
    RunFrames(2);
    ASSERT_TRUE(UIFlowManager::IsOpened(UIIds::EventsPage));

    engine::testing::LogCapture log;
    // Another event's banner makes that event the current one; the events page's back then
    // closes onto the lobby below it.
    events.SetCurrentGameEvent(other);
    UIFlowManager::CloseElement(UIIds::EventsPage);
    RunFrames(2);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_TRUE(UIFlowManager::IsOpened(UIIds::PowerGrindEventLobbyPage));
    ASSERT_TRUE(events.CurrentGameEvent());
    EXPECT_EQ(events.CurrentGameEvent()->ID(), grind->ID());
}

}  // namespace
}  // namespace game::events
