/*
 * Checks the tween runner and tween lists, then the button and the percent bar built from their
 * prefabs. The tween tests fill in a description, play it and compare the object's transform or
 * the time of the finished callback with delay plus duration. The button tests share a canvas
 * whose group sits above the button, so changing the group shows how the touch test follows its
 * parents. A listener object counts clicks and notes finish times for both parts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/engine_test.h"
#include "ui/service/views/button_view.h"
#include "ui/service/views/zem_tween.h"

namespace pellwick::ui {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;
using tweening::AnimationMethods;
using tweening::AnimationTypes;
using tweening::SequenceMethod;
using tweening::ZemTweenData;
using tweening::ZemTweenRunner;
using tweening::ZemTweenSequence;

class Clicks : public engine::Object {
public:
    void Click() { ++count; }
    // Keeps the game time of each call, so a test can check both how often and when something
    // finished.
    void Finished() { finishedAt.push_back(engine::Clock::Time()); }
    int count = 0;
    std::vector<double> finishedAt;
};

// Makes an object with a RectTransform in place of the plain Transform; without a parent it stands
// alone.
SceneObject& Rect(const char* name, engine::Transform* parent = nullptr) {
    return SceneObject::Create(name, engine::TypeOf<RectTransform>(), parent);
}

class ViewWidgetsTest : public engine::testing::EngineTest {};

TEST_F(ViewWidgetsTest, AMoveByEndsAtTheOffsetAndAStartOffsetJumpsFirst) {
    SceneObject& object = SceneObject::Create("Mover");
    object.GetTransform().SetLocalPosition({10, 20, 0});
    ZemTweenData data;
    data.Target = &object;
    data.AnimationMethod = AnimationMethods::By;
    data.StartOffset = false;
    data.Duration = 0.5f;
    // For By, this is an offset from the current position: y ends at 20 + 100 = 120 and x keeps
    // its 10.
    data.To = {0, 100, 0};
    ZemTweenRunner runner;
    runner.Play(data);
    RunSeconds(0.6);
    EXPECT_EQ(object.GetTransform().LocalPosition(), glm::vec3(10, 120, 0));

    data.AnimationMethod = AnimationMethods::To;
    data.StartOffset = true;
    data.From = {-50, 0, 0};
    data.To = {50, 0, 0};
    data.Delay = 0.5f;
    runner.Play(data);
    RunFrames(1);
    // The delay of 0.5 seconds has only begun, yet the object is already at From: the jump does
    // not wait for the delay.
    EXPECT_EQ(object.GetTransform().LocalPosition(), glm::vec3(-50, 0, 0));
    RunSeconds(1.1);
    EXPECT_EQ(object.GetTransform().LocalPosition(), glm::vec3(50, 0, 0));
}

TEST_F(ViewWidgetsTest, AParallelListFinishesAfterItsLongestDelayAndDuration) {
    SceneObject& object = Rect("Panel");
    auto& calls = engine::New<Clicks>();
    ZemTweenSequence list;
    list.method = SequenceMethod::Parallel;
    ZemTweenData fade;
    fade.AnimationType = AnimationTypes::Fade;
    fade.Duration = 1;
    fade.From = {0, 0, 0};
    // Copies the fade's duration of 1, so with its own delay this one ends at 1.5 seconds and the
    // fade at 1.
    ZemTweenData late = fade;
    late.AnimationType = AnimationTypes::Scale;
    late.Delay = 0.5f;
    list.tweenDatas = {fade, late};
    // Comes after the list is filled, since neither description has a target yet and one without a
    // target finishes at once.
    list.FillTargets(object);
    list.OnFinishedCallback.Add(&calls, &Clicks::Finished);
    auto& host = object.AddComponent<engine::ui::CanvasGroup>();
    list.Play(host);
    RunSeconds(2);
    ASSERT_EQ(calls.finishedAt.size(), 1u);
    // Played one after the other, the two would need 1 + 1.5 = 2.5 seconds and the callback would
    // not have come within the 2 seconds run.
    EXPECT_NEAR(calls.finishedAt[0], 1.5, 0.05);
    EXPECT_FLOAT_EQ(object.GetComponent<engine::ui::CanvasGroup>()->Alpha(), 1);

    // A description with no target reports itself finished at once.
    ZemTweenData none;
    none.OnFinishedCallback.Add(&calls, &Clicks::Finished);
    ZemTweenRunner runner(&host);
    runner.Play(none);
    // The second entry is there without another frame, so the callback ran inside Play.
    EXPECT_EQ(calls.finishedAt.size(), 2u);
}

TEST_F(ViewWidgetsTest, PingPongLoopsBackAndForth) {
    SceneObject& object = SceneObject::Create("Bouncer");
    ZemTweenData data;
    data.Target = &object;
    data.AnimationType = AnimationTypes::Scale;
    data.StartOffset = false;
    // One second covers one direction: the scale goes from 1 to 2, then back to 1 by the end of
    // the second.
    data.Duration = 1;
    data.To = {2, 2, 2};
    data.Loop = true;
    data.PingPong = true;
    ZemTweenRunner runner;
    runner.Play(data);
    RunSeconds(1.5);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 1.5f, 0.05f) << "on its way back";
    RunSeconds(0.5);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 1.0f, 0.05f);
    // A looping run has no end of its own.
    runner.Stop();
}

class ButtonViewTest : public engine::testing::EngineTest {
protected:
    // The group goes on the canvas before the button is created under it. One frame runs before
    // the click listener is attached, and the component pointers stay owned by the scene.
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject& canvas = Rect("Canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        parent = &canvas.AddComponent<engine::ui::CanvasGroup>();
        SceneObject& object =
            engine::AssetDatabase::Instantiate("ui/service/button_view", &canvas.GetTransform());
        image = object.Find("Face/Fill")->GetComponent<engine::ui::Image>();
        button = object.GetComponent<ButtonView>();
        RunFrames(1);
        calls = &engine::New<Clicks>();
        button->OnClick.Add(calls, &Clicks::Click);
    }
    engine::ui::CanvasGroup* parent = nullptr;
    engine::ui::Image* image = nullptr;
    ButtonView* button = nullptr;
    Clicks* calls = nullptr;
};

TEST_F(ButtonViewTest, ACanvasGroupAboveThatBlocksStopsClicksFromTheNextFrame) {
    button->Click();
    EXPECT_EQ(calls->count, 1);
    parent->SetAlpha(0);
    // The first click already did this frame's touch test, so the new alpha is not seen until a
    // frame has passed.
    button->Click();
    EXPECT_EQ(calls->count, 2) << "the touch test is kept for the frame";
    RunFrames(1);
    button->Click();
    EXPECT_EQ(calls->count, 2);
    // Alpha goes back to 1 so that the interactable flag alone does the blocking in the next
    // check.
    parent->SetAlpha(1);
    parent->SetInteractable(false);
    RunFrames(1);
    button->Click();
    EXPECT_FALSE(button->CanBeTouched());
    EXPECT_EQ(calls->count, 2);
}

TEST_F(ButtonViewTest, DisablingGreysTheColourOrSwapsTheSprite) {
    button->SetEnabled(false);
    EXPECT_EQ(image->GetColor(), (engine::render::Color{0.5f, 0.5f, 0.5f, 1}));
    button->Click();
    EXPECT_EQ(calls->count, 0);
    button->SetEnabled(true);
    // Enabling brings back the fill's own colour instead of scaling the grey up.
    EXPECT_EQ(image->GetColor(), engine::render::Color::Rgb(0x4CD964));
}

TEST_F(ButtonViewTest, APercentBarReadsItsValueRoundedHalfToEven) {
    SceneObject& bar = engine::AssetDatabase::Instantiate("ui/service/percent_progress_bar");
    auto& view = *bar.GetComponent<PercentProgressBarView>();
    auto& fill = *bar.Find("Groove/Fill")->GetComponent<engine::ui::Image>();
    auto& label = *bar.Find("Label")->GetComponent<engine::ui::Text>();
    // 12.5 and 37.5 are exact ties, as 0.125 and 0.375 have exact binary forms. Half to even gives
    // 12 and 38, where rounding half up would give 13 and 38.
    const std::pair<float, const char*> cases[] = {{0.5f, "50%"}, {0.125f, "12%"}, {0.375f, "38%"}};
    for (const auto& [value, text] : cases) {
        view.SetProgress(value);
        EXPECT_FLOAT_EQ(fill.FillAmount(), value);
        EXPECT_EQ(label.GetText(), text);
    }
    // The one-argument SetProgress starts no animation, so there is nothing to wait for.
    engine::Task<void> none = view.WaitForAnimationEnd();
    EXPECT_TRUE(none.IsCompleted());
    view.SetProgress(1, 0.5f, true);
    // Taken after the animated call, so that it waits for this fill.
    engine::Task<void> waiting = view.WaitForAnimationEnd();
    EXPECT_EQ(label.GetText(), "100%") << "the label reads the end at once";
    engine::Clock::SetTimeScale(0);
    // 40 frames are about 0.67 seconds of unscaled time, enough for the 0.5 second fill.
    RunFrames(40);
    EXPECT_TRUE(waiting.IsCompleted()) << "the unscaled fill ran while the game stood still";
    EXPECT_FLOAT_EQ(fill.FillAmount(), 1);
}

}  // namespace
}  // namespace pellwick::ui
