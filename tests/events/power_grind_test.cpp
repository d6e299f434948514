/*
 * Builds a power grind event through the event factory, on four gauge roads loaded from tables
 * written here, and checks its choices, rewards and play button. The fixture installs the roads
 * for the static road manager before a test and takes them out afterwards, since the event and its
 * gauge look them up there. A chosen training names the road by its suffix, and collected points
 * travel over the game's event bus until a win adds them to the trophies. One test restarts the
 * managers to see what was saved, and the last drives the button through its labels.
 */
#include "events/powergrind/power_grind_event.h"

#include <gtest/gtest.h>

#include "events/game/game_events.h"
#include "events_fixture.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "race/runtime/collectibles/race_collectibles.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "events_screens/powergrind/power_grind_play_button.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/payload.h"

namespace game::events {
namespace {

/// Four roads sharing the trophies: the run road pays gold at 100 and gems at 115, the swim
/// road gold again at 50, and the fly and climb roads gems at 10. Loaded as balancing tables, so
/// that the roads are these whatever was loaded before in the same program.
struct Roads {
    std::shared_ptr<GaugeRewardDataGenerator> roads = std::make_shared<GaugeRewardDataGenerator>();
    std::unique_ptr<gamedata::BalancingLoader> loader;

    Roads() {
        std::string gauges = "[";
        // Each type becomes a gauge id such as gauge_pg_run, and all four count the same trophies.
        // The opening bracket makes the size 1, so the comma is left out before the first row
        // only.
        for (const char* type : {"run", "swim", "fly", "climb"}) {
            if (gauges.size() > 1) gauges += ",";
            gauges += R"({"GAUGE_ID":"gauge_pg_)" + std::string(type) + R"(","RESOURCE_ID":"trophies"})";
        }
        gauges += "]";
        // The quantities are what the merge test adds up: gold 50 + 30 = 80 and gems 2 + 5 + 5 =
        // 12. Changing a row here means changing the totals and milestones expected below.
        const std::string contents =
            R"([{"NB":"1","GAUGE_ID":"gauge_pg_run","MILESTONE":100,"QUANTITY":50,)"
            R"("RESOURCE_ID":"currency_softcurrency","SPLIT_GAUGE_ID":""},)"
            R"({"NB":"2","GAUGE_ID":"gauge_pg_run","MILESTONE":115,"QUANTITY":2,)"
            R"("RESOURCE_ID":"currency_hardcurrency","SPLIT_GAUGE_ID":""},)"
            R"({"NB":"3","GAUGE_ID":"gauge_pg_swim","MILESTONE":50,"QUANTITY":30,)"
            R"("RESOURCE_ID":"currency_softcurrency","SPLIT_GAUGE_ID":""},)"
            R"({"NB":"4","GAUGE_ID":"gauge_pg_fly","MILESTONE":10,"QUANTITY":5,)"
            R"("RESOURCE_ID":"currency_hardcurrency","SPLIT_GAUGE_ID":""},)"
            R"({"NB":"5","GAUGE_ID":"gauge_pg_climb","MILESTONE":10,"QUANTITY":5,)"
            R"("RESOURCE_ID":"currency_hardcurrency","SPLIT_GAUGE_ID":""}])";
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{roads});
        loader->Start(gamedata::testing::ShippedDocument(
            {{"game_data.GAUGE_REWARD", gauges}, {"game_data.GAUGE_REWARD_CONTENT", contents}}));
    }
};

// The pool name goes in as the level's race id; the event id ties the level to the event that Make
// builds.
std::shared_ptr<GameEventLevel> Level(int32_t index, const std::string& pool) {
    GameEventLevel::Params params;
    params.index = index;
    params.eventId = PowerGrindGameEvent::POWER_GRIND_EVENT_ID;
    params.raceId = pool;
    params.minRankWinCondition = 6;
    return std::make_shared<GameEventLevel>(params);
}

class PowerGrindTest : public testing::EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        _roads = std::make_unique<Roads>();
        GaugeRewardManager::Install(_roads->roads);
    }
    // The installed roads are static state that would outlast the test, so they are taken out
    // before the base fixture closes down.
    void TearDown() override {
        GaugeRewardManager::Install(nullptr);
        EventsTest::TearDown();
    }
    // The event comes from the factory by its progress type, as a base pointer, and the cast back
    // also shows that the type yields this class. The gauge_pg reward item is the stem of the road
    // ids: a training adds an underscore and its name.
    std::shared_ptr<PowerGrindGameEvent> Make() {
        gamedata::SerializeGameEventItem row;
        row.EVENT_ID = PowerGrindGameEvent::POWER_GRIND_EVENT_ID;
        row.EVENTREWARD_ITEM = "gauge_pg";
        // The 2 and the 5 come back as the rewarded entries per day and the gem cost.
        const gamedata::SerializeEventSpecialCostItem cost(
            PowerGrindGameEvent::POWER_GRIND_EVENT_ID, "powergrind_tickets", 2, 5);
        auto made = AGameEventFactory::GenerateEvent(
            row, GameEventProgressType::PowerGrind, false, {},
            std::make_shared<gamedata::RequirementsFactory>(), {}, cost,
            engine::Ref<InventoryManager>(manager));
        auto event = std::dynamic_pointer_cast<PowerGrindGameEvent>(made);
        // The index is the count before the level is added, so the pools get 0 to 3 in this order
        // and the run pool is the first level.
        for (const char* pool : {"pool_pg_run", "pool_pg_swim", "pool_pg_fly", "pool_pg_climb"})
            event->AddLevel(Level(int32_t(event->EventLevels().size()), pool));
        return event;
    }
    std::unique_ptr<Roads> _roads;

    // Collecting goes through the bus rather than a call on the event, so the sums expected in the
    // tests also prove that the event listens there.
    static void Collect(int32_t value) {
        auto* bus = GameManager::Instance()->GetManager<EventBusScriptable>();
        bus->GetEventBus().DispatchEvent(CollectibleGameplayCollectEvent{.collectibleValue = value});
    }
};

// The first event lives in an inner scope and is released before the restart, so the second one
// has to read the choice, the lock and the videos seen from what was saved.
TEST_F(PowerGrindTest, TheChosenTrainingPicksTheLevelAndTheRoadAndIsSaved) {
    {
        auto event = Make();
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->GaugeRewardFullRoadId(), "gauge_pg_") << "nothing chosen yet";
        EXPECT_EQ(event->CurrentEventLevel()->RacePoolId(), "") << "the pools are unknown races";
        // With no training chosen the current level falls back to the first one.
        EXPECT_EQ(event->CurrentEventLevel(), event->EventLevels()[0]);
        EXPECT_FALSE(event->IsCompleted());
        EXPECT_EQ(event->RewardedEntryPerDay, 2);
        EXPECT_EQ(event->GemCost, 5);
        EXPECT_EQ(event->TicketCurrencyID(), "powergrind_tickets");
        event->OnEventsPageOpen(uiflow::Payload());
        ASSERT_NE(event->GaugeCurrency(), nullptr) << "the run road's currency before a choice";
        // The choice is given in capitals and kept in lower case, which is what the road ids are
        // written in.
        event->ChoseTraining("SWIM");
        EXPECT_EQ(event->ChosenTrainingType(), "swim");
        EXPECT_EQ(event->GaugeRewardFullRoadId(), "gauge_pg_swim");
        event->LockChosenTraining();
        // Two videos seen out of two a day leave none; the reset below clears the count along with
        // the choice and the lock.
        event->SetRewardedSeenForTheDay(2);
        EXPECT_FALSE(event->HaveEnoughRewardedVideo());
    }
    RestartAll();
    auto event = Make();
    EXPECT_EQ(event->ChosenTrainingType(), "swim");
    EXPECT_TRUE(event->IsTrainingLockedForTheDay());
    EXPECT_EQ(event->RewardedSeenForTheDay(), 2);
    event->ResetEvent();
    EXPECT_EQ(event->ChosenTrainingType(), "");
    EXPECT_FALSE(event->IsTrainingLockedForTheDay());
    EXPECT_TRUE(event->HaveEnoughRewardedVideo());
}

TEST_F(PowerGrindTest, AWinFillsTheGaugeWithWhatWasCollectedAndGrantsThePassedMilestones) {
    auto event = Make();
    event->OnEventsPageOpen(uiflow::Payload());
    event->ChoseTraining("run");
    // The starting 90 lies below both run milestones, so neither has been passed before the win.
    Grant({{"currency_trophies", 90}});
    ASSERT_EQ(event->GaugeCurrency()->CurrentValue(), 90);
    const int32_t gold = Held("currency_softcurrency");
    const int32_t gems = Held("currency_hardcurrency");

    Collect(3);
    Collect(22);
    EXPECT_EQ(event->CollectedAmount(), 25);
    // The win adds the 25 collected to 90 and lands exactly on 115, so a milestone counts as
    // passed when it is reached, not only when exceeded.
    event->OnLevelWin();
    EXPECT_TRUE(event->NewRewardWon());
    EXPECT_EQ(event->GaugeCurrency()->CurrentValue(), 115);
    EXPECT_EQ(Held("currency_softcurrency"), gold + 50);
    EXPECT_EQ(Held("currency_hardcurrency"), gems + 2) << "both milestones, 100 and 115";

    // The next race starts from nothing, and a race lost shows no reward of the last win.
    event->OnRaceStartHandler();
    EXPECT_EQ(event->CollectedAmount(), 0);
    EXPECT_FALSE(event->NewRewardWon());
    // A win with nothing collected leaves the gauge at 115, and the milestone already reached
    // there is not counted again.
    event->OnLevelWin();
    EXPECT_FALSE(event->NewRewardWon()) << "no milestone passed";
}

TEST_F(PowerGrindTest, AllRewardsMergeTheFourRoadsByResource) {
    auto event = Make();
    const auto rewards = event->GetAllRewards(false);
    std::vector<std::pair<std::string, int32_t>> seen;
    for (const auto& reward : rewards) seen.emplace_back(reward->ResourceId(), reward->Quantity());
    // An assertion that stops the test, because the lines below index the list; with two entries
    // or more, the first and the last are different rewards.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair<std::string, int32_t>{"currency_softcurrency", 80}));
    EXPECT_EQ(seen.back(), (std::pair<std::string, int32_t>{"currency_hardcurrency", 12}));
    // The roads keep their own quantities.
    EXPECT_EQ(GaugeRewardManager::GetGaugeRewardRoadById("gauge_pg_fly")->GetAllRewards(false)[0]->Quantity(), 5);
}

TEST_F(PowerGrindTest, ThePlayButtonAsksForATrainingThenConfirmsItAndWaitsForTheRace) {
    // The fixture's currencies hold no power-grind ticket: the player has none to spend.
    auto event = Make();
    auto& object = engine::SceneObject::Create("Play");
    auto& button = object.AddComponent<PowerGrindPlayButton>();
    button.label = &object.AddComponent<engine::ui::Text>();
    auto& fillObject = engine::SceneObject::Create("Fill");
    button.background = &fillObject.AddComponent<engine::ui::Image>();
    button.selectTrainingLocaKey = "POWER_GRIND_SELECT_TRAINING";
    button.playLocaKey = "POWER_GRIND_PLAY";
    button.getMoreTicketLocaKey = "POWER_GRIND_GET_MORE_TICKETS";
    const auto shown = [&] { return button.label->GetText(); };
    const auto gold = [&] { return button.background->GetColor() == button.goldBackgroundColor; };
    // Labels are compared with the translated term, so the checks do not depend on the wording.
    const auto term = [](const char* key) { return uiflow::Localize::Translate(key); };

    button.Init(event);
    EXPECT_EQ(shown(), term("POWER_GRIND_SELECT_TRAINING"));
    EXPECT_FALSE(gold()) << "greyed until a training is chosen";
    event->ChoseTraining("fly");
    button.AutoSetState();
    EXPECT_TRUE(gold());
    EXPECT_EQ(shown(), term("POWER_GRIND_SELECT_TRAINING"));

    event->LockChosenTraining();
    button.SetLock(true);
    EXPECT_EQ(shown(), term(PowerGrindPlayButton::LOADING)) << "the race is still loading";
    EXPECT_FALSE(gold());
    // Releasing the lock refreshes the label by itself, without AutoSetState: the training is now
    // locked in and no ticket is held, so the button offers more tickets.
    button.SetLock(false);
    EXPECT_EQ(shown(), term("POWER_GRIND_GET_MORE_TICKETS"));
    EXPECT_TRUE(gold());
}

}  // namespace
}  // namespace game::events
