// The gauge road of the event screens, on its shipped prefab: where its rows stand and how they
// look for a value, the milestone by milestone fill and the timed fill, the editor's trial road,
// the upright road of a community event, and the squad road's milestone to reach next.
#include "events_screens/ui/gauge_reward_container_ui.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/assets/addressables.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/slider.h"
#include "events_fixture.h"
#include "events_screens/ui/event_reward_ui.h"
#include "gamedata/game_curves.h"
#include "gamedata/tables/live_event_tables.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "liveevents/core/live_event.h"
#include "rewards/widgets/gauge_widgets.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::events {
namespace {

using engine::ui::RectTransform;

/// A copy of the prefab at `address` on a canvas of the layout's size, which `canvas` keeps.
engine::SceneObject& OnACanvas(const char* address, engine::Ref<engine::SceneObject>& canvas) {
    canvas = &engine::SceneObject::Create("Canvas", engine::TypeOf<RectTransform>(), nullptr);
    static_cast<RectTransform&>(canvas->GetTransform()).SetSizeDelta({1080, 1920});
    canvas->AddComponent<engine::ui::Canvas>();
    engine::SceneObject& object = engine::Addressables::Instantiate(address);
    object.GetTransform().SetParent(&canvas->GetTransform(), false);
    return object;
}

class GaugeRewardRoadTest : public testing::EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        widget =
            OnACanvas("events/ui/gauge_reward_road", canvas).GetComponent<GaugeRewardContainerUI>();
        ASSERT_NE(widget, nullptr);
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(canvas.Get());
        EventsTest::TearDown();
    }

    /// A road over the gold counter with a milestone at each value.
    std::shared_ptr<GaugeRewardRoad> Road(std::initializer_list<int64_t> values) {
        auto road = std::make_shared<GaugeRewardRoad>("gauge_test", &CurrencyAsset("Gold"));
        for (const int64_t value : values)
            road->AddElement(std::make_shared<GaugeRewardRoadElement>(
                value, "currency_hardcurrency", 5, std::nullopt));
        road->Build();
        return road;
    }
    std::vector<std::string> States(const GaugeRewardRoad& road) const {
        std::vector<std::string> states;
        for (const RoadElementPtr& element : road.RewardElements()) {
            EventRewardUI* row = widget->RewardFor(element);
            const auto& state = row ? row->UIStateMachine()->CurrentState() : std::nullopt;
            states.push_back(state.value_or("-"));
        }
        return states;
    }
    float SliderRatio() const { return widget->currencyGaugeUI->Slider()->NormalizedValue(); }

    engine::Ref<engine::SceneObject> canvas;
    GaugeRewardContainerUI* widget = nullptr;
};

TEST_F(GaugeRewardRoadTest, RowsStandAtTheirMilestonesAndShowWhetherTheValueReachedThem) {
    const auto road = Road({100, 200, 300});
    widget->Initialize(*road, 200, "inventory/footprint");
    EXPECT_EQ(States(*road), (std::vector<std::string>{"Done", "Done", "Default"}));
    EXPECT_EQ(widget->MaxCurrency(), 300);
    const float length = widget->rewardParents->Size().x;
    ASSERT_GT(length, 0);
    for (const RoadElementPtr& element : road->RewardElements()) {
        EventRewardUI* row = widget->RewardFor(element);
        EXPECT_NEAR(row->OwnRectTransform()->AnchoredPosition().x,
                    widget->currencyGaugeUI->GetRatioFromGaugeSteps(element->value) * length,
                    0.01f);
        // Only the last milestone ends the line between the rows.
        EXPECT_EQ(row->_bar->ActiveSelf(), element->value < 300) << element->value;
        EXPECT_EQ(row->RequiredCurrency(), std::to_string(element->value));
    }

    // A second build replaces the rows; an instant update restates them and the gauge.
    widget->Initialize(*road, 0, "");
    EXPECT_EQ(widget->Rewards().size(), 3u);
    widget->UpdateGaugeRewardsInstant(int64_t(300));
    EXPECT_EQ(States(*road), (std::vector<std::string>{"Done", "Done", "Done"}));
    EXPECT_NEAR(SliderRatio(), 1.0f, 1e-4);
    widget->AnimateRewardsInstant(100, 250);
    EXPECT_EQ(States(*road), (std::vector<std::string>{"Done", "Win", "Done"}))
        << "only the milestones above the start and below the value are won";
}

TEST_F(GaugeRewardRoadTest, TheSteppedFillPausesAtEachMilestoneItPasses) {
    const auto road = Road({100, 200, 300});
    widget->Initialize(*road, 50, "");
    auto sequence = widget->AnimateCurrency(50, 250, *road);
    EXPECT_NEAR(sequence.Duration(), 0.5f + 0.7f + 0.5f + 0.7f + 0.5f, 1e-4);
    EXPECT_EQ(States(*road), (std::vector<std::string>{"Default", "Default", "Default"}));
    RunSeconds(0.6);
    EXPECT_EQ(States(*road), (std::vector<std::string>{"Win", "Default", "Default"}));
    EXPECT_NEAR(SliderRatio(), widget->currencyGaugeUI->GetRatioFromGaugeSteps(int64_t(100)), 1e-4)
        << "the gauge holds at the milestone through the pause";
    RunSeconds(1.2);
    EXPECT_EQ(States(*road), (std::vector<std::string>{"Win", "Win", "Default"}));
    RunSeconds(1.5);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(States(*road)[2], "Default") << "the milestone above the end stays as it was";
    EXPECT_NEAR(SliderRatio(), widget->currencyGaugeUI->GetRatioFromGaugeSteps(int64_t(250)), 1e-4);

    // No milestone between the two values: one half-second tween.
    EXPECT_NEAR(widget->AnimateCurrency(100, 100, *road).Duration(), 0.5f, 1e-4);
}

TEST_F(GaugeRewardRoadTest, TheTimedFillWinsWhatItPassesAndTellsItsEndOnce) {
    const auto road = Road({10, 20, 30});
    widget->Initialize(*road, 8, "");
    int ends = 0;
    widget->onCurrencyAnimationEnd =
        engine::Callback<void()>(canvas.Get(), "end", [&ends] { ++ends; });
    widget->AnimateCurrency(8, 17, 0.5f);
    RunSeconds(3);
    EXPECT_EQ(States(*road), (std::vector<std::string>{"Win", "Win", "Default"}));
    EXPECT_EQ(ends, 1);
}

// A reached card's check and a lost card's cross are drawn on the card, not past its edge onto
// the pill of its milestone or the next card.
TEST_F(GaugeRewardRoadTest, ARowsCheckAndCrossLieInsideItsCard) {
    const auto road = Road({100});
    widget->Initialize(*road, 100, "");
    EventRewardUI* row = widget->RewardFor(road->RewardElements().front());
    ASSERT_NE(row, nullptr);
    const auto bounds = [row](std::string_view path) {
        auto* rect = dynamic_cast<RectTransform*>(row->GetTransform().Find(path));
        EXPECT_NE(rect, nullptr) << path;
        glm::vec2 low(1e9f), high(-1e9f);
        if (rect)
            for (const glm::vec3& corner : rect->WorldCorners()) {
                low = glm::min(low, glm::vec2(corner));
                high = glm::max(high, glm::vec2(corner));
            }
        return std::pair{low, high};
    };
    const auto [cardLow, cardHigh] = bounds("Card");
    for (const char* mark : {"Card/Done", "Card/Lost"}) {
        const auto [low, high] = bounds(mark);
        EXPECT_TRUE(low.x >= cardLow.x && low.y >= cardLow.y && high.x <= cardHigh.x &&
                    high.y <= cardHigh.y)
            << mark;
    }
}

// The editor's trial road: a row for each trial reward in its look for the trial value, and the
// gauge's own checks fill it with the trial value and maximum.
TEST_F(GaugeRewardRoadTest, TheTrialRoadShowsItsRewardsAndHandsItsValuesToTheGauge) {
    widget->debugRewards = {{"currency_softcurrency", 10, 100},
                            {"currency_hardcurrency", 2, 200},
                            {"chest_silver", 1, 300}};
    widget->debugCurrentCurrency = 150;
    widget->debugMaxCurrency = 300;
    widget->PlaceDebugRewards();
    std::vector<std::string> states;
    for (size_t i = 0; i < widget->rewardParents->ChildCount(); ++i) {
        auto* row = widget->rewardParents->Child(i)->GetSceneObject().GetComponent<EventRewardUI>();
        if (row && row->GetSceneObject().ActiveSelf())
            states.push_back(row->UIStateMachine()->CurrentState().value_or("-"));
    }
    EXPECT_EQ(states, (std::vector<std::string>{"Done", "Default", "Default"}));
    EXPECT_TRUE(widget->Rewards().empty()) << "trial rows belong to no milestone";
    widget->currencyGaugeUI->TestInstantUpdate();
    EXPECT_NEAR(SliderRatio(), 0.5f, 1e-4);
}

/// The upright road of a community event whose shared value stands where a test puts it.
class VerticalGaugeRewardRoadTest : public testing::EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        widget = OnACanvas("events/ui/vertical_gauge_reward_road", canvas)
                     .GetComponent<VerticalGaugeRewardContainerUI>();
        ASSERT_NE(widget, nullptr);
        gauges = std::make_shared<GaugeRewardDataGenerator>();
        gauges->SetRows({{"gauge_fort", "currency_softcurrency"}},
                        {{"gauge_fort", 10, "currency_softcurrency", 5, std::nullopt},
                         {"gauge_fort", 20, "skin_sunny", 1, std::nullopt},
                         {"gauge_fort", 30, "currency_hardcurrency", 1, std::nullopt}});
        gauges->Initialize();
        GaugeRewardManager::Install(gauges);
        gamedata::SerializedCommunityEvent row;
        row.EVENT_ID = "community_fort";
        row.REWARDS = "gauge_fort";
        row.PROGRESSION_CURVE = "fort_curve";
        event = liveevents::ALiveEvent::Create<liveevents::TraveledDistanceCommunityEvent>(row);
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(canvas.Get());
        event.reset();
        GaugeRewardManager::Install(nullptr);
        gamedata::GameCurvesGetter::Reset();
        EventsTest::TearDown();
    }
    void SetCommunityValue(int64_t value) {
        curve =
            std::make_unique<gamedata::LongGameCurveConfig>(gamedata::LongGameCurveConfig::FromRows(
                {{"fort_curve", 0, 0, value}, {"fort_curve", 1, 4000000000LL, value}}));
        gamedata::GameCurvesGetter::Initialize(curves, curve.get());
    }
    /// The row of the milestone at `value`: its state and the reward it shows.
    std::pair<std::string, std::string> Row(int64_t value) const {
        for (const auto& [element, row] : widget->Rewards()) {
            if (element->value != value || !row) continue;
            const ResourcePtr& shown = row->ResourceDisplayed();
            return {row->UIStateMachine()->CurrentState().value_or("-"),
                    shown ? shown->ResourceId() : std::string("-")};
        }
        return {"none", "none"};
    }

    engine::Ref<engine::SceneObject> canvas;
    VerticalGaugeRewardContainerUI* widget = nullptr;
    std::shared_ptr<GaugeRewardDataGenerator> gauges;
    gamedata::GameCurvesData curves;
    std::unique_ptr<gamedata::LongGameCurveConfig> curve;
    std::shared_ptr<liveevents::TraveledDistanceCommunityEvent> event;
};

// A skin not reached yet keeps its secret; once the community passes it, it shows itself. The
// last milestone is the best reward's, beside the road.
TEST_F(VerticalGaugeRewardRoadTest, ACosmeticAboveTheSharedValueShowsItsHiddenLook) {
    SetCommunityValue(15);
    widget->Initialize(event);
    EXPECT_EQ(Row(10), (std::pair<std::string, std::string>{"Done", "currency_softcurrency"}));
    EXPECT_EQ(Row(20).first, "Default");
    EXPECT_EQ(Row(20).second,
              std::string("skin_sunny") + VerticalGaugeRewardContainerUI::HIDDEN_STATE_SUFFIX);
    EXPECT_EQ(Row(30).first, "Default") << "the best reward is the last milestone's row";
    EXPECT_EQ(widget->bestRewardUI->RequiredCurrency(), "30");

    widget->ResetRewards();
    SetCommunityValue(30);
    widget->Initialize(event);
    EXPECT_EQ(Row(20), (std::pair<std::string, std::string>{"Done", "skin_sunny"}));
    EXPECT_EQ(Row(30).first, "Done");
}

// The road reads from the bottom of the gauge to its top: each row's pill, which names its
// milestone, lies level with the milestone's place on the gauge, the best reward's pill on the
// gauge's top end, and no two cards overlap.
TEST_F(VerticalGaugeRewardRoadTest, EachMilestonesPillLiesLevelWithItsPlaceOnTheGauge) {
    SetCommunityValue(15);
    widget->Initialize(event);
    const auto bounds = [](engine::Transform* transform) {
        auto* rect = dynamic_cast<RectTransform*>(transform);
        EXPECT_NE(rect, nullptr);
        glm::vec2 low(1e9f), high(-1e9f);
        if (rect)
            for (const glm::vec3& corner : rect->WorldCorners()) {
                low = glm::min(low, glm::vec2(corner));
                high = glm::max(high, glm::vec2(corner));
            }
        return std::pair{low, high};
    };
    const auto [gaugeLow, gaugeHigh] = bounds(widget->GetTransform().Find("Gauge/Bar"));
    const float length = gaugeHigh.y - gaugeLow.y;
    ASSERT_GT(length, 400);
    std::vector<std::pair<float, float>> cards;
    for (const auto& [element, row] : widget->Rewards()) {
        ASSERT_TRUE(row);
        const auto [pillLow, pillHigh] = bounds(row->GetTransform().Find("Required"));
        const float ratio = widget->currencyGaugeUI->GetRatioFromGaugeSteps(element->value);
        EXPECT_NEAR((pillLow.y + pillHigh.y) / 2, gaugeLow.y + ratio * length, 2) << element->value;
        const auto [cardLow, cardHigh] = bounds(row->GetTransform().Find("Card"));
        cards.emplace_back(cardLow.y, cardHigh.y);
    }
    ASSERT_EQ(cards.size(), 3u);
    std::sort(cards.begin(), cards.end());
    for (size_t i = 1; i < cards.size(); ++i)
        EXPECT_GT(cards[i].first, cards[i - 1].second) << "card " << i << " lies on the one below";
}

TEST(SquadGaugeRewardRoad, TheCurrentMilestoneIsTheNextOneToReach) {
    std::vector<RoadElementPtr> elements;
    for (const int64_t value : {10, 20, 30})
        elements.push_back(std::make_shared<GaugeRewardRoadElement>(value, "currency_softcurrency",
                                                                    1, std::nullopt));
    const std::pair<int64_t, int32_t> cases[] = {{5, 0}, {10, 1}, {25, 2}, {30, -1}, {31, -1}};
    for (const auto& [value, index] : cases)
        EXPECT_EQ(SquadGaugeRewardContainerUI::CurrentRewardIndex(elements, value), index) << value;
    EXPECT_EQ(SquadGaugeRewardContainerUI::CurrentRewardIndex({}, 3), -1);
}

}  // namespace
}  // namespace game::events
