/*
 * Checks how the main camera is chosen by tag and active state, and that a scene object stores its
 * hide flags.
 */
#include <gtest/gtest.h>

#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"

namespace engine::render {
namespace {

using MainCameraTest = engine::testing::EngineTest;

TEST_F(MainCameraTest, IsTheFirstActiveCameraTaggedMain) {
    EXPECT_EQ(Camera::Main(), nullptr);
    SceneObject& untagged = SceneObject::Create("Preview");
    // Created first and active, so creation order alone would pick this camera.
    untagged.AddComponent<Camera>();
    SceneObject& main = SceneObject::Create("Main Camera");
    main.SetTag("MainCamera");
    Camera& camera = main.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &camera);
    EXPECT_EQ(camera.viewport, glm::vec4(0, 0, 1, 1));
    main.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(MainCameraTest, SceneObjectsKeepTheirHideFlags) {
    SceneObject& object = SceneObject::Create("Helper");
    EXPECT_EQ(object.GetHideFlags(), HideFlags::None);
    object.SetHideFlags(HideFlags::HideAndDontSave);
    // Compared as a plain number, so a changed flag value fails here.
    EXPECT_EQ(static_cast<int>(object.GetHideFlags()), 61);
}

}  // namespace
}  // namespace engine::render
