// A small island drawn headless, lit and textured, seen half-way through a blend between two
// virtual cameras, and compared with a stored picture, so that a change to the 3D renderer,
// the materials or the camera rig that changes the look fails here.
// QUORVANE_PICTURES=<folder> keeps the pictures; QUORVANE_UPDATE_REFERENCE=1 stores a new
// reference after a wanted change (look at it first).
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/offscreen_gl.h"
#include "engine/assets/resources.h"
#include "engine/base/project_root.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/composer.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/material.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/engine_test.h"

namespace engine::render {
namespace {

using WorldGalleryTest = engine::testing::EngineTest;

// The returned renderer lets the caller add a blob shadow or turn the object after it is placed.
// With a null `material` none is loaded, and `tint`, given as 0xRRGGBB, is what sets the piece
// apart.
MeshRenderer& Put(std::string_view mesh, glm::vec3 at, glm::vec3 scale, const char* material,
                  uint32_t tint = 0xFFFFFF) {
    SceneObject& object = SceneObject::Create(std::string(mesh));
    object.GetTransform().SetPosition(at);
    object.GetTransform().SetLocalScale(scale);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = std::string(mesh);
    if (material) renderer.material = Resources::Load<Material>(material);
    renderer.color = Color::Rgb(tint);
    return renderer;
}

void BuildIsland() {
    SceneObject& sun = SceneObject::Create("Sun");
    sun.GetTransform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<DirectionalLight>();

    // The box mesh spans -0.5 to 0.5 on each axis, so at y -1.5 with height 1 the water's top lies
    // at y -1, below the pieces that follow.
    Put("Box", {0, -1.5f, 20}, {60, 1, 80}, "World/Water");
    Put("Cylinder", {-4, -0.5f, 8}, {12, 1, 12}, "World/Grass");
    Put("Cylinder", {6, -0.5f, 22}, {10, 1, 10}, "World/Grass");
    for (int i = 0; i < 5; ++i) {
        // Centres run from (1, 13) to (5, 19.4) in x and z, a slanting bridge between the two
        // islands. Steps of 1.6 in z against planks 1.4 deep leave gaps of 0.2.
        Put("Box", {1 + i * 1.0f, -0.3f, 13 + i * 1.6f}, {1.4f, 0.3f, 1.4f}, "World/Planks");
    }
    for (int i = 0; i < 12; ++i) {
        // Four columns by three rows: coin 7 is in column 3, row 1, so it stands at x -1.8, z 6.6.
        MeshRenderer& coin = Put("Cylinder", {-6 + (i % 4) * 1.4f, 0.6f, 5 + (i / 4) * 1.6f},
                                 {0.6f, 0.12f, 0.6f}, "World/Gold");
        // The thin side is the local y axis; 90 degrees about x tips it level, so the coin stands
        // on its edge.
        coin.GetTransform().SetEulerAngles({90, 30, 0});
    }
    const uint32_t champs[] = {0xFF9F43, 0x29C5F6, 0xC58BFF};
    for (int i = 0; i < 3; ++i) {
        MeshRenderer& body =
            Put("Sphere", {-5 + i * 2.0f, 0.55f, 10}, {1.1f, 1.1f, 1.1f}, nullptr, champs[i]);
        body.blobShadow = true;
        body.groundHeight = 0.02f;
    }
    Put("Cone", {7, 1.2f, 23}, {2, 3, 2}, nullptr, 0x4CD964).blobShadow = true;
    Put("Capsule", {4, 0.8f, 20}, {0.6f, 1.2f, 0.6f}, nullptr, 0xB07A4F);
    Put("Box", {-2, 1.5f, 12}, {1, 1, 1}, "World/Glow");
}

// Draws the scene as it stands without advancing time, so two calls in a row show the same moment
// of the blend at different sizes.
Image Picture(glm::ivec2 size) {
    auto& gl = testsupport::OffscreenGl::At(size.x, size.y);
    return FramePresenter::Capture(*gl.renderer, size);
}

// Does nothing unless the folder is named in the environment, so an ordinary run writes no
// pictures.
void Keep(const Image& picture, const std::string& name) {
    if (const char* dir = std::getenv("QUORVANE_PICTURES")) {
        WritePngFile(picture, (std::filesystem::path(dir) / name).string());
    }
}

TEST_F(WorldGalleryTest, AnIslandHalfWayThroughABlendLooksLikeTheStoredPicture) {
    BuildIsland();
    SceneObject& eye = SceneObject::Create("Main Camera");
    auto& camera = eye.AddComponent<Camera>();
    camera.hazeStart = 30;
    camera.hazeEnd = 120;
    auto& brain = eye.AddComponent<CameraBrain>();
    // A linear blend of 2 seconds makes the amount proportional to time: 1 second in is exactly
    // half-way.
    brain.defaultBlend = {CameraBlendDefinition::Style::Linear, 2, {}};
    SceneObject& focus = SceneObject::Create("Focus");
    focus.GetTransform().SetPosition({0, 0, 14});

    // Damping is zero so that the aim does not lag behind the focus, which would make the picture
    // depend on how many frames have run.
    const auto shot = [&](const char* name, glm::vec3 at, int priority) -> VirtualCamera& {
        SceneObject& object = SceneObject::Create(name);
        object.GetTransform().SetPosition(at);
        auto& virtualCamera = object.AddComponent<VirtualCamera>();
        virtualCamera.priority = priority;
        virtualCamera.lens.fieldOfView = 55;
        virtualCamera.lookAt = &focus.GetTransform();
        auto& aim = object.AddComponent<Composer>();
        aim.horizontalDamping = aim.verticalDamping = 0;
        return virtualCamera;
    };
    // This shot must be live for a frame before the second exists. Were both there from the start,
    // the brain would have nothing to blend from.
    shot("Wide", {-14, 14, -8}, 10);
    RunFrames(1);
    // Priority 20 beats 10, so the brain starts moving to this shot.
    shot("Low", {10, 4, -4}, 20);
    RunSeconds(1);
    EXPECT_NEAR(brain.BlendAmount(), 0.5f, 0.02f);

    const Image picture = Picture({540, 960});
    Keep(picture, "world_blend_540x960.png");
    // This size is for looking at only and is not compared. It is drawn even when no folder is
    // set, since the argument is evaluated before the check in Keep.
    Keep(Picture({1080, 1920}), "world_blend_1080x1920.png");
    const std::string reference =
        (ProjectRoot() / "tests/engine/reference/world_blend.png").string();
    // Written before the read below, so an updating run also works when no reference exists yet,
    // and then compares the picture with itself.
    if (std::getenv("QUORVANE_UPDATE_REFERENCE")) WritePngFile(picture, reference);
    Image stored;
    try {
        stored = ReadImageFile(reference);
    } catch (const ImageError& error) {
        // FAIL returns from the test, so the comparison below never sees an empty stored image.
        FAIL() << error.what()
               << " (store one with QUORVANE_UPDATE_REFERENCE=1 after looking at it)";
    }
    const ImageDifference difference = CompareImages(picture, stored);
    // Small tolerance: rasterisers may round an edge differently, never move a piece.
    EXPECT_LT(difference.meanChannel, 1.0);
    // Half a percent of the pixels: 540 * 960 / 200 = 2592.
    EXPECT_LT(difference.differingPixels, picture.Width() * picture.Height() / 200);
}

}  // namespace
}  // namespace engine::render
