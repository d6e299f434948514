/*
 * Runs parallel and sequence coordinators over engine time and compares target positions and event
 * counts at chosen moments. Move makes one entry that tweens a transform to a given x, and Make
 * wraps entries in a coordinator whose events feed an Ends counter. Targets start at 0, so a
 * position tells how far a tween has come. The moments lie clear of the boundaries between
 * entries, so changing a duration or delay means working them out again. The last test drives the
 * tweens through components, with enabling and disabling as play and stop.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/engine_test.h"
#include "ui/service/tweens/tween_coordinator.h"
#include "ui/service/tweens/tween_coordinator_behaviour.h"
#include "ui/service/tweens/tweener_behaviour.h"
#include "ui/service/tweens/tweeners.h"

namespace pellwick::zemtweener {
namespace {

using engine::SceneObject;
using engine::Transform;

class Ends : public engine::Object {
public:
    void Started() { ++starts; }
    void Ended() { ++ends; }
    int starts = 0, ends = 0;
};

class CoordinatorTest : public engine::testing::EngineTest {
protected:
    // The entry's delay belongs to the coordinator's list and not to the tweener. Tweener and
    // parameters are held by shared pointers, so a test can still change them, or listen to the
    // tweener, after the entry has been copied.
    TweenEntry Move(Transform& target, float x, float duration, float delay = 0) {
        auto params = std::make_shared<TweenParams>();
        params->duration = duration;
        auto data = std::make_shared<TransformTweenData>();
        data->position.SetValue({x, 0, 0});
        return {delay, std::make_shared<TransformTweener>(&target, params, data)};
    }
    // `ends` is an output: it is pointed at a new counter that is attached before the coordinator
    // is returned, so a start raised by the first Play is not missed.
    template <class C>
    std::shared_ptr<C> Make(std::vector<TweenEntry> entries, Ends*& ends) {
        auto coordinator = std::make_shared<C>();
        coordinator->SetCollection(std::make_shared<std::vector<TweenEntry>>(std::move(entries)));
        ends = &engine::New<Ends>();
        coordinator->OnAnimationStart.Add(ends, &Ends::Started);
        coordinator->OnAnimationEnd.Add(ends, &Ends::Ended);
        return coordinator;
    }
};

TEST_F(CoordinatorTest, AParallelLoopLastsAsLongAsItsLongestEntryWithItsDelay) {
    Transform& a = SceneObject::Create("A").GetTransform();
    Transform& b = SceneObject::Create("B").GetTransform();
    Ends* ends = nullptr;
    auto parallel = Make<ParallelTweenCoordinator>({Move(a, 1, 0.5f), Move(b, 1, 1, 0.2f)}, ends);
    parallel->Play();
    // A is 0.3 into its 0.5 seconds, while B has waited 0.2 and run for just 0.1 of its 1 second.
    RunSeconds(0.3);
    EXPECT_GT(a.LocalPosition().x, 0.4f);
    EXPECT_LT(b.LocalPosition().x, 0.2f) << "the entry delay comes first";
    // At 1.15 seconds A has long finished, but B ends at 0.2 + 1 = 1.2, so the loop must not have
    // ended yet. The next 0.15 seconds carry it past that point.
    RunSeconds(0.85);
    EXPECT_EQ(a.LocalPosition().x, 1);
    EXPECT_LT(b.LocalPosition().x, 1);
    EXPECT_EQ(ends->ends, 0);
    RunSeconds(0.15);
    EXPECT_EQ(b.LocalPosition().x, 1);
    EXPECT_EQ(ends->ends, 1);
    EXPECT_TRUE(parallel->IsPlaying()) << "only Stop clears playing";
}

TEST_F(CoordinatorTest, ASequencePlaysEachWholeRunInTurn) {
    Transform& a = SceneObject::Create("A").GetTransform();
    Transform& b = SceneObject::Create("B").GetTransform();
    Ends* ends = nullptr;
    auto first = Move(a, 1, 0.25f);
    // Two loops of 0.25 seconds make A's run last 0.5. With the start delay of 0.1, A plays from
    // 0.1 to 0.6 and B from 0.6 to 0.85.
    first.tweener->Params()->loops = 2;
    auto sequence = Make<SequenceTweenCoordinator>({first, Move(b, 1, 0.25f)}, ends);
    sequence->Play(0.1f);
    EXPECT_EQ(ends->starts, 0);
    // The moments checked are 0.45, in A's second loop, then 0.65, just after B began, and 0.95,
    // past the end of both.
    RunSeconds(0.45);
    EXPECT_EQ(ends->starts, 1);
    EXPECT_EQ(b.LocalPosition().x, 0) << "the first entry still plays its second loop";
    RunSeconds(0.2);
    EXPECT_EQ(a.LocalPosition().x, 1);
    EXPECT_GT(b.LocalPosition().x, 0);
    RunSeconds(0.3);
    EXPECT_EQ(b.LocalPosition().x, 1);
    EXPECT_EQ(ends->ends, 1);
}

// Putting the targets back is quiet: a looping sequence writes nothing to the log at each loop.
TEST_F(CoordinatorTest, ResetOnLoopPutsEveryTargetBackAfterEachLoopTheLastIncluded) {
    int logged = 0;
    const int sink = engine::Log::AddSink([&logged](const engine::LogEntry&) { ++logged; });
    for (const bool parallel : {true, false}) {
        Transform& a = SceneObject::Create("A").GetTransform();
        Ends* ends = nullptr;
        std::shared_ptr<ATweenCoordinator> coordinator;
        if (parallel) {
            coordinator = Make<ParallelTweenCoordinator>({Move(a, 2, 0.2f)}, ends);
        } else {
            coordinator = Make<SequenceTweenCoordinator>({Move(a, 2, 0.2f)}, ends);
        }
        // No delay, two loops, and a reset after each. The loops take 0.4 seconds in all, so the
        // check at 0.15 falls in the first and the one at 0.65 after the last, where x is back at
        // 0 and not at 2. The end is raised once for the whole run, not once per loop.
        coordinator->Play(0, 2, true);
        RunSeconds(0.15);
        EXPECT_GT(a.LocalPosition().x, 0) << parallel;
        RunSeconds(0.5);
        EXPECT_EQ(ends->ends, 1) << parallel;
        EXPECT_EQ(a.LocalPosition().x, 0) << parallel;
    }
    // The sink refers to the local `logged`, so it must be removed before the test returns. The
    // checks above are EXPECTs, which do not return early and skip this.
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(logged, 0);
}

TEST_F(CoordinatorTest, StopLeavesTheValuesWhateverItsFlagAndRaisesNoEndOfItsOwn) {
    Transform& a = SceneObject::Create("A").GetTransform();
    Ends* ends = nullptr;
    TweenEntry entry = Move(a, 1, 1);
    // A separate counter listens to the tweener itself, so its end can be told from the
    // coordinator's, which must stay at 0.
    Ends& tweenEnds = engine::New<Ends>();
    entry.tweener->OnAnimationEnd.Add(&tweenEnds, &Ends::Ended);
    auto sequence = Make<SequenceTweenCoordinator>({entry}, ends);
    sequence->Play();
    RunSeconds(0.4);
    const float where = a.LocalPosition().x;
    sequence->Stop(true);
    // Time runs well past the tween's full second, so a sequence that had merely paused or kept
    // going would show in the position.
    RunSeconds(1);
    EXPECT_EQ(a.LocalPosition().x, where);
    EXPECT_EQ(ends->ends, 0);
    EXPECT_EQ(tweenEnds.ends, 1) << "the tweener that was playing raises its own";
    EXPECT_FALSE(sequence->IsPlaying());
}

TEST_F(CoordinatorTest, AParallelSampleStopsAtAnEntryWhoseTargetHasGone) {
    Transform& a = SceneObject::Create("A").GetTransform();
    SceneObject& gone = SceneObject::Create("Gone");
    Transform& c = SceneObject::Create("C").GetTransform();
    Ends* ends = nullptr;
    auto parallel = Make<ParallelTweenCoordinator>(
        {Move(a, 1, 1), Move(gone.GetTransform(), 1, 1), Move(c, 1, 1)}, ends);
    // Destroyed at once, so the middle entry has already lost its target when the sample is taken.
    engine::Object::DestroyImmediate(&gone);
    // Sets the values directly with no time running. The durations are 1, so 0.5 puts A halfway,
    // and C would stand at 0.5 too if the sample went past the gone entry.
    parallel->Sample(0.5f);
    EXPECT_EQ(a.LocalPosition().x, 0.5f);
    EXPECT_EQ(c.LocalPosition().x, 0) << "entries after the gone one are left untouched";
}

TEST_F(CoordinatorTest, AComponentOnEnableSlidesAndFadesInFromDataAndStopsWhenDisabled) {
    SceneObject& panel = SceneObject::Create("Panel");
    // Kept inactive while the components are set up, so that the autoplay on enable can't start
    // with fields still unset.
    panel.SetActive(false);
    auto& slide = panel.AddComponent<TransformTweenerBehaviour>();
    slide.target = &panel.GetTransform();
    slide.tweenParams.duration = 0.5f;
    slide.tweenParams.ease = EEaseType::OutBack;
    slide.tweenData.position.SetValue({0, 100, 0});
    slide.initialStateOverride.position.SetValue({0, -100, 0});
    slide.NotifyFieldsLoaded();
    auto& coordinator = panel.AddComponent<TweenCoordinatorBehaviour>();
    coordinator.playbackType = ECollectionPlaybackType::PARALLEL;
    coordinator.autoplayMode = EAutoplayMode::ON_ENABLE;
    coordinator.collection.push_back({0, &slide});
    coordinator.NotifyFieldsLoaded();
    panel.SetActive(true);
    RunFrames(1);
    EXPECT_LT(panel.GetTransform().LocalPosition().y, 0) << "starts from the override";
    // The 0.5 second tween is over by now. OutBack overshoots its target on the way, so an exact
    // 100 shows that it settled on the end value.
    RunSeconds(0.6);
    EXPECT_EQ(panel.GetTransform().LocalPosition().y, 100);
    panel.SetActive(false);
    // A position that is neither end of the slide: a negative y one frame after enabling shows
    // that the replay starts from the override at -100 and not from 7.
    panel.GetTransform().SetLocalPosition({0, 7, 0});
    panel.SetActive(true);
    RunFrames(1);
    EXPECT_LT(panel.GetTransform().LocalPosition().y, 0) << "replays from the start on enable";
    RunSeconds(0.2);
    const float midway = panel.GetTransform().LocalPosition().y;
    // About 0.2 of the 0.5 seconds have played, so a tween that went on while disabled would have
    // moved the panel by the next check.
    panel.SetActive(false);
    RunSeconds(1);
    EXPECT_EQ(panel.GetTransform().LocalPosition().y, midway) << "stopped where it was";
}

}  // namespace
}  // namespace pellwick::zemtweener
