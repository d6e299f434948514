/*
 * Checks how the gauge, perk choice, wheel, loot and live events decide what they pay and when
 * they run. A test builds an event through the factory, gives it a level whose reward id is read
 * according to its reward type, sets the held trophies and compares the rewards returned. The
 * fixture loads a small board and road and installs the road in a static manager, so it has to be
 * in place before an event is made and taken out again afterwards. The trophies are both what the
 * board pays and what the road measures, so a place in the ranking can itself carry the gauge past
 * milestones. The last test needs none of this and asks a live event about chosen times.
 */
#include "events/core/game_event_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "events/core/progression_model.h"
#include "events/game/game_events.h"
#include "events_fixture.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/live_event_tables.h"
#include "gamedata/tables/requirement_tables.h"
#include "inventory/currencies/currency.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "inventory/rewards/leaderboard_reward.h"

namespace game::events {
namespace {

// A ranking that pays 30 trophies to the winner, 10 to the second and nothing to the third, and
// a road over the trophies paying gold at 20 and gems at 40; over the shipped balancing, whose
// wheel "wheel_lucky" puts its gold chest forward.
constexpr const char* kBoards = R"([{"LB_ID":"lb_gauge","DISPLAY_NAME":""}])";
constexpr const char* kBoardRows =
    R"([{"LB_ID":"lb_gauge","DISPLAY_NAME":"","QUANTITY":30,"REWARD_ID":"currency_trophies","RANK":1},)"
    R"({"LB_ID":"lb_gauge","DISPLAY_NAME":"","QUANTITY":10,"REWARD_ID":"currency_trophies","RANK":2},)"
    R"({"LB_ID":"lb_gauge","DISPLAY_NAME":"","QUANTITY":0,"REWARD_ID":"currency_trophies","RANK":3}])";
constexpr const char* kGauges = R"([{"GAUGE_ID":"gauge_kind","RESOURCE_ID":"trophies"}])";
// Milestones are absolute values of the gauge, not steps from one to the next: going from 15 to 25
// passes 20 alone, while going from 15 to 45 passes both.
constexpr const char* kMilestones =
    R"([{"NB":"1","GAUGE_ID":"gauge_kind","MILESTONE":20,"QUANTITY":50,)"
    R"("RESOURCE_ID":"currency_softcurrency","SPLIT_GAUGE_ID":""},)"
    R"({"NB":"2","GAUGE_ID":"gauge_kind","MILESTONE":40,"QUANTITY":2,)"
    R"("RESOURCE_ID":"currency_hardcurrency","SPLIT_GAUGE_ID":""}])";

// Holds the generators together with the loader that fills them. The loader is declared last, so
// it is destroyed before this struct gives up its own references to the generators.
struct KindData {
    std::shared_ptr<LeaderboardRewardDataGenerator> boards =
        std::make_shared<LeaderboardRewardDataGenerator>();
    std::shared_ptr<GaugeRewardDataGenerator> roads = std::make_shared<GaugeRewardDataGenerator>();
    std::unique_ptr<gamedata::BalancingLoader> loader;

    KindData() {
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{boards, roads});
        // The four tables are keyed by name over the shipped document, and the generators have
        // their rows once the constructor returns, which is why the fixture can install the road
        // straight after.
        loader->Start(
            gamedata::testing::ShippedDocument({{"game_data.LEADERBOARD", kBoards},
                                                {"game_data.LEADERBOARD_CONTENT", kBoardRows},
                                                {"game_data.GAUGE_REWARD", kGauges},
                                                {"game_data.GAUGE_REWARD_CONTENT", kMilestones}}));
    }
};

// Builds a level whose reward string may name a board, a wheel, a loot pool or a resource,
// depending on the type. The minimum rank is 3, so third place still wins and fourth loses.
std::shared_ptr<GameEventLevel> Level(const std::string& eventId, int32_t index, std::string reward,
                                      RewardType type, int32_t quantity = 1) {
    GameEventLevel::Params params;
    params.index = index;
    params.eventId = eventId;
    params.rewardId = std::move(reward);
    params.rewardQuantity = quantity;
    params.minRankWinCondition = 3;
    params.raceId = "Race31_M_Meadow";
    auto level = std::make_shared<GameEventLevel>(params);
    // The type is a member of the level and not one of its parameters, so it has to be set before
    // the level is added to an event or asked for a reward.
    level->RewardType = type;
    return level;
}

// Turns rewards into comparable pairs and keeps their order, so the expectations also fix the
// order of payment. Null entries are dropped and would go unnoticed, but a reward of quantity 0
// stays in the list.
std::vector<std::pair<std::string, int32_t>> Described(const std::vector<ResourcePtr>& rewards) {
    std::vector<std::pair<std::string, int32_t>> described;
    for (const ResourcePtr& reward : rewards) {
        if (reward) described.emplace_back(reward->ResourceId(), reward->Quantity());
    }
    return described;
}

/// The engine log's errors while it lives.
struct ErrorLog {
    // The sink captures this object's address, so a log must stay where it was built. The
    // destructor removes the sink before the error list is destroyed, so no entry can reach a dead
    // list.
    ErrorLog() {
        _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
        });
    }
    ~ErrorLog() { engine::Log::RemoveSink(_sink); }
    bool Contains(std::string_view text) const {
        for (const std::string& error : errors) {
            if (error.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> errors;

private:
    int _sink = 0;
};

class EventKindsTest : public testing::EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        _data = std::make_unique<KindData>();
        // The road has to be installed before Make runs, since an event row refers to it by id
        // alone.
        GaugeRewardManager::Install(_data->roads);
    }
    void TearDown() override {
        // The manager is static and would carry this road into the next test, so it is emptied
        // before the data is released.
        GaugeRewardManager::Install(nullptr);
        _data.reset();
        EventsTest::TearDown();
    }

    // Leaving the road empty gives an event without a gauge, as the wheel and loot tests want. The
    // event works on the fixture's own inventory, so quantities set there are the ones it
    // measures.
    std::shared_ptr<AGameEvent> Make(const std::string& id, GameEventProgressType type,
                                     const std::string& road = "") {
        gamedata::SerializeGameEventItem row;
        row.EVENT_ID = id;
        row.EVENTREWARD_ITEM = road;
        return AGameEventFactory::GenerateEvent(row, type, false, {},
                                                std::make_shared<gamedata::RequirementsFactory>(),
                                                {}, {}, engine::Ref<InventoryManager>(manager));
    }
    void SetTrophies(int32_t value) { manager->SetQuantity("currency_trophies", value); }

private:
    std::unique_ptr<KindData> _data;
};

TEST_F(EventKindsTest, AGaugeWinPaysTheRankingsRewardAndTheMilestonesItPasses) {
    auto event = Make("gauge_cup", GameEventProgressType::Gauge, "gauge_kind");
    // A cast to a reference throws if the factory made another kind, so a wrong mapping from type
    // to class fails here.
    auto& gauge = dynamic_cast<GaugeGameEvent&>(*event);
    ASSERT_NE(gauge.Road(), nullptr);
    event->AddLevel(Level("gauge_cup", 0, "lb_gauge", RewardType::Leaderboard));
    SetTrophies(15);
    // From 15 trophies, first place reaches 45 and passes 20 and 40, second reaches 25 and passes
    // 20, and third stays at 15 and passes nothing. The ranking's reward comes first, then the
    // milestones in rising order.
    const struct {
        int32_t position;
        std::vector<std::pair<std::string, int32_t>> rewards;
    } cases[] = {
        {1,
         {{"currency_trophies", 30}, {"currency_softcurrency", 50}, {"currency_hardcurrency", 2}}},
        {2, {{"currency_trophies", 10}, {"currency_softcurrency", 50}}},
        {3, {{"currency_trophies", 0}}},
    };
    // The three places are asked of one event without resetting the trophies. This works because
    // asking does not pay: had the first call added its 30, second place would start at 45 and
    // pass no milestone.
    for (const auto& [position, rewards] : cases)
        EXPECT_EQ(Described(event->GetRewardsOnLevelFinished(position)), rewards) << position;
    EXPECT_EQ(gauge.GetBestReward()->ResourceId(), "currency_hardcurrency");
}

TEST_F(EventKindsTest, AGaugeUpdatePaysTheMilestonesBetweenTheTwoValuesAndSkipsABrokenOne) {
    auto event = Make("gauge_cup", GameEventProgressType::Gauge, "gauge_kind");
    auto& gauge = dynamic_cast<GaugeGameEvent&>(*event);
    // The lower value is excluded and the upper one included: 10 to 40 pays both 20 and 40, while
    // 20 to 39 pays neither.
    EXPECT_EQ(Described(gauge.GetRewardsAtGaugeUpdate(10, 40)),
              (std::vector<std::pair<std::string, int32_t>>{{"currency_softcurrency", 50},
                                                            {"currency_hardcurrency", 2}}));
    EXPECT_TRUE(gauge.GetRewardsAtGaugeUpdate(20, 39).empty()) << "20 was paid, 40 not reached";

    // A road passed as the third argument is used in place of the event's own. Its first milestone
    // names a resource that can't be made, and the one at 6 must still be paid after it.
    GaugeRewardRoad broken("gauge_broken", nullptr);
    broken.AddElement(std::make_shared<GaugeRewardRoadElement>(5, "nothingatall", 1, std::nullopt));
    broken.AddElement(
        std::make_shared<GaugeRewardRoadElement>(6, "currency_softcurrency", 7, std::nullopt));
    broken.Build();
    // Listening starts once the broken road is built, so an error found below was not logged while
    // building it.
    ErrorLog log;
    EXPECT_EQ(Described(gauge.GetRewardsAtGaugeUpdate(0, 10, &broken)),
              (std::vector<std::pair<std::string, int32_t>>{{"currency_softcurrency", 7}}));
    EXPECT_TRUE(log.Contains("failed to find a reward for resource nothingatall"));
}

TEST_F(EventKindsTest, AGaugeResetEmptiesItsGaugeAndAForcedWinFillsItWhole) {
    auto event = Make("gauge_cup", GameEventProgressType::Gauge, "gauge_kind");
    event->AddLevel(Level("gauge_cup", 0, "lb_gauge", RewardType::Leaderboard));
    SetTrophies(25);
    // The reset takes the 25 held trophies down to 0, so what the forced win leaves is its own
    // doing.
    event->ResetEvent();
    EXPECT_EQ(Held("currency_trophies"), 0);
    EXPECT_FALSE(event->IsCompleted());
    // The total becomes 40, the road's last milestone, and not the 30 the board gives to first
    // place.
    event->ForceCompleteWinEvent();
    EXPECT_EQ(Held("currency_trophies"), 40) << "the first place's reward sized as the road";
    EXPECT_TRUE(event->IsCompleted());
}

TEST_F(EventKindsTest, AGaugeFirstRunKeepsTheCurrencyEarnedBeforeItAndTheNextRunClearsIt) {
    auto event = Make("gauge_first", GameEventProgressType::Gauge, "gauge_kind");
    event->AddLevel(Level("gauge_first", 0, "lb_gauge", RewardType::Leaderboard));
    SetTrophies(25);
    event->OnEventSeen();
    EXPECT_TRUE(event->StateHandler().IsStarted());
    EXPECT_EQ(Held("currency_trophies"), 25) << "earned before the first sight";
    // Dropping the Started state makes the next sight count as a new run. Started is absent before
    // both sights, yet the outcomes differ, so the event must remember its first run by something
    // else.
    event->StateHandler().RemoveState(GameEventState::Started);
    event->OnEventSeen();
    EXPECT_EQ(Held("currency_trophies"), 0) << "the next run clears the one before";
}

TEST_F(EventKindsTest, APerkChoiceRacePaysOnlyTheRankingsReward) {
    auto event = Make("perk_cup", GameEventProgressType::PerkChoice, "gauge_kind");
    event->AddLevel(Level("perk_cup", 0, "lb_gauge", RewardType::Leaderboard));
    SetTrophies(15);
    // With 15 held, 30 more would pass both milestones, and the row does name the road, so a list
    // holding the board's reward alone shows that this kind ignores it.
    EXPECT_EQ(Described(event->GetRewardsOnLevelFinished(1)),
              (std::vector<std::pair<std::string, int32_t>>{{"currency_trophies", 30}}));
}

TEST_F(EventKindsTest, AWheelEventPutsForwardItsWheelsBestRewardAndAWheelLevelDrawsFromIt) {
    auto event = Make("wheel_cup", GameEventProgressType::Random);
    event->AddLevel(Level("wheel_cup", 0, "wheel_lucky", RewardType::Wheel));
    const ResourcePtr best = event->GetBestReward();
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->ResourceId(), "chest_gold");
    EXPECT_EQ(best->Quantity(), 1);
    // A wheel pays whatever the place, one draw of its own elements each time.
    const std::vector<std::string> drawable = {"currency_softcurrency", "currency_hardcurrency",
                                               "chest_silver", "chest_gold", "gadget_wings"};
    // Place 6 lies past the minimum rank of 3 and still gets a draw. The draw is random, so the
    // test checks that it belongs to the wheel and not which element came up.
    for (int32_t position : {1, 6}) {
        const ResourcePtr drawn = event->CurrentEventLevel()->TryGetReward(position);
        ASSERT_NE(drawn, nullptr) << position;
        EXPECT_NE(std::find(drawable.begin(), drawable.end(), drawn->ResourceId()), drawable.end())
            << drawn->ResourceId();
    }
    RandomRewardProgression progression("wheel_lucky");
    EXPECT_EQ(progression.GetRewardModelType(), RewardModelType::RandomRewardBased);
    EXPECT_NE(progression.TryGetReward(), nullptr);
    // An unknown wheel can still be constructed, and the draw then returns null.
    EXPECT_EQ(RandomRewardProgression("no_such_wheel").TryGetReward(), nullptr);

    auto other = Make("wheel_none", GameEventProgressType::Random);
    other->AddLevel(Level("wheel_none", 0, "currency_softcurrency", RewardType::Resource));
    EXPECT_EQ(other->GetBestReward(), nullptr) << "a level that names no wheel";
}

TEST_F(EventKindsTest, ALootLevelShowsItsDrawnRewardUntilItIsCleared) {
    auto event = Make("loot_cup", GameEventProgressType::Levels);
    const auto level = Level("loot_cup", 0, "default", RewardType::LootPool);
    event->AddLevel(level);
    // For a loot level the id read back is that of the drawn reward. It is kept and read five more
    // times, since a level that drew on each read could show one reward and pay another.
    const std::string shown = level->RewardId();
    ASSERT_NE(shown, "default") << "the pool's draw, not the pool's id";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(level->RewardId(), shown);
    EXPECT_EQ(Described(event->GetAllRewards(false)),
              (std::vector<std::pair<std::string, int32_t>>{{shown, level->RewardQuantity()}}));
    EXPECT_EQ(level->TryGetReward(4), nullptr) << "lost: past the minimum rank";
    // The same id must come back after the restart, otherwise a player could be shown a different
    // reward for the same level.
    RestartAll();
    EXPECT_EQ(level->RewardId(), shown) << "the draw is saved";
}

/// A squad event whose first run starts at `start`, lasts three days and comes back four days
/// after each run ends.
TEST_F(EventKindsTest, ALiveEventRunsAgainEveryIntervalAfterItsFirstRun) {
    // The start is passed to the requirement as a number of seconds written as text, and the cases
    // below are offsets from it.
    const int64_t start = ServerNow() - 3600;
    gamedata::SerializedRequirementItem row;
    row.REQUIREMENT_ID = "req_camp";
    row.REQUIREMENT_TYPE = "Online Date";
    row.OPERATION = ">=";
    row.REQUIREMENT_VALUE = std::to_string(start);
    const gamedata::RequirementConfig config({row});
    gamedata::RequirementsFactory factory;
    factory.Initialize({&config});
    gamedata::SerializedLiveEvent live;
    live.EVENT_ID = "camp";
    live.REQUIREMENT_START = "req_camp";
    live.DURATION_HOURS = 72;
    live.INTERVAL_DAYS = 4;
    const ALiveEvent event(live);
    const int64_t hour = 3600;
    // One cycle is 72 hours of running plus 4 days of pause, 168 hours in all. So 73 and 167 hours
    // fall in the first pause and 169 is one hour into the second run. Three cycles on, 505 hours
    // is running, while 584 is 80 hours into its cycle and past the 72.
    const struct {
        int64_t at;
        bool running;
    } cases[] = {{start - hour, false},
                 {start + hour, true},
                 {start + 73 * hour, false},
                 {start + 167 * hour, false},
                 {start + 169 * hour, true},
                 {start + 7 * 24 * hour * 3 + hour, true},
                 {start + 7 * 24 * hour * 3 + 80 * hour, false}};
    // The time is an argument, so the results don't depend on when the test runs. The message
    // gives the failing offset in hours.
    for (const auto& [at, running] : cases)
        EXPECT_EQ(event.IsInProgress(factory, at), running) << (at - start) / hour << " h";
}

}  // namespace
}  // namespace game::events
