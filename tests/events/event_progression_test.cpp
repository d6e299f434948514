// The event screens' reward rows on their shipped prefabs: a row's texts, the ladder of levels
// and where it stands, a gauge event's milestones and their end-of-race fill, a lost battle
// royale, and the event card's entry lines and size.
#include <gtest/gtest.h>

#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "events/core/game_event_kinds.h"
#include "events/game/game_events.h"
#include "events/levels/game_event_level.h"
#include "events_fixture.h"
#include "events_screens/ui/banner_progressions.h"
#include "events_screens/ui/event_reward_ui.h"
#include "events_screens/ui/event_ui_behaviour.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "rewards/widgets/gauge_widgets.h"
#include "ui/widgets/ui_modifier.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::events {
namespace {

using engine::ui::RectTransform;

// Gives the tests a canvas to hang widgets on, events with predictable levels and roads over the
// gold held in the fixture's inventory.
class EventProgressionTest : public testing::EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        canvas = &engine::SceneObject::Create("Canvas", engine::TypeOf<RectTransform>(), nullptr);
        static_cast<RectTransform&>(canvas->GetTransform()).SetSizeDelta({1080, 1920});
        canvas->AddComponent<engine::ui::Canvas>();
    }
    void TearDown() override {
        // InstallRoad leaves its road in a static manager, so it is removed after every test,
        // including those that never installed one.
        GaugeRewardManager::Install(nullptr);
        engine::Object::DestroyImmediate(canvas.Get());
        EventsTest::TearDown();
    }

    template <class T>
    T& Widget(const std::string& address) {
        // The widget is looked up on the prefab's root object. A missing one throws, which lets
        // the tests hold a plain reference with no null check.
        engine::SceneObject& object = engine::Addressables::Instantiate(address);
        object.GetTransform().SetParent(&canvas->GetTransform(), false);
        T* widget = object.GetComponent<T>();
        if (!widget) throw std::runtime_error(address + " carries no widget of the kind asked");
        return *widget;
    }

    // Makes an event with a fresh id on each call, so two events in one test never share an id.
    // Level i pays 10 * (i + 1) gems, so three levels pay 10, 20 and 30. The fee is in gems too,
    // and a fee or number of tries of 0 is the default.
    std::shared_ptr<AGameEvent> Event(GameEventProgressType type, int32_t levels,
                                      std::string road = "", int32_t fee = 0, int32_t tries = 0) {
        gamedata::SerializeGameEventItem row;
        row.EVENT_ID = "event_test_" + std::to_string(++_events);
        row.EVENTREWARD_ITEM = std::move(road);
        row.QUANTITY = fee;
        row.FEE_ID = "currency_hardcurrency";
        row.FREE_TRIES = tries;
        auto event = AGameEventFactory::GenerateEvent(
            row, type, false, {}, std::make_shared<gamedata::RequirementsFactory>(), {}, {},
            engine::Ref<InventoryManager>(manager));
        for (int32_t i = 0; i < levels; ++i) {
            GameEventLevel::Params params;
            params.index = i;
            params.eventId = row.EventID();
            params.rewardId = "currency_hardcurrency";
            params.rewardQuantity = 10 * (i + 1);
            params.raceId = "Race31_M_Meadow";
            event->AddLevel(std::make_shared<GameEventLevel>(params));
        }
        return event;
    }

    /// A gauge road "gauge_test" over the gold counter with a milestone at each value.
    std::shared_ptr<GaugeRewardRoad> InstallRoad(std::initializer_list<int64_t> values) {
        auto generator = std::make_shared<GaugeRewardDataGenerator>();
        std::vector<GaugeRewardContentEntry> rows;
        for (const int64_t value : values)
            rows.push_back({"gauge_test", value, "currency_hardcurrency", 5, std::nullopt});
        generator->SetRows({{"gauge_test", "currency_softcurrency"}}, rows);
        // The rows are set first, then turned into roads, then installed, and the lookup comes
        // last because it goes through the installed generator.
        generator->Initialize();
        GaugeRewardManager::Install(generator);
        auto road = GaugeRewardManager::GetGaugeRewardRoadById("gauge_test");
        // A road that is missing or has no currency behind it throws here, before a widget test
        // could fail for a less obvious reason.
        if (!road || !road->LinkedCurrency()) throw std::runtime_error("no road over the gold");
        return road;
    }

    // Reads the state names in row order. A row that has entered no state gives "-", so it shows
    // up as a mismatch in the comparison.
    static std::vector<std::string> States(const std::vector<engine::Ref<EventRewardUI>>& rows) {
        std::vector<std::string> states;
        for (const auto& row : rows)
            states.push_back(row->UIStateMachine()->CurrentState().value_or("-"));
        return states;
    }

    engine::Ref<engine::SceneObject> canvas;

private:
    int _events = 0;
};

TEST_F(EventProgressionTest, ARowShowsItsLevelAndTheCurrencyThatMakesItDue) {
    auto& row = Widget<EventRewardUI>("events/ui/event_reward_row");
    // Level 0 leaves the level text empty, and a required amount of 0 leaves its text empty and
    // its group hidden. The same 1500 reads "1.5K" when shortened and "1500" when not.
    const struct {
        int32_t level;
        int64_t required;
        bool shorten;
        std::string levelText, requiredText;
        float alpha;
    } cases[] = {{0, 0, false, "", "", 0},
                 {3, 1500, true, "3", "1.5K", 1},
                 {1, 1500, false, "1", "1500", 1}};
    for (const auto& c : cases) {
        // One row serves all the cases, so the text is cleared first to keep an amount from the
        // case before from passing as this one's.
        row.SetRequiredCurrency("");
        row.SetRewardUI({.RewardId = "currency_softcurrency",
                         .StateName = "Done",
                         .RewardQuantity = 100,
                         .Level = c.level,
                         .RequiredCurrency = c.required,
                         .ShortenRequiredCurrency = c.shorten});
        EXPECT_EQ(row._levelText->GetText(), c.levelText) << c.level;
        EXPECT_EQ(row.RequiredCurrency(), c.requiredText) << c.required;
        EXPECT_EQ(row._requiredCurrencyCanvasGroup->Alpha(), c.alpha) << c.required;
    }
    EXPECT_EQ(row.UIStateMachine()->CurrentState(), "Done");
    row.SetState("");
    EXPECT_EQ(row.UIStateMachine()->CurrentState(), "Done") << "an empty name keeps the state";
}

TEST_F(EventProgressionTest, TheLadderStandsLeftUntilItsCentringLevelThenCentresAsItsModeSays) {
    auto& ladder = Widget<LevelUIProgression>("events/ui/progression_levels");
    // Index 3 is the first at which the ladder centres; below it the rows start from the left
    // spacing.
    ladder._centerAfterReward = 3;
    const float d = ladder._rewardDistance;
    const float left = ladder._leftSpacing;
    const auto event = Event(GameEventProgressType::Levels, 5);
    // Indices start at 0 and the count at 1, so index 2 reads "3/5". Centred on index 3, row i
    // stands at (i - 3) * d, which puts the first at -3d and the second at -2d. Centring on the
    // last level won takes index 2 as the middle, so they stand at -2d and -d.
    const struct {
        int32_t current;
        LevelUIProgression::CenterMode mode;
        float first, second;
        std::string count;
    } cases[] = {
        {2, LevelUIProgression::CenterMode::CenterOnCurrent, left, left + d, "3/5"},
        {3, LevelUIProgression::CenterMode::CenterOnCurrent, -3 * d, -2 * d, "4/5"},
        {3, LevelUIProgression::CenterMode::CenterOnLastWon, -2 * d, -d, "4/5"},
    };
    for (const auto& c : cases) {
        event->SetCurrentLevelIndex(c.current);
        ladder._centerMode = c.mode;
        ladder.SetEventProgression(*event);
        const auto& rows = ladder.LevelRewards();
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_NEAR(rows[0]->OwnRectTransform()->AnchoredPosition().x, c.first, 0.01f) << c.current;
        EXPECT_NEAR(rows[1]->OwnRectTransform()->AnchoredPosition().x, c.second, 0.01f)
            << c.current;
        EXPECT_NEAR(ladder._levelLink->AnchoredPosition().x, c.first, 0.01f);
        // Five rows have four gaps between them, so the link is 4d long. It starts at the first
        // row and has to move with it.
        EXPECT_NEAR(ladder._levelLink->Size().x, 4 * d, 0.01f);
        EXPECT_TRUE(ladder._levelProgressionText->GetText().ends_with(c.count))
            << ladder._levelProgressionText->GetText();
        // The ladder is filled three times, and rows that were not handed back would make this 10
        // and then 15.
        EXPECT_EQ(ladder.RewardsInUse().size(), 5u) << "the rows of the last fill went back";
    }
    // The index is still 3 from the last case: the three levels before it are done and the one
    // after it is not.
    EXPECT_EQ(States(ladder.LevelRewards()),
              (std::vector<std::string>{"Done", "Done", "Done", "Current", "NotDone"}));
    EXPECT_EQ(ladder.LevelRewards()[4]->_levelText->GetText(), "5");

    // After a race the current level's reward is won, once the wait has passed.
    int ends = 0;
    ladder._waitBeforeAnimation = 0.2f;
    // The callback is tied to the canvas and counts its calls, so a second call would show as well
    // as a missing one.
    ladder.SetEventLevelProgressionTimed(
        *event, 3, true, engine::Callback<void()>(canvas.Get(), "end", [&ends] { ++ends; }));
    // Read before time moves on, this shows that the win waits for its 0.2 seconds. The run of 0.5
    // seconds then leaves room for it.
    EXPECT_EQ(States(ladder.LevelRewards())[3], "Current");
    RunSeconds(0.5);
    EXPECT_EQ(States(ladder.LevelRewards())[3], "Win");
    EXPECT_EQ(ends, 1);
}

TEST_F(EventProgressionTest, GaugeMilestonesAreDoneReachedOrNext) {
    const std::vector<int64_t> steps{10, 20, 30};
    // With 15, the 10 is behind, 20 is the first not yet reached and 30 lies beyond. A milestone
    // reached exactly is done, so 30 leaves nothing current.
    const struct {
        int64_t currency;
        std::vector<std::string> states;
    } cases[] = {{15, {"Done", "Current", "NotDone"}},
                 {0, {"Current", "NotDone", "NotDone"}},
                 {30, {"Done", "Done", "Done"}}};
    for (const auto& c : cases) {
        std::vector<std::string> states;
        for (const int64_t milestone : steps)
            states.push_back(
                GaugeUIProgression::GetStateForGaugeReward(milestone, c.currency, steps));
        EXPECT_EQ(states, c.states) << c.currency;
    }
    // With every milestone reached, the last one still counts as the next, although its state
    // above is "Done". The state must therefore test for done before it tests for next.
    EXPECT_TRUE(GaugeUIProgression::IsNextGaugeReward(30, 30, steps)) << "past the end: the last";
    EXPECT_FALSE(GaugeUIProgression::IsNextGaugeReward(20, 30, steps));
}

TEST_F(EventProgressionTest, AfterARaceTheGaugeWinsTheMilestonesItPassesAndEndsOnce) {
    InstallRoad({10, 20, 30});
    // The gold is set before the first fill, which reads the held amount: 25 is past 10 and 20,
    // and 30 is next.
    manager->SetQuantity("currency_softcurrency", 25);
    auto& gauge = Widget<GaugeUIProgression>("events/ui/progression_gauge");
    const auto event = Event(GameEventProgressType::Gauge, 1, "gauge_test");
    gauge.SetEventProgression(*event);
    ASSERT_EQ(gauge.GaugeRewards().size(), 3u) << "one row per milestone";
    EXPECT_EQ(States(gauge.GaugeRewards()), (std::vector<std::string>{"Done", "Done", "Current"}));

    int ends = 0;
    gauge._waitBeforeAnimation = 0.1f;
    // The race takes the gauge from 8 to 25, so 10 and 20 are won during the animation, although
    // the inventory already holds the final 25.
    gauge.SetEventGaugeProgressionTimed(
        *event, 8, 25, engine::Callback<void()>(canvas.Get(), "end", [&ends] { ++ends; }));
    // The end is not called from within the fill itself; it comes once the wait and the animation
    // have run, for which the 4 seconds leave room.
    EXPECT_EQ(ends, 0);
    RunSeconds(4);
    // The rows were drawn for the old value, before the next milestone of 8.
    EXPECT_EQ(States(gauge.GaugeRewards()), (std::vector<std::string>{"Win", "Win", "NotDone"}));
    EXPECT_EQ(ends, 1);

    // An event without a gauge leaves the widget empty and never ends.
    const auto levels = Event(GameEventProgressType::Levels, 2);
    gauge.SetEventGaugeProgressionTimed(
        *levels, 0, 5, engine::Callback<void()>(canvas.Get(), "end", [&ends] { ++ends; }));
    RunSeconds(2);
    EXPECT_TRUE(gauge.RewardsInUse().empty());
    // The count is still 1 from the gauge event, so the event without a gauge added no end of its
    // own.
    EXPECT_EQ(ends, 1);
}

TEST_F(EventProgressionTest, TheMilestonesCentreOnTheNextOneOnlyWhenThereAreEnoughOfThem) {
    manager->SetQuantity("currency_softcurrency", 35);
    // With 35 gold the next milestone is 40, at index 3, which meets the centring level in both
    // cases. What differs is the number of rows: four are short of the five required and five are
    // enough.
    const struct {
        std::initializer_list<int64_t> road;
        bool centred;
    } cases[] = {{{10, 20, 30, 40}, false}, {{10, 20, 30, 40, 50}, true}};
    for (const auto& c : cases) {
        // The road is replaced before the event is made, since the event refers to it by id, and a
        // new widget is taken so that no layout carries over.
        InstallRoad(c.road);
        auto& gauge = Widget<GaugeUIProgression>("events/ui/progression_gauge");
        gauge._centerAfterReward = 3;
        gauge._requiredNumberOfRewardToCenter = 5;
        // The event is a temporary that this statement lets go of, so the checks below read the
        // rows and the slider and never the event.
        gauge.SetEventProgression(*Event(GameEventProgressType::Gauge, 1, "gauge_test"));
        const auto& rows = gauge.GaugeRewards();
        ASSERT_EQ(rows.size(), c.road.size()) << "one row per milestone";
        const float d = gauge._rewardDistance;
        // The next milestone is the fourth, 40.
        const float expected = c.centred ? 0 : d * 4 + gauge._rewardXOffset;
        EXPECT_NEAR(rows[3]->OwnRectTransform()->AnchoredPosition().x, expected, 0.01f)
            << c.centred;
        // The anchor has to change along with the position: 0 means the middle of the parent with
        // an anchor of 0.5, but its left edge with an anchor of 0.
        EXPECT_EQ(rows[3]->OwnRectTransform()->AnchorMin().x, c.centred ? 0.5f : 0.0f);
        // The slider starts one step before the first row. When the fourth row is at 0 the first
        // is at -3d, which puts the slider at -4d.
        EXPECT_NEAR(gauge._currencyGaugeUi->SliderTransform()->AnchoredPosition().x,
                    c.centred ? -d * 4 : gauge._rewardXOffset, 0.01f);
    }
}

TEST_F(EventProgressionTest, ALostBattleRoyaleTellsItsRestartOrItsFreeEntry) {
    auto& ladder = Widget<BattleRoyalUIProgression>("events/ui/progression_battle_royale");
    const auto event = Event(GameEventProgressType::BattleRoyal, 3, "", 50, 2);
    // The lost state makes the ladder give way to the disqualified panel, so both are checked for
    // each case.
    event->StateHandler().AddState(GameEventState::WasLost);
    // The event has two free tries. With one used, one is left and the free entry shows; with both
    // used, the restart shows in its place. The footer stays visible either way.
    const struct {
        int32_t used;
        float restart, free, footer;
    } cases[] = {{1, 0, 1, 1}, {2, 1, 0, 1}};
    for (const auto& c : cases) {
        event->EntryFee().SetEventFreeTriesUsed(c.used);
        ladder.SetEventProgression(*event);
        EXPECT_EQ(ladder._disqualifiedCanvasGroup->Alpha(), 1) << c.used;
        EXPECT_EQ(ladder._progressionCanvasGroup->Alpha(), 0) << c.used;
        EXPECT_EQ(ladder._restartCanvasGroup->Alpha(), c.restart) << c.used;
        EXPECT_EQ(ladder._freeEntryCanvasGroup->Alpha(), c.free) << c.used;
        EXPECT_EQ(ladder._footerEntryFee->Alpha(), c.footer) << c.used;
    }
}

TEST_F(EventProgressionTest, TheEventCardGrowsByItsEntryLine) {
    // This card is put together by hand and not from a prefab, so each group, text and modifier
    // that the test relies on has to be created and linked here before the first fill.
    auto& object = engine::SceneObject::Create("Card", engine::TypeOf<RectTransform>(),
                                               &canvas->GetTransform());
    auto& card = object.AddComponent<EventUIBehaviour>();
    auto group = [&object](const char* name) {
        auto& child = engine::SceneObject::Create(name, engine::TypeOf<RectTransform>(),
                                                  &object.GetTransform());
        return engine::Ref<engine::ui::CanvasGroup>(&child.AddComponent<engine::ui::CanvasGroup>());
    };
    card.timerHolderCanvasGroup = group("Timer");
    card.descriptionCanvasGroup = group("Description");
    card.nbFreeEntriesCanvasGroup = group("Free");
    card.paidEntryFeeCanvasGroup = group("Paid");
    card.completedCanvasGroup = group("Completed");
    card.freeTriesText = &object.AddComponent<engine::ui::Text>();
    auto& sized = engine::SceneObject::Create("Size", engine::TypeOf<RectTransform>(),
                                              &object.GetTransform());
    auto& modifier = sized.AddComponent<ui::VerticalSizeModifier>();
    // The sizes rise by 100 per entry, so a measured height tells which entry was picked: 300 is
    // the entry at index 3.
    modifier._sizes = {0, 100, 200, 300, 400};
    card.verticalSizeModifier = &modifier;
    auto height = [&sized] {
        return static_cast<RectTransform&>(sized.GetTransform()).SizeDelta().y;
    };

    const auto event = Event(GameEventProgressType::Gauge, 1, "", 50, 3);
    // Three free tries and a fee of 50. With one try used, the free line shows and the height is
    // 300. With the tries used up and the fee paid, neither line shows and it is 200. With the fee
    // unpaid, the fee line shows and it is 300 again, so an entry line adds one step.
    const struct {
        int32_t used;
        bool paid;
        float free, fee, size;
        std::string count;
    } cases[] = {{1, false, 1, 0, 300, "Free entry"},
                 {3, true, 0, 0, 200, "Free entries: 0"},
                 {3, false, 0, 1, 300, "Free entries: 0"}};
    // The terms are reloaded before the first fill, since the cases compare the exact wording the
    // card writes.
    engine::Terms::Reload();
    for (const auto& c : cases) {
        event->EntryFee().SetEventFreeTriesUsed(c.used);
        // Both values are set for each case because the one event is reused, and a fee marked as
        // paid would otherwise carry over into the next case.
        event->EntryFee().SetHasBeenPaid(c.paid);
        card.SetEventUI(event);
        EXPECT_EQ(card.nbFreeEntriesCanvasGroup->Alpha(), c.free) << c.used << c.paid;
        EXPECT_EQ(card.paidEntryFeeCanvasGroup->Alpha(), c.fee) << c.used << c.paid;
        EXPECT_EQ(card.descriptionCanvasGroup->Alpha(), 1);
        EXPECT_EQ(height(), c.size) << c.used << c.paid;
        EXPECT_EQ(card.freeTriesText->GetText(), c.count) << c.used << c.paid;
    }
    // Filling the card also renames its object after the event.
    EXPECT_EQ(object.Name(), event->ID());
    // A random event starts at index 1, while the gauge card above stands at index 2 even with no
    // entry line.
    EXPECT_EQ(EventUIBehaviour::BaseSize(*Event(GameEventProgressType::Random, 1)), 1);
}

}  // namespace
}  // namespace game::events
