/*
 * Checks how a camera rig drives the engine camera, by building small scenes, running frames and
 * reading what the engine camera ends up with. Virtual cameras compete by priority and by when
 * they were enabled, and the brain on the main camera copies the winner's position and lens.
 * Recomposer and noise components sit on the virtual camera's object and change the result, not
 * the shot itself. Position and lens changes are read after at least one frame, while the choice
 * of active camera can be asked at once.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_recomposer.h"
#include "engine/camera/multi_channel_noise.h"
#include "engine/camera/virtual_camera.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/engine_test.h"

namespace engine {
namespace {

class CameraRigTest : public testing::EngineTest {
protected:
    render::Camera& MakeMainCamera() {
        SceneObject& object = SceneObject::Create("Main Camera");
        object.SetTag("MainCamera");
        auto& camera = object.AddComponent<render::Camera>();
        // Cuts, so that each frame shows the camera of that frame.
        object.AddComponent<CameraBrain>().defaultBlend.style = CameraBlendDefinition::Style::Cut;
        return camera;
    }

    // The priority is set once the component exists, as a plain field write. A change between
    // frames goes through SetPriority in the tests below.
    VirtualCamera& MakeVirtualCamera(const std::string& name, int priority, glm::vec3 position) {
        SceneObject& object = SceneObject::Create(name);
        object.GetTransform().SetPosition(position);
        auto& camera = object.AddComponent<VirtualCamera>();
        camera.priority = priority;
        return camera;
    }
};

TEST_F(CameraRigTest, BrainFollowsTheVirtualCameraOfHighestPriority) {
    render::Camera& main = MakeMainCamera();
    VirtualCamera& far = MakeVirtualCamera("Far", 5, {0, 10, -20});
    VirtualCamera& near = MakeVirtualCamera("Near", 10, {0, 2, -4});
    near.lens.fieldOfView = 35;
    RunFrames(1);
    EXPECT_EQ(main.GetSceneObject().GetComponent<CameraBrain>()->ActiveVirtualCamera(), &near);
    EXPECT_EQ(main.GetTransform().Position(), glm::vec3(0, 2, -4));
    EXPECT_FLOAT_EQ(main.fieldOfView, 35);

    // Priority 1 is now below the 5 of the far camera, so the next frame cuts to it.
    near.SetPriority(1);
    RunFrames(1);
    EXPECT_EQ(main.GetTransform().Position(), glm::vec3(0, 10, -20));

    // Priority 5 still beats 1, but an inactive object takes its camera out of the contest.
    far.GetSceneObject().SetActive(false);
    RunFrames(1);
    EXPECT_EQ(main.GetTransform().Position(), glm::vec3(0, 2, -4));
}

TEST_F(CameraRigTest, AmongEqualPrioritiesTheOneEnabledLastWins) {
    MakeMainCamera();
    VirtualCamera& first = MakeVirtualCamera("First", 10, {1, 0, 0});
    VirtualCamera& second = MakeVirtualCamera("Second", 10, {2, 0, 0});
    EXPECT_EQ(VirtualCamera::Active(), &second);
    // Turning it off and on again makes it the latest enabled, which breaks the tie at priority
    // 10. No frame runs in this test.
    first.SetEnabled(false);
    first.SetEnabled(true);
    EXPECT_EQ(VirtualCamera::Active(), &first);
    first.SetEnabled(false);
    second.SetEnabled(false);
    EXPECT_EQ(VirtualCamera::Active(), nullptr);
}

TEST_F(CameraRigTest, WithoutVirtualCamerasTheEngineCameraKeepsItsPlaceAndLens) {
    render::Camera& main = MakeMainCamera();
    main.GetTransform().SetPosition({3, 4, 5});
    main.fieldOfView = 70;
    RunFrames(2);
    EXPECT_EQ(main.GetTransform().Position(), glm::vec3(3, 4, 5));
    EXPECT_FLOAT_EQ(main.fieldOfView, 70);
}

TEST_F(CameraRigTest, RecomposerScalesTheFieldOfViewOrTheOrthographicSize) {
    render::Camera& main = MakeMainCamera();
    VirtualCamera& camera = MakeVirtualCamera("Shot", 10, {});
    auto& recomposer = camera.GetSceneObject().AddComponent<CameraRecomposer>();
    // The scale applies on the way out: 60 * 0.5 gives 30 on the engine camera, while the shot's
    // own lens stays at 60, so repeated frames cannot compound it.
    recomposer.SetZoomScale(0.5f);
    camera.lens.fieldOfView = 60;
    RunFrames(1);
    EXPECT_FLOAT_EQ(main.fieldOfView, 30);
    EXPECT_FALSE(main.orthographic);
    EXPECT_FLOAT_EQ(camera.lens.fieldOfView, 60);

    // In orthographic mode the scale moves to the size, 8 * 0.5 = 4, and the field of view passes
    // through unscaled at 60.
    camera.lens.orthographic = true;
    camera.lens.orthographicSize = 8;
    RunFrames(1);
    EXPECT_TRUE(main.orthographic);
    EXPECT_FLOAT_EQ(main.orthographicSize, 4);
    EXPECT_FLOAT_EQ(main.fieldOfView, 60);
}

TEST_F(CameraRigTest, OrthographicCameraKeepsSizeWhateverTheDistance) {
    render::Camera& main = MakeMainCamera();
    main.orthographic = true;
    main.orthographicSize = 2;
    for (const float z : {5.0f, 50.0f}) {
        // Height 2 equals the orthographic size, so it lands on the top edge, 1, at both depths. A
        // perspective view would shrink it tenfold from 5 to 50.
        const glm::vec4 top = main.ViewProjection(1) * glm::vec4(0, 2, z, 1);
        EXPECT_NEAR(top.y / top.w, 1, 1e-4) << z;
    }
}

TEST_F(CameraRigTest, NoiseShakesFromTheGameClockAndStillsAtZeroGain) {
    render::Camera& main = MakeMainCamera();
    VirtualCamera& camera = MakeVirtualCamera("Shot", 10, {0, 1, 0});
    auto& noise = camera.GetSceneObject().AddComponent<MultiChannelNoise>();
    noise.SetAmplitudeGain(2);
    noise.SetFrequencyGain(3);

    RunSeconds(0.4);
    const glm::vec3 shaken = main.GetTransform().Position();
    EXPECT_GT(glm::length(shaken - glm::vec3(0, 1, 0)), 0.01f);
    // The bound grows with the amplitude gain: at gain 2 the offset may reach 0.3.
    EXPECT_LE(glm::length(shaken - glm::vec3(0, 1, 0)), 2 * 0.15f);

    // The same clock gives the same offset; the gains scale it.
    const MultiChannelNoise::Offset a = noise.At(1.25);
    EXPECT_EQ(noise.At(1.25).position, a.position);
    noise.SetAmplitudeGain(4);
    EXPECT_NEAR(glm::length(noise.At(1.25).position), 2 * glm::length(a.position), 1e-5);
    noise.SetAmplitudeGain(2);
    // Doubling the frequency while halving the time leaves the product the same, 3 * 1.25 = 6 *
    // 0.625 = 3.75, so the offset must match. The amplitude has to be back at 2 first.
    noise.SetFrequencyGain(6);
    EXPECT_NEAR(glm::distance(noise.At(0.625).position, a.position), 0, 1e-5);

    noise.SetAmplitudeGain(0);
    RunFrames(1);
    EXPECT_EQ(main.GetTransform().Position(), glm::vec3(0, 1, 0));
    // The dot product of two unit quaternions is 1 when they are equal; here the second is the
    // identity, with w given first.
    EXPECT_NEAR(glm::dot(main.GetTransform().Rotation(), glm::quat(1, 0, 0, 0)), 1, 1e-6);
}

TEST_F(CameraRigTest, RigComponentsAreRegisteredForScenes) {
    for (const char* name :
         {"VirtualCamera", "CameraBrain", "CameraRecomposer", "MultiChannelNoise"}) {
        const TypeInfo* type = TypeRegistry::Find(name);
        // Stops the test before the null pointer would be used on the next line.
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->IsA(TypeOf<Behaviour>())) << name;
    }
}

}  // namespace
}  // namespace engine
