/*
 * These tests build events through the game's own factory and drive them the way play does: levels
 * are finished, events are seen, timers run out and clocks move. Small helpers fill in the table
 * rows for events and requirements and the parameters for levels, so a test writes out just the
 * columns it is about. Results are read back from the event's state handler and display info, and
 * from counters and records in the saves. Date requirements follow the server clock, while loop
 * timers and respawns follow the device clock, so a test has to move the clock that its rule
 * reads. The last tests cover notification texts and level rewards, which need no event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "events/core/game_event_kinds.h"
#include "events/core/game_event_state.h"
#include "events/core/progression_model.h"
#include "events/game/game_event_notif_data_generator.h"
#include "events/game/game_events.h"
#include "events_fixture.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/requirement_tables.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "race/opponents/race_id_utilities.h"

namespace game::events {
namespace {

using gamedata::SerializeGameEventItem;

// Goes through the requirements factory as a table row would, so the kind is chosen by the text in
// `type`, and the value travels as text.
std::shared_ptr<gamedata::IRequirement> Requirement(const char* type, const char* operation,
                                                    int64_t value) {
    gamedata::SerializedRequirementItem row;
    row.REQUIREMENT_ID = "test";
    row.REQUIREMENT_TYPE = type;
    row.OPERATION = operation;
    row.REQUIREMENT_VALUE = std::to_string(value);
    return gamedata::RequirementsFactory::GetRequirement(row);
}

// The levels a test adds differ by index alone unless it passes more: they share one race and a
// reward quantity of 10, with no reward id by default.
std::shared_ptr<GameEventLevel> Level(const std::string& eventId, int32_t index,
                                      int32_t priority = 0, std::string reward = "",
                                      int32_t minRank = 1) {
    GameEventLevel::Params params;
    params.index = index;
    params.eventId = eventId;
    params.priority = priority;
    params.rewardId = std::move(reward);
    params.rewardQuantity = 10;
    params.minRankWinCondition = minRank;
    params.raceId = "Race31_M_Meadow";
    return std::make_shared<GameEventLevel>(params);
}

class GameEventTest : public testing::EventsTest {
protected:
    // The levels are added after the event exists, numbered from 0, so `levels` = 3 gives the
    // indices 0, 1 and 2, and 0 leaves the ladder empty. `restart` is the flag that sends a lost
    // ladder back to its start.
    std::shared_ptr<AGameEvent> Make(
        SerializeGameEventItem row, GameEventProgressType type, bool restart = false,
        int32_t levels = 3, std::vector<gamedata::SerializedGameEventPopupContainer> popups = {}) {
        auto event = AGameEventFactory::GenerateEvent(
            row, type, restart, {}, std::make_shared<gamedata::RequirementsFactory>(), popups, {},
            engine::Ref<InventoryManager>(manager));
        for (int32_t i = 0; i < levels; ++i) event->AddLevel(Level(row.EventID(), i));
        return event;
    }
    // Returns a copy, on which a test sets further columns, such as delays or the popup, before
    // handing it to Make. Those columns must be set by then, because the event is generated from
    // the row at that point.
    static SerializeGameEventItem Row(std::string id, int32_t priority = 0) {
        SerializeGameEventItem row;
        row.EVENT_ID = std::move(id);
        row.PRIORITY = priority;
        return row;
    }
};

// With two free tries the used count goes 0, 1, 2 and the third use is refused. Having used one
// makes the fee count as paid although its price of 30 was never charged.
TEST_F(GameEventTest, AnEntryFeeCountsFreeTriesAndPaysOnce) {
    GameEventEntryFee free(0, {}, 0, 0, "free_cup", engine::Ref<InventoryManager>(manager));
    EXPECT_TRUE(free.HasBeenPaid()) << "no price, nothing to pay";
    GameEventEntryFee fee(30, {}, 2, 5, "paid_cup", engine::Ref<InventoryManager>(manager));
    EXPECT_FALSE(fee.HasBeenPaid());
    EXPECT_TRUE(fee.UseFreeTry());
    EXPECT_TRUE(fee.UseFreeTry());
    EXPECT_FALSE(fee.UseFreeTry());
    EXPECT_EQ(Held("event_free_tries_used_paid_cup"), 2);
    EXPECT_TRUE(fee.HasBeenPaid()) << "a free try counts as the entry";
    // Both tries are spent here, so the one given back is what makes a try available again.
    EXPECT_TRUE(fee.GiveOneMoreFreeTry());
    EXPECT_TRUE(fee.FreeTriesAvailable());
    // Reset takes back the paid entry that the free tries gave. After it, giving one more try is
    // refused, where the same call succeeded a moment before.
    fee.Reset();
    EXPECT_FALSE(fee.HasBeenPaid());
    EXPECT_FALSE(fee.GiveOneMoreFreeTry());
    // The key is a fixed prefix followed by the event id, here "paid_cup", which is why the word
    // appears twice.
    EXPECT_EQ(Held("event_paid_paid_cup"), 0);
}

// Two separate gates are checked, each on its own clock: a date requirement against the server and
// a respawn time against the device.
TEST_F(GameEventTest, AvailabilityFollowsTheRequirementsAndTheRespawnTime) {
    auto now = Make(Row("now"), GameEventProgressType::Levels);
    EXPECT_TRUE(now->IsAvailable());
    EXPECT_EQ(now->StateHandler().State(), 1);
    // A requirement added to a live event counts at the next question; the event need not be built
    // again. An hour ahead leaves ample room for the seconds the test itself takes.
    now->AddRequirement(Requirement("Online Date", ">", ServerNow() + 3600));
    EXPECT_FALSE(now->IsAvailable());
    EXPECT_EQ(now->StateHandler().State(), 0);

    auto row = Row("respawning");
    row.MIN_DELAY = 1;
    row.MAX_DELAY = 3;
    auto later = Make(row, GameEventProgressType::Levels);
    // Respawn times are passed as 32-bit seconds, hence the cast from the 64-bit clock value. With
    // the respawn at now + 1, the move by 2 lands past it rather than exactly on it.
    later->SetRespawnTime(int32_t(DeviceNow() + 1));
    EXPECT_FALSE(later->IsAvailable()) << "one second before the respawn";
    MoveDevice(2);
    EXPECT_TRUE(later->IsAvailable());
}

TEST_F(GameEventTest, ExpiryFollowsAFinishedLoopTimer) {
    auto event = Make(Row("looped"), GameEventProgressType::Levels);
    // This gives a loop that is over 3601 device seconds after its start, one second past the
    // hour. The cast below also proves that the timer is a LoopTimer, the kind that has to be
    // started by hand.
    event->InitTimer(1, 0);
    auto* loop = dynamic_cast<LoopTimer*>(event->Timer());
    ASSERT_NE(loop, nullptr);
    loop->StartTimer(false);
    EXPECT_FALSE(event->StateHandler().HasExpired());
    MoveDevice(3601);
    EXPECT_TRUE(event->StateHandler().HasExpired());
    EXPECT_TRUE(event->StateHandler().Has(GameEventState::Expired));
    // Expiry is not final: stopping the timer withdraws both the answer and the stored flag.
    loop->StopTimer();
    EXPECT_FALSE(event->StateHandler().HasExpired());
    EXPECT_FALSE(event->StateHandler().Has(GameEventState::Expired));
}

TEST_F(GameEventTest, TheFirstSightStartsARunAndTheSecondMarksItSeen) {
    auto event = Make(Row("fresh"), GameEventProgressType::Levels);
    // Moves off the first level beforehand, so that the return to 0 below shows that the first
    // sight reset the ladder.
    event->SetCurrentLevelIndex(2);
    event->OnEventSeen();
    EXPECT_EQ(event->StateHandler().State(), 2) << "Started alone: still new";
    EXPECT_FALSE(event->DisplayInfo().HasBannerBeenDisplayed());
    EXPECT_EQ(event->CurrentLevelIndex(), 0) << "the run began afresh";
    event->OnEventSeen();
    // The state is a set of flags. The second sight adds 4 to the 2 of the started run, giving 6,
    // so the run is not started anew.
    EXPECT_EQ(event->StateHandler().State(), 6);
    EXPECT_TRUE(event->DisplayInfo().HasBannerBeenDisplayed());
    // Starting the run also saves its date, under a key that ends in the event id.
    EXPECT_GT(Held("date_last_event_reset.fresh"), 0);
}

// Both ladders take one win and one loss. The win moves each to index 1; the loss leaves `keep`
// there and unmarked, while `restart` falls to 0 and counts as lost.
TEST_F(GameEventTest, WinsClimbTheLadderAndALossRestartsOnlyWhereTheRowSaysSo) {
    auto keep = Make(Row("keep"), GameEventProgressType::Levels, false, 3);
    auto restart = Make(Row("restart"), GameEventProgressType::Levels, true, 3);
    for (auto* event : {keep.get(), restart.get()}) {
        event->EntryFee().SetHasBeenPaid(true);
        event->OnLevelFinished(true);
        event->OnLevelFinished(false);
    }
    EXPECT_EQ(keep->CurrentLevelIndex(), 1);
    EXPECT_FALSE(keep->StateHandler().WasLost());
    EXPECT_EQ(restart->CurrentLevelIndex(), 0);
    EXPECT_TRUE(restart->StateHandler().WasLost());

    // Two more wins take the index from 1 to 3, the number of levels, which is what completes the
    // event.
    for (int i = 0; i < 2; ++i) keep->OnLevelFinished(true);
    EXPECT_TRUE(keep->IsCompleted());
    EXPECT_TRUE(keep->StateHandler().IsCompleted());
    EXPECT_TRUE(keep->StateHandler().HasBeenCompletedThisSession());
    // The index itself is not clamped. At 5 of 3 levels the current level is held at the last one,
    // yet the completion rate passes 1, and asking for a level by an index outside 0 to 2 throws.
    keep->SetCurrentLevelIndex(5);
    EXPECT_EQ(keep->CurrentEventLevel(), keep->EventLevels().back()) << "held at the last level";
    EXPECT_FLOAT_EQ(keep->CompletionRate(), 5.0f / 3.0f);
    EXPECT_THROW(keep->GetLevel(3), std::out_of_range);
}

// The event is made with the restart flag, yet the loss leaves the index at the 1 that the win
// reached. What the loss costs is the entry, which has to be paid again.
TEST_F(GameEventTest, ABattleRoyaleLossUnpaysTheEntryWithoutTouchingTheLadder) {
    auto row = Row("royale");
    row.QUANTITY = 10;
    auto event = Make(row, GameEventProgressType::BattleRoyal, true);
    EXPECT_NE(dynamic_cast<BattleRoyaleGameEvent*>(event.get()), nullptr);
    event->EntryFee().SetHasBeenPaid(true);
    event->OnLevelFinished(true);
    event->OnLevelFinished(false);
    EXPECT_EQ(event->CurrentLevelIndex(), 1);
    EXPECT_TRUE(event->StateHandler().WasLost());
    EXPECT_FALSE(event->EntryFee().HasBeenPaid());
}

TEST_F(GameEventTest, TheFirstPlayIsARecordThatTakesOverTheOlderNumberOnce) {
    // Asking an event that was never played gives -1 and still leaves a record behind, under the
    // key that ends in "_obj".
    auto never = Make(Row("never_played"), GameEventProgressType::Levels);
    EXPECT_EQ(never->FirstTimePlayed(), -1);
    EXPECT_TRUE(dataCache->HasDataKey("game.event_first_time_played_never_played_obj"));
    // Stores the older form, a bare number under the key without "_obj". The event takes the
    // number over and the old key is removed, so the takeover cannot happen a second time.
    dataCache->SetLong("game.event_first_time_played_old_cup", 1700000000, true);
    auto old = Make(Row("old_cup"), GameEventProgressType::Levels);
    EXPECT_EQ(old->FirstTimePlayed(), 1700000000);
    EXPECT_FALSE(dataCache->HasDataKey("game.event_first_time_played_old_cup"));
    // After a restart the number can come only from the new record, since the old key is already
    // gone.
    RestartAll();
    auto again = Make(Row("old_cup"), GameEventProgressType::Levels);
    EXPECT_EQ(again->FirstTimePlayed(), 1700000000);
}

// Setting a respawn needs a finished timer, a maximum delay above 0 and no respawn set already;
// each refusal is tried in turn.
TEST_F(GameEventTest, ARespawnFallsWithinTheRowsDaysAndOnlyForAFinishedEventThatComesBack) {
    auto row = Row("comeback");
    row.MIN_DELAY = 2;
    row.MAX_DELAY = 5;
    auto event = Make(row, GameEventProgressType::Levels);
    EXPECT_FALSE(event->TrySetRespawnTime()) << "without a finished timer";
    event->InitTimer(1, 0);
    dynamic_cast<LoopTimer*>(event->Timer())->StartTimer(false);
    MoveDevice(3601);
    // Read after the clock has moved and before the respawn is set. A second passing in between
    // can then only lengthen the difference, so the whole-number division below cannot turn 2 days
    // into 1.
    const int64_t now = DeviceNow();
    ASSERT_TRUE(event->TrySetRespawnTime());
    const int64_t days = (event->RespawnTime() - now) / 86400;
    EXPECT_GE(days, 2);
    // The maximum is excluded: delays of 2 and 5 give 2, 3 or 4 days.
    EXPECT_LE(days, 4);
    EXPECT_FALSE(event->TrySetRespawnTime()) << "already set";

    auto never = Make(Row("one_shot"), GameEventProgressType::Levels);
    never->InitTimer(1, 0);
    dynamic_cast<LoopTimer*>(never->Timer())->StartTimer(false);
    MoveDevice(3601);
    EXPECT_FALSE(never->TrySetRespawnTime()) << "a maximum delay of 0 never respawns";
}

// A negative result puts the event on the left first. The respawn time is weighed before the
// priority: alone, priority 1 comes before 4, but a respawn of 5000 against none reverses that.
TEST_F(GameEventTest, EventsSortByPriorityUntilTheirRespawnsDiffer) {
    auto first = Make(Row("first", 1), GameEventProgressType::Levels);
    auto second = Make(Row("second", 4), GameEventProgressType::Levels);
    EXPECT_LT(first->CompareTo(*second), 0);
    EXPECT_GT(second->CompareTo(*first), 0);
    second->SetRespawnTime(5000);
    EXPECT_LT(second->CompareTo(*first), 0) << "the later respawn first, whatever the priority";
    // Two calls are needed, because the first sight only starts the run and the second marks the
    // event as seen. With both respawns then equal at 5000, being seen outweighs the lower
    // priority of `first`.
    second->OnEventSeen();
    second->OnEventSeen();
    first->SetRespawnTime(5000);
    EXPECT_LT(second->CompareTo(*first), 0) << "the seen one first";
}

// Rows are filed by their container name, and the theme number tells which row ended up where.
// Rules keep the order of their rows, so rows 0 and 2 become rules 0 and 1, and the footer row is
// not counted among them.
TEST_F(GameEventTest, PopupContainersFileHeaderBestRewardAndRulesInOrder) {
    std::vector<gamedata::SerializedGameEventPopupContainer> rows(5);
    const char* containers[] = {"Rule", "Header", "Rule", "Footer", "Best Reward"};
    for (int i = 0; i < 5; ++i) {
        rows[size_t(i)].POPUP_ID = "popup_special";
        rows[size_t(i)].CONTAINER = containers[i];
        rows[size_t(i)].THEME = "theme_" + std::to_string(i);
    }
    auto event = Make(Row("special"), GameEventProgressType::Levels, false, 1, rows);
    auto* special = dynamic_cast<GameEventSpecialDisplayInfo*>(&event->DisplayInfo());
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->RulesPopupId, "popup_special");
    ASSERT_EQ(special->PopupRules().size(), 2u);
    EXPECT_EQ(special->PopupRules()[0].Theme(), "theme_0");
    EXPECT_EQ(special->PopupRules()[1].Theme(), "theme_2");
    EXPECT_EQ(special->PopupHeader().Theme(), "theme_1");
    EXPECT_EQ(special->PopupBestReward().Theme(), "theme_4");
    EXPECT_EQ(PopupContainerEntry("", "", "").LocalizedTitle(), "");
    // Without popup rows the event gets the plain display info, so code that wants the popup parts
    // must expect this cast to give null.
    auto plain = Make(Row("plain"), GameEventProgressType::Levels);
    EXPECT_EQ(dynamic_cast<GameEventSpecialDisplayInfo*>(&plain->DisplayInfo()), nullptr);
}

TEST_F(GameEventTest, TheFactoryBuildsTheKindOfTheProgressType) {
    // Each pair holds the type asked for and the type the built event reports. A new progress type
    // needs a pair here, and a look at the preview timer rule below, which is off for Daily and
    // PowerGrind.
    const std::pair<GameEventProgressType, GameEventProgressType> kinds[] = {
        {GameEventProgressType::Levels, GameEventProgressType::Levels},
        {GameEventProgressType::Gauge, GameEventProgressType::Gauge},
        {GameEventProgressType::Random, GameEventProgressType::Random},
        {GameEventProgressType::BattleRoyal, GameEventProgressType::BattleRoyal},
        {GameEventProgressType::Daily, GameEventProgressType::Daily},
        {GameEventProgressType::PerkChoice, GameEventProgressType::PerkChoice},
        {GameEventProgressType::PowerGrind, GameEventProgressType::PowerGrind}};
    for (const auto& [asked, made] : kinds) {
        auto row = Row("kind");
        // An empty widget name is what turns the widget off.
        row.WIDGET = "";
        auto event = Make(row, asked, false, 0);
        EXPECT_EQ(event->ProgressType(), made);
        EXPECT_FALSE(event->DisplayInfo().DisplayWidget);
        EXPECT_EQ(
            event->DisplayInfo().DisplayTimerInPreview,
            asked != GameEventProgressType::Daily && asked != GameEventProgressType::PowerGrind);
    }
}

TEST_F(GameEventTest, APopupShowsOnceWhileItsTimerRuns) {
    auto row = Row("classic");
    row.DISPLAY_POPUP = "Classic";
    auto event = Make(row, GameEventProgressType::Levels);
    EXPECT_FALSE(GameEventUtility::ShouldDisplayPopup(*event)) << "no timer";
    // Having a timer is enough for the popup to show; this one is never started.
    event->InitTimer(0, 0);
    EXPECT_TRUE(GameEventUtility::ShouldDisplayPopup(*event));
    event->DisplayInfo().SetHasPopupBeenDisplayed(true);
    EXPECT_FALSE(GameEventUtility::ShouldDisplayPopup(*event));
    EXPECT_EQ(GameEventUtility::GetRandomNextLevelIndex(*event, 0, 1), 0);
}

// Seeing an event begins a run, and so does ResetEvent, but they treat the popup's mark
// differently. A classic popup keeps its mark through the first sight and loses it on a reset,
// while a special one loses it at the first sight already.
TEST_F(GameEventTest, TheRunThatTheEventsPageStartsKeepsTheClassicPopupThatAnnouncedIt) {
    auto row = Row("announced");
    row.DISPLAY_POPUP = "Classic";
    auto event = Make(row, GameEventProgressType::Levels);
    event->InitTimer(0, 0);
    event->DisplayInfo().SetHasPopupBeenDisplayed(true);
    event->OnEventSeen();
    EXPECT_EQ(event->StateHandler().State(), 2) << "the run began, the event is still new";
    EXPECT_TRUE(event->DisplayInfo().HasPopupBeenDisplayed());
    EXPECT_FALSE(GameEventUtility::ShouldDisplayPopup(*event)) << "it would greet twice";
    // A run of its own, as a cyclic event's next one, is announced again.
    event->ResetEvent();
    EXPECT_TRUE(GameEventUtility::ShouldDisplayPopup(*event));
    // An event never announced starts its run without a popup marked as shown.
    auto quiet = Make(Row("quiet"), GameEventProgressType::Levels);
    quiet->OnEventSeen();
    EXPECT_FALSE(quiet->DisplayInfo().HasPopupBeenDisplayed());
    // A special event greets again once its run has begun.
    auto special = Row("special");
    special.DISPLAY_POPUP = "Special";
    auto rally = Make(special, GameEventProgressType::Levels);
    rally->InitTimer(0, 0);
    rally->DisplayInfo().SetHasPopupBeenDisplayed(true);
    rally->OnEventSeen();
    // The same steps as for the classic event, with the opposite answer: the run's start has
    // cleared the mark.
    EXPECT_TRUE(GameEventUtility::ShouldDisplayPopup(*rally));
}

// Part a covers now - 20 up to now - 10 and part b now - 15 up to now + 1, so together they span
// now - 20 to now + 1. Part a is already over, yet it still supplies the start.
TEST_F(GameEventTest, SubEventsRunFromTheirEarliestStartToTheirLatestEnd) {
    const int64_t now = ServerNow();
    auto a = Make(Row("part_a"), GameEventProgressType::Levels);
    a->AddRequirement(Requirement("Online Date", ">=", now - 20));
    a->AddRequirement(Requirement("Online Date", "<", now - 10));
    auto b = Make(Row("part_b"), GameEventProgressType::Levels);
    b->AddRequirement(Requirement("Online Date", ">=", now - 15));
    b->AddRequirement(Requirement("Online Date", "<", now + 1));
    const auto [start, end] = GameEventUtility::GetStartAndEndDateFromSubEvents({a, b});
    EXPECT_EQ(start, now - 20);
    EXPECT_EQ(end, now + 1);
    EXPECT_TRUE(GameEventUtility::IsLiveEventRunning({a, b}));
    // Brings the server clock to now + 1, the end itself, which no longer counts as running.
    MoveServer(1);
    EXPECT_FALSE(GameEventUtility::IsLiveEventRunning({a, b})) << "the end is excluded";
}

// The caller passes 7 while the event stands at level 1; the id carries "_1_R", made of the
// event's own index and the given suffix.
TEST_F(GameEventTest, AnEventRaceIsNamedByTheLevelTheEventPlaysNow) {
    auto event = Make(Row("named"), GameEventProgressType::Levels, false, 3);
    event->SetCurrentLevelIndex(1);
    const std::string id = RaceIdUtilities::GetUniqueRaceIdFromEvent(*event, 7, "R");
    EXPECT_NE(id.find("_1_R"), std::string::npos) << id;
    EXPECT_EQ(id.find("_7_"), std::string::npos) << "the caller's index gives way";
}

TEST_F(GameEventTest, ATrophyUnlockValueIsTheFirstLowerBoundOnTrophies) {
    auto event = Make(Row("gated"), GameEventProgressType::Levels);
    // An exact match on trophies is no lower bound, so it is passed over and the result stays
    // empty. The later ">=" row then supplies 400, although it is second in the list.
    event->AddRequirement(Requirement("Trophies Reached", "=", 100));
    EXPECT_FALSE(GameEventUtility::TryGetTrophiesUnlockValue(*event));
    event->AddRequirement(Requirement("Trophies Reached", ">=", 400));
    EXPECT_EQ(GameEventUtility::TryGetTrophiesUnlockValue(*event), 400);
}

}  // namespace
}  // namespace game::events

namespace game::events {
namespace {

// The three lists are matched by position, so the hours 48, 2 and 24 carry their texts along and
// come out as 2, 24 and 48.
TEST(EventNotifications, TheListFormSortsByHoursAndRefusesListsOfDifferentLengths) {
    gamedata::EventNotification notification("notif", {"late", "soon", "mid"}, {1, 9, 5},
                                             {48, 2, 24});
    const auto& texts = notification.TextPriorities();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].Text, "soon");
    EXPECT_EQ(texts[1].Text, "mid");
    EXPECT_EQ(texts[2].Text, "late");
    // Sorting belongs to the constructor; an entry added afterwards stays last, whatever its
    // values.
    notification.AddTextPriority("first", 0, 1);
    EXPECT_EQ(notification.TextPriorities().back().Text, "first") << "added at the end";
    // The exception is caught by hand because its message is checked as well as its type. One list
    // that is too short is enough for the refusal.
    try {
        gamedata::EventNotification refused("bad", {"a", "b"}, {1}, {1, 2});
        FAIL() << "lists of different lengths were read";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Texts, priorities and durationHs should have the same count");
    }
}

// The step is an index into the rewards: 0, 1 and 2 give the quantities 10, 20 and 30, and step 3
// gives null, which callers must expect.
TEST_F(GameEventTest, ALevelProgressionGivesItsRewardsInOrderUntilTheyRunOut) {
    std::vector<ResourcePtr> rewards;
    for (int quantity : {10, 20, 30})
        rewards.push_back(
            InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", quantity));
    LevelBasedProgression progression(0, rewards);
    EXPECT_EQ(progression.GetRewardModelType(), RewardModelType::LevelBased);
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(progression.TryGetReward(), rewards[size_t(step)]);
        progression.IncrementProgression();
    }
    EXPECT_EQ(progression.TryGetReward(), nullptr) << "past the list";
    // The first argument is the highest level reached. At 3 it covers all three rewards, so the
    // increment below changes nothing and the step stays 0.
    LevelBasedProgression done(3, rewards);
    done.IncrementProgression();
    EXPECT_EQ(done.CurrentStep(), 0) << "a highest level covering every reward never moves";
}

}  // namespace
}  // namespace game::events
