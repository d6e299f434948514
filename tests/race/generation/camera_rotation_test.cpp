// The test scene's orbit rig: drags turn it from where the drag began, the wheel zooms within
// its two positions.
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_event.h"
#include "race/tools/camera_rotation.h"
#include "support/engine_test.h"

namespace game {
namespace {

using CameraRotationTest = engine::testing::EngineTest;

// The eye's depth is 10 plus the zoom length: 15 puts it at 25, and 0 at 10, the nearer bound.
// Rotation is applied to the rig and zoom to the eye, its child, so the two do not disturb each
// other.
TEST_F(CameraRotationTest, DragsTurnAndTheWheelZoomsWithinBounds) {
    engine::SceneObject& rig = engine::SceneObject::Create("Rig");
    engine::SceneObject& eye = engine::SceneObject::Create("Eye", &rig.GetTransform());
    auto& rotation = rig.AddComponent<CameraRotation>();
    rotation.localCameraTransform = engine::Ref<engine::Transform>(&eye.GetTransform());
    RunFrames(1);
    EXPECT_FLOAT_EQ(rotation.CurrentZoomLength(), 15);
    EXPECT_NEAR(eye.GetTransform().LocalPosition().z, 25, 1e-4f);

    rotation.StartRotate();
    rotation.UpdateRotationDelta({30, 10});
    RunFrames(1);
    // A sideways drag turns the rig about y and an upward one about x, one degree for each unit:
    // {30, 10} gives 30 and 10.
    EXPECT_NEAR(rig.GetTransform().EulerAngles().y, 30, 1e-3f);
    EXPECT_NEAR(rig.GetTransform().EulerAngles().x, 10, 1e-3f);

    // Far more notches than the range needs, so the result shows the clamp at 0. A frame follows
    // each one to let the rig take it in.
    for (int i = 0; i < 40; ++i) {
        engine::ui::InputEvent wheel;
        wheel.kind = engine::ui::InputEvent::Kind::Scroll;
        wheel.scroll = {0, 1};
        engine::ui::EventSystem::Dispatch(wheel);
        RunFrames(1);
    }
    EXPECT_FLOAT_EQ(rotation.CurrentZoomLength(), 0) << "a wheel away from the player zooms in";
    EXPECT_NEAR(eye.GetTransform().LocalPosition().z, 10, 1e-4f);
}

TEST_F(CameraRotationTest, ADragReportsItsOffsetSinceItBegan) {
    auto& surface = engine::SceneObject::Create("Surface").AddComponent<DraggableImageUI>();
    // Starts at a value the drag cannot produce, so a handler that never ran would be noticed.
    glm::vec2 offset{-1};
    int began = 0, ended = 0;
    surface.onBeginDrag.Add(engine::Forever, 1, [&] { ++began; });
    surface.onEndDrag.Add(engine::Forever, 2, [&] { ++ended; });
    surface.onDrag.Add(engine::Forever, 3, [&](glm::vec2 moved) { offset = moved; });
    engine::ui::PointerEvent event;
    event.position = {100, 100};
    surface.OnBeginDrag(event);
    event.position = {130, 90};
    surface.OnDrag(event);
    surface.OnEndDrag(event);
    // The offset is measured from the press: 130 - 100 = 30 and 90 - 100 = -10.
    EXPECT_EQ(offset, glm::vec2(30, -10));
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace game
