#include "services/camera/camera_service.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "test_services.h"

namespace pellwick::camera {

namespace {

using services::testing::LogCapture;

class CameraServiceTest : public services::testing::ServicesTest {
protected:
    CameraHandle& MakeCamera(const std::string& name, bool main, bool additive = false,
                             int additivePriority = 0) {
        engine::SceneObject& object = engine::SceneObject::Create(name);
        object.SetActive(false);
        if (main) object.SetTag("MainCamera");
        object.AddComponent<engine::render::Camera>();
        auto& handle = object.AddComponent<CameraHandle>();
        handle._isAdditive = additive;
        handle._additivePriority = additivePriority;
        object.SetActive(true);
        return handle;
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

}  // namespace
}  // namespace pellwick::camera
