/*
 * Drives tweens and sequences through simulated frames and checks where their targets end up and
 * which callbacks fire. The early cases cover easing, ordering, jumps, loops and paths; the later
 * ones cover kills, vanished targets and owners, and memory use. Small listener objects own the
 * callbacks and record what arrives, so a case compares their notes with the sequence's own
 * timing. A sequence is a handle to pooled state: it plays on when the handle is dropped, and its
 * storage may serve another sequence afterwards.
 */
#include "engine/animation/tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace engine::animation {
namespace {

using TweenTest = engine::testing::EngineTest;

TEST(Ease, BackEasesOvershootAndEveryEaseKeepsItsEnds) {
    // Both ends must be exact, even for the eases that leave the range in between; otherwise a
    // finished tween would rest beside its target.
    for (Ease ease : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                      Ease::OutCubic, Ease::InBack, Ease::OutBack, Ease::InOutBack}) {
        EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-6f) << int(ease);
        EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-6f) << int(ease);
    }
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0) << "pulls back before it goes";
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1) << "passes the end before it settles";
    // OutQuad is 1 - (1 - t)², so t = 0.5 gives 1 - 0.25 = 0.75.
    EXPECT_NEAR(Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
}

/// Counts completions and waypoints.
class Listener : public Object {
public:
    void Done() { ++completed; }
    void Reached(int index) { waypoints.push_back(index); }
    int completed = 0;
    std::vector<int> waypoints;
};

TEST_F(TweenTest, ASequencePlaysInOrderAndJoinsTogether) {
    Transform& t = SceneObject::Create("Card").GetTransform();
    t.SetLocalScale({0, 0, 0});
    auto& listener = New<Listener>();
    Sequence sequence = Sequence::Create(t);
    // The wait fills 0 to 0.5 and the scale 0.5 to 1. Join starts the turn together with the
    // scale, not after it, so the turn runs from 0.5 to 1.5 and the whole lasts 1.5, not 2.
    sequence.AppendInterval(0.5f)
        .Append(Tweens::LocalScale(t, {1, 1, 1}, 0.5f))
        .Join(Tweens::LocalRotate(t, {0, 0, 90}, 1.0f))
        .OnComplete({&listener, &Listener::Done});
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.5f);
    RunSeconds(0.4);
    EXPECT_EQ(t.LocalScale().x, 0) << "still waiting";
    // At 0.75 the scale is halfway through; the wide band avoids tying the case to an exact frame.
    RunSeconds(0.35);
    EXPECT_GT(t.LocalScale().x, 0.3f);
    EXPECT_LT(t.LocalScale().x, 0.7f);
    RunSeconds(0.9);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1);
    EXPECT_NEAR(t.LocalEulerAngles().z, 90, 1e-3f);
    EXPECT_EQ(listener.completed, 1);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenTest, GotoJumpsAheadAlongChainedPathsWithoutCallingWhatItPasses) {
    Transform& t = SceneObject::Create("Runner").GetTransform();
    auto& listener = New<Listener>();
    Sequence sequence = Sequence::Create(t);
    sequence.Append(Tweens::LinearPath(t, {{0, 0, 10}}, 1))
        .InsertCallback(1, {&listener, &Listener::Done})
        .Append(Tweens::LinearPath(t, {{0, 0, 20}}, 1))
        .InsertCallback(1.9f, {&listener, &Listener::Done});
    // Half a second into the second leg, which runs from 10 to 20, gives 15. The jump passes the
    // callback at 1 without calling it.
    sequence.Goto(1.5f);
    EXPECT_FLOAT_EQ(sequence.Elapsed(), 1.5f);
    EXPECT_NEAR(t.Position().z, 15, 1e-4f) << "the second leg starts where the first ended";
    EXPECT_EQ(listener.completed, 0) << "the callback passed over is skipped";
    // A time already passed is ignored: neither the position nor the clock goes back.
    sequence.Goto(0.5f);
    EXPECT_NEAR(t.Position().z, 15, 1e-4f) << "no way back";
    // Ends at 1.95, past the callback at 1.9 but short of the end at 2.
    RunSeconds(0.45);
    EXPECT_EQ(listener.completed, 1) << "the callbacks ahead still come";
    // A time beyond the end stops at the end, with the last leg complete.
    sequence.Goto(9);
    EXPECT_NEAR(t.Position().z, 20, 1e-4f);
}

TEST_F(TweenTest, AnEndlessSpinGoesRoundUntilKilledAndKillCanJumpToTheEnd) {
    Transform& t = SceneObject::Create("Spinner").GetTransform();
    Sequence spin = Sequence::Create(t);
    spin.Append(Tweens::LocalRotate(t, {0, 0, 360}, 1.0f)).SetLoops(-1);
    // Each turn lasts a second, so 3.25 is three whole loops and a quarter of 360 degrees.
    RunSeconds(3.25);
    EXPECT_TRUE(spin.IsActive());
    EXPECT_GE(spin.CompletedLoops(), 3);
    EXPECT_NEAR(t.LocalEulerAngles().z, 90, 3) << "a quarter into the fourth turn";
    spin.Kill();
    // Compared exactly afterwards, because a killed sequence must not write to its target at all.
    const float stopped = t.LocalEulerAngles().z;
    RunSeconds(0.5);
    EXPECT_EQ(t.LocalEulerAngles().z, stopped);

    Transform& grow = SceneObject::Create("Grow").GetTransform();
    grow.SetLocalScale({0, 0, 0});
    auto& listener = New<Listener>();
    Sequence pop = Sequence::Create(grow);
    pop.Append(Tweens::LocalScale(grow, {2, 2, 2}, 1).SetEase(Ease::OutBack))
        .OnComplete({&listener, &Listener::Done});
    RunSeconds(0.2);
    // With true, a kill first puts the tween on its end value and reports completion. After 0.2 of
    // a second the growth is still under way, so the exact 2 can only come from that jump.
    pop.Kill(true);
    EXPECT_FLOAT_EQ(grow.LocalScale().x, 2);
    EXPECT_EQ(listener.completed, 1);
}

TEST_F(TweenTest, ASequenceEndsSilentlyWithItsTarget) {
    SceneObject& card = SceneObject::Create("Card");
    auto& listener = New<Listener>();
    Sequence sequence = Sequence::Create(card);
    sequence.Append(Tweens::LocalScale(card.GetTransform(), {2, 2, 2}, 1))
        .OnComplete({&listener, &Listener::Done});
    RunSeconds(0.2);
    // The target goes with most of the tween still ahead. The 1.5 seconds after it would be enough
    // to finish, so a completion, if it could come, would have come.
    Object::DestroyImmediate(&card);
    RunSeconds(1.5);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(listener.completed, 0);
}

TEST_F(TweenTest, APathPassesThroughEveryWaypointAndNamesEachOnArrival) {
    Transform& t = SceneObject::Create("Mover").GetTransform();
    auto& listener = New<Listener>();
    const std::vector<glm::vec3> points{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    Sequence sequence = Sequence::Create(t);
    sequence.Append(Tweens::CatmullRomPath(t, points, 2, 20, {&listener, &Listener::Reached}));
    float highest = 0;
    bool passedSecond = false;
    // Stepped one frame at a time because the peak and the closest pass would be lost in a longer
    // run.
    for (int frame = 0; frame < 150; ++frame) {
        RunFrames(1);
        highest = std::max(highest, t.Position().y);
        passedSecond = passedSecond || glm::length(t.Position() - points[1]) < 0.05f;
    }
    // The starting point is reported as well, as index 0, and none comes twice or out of order.
    EXPECT_EQ(listener.waypoints, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(passedSecond) << "the curve goes through its waypoints";
    EXPECT_NEAR(glm::length(t.Position() - points[3]), 0, 1e-4f);
    // The highest waypoints lie at 1, so the curve may bulge only slightly beyond them.
    EXPECT_NEAR(highest, 1, 0.1f);
}

/// Notes the order of its callbacks and where the mover stood at each.
class Recorder : public Object {
public:
    // The callback's id, then the mover's x at the moment of the call.
    std::vector<std::pair<int, float>> calls;
};

TEST_F(TweenTest, InsertedCallbacksRunInTimeThenInsertionOrderAndALongFrameSkipsNone) {
    Transform& t = SceneObject::Create("Mover").GetTransform();
    t.SetPosition({0, 0, 0});
    auto& recorder = New<Recorder>();
    Sequence sequence = Sequence::Create(t);
    // Ten units in one second makes x ten times the elapsed time, so the recorded x tells when a
    // callback ran.
    sequence.Append(Tweens::LinearPath(t, {{10, 0, 0}}, 1.0f));
    const auto note = [&recorder, &t](int id) {
        return Callback<void()>(
            &recorder, id, [&recorder, &t, id] { recorder.calls.push_back({id, t.Position().x}); });
    };
    // Inserted out of order on purpose: 1 comes later but runs first, being earlier in time, while
    // 2 and 3 share 0.5 and keep the order they were added in. The appended 4 lands at the end of
    // the move, at 1.
    sequence.InsertCallback(0.5f, note(2)).InsertCallback(0.25f, note(1));
    sequence.InsertCallback(0.5f, note(3)).AppendCallback(note(4));
    // One frame far longer than the whole sequence.
    RunFrames(1, 5.0);
    ASSERT_EQ(recorder.calls.size(), 4u);
    const int order[] = {1, 2, 3, 4};
    // Although a single frame covers everything, the tween is brought to each callback's time
    // before the call: 0.25 gives 2.5 and 0.5 gives 5, not 10.
    const float at[] = {2.5f, 5, 5, 10};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recorder.calls[i].first, order[i]) << i;
        EXPECT_NEAR(recorder.calls[i].second, at[i], 1e-4f) << "the tween reached its time first";
    }
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenTest, ALinearPathKeepsOneSpeedFromWhereTheObjectStandsAndAnEmptyOneHoldsStill) {
    Transform& t = SceneObject::Create("Mover").GetTransform();
    t.SetPosition({0, 0, 0});
    Sequence sequence = Sequence::Create(t);
    // 1 to the first point, then 3 more: a quarter of the time reaches (1, 0, 0).
    sequence.Append(Tweens::LinearPath(t, {{1, 0, 0}, {1, 3, 0}}, 4.0f))
        .Append(Tweens::LinearPath(t, {}, 1.0f));
    // The path is 4 units long and takes 4 seconds, so one second covers one unit. Sharing the
    // time equally between the legs would put the mover only halfway to the first point.
    RunFrames(60, 1.0 / 60);
    EXPECT_NEAR(t.Position().x, 1, 0.02f);
    EXPECT_NEAR(t.Position().y, 0, 0.02f);
    // At 4.2 the path is done and the empty move, from 4 to 5, is running; one second more passes
    // its end.
    RunSeconds(3.2);
    EXPECT_NEAR(glm::length(t.Position() - glm::vec3(1, 3, 0)), 0, 1e-4f);
    EXPECT_TRUE(sequence.IsActive()) << "the empty move still takes its second";
    RunSeconds(1);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenTest, ACallbackThatKillsItsSequenceStopsEverythingAfterIt) {
    Transform& t = SceneObject::Create("Mover").GetTransform();
    auto& recorder = New<Recorder>();
    Sequence sequence = Sequence::Create(t);
    sequence.AppendInterval(2);
    // Both callbacks stand at 0.5, so the kill happens while the second is already due in the same
    // step, and it must still be held back.
    sequence.InsertCallback(0.5f, Callback<void()>(&recorder, 1, [&recorder, &sequence] {
                                recorder.calls.push_back({1, 0});
                                sequence.Kill();
                            }));
    sequence.InsertCallback(
        0.5f, Callback<void()>(&recorder, 2, [&recorder] { recorder.calls.push_back({2, 0}); }));
    RunSeconds(3);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_FALSE(sequence.IsActive());
}

/// Starts the kind of sequence a screen flies a coin with: a move and a growth together, a pop,
/// a callback on the way and one at the end.
Sequence Fly(Transform& t, Listener& listener, float to) {
    // The move runs from 0 to 0.2 with the growth beside it until 0.1, then the punch from 0.2 to
    // 0.3. Waypoint 0 is noted at 0.05 and waypoint 1 at 0.3, just before completion, so a full
    // flight leaves two waypoints and one completion.
    Sequence sequence = Sequence::Create(t);
    sequence.Append(Tweens::Move(t, {to, 1, 0}, 0.2f).SetEase(Ease::OutQuad))
        .Join(Tweens::LocalScale(t, {2, 2, 2}, 0.1f))
        .Append(Tweens::PunchScale(t, {0.5f, 0.5f, 0}, 0.1f, 4))
        .InsertCallback(0.05f, Callback<void()>(&listener, "half",
                                                [&listener] { listener.waypoints.push_back(0); }))
        .Append(Tweens::Call(
            Callback<void()>(&listener, "call", [&listener] { listener.waypoints.push_back(1); })))
        .OnComplete(Callback<void()>(&listener, "done", [&listener] { ++listener.completed; }));
    // A caller may drop the handle: the sequence plays on without it.
    return sequence;
}

TEST_F(TweenTest, AThousandSequencesStartedAndPlayedToTheEndAfterAWarmUpAllocateNothing) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    // Ten bursts of a hundred coins, each burst landing before the next flies.
    constexpr int kBurst = 100;
    constexpr int kCount = 10 * kBurst;
    std::vector<Transform*> coins;
    for (int i = 0; i < kCount; ++i) coins.push_back(&SceneObject::Create("Coin").GetTransform());
    auto& listener = New<Listener>();
    const auto flyAll = [&] {
        for (int burst = 0; burst < kCount; burst += kBurst) {
            // The handle is dropped at once, so the state can go back to the pool as soon as the
            // sequence ends.
            for (int i = burst; i < burst + kBurst; ++i) Fly(*coins[size_t(i)], listener, float(i));
            // Longer than the 0.3 seconds of a flight, so each burst has given back its blocks
            // before the next one asks for them; the pool never needs more than one burst's worth.
            RunSeconds(0.5);
        }
    };
    flyAll();  // the pool takes in blocks of every size a sequence needs
    listener.completed = 0;
    listener.waypoints.clear();
    // Reserved before counting starts, so that the listener's own vector cannot grow while
    // allocations are counted.
    listener.waypoints.reserve(2 * kCount);

    engine::testing::AllocationCounter counter;
    flyAll();
    // Read before the checks below, which may allocate for themselves.
    const size_t allocations = counter.Count();

    EXPECT_EQ(allocations, 0u) << "states, tweeners and their shared values come from the pool";
    EXPECT_EQ(listener.completed, kCount);
    EXPECT_EQ(listener.waypoints.size(), size_t(2 * kCount));
    EXPECT_EQ(Sequence::ActiveCount(), 0u);
    EXPECT_FLOAT_EQ(coins[7]->Position().x, 7) << "each reached its own end";
    EXPECT_FLOAT_EQ(coins[7]->LocalScale().x, 2) << "the punch ends where it started";
}

// A race's movement is one long sequence whose callbacks hold their racer and a gate by handle,
// too much for a callback to keep inside itself: each fires without being copied, and a loop
// calls them again on every pass.
TEST_F(TweenTest, CallbacksWithSeveralCapturesFireOnEveryPassWithoutAllocating) {
    Transform& t = SceneObject::Create("Racer").GetTransform();
    auto& listener = New<Listener>();
    const Ref<Transform> gate(&SceneObject::Create("Gate").GetTransform());
    Sequence sequence = Sequence::Create(t);
    sequence.Append(Tweens::Move(t, {0, 0, 10}, 0.5f));
    for (int i = 0; i < 4; ++i) {
        // Placed at 0, 0.1, 0.2 and 0.3 of a pass that lasts 0.5. The one at 0 sits on the seam
        // between passes and must still fire once in each.
        sequence.InsertCallback(0.1f * float(i),
                                Callback<void()>(&listener, i, [&listener, gate, i] {
                                    if (gate) listener.waypoints.push_back(i);
                                }));
    }
    sequence.SetLoops(-1);
    listener.waypoints.reserve(200);
    // Stops before the first pass ends, so all four have fired once and none for a second time.
    RunSeconds(0.45);  // a first pass
    ASSERT_EQ(listener.waypoints.size(), 4u);
    size_t allocations = 0;
    {
        const bool counts = engine::testing::AllocationCounter::Available();
        engine::testing::AllocationCounter counter;
        // Ends at 5.45, within the eleventh pass and after its last callback: 11 passes of 4 make
        // the 44 expected below.
        RunSeconds(5);  // ten passes more
        // Without the hooks the count stays 0, and the calls themselves are still checked.
        if (counts) allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    ASSERT_EQ(listener.waypoints.size(), 4u * 11) << "each callback fired once a pass";
    EXPECT_EQ((std::vector<int>(listener.waypoints.end() - 4, listener.waypoints.end())),
              (std::vector<int>{0, 1, 2, 3}));
    // An endless sequence does not stop by itself, so it is ended here.
    sequence.Kill();
}

// A sequence's state goes back to the pool once its last handle goes, and the next sequence may
// be made in the same block: nothing of the killed one, neither its tweens nor its callbacks,
// may reach the new one, and a handle kept to the killed one stays inert.
TEST_F(TweenTest, ASequenceKilledHalfWayLeavesNothingBehindForTheOneMadeInItsPlace) {
    Transform& first = SceneObject::Create("First").GetTransform();
    Transform& second = SceneObject::Create("Second").GetTransform();
    auto& listener = New<Listener>();
    Sequence kept = Fly(first, listener, 10);
    // Halfway through the 0.2 second move, so the target is visibly between its start and 10 when
    // the kill comes.
    RunSeconds(0.1);
    kept.Kill();
    const glm::vec3 stoppedAt = first.Position();
    EXPECT_GT(stoppedAt.x, 0);
    EXPECT_LT(stoppedAt.x, 10);

    for (int round = 0; round < 3; ++round) {
        // Made and killed without a handle kept: its blocks go back at once.
        Fly(first, listener, 20).Kill();
        // Made right after blocks were given back, so it may well sit in one of them. Its end
        // differs in each round, which would reveal a value left over from an earlier sequence.
        Sequence next = Fly(second, listener, float(round + 1));
        // Even the kill that jumps to the end must not act through the old handle: it could
        // otherwise finish the new sequence or move the first target.
        kept.Kill(true);  // a second kill of the old handle does nothing
        kept.Goto(1);
        RunSeconds(0.5);
        EXPECT_FALSE(next.IsActive());
        EXPECT_FLOAT_EQ(second.Position().x, float(round + 1)) << round;
    }
    EXPECT_EQ(first.Position(), stoppedAt) << "no killed tween moved its target again";
    // One for each round's second flight; the four killed ones add nothing.
    EXPECT_EQ(listener.completed, 3) << "only the sequences that ran to their end completed";
    EXPECT_FALSE(kept.IsActive());
}

TEST_F(TweenTest, NothingOfASequenceRunsOnceItsTargetOrTheOwnerOfItsCallbacksIsGone) {
    SceneObject& card = SceneObject::Create("Card");
    auto& watcher = New<Listener>();
    auto& goneListener = New<Listener>();
    Transform& mover = SceneObject::Create("Mover").GetTransform();
    Sequence withGoneOwner = Fly(mover, goneListener, 5);
    Sequence withGoneTarget = Fly(card.GetTransform(), watcher, 5);
    // Stops before the first callback at 0.05, so each one is still ahead when the objects go.
    RunSeconds(0.02);
    // From here the reference must not be used, so this half is judged by the mover: losing an
    // owner silences its callbacks but leaves the tweens running, whereas losing the target ends
    // the whole sequence.
    Object::DestroyImmediate(&goneListener);
    Object::DestroyImmediate(&card);
    RunSeconds(1);
    EXPECT_FALSE(withGoneTarget.IsActive());
    EXPECT_EQ(watcher.completed, 0);
    EXPECT_TRUE(watcher.waypoints.empty()) << "no callback after the target went";
    EXPECT_FALSE(withGoneOwner.IsActive());
    EXPECT_FLOAT_EQ(mover.Position().x, 5) << "the tweens still play out on their live target";
}

}  // namespace
}  // namespace engine::animation
