// The clip effect and a screen's opening animations: the effect's run lasts its clip in game
// time, a missing player is found when the effect wakes, and each opening starts the screen's
// procedural animations on active objects only.

#include "ui/flow/effects/animation_effect.h"

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/transform_behavior.h"

namespace game::uiflow {
namespace {

using engine::SceneObject;

// Exercises AnimationEffect from waking to completion, then the behaviours a UIFlowElement
// triggers when it opens. An effect checks for its player when it wakes, so the first test fills
// in the fields on an inactive object, while the second adds the effect to an active one to
// provoke the error. CountingBehavior stands in for a procedural animation and counts its
// triggers, which lets the last test tell an active object from an inactive one.
class CountingBehavior : public game::ui::TransformBehavior {
public:
    void TriggerBehavior() override { ++triggers; }
    int triggers = 0;
};

REGISTER_TYPE(CountingBehavior, game::ui::TransformBehavior) {}

class AnimationEffectTest : public testing::FlowTest {};

TEST_F(AnimationEffectTest, TheRunLastsItsClipInGameTime) {
    SceneObject& host = SceneObject::Create("Effect");
    host.SetActive(false);
    auto& player = host.AddComponent<engine::animation::ClipPlayer>();
    auto& effect = host.AddComponent<AnimationEffect>();
    effect._animation = &player;
    effect._animationClip = "ui/flow/clips/FlyingTextRise";
    host.SetActive(true);
    const float length = engine::animation::ClipPlayer::ClipLength(effect._animationClip);
    // The waits below are 0.2 seconds short of the clip's length and then 0.2 past it. A missing
    // or very short clip would make them meaningless, so the test stops here instead.
    ASSERT_GT(length, 1.0f);
    int completions = 0;
    effect.CompletedEvent.Add(&effect, "count", [&](pellwick::zeruvud::effects::AEffect&) { ++completions; });
    effect.Trigger();
    RunFrames(1);
    EXPECT_TRUE(player.IsPlaying());
    RunSeconds(length - 0.2);
    EXPECT_EQ(completions, 0);
    RunSeconds(0.4);
    EXPECT_EQ(completions, 1);
}

TEST_F(AnimationEffectTest, WithoutAPlayerTheEffectFailsWhenItWakes) {
    std::vector<std::string> lines;
    // The sink writes into a local vector and is removed as soon as the effect has been added, so
    // it cannot outlive that vector or pick up later messages.
    const int sink = engine::Log::AddSink(
        [&](const engine::LogEntry& entry) { lines.emplace_back(entry.text); });
    SceneObject& host = SceneObject::Create("Effect");
    host.AddComponent<AnimationEffect>();
    engine::Log::RemoveSink(sink);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.find("Missing _animation") != std::string::npos;
                           }),
              lines.end());
}

TEST_F(AnimationEffectTest, EachOpeningStartsTheScreensAnimationsOnActiveObjects) {
    UIConfig& quit = Config(UIIds::PopupQuit);
    // The first opening only provides an element to attach children to. The behaviours are listed
    // after it, so the count of 1 below comes from the second opening alone.
    UIFlowManager::OpenElement(UIIds::PopupQuit);
    RunFrames(5);
    UIFlowElement* element = pool->ElementOf(quit);
    ASSERT_TRUE(element);
    SceneObject& shown = SceneObject::Create("Shown", &element->GetTransform());
    SceneObject& hidden = SceneObject::Create("Hidden", &element->GetTransform());
    auto& live = shown.AddComponent<CountingBehavior>();
    auto& idle = hidden.AddComponent<CountingBehavior>();
    hidden.SetActive(false);
    element->TransformBehaviorsOnOpen() = {&live, &idle};
    UIFlowManager::CloseElement(UIIds::PopupQuit);
    RunFrames(5);
    UIFlowManager::OpenElement(UIIds::PopupQuit);
    RunFrames(5);
    EXPECT_EQ(live.triggers, 1);
    EXPECT_EQ(idle.triggers, 0);
}

}  // namespace
}  // namespace game::uiflow
