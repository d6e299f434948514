// Blends, clear shots, standby, dolly paths, follow and aim stages, target groups and camera
// timelines, through the frame loop with the brain on an engine camera.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/async/routine.h"
#include "engine/async/scheduler.h"
#include "engine/camera/camera_blend.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_collider.h"
#include "engine/camera/camera_timeline.h"
#include "engine/camera/clear_shot.h"
#include "engine/camera/composer.h"
#include "engine/camera/smooth_path.h"
#include "engine/camera/target_group.h"
#include "engine/camera/tracked_dolly.h"
#include "engine/camera/transposer.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/collider.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_system.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace engine {
namespace {

using Style = CameraBlendDefinition::Style;

// Most tests here build a small rig with these makers, run whole frames, and read the result from
// the brain's transform. A few call UpdateCameraState directly instead, where the frame loop would
// add nothing.
class CameraMotionTest : public testing::EngineTest {
protected:
    // The brain sits on the same object as the engine camera, so moving the brain's transform
    // moves the picture. Tests that measure a rig's own motion pass a cut, which keeps the brain's
    // blend out of the numbers.
    CameraBrain& MakeBrain(CameraBlendDefinition blend = {Style::Linear, 1, {}}) {
        SceneObject& object = SceneObject::Create("Main Camera");
        object.AddComponent<render::Camera>();
        auto& brain = object.AddComponent<CameraBrain>();
        brain.defaultBlend = blend;
        return brain;
    }

    // The position is set in the world after the parent is given, so a child camera lands at the
    // stated point wherever its holder stands.
    VirtualCamera& MakeCamera(const std::string& name, int priority, glm::vec3 at,
                              Transform* parent = nullptr) {
        SceneObject& object = SceneObject::Create(name, parent);
        object.GetTransform().SetPosition(at);
        auto& camera = object.AddComponent<VirtualCamera>();
        camera.priority = priority;
        return camera;
    }

    // The waypoints are written straight into the public list, which tells the path nothing, so
    // the cached distances are dropped by hand once the list and the loop flag are final.
    SmoothPath& MakePath(std::vector<glm::vec3> points, bool looped = false) {
        SceneObject& object = SceneObject::Create("Path");
        auto& path = object.AddComponent<SmoothPath>();
        for (glm::vec3 p : points) path.waypoints.push_back({p, 0});
        path.looped = looped;
        path.InvalidateDistanceCache();
        return path;
    }

    static glm::vec3 Seen(const CameraBrain& brain) { return brain.GetTransform().Position(); }
};

// Each entry has its own time, so the time alone tells which one was chosen. A to B gives 3
// although both wildcard entries match too, A to C gives 4 because the first of two equal pairs
// wins, and X to Y matches nothing and takes the fallback's 0.
TEST(CameraBlend, CustomBlendsPreferTheExactPairThenFromThenTo) {
    const CameraBlendDefinition fallback{Style::Cut, 0, {}};
    const std::vector<CustomBlend> blends = {
        {"A", std::string(kAnyCamera), {Style::Linear, 1, {}}},
        {std::string(kAnyCamera), "B", {Style::EaseIn, 2, {}}},
        {"A", "B", {Style::HardIn, 3, {}}},
        {"A", "C", {Style::EaseOut, 4, {}}},
        {"A", "C", {Style::HardOut, 5, {}}},
    };
    const std::tuple<const char*, const char*, float> cases[] = {
        {"A", "B", 3}, {"A", "C", 4}, {"A", "D", 1}, {"X", "B", 2}, {"X", "Y", 0}};
    for (const auto& [from, to, time] : cases)
        EXPECT_EQ(FindBlend(blends, from, to, fallback).time, time) << from << " to " << to;

    // Cut is left out, as it has no curve to climb. The others have to start at 0, end at 1 and
    // never fall in between, or a blend would jump at its ends or move backwards.
    for (Style style : {Style::EaseInOut, Style::EaseIn, Style::EaseOut, Style::HardIn,
                        Style::HardOut, Style::Linear}) {
        const CameraBlendDefinition blend{style, 1, {}};
        EXPECT_FLOAT_EQ(blend.Amount(0), 0) << int(style);
        EXPECT_FLOAT_EQ(blend.Amount(1), 1) << int(style);
        float last = 0;
        for (float t = 0.05f; t <= 1; t += 0.05f) {
            EXPECT_GE(blend.Amount(t), last) << int(style) << " never goes back";
            last = blend.Amount(t);
        }
    }
    // At a fifth of the time an ease-in is still behind the straight line and an ease-out already
    // ahead of it, which catches the two curves being swapped.
    EXPECT_LT((CameraBlendDefinition{Style::EaseIn, 1, {}}.Amount(0.2f)), 0.2f);
    EXPECT_GT((CameraBlendDefinition{Style::EaseOut, 1, {}}.Amount(0.2f)), 0.2f);
}

// The custom entries cover any camera to Far and Far to Near. Every other change, such as Far to
// Other, falls back to the brain's one-second default, and the steps below use all three.
TEST_F(CameraMotionTest, TheBrainBlendsByNameAndStartsAgainFromTheMomentOfAChange) {
    CameraBrain& brain = MakeBrain({Style::Linear, 1, {}});
    auto& blends = New<CameraBlenderSettings>();
    blends.customBlends = {{std::string(kAnyCamera), "Far", {Style::Linear, 2, {}}},
                           {"Far", "Near", {Style::Cut, 0, {}}}};
    brain.customBlends = &blends;
    VirtualCamera& near = MakeCamera("Near", 10, {0, 0, 0});
    RunFrames(1);
    EXPECT_EQ(Seen(brain), glm::vec3(0)) << "the first camera is shown at once";

    VirtualCamera& far = MakeCamera("Far", 20, {10, 0, 0});
    // Sixty frames make one second, half of the two-second blend from x 0 to x 10, hence about 5.
    RunFrames(60);  // one second of the two-second blend to "Far"
    EXPECT_TRUE(brain.IsBlending());
    EXPECT_NEAR(Seen(brain).x, 5, 0.1f);
    EXPECT_EQ(brain.ActiveVirtualCamera(), &far);

    // Priority 1 puts Far below Near's 10, so Near takes over without being touched itself.
    far.SetPriority(1);  // back to Near: "Far" to "Near" cuts
    RunFrames(1);
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_EQ(Seen(brain), glm::vec3(0));

    VirtualCamera& other = MakeCamera("Other", 0, {0, 0, 0});
    // Thirty frames are a quarter of the two-second blend, so the picture stands near x 2.5 when
    // the next change interrupts it.
    far.SetPriority(30);
    RunFrames(30);
    const float halfway = Seen(brain).x;
    // The new blend has to start from the half-blended picture. Starting from Far's own place
    // would show x near 10 at once, while one frame from 2.5 towards 0 moves only about 0.04.
    other.SetPriority(40);  // a change within a blend: the default blend, from this picture
    RunFrames(1);
    EXPECT_NEAR(Seen(brain).x, halfway, 0.2f) << "no jump";
    // Slightly more than the default second, so the last blend is over and the position can be
    // compared exactly.
    RunSeconds(1.1);
    EXPECT_EQ(Seen(brain), glm::vec3(0));
    EXPECT_EQ(brain.ActiveVirtualCamera(), &other);
    EXPECT_NE(&near, &other);
}

// The cameras stand 60 units apart on either side of the target. Every frame of the two-second
// blend is checked, not just the middle, since the target could slip out of view at any point of
// the turn.
TEST_F(CameraMotionTest, ABlendBetweenFarApartCamerasKeepsTheirSharedTargetInFrame) {
    CameraBrain& brain = MakeBrain({Style::Linear, 2, {}});
    SceneObject& focus = SceneObject::Create("Focus");
    focus.GetTransform().SetPosition({0, 0, 20});
    // Two cameras on either side of the target, each looking straight at it: a plain turn from
    // one to the other would look past it halfway.
    const auto aimed = [&](const std::string& name, int priority, glm::vec3 at) -> VirtualCamera& {
        VirtualCamera& camera = MakeCamera(name, priority, at);
        camera.lookAt = &focus.GetTransform();
        auto& aim = camera.GetSceneObject().AddComponent<Composer>();
        // Without damping each camera holds the target dead centre by itself, so any drift
        // measured below comes from the blend.
        aim.horizontalDamping = aim.verticalDamping = 0;
        return camera;
    };
    aimed("Left", 10, {-30, 2, 20});
    RunFrames(2);
    aimed("Right", 20, {30, 2, 14});
    for (int frame = 0; frame < 120; ++frame) {
        RunFrames(1);
        const CameraState& state = brain.CurrentState();
        // The inverse rotation brings the target into the camera's own frame, where z is the
        // distance ahead. Dividing x and y by z gives the tangent of the angle off the view axis,
        // and 0.05 is a little under three degrees.
        const glm::vec3 seen =
            glm::inverse(state.rotation) * (focus.GetTransform().Position() - state.position);
        // Checked before the division: a target behind the camera has a negative z, and its ratios
        // could still look small.
        ASSERT_GT(seen.z, 0) << "frame " << frame;
        const float across = std::abs(seen.x / seen.z), up = std::abs(seen.y / seen.z);
        EXPECT_LT(across, 0.05f) << "frame " << frame;
        EXPECT_LT(up, 0.05f) << "frame " << frame;
    }
}

// The brain cuts here, so the gradual movement seen below can only come from the clear shot's own
// blend between its children.
TEST_F(CameraMotionTest, AClearShotShowsItsChildOfHighestPriorityWithItsOwnBlends) {
    CameraBrain& brain = MakeBrain({Style::Cut, 0, {}});
    SceneObject& holder = SceneObject::Create("ClearShot");
    auto& shot = holder.AddComponent<ClearShot>();
    shot.defaultBlend = {Style::Cut, 0, {}};
    shot.customBlends = {{std::string(kAnyCamera), "Second", {Style::Linear, 1, {}}}};
    VirtualCamera& first = MakeCamera("First", 10, {0, 0, 0}, &holder.GetTransform());
    VirtualCamera& second = MakeCamera("Second", 0, {4, 0, 0}, &holder.GetTransform());
    // Third has the same priority as First but was made later, so it shows that order among the
    // children breaks a tie.
    MakeCamera("Third", 10, {8, 0, 0}, &holder.GetTransform());
    RunFrames(1);
    EXPECT_EQ(brain.ActiveVirtualCamera(), &shot) << "children are not cameras of the brain";
    EXPECT_EQ(shot.LiveChild(), &first) << "ties go to the first child";
    EXPECT_EQ(shot.ChildCameras().size(), 3u);
    EXPECT_EQ(Seen(brain), glm::vec3(0));
    EXPECT_EQ(holder.GetTransform().Position(), glm::vec3(0)) << "the holder stays put";

    second.SetPriority(20);
    // Half of the shot's one-second blend to Second: x is halfway from 0 to 4.
    RunFrames(30);
    EXPECT_TRUE(shot.IsBlending());
    EXPECT_NEAR(Seen(brain).x, 2, 0.1f);
    RunSeconds(0.6);
    EXPECT_EQ(Seen(brain), glm::vec3(4, 0, 0));
    // With First and Second off, Third is the only child left. The shot's custom entry applies
    // only to blends towards Second, so the change to Third takes the default cut and is complete
    // after one frame.
    first.GetSceneObject().SetActive(false);
    second.GetSceneObject().SetActive(false);
    RunFrames(1);
    EXPECT_EQ(Seen(brain), glm::vec3(8, 0, 0)) << "a cut to the one left";
}

// The holder stays at the origin while its child looks from (0, 10, -20), so a blend that read the
// switched-off set's own transform would start from the wrong place. The right halfway point is y
// (10 + 2) / 2 = 6 and z (-20 - 4) / 2 = -12; from the origin it would be y 1 and z -2.
TEST_F(CameraMotionTest, ABlendFromASetSwitchedOffStartsFromWhatTheScreenShowed) {
    CameraBrain& brain = MakeBrain({Style::Linear, 1, {}});
    SceneObject& freeSet = SceneObject::Create("FreeSet");
    SceneObject& holder = SceneObject::Create("ClearShot", &freeSet.GetTransform());
    holder.AddComponent<ClearShot>().priority = 10;
    MakeCamera("High", 10, {0, 10, -20}, &holder.GetTransform());
    RunFrames(1);
    ASSERT_EQ(Seen(brain), glm::vec3(0, 10, -20));

    // The race's switch: the free set goes off as the follow set comes on.
    freeSet.SetActive(false);
    MakeCamera("Follow", 10, {0, 2, -4});
    RunFrames(30);
    EXPECT_TRUE(brain.IsBlending());
    EXPECT_NEAR(Seen(brain).y, 6, 0.3f)
        << "halfway from the old picture, not from the set's origin";
    EXPECT_NEAR(Seen(brain).z, -12, 0.5f);
}

// The camera that is blended away from is already off and no longer updates, so its last picture
// has to be carried along by the movement of the target it looked at.
TEST_F(CameraMotionTest, APictureLeftByACameraSwitchedOffGoesAlongWithTheTargetItShowed) {
    CameraBrain& brain = MakeBrain({Style::Linear, 1, {}});
    SceneObject& runner = SceneObject::Create("Runner");
    VirtualCamera& behind = MakeCamera("Behind", 10, {0, 2, -10});
    behind.lookAt = &runner.GetTransform();
    RunFrames(1);
    ASSERT_EQ(Seen(brain), glm::vec3(0, 2, -10));

    // The follow cameras' switch: one goes off as the next comes on, and the racer runs on.
    behind.GetSceneObject().SetActive(false);
    VirtualCamera& side = MakeCamera("Side", 10, {10, 2, 0});
    side.lookAt = &runner.GetTransform();
    RunFrames(1);
    ASSERT_TRUE(brain.IsBlending());
    // The runner's jump of 20 takes the old picture from z -10 to z 10. Two frames into the
    // one-second blend towards Side at z 0, that leaves about 9.7; an unmoved picture would give a
    // negative z.
    runner.GetTransform().SetPosition({0, 0, 20});
    RunFrames(1);
    EXPECT_GT(Seen(brain).z, 9) << "the old picture moved on with the racer, not stayed behind";
    runner.GetTransform().SetPosition({0, 0, 40});
    // Together with the two single frames before it this makes 30 frames, half of the blend. The
    // old picture is at z 30 by now, so the middle is z 15 and x 5.
    RunFrames(28);
    // Halfway between the old picture, now 10 behind the racer at 40, and the side camera.
    EXPECT_NEAR(Seen(brain).z, 15, 0.6f);
    EXPECT_NEAR(Seen(brain).x, 5, 0.3f);
}

// Each waiting camera rides a dolly towards the same runner, so its z tells whether it was
// updated: 0 if not, 40 if so.
TEST_F(CameraMotionTest, WaitingCamerasUpdateByTheirStandbyModes) {
    MakeBrain({Style::Cut, 0, {}});
    SmoothPath& path = MakePath({{0, 0, 0}, {0, 0, 100}});
    SceneObject& runner = SceneObject::Create("Runner");
    // The far higher priority keeps this camera live, so the others remain on standby throughout.
    MakeCamera("Shown", 100, {0, 5, 0});
    const StandbyUpdate modes[] = {StandbyUpdate::Never, StandbyUpdate::Always,
                                   StandbyUpdate::RoundRobin, StandbyUpdate::RoundRobin};
    std::vector<VirtualCamera*> waiting;
    for (StandbyUpdate mode : modes) {
        VirtualCamera& camera = MakeCamera("Waiting", 1, {0, 0, 0});
        camera.standbyUpdate = mode;
        camera.follow = &runner.GetTransform();
        auto& dolly = camera.GetSceneObject().AddComponent<TrackedDolly>();
        dolly.path = &path;
        // Undamped, a single update carries the dolly all the way to 40. With damping a partial
        // value would blur the count of updates.
        dolly.zDamping = 0;
        dolly.autoDolly.enabled = true;
        waiting.push_back(&camera);
    }
    runner.GetTransform().SetPosition({0, 0, 40});
    RunFrames(1);
    EXPECT_EQ(waiting[0]->GetTransform().Position().z, 0) << "never";
    EXPECT_NEAR(waiting[1]->GetTransform().Position().z, 40, 0.01f) << "always";
    const float a = waiting[2]->GetTransform().Position().z;
    const float b = waiting[3]->GetTransform().Position().z;
    // The sum is checked rather than each camera, because the test does not depend on which of the
    // two goes first: 40 means one at the goal and one still at 0.
    EXPECT_NEAR(a + b, 40, 0.01f) << "round robin: one of the two this frame";
    // The second frame gives the other camera its turn. The runner has not moved, so the first one
    // is still at 40.
    RunFrames(1);
    EXPECT_NEAR(waiting[2]->GetTransform().Position().z, 40, 0.01f);
    EXPECT_NEAR(waiting[3]->GetTransform().Position().z, 40, 0.01f);
}

TEST_F(CameraMotionTest, ASmoothPathPassesItsWaypointsWithoutAKink) {
    SmoothPath& path = MakePath({{0, 0, 0}, {10, 0, 10}, {0, 5, 20}, {-5, 0, 30}});
    // Waypoints are local to the path's object while EvaluatePosition answers in the world, and
    // moving the object off the origin tells the two apart.
    path.GetTransform().SetPosition({100, 0, 0});
    for (size_t i = 0; i < path.waypoints.size(); ++i) {
        const glm::vec3 at = path.EvaluatePosition(float(i));
        EXPECT_NEAR(glm::distance(at, path.waypoints[i].position + glm::vec3(100, 0, 0)), 0, 1e-4)
            << i;
    }
    // Only the inner waypoints have a curve on both sides. The directions just before and just
    // after each have to agree to within about a degree, or a camera on the path would visibly
    // swerve there.
    for (float knot : {1.0f, 2.0f}) {
        const glm::vec3 before = glm::normalize(path.EvaluateTangent(knot - 1e-3f));
        const glm::vec3 after = glm::normalize(path.EvaluateTangent(knot + 1e-3f));
        EXPECT_GT(glm::dot(before, after), 0.9999f) << knot;
    }
    // Units: there and back, and the ends.
    for (PathUnits units : {PathUnits::PathUnits, PathUnits::Distance, PathUnits::Normalized}) {
        // A position is turned into the unit and back, so both conversions have to be each other's
        // inverse. The looser tolerance leaves room for distances that are measured by sampling.
        const float native = path.ToNativeUnits(path.FromNativeUnits(1.7f, units), units);
        EXPECT_NEAR(native, 1.7f, 2e-3f) << int(units);
    }
    // Four waypoints on an open path span native positions 0 to 3, so the normalised end, 1, is 3.
    EXPECT_FLOAT_EQ(path.ToNativeUnits(1, PathUnits::Normalized), 3);
    EXPECT_FLOAT_EQ(path.ToNativeUnits(9, PathUnits::PathUnits), 3) << "clamped on an open path";
    // The point is lifted slightly off the curve, so the search has to project it back and not
    // merely recognise a point of the path.
    EXPECT_NEAR(path.FindClosestPoint(path.EvaluatePosition(2.3f) + glm::vec3(0, 0.01f, 0)), 2.3f,
                0.01f);

    SmoothPath& line = MakePath({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    EXPECT_NEAR(line.PathLength(), 20, 1e-3);
    EXPECT_NEAR(line.EvaluatePosition(line.ToNativeUnits(5, PathUnits::Distance)).z, 5, 0.05f);
    SmoothPath& ring = MakePath({{10, 0, 0}, {0, 0, 10}, {-10, 0, 0}, {0, 0, -10}}, true);
    // A loop of four waypoints runs to 4, not 3, because the way back to the start counts as a
    // segment. Position 4.5 is therefore half a segment past the start, the same place as 0.5.
    EXPECT_FLOAT_EQ(ring.MaxPosition(), 4);
    EXPECT_NEAR(glm::distance(ring.EvaluatePosition(4.5f), ring.EvaluatePosition(0.5f)), 0, 1e-4);
    const SmoothPath::ControlPoints controls = ring.GetControlPoints();
    ASSERT_EQ(controls.first.size(), 4u) << "a loop has a segment back to the start";
    EXPECT_EQ(MakePath({{0, 0, 0}}).GetControlPoints().first.size(), 0u);
    line.resolution = 2000000000;  // a typo in a file: measured at the largest resolution
    // The length was already read above, so the new resolution only counts once the cache is
    // dropped.
    line.InvalidateDistanceCache();
    EXPECT_NEAR(line.PathLength(), 20, 1e-2);
}

// The path runs beside the runner at x 5 and y 2, so z follows the runner while x shows that the
// camera stays on the path.
TEST_F(CameraMotionTest, ADollyFollowsItsTargetAlongThePathAndTrailsByItsDamping) {
    CameraBrain& brain = MakeBrain({Style::Cut, 0, {}});
    SmoothPath& path = MakePath({{5, 2, 0}, {5, 2, 50}, {5, 2, 100}});
    SceneObject& runner = SceneObject::Create("Runner");
    VirtualCamera& camera = MakeCamera("Dolly", 10, {0, 0, 0});
    camera.follow = &runner.GetTransform();
    auto& dolly = camera.GetSceneObject().AddComponent<TrackedDolly>();
    dolly.path = &path;
    dolly.autoDolly.enabled = true;
    dolly.xDamping = dolly.yDamping = dolly.zDamping = 0.5f;
    runner.GetTransform().SetPosition({0, 0, 20});
    RunFrames(1);
    EXPECT_NEAR(Seen(brain).z, 20, 0.05f) << "a fresh start goes straight to the goal";
    EXPECT_NEAR(Seen(brain).x, 5, 1e-3f);

    // A jump of 40 in one frame: the dolly has to start moving at once, past 20.5, yet cover less
    // than half of the way.
    runner.GetTransform().SetPosition({0, 0, 60});
    RunFrames(1);
    EXPECT_GT(Seen(brain).z, 20.5f);
    EXPECT_LT(Seen(brain).z, 40) << "damped: it trails";
    RunSeconds(0.6);
    EXPECT_NEAR(Seen(brain).z, 60, 0.5f) << "and catches up in about the damping time";

    // The offset is read in the dolly's position units, so the units change with it. In distance,
    // -10 means ten units behind the closest point, 60 - 10 = 50; in native units this path only
    // runs from 0 to 2.
    dolly.autoDolly.positionOffset = -10;
    dolly.positionUnits = PathUnits::Distance;
    dolly.zDamping = 0;
    RunFrames(1);
    EXPECT_NEAR(Seen(brain).z, 50, 0.1f) << "an offset along the path in its units";
}

// One second of a two-second timeline puts the normalised position at 0.5, which is z 30 on a path
// 60 long.
TEST_F(CameraMotionTest, ATimelineTakesADollyAlongItsWholePathOverItsDuration) {
    CameraBrain& brain = MakeBrain({Style::Cut, 0, {}});
    SmoothPath& path = MakePath({{0, 0, 0}, {0, 0, 30}, {0, 0, 60}});
    VirtualCamera& camera = MakeCamera("Intro", 10, {});
    camera.standbyUpdate = StandbyUpdate::Never;
    auto& dolly = camera.GetSceneObject().AddComponent<TrackedDolly>();
    dolly.path = &path;
    dolly.positionUnits = PathUnits::Normalized;
    dolly.zDamping = 0;
    auto& timeline = New<CameraTimeline>();
    timeline.duration = 2;
    auto& player = camera.GetSceneObject().AddComponent<TimelinePlayer>();
    int stopped = 0;
    // A counter, not a flag, because the run below goes on after the end is reached and the notice
    // must still come only once.
    player.stopped.Add(Forever, "stopped", [&] { ++stopped; });
    player.timeline = &timeline;
    player.Bind(dolly);
    EXPECT_DOUBLE_EQ(player.Duration(), 2);
    player.Play();
    RunSeconds(1);
    EXPECT_NEAR(Seen(brain).z, 30, 0.6f);
    RunSeconds(1.2);
    EXPECT_NEAR(Seen(brain).z, 60, 1e-3f);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(stopped, 1);

    // The curve now falls from 1 to 0. Half a second is a quarter of the duration, so the value is
    // 0.75 and the dolly stands at z 45. The player has stopped by then, so this also shows that
    // setting the time moves the dolly without playing.
    timeline.position = animation::AnimationCurve::Linear(0, 1, 1, 0);  // backwards
    player.SetTime(0.5);
    RunFrames(1);
    EXPECT_NEAR(Seen(brain).z, 45, 0.6f);
}

// The target faces +x, so five units behind it is (5, 2, 0) when the offset turns with the target
// and (10, 2, -5) when it is taken in the world. No brain is involved; the camera is updated
// directly.
TEST_F(CameraMotionTest, BindingModesTakeTheFollowOffsetInTheirFrames) {
    using Mode = Transposer::BindingMode;
    SceneObject& target = SceneObject::Create("Target");
    target.GetTransform().SetPosition({10, 0, 0});
    target.GetTransform().SetEulerAngles({0, 90, 0});  // facing +x
    VirtualCamera& camera = MakeCamera("Follow", 10, {10, 0, -20});
    camera.follow = &target.GetTransform();
    auto& body = camera.GetSceneObject().AddComponent<Transposer>();
    body.followOffset = {0, 2, -5};
    body.xDamping = body.yDamping = body.zDamping = 0;
    const std::pair<Mode, glm::vec3> cases[] = {
        {Mode::WorldSpace, {10, 2, -5}},
        {Mode::LockToTargetWithWorldUp, {5, 2, 0}},
        {Mode::LockToTarget, {5, 2, 0}},
        {Mode::SimpleFollowWithWorldUp, {10, 2, -5}},  // stays on its side, behind
    };
    for (const auto& [mode, expected] : cases) {
        body.bindingMode = mode;
        // The simple follow mode depends on where the camera already stands, and the case before
        // it leaves the camera at (5, 2, 0), so each case starts again from the same place.
        camera.GetTransform().SetPosition({10, 0, -20});
        camera.UpdateCameraState(-1);
        EXPECT_NEAR(glm::distance(camera.GetTransform().Position(), expected), 0, 1e-4)
            << int(mode);
    }
    body.bindingMode = Mode::LockToTargetOnAssign;
    // This update takes the target's rotation while it still faces +x. The later step of 0.1 sees
    // the target turned back to zero, where an offset that followed the turn would give (10, 2,
    // -5).
    camera.UpdateCameraState(-1);
    target.GetTransform().SetEulerAngles({0, 0, 0});
    camera.UpdateCameraState(0.1f);
    EXPECT_NEAR(glm::distance(camera.GetTransform().Position(), glm::vec3(5, 2, 0)), 0, 1e-4)
        << "keeps the rotation it started with";
}

TEST_F(CameraMotionTest, AComposerPutsItsTargetWhereTheScreenPositionSays) {
    // The aspect ratio used by the composer and the one in the projection below have to match, or
    // screenX would be checked against a picture of another width.
    ui::Screen::SetSize({540, 960});
    CameraBrain& brain = MakeBrain({Style::Cut, 0, {}});
    render::Camera& lens = *brain.GetSceneObject().GetComponent<render::Camera>();
    SceneObject& target = SceneObject::Create("Target");
    target.GetTransform().SetPosition({3, 1, 12});
    VirtualCamera& camera = MakeCamera("Aim", 10, {0, 4, 0});
    camera.lookAt = &target.GetTransform();
    auto& aim = camera.GetSceneObject().AddComponent<Composer>();
    aim.horizontalDamping = aim.verticalDamping = 0;
    // Projects the target through the engine camera itself, not the rig's own numbers, and maps
    // clip space from -1..1 to 0..1. A clip x of -0.4 becomes 0.3.
    const auto onScreen = [&] {
        const glm::vec4 clip =
            lens.ViewProjection(540.0f / 960.0f) * glm::vec4(target.GetTransform().Position(), 1);
        return glm::vec2(clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f);
    };
    RunFrames(1);
    EXPECT_NEAR(onScreen().x, 0.5f, 1e-3f);
    EXPECT_NEAR(onScreen().y, 0.5f, 1e-3f);
    aim.screenX = 0.3f;
    aim.screenY = 0.7f;
    RunFrames(1);
    EXPECT_NEAR(onScreen().x, 0.3f, 0.01f);
    EXPECT_NEAR(onScreen().y, 0.7f, 0.01f);

    aim.screenX = aim.screenY = 0.5f;
    // Only the horizontal turn is damped. The target crosses from x 3 to x -6, so it appears left
    // of the middle until the camera has caught up.
    aim.horizontalDamping = 1;
    target.GetTransform().SetPosition({-6, 1, 12});
    RunFrames(1);
    EXPECT_LT(onScreen().x, 0.45f) << "damped: the turn lags behind";
    RunSeconds(1.5);
    EXPECT_NEAR(onScreen().x, 0.5f, 0.01f);
}

TEST_F(CameraMotionTest, ADampedCameraComesToRestOnItsGoalAndStaysThereThroughLongFrames) {
    ui::Screen::SetSize({540, 960});
    // Frames as short and uneven as a fast machine's; at rest, now and then a hitch of a tenth
    // of a second, whose long step alone would count.
    const double frames[] = {0.002, 0.003, 0.0025, 0.004};
    int frame = 0;
    // The frame counter lives outside the lambda, so the uneven pattern and the hitches go on from
    // one call to the next. A run of 1000 frames with hitches holds ten long ones.
    const auto runUneven = [&](int count, bool hitches = false) {
        for (int i = 0; i < count; ++i, ++frame)
            RunFrames(1, hitches && frame % 100 == 99 ? 0.1 : frames[frame % std::size(frames)]);
    };
    CameraBrain& brain = MakeBrain({Style::Cut, 0, {}});
    render::Camera& lens = *brain.GetSceneObject().GetComponent<render::Camera>();
    SceneObject& runner = SceneObject::Create("Runner");
    SmoothPath& path = MakePath({{5, 2, 0}, {5, 2, 100}, {5, 2, 200}});
    VirtualCamera& follow = MakeCamera("Follow", 10, {0, 0, 0});
    follow.follow = follow.lookAt = &runner.GetTransform();
    auto& body = follow.GetSceneObject().AddComponent<Transposer>();
    body.followOffset = {0, 6, -11};
    auto& aim = follow.GetSceneObject().AddComponent<Composer>();
    aim.screenY = 0.38f;
    VirtualCamera& dolly = MakeCamera("Dolly", 0, {0, 0, 0});
    dolly.follow = dolly.lookAt = &runner.GetTransform();
    auto& track = dolly.GetSceneObject().AddComponent<TrackedDolly>();
    track.path = &path;
    track.autoDolly.enabled = true;
    track.xDamping = track.yDamping = 0.5f;
    dolly.GetSceneObject().AddComponent<Composer>().horizontalDamping = 2;
    // Both goals belong to the runner at z 197. The follow camera adds its offset, 6 up and 11
    // back, which gives z 186; the dolly takes the nearest point of a path at x 5 and y 2, so z
    // 197.
    const std::pair<VirtualCamera*, glm::vec3> rigs[] = {{&follow, {0, 6, 186}},
                                                         {&dolly, {5, 2, 197}}};
    for (const auto& [rig, goal] : rigs) {
        // Priority 20 beats the other rig, and the 0 at the end of the loop hands over to the next
        // one.
        rig->SetPriority(20);
        runner.GetTransform().SetPosition({0, 0, 10});
        runUneven(10);
        runner.GetTransform().SetPosition({0, 0, 197});  // the finish, far ahead
        runUneven(5000);                                 // about 15 seconds
        EXPECT_NEAR(glm::distance(Seen(brain), goal), 0, 0.01f) << rig->CameraName();
        const glm::vec3 position = Seen(brain);
        const glm::quat rotation = brain.GetTransform().Rotation();
        const float fieldOfView = lens.fieldOfView;
        int moved = 0;
        for (int i = 0; i < 1000; ++i) {
            runUneven(1, /*hitches=*/true);
            // Compared without a tolerance on purpose: a camera that creeps towards its goal by
            // tiny amounts would pass any tolerance, yet its picture would never come to rest.
            if (Seen(brain) != position || brain.GetTransform().Rotation() != rotation ||
                lens.fieldOfView != fieldOfView)
                ++moved;
        }
        EXPECT_EQ(moved, 0) << rig->CameraName() << " at rest stays to the bit";

        // The target moves but no time passes, so a damped camera has to keep its place. The next
        // short frame then shows that it was at rest and not stuck.
        runner.GetTransform().SetPosition({0, 0, 197.5f});
        RunFrames(1, 0.0);
        EXPECT_EQ(Seen(brain), position) << rig->CameraName() << " stands still with the game";
        RunFrames(1, 0.002);
        EXPECT_NE(Seen(brain), position) << rig->CameraName() << " and follows on after it";
        rig->SetPriority(0);
    }
}

// A weighs 1 and B weighs 3, so the average is (0 * 1 + 10 * 3) / 4 = 7.5. The centre ignores the
// size of the weights and takes the middle of the span from A to B, 5. The sphere reaches 5 to
// either member plus that member's radius of 1, hence 6.
TEST_F(CameraMotionTest, ATargetGroupWeighsItsMembersAndFramesThemAll) {
    SceneObject& group = SceneObject::Create("Group");
    auto& targets = group.AddComponent<TargetGroup>();
    SceneObject& a = SceneObject::Create("A");
    SceneObject& b = SceneObject::Create("B");
    SceneObject& c = SceneObject::Create("C");
    a.GetTransform().SetPosition({0, 0, 0});
    b.GetTransform().SetPosition({10, 0, 0});
    c.GetTransform().SetPosition({100, 0, 0});
    EXPECT_TRUE(targets.IsEmpty());
    targets.AddMember(a.GetTransform(), 1, 1);
    targets.AddMember(b.GetTransform(), 3, 1);
    targets.AddMember(c.GetTransform(), 0, 1);
    targets.positionMode = TargetGroup::PositionMode::GroupAverage;
    EXPECT_NEAR(targets.Center().x, 7.5f, 1e-4) << "weighted; a weight of 0 leaves C out";
    targets.positionMode = TargetGroup::PositionMode::GroupCenter;
    EXPECT_NEAR(targets.Center().x, 5, 1e-4) << "the middle of the box";
    EXPECT_NEAR(targets.BoundingSphere().radius, 6, 1e-4) << "half the span plus a radius";
    // The group moves its own object to the centre during a frame, which is what lets a camera
    // simply look at the group's transform.
    RunFrames(1);
    EXPECT_NEAR(group.GetTransform().Position().x, 5, 1e-4);

    // Framed by a composer: the field of view grows with the group.
    MakeBrain({Style::Cut, 0, {}});
    VirtualCamera& camera = MakeCamera("Frame", 10, {5, 0, -30});
    camera.lookAt = &group.GetTransform();
    auto& aim = camera.GetSceneObject().AddComponent<Composer>();
    aim.groupFramingSize = 0.8f;
    aim.verticalDamping = 0;
    RunFrames(1);
    const float narrow = camera.State().lens.fieldOfView;
    // C is already a member with weight 0, and giving it a real weight stretches the group from 10
    // to 100 units, so the view has to widen, up to the composer's limit.
    targets.AddMember(c.GetTransform(), 1, 1);
    RunFrames(1);
    EXPECT_GT(camera.State().lens.fieldOfView, narrow);
    EXPECT_LE(camera.State().lens.fieldOfView, aim.maximumFieldOfView);
    targets.RemoveMember(c.GetTransform());
    // One removal has to be enough although C was added twice.
    EXPECT_EQ(targets.FindMember(c.GetTransform()), -1);
}

// The wall is one unit thick around z 5, so its face towards the target is at 5.5. The camera
// moves past the wall to that side and keeps its radius of 0.25 away, which gives 5.75.
TEST_F(CameraMotionTest, TheColliderExtensionKeepsAWallFromHidingTheTarget) {
    SceneObject& target = SceneObject::Create("Target");
    target.GetTransform().SetPosition({0, 0, 10});
    auto& wall = SceneObject::Create("Wall").AddComponent<physics::BoxCollider>();
    wall.GetTransform().SetPosition({0, 0, 5});
    wall.size = {10, 10, 1};
    VirtualCamera& camera = MakeCamera("Shot", 10, {0, 0, 0});
    camera.lookAt = &target.GetTransform();
    auto& collider = camera.GetSceneObject().AddComponent<CameraCollider>();
    collider.cameraRadius = 0.25f;
    camera.UpdateCameraState(-1);
    EXPECT_TRUE(collider.CameraWasDisplaced());
    EXPECT_NEAR(camera.State().position.z, 5.75f, 0.05f) << "in front of the wall's face";

    collider.SetEnabled(false);
    // Put back by hand, so the check does not depend on where the displaced update left the
    // transform.
    camera.GetTransform().SetPosition({0, 0, 0});
    camera.UpdateCameraState(-1);
    EXPECT_EQ(camera.State().position, glm::vec3(0)) << "switched off, as generated cameras are";
}

// Counts after each resume, so the number equals the frames the routine really ran in. It never
// ends by itself and writes through the caller's pointer, so the caller has to stop it while the
// counter still exists.
Routine EveryFrame(int* frames) {
    for (;;) {
        co_await NextFrame{};
        ++*frames;
    }
}

TEST_F(CameraMotionTest, ASteadyFrameOfARaceRigAndARoutineWaitingEachFrameAllocatesNothing) {
    // Without the hooks the counter would have nothing to report, and a count of 0 would prove
    // nothing.
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    // The race's rig: a brain over a clear shot of three cameras, one of them on a dolly that
    // follows a runner, one waiting its round-robin turn, and a free camera beside it.
    CameraBrain& brain = MakeBrain({Style::Linear, 1, {}});
    SceneObject& holder = SceneObject::Create("ClearShot");
    holder.AddComponent<ClearShot>().priority = 10;
    SceneObject& runner = SceneObject::Create("Runner");
    SmoothPath& path = MakePath({{5, 2, 0}, {5, 2, 50}, {5, 2, 100}});
    VirtualCamera& follow = MakeCamera("Follow", 10, {0, 0, 0}, &holder.GetTransform());
    follow.follow = &runner.GetTransform();
    auto& dolly = follow.GetSceneObject().AddComponent<TrackedDolly>();
    dolly.path = &path;
    dolly.autoDolly.enabled = true;
    MakeCamera("Side", 5, {8, 0, 0}, &holder.GetTransform());
    MakeCamera("Far", 1, {0, 10, -20}, &holder.GetTransform());
    MakeCamera("Free", 0, {0, 5, 0});
    int frames = 0;
    Routine routine = EveryFrame(&frames);
    const auto runAndMove = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // The routine's counter doubles as the clock for the runner. The remainder keeps z
            // below 90, inside the path's 100, so the dolly always has somewhere to go.
            runner.GetTransform().SetPosition({0, 0, float(frames % 90)});
            RunFrames(1);
        }
    };
    runAndMove(10);  // the lists and queues get their room
    const glm::vec3 before = Seen(brain);
    const int framesBefore = frames;
    // Made after the warm-up and the saved values, so the setup is not counted. The three checks
    // that follow also show that the frames did real work, since a rig standing still would
    // allocate nothing either.
    testing::AllocationCounter counter;
    runAndMove(30);
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(frames, framesBefore + 30) << "the routine ran each frame";
    EXPECT_NE(Seen(brain), before) << "the rig followed the runner";
    routine.Stop();
}

}  // namespace
}  // namespace engine
