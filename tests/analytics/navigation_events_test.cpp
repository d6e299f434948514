/*
 * Drives menu and popup events through the analytics hub of the shared fixture and reads back what
 * was delivered. Each test launches the service, opens or closes something, lets frames or play
 * time pass, and then looks at the recorded names and parameters. Frames have to run between a
 * call and its check, because the events are read from what the hub has delivered by then.
 */
#include <gtest/gtest.h>

#include "analytics/navigation/navigation_events_service.h"
#include "analytics/tracking/session_tracker_service.h"
#include "analytics_hub_fixture.h"
#include "data/timer/game_timer_service.h"
#include "services/app_id/application_id.h"

namespace pellwick::analytics {

namespace {

using testing::PlayTimeTest;

class NavigationEventsTest : public PlayTimeTest {
protected:
    NavigationEventsService& Launch() { return LaunchAfterTracker<NavigationEventsService>(); }
};

TEST_F(NavigationEventsTest, OpeningAMenuClosesThePreviousWithItsTimeAndTagsLaterEvents) {
    NavigationEventsService& navigation = Launch();
    navigation.OpenMenu("Home");
    RunFrames(1);
    EXPECT_TRUE(Events("close_menu").empty());  // nothing was open before
    ASSERT_EQ(Events("open_menu").size(), 1u);
    EXPECT_EQ(ValueOf(Last("open_menu")->Parameters, "menu"), "Home");

    // These three seconds are expected twice below: as the text "3" in the time parameter and as
    // the number 3 in the event's own value.
    PlayFor(3);
    navigation.OpenMenu("Lobby");
    RunFrames(1);
    auto closed = Last("close_menu");
    ASSERT_TRUE(closed);
    EXPECT_EQ(ValueOf(closed->Parameters, "item_id"), "Home");
    EXPECT_EQ(ValueOf(closed->Parameters, "time"), "3");
    EXPECT_FLOAT_EQ(closed->EventValue, 3);

    services::ServicesManager::Instance().GetService<AnalyticsService>()->SendEvent("later", 1);
    RunFrames(1);
    EXPECT_EQ(ValueOf(Last("later")->Parameters, "menu"), "Lobby");

    // Opening the current menu again still closes and reopens it.
    navigation.OpenMenu("Lobby");
    RunFrames(1);
    EXPECT_EQ(ValueOf(Last("close_menu")->Parameters, "item_id"), "Lobby");
    // Home, Lobby and Lobby again make three.
    EXPECT_EQ(Events("open_menu").size(), 3u);
}

TEST_F(NavigationEventsTest, APopupReportsHowLongItWasShownOnceAndMinusOneAfter) {
    NavigationEventsService& navigation = Launch();
    navigation.ShowPopup("rating", "home");
    RunFrames(1);
    auto shown = Last("show_popup");
    ASSERT_TRUE(shown);
    EXPECT_EQ(ValueOf(shown->Parameters, "popup"), "rating");
    EXPECT_EQ(ValueOf(shown->Parameters, "location"), "home");

    PlayFor(2);
    navigation.ClosePopup("rating", "home");
    // The first close used up the start time, so this one is still sent but carries -1 as its
    // time.
    navigation.ClosePopup("rating", "home");
    RunFrames(1);
    auto closes = Events("close_popup");
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_EQ(ValueOf(closes[0]->Parameters, "time"), "2");
    EXPECT_EQ(ValueOf(closes[1]->Parameters, "time"), "-1");
}

TEST_F(NavigationEventsTest, AfterAResetNoMenuIsClosedOrTagged) {
    NavigationEventsService& navigation = Launch();
    navigation.OpenMenu("Home");
    // The reset forgets Home, so Shop counts as the first menu and closes nothing.
    navigation.ResetService();
    navigation.OpenMenu("Shop");
    RunFrames(1);
    EXPECT_TRUE(Events("close_menu").empty());

    // This time Shop is still open, and the next event must carry no menu parameter at all.
    navigation.ResetService();
    services::ServicesManager::Instance().GetService<AnalyticsService>()->SendEvent("later", 1);
    RunFrames(1);
    EXPECT_EQ(ValueOf(Last("later")->Parameters, "menu"), "<missing>");
}

}  // namespace

}  // namespace pellwick::analytics
