// Entering an event and paying its entry fee through the event center, and the looks its
// banners take from the event's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "content/remote/race_download_events.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "event_screens_fixture.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event_kinds.h"
#include "events/game/game_event_data_generators.h"
#include "events/game/game_event_notif_data_generator.h"
#include "events/rolling/rolling_timer.h"
#include "events_screens/event_banners.h"
#include "events_screens/event_popup_displayer.h"
#include "events_screens/events_widget_controller.h"
#include "gadgets/simulation_data_generators.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "rewards/displayer/resource_displayer.h"
#include "shell/lobby/lobby_perk_selection_page.h"
#include "support/allocation_counter.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::events {
namespace {

// A battle royale that costs 5 gems once its one free try is used, and a free daily race.
constexpr const char* kSlots =
    R"([{"SLOT_ID":"slot_main","START_HOUR":0,"UI_CATEGORY":"events","SIMULTANEOUS_ITEMS":2}])";
// The fee is named "gems" here, while the tests watch it as the currency_hardcurrency balance. The
// dash row carries no fee fields, and its levels come from the DAILY_LEVELS table and not from
// kLevels.
constexpr const char* kEvents =
    R"([{"EVENT_ID":"royale","SLOT":"slot_main","EVENT_TYPE":"Battle Royale","TIMER":0,)"
    R"("FREE_TRIES":1,"FEE_ID":"gems","QUANTITY":5,"PRIORITY":1},)"
    R"({"EVENT_ID":"dash","SLOT":"slot_main","EVENT_TYPE":"Daily","TIMER":0,"PRIORITY":2}])";
// One level row is enough for the royale. It pays from rank 1, so the event has a reward to show.
constexpr const char* kLevels =
    R"([{"EVENT_ID":"royale","LEVEL":1,"REWARD_ID":"currency_softcurrency","REWARD_QUANTITY":50,)"
    R"("MIN_RANK_REWARD":1,"PLAYERS":6}])";

// Builds a JSON array of 366 rows, numbered from 1, that differ only in their LEVEL. They belong
// to the event id "dash", so a daily event under another id would find no rows here.
std::string DailyLevels() {
    std::string rows = "[";
    for (int day = 1; day <= 366; ++day) {
        // The comma goes before each row but the first, since JSON allows none after the last one.
        if (day > 1) rows += ",";
        rows += R"({"EVENT_ID":"dash","LEVEL":)" + std::to_string(day) +
                R"(,"REWARD_ID":"currency_softcurrency","REWARD_QUANTITY":5,"PLAYERS":6})";
    }
    return rows + "]";
}

/// The test's rows, with `requirementRows` and `modifierPoolRows` in place of the shipped tables
/// when given.
struct EventData : testing::EventTables {
    // Every argument has a default, so a test names only the tables it changes. The last two
    // default to no rows given, which leaves the shipped requirements and modifier pools in place.
    explicit EventData(const std::string& slotRows = kSlots, const std::string& eventRows = kEvents,
                       const std::string& levelRows = kLevels,
                       const std::string& requirementRows = "",
                       const std::string& modifierPoolRows = "")
        : EventTables(Rows(slotRows, eventRows, levelRows, requirementRows, modifierPoolRows)) {}

    // Static because it runs while the base class is still being constructed, before an EventData
    // object exists to call a member on.
    static testing::TableRows Rows(const std::string& slotRows, const std::string& eventRows,
                                   const std::string& levelRows, const std::string& requirementRows,
                                   const std::string& modifierPoolRows) {
        // The tables set to "[]" are emptied on purpose: shipped gifts, popups, special costs and
        // live events would otherwise mix with the few events a test counts on.
        testing::TableRows tables = {
            {"game_data.EVENTS_SLOTS", slotRows},   {"game_data.EVENTS", eventRows},
            {"game_data.EVENTS_LEVELS", levelRows}, {"game_data.DAILY_LEVELS", DailyLevels()},
            {"game_data.DAILY_GIFT", "[]"},         {"game_data.EVENTS_POPUP", "[]"},
            {"game_data.EVENTS_SPECIALCOST", "[]"}, {"live_ops.LIVE_OPS_EVENTS", "[]"},
            {"live_ops.EVENTS_LEVELS", "[]"}};
        // Leaving the table out of the list and passing "[]" are different things: the first keeps
        // the shipped rows, the second would wipe them.
        if (!requirementRows.empty())
            tables.emplace_back("game_data.REQUIREMENTS", requirementRows);
        // Same rule as for the requirements: only the perk tests pass a pool, and the other tests
        // keep the shipped one.
        if (!modifierPoolRows.empty())
            tables.emplace_back("game_data.MODIFIERS_POOL", modifierPoolRows);
        return tables;
    }
};

// Fixture shared by the tests that need a running event center. It adds a launch on the default
// tables, a way to make the royale's fee due, and a way to reach a screen's component through the
// flow manager.
class EventEntryTest : public testing::EventScreensTest {
protected:
    using EventScreensTest::Launch;
    // Declaring this overload would hide the base class's Launch, which takes the tables, so the
    // using declaration above brings that one back. Tests with their own rows call the base one.
    EventCenterManager& Launch() { return Launch(std::make_unique<EventData>()); }
    /// The battle royale after a lost run on its one free try: its fee is due.
    static void MakeFeeDue(AGameEvent& royale) {
        // FREE_TRIES is 1 in the table, so one used try leaves 1 - 1 = 0. The paid flag is cleared
        // as well, so that an earlier payment cannot stand in for the fee.
        royale.EntryFee().SetEventFreeTriesUsed(1);
        royale.EntryFee().SetHasBeenPaid(false);
    }
    // Works only with tables that hold an event with the id "royale", since the lookup is used
    // without a null check.
    std::shared_ptr<AGameEvent> RoyaleWithFeeDue(EventCenterManager& center) {
        auto royale = center.GetEventById("royale");
        royale->OnEventSeen();  // the run has started
        MakeFeeDue(*royale);
        return royale;
    }

    // Finds a screen's component by the screen's id. The answer is null when the id has no config,
    // when the element has not been instantiated, or when it lacks the component, so callers check
    // it before use.
    template <class T>
    static T* ScreenComponent(uiflow::UIIds id) {
        uiflow::UIConfig* config = nullptr;
        // The order matters: config is set by TryGetConfig, and the second test is reached only
        // when that call succeeded.
        if (!uiflow::UIFlowManager::TryGetConfig(id, config) || !config->InstantiatedElement())
            return nullptr;
        return config->InstantiatedElement()->template GetComponent<T>();
    }
    // Opens the popup the way the game's flow does, with the event shared through the payload, and
    // returns the live component. Later calls in a test can then refill the same popup directly.
    EventPopUpDisplayer& OpenNewEventPopup(const std::shared_ptr<AGameEvent>& gameEvent) {
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupNewEvent,
                                           uiflow::Payload::Share(gameEvent));
        // The component is looked up only after two frames have run, once the flow has had time to
        // open the popup.
        RunFrames(2);
        auto* popup = ScreenComponent<EventPopUpDisplayer>(uiflow::UIIds::PopupNewEvent);
        // A throw and not an ASSERT, because GoogleTest's fatal assertions return without a value
        // and so cannot be used in a function that returns a reference.
        if (!popup) throw std::runtime_error("the new-event popup did not open");
        return *popup;
    }
};

TEST_F(EventEntryTest, TooFewGemsPayNothingAndExactlyTheFeePaysOnceForGood) {
    {
        // The inner block ends the life of this center reference and of both event pointers before
        // the restart, so nothing below can read the first run's objects by mistake.
        EventCenterManager& center = Launch();
        const auto dash = center.GetEventById("dash");
        // The dash is made current first so that entering the royale shows as a change of the
        // current event. While the fee is unpaid, the current event has to stay the dash.
        center.SetCurrentGameEvent(dash);
        const auto royale = RoyaleWithFeeDue(center);
        ASSERT_FALSE(royale->CanAccessEventLobby());
        // Granting the difference brings the balance to exactly 4 whatever the player started
        // with: a start of 10 gives 4 - 10 = -6. Four is one gem short of the fee of 5.
        Grant({{"currency_hardcurrency", 4 - Held("currency_hardcurrency")}});

        center.DisplayEvent(royale);
        EXPECT_EQ(center.CurrentGameEvent(), dash) << "the entry popup opens; the lobby waits";
        EXPECT_TRUE(royale->StateHandler().Seen());

        // The flag is the player's answer. The first call declines, the second accepts with 4 gems
        // against a fee of 5; neither may take gems, set the paid flag or enter the event.
        center.ConfirmEventPurchase(royale, false);
        center.ConfirmEventPurchase(royale, true);
        EXPECT_EQ(Held("currency_hardcurrency"), 4) << "declined, then too few gems";
        EXPECT_FALSE(royale->EntryFee().HasBeenPaid());
        EXPECT_EQ(center.CurrentGameEvent(), dash);

        // 4 + 1 = 5 is exactly the fee, so this also checks that an equal balance is enough and
        // that nothing is left over.
        Grant({{"currency_hardcurrency", 1}});
        center.ConfirmEventPurchase(royale, true);
        EXPECT_EQ(Held("currency_hardcurrency"), 0);
        EXPECT_TRUE(royale->EntryFee().HasBeenPaid());
        EXPECT_EQ(center.CurrentGameEvent(), royale);
    }
    // Only saved state survives the restart. The same tables are loaded again, so a paid flag that
    // is still set must have come from the save, and the balance of 0 shows that the fee was not
    // charged twice.
    RestartAll();
    EventCenterManager& center = Launch();
    const auto royale = center.GetEventById("royale");
    EXPECT_TRUE(royale->EntryFee().HasBeenPaid()) << "the paid flag is saved with the fee";
    EXPECT_TRUE(royale->CanAccessEventLobby());
    EXPECT_EQ(Held("currency_hardcurrency"), 0);
}

TEST_F(EventEntryTest, AnUnavailableOrCompletedEventAsksForNoDownload) {
    EventCenterManager& center = Launch();
    int asked = 0;
    // The count is captured by reference, so the listener must not outlive this test's local
    // variable.
    Bus().AddListener<DownloadEventRaceEvent>(EventListener<DownloadEventRaceEvent>(
        &center, "count", [&asked](DownloadEventRaceEvent) { ++asked; }));
    // The center sends its events through this bus reference. Pointing it at the test's bus is
    // what lets the listener above hear the request.
    center._eventBusScriptable = engine::Ref<EventBusScriptable>(bus);
    const auto dash = center.GetEventById("dash");
    // Index 1 already completes the daily event, although its table has 366 rows. The assertion
    // below pins that down, since the rest of the test means nothing without it.
    dash->SetCurrentLevelIndex(1);
    ASSERT_TRUE(dash->IsCompleted());
    center.OnEventUIButtonClicked(dash);
    RunFrames(2);
    EXPECT_EQ(asked, 0);
    // The counterpart to the silent click: the same listener now hears one request, which shows
    // that the 0 above came from the completed event and not from a bus nobody sends on. The
    // royale still has its free try, so no fee stands in the way.
    center.OnEventUIButtonClicked(center.GetEventById("royale"));
    RunFrames(2);
    EXPECT_EQ(asked, 1) << "a device-timed event goes straight to its races";
}

TEST_F(EventEntryTest, BannersTakeTheLookOfTheEventsState) {
    // StateFor needs only the event, so no banner is instantiated here. The royale is led through
    // its three looks in order: free try, fee due, fee paid.
    EventCenterManager& center = Launch();
    const auto royale = center.GetEventById("royale");
    EXPECT_EQ(EventBannerBattleRoyale::StateFor(*royale), "BRFree") << "a free try is left";
    MakeFeeDue(*royale);
    EXPECT_EQ(EventBannerBattleRoyale::StateFor(*royale), "BRLoose");
    // Called on the event itself, so the look changes without gems being held or the center being
    // asked to confirm a purchase.
    royale->OnEventPurchased();
    EXPECT_EQ(EventBannerBattleRoyale::StateFor(*royale), "BRDefault");

    const auto dash = center.GetEventById("dash");
    EXPECT_EQ(EventBannerDaily::StateFor(*dash), "DailyDefault") << "a free daily race";
    // The same step that completes the daily event in the download test; here it has to change the
    // banner's state.
    dash->SetCurrentLevelIndex(1);
    EXPECT_EQ(EventBannerDaily::StateFor(*dash), "DailyCompleted");
}

// Plain events of one slot, each a battle royale of one level: a permanent one, three timed
// ones with a home widget and one timed without, and a timed one whose level pays nothing.
constexpr const char* kWidgetSlots =
    R"([{"SLOT_ID":"slot_main","START_HOUR":0,"UI_CATEGORY":"events","SIMULTANEOUS_ITEMS":6}])";
// TIMER is in hours, and 0 means permanent. The column has room for two, and "first" and "second"
// come ahead of "third" both by PRIORITY (2 and 4 against 5) and by run length (48 and 24 against
// 72), so "third" is the one that waits for a free place.
constexpr const char* kWidgetEvents =
    R"([{"EVENT_ID":"forever","SLOT":"slot_main","EVENT_TYPE":"Battle Royale","TIMER":0,)"
    R"("WIDGET":"Classic","DISPLAY_POPUP":"Classic","PRIORITY":1},)"
    R"({"EVENT_ID":"first","SLOT":"slot_main","EVENT_TYPE":"Battle Royale","TIMER":48,)"
    R"("WIDGET":"Classic","DISPLAY_POPUP":"Classic","PRIORITY":2},)"
    R"({"EVENT_ID":"quiet","SLOT":"slot_main","EVENT_TYPE":"Battle Royale","TIMER":48,)"
    R"("WIDGET":"None","DISPLAY_POPUP":"Classic","PRIORITY":3},)"
    R"({"EVENT_ID":"second","SLOT":"slot_main","EVENT_TYPE":"Battle Royale","TIMER":24,)"
    R"("WIDGET":"Classic","DISPLAY_POPUP":"Classic","PRIORITY":4},)"
    R"({"EVENT_ID":"third","SLOT":"slot_main","EVENT_TYPE":"Battle Royale","TIMER":72,)"
    R"("WIDGET":"Classic","DISPLAY_POPUP":"Classic","PRIORITY":5},)"
    R"({"EVENT_ID":"bare","SLOT":"slot_main","EVENT_TYPE":"Battle Royale","TIMER":72,)"
    R"("WIDGET":"None","DISPLAY_POPUP":"Classic","PRIORITY":6}])";

// Gives five of the six events one level with a reward. The sixth, "bare", is added apart at the
// end because its row must not have the reward fields.
std::string WidgetLevels() {
    std::string rows = "[";
    for (const char* id : {"forever", "first", "quiet", "second", "third"}) {
        // The text starts as "[", which is one character long, so a size above 1 means that a row
        // is already there and a comma is due.
        if (rows.size() > 1) rows += ",";
        rows += std::string(R"({"EVENT_ID":")") + id +
                R"(","LEVEL":1,"REWARD_ID":"currency_softcurrency","REWARD_QUANTITY":40,)"
                R"("MIN_RANK_REWARD":1,"PLAYERS":6})";
    }
    // With no REWARD_ID or REWARD_QUANTITY the event has no best reward, the case the new-event
    // popup test relies on.
    return rows + R"(,{"EVENT_ID":"bare","LEVEL":1,"MIN_RANK_REWARD":1,"PLAYERS":6}])";
}

// Collects the ids of the events on show, skipping empty places. The ids are sorted, so tests
// compare which events are shown and not the order they stand in.
std::vector<std::string> WidgetIds(const EventsWidgetController& column) {
    std::vector<std::string> ids;
    for (const auto& widget : column.Widgets())
        if (widget && widget->GameEvent()) ids.push_back(widget->GameEvent()->ID());
    std::sort(ids.begin(), ids.end());
    return ids;
}

/// The home page's column of event widgets, shown as the home page's opening shows it.
EventsWidgetController* ShownColumn(EventCenterManager& center, engine::SceneObject& parent) {
    // The column is parented to the given object. If the prefab has no controller the function
    // returns null, and the calling test asserts on it, instead of failing in here.
    auto* column =
        engine::AssetDatabase::Instantiate("events/event_widgets", &parent.GetTransform())
            .GetComponent<EventsWidgetController>();
    if (!column) return nullptr;
    // The center settles which events are current before the column builds its widgets. Swapping
    // the two calls would fill the column before that choice was made.
    center.ForceSetCurrentEvents();
    column->DisplayEventWidgets();
    return column;
}

TEST_F(EventEntryTest, TheHomeColumnShowsTwoTimedEventsAndRebuildsWithoutOneThatEnds) {
    EventCenterManager& center =
        Launch(std::make_unique<EventData>(kWidgetSlots, kWidgetEvents, WidgetLevels()));
    EventsWidgetController* found = ShownColumn(center, *ui);
    ASSERT_TRUE(found);
    EventsWidgetController& column = *found;
    EXPECT_EQ(WidgetIds(column), (std::vector<std::string>{"first", "second"}))
        << "the permanent event and the one without a widget take no place";
    // The return value tells whether the shown widgets still stand: true when the labels were only
    // refreshed, false when an ended event made the column rebuild.
    EXPECT_TRUE(column.UpdateEventWidgetsTimer()) << "both still count down";

    // The first event's run ends: the next refresh rebuilds the column with the third.
    auto* firstRun = dynamic_cast<LoopTimer*>(center.GetEventById("first")->Timer());
    // Timer() hands out a base type, and the cast gives null for an event that does not run on a
    // loop timer, such as a permanent one.
    ASSERT_TRUE(firstRun);
    // The run lasts 48 hours, so a start moved to 49 hours ago puts its end one hour in the past
    // without waiting or touching the clock.
    firstRun->SetStartDate(firstRun->CurrentSeconds() - 49 * 3600);
    // The rebuild happens inside this call: DisplayEventWidgets is not called again before the ids
    // are compared.
    EXPECT_FALSE(column.UpdateEventWidgetsTimer());
    EXPECT_EQ(WidgetIds(column), (std::vector<std::string>{"second", "third"}));
}

// The home page's column writes the time left every second: once each label has its room, the
// countdown allocates nothing.
TEST_F(EventEntryTest, TheColumnsCountdownAllocatesNothingAsItTicks) {
    EventCenterManager& center =
        Launch(std::make_unique<EventData>(kWidgetSlots, kWidgetEvents, WidgetLevels()));
    EventsWidgetController* found = ShownColumn(center, *ui);
    ASSERT_TRUE(found);
    EventsWidgetController& column = *found;
    auto* run = dynamic_cast<LoopTimer*>(center.GetEventById("second")->Timer());
    ASSERT_TRUE(run);
    // Taken once, before the loop, so each step is measured from the same point and the shifts do
    // not add up.
    const int64_t start = run->CurrentSeconds();
    // Returns a copy of the label's text, so the value kept in `before` does not change as the
    // label is rewritten. It is empty when "second" is not on show.
    const auto timeLeft = [&] {
        for (const auto& widget : column.Widgets())
            if (widget && widget->GameEvent() && widget->GameEvent()->ID() == "second")
                return widget->_remainingTimeText->GetText();
        return std::string();
    };
    // This first refresh runs before counting starts, so what the labels allocate to get their
    // room is not charged to the countdown.
    ASSERT_TRUE(column.UpdateEventWidgetsTimer());
    const std::string before = timeLeft();

    size_t allocations = 0;
    for (int minute = 1; minute <= 30; ++minute) {
        // A step of 61 seconds changes both the minutes and the seconds. With a 24-hour run, step
        // 1 leaves 86400 - 61 = 86339 seconds and step 30 leaves 84570, so the event never ends
        // here and no rebuild can add allocations.
        run->SetStartDate(start - minute * 61);
        // Created after the start date is moved, so that only the refresh is measured.
        const engine::testing::AllocationCounter counter;
        ASSERT_TRUE(column.UpdateEventWidgetsTimer());
        allocations += counter.Count();
    }
    // Without this check a column that wrote nothing would pass, since doing nothing also
    // allocates nothing.
    EXPECT_NE(timeLeft(), before) << "the countdown did not move";
    // Where the counter is not available its count says nothing, so it is compared only where it
    // works.
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
}

TEST_F(EventEntryTest, AWidgetMarksItsEventWithAnExclamationUntilTheEventIsSeen) {
    EventCenterManager& center =
        Launch(std::make_unique<EventData>(kWidgetSlots, kWidgetEvents, WidgetLevels()));
    // Instantiated by hand and not through ShownColumn, because the lambda below has to rebuild
    // the widgets each time it reads them.
    auto* column = engine::AssetDatabase::Instantiate("events/event_widgets", &ui->GetTransform())
                       .GetComponent<EventsWidgetController>();
    ASSERT_TRUE(column);
    center.ForceSetCurrentEvents();
    // Rebuilds the widgets first, then maps each shown event's id to the text of its badge. An
    // empty text means that the badge shows no mark; an event without a widget has no entry at
    // all.
    const auto marks = [&] {
        column->DisplayEventWidgets();
        std::map<std::string, std::string> shown;
        for (const auto& widget : column->Widgets())
            if (widget && widget->GameEvent() && widget->_redDot)
                shown[widget->GameEvent()->ID()] = widget->_redDot->Shown().Text;
        return shown;
    };
    using Marks = std::map<std::string, std::string>;
    EXPECT_EQ(marks(), (Marks{{"first", "!"}, {"second", "!"}}));
    // The first sight of an event starts its run, which leaves it new; it counts as seen from
    // the next one on, as at a second opening of the events page.
    center.GetEventById("second")->OnEventSeen();
    EXPECT_EQ(marks(), (Marks{{"first", "!"}, {"second", "!"}}));
    center.GetEventById("second")->OnEventSeen();
    EXPECT_EQ(marks(), (Marks{{"first", "!"}, {"second", ""}}));
    // Two sights again, as for "second": the first starts the run and the second makes it count as
    // seen.
    center.GetEventById("first")->OnEventSeen();
    center.GetEventById("first")->OnEventSeen();
    EXPECT_EQ(marks(), (Marks{{"first", ""}, {"second", ""}}));
}

TEST_F(EventEntryTest, TheNewEventPopupShowsTheEventAndNoRewardForOneThatPaysNothing) {
    EventCenterManager& center =
        Launch(std::make_unique<EventData>(kWidgetSlots, kWidgetEvents, WidgetLevels()));
    const auto first = center.GetEventById("first");
    EventPopUpDisplayer& popup = OpenNewEventPopup(first);
    // Shows that the event given in the payload is the one the popup took up.
    EXPECT_EQ(popup.CurrentGameEvent, first);
    EXPECT_EQ(popup.eventNameText->GetText(), first->DisplayInfo().LocalizedEventName());
    EXPECT_FALSE(popup.eventTimerText->GetText().empty()) << "a loop timer counts down";
    EXPECT_TRUE(popup.resourceDisplayer->GetSceneObject().ActiveSelf());

    const auto bare = center.GetEventById("bare");
    // Makes sure that the table row really yields an event without a reward, so that the check
    // after it tests that case.
    ASSERT_EQ(bare->GetBestReward(), nullptr);
    // The popup is refilled while it still shows the reward of "first", so the reward object must
    // be switched off here and not merely left off.
    EXPECT_NO_THROW(popup.OpenEventPopup(bare));
    EXPECT_FALSE(popup.resourceDisplayer->GetSceneObject().ActiveSelf()) << "no reward shown";

    // The label still belongs to a popup that has shown a countdown, so the text has to be cleared
    // for an event that has none.
    popup.OpenEventPopup(center.GetEventById("forever"));
    EXPECT_EQ(popup.eventTimerText->GetText(), "") << "a permanent event has no countdown";

    // Go: the popup gives way to the events page.
    popup.OpenEventPopup(first);
    // "first" was put back just above because the popup last held "forever"; Go acts on the event
    // the popup holds at that moment.
    popup.OnClickGoButton();
    RunFrames(2);
    EXPECT_FALSE(uiflow::UIFlowManager::IsOpened(uiflow::UIIds::PopupNewEvent));
    EXPECT_TRUE(uiflow::UIFlowManager::IsOpened(uiflow::UIIds::EventsPage));
}

TEST_F(EventEntryTest, GoingToAnEventWhoseRunEndedSaysSoAndOpensThePageUnscrolled) {
    EventCenterManager& center =
        Launch(std::make_unique<EventData>(kWidgetSlots, kWidgetEvents, WidgetLevels()));
    const auto first = center.GetEventById("first");
    EventPopUpDisplayer& popup = OpenNewEventPopup(first);
    // The popup sends its message through its own bus reference, so that reference has to be the
    // test's bus before the button is clicked.
    popup._eventBusScriptable = engine::Ref<EventBusScriptable>(bus);
    std::vector<std::string> flown;
    Bus().AddListener<FlyingTextEvent>(EventListener<FlyingTextEvent>(
        &popup, "flown", [&flown](FlyingTextEvent event) { flown.push_back(event.message); }));
    auto* run = dynamic_cast<LoopTimer*>(first->Timer());
    ASSERT_TRUE(run);
    // The 48-hour run ends while the popup is already open, which is the case under test: the
    // event was available when the popup was filled and is gone when Go is clicked.
    run->SetStartDate(run->CurrentSeconds() - 49 * 3600);
    ASSERT_FALSE(run->IsInProgress());
    popup.OnClickGoButton();
    RunFrames(2);
    ASSERT_EQ(flown.size(), 1u);
    // Compared with the translated key and not with a fixed text, so the check holds whatever
    // language is loaded.
    EXPECT_EQ(flown[0],
              uiflow::Localize::Translate(EventPopUpDisplayer::EVENT_NO_LONGER_AVAILABLE));
    // The message does not stop the move: the events page opens all the same.
    EXPECT_TRUE(uiflow::UIFlowManager::IsOpened(uiflow::UIIds::EventsPage));
}

TEST_F(EventEntryTest, APreviewLockedBehindAnUnknownEventNamesNoEvent) {
    EventCenterManager& center =
        Launch(std::make_unique<EventData>(kWidgetSlots, kWidgetEvents, WidgetLevels()));
    // Builds an "Event Completed" requirement whose value is the id of the event to finish. The
    // factory takes it as a plain row, so no requirements table is needed.
    const auto AfterEvent = [](const std::string& id) {
        gamedata::SerializedRequirementItem row;
        row.REQUIREMENT_ID = "after_" + id;
        row.REQUIREMENT_TYPE = "Event Completed";
        row.OPERATION = "=";
        row.REQUIREMENT_VALUE = id;
        return gamedata::RequirementsFactory::GetRequirement(row);
    };
    auto* preview =
        engine::AssetDatabase::Instantiate("events/event_banner_preview", &ui->GetTransform())
            .GetComponent<EventBannerPreview>();
    ASSERT_TRUE(preview);
    // The permanent event, announced next behind an event that no table holds.
    const auto locked = center.GetEventById("forever");
    // Added to the live event after launch. "ghost" is in none of the tables, so the lock has no
    // event to take a name from.
    locked->AddRequirement(AfterEvent("ghost"));
    preview->Initialize(locked);
    EXPECT_EQ(preview->CurrentLockType(), EventBannerPreview::LockType::CompleteOtherEvent);
    // The name follows the coloured words, so with an empty name the closing tag is the last thing
    // in the text. A fallback word or a raw id would come after the tag and fail the check.
    const std::string& text = preview->_lockedEventText->GetText();
    EXPECT_TRUE(text.ends_with("</color>")) << "an empty name after the lock's words: " << text;
}

// A revealed banner enters its event once: more taps wait until the event's entry popup closes.
TEST_F(EventEntryTest, ABannerEntersItsEventOnceUntilThatEventsEntryPopupCloses) {
    EventCenterManager& center = Launch();
    center._eventBusScriptable = engine::Ref<EventBusScriptable>(bus);
    int asked = 0;
    Bus().AddListener<DownloadEventRaceEvent>(EventListener<DownloadEventRaceEvent>(
        &center, "count", [&asked](DownloadEventRaceEvent) { ++asked; }));
    auto* banner =
        engine::AssetDatabase::Instantiate("events/event_banner_battle_royale", &ui->GetTransform())
            .GetComponent<EventBannerUI>();
    // The bus is asserted too, because the closing of the popup is sent below on the banner's own
    // bus.
    ASSERT_TRUE(banner && banner->_eventBusScriptable);
    const auto royale = center.GetEventById("royale");
    royale->DisplayInfo().SetHasBeenRevealed(true);
    banner->Initialize(royale);
    // Plays the part of an entry popup that closes, for the event with the given id. The banner
    // has to compare that event with its own.
    const auto closed = [&](const char* id) {
        PopupEntryEvent::PopupEntryCloseParameter parameter;
        parameter.gameEvent = center.GetEventById(id);
        banner->_eventBusScriptable->GetEventBus().DispatchEvent(parameter, false);
    };
    // Each tap is followed by two frames, so a request it causes has arrived before the count is
    // read.
    const auto tap = [&] {
        banner->OnEventBannerClicked();
        RunFrames(2);
    };
    // Two taps in a row with no popup closed between them: only the first may send a request.
    tap();
    tap();
    EXPECT_EQ(asked, 1) << "the second tap waits";
    // The dash is a real event of this launch, so the banner has to tell it from its own and keep
    // waiting.
    closed("dash");
    tap();
    EXPECT_EQ(asked, 1) << "another event's popup frees nothing";
    // The banner's own event this time, so the next tap goes through and the count moves from 1 to
    // 2.
    closed("royale");
    tap();
    EXPECT_EQ(asked, 2);
    // The tap before this left the banner waiting again, and no popup has closed since. Filling
    // the banner anew has to end the wait by itself.
    banner->Initialize(royale);  // the page is filled again
    tap();
    EXPECT_EQ(asked, 3);
}

// What holds a coming event back decides its card: another event to finish comes before
// trophies; trophies write their count, which a preview without a lock shows no count for.
TEST_F(EventEntryTest, APreviewShowsTheLockThatHoldsItsEventBack) {
    EventCenterManager& center = Launch();  // two events on permanent timers
    // Both kinds of lock are built the same way; for a trophy lock the value is the count to
    // reach, for an event lock the id of the event to finish.
    const auto Requirement = [](const std::string& id, const char* type, const char* value) {
        gamedata::SerializedRequirementItem row;
        row.REQUIREMENT_ID = id;
        row.REQUIREMENT_TYPE = type;
        row.OPERATION = ">=";
        row.REQUIREMENT_VALUE = value;
        return gamedata::RequirementsFactory::GetRequirement(row);
    };
    auto* preview =
        engine::AssetDatabase::Instantiate("events/event_banner_preview", &ui->GetTransform())
            .GetComponent<EventBannerPreview>();
    ASSERT_TRUE(preview);
    using Lock = EventBannerPreview::LockType;
    // One preview to check: the requirements to add, the lock expected, and the trophy count
    // expected. The count is -1 when the card is not locked by trophies.
    struct Case {
        const char* eventId;
        std::vector<std::shared_ptr<gamedata::IRequirement>> requirements;
        Lock lock;
        int32_t trophies;
    };
    // The royale gets its trophy requirement first and its event requirement second, so the
    // expected result shows that the kind of lock decides and not the order of adding.
    const Case cases[] = {
        {"royale",
         {Requirement("t", "Trophies Reached", "400"), Requirement("e", "Event Completed", "dash")},
         Lock::CompleteOtherEvent,
         -1},
        {"dash", {Requirement("t", "Trophies Reached", "400")}, Lock::Trophies, 400},
    };
    // The order of the cases matters: the preview is reused and ends on the dash, whose 400
    // trophies the checks after the loop read.
    for (const Case& c : cases) {
        const auto locked = center.GetEventById(c.eventId);
        // Requirements are added to the live event and stay there, which is why the royale can be
        // shown again further down with its lock still in place.
        for (const auto& requirement : c.requirements) locked->AddRequirement(requirement);
        preview->Initialize(locked);
        EXPECT_EQ(preview->CurrentLockType(), c.lock) << c.eventId;
        EXPECT_EQ(preview->TrophiesRequired(), c.trophies) << c.eventId;
    }
    EXPECT_NE(preview->_eventDescription->GetText().find("400"), std::string::npos)
        << preview->_eventDescription->GetText();
    EXPECT_NE(preview->PreviewText().find("400"), std::string::npos) << preview->PreviewText();
    EXPECT_EQ(preview->PreviewText().find("<color"), std::string::npos)
        << "the popup's text carries no colour";

    // The other-event lock names the event to finish, in the popup without colour tags.
    preview->Initialize(center.GetEventById("royale"));
    // The royale's card is locked by the dash, so the dash's localized name is what the text must
    // hold.
    const std::string told = preview->PreviewText();
    EXPECT_NE(told.find(center.GetEventById("dash")->DisplayInfo().LocalizedEventName()),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("<color"), std::string::npos) << told;
}

// The mountain quest's card wears the quest's logo, found by its address; without one it keeps
// the template's picture.
TEST_F(EventEntryTest, TheMountainQuestPreviewWearsItsEventsLogo) {
    // The two events differ in the logo: "quest" has an address for one, "plain" has none.
    constexpr const char* events =
        R"([{"EVENT_ID":"quest","SLOT":"slot_main","EVENT_TYPE":"Levels","TIMER":0,)"
        R"("ADDRESSABLE_LOGO":"events/mountain","PRIORITY":1},)"
        R"({"EVENT_ID":"plain","SLOT":"slot_main","EVENT_TYPE":"Levels","TIMER":0,"PRIORITY":2}])";
    constexpr const char* levels =
        R"([{"EVENT_ID":"quest","LEVEL":1,"PLAYERS":6},{"EVENT_ID":"plain","LEVEL":1,"PLAYERS":6}])";
    EventCenterManager& center = Launch(std::make_unique<EventData>(kSlots, events, levels));
    auto* preview = engine::AssetDatabase::Instantiate("events/event_banner_preview_gadget_ascent",
                                                       &ui->GetTransform())
                        .GetComponent<GadgetAscentEventBannerPreview>();
    ASSERT_TRUE(preview && preview->logoImage);
    // Read before the first Initialize, while the picture is still the template's own.
    const std::string shipped = preview->logoImage->SpriteName();
    // The event without a logo goes first. After "quest" the picture would be the mountain, and
    // the template's could no longer be compared.
    preview->Initialize(center.GetEventById("plain"));
    EXPECT_EQ(preview->logoImage->SpriteName(), shipped);
    preview->Initialize(center.GetEventById("quest"));
    EXPECT_EQ(preview->logoImage->SpriteName(), "events/mountain");
    EXPECT_EQ(preview->_eventBannerTitle->GetText(),
              center.GetEventById("quest")->DisplayInfo().LocalizedEventName());
}

// Two cups that open once the best trophy count reaches a number, and one open to all.
constexpr const char* kUnlockRequirements =
    R"([{"REQUIREMENT_ID":"req_reached_100","REQUIREMENT_TYPE":"Trophies Reached",)"
    R"("OPERATION":">=","REQUIREMENT_VALUE":"100"},)"
    R"({"REQUIREMENT_ID":"req_reached_300","REQUIREMENT_TYPE":"Trophies Reached",)"
    R"("OPERATION":">=","REQUIREMENT_VALUE":"300"},)"
    R"({"REQUIREMENT_ID":"req_now_150","REQUIREMENT_TYPE":"Trophies",)"
    R"("OPERATION":">=","REQUIREMENT_VALUE":"150"}])";
// Each cup points at one requirement. The first two ask for "Trophies Reached" of 100 and 300,
// while cup_now asks for "Trophies" of 150, the count held now; that difference in type is what
// the road test turns on.
constexpr const char* kUnlockEvents =
    R"([{"EVENT_ID":"cup_100","SLOT":"slot_main","EVENT_TYPE":"Levels","TIMER":0,)"
    R"("REQUIREMENT_START":"req_reached_100","PRIORITY":1},)"
    R"({"EVENT_ID":"cup_300","SLOT":"slot_main","EVENT_TYPE":"Levels","TIMER":0,)"
    R"("REQUIREMENT_START":"req_reached_300","PRIORITY":2},)"
    R"({"EVENT_ID":"cup_now","SLOT":"slot_main","EVENT_TYPE":"Levels","TIMER":0,)"
    R"("REQUIREMENT_START":"req_now_150","PRIORITY":3}])";
// The levels carry no reward; the road test needs the events only for their start requirements.
constexpr const char* kUnlockLevels =
    R"([{"EVENT_ID":"cup_100","LEVEL":1,"PLAYERS":6},{"EVENT_ID":"cup_300","LEVEL":1,"PLAYERS":6},)"
    R"({"EVENT_ID":"cup_now","LEVEL":1,"PLAYERS":6}])";

TEST_F(EventEntryTest, ARoadLevelNamesTheEventThatItsUpperBoundAloneUnlocks) {
    auto rows =
        std::make_unique<EventData>(kSlots, kUnlockEvents, kUnlockLevels, kUnlockRequirements);
    // Finds a road level by its upper bound. The tests need shipped levels that end at exactly
    // 100, 150 and 300 trophies, and the throw names the missing bound if the shipped road
    // changes.
    const auto levelTo = [](const TrophyRoadDataGenerator& road, int32_t trophies) {
        for (const auto& level : road.TrophyRoadLevelsList())
            if (level->ToTrophies() == trophies) return level;
        throw std::runtime_error("the shipped road has no level up to " + std::to_string(trophies));
    };
    // The road is built with the balancing, before the events have started: it names none.
    TrophyRoadDataGenerator early;
    // Initialized before Launch on purpose, so that there are no running events to name. Moving
    // this below Launch would make it the same case as the second road.
    early.Initialize();
    EXPECT_FALSE(levelTo(early, 100)->HasEventUnlock());

    Launch(std::move(rows));
    // Fills in the names on the road that already exists, without building it again.
    early.ResolveEventUnlocks();  // as the event center does once every manager has started
    EXPECT_EQ(levelTo(early, 100)->EventUnlockId(), "cup_100");
    EXPECT_EQ(levelTo(early, 300)->EventUnlockId(), "cup_300");
    EXPECT_FALSE(levelTo(early, 150)->HasEventUnlock()) << "the trophies held now name none";
    // The highest level that names an event: of 100 and 300 it is 300.
    EXPECT_EQ(early.MaxTrophiesValueForEventUnlock(), 300);

    // A road built again once the events run names them at once.
    TrophyRoadDataGenerator late;
    // With the events already running, Initialize alone is enough; ResolveEventUnlocks is not
    // called for this road.
    late.Initialize();
    EXPECT_EQ(levelTo(late, 100)->EventUnlockId(), "cup_100");
    EXPECT_EQ(late.MaxTrophiesValueForEventUnlock(), 300);
}

TEST(EventBannerBestReward, TakesTheStateOfTheRewardsExactKind) {
    const SkinInventoryResource skin("skin_royal", 1);
    const ChestInventoryResource chest("chest_gold", 1);
    const DefaultInventoryResource nothing("default_none", 0);
    const DefaultInventoryResource something("default_some", 2);
    const GoldInventoryResource gold(100);
    // The array holds plain pointers to the locals above. The two default resources differ in
    // their amount, 0 for "Empty" and 2 for "Currency"; no resource at all also gives "Currency".
    const std::pair<const IInventoryResource*, std::string_view> cases[] = {
        {nullptr, "Currency"}, {&skin, "Skin"},          {&chest, "Chest"},
        {&nothing, "Empty"},   {&something, "Currency"}, {&gold, "Currency"}};
    // The failure message guards against the null entry, which has no id to print.
    for (const auto& [resource, state] : cases)
        EXPECT_EQ(EventBannerBestReward::StateFor(resource), state)
            << (resource ? resource->ResourceId() : "none");
}

TEST(EventBannerPicker, AnswersTheFirstTemplateOfATypeAndNamesWhatIsMissing) {
    EventBannerPicker picker;
    // Two templates for the same type: the lookup must stop at the first, so the order of the list
    // decides.
    picker._typeBanners = {{GameEventProgressType::Daily, "events/first"},
                           {GameEventProgressType::Daily, "events/second"}};
    EXPECT_EQ(picker.GetEventBannerUIPrefabFromType(GameEventProgressType::Daily), "events/first");
    // A try block and not EXPECT_THROW, because the text of the error is checked as well. If
    // nothing is thrown, ADD_FAILURE keeps the test from passing silently.
    try {
        picker.GetEventBannerUIPrefabFromType(GameEventProgressType::PowerGrind);
        ADD_FAILURE() << "no template for a power grind";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "No prefab found for event type: PowerGrind");
    }
    // No preview templates were set on this picker, so both lookups have to throw instead of
    // handing back an empty address.
    EXPECT_THROW(picker.PreviewBannerPrefab(), std::out_of_range);
    EXPECT_THROW(picker.SubEventPreviewBannerPrefab(), std::out_of_range);
}

// A perk-choice event whose one level draws its perks from the pool "perks".
constexpr const char* kPerkEvents =
    R"([{"EVENT_ID":"quest","SLOT":"slot_main","EVENT_TYPE":"Perk Choice","TIMER":0,)"
    R"("PRIORITY":1,"ADDITIONAL_FEE":10}])";
// MODIFIER_ID holds the id of a pool here and not of a single modifier; it has to match the
// MODIFIER_POOL_ID that PerkPool writes.
constexpr const char* kPerkLevels =
    R"([{"EVENT_ID":"quest","LEVEL":1,"MODIFIER_ID":"perks","REWARD_ID":"currency_softcurrency",)"
    R"("REWARD_QUANTITY":5,"MIN_RANK_REWARD":1,"PLAYERS":6}])";

// Writes one row of weight 1 for each modifier, so no perk in the pool is favoured. The ids must
// be those of shipped modifiers, since only the pool table is replaced.
std::string PerkPool(const std::vector<std::string>& modifiers) {
    std::string rows = "[";
    for (const std::string& id : modifiers) {
        if (rows.size() > 1) rows += ",";
        rows += R"({"MODIFIER_ID":")" + id + R"(","MODIFIER_POOL_ID":"perks","WEIGHT":1})";
    }
    return rows + "]";
}

/// The family a shipped modifier belongs to, as the perk draw groups them.
std::string Family(const std::shared_ptr<Modifier>& perk) {
    // Two missing perks would both give "none" and so count as the same family, which fails the
    // test's check for two different ones.
    if (!perk) return "none";
    // Uses and AddUses are one family: a pair made of one of each would not count as a real
    // choice.
    switch (perk->BonusType()) {
        case deterministic::ModifierBonusType::RawSpeed:
            return "speed";
        case deterministic::ModifierBonusType::Uses:
        case deterministic::ModifierBonusType::AddUses:
            return "uses";
        case deterministic::ModifierBonusType::RawDistance:
            return "distance";
        default:
            return "other";
    }
}

TEST_F(EventEntryTest, ThePerkChoiceOffersTwoPerksOfTwoFamiliesOrNoneWhenAFamilyIsMissing) {
    // Each case is a pool and whether a draw from it can offer a pair. The third pool shows that
    // two perks are not enough if they are of the wrong families.
    const struct {
        std::vector<std::string> pool;
        bool offered;
    } cases[] = {
        {{"rare_rush", "air_refill"}, true},
        {{"rare_rush", "veteran_single", "long_haul"}, true},
        // The draw needs a raw-speed and a use-count perk to choose between.
        {{"air_refill", "long_haul"}, false},
        {{"rare_rush"}, false},
    };
    // Each case launches again with its own pool, since the pool is part of the tables the event
    // center starts from.
    for (const auto& c : cases) {
        EventCenterManager& center = Launch(
            std::make_unique<EventData>(kSlots, kPerkEvents, kPerkLevels, "", PerkPool(c.pool)));
        // Set before the page opens, because the page draws its perks for the current event.
        center.SetCurrentGameEvent(center.GetEventById("quest"));
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::LobbyPerkSelectionPage);
        RunFrames(2);
        auto* page = ScreenComponent<LobbyPerkSelectionPage>(uiflow::UIIds::LobbyPerkSelectionPage);
        ASSERT_TRUE(page) << c.pool.front();
        // The draw is random, so it is repeated: a single good pair could be luck, and twelve in a
        // row make a bad one likely to show.
        for (int draw = 0; draw < 12; ++draw) {
            ASSERT_EQ(page->TryGetRandomModifiers(), c.offered) << c.pool.size();
            if (!c.offered) {
                // A draw that fails must leave neither card with a perk, not even one kept from
                // the pool's only family.
                EXPECT_FALSE(page->FirstModifier() || page->SecondModifier());
                continue;
            }
            EXPECT_NE(Family(page->FirstModifier()), Family(page->SecondModifier()))
                << page->FirstModifier()->Id() << " " << page->SecondModifier()->Id();
            // The perks offered have to come from this case's pool and not from the shipped ones.
            for (const auto& perk : {page->FirstModifier(), page->SecondModifier()})
                EXPECT_NE(std::find(c.pool.begin(), c.pool.end(), perk->Id()), c.pool.end());
        }
        // The page is closed and a frame run before the next launch, so the next case opens it
        // anew instead of meeting the page of the last one.
        uiflow::UIFlowManager::CloseElement(uiflow::UIIds::LobbyPerkSelectionPage);
        RunFrames(1);
    }
}

TEST_F(EventEntryTest, APerkPickedIsTheEventsAndPlayBeforeAPickAsksForOne) {
    EventCenterManager& center = Launch(std::make_unique<EventData>(
        kSlots, kPerkEvents, kPerkLevels, "", PerkPool({"rare_rush", "air_refill"})));
    // The chosen and rejected perks are read through the perk-choice type, so the event is cast to
    // it. A null here would mean that the "Perk Choice" row built another kind of event.
    const auto quest = std::dynamic_pointer_cast<PerkChoiceGameEvent>(center.GetEventById("quest"));
    ASSERT_TRUE(quest);
    center.SetCurrentGameEvent(quest);
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::LobbyPerkSelectionPage);
    RunFrames(2);
    auto* page = ScreenComponent<LobbyPerkSelectionPage>(uiflow::UIIds::LobbyPerkSelectionPage);
    ASSERT_TRUE(page);
    // The page sends its message through this bus, so it is set before the inactive play button is
    // clicked.
    page->eventBusScriptable = engine::Ref<EventBusScriptable>(bus);
    std::vector<std::string> flown;
    Bus().AddListener<FlyingTextEvent>(EventListener<FlyingTextEvent>(
        page, "flown", [&flown](FlyingTextEvent event) { flown.push_back(event.message); }));

    // Opening the page draws nothing by itself, so the first card is still empty and a click on it
    // must leave the event without a perk.
    page->OnModifierClicked(0);
    EXPECT_FALSE(quest->ChosenModifier) << "no perk behind the card before a draw";
    page->OnClickPlayButtonInactive();
    ASSERT_EQ(flown.size(), 1u);
    EXPECT_EQ(flown[0], "PICK A PERK FIRST!");

    // The draw is asked for here, and only from now on do the cards hold perks.
    ASSERT_TRUE(page->TryGetRandomModifiers());
    // The index counts from 0, so 1 is the second card. The pick sets both fields on the event:
    // the second perk as chosen and the first as rejected.
    page->OnModifierClicked(1);
    EXPECT_EQ(quest->ChosenModifier, page->SecondModifier());
    EXPECT_EQ(quest->RejectedModifier, page->FirstModifier());
    EXPECT_EQ(quest->ChosenPerk(), page->SecondModifier()) << "what the race reads";
}

}  // namespace
}  // namespace game::events
