/*
 * Plays transform tweens on simulated frames and compares the target's scale, the start and end
 * events and the logged warnings with what the timing should give. A helper builds a tween from
 * shared parameters and data; a test then adjusts the parameters, attaches an event counter and
 * calls Play. Play does its first work inside the call, so the counter has to be attached
 * beforehand. Later progress needs RunFrames or RunSeconds, at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "support/engine_test.h"
#include "ui/service/tweens/frame_routine_helper.h"
#include "ui/service/tweens/tween_coordinator.h"
#include "ui/service/tweens/tweeners.h"

namespace pellwick::zemtweener {
namespace {

using engine::SceneObject;
using engine::Transform;

/// Counts a tweener's or coordinator's events.
class Events : public engine::Object {
public:
    void Started() { ++starts; }
    void Ended() { ++ends; }
    int starts = 0;
    int ends = 0;
};

/// Keeps the warnings written while it lives.
struct WarningLog {
    // The sink captures this, so the object must stay at its address while registered. A copy
    // would remove the same id twice.
    WarningLog() {
        id = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            if (entry.kind == engine::LogKind::Warning) warnings.emplace_back(entry.text);
        });
    }
    // Without the removal, the next log entry would call a lambda whose object is gone.
    ~WarningLog() { engine::Log::RemoveSink(id); }
    int id;
    std::vector<std::string> warnings;
};

class TweenerTest : public engine::testing::EngineTest {
protected:
    // Flags the scale alone, so a run leaves the position untouched. Loops and delay keep their
    // defaults until a caller changes them through Params().
    std::shared_ptr<TransformTweener> ScaleTween(Transform& target, glm::vec3 to, float duration,
                                                 EEaseType ease = EEaseType::Linear) {
        auto params = std::make_shared<TweenParams>();
        params->duration = duration;
        params->ease = ease;
        auto data = std::make_shared<TransformTweenData>();
        data->scale.SetValue(to);
        return std::make_shared<TransformTweener>(&target, params, data);
    }
    // Call this before Play: without a delay, the start event fires inside that call.
    Events& Watch(ATweener& tweener) {
        auto& events = engine::New<Events>();
        tweener.OnAnimationStart.Add(&events, &Events::Started);
        tweener.OnAnimationEnd.Add(&events, &Events::Ended);
        return events;
    }
};

TEST_F(TweenerTest, ARunEasesOnRealTimeAndEndsOnTheExactTarget) {
    Transform& t = SceneObject::Create("Card").GetTransform();
    auto tween = ScaleTween(t, {2, 2, 2}, 1.0f, EEaseType::OutBack);
    Events& events = Watch(*tween);
    engine::Clock::SetTimeScale(0);  // real time runs on
    tween->Play();
    EXPECT_EQ(events.starts, 1);
    EXPECT_EQ(t.LocalScale().x, 1) << "the first step samples progress 0";
    RunFrames(30);  // half a second of real time; game time stands still
    // Linear easing would give about 1.5 at half time, so a clearly larger value shows that
    // OutBack is applied.
    EXPECT_GT(t.LocalScale().x, 1.5f);
    EXPECT_TRUE(tween->IsPlaying());
    // 30 + 36 frames make 1.1 seconds, past the one-second run. The exact comparison holds because
    // the end writes the target itself, not a last eased sample.
    RunFrames(36);
    EXPECT_EQ(t.LocalScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(events.ends, 1);
    EXPECT_FALSE(tween->IsPlaying());
    // EXPECT does not leave the function, so the time scale is put back even after a failed check
    // above.
    engine::Clock::SetTimeScale(1);
}

TEST_F(TweenerTest, LoopsRestartFromTheStartStateAndOnlyTheEndAppliesTheTarget) {
    // Pairs of loop count and total length: 0 loops plays once, just like 1, and 3 loops take 3 *
    // 0.5 = 1.5 seconds.
    const std::pair<int, double> cases[] = {{0, 0.5}, {1, 0.5}, {3, 1.5}};
    for (const auto& [loops, length] : cases) {
        Transform& t = SceneObject::Create("Card").GetTransform();
        auto tween = ScaleTween(t, {3, 3, 3}, 0.5f);
        tween->Params()->loops = loops;
        tween->Play();
        // Looks 0.1 seconds before the end and 0.1 after it. With 3 loops the first look is at 1.4
        // seconds, 0.4 into the last pass, where the scale is about 1 + 2 * 0.8 = 2.6.
        RunSeconds(length - 0.1);
        EXPECT_TRUE(tween->IsPlaying()) << loops;
        EXPECT_LT(t.LocalScale().x, 3) << loops;
        RunSeconds(0.2);
        EXPECT_FALSE(tween->IsPlaying()) << loops;
        EXPECT_EQ(t.LocalScale().x, 3) << loops;
    }
}

TEST_F(TweenerTest, ZeroDurationJumpsToTheTargetWithBothEvents) {
    Transform& t = SceneObject::Create("Card").GetTransform();
    auto tween = ScaleTween(t, {4, 4, 4}, 0);
    Events& events = Watch(*tween);
    tween->Play();
    // No frame has run since Play: the target and both events come from within the call.
    EXPECT_EQ(t.LocalScale().x, 4);
    EXPECT_EQ(events.starts, 1);
    EXPECT_EQ(events.ends, 1);
}

TEST_F(TweenerTest, StopCompletesOrLeavesTheValuesAndEndsOnce) {
    for (const bool complete : {true, false}) {
        Transform& t = SceneObject::Create("Card").GetTransform();
        auto tween = ScaleTween(t, {2, 2, 2}, 1.0f, EEaseType::OutBack);
        Events& events = Watch(*tween);
        tween->Play();
        RunSeconds(0.4);
        const float halfWay = t.LocalScale().x;
        tween->Stop(complete);
        // The second Stop finds no run to end, so it must not raise the end event again.
        tween->Stop(complete);
        // Runs past the tween's full second, so a routine that survived Stop would show up as a
        // changed scale.
        RunSeconds(1);
        EXPECT_EQ(t.LocalScale().x, complete ? 2.0f : halfWay) << complete;
        EXPECT_EQ(events.ends, 1) << complete;
    }
}

TEST_F(TweenerTest, StopDuringTheDelayEndsWithoutStarting) {
    Transform& t = SceneObject::Create("Card").GetTransform();
    auto tween = ScaleTween(t, {2, 2, 2}, 1.0f);
    tween->Params()->delay = 0.5f;
    Events& events = Watch(*tween);
    // The waits add up to 0.5 + 0.2 = 0.7 seconds. At 0.6 the run is still waiting, whereas the
    // 0.5 alone would already have started it.
    tween->Play(0.2f);
    RunSeconds(0.6);
    EXPECT_EQ(events.starts, 0) << "the extra delay adds to the parameters' delay";
    tween->Stop();
    // Listeners cannot count on a start before each end: stopping during the delay raises the end
    // alone.
    EXPECT_EQ(events.ends, 1);
    EXPECT_EQ(events.starts, 0);
}

TEST_F(TweenerTest, TheStartStateIsTakenBeforeTheDelay) {
    Transform& t = SceneObject::Create("Card").GetTransform();
    auto tween = ScaleTween(t, {2, 2, 2}, 1.0f);
    tween->Params()->delay = 0.3f;
    tween->Play();
    // At 0.35 the run is 0.05 seconds old. From the captured scale 1 it reads about 1.05; from
    // this 5 it would read about 4.85.
    t.SetLocalScale({5, 5, 5});
    RunSeconds(0.35);
    EXPECT_LT(t.LocalScale().x, 1.2f) << "moves from the scale captured before the delay";
}

TEST_F(TweenerTest, PauseChangesOnlyWhatIsPlayingReports) {
    Transform& t = SceneObject::Create("Card").GetTransform();
    auto tween = ScaleTween(t, {2, 2, 2}, 0.5f);
    Events& events = Watch(*tween);
    WarningLog log;
    tween->Play();
    // Only the reported state changes. The routine goes on, so the 0.5 second run is over after
    // 0.6 seconds and raises its end.
    tween->Pause();
    EXPECT_FALSE(tween->IsPlaying());
    RunSeconds(0.6);
    EXPECT_EQ(t.LocalScale().x, 2);
    EXPECT_EQ(events.ends, 1);
    ASSERT_FALSE(log.warnings.empty());
    EXPECT_EQ(log.warnings.front(), "Pause not implemented yet");
}

TEST_F(TweenerTest, OverridesReplaceOnlyTheirFlaggedFields) {
    Transform& t = SceneObject::Create("Card").GetTransform();
    t.SetLocalPosition({7, 0, 0});
    for (const bool editorOnly : {false, true}) {
        auto params = std::make_shared<TweenParams>();
        auto data = std::make_shared<TransformTweenData>();
        data->scale.SetValue({2, 2, 2});
        data->position.SetValue({9, 0, 0});
        auto override = std::make_shared<TransformTweenData>();
        override->scale.SetValue({0, 0, 0});
        auto tween = std::make_shared<TransformTweener>(&t, params, data, override, editorOnly);
        // The second pass builds its tween while x is still 8 from the first. Its result of 8
        // needs a start of 7, so the start state is read at sampling, not at construction.
        t.SetLocalScale({1, 1, 1});
        t.SetLocalPosition({7, 0, 0});
        tween->Sample(0.5f);
        // With the override, the scale goes from 0 to 2 and is 1 at half way. An editor-only
        // override is ignored here, so it goes from 1 to 2 and is 1.5.
        EXPECT_EQ(t.LocalScale().x, editorOnly ? 1.5f : 1.0f) << editorOnly;
        EXPECT_EQ(t.LocalPosition().x, 8) << "the position starts from the target's own";
    }
}

TEST_F(TweenerTest, ASecondPlayAfterACompletedRunShowsNoMovement) {
    Transform& t = SceneObject::Create("Card").GetTransform();
    auto tween = ScaleTween(t, {2, 2, 2}, 0.2f);
    tween->Play();
    RunSeconds(0.3);
    // Play captures the start state anew. The scale is already 2, so the run goes from 2 to 2.
    tween->Play();
    RunSeconds(0.1);
    EXPECT_EQ(t.LocalScale().x, 2);
}

TEST_F(TweenerTest, ATargetDestroyedBeforeOrDuringARunStopsItWithAWarning) {
    struct Case {
        bool beforeStart;
        float duration;  // 0: the run goes from its delay straight to the final values
        int ends;
    };
    const Case cases[] = {{true, 0.5f, 0}, {false, 0.5f, 1}, {false, 0.0f, 1}};
    for (const Case& c : cases) {
        SceneObject& card = SceneObject::Create("Card");
        auto tween = ScaleTween(card.GetTransform(), {2, 2, 2}, c.duration);
        // The delay of 0.1 makes the destruction at 0.05 fall into the wait, before any step of
        // the movement.
        tween->Params()->delay = c.beforeStart ? 0.0f : 0.1f;
        Events& events = Watch(*tween);
        // A new log for each case keeps the count of one warning from including those of earlier
        // cases.
        WarningLog log;
        if (c.beforeStart) engine::Object::DestroyImmediate(&card);
        tween->Play();
        if (!c.beforeStart) {
            RunSeconds(0.05);
            engine::Object::DestroyImmediate(&card);
        }
        RunSeconds(1);
        EXPECT_FALSE(tween->IsPlaying()) << c.beforeStart << c.duration;
        ASSERT_EQ(log.warnings.size(), 1u) << c.beforeStart << c.duration;
        EXPECT_EQ(log.warnings[0], "Target is null while tween is playing, stopping tween");
        EXPECT_EQ(events.ends, c.ends) << c.beforeStart << c.duration;
    }
}

TEST_F(TweenerTest, AnEndlessTweenOfNoLengthGivesTheFrameBack) {
    Transform& t = SceneObject::Create("Card").GetTransform();
    auto tween = ScaleTween(t, {2, 2, 2}, 0);
    tween->Params()->loops = -1;
    tween->Play();  // would never return without a wait per loop
    RunFrames(3);
    EXPECT_TRUE(tween->IsPlaying());
    // With loops at -1 the run does not end by itself, so it is completed from outside.
    tween->Stop(true);
    EXPECT_EQ(t.LocalScale().x, 2);
}

TEST_F(TweenerTest, ADurationChangedDuringALoopChangesTheDivisorNotTheEnd) {
    Transform& t = SceneObject::Create("Card").GetTransform();
    auto tween = ScaleTween(t, {2, 2, 2}, 1.0f);
    tween->Play();
    RunSeconds(0.25);
    tween->Params()->duration = 2;
    RunFrames(1);
    // The elapsed 0.25 + 1/60 seconds are now divided by 2, giving about 1.13. The old divisor
    // would give about 1.27, outside the tolerance.
    EXPECT_NEAR(t.LocalScale().x, 1 + (0.25f + 1 / 60.0f) / 2, 0.02f);
    // About 1.07 seconds have passed in all: beyond the old length, well short of the new one.
    RunSeconds(0.8);
    EXPECT_FALSE(tween->IsPlaying()) << "the loop still ends after one second";
}

TEST_F(TweenerTest, StoppingAllRoutinesOfTheRunnerEndsEveryRun) {
    Transform& t = SceneObject::Create("Card").GetTransform();
    auto first = ScaleTween(t, {2, 2, 2}, 1.0f);
    first->Play();
    RunFrames(1);
    EXPECT_GT(FrameRoutineHelper::Runner().RunningCount(), 0u);
    FrameRoutineHelper::StopAllFrameRoutines();
    // Read after the stop. A run still alive would move the scale by about 0.5 in the next half
    // second.
    const float where = t.LocalScale().x;
    RunSeconds(0.5);
    EXPECT_EQ(t.LocalScale().x, where);
}

}  // namespace
}  // namespace pellwick::zemtweener
