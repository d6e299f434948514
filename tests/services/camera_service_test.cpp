#include "services/camera/camera_service.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_recomposer.h"
#include "engine/camera/multi_channel_noise.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "test_services.h"

namespace pellwick::camera {

namespace {

using services::testing::LogCapture;

class CameraServiceTest : public services::testing::ServicesTest {
protected:
    CameraHandle& MakeCamera(const std::string& name, bool main, bool additive = false,
                             int additivePriority = 0, bool brain = false) {
        engine::SceneObject& object = engine::SceneObject::Create(name);
        object.SetActive(false);
        if (main) object.SetTag("MainCamera");
        object.AddComponent<engine::render::Camera>();
        if (brain) object.AddComponent<engine::CameraBrain>();
        auto& handle = object.AddComponent<CameraHandle>();
        handle._isAdditive = additive;
        handle._additivePriority = additivePriority;
        object.SetActive(true);
        return handle;
    }

    // A virtual camera of the rig with its handle, at `position`.
    CameraHandle& MakeVirtual(const std::string& name, int priority, glm::vec3 position = {}) {
        engine::SceneObject& object = engine::SceneObject::Create(name);
        object.SetActive(false);
        object.GetTransform().SetPosition(position);
        object.AddComponent<engine::VirtualCamera>().priority = priority;
        CameraHandle& handle = object.AddComponent<CameraHandle>();
        object.SetActive(true);
        return handle;
    }

    // The main camera, driven by the rig's brain.
    CameraHandle& MakeBrainCamera() { return MakeCamera("Main", true, false, 0, true); }

    CameraService& StartService() {
        CameraService& service = Register<CameraService>();
        WrapperOf(&engine::TypeOf<CameraService>()).InitializeService(10);
        return service;
    }
};

TEST_F(CameraServiceTest, HandlesRegisterOnceTheServiceHasStartedAndLeaveWhenDisabled) {
    CameraHandle& main = MakeCamera("Main", true);
    RunFrames(2);
    CameraService& service = Register<CameraService>();
    RunFrames(1);
    EXPECT_EQ(service.MainCamera(), nullptr);
    WrapperOf(&engine::TypeOf<CameraService>()).InitializeService(10);
    RunFrames(1);
    EXPECT_EQ(service.MainCamera(), &main);
    EXPECT_EQ(service.GetCamera("Main"), &main);
    EXPECT_EQ(service.GetCurrentCamera(), &main);

    main.GetSceneObject().SetActive(false);
    EXPECT_EQ(service.MainCamera(), nullptr);
    LogCapture log;
    EXPECT_EQ(service.GetCamera("Main"), nullptr);
    EXPECT_TRUE(log.Contains("Camera with name Main not found."));
}

TEST_F(CameraServiceTest, AdditiveCamerasDrawAfterTheMainOneAndGoBelowItWhenRemoved) {
    CameraService& service = Register<CameraService>();
    WrapperOf(&engine::TypeOf<CameraService>()).InitializeService(10);
    CameraHandle& main = MakeCamera("Main", true);
    CameraHandle& overlay = MakeCamera("Overlay", false, true, 2);
    CameraHandle& hud = MakeCamera("Hud", false, true, 1);
    RunFrames(1);
    ASSERT_EQ(service.StackedCameras().size(), 2u);
    EXPECT_EQ(service.StackedCameras()[0].Get(), &hud);
    const int mainDepth = main.Camera()->priority;
    EXPECT_GT(hud.Camera()->priority, mainDepth);
    EXPECT_GT(overlay.Camera()->priority, hud.Camera()->priority);

    service.RemoveCameraAdditive("Hud");
    EXPECT_EQ(hud.Camera()->priority, mainDepth - 1);
    LogCapture log;
    service.SetCameraAdditive("Main");
    EXPECT_TRUE(log.Contains("Can not set main camera as additive."));
}

TEST_F(CameraServiceTest, ZoomReachesItsValueAndCallsBack) {
    CameraHandle& main = MakeCamera("Main", true);
    main.Camera()->fieldOfView = 60;
    bool done = false;
    main.Zoom(40, 0.5f, [&] { done = true; });
    RunFrames(15, 1.0 / 60);  // 0.25 s
    EXPECT_NEAR(main.ZoomValue(), 50, 0.8f);
    EXPECT_FALSE(done);
    RunFrames(20, 1.0 / 60);
    EXPECT_FLOAT_EQ(main.ZoomValue(), 40);
    EXPECT_TRUE(done);

    const glm::vec3 rest = main.GetTransform().LocalPosition();
    main.Shake(0.3f, 0.5f, 0.05f);
    RunFrames(2);
    EXPECT_NE(main.GetTransform().LocalPosition(), rest);
    RunFrames(30);
    EXPECT_EQ(main.GetTransform().LocalPosition(), rest);
}

TEST_F(CameraServiceTest, TheVirtualCameraOfHighestPriorityIsOnScreen) {
    CameraService& service = StartService();
    CameraHandle& main = MakeBrainCamera();
    EXPECT_EQ(main.Priority(), -1);
    CameraHandle& wide = MakeVirtual("Wide", 5, {0, 8, -12});
    CameraHandle& close = MakeVirtual("Close", 10, {0, 2, -3});
    RunFrames(2);
    EXPECT_EQ(service.BrainComponent(), main.GetSceneObject().GetComponent<engine::CameraBrain>());
    EXPECT_EQ(service.GetCurrentCamera(), &close);
    EXPECT_EQ(main.GetTransform().Position(), glm::vec3(0, 2, -3));

    close.SetPriority(1);
    EXPECT_EQ(close.VirtualCamera()->priority, 1);
    RunFrames(1);
    EXPECT_EQ(service.GetCurrentCamera(), &wide);
    EXPECT_EQ(main.GetTransform().Position(), glm::vec3(0, 8, -12));

    wide.SetPriority(-1);
    close.SetPriority(-1);
    EXPECT_EQ(service.GetCurrentCamera(), &main);

    service.ResetService();
    EXPECT_EQ(service.BrainComponent(), nullptr);
    EXPECT_EQ(service.MainCamera(), nullptr);
}

TEST_F(CameraServiceTest, ZoomValueFollowsTheRecomposerOrTheLensOfTheEngineCamera) {
    CameraHandle& main = MakeBrainCamera();
    CameraHandle& shot = MakeVirtual("Shot", 10);
    shot.VirtualCamera()->lens.fieldOfView = 60;
    engine::SceneObject& bare = engine::SceneObject::Create("Bare");
    CameraHandle& none = bare.AddComponent<CameraHandle>();

    ASSERT_NE(shot.GetSceneObject().GetComponent<engine::CameraRecomposer>(), nullptr);
    EXPECT_FLOAT_EQ(shot.ZoomValue(), 1);
    shot.Zoom(0.5f, 0.2f);
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(shot.ZoomValue(), 0.5f);
    EXPECT_FLOAT_EQ(main.Camera()->fieldOfView, 30);

    main.Camera()->orthographic = true;
    main.Camera()->orthographicSize = 6;
    main.SetZoomValue(3);
    EXPECT_FLOAT_EQ(main.Camera()->orthographicSize, 3);
    EXPECT_FLOAT_EQ(main.ZoomValue(), 3);

    none.SetZoomValue(20);
    none.SetPriority(4);
    EXPECT_EQ(none.ZoomValue(), 0);
    EXPECT_EQ(none.Priority(), -1);
    LogCapture log;
    none.Validate();
    EXPECT_TRUE(log.Contains("[CameraHandle] Camera handler needs a camera or virtual camera"));
}

TEST_F(CameraServiceTest, VirtualShakeDrivesTheNoiseForItsTimeThenStillsIt) {
    CameraHandle& main = MakeBrainCamera();
    CameraHandle& shot = MakeVirtual("Shot", 10, {0, 1, 0});
    EXPECT_EQ(shot.GetSceneObject().GetComponent<engine::MultiChannelNoise>(), nullptr);
    shot.Shake(0.5f, 2, 3);
    auto* noise = shot.GetSceneObject().GetComponent<engine::MultiChannelNoise>();
    ASSERT_NE(noise, nullptr);
    EXPECT_FLOAT_EQ(noise->AmplitudeGain(), 2);
    EXPECT_FLOAT_EQ(noise->FrequencyGain(), 3);
    RunSeconds(0.25);
    EXPECT_GT(glm::distance(main.GetTransform().Position(), glm::vec3(0, 1, 0)), 0.01f);

    RunSeconds(0.35);
    EXPECT_EQ(noise->AmplitudeGain(), 0);
    EXPECT_EQ(noise->FrequencyGain(), 0);
    EXPECT_EQ(main.GetTransform().Position(), glm::vec3(0, 1, 0));

    // A later shake reuses the noise, and one cut short by deactivation leaves it still.
    shot.Shake(5, 1, 1);
    EXPECT_EQ(shot.GetSceneObject().GetComponents<engine::MultiChannelNoise>().size(), 1u);
    RunFrames(2);
    shot.GetSceneObject().SetActive(false);
    EXPECT_EQ(noise->AmplitudeGain(), 0);
}

TEST_F(CameraServiceTest, GenericShakeCutShortPutsTheCameraBack) {
    CameraHandle& main = MakeCamera("Main", true);
    main.GetTransform().SetLocalPosition({1, 2, 3});
    main.Shake(5, 0.5f, 0.05f);
    RunFrames(3);
    main.GetSceneObject().SetActive(false);
    EXPECT_EQ(main.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
}

// A race scene as its data file holds it: a main camera with the rig's brain, and a chase
// camera of the rig.
class CameraSceneTest : public CameraServiceTest {
protected:
    void SetUp() override {
        CameraServiceTest::SetUp();
        _previous = engine::AssetDatabase::Root();
        _root =
            std::filesystem::temp_directory_path() / ("camera_scene_" + std::to_string(::getpid()));
        Write("scenes/build", "scenes: [scenes/Race]\n");
        Write("scenes/Race",
              "objects:\n"
              "  - name: Main Camera\n"
              "    tag: MainCamera\n"
              "    Camera: {fieldOfView: 70}\n"
              "    CameraBrain: {}\n"
              "    CameraHandle: {}\n"
              "  - name: Chase\n"
              "    Transform: {position: [0, 3, -6]}\n"
              "    VirtualCamera: {priority: 10, lens: {fieldOfView: 40}}\n"
              "    CameraHandle: {_cameraName: ChaseCam}\n");
        engine::Resources::Unload();
        engine::AssetDatabase::SetRoot(_root);
        engine::AssetDatabase::Install();
    }
    void TearDown() override {
        CameraServiceTest::TearDown();
        engine::AssetDatabase::SetRoot(_previous);
        engine::Resources::Unload();
        engine::AssetDatabase::Install();
        std::filesystem::remove_all(_root);
    }
    void Write(const std::string& address, const std::string& text) {
        const std::filesystem::path file = _root / (address + ".yaml");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

private:
    std::filesystem::path _previous;
    std::filesystem::path _root;
};

TEST_F(CameraSceneTest, HandlesOfALoadedSceneRegisterAndShakeAndZoomTheRig) {
    CameraService& service = StartService();
    const auto load = engine::SceneManager::LoadScene("Race");
    for (int i = 0; i < 100 && !load->IsDone(); ++i) RunFrames(1);
    ASSERT_TRUE(load->IsDone());
    RunFrames(2);

    CameraHandle* chase = service.GetCamera("ChaseCam");
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(service.MainCamera(), nullptr);
    EXPECT_NE(service.BrainComponent(), nullptr);
    EXPECT_EQ(service.GetCurrentCamera(), chase);
    EXPECT_EQ(chase->Priority(), 10);
    engine::render::Camera& engineCamera = *service.MainCamera()->Camera();
    EXPECT_FLOAT_EQ(engineCamera.fieldOfView, 40);

    chase->Zoom(1.5f, 0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(engineCamera.fieldOfView, 60);

    chase->Shake(0.5f, 1, 1);
    RunSeconds(0.25);
    EXPECT_GT(glm::distance(engineCamera.GetTransform().Position(), glm::vec3(0, 3, -6)), 0.01f);
    RunSeconds(0.5);
    EXPECT_EQ(engineCamera.GetTransform().Position(), glm::vec3(0, 3, -6));
}

}  // namespace
}  // namespace pellwick::camera
