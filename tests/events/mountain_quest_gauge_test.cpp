// The mountain quest's gauge: where the slider stands on a section, which section and milestone
// views a count shows, and where a climb stops when it fills a section.
#include "events_screens/mountainquest/mountain_quest_gauge.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "events_fixture.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::events {
namespace {

RoadElementPtr Milestone(int64_t value, std::string section) {
    return std::make_shared<GaugeRewardRoadElement>(value, "currency_softcurrency", 100,
                                                    std::move(section));
}

class MountainQuestGaugeTest : public testing::EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // Two sections: 50, 100, 150 and then 250, 400, the road's end.
        road = std::make_shared<GaugeRewardRoad>("gauge_mountain", nullptr);
        for (const auto& [value, section] :
             {std::pair{50, "a"}, {100, "a"}, {150, "a"}, {250, "b"}, {400, "b"}})
            road->AddElement(Milestone(value, section));
        road->Build();

        auto& root = engine::SceneObject::Create("Climb");
        gauge = &root.AddComponent<MountainQuestGauge>();
        auto& holder = engine::SceneObject::Create("Rewards", &root.GetTransform());
        gauge->rewardHolder = &holder.GetTransform();
        auto& templateObject = engine::SceneObject::Create("Milestone", &root.GetTransform());
        templateObject.SetActive(false);
        auto& view = templateObject.AddComponent<MountainQuestGaugeReward>();
        view.milestoneText = &templateObject.AddComponent<engine::ui::Text>();
        gauge->gaugeReward = &view;
        auto& finalObject = engine::SceneObject::Create("Final", &root.GetTransform());
        auto& finalView = finalObject.AddComponent<MountainQuestGaugeReward>();
        finalView.milestoneText = &finalObject.AddComponent<engine::ui::Text>();
        gauge->lastGaugeRewardList = {&finalView};
        auto& bubble = engine::SceneObject::Create("Bubble", &root.GetTransform());
        gauge->bubbleText = &bubble.AddComponent<engine::ui::Text>();
        gauge->SetGaugeElements(road);
    }

    std::vector<int64_t> ShownMilestones() const {
        std::vector<int64_t> values;
        for (const auto& view : gauge->OrderedRewards())
            values.push_back(std::stoll(std::string(view->milestoneText->GetText())));
        return values;
    }

    std::shared_ptr<GaugeRewardRoad> road;
    MountainQuestGauge* gauge = nullptr;
};

TEST_F(MountainQuestGaugeTest, TheSliderStandsWhereTheCountLiesBetweenTwoMilestones) {
    gauge->Setup(0);
    const std::pair<int32_t, float> cases[] = {{0, 0.0f},  {25, 1.0f / 6}, {50, 1.0f / 3},
                                               {75, 0.5f}, {150, 1.0f},    {149, 0.99333f}};
    for (const auto& [count, ratio] : cases)
        EXPECT_NEAR(gauge->GetSliderRatio(count), ratio, 1e-4) << count;
    gauge->SetSliderValue(75);
    EXPECT_EQ(gauge->bubbleText->GetText(), "75");
}

TEST_F(MountainQuestGaugeTest, ACountShowsItsSectionAndTheLastSectionLeavesItsEndToTheFinalReward) {
    gauge->Setup(40);
    EXPECT_EQ(ShownMilestones(), (std::vector<int64_t>{50, 100, 150}));
    using State = MountainQuestGaugeReward::State;
    EXPECT_EQ(gauge->OrderedRewards()[0]->CurrentState(), State::StatusToUnlock);
    EXPECT_EQ(gauge->lastGaugeRewardList[0]->milestoneText->GetText(), "400");

    gauge->Setup(100);
    EXPECT_EQ(gauge->OrderedRewards()[1]->CurrentState(), State::StatusUnlocked) << "reached";

    // At a section's last milestone the next section shows; the road's end is the final view.
    gauge->Setup(150);
    EXPECT_EQ(ShownMilestones(), (std::vector<int64_t>{250}));
    EXPECT_EQ(gauge->CurrentSection().startMilestone, 150);
    gauge->Setup(5000);
    EXPECT_EQ(ShownMilestones(), (std::vector<int64_t>{250})) << "past the end: the last section";
}

TEST_F(MountainQuestGaugeTest, AClimbStopsAtTheEndOfItsSectionAndWaitsForTheNextOne) {
    const struct {
        int32_t setup, previous, current;
        bool transition;
    } cases[] = {
        {40, 40, 130, false},
        {40, 40, 900, true},
        {150, 150, 400, false},
    };
    for (const auto& c : cases) {
        gauge->Setup(c.setup);
        bool nextGaugeAnimation = !c.transition;
        // Without icons to fly nothing is climbed, so the same climb is offered next time.
        EXPECT_FALSE(gauge->RampUp(c.previous, c.current, nextGaugeAnimation)) << c.current;
        EXPECT_EQ(nextGaugeAnimation, c.transition) << c.current;
        EXPECT_FALSE(gauge->IsClimbing());
    }
}

TEST_F(MountainQuestGaugeTest, MilestoneViewsMadeWhileThePageIsClosedTakeTheirOwnStateMachine) {
    // The page sets its gauge up while it opens, before its objects wake: each new view must
    // still find the state machine that shows or dims it.
    gauge->gaugeReward->GetSceneObject().AddComponent<ui::UIStateMachine>();
    gauge->GetSceneObject().SetActive(false);
    gauge->Setup(60);
    ASSERT_EQ(ShownMilestones(), (std::vector<int64_t>{50, 100, 150}));
    for (const auto& view : gauge->OrderedRewards()) {
        ASSERT_TRUE(view->uiStateMachine) << view->milestoneText->GetText();
        EXPECT_EQ(&view->uiStateMachine->GetSceneObject(), &view->GetSceneObject());
    }
}

}  // namespace
}  // namespace game::events
