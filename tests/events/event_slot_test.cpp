/*
 * Drives an event slot through device and server clock moves and checks which items it lists,
 * which it picks, and when its day turns. Items are tied to a slot by the fixture, then filtering
 * fills the list: items of weight 0 enter as plain entries, while weighted ones compete for picks
 * whose ids are kept in the data cache under the slot's id. That cache is what a restarted slot
 * reads back, and several tests write or clear it directly to steer the next filtering. The last
 * test ties a daily event to a slot, whose start hour decides which day's level and keys the event
 * uses.
 */
#include "events/rolling/event_slot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/time/date_time.h"
#include "engine/time/random.h"
#include "events/core/game_event_kinds.h"
#include "events/game/game_events.h"
#include "events_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/requirement_tables.h"

namespace game::events {
namespace {

// The third argument is the weight, and items with the same non-empty group count as similar to
// each other when picks are made.
std::shared_ptr<RollingItem> Item(std::string id, int32_t weight, std::string group = "") {
    return std::make_shared<RollingItem>(std::move(id), 0, weight, std::move(group), nullptr);
}

std::vector<std::string> Ids(const std::vector<std::shared_ptr<RollingItem>>& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item->ID());
    return ids;
}

class EventSlotTest : public testing::EventsTest {
protected:
    /// Moves the device clock to that local time.
    void MoveDeviceTo(engine::DateTime local) {
        // The fixture moves the clock by an offset, so the target time is turned into its distance
        // from the present device time.
        MoveDevice(pellwick::data::date::ADateService::GetTimestampSecondsForDate(local) -
                   DeviceNow());
    }
    // Links both ways: each item is told its slot before the slot takes it in. The items are
    // shared pointers, so a test can keep its own handle and compare it later with what the slot
    // returns.
    static std::shared_ptr<EventSlot> Slot(std::vector<std::shared_ptr<RollingItem>> items,
                                           int32_t startHour = 5, int32_t simultaneous = 1) {
        auto slot = std::make_shared<EventSlot>("slot_main", "main", startHour, simultaneous);
        for (auto& item : items) {
            item->SetSlot(slot);
            slot->AddRollingItem(item);
        }
        return slot;
    }
};

TEST_F(EventSlotTest, TheDayTurnsAtTheSlotsStartHour) {
    const auto today = localDate->Now().Date();
    MoveDeviceTo(today.AddHours(7));
    auto slot = Slot({Item("plain", 0)}, 6);
    // No refresh time exists until the first filtering sets one; -1 marks that state.
    EXPECT_EQ(slot->NextRefresh(), -1);
    slot->FilterRollingItems(true);
    // Thirty hours after midnight is 06:00 tomorrow. At 07:00 today's start hour has already
    // passed, so the next turn is a day later.
    const auto tomorrowSix =
        pellwick::data::date::ADateService::GetTimestampSecondsForDate(today.AddHours(30));
    EXPECT_EQ(slot->NextRefresh(), tomorrowSix);
    EXPECT_FALSE(slot->ShouldRefresh());
    EXPECT_EQ(Ids(slot->RollingItems()), std::vector<std::string>{"plain"});
    EXPECT_FALSE(dataCache->HasDataKey("CACHED_ITEMS_IN_SLOT_slot_main")) << "nothing to pick";
    MoveDeviceTo(today.AddHours(30).AddSeconds(1));
    EXPECT_TRUE(slot->ShouldRefresh());

    auto early = Slot({Item("plain", 0)}, 6);
    // The clock goes back to before the start hour, and the expected turn is 30 - 24 = 6 hours
    // after today's midnight.
    MoveDeviceTo(today.AddHours(5));
    early->FilterRollingItems(true);
    EXPECT_EQ(early->NextRefresh(), tomorrowSix - 86400) << "at 05:00, today's six o'clock";
}

TEST_F(EventSlotTest, PicksAvoidSimilarItemsAndSurviveARestart) {
    // A simultaneous count of 1 gives two picks here. Since a and b share a group, the pair must
    // contain c.
    auto slot = Slot(
        {Item("plain", 0), Item("a", 5, "winter"), Item("b", 5, "winter"), Item("c", 5, "summer")},
        5, 1);
    const auto items = slot->GetRollingItems<RollingItem>(true);
    ASSERT_EQ(items.size(), 3u) << "the plain item and two picks";
    EXPECT_EQ(items[0]->ID(), "plain");
    EXPECT_FALSE(items[1]->IsSimilar(items[2].get()));
    EXPECT_EQ(items[1]->Index, 1);
    EXPECT_EQ(items[2]->Index, 2);
    const std::vector<std::string> picked = {items[1]->ID(), items[2]->ID()};

    // The slot built after the restart has the same id, so it finds the cached picks and must
    // return them in the same order instead of drawing anew.
    RestartAll();
    auto again = Slot(
        {Item("plain", 0), Item("a", 5, "winter"), Item("b", 5, "winter"), Item("c", 5, "summer")},
        5, 1);
    const auto kept = again->GetRollingItems<RollingItem>(true);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{kept[1]->ID(), kept[2]->ID()}), picked);
}

TEST_F(EventSlotTest, PicksDrawFromTheirOwnStreamAndLeaveTheGamesDrawsWhereTheyWere) {
    const auto mainDraws = [] {
        std::vector<int> drawn;
        for (int i = 0; i < 8; ++i) drawn.push_back(engine::Random::Range(0, 1000000));
        return drawn;
    };
    engine::Random::Seed(1234);
    const std::vector<int> expected = mainDraws();

    // The same seed is set again, now with a filtering before the draws. The two sequences match
    // only if the picks took nothing from the shared generator.
    engine::Random::Seed(1234);
    auto slot = Slot({Item("a", 5, "winter"), Item("b", 5, "summer"), Item("c", 5, "autumn")}, 5,
                     2);
    slot->FilterRollingItems(true);
    // Makes sure picks really were drawn; without them the comparison below would pass for no
    // reason.
    ASSERT_EQ(EventSlotCachedItems("slot_main").CachedItemIds().size(), 3u) << "three picks";
    EXPECT_EQ(mainDraws(), expected) << "a slot's picks moved the game's seeded draws";
}

TEST_F(EventSlotTest, OnlySimilarArchetypesLeaveTheListShortAndUnknownIdsAreDropped) {
    // The cache is filled by hand with one id the slot lacks and one it has. The first is dropped
    // and a is kept; b and c are similar to a, so neither can fill the places left, and the list
    // stays at one.
    EventSlotCachedItems("slot_main").SetItemIds({"gone", "a"});
    auto slot =
        Slot({Item("a", 5, "winter"), Item("b", 5, "winter"), Item("c", 5, "winter")}, 5, 2);
    slot->FilterRollingItems(true);
    EXPECT_EQ(Ids(slot->RollingItems()), std::vector<std::string>{"a"});
    EXPECT_EQ(EventSlotCachedItems("slot_main").CachedItemIds(), std::vector<std::string>{"a"});
}

TEST_F(EventSlotTest, AnItemWhoseRequirementsStopHoldingIsNoLongerPicked) {
    gamedata::SerializedRequirementItem row;
    row.REQUIREMENT_ID = "until_soon";
    row.REQUIREMENT_TYPE = "Online Date";
    row.OPERATION = "<";
    // The requirement holds for ten more seconds of server time. Moving the server by 20 later
    // puts it ten seconds past the limit.
    row.REQUIREMENT_VALUE = std::to_string(ServerNow() + 10);
    auto fresh = Item("fresh", 1);
    auto factory = std::make_shared<gamedata::RequirementsFactory>();
    // The weight of 1000 against 1 strongly favours this item in a draw, so a pick that ignored
    // the requirement would soon show up in the twenty rounds.
    auto guarded = std::make_shared<RollingItem>("soon", 0, 1000, "", factory);
    guarded->AddRequirement(gamedata::RequirementsFactory::GetRequirement(row));
    auto slot = Slot({guarded, fresh}, 5, 0);
    slot->FilterRollingItems(true);
    MoveServer(20);
    for (int i = 0; i < 20; ++i) {
        // Clearing the cached picks forces a fresh draw each round; otherwise the earlier pick
        // could simply be kept.
        EventSlotCachedItems("slot_main").SetItemIds({});
        slot->FilterRollingItems(true);
        const auto ids = Ids(slot->RollingItems());
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "soon"), 1) << "only as a plain entry";
        // The list still contains the item, so the cached ids are what tell a pick from a plain
        // entry.
        EXPECT_NE(EventSlotCachedItems("slot_main").CachedItemIds(),
                  std::vector<std::string>{"soon"});
    }
}

TEST_F(EventSlotTest, APreviewIsOfferedForTheWholeNextSlotDayOnly) {
    auto item = Item("previewed", 0);
    auto slot = Slot({item, Item("a", 3)}, 5, 1);
    slot->FilterRollingItems(true);
    slot->SetCachedPreviewItem(item);
    // Taken before the clock moves, because the offer window is measured from the refresh that was
    // due when the preview was set. Both ends belong to it: the preview is offered from that
    // second up to and including 86400 seconds later.
    const int64_t expiry = slot->NextRefresh();
    const struct {
        int64_t at;
        bool offered;
    } cases[] = {
        {expiry - 1, false}, {expiry, true}, {expiry + 86400, true}, {expiry + 86401, false}};
    for (const auto& c : cases) {
        MoveDevice(c.at - DeviceNow());
        EXPECT_EQ(slot->GetCachedPreviewItem() == item, c.offered) << c.at - expiry;
    }
    slot->SetCachedPreviewItem(nullptr);
    EXPECT_FALSE(dataCache->HasDataKey("CACHED_PREVIEW_IN_SLOT_slot_main"));
}

TEST_F(EventSlotTest, ADailyEventTakesTheLevelAndKeysOfItsDay) {
    gamedata::SerializeGameEventItem row;
    row.EVENT_ID = "daily";
    row.QUANTITY = 20;
    auto event =
        AGameEventFactory::GenerateEvent(row, GameEventProgressType::Daily, false, {}, nullptr, {},
                                         {}, engine::Ref<InventoryManager>(manager));
    // The priority of a level is the number of the day it belongs to.
    for (int day : {1, 2, 3}) {
        GameEventLevel::Params params;
        params.eventId = "daily";
        params.priority = day;
        params.minRankWinCondition = 3;
        event->AddLevel(std::make_shared<GameEventLevel>(params));
    }
    auto* daily = dynamic_cast<DailyGameEvent*>(event.get());
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->ScheduledLevels().size(), 3u);
    const int year = localDate->Now().Year() + 1;
    const struct {
        engine::DateTime at;
        // Days count from the start of the year and turn at 05:00. At 03:00 on the 2nd it is still
        // day 1, at 06:00 it is day 2, and 05:00 sharp on the 3rd already opens day 3. At 03:00 on
        // the 1st the index is 1, not the last day of the year before.
        int32_t day;
    } cases[] = {{engine::DateTime(year, 1, 1, 3, 0, 0), 1},
                 {engine::DateTime(year, 1, 2, 3, 0, 0), 1},
                 {engine::DateTime(year, 1, 2, 6, 0, 0), 2},
                 {engine::DateTime(year, 1, 3, 5, 0, 0), 3}};
    auto slot = Slot({}, 5, 1);
    event->SetSlot(slot);
    for (const auto& c : cases) {
        MoveDeviceTo(c.at);
        // Run after each clock move, so that the index and the current level are worked out for
        // the new time.
        daily->SetUpKeys();
        EXPECT_EQ(daily->DailyIndex(), c.day) << c.at.ToString();
        ASSERT_TRUE(event->CurrentEventLevel());
        EXPECT_EQ(event->CurrentEventLevel()->Priority(), c.day);
    }
    // The id and the year join with nothing between them.
    event->EntryFee().SetHasBeenPaid(true);
    // The clock still stands at the last case, so the key ends in day 3.
    EXPECT_EQ(Held("event_paid_daily" + std::to_string(year) + "_3"), 1);
    // The lost state is added first so that the win can be seen to clear it, along with the paid
    // entry.
    event->StateHandler().AddState(GameEventState::WasLost);
    event->OnLevelWin();
    EXPECT_TRUE(event->IsCompleted()) << "one win completes the day";
    EXPECT_EQ(Held("event_progression_daily" + std::to_string(year) + "_3"), 1);
    EXPECT_FALSE(event->StateHandler().WasLost());
    EXPECT_FALSE(event->EntryFee().HasBeenPaid()) << "the next day's entry is due again";

    // Noon on the 4th is past the last of the three levels, leaving the event with neither a level
    // nor a reward.
    MoveDeviceTo(engine::DateTime(year, 1, 4, 12, 0, 0));
    event->OnEventSeen();
    EXPECT_FALSE(event->CurrentEventLevel()) << "no level for day 4";
    EXPECT_EQ(event->GetBestReward(), nullptr);
}

}  // namespace
}  // namespace game::events
