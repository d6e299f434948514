// The 3D world drawn headless: primitives under the warm light, the sky, haze and blob shadows.
#include "engine/render/world_components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

#include "../support/offscreen_gl.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/render_target_format.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace engine::render {
namespace {

using WorldTest = engine::testing::EngineTest;

MeshRenderer& Put(const char* mesh, glm::vec3 at, uint32_t color) {
    SceneObject& object = SceneObject::Create(mesh);
    object.GetTransform().SetLocalPosition(at);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.color = Color::Rgb(color);
    renderer.blobShadow = true;
    renderer.groundHeight = -0.5f;
    return renderer;
}

TEST_F(WorldTest, PrimitivesFaceOutwardUnderTheLightAndCullingDropsWhatIsBehind) {
    SceneObject& eye = SceneObject::Create("Camera");
    eye.GetTransform().SetLocalPosition({0, 2.5f, -6});
    eye.GetTransform().SetLocalEulerAngles({18, 0, 0});
    auto& camera = eye.AddComponent<Camera>();
    const char* shapes[] = {"Box", "Sphere", "Capsule", "Cylinder", "Cone", "Wedge"};
    for (int i = 0; i < 6; ++i) Put(shapes[i], {(i % 3 - 1) * 1.8f, 0, (i / 3) * 2.0f}, 0xFF9F43);
    SceneObject& ground = SceneObject::Create("Ground");
    ground.GetTransform().SetLocalPosition({0, -0.75f, 2});
    ground.GetTransform().SetLocalScale({14, 0.5f, 10});
    ground.AddComponent<MeshRenderer>().color = Color::Rgb(0x4CD964);
    Put("Box", {0, 0, -20}, 0xFF0000);  // behind the camera

    WorldFrame frame;
    camera.BuildFrame(frame, 540.0f / 960.0f);
    size_t expected = Mesh::Primitive("Box")->TriangleCount();  // the ground
    for (const char* shape : shapes) expected += Mesh::Primitive(shape)->TriangleCount();
    EXPECT_EQ(frame.TriangleCount() - frame.transparent.TriangleCount(), expected)
        << "the box behind is culled";
    EXPECT_EQ(frame.opaque.size(), 6u) << "the ground joins the box of its mesh";
    EXPECT_GT(frame.transparent.TriangleCount(), 0u) << "blob shadows";

    auto& gl = testsupport::OffscreenGl::At(540, 960);
    const Image picture = FramePresenter::Capture(*gl.renderer, {540, 960});
    if (const char* dir = std::getenv("QUORVANE_PICTURES")) {
        WritePngFile(picture, (std::filesystem::path(dir) / "world_540x960.png").string());
    }
    // The sky at the top; the near middle box lit orange, not the dark inside of its back faces.
    EXPECT_GT(picture.Pixel(270, 10).b, 0.8f);
    const glm::vec4 clip = camera.ViewProjection(540.0f / 960.0f) * glm::vec4(0, 0, -0.5f, 1);
    const glm::vec2 front{(clip.x / clip.w * 0.5f + 0.5f) * 540,
                          (0.5f - clip.y / clip.w * 0.5f) * 960};
    const Color boxFace = picture.Pixel(static_cast<int>(front.x), static_cast<int>(front.y));
    EXPECT_GT(boxFace.r, 0.5f);
    EXPECT_GT(boxFace.r, boxFace.b);
}

TEST(Mesh, PrimitivesAreClosedAndCombine) {
    for (const char* shape : {"Box", "Sphere", "Capsule", "Cylinder", "Cone", "Wedge"}) {
        const auto mesh = Mesh::Primitive(shape);
        ASSERT_NE(mesh, nullptr) << shape;
        EXPECT_GT(mesh->TriangleCount(), 3u) << shape;
        // Every normal points away from the middle: the faces look outward.
        for (size_t i = 0; i < mesh->indices.size(); i += 3) {
            const glm::vec3 center = (mesh->vertices[mesh->indices[i]].position +
                                      mesh->vertices[mesh->indices[i + 1]].position +
                                      mesh->vertices[mesh->indices[i + 2]].position) /
                                     3.0f;
            EXPECT_GT(glm::dot(center, mesh->vertices[mesh->indices[i]].normal), -1e-4f)
                << shape << " face " << i / 3;
        }
    }
    EXPECT_EQ(Mesh::Primitive("Teapot"), nullptr);
    Mesh combined;
    combined.Append(*Mesh::Primitive("Box"), glm::mat4(1.0f));
    combined.Append(*Mesh::Primitive("Box"), glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0)));
    EXPECT_EQ(combined.TriangleCount(), 24u);
    EXPECT_FLOAT_EQ(combined.boundsMax.x, 3.5f);
}

}  // namespace
}  // namespace engine::render

namespace engine::render {
namespace {

/// A particle system on an object of its own: `count` particles a burst, `cycles` bursts (0 for
/// ever) `interval` seconds apart, each living `lifetime` seconds with a trail of `trail`.
ParticleSystem& MakeBursts(const char* name, int count, int cycles, float interval, float lifetime,
                           float trail = 0) {
    auto& system = SceneObject::Create(name).AddComponent<ParticleSystem>();
    system.burstCount = count;
    system.cycles = cycles;
    system.interval = interval;
    system.lifetime = lifetime;
    system.trailLength = trail;
    return system;
}

TEST_F(WorldTest, ParticleBurstsRepeatByCycleAndReportTheirEnd) {
    auto& sparks = MakeBursts("Sparks", 5, 3, 0.25f, 0.4f, 0.2f);
    SceneObject& effect = sparks.GetSceneObject();
    int finished = 0;
    sparks.onFinished.Add(Forever, "finished", [&] { ++finished; });
    sparks.Play();
    RunFrames(1);
    EXPECT_EQ(sparks.Particles().size(), 5u);
    RunSeconds(0.26);
    EXPECT_EQ(sparks.Particles().size(), 10u) << "the second burst, the first still alive";
    RunSeconds(0.5);
    EXPECT_FALSE(sparks.IsEmitting()) << "three cycles and done";
    EXPECT_TRUE(sparks.IsPlaying()) << "until the last particle dies";
    EXPECT_EQ(finished, 0);
    RunSeconds(0.5);
    EXPECT_TRUE(sparks.Particles().empty());
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(sparks.IsPlaying());
    WorldTriangles out;
    sparks.Emit(2);
    effect.GetTransform().SetLocalPosition({1, 0, 0});
    RunFrames(2);
    sparks.AddTo(out, {0, 0, -5}, {0, 1, 0});
    EXPECT_GE(out.TriangleCount(), 4u) << "two quads, and the trail behind";
}

// A system takes the room for its busiest moment when it is made or played, so that its bursts
// allocate nothing in the frames that emit them; a cap of particles bounds that room.
TEST_F(WorldTest, AParticlePlayAllocatesNothingInItsFrames) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    struct Case {
        int burstCount, cycles, maxParticles;
        float interval, lifetime;
        size_t peak;
    };
    const Case cases[] = {
        {12, 1, 1000, 0.5f, 0.8f, 12},   // one burst
        {5, 3, 1000, 0.25f, 0.4f, 10},   // a burst still alive when the next comes
        {20, 0, 1000, 0.1f, 1.0f, 220},  // bursts for ever, eleven alive at once at most
        {20, 0, 64, 0.1f, 1.0f, 64},     // held under the cap
    };
    RunFrames(60);  // the frame loop's own first frames
    for (const Case& c : cases) {
        SceneObject& effect = SceneObject::Create("Sparks");
        auto& sparks = effect.AddComponent<ParticleSystem>();
        sparks.burstCount = c.burstCount;
        sparks.cycles = c.cycles;
        sparks.maxParticles = c.maxParticles;
        sparks.interval = c.interval;
        sparks.lifetime = c.lifetime;
        RunFrames(1);  // the system's start
        sparks.Play();
        size_t most = 0;
        size_t allocations = 0;
        {
            engine::testing::AllocationCounter counter;
            for (int frame = 0; frame < 150; ++frame) {
                RunFrames(1);
                most = std::max(most, sparks.Particles().size());
            }
            allocations = counter.Count();
        }
        EXPECT_EQ(allocations, 0u) << c.burstCount << " every " << c.interval;
        EXPECT_LE(most, c.peak);
        EXPECT_GT(most, 0u);
        Object::DestroyImmediate(&effect);
    }
}

// A race says as it loads how many particle quads it may show at once: the view keeps that room
// after its shadows, so that confetti bursting over a trailing field, the busiest moment,
// is gathered without allocating, and never needs more than the systems said.
TEST_F(WorldTest, AViewKeepsTheRoomSetAheadForTheParticlesOfItsBusiestMoment) {
    SceneObject& eye = SceneObject::Create("Camera");
    eye.GetTransform().SetLocalPosition({0, 2, -8});
    auto& camera = eye.AddComponent<Camera>();
    Put("Box", {0, 0, 0}, 0xFF9F43);
    auto& dust = MakeBursts("Runner", 2, 0, 0.12f, 0.45f, 0.35f);
    SceneObject& runner = dust.GetSceneObject();
    dust.Play();
    auto& confetti = MakeBursts("Finish", 40, 3, 0.6f, 2.2f);
    SceneObject& finish = confetti.GetSceneObject();
    finish.SetActive(false);
    ParticleSystem::SetRoomAhead(dust.MostQuads() + confetti.MostQuads());
    RunFrames(2);
    WorldFrame frame;
    camera.BuildFrame(frame, 0.5625f);
    camera.BuildFrame(frame, 0.5625f);  // the frame's draw lists find their spares
    ASSERT_EQ(frame.shadowIndexEnd, 48u) << "one blob of sixteen sides";
    const size_t shadowVertices = 17;
    finish.SetActive(true);
    confetti.Play();
    size_t allocations = 0;
    size_t mostQuads = 0;
    for (int step = 0; step < 240; ++step) {
        runner.GetTransform().SetLocalPosition({0, 0, 0.05f * float(step)});
        RunFrames(1);
        engine::testing::AllocationCounter counter;
        camera.BuildFrame(frame, 0.5625f);
        allocations += counter.Count();
        mostQuads = std::max(mostQuads, (frame.transparent.vertices.size() - shadowVertices) / 4);
    }
    ParticleSystem::SetRoomAhead(0);
    EXPECT_GT(mostQuads, 100u) << "the confetti's bursts overlapped the dust";
    EXPECT_LE(mostQuads, dust.MostQuads() + confetti.MostQuads());
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    EXPECT_EQ(allocations, 0u);
}

// A trail follows its object; one that stands still, or whose game time stands still (a frozen
// screen), keeps what it draws instead of piling up points.
TEST_F(WorldTest, ATrailGrowsWhereItsObjectMovesAndNotWhileItStandsStill) {
    SceneObject& runner = SceneObject::Create("Runner");
    auto& trail = runner.AddComponent<TrailRenderer>();
    trail.time = 0.5f;
    RunFrames(1);
    for (int i = 1; i <= 10; ++i) {
        runner.GetTransform().SetLocalPosition({0.1f * float(i), 0, 0});
        RunFrames(1);
    }
    EXPECT_EQ(trail.PointCount(), 11u) << "a point for each place, all younger than its time";
    WorldTriangles moving;
    trail.AddTo(moving, {0, 0, -5});
    EXPECT_EQ(moving.TriangleCount(), 20u) << "two triangles between each two places";

    RunFrames(600, 0.0);  // ten seconds of frames in which no game time passes
    EXPECT_EQ(trail.PointCount(), 11u);
    WorldTriangles frozen;
    trail.AddTo(frozen, {0, 0, -5});
    EXPECT_EQ(frozen.vertices.size(), moving.vertices.size());
    EXPECT_EQ(0, std::memcmp(frozen.vertices.data(), moving.vertices.data(),
                             moving.vertices.size() * sizeof(WorldVertex)))
        << "a frozen trail draws what it drew";

    RunFrames(60);  // a second standing still
    EXPECT_EQ(trail.PointCount(), 1u) << "the old places age out; the object's own stays";
    WorldTriangles still;
    trail.AddTo(still, {0, 0, -5});
    EXPECT_EQ(still.TriangleCount(), 0u);
    runner.GetTransform().SetLocalPosition({2, 0, 0});
    RunFrames(1);
    EXPECT_EQ(trail.PointCount(), 2u);
}

}  // namespace
}  // namespace engine::render

namespace engine::render {
namespace {

TEST_F(WorldTest, ACameraDrawsIntoATextureThatACanvasShows) {
    SceneObject& eye = SceneObject::Create("PreviewCamera");
    eye.GetTransform().SetLocalPosition({0, 0, -3});
    auto& camera = eye.AddComponent<Camera>();
    camera.targetWidth = 64;
    camera.targetHeight = 64;
    camera.drawSky = false;
    Put("Box", {0, 0, 0}, 0xFF4D5E).blobShadow = false;

    SceneObject& canvas = SceneObject::Create("Canvas", TypeOf<ui::RectTransform>(), nullptr);
    canvas.AddComponent<ui::Canvas>();
    SceneObject& view =
        SceneObject::Create("Preview", TypeOf<ui::RectTransform>(), &canvas.GetTransform());
    auto& rect = static_cast<ui::RectTransform&>(view.GetTransform());
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({100, 100});
    view.AddComponent<ui::RawImage>().SetCamera(&camera);

    NullRenderer headless;
    FramePresenter::Present(headless, {200, 200});  // no GL, no target drawn, no fault

    auto& gl = testsupport::OffscreenGl::At(200, 200);
    const Image picture = FramePresenter::Capture(*gl.renderer, {200, 200});
    const Color middle = picture.Pixel(50, 150);  // the preview's middle: the box
    EXPECT_GT(middle.r, 0.5f);
    EXPECT_LT(middle.b, middle.r);
    EXPECT_GT(picture.Pixel(150, 50).b, 0.8f) << "the screen itself shows no box";
}

}  // namespace
}  // namespace engine::render

namespace engine::render {
namespace {

TEST_F(WorldTest, ATargetKeepsTheColourAndDepthItAsksFor) {
    struct Case {
        TargetColor color;
        TargetDepth depth;
        float emptyAlpha;  // what the target holds where nothing was drawn
    };
    const Case cases[] = {
        {TargetColor::Rgba8, TargetDepth::Bits16, 0},
        {TargetColor::PackedFloat, TargetDepth::Bits16, 1},  // no alpha: opaque black
        {TargetColor::PackedFloat, TargetDepth::Bits24, 1},
    };
    for (const auto& [color, depth, emptyAlpha] : cases) {
        SceneObject& eye = SceneObject::Create("DioramaCamera");
        eye.GetTransform().SetLocalPosition({0, 0, -4});
        auto& camera = eye.AddComponent<Camera>();
        camera.drawSky = false;
        const std::shared_ptr<Texture> target = MakeRenderTarget(64, 48, {color, depth});
        EXPECT_EQ(FormatOf(*target), (TargetFormat{color, depth}));
        EXPECT_EQ(FormatOf(*Texture::RenderTarget(8, 8)), TargetFormat{}) << "the default";
        camera.SetTargetTexture(target);
        // A small red box in front of a wide blue one: depth must hide the blue behind the red.
        MeshRenderer& front = Put("Box", {0, 0, -1}, 0xFF4D5E);
        front.blobShadow = false;
        MeshRenderer& back = Put("Box", {0, 0, 1}, 0x2B6FE0);
        back.blobShadow = false;
        back.GetTransform().SetLocalScale({3, 1, 1});

        auto& gl = testsupport::OffscreenGl::At(64, 48);
        FramePresenter::Capture(*gl.renderer, {64, 48});
        const Image picture = gl.renderer->ReadTexture(*target);
        ASSERT_EQ(picture.Width(), 64);
        const Color middle = picture.Pixel(32, 24);
        EXPECT_GT(middle.r, 0.5f) << int(color);
        EXPECT_LT(middle.b, middle.r) << int(color);
        const Color side = picture.Pixel(18, 24);
        EXPECT_GT(side.b, side.r) << int(color) << " the wide box shows beside the small one";
        EXPECT_NEAR(picture.Pixel(1, 1).a, emptyAlpha, 0.01f) << int(color);

        Object::DestroyImmediate(&eye);
        Object::DestroyImmediate(&front.GetSceneObject());
        Object::DestroyImmediate(&back.GetSceneObject());
    }
}

}  // namespace
}  // namespace engine::render
