// Meshes kept on the GPU, instanced and joined draws, materials and render targets, drawn with
// Mesa's software GL through the real frame presenter.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "../support/offscreen_gl.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/engine_test.h"

namespace engine::render {
namespace {

// Gives each test a scene to fill and a way to draw it. Picture at its default size and Stats use
// the same 270 by 480 renderer, so the usual order is to build, draw, then read the counters of
// that drawing.
class WorldMeshTest : public testing::EngineTest {
protected:
    Camera& MakeCamera(glm::vec3 at, glm::vec3 euler) {
        SceneObject& eye = SceneObject::Create("Camera");
        eye.GetTransform().SetLocalPosition(at);
        eye.GetTransform().SetLocalEulerAngles(euler);
        return eye.AddComponent<Camera>();
    }

    // `at` is relative to `parent` when one is given. The mesh is chosen by name here; tests that
    // need geometry of their own replace it with SetMesh on the returned renderer.
    MeshRenderer& Put(std::string_view mesh, glm::vec3 at, Material* material = nullptr,
                      Transform* parent = nullptr) {
        SceneObject& object = SceneObject::Create(std::string(mesh), parent);
        object.GetTransform().SetLocalPosition(at);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = std::string(mesh);
        renderer.material = material;
        return renderer;
    }

    static Image Picture(glm::ivec2 size = {270, 480}) {
        auto& gl = testsupport::OffscreenGl::At(size.x, size.y);
        return FramePresenter::Capture(*gl.renderer, size);
    }

    // Reads the 270 by 480 renderer whatever size was drawn last, so a Picture of another size is
    // not what these numbers describe. It returns a reference, so tests that compare two drawings
    // copy the first result before drawing again.
    static const FrameStats& Stats() {
        return testsupport::OffscreenGl::At(270, 480).renderer->Stats();
    }

    // Where a world point lands in a picture of `size` seen by `camera`.
    static glm::ivec2 OnPicture(const Camera& camera, glm::vec3 point, glm::ivec2 size) {
        // The aspect ratio has to be that of `size`, or the point lands beside where the camera
        // drew it. The point must lie in front of the camera, as the result is divided by clip.w.
        const glm::vec4 clip =
            camera.ViewProjection(float(size.x) / float(size.y)) * glm::vec4(point, 1);
        // Maps -1..1 to pixels and flips y, because picture rows count down from the top. In a 270
        // by 480 picture the centre gives (135, 240), and a y of 0.5 gives row 120. Nothing is
        // clamped, so a point out of view gives a pixel outside the picture.
        return {int((clip.x / clip.w * 0.5f + 0.5f) * size.x),
                int((0.5f - clip.y / clip.w * 0.5f) * size.y)};
    }
};

TEST(Mesh, ACylinderOrConeNamedWithItsSidesHasThemAndOtherNamesNone) {
    EXPECT_EQ(Mesh::Primitive("Cylinder8")->TriangleCount(), Mesh::Cylinder(8)->TriangleCount());
    EXPECT_LT(Mesh::Primitive("Cylinder8")->TriangleCount(),
              Mesh::Primitive("Cylinder")->TriangleCount());
    EXPECT_EQ(Mesh::Primitive("Cone5")->TriangleCount(), Mesh::Cone(5)->TriangleCount());
    // Compares pointers, not contents: asking twice for a name has to give the same shared mesh,
    // or equal pieces could not share buffers.
    EXPECT_EQ(Mesh::Primitive("Cylinder8"), Mesh::Primitive("Cylinder8")) << "made once";
    // Refused names give null instead of a nearest match. They cover counts too small and too
    // large, a number too big for 32 bits, suffixes that are not plain digits, and shapes that
    // take no side count.
    for (const char* name : {"Cylinder2", "Cylinder65", "Cylinder999999999999", "Cylinderx",
                             "Cylinder-8", "Sphere8", "Box3"}) {
        EXPECT_EQ(Mesh::Primitive(name), nullptr) << name;
    }
}

TEST(Mesh, JoinsManyMeshesWithTheirBoundsTintsAndAFreshIdentity) {
    const auto box = Mesh::Primitive("Box");
    std::vector<Mesh::Part> parts;
    for (int i = 0; i < 8000; ++i) {
        // Lays the boxes on a grid of 100 by 80: box 250 goes to x 50, z 2. Centres therefore
        // reach x 99 and z 79, and half a box more gives the bounds expected below. The part takes
        // a raw pointer, so `box` must stay alive until the join is done.
        parts.push_back({box.get(), glm::translate(glm::mat4(1), glm::vec3(i % 100, 0, i / 100)),
                         i == 0 ? 0xFF0000FFu : 0xFFFFFFFFu});
    }
    const auto joined = Mesh::Join(parts);
    EXPECT_EQ(joined->TriangleCount(), 8000 * box->TriangleCount());
    EXPECT_EQ(joined->boundsMin, glm::vec3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(joined->boundsMax, glm::vec3(99.5f, 0.5f, 79.5f));
    EXPECT_EQ(joined->vertices.front().color, 0xFF0000FFu) << "the first box's tint is baked";
    EXPECT_EQ(joined->vertices.back().color, 0xFFFFFFFFu);

    Mesh appended;
    for (int i = 0; i < 3; ++i)
        appended.Append(*box, glm::translate(glm::mat4(1), glm::vec3(0, 2 * i, 0)));
    // The third box is centred at y 4, so its top is at 4.5. Such values are exact in a float,
    // which is why the bounds can be compared without a tolerance.
    EXPECT_EQ(appended.boundsMax.y, 4.5f) << "bounds grow with each append";
    const Mesh copy = appended;
    EXPECT_NE(copy.Id(), appended.Id()) << "a copy gets buffers of its own";
    // Only growth is checked, so how far one edit moves the version is left open.
    const uint64_t before = appended.Version();
    appended.SetColor(0xFF00FF00u);
    EXPECT_GT(appended.Version(), before);
}

// Counts the renderer's work over several pictures. The upload counter covers one picture at a
// time, which lets each step below expect a small exact number.
TEST_F(WorldMeshTest, OneMeshAndMaterialDrawInOneCallFromBuffersUploadedOnce) {
    MakeCamera({0, 30, -10}, {65, 0, 0});
    Material* gold = Resources::Load<Material>("World/Gold");
    ASSERT_NE(gold, nullptr);
    // Meshes of their own, so that no earlier frame has uploaded them.
    const auto coinMesh = std::make_shared<Mesh>(*Mesh::Primitive("Cylinder"));
    for (int i = 0; i < 200; ++i) {
        MeshRenderer& coin =
            Put("Cylinder", {float(i % 20 - 10) * 0.8f, 0, float(i / 20) * 0.8f}, gold);
        coin.GetTransform().SetLocalScale({0.5f, 0.1f, 0.5f});
        // All 200 coins share one mesh and one material, which is what lets them go out as a
        // single instanced draw. A copy for each coin would break the counts below.
        coin.SetMesh(coinMesh);
    }
    MeshRenderer& ground = Put("Box", {0, -1, 4});
    ground.GetTransform().SetLocalScale({20, 1, 12});
    ground.SetMesh(std::make_shared<Mesh>(*Mesh::Primitive("Box")));

    Picture();
    const FrameStats first = Stats();
    // One upload for the shared coin mesh and one for the ground's own copy.
    EXPECT_EQ(first.meshUploads, 2);
    // The sky, the coins and the ground.
    EXPECT_EQ(first.drawCalls, 3);
    const size_t cylinder = Mesh::Primitive("Cylinder")->TriangleCount();
    // Instances count in full, so the coins add 200 times the cylinder. The sky takes a draw call
    // but adds nothing to this number.
    EXPECT_EQ(first.triangles, int(200 * cylinder + Mesh::Primitive("Box")->TriangleCount()));

    Picture();
    EXPECT_EQ(Stats().meshUploads, 0) << "nothing changed";

    // The test keeps its own pointer to the mesh, so it can edit the geometry after the renderer
    // has been given it.
    auto edited = std::make_shared<Mesh>(*Mesh::Primitive("Box"));
    MeshRenderer& own = Put("Box", {0, 1, 0});
    own.SetMesh(edited);
    Picture();
    EXPECT_EQ(Stats().meshUploads, 1);
    edited->SetColor(0xFF0000FFu);
    Picture();
    // Exactly one shows that the edit sends up the changed mesh alone and not the others in the
    // scene.
    EXPECT_EQ(Stats().meshUploads, 1) << "an edited mesh goes up again";
}

// Draws the same track before and after joining and compares the two pictures, then takes the
// joining back. Nothing else may change between the two pictures, or the comparison would no
// longer speak for the combiner.
TEST_F(WorldMeshTest, ACombinedTrackLooksTheSameInFewerDraws) {
    Camera& camera = MakeCamera({0, 9, -14}, {28, 0, 0});
    Material* grass = Resources::Load<Material>("World/Grass");
    Material* planks = Resources::Load<Material>("World/Planks");
    SceneObject& track = SceneObject::Create("Track");
    auto& combiner = track.AddComponent<MeshCombiner>();
    // Piece centres run from x -6 to 3 and from z 0 to 27, so the track is longer than one cell
    // and cannot all fall into a single one.
    combiner.cellSize = 20;
    for (int i = 0; i < 40; ++i) {
        SceneObject& piece =
            SceneObject::Create("Piece " + std::to_string(i), &track.GetTransform());
        piece.GetTransform().SetLocalPosition({float(i % 4 - 2) * 3.0f, 0, float(i / 4) * 3.0f});
        static const char* shapes[] = {"Box", "Wedge", "Cylinder", "Sphere", "Cone", "Capsule"};
        // Six shapes and two materials in step: even pieces, the boxes, cylinders and cones, are
        // planks, and odd ones, the wedges, spheres and capsules, are grass.
        MeshRenderer& floor =
            Put(shapes[i % 6], {0, 0, 0}, i % 2 ? grass : planks, &piece.GetTransform());
        floor.GetTransform().SetLocalScale({3, 0.5f, 3});
        // Each piece of a generated track is a mesh of its own.
        floor.SetMesh(std::make_shared<Mesh>(*floor.GetMesh()));
        // Pieces 0, 5, 10 and so on are pinkish. Pieces that share a material thus differ in
        // colour, so a join that lost the colour of each piece would show in the picture.
        floor.color = Color::Rgb(i % 5 ? 0xFFFFFF : 0xFFD0D0);
        SceneObject& marker = SceneObject::Create("waypoint", &piece.GetTransform());
        // The marker has no renderer. It stands for objects that other code looks up by path,
        // which joining must leave in place.
        marker.GetTransform().SetLocalPosition({0, 1, 0});
    }
    const Image before = Picture();
    const int drawsBefore = Stats().drawCalls;

    const int joined = combiner.Combine();
    EXPECT_GE(joined, 2);
    EXPECT_LE(joined, 8) << "two materials over a few cells";
    const Image after = Picture();
    EXPECT_LT(Stats().drawCalls, drawsBefore);
    const ImageDifference difference = CompareImages(before, after);
    EXPECT_LT(difference.meanChannel, 1.0);
    // One percent of the picture: 270 * 480 / 100 = 1296 pixels.
    EXPECT_LT(difference.differingPixels, before.Width() * before.Height() / 100);
    EXPECT_NE(track.Find("Piece 7/waypoint"), nullptr) << "markers stay searchable";
    // Piece 6 is a box, since 6 % 6 is 0. Its renderer is switched off, not removed, so Uncombine
    // can switch it on again.
    EXPECT_FALSE(track.Find("Piece 6/Box")->GetComponent<MeshRenderer>()->Enabled());

    combiner.Uncombine();
    EXPECT_TRUE(track.Find("Piece 6/Box")->GetComponent<MeshRenderer>()->Enabled());
    WorldFrame frame;
    camera.BuildFrame(frame, 0.5625f);
    size_t pieces = 0;
    // Pieces may be grouped into draws in any way, so instances are summed instead of draws. A
    // joined mesh left behind would push the sum over 40, and a piece still switched off would
    // pull it under.
    for (const MeshDraw& draw : frame.opaque) pieces += draw.instances.size();
    EXPECT_EQ(pieces, 40u) << "the joined meshes are gone";
}

// The parent is inactive before the box is made, so the box is never active in the scene. Its
// bounds must come from the mesh and transform without a frame having run.
TEST_F(WorldMeshTest, RendererBoundsAreReadableOnObjectsNeverShown) {
    SceneObject& hidden = SceneObject::Create("Template");
    hidden.SetActive(false);
    MeshRenderer& box = Put("Box", {10, 0, 0}, nullptr, &hidden.GetTransform());
    box.GetTransform().SetLocalScale({2, 4, 6});
    box.GetTransform().SetLocalEulerAngles({0, 90, 0});
    // The box is 2 by 4 by 6. A quarter turn about y swaps width and depth, so x covers 10 - 3 to
    // 10 + 3, while the height stays 4.
    const MeshRenderer::Bounds bounds = box.WorldBounds();
    EXPECT_NEAR(bounds.min.x, 7, 1e-4) << "turned: the depth lies along x";
    EXPECT_NEAR(bounds.max.x, 13, 1e-4);
    EXPECT_NEAR(bounds.Size().y, 4, 1e-4);
    EXPECT_NEAR(bounds.Center().z, 0, 1e-4);
}

TEST_F(WorldMeshTest, MaterialsShadeTintGreyAndBlendFarthestFirst) {
    Camera& camera = MakeCamera({0, 0, -9}, {0, 0, 0});
    // With no sky and the haze starting at 100, far beyond the boxes about 12 units away, the
    // sampled colours come from the materials.
    camera.drawSky = false;
    camera.haze = Color::Rgb(0x000000);
    camera.hazeStart = 100;
    SceneObject& sun = SceneObject::Create("Sun");
    sun.GetTransform().SetLocalEulerAngles({0, 0, 0});  // shines straight away from the camera
    sun.AddComponent<DirectionalLight>();

    Material& flat = New<Material>();
    flat.color = Color::Rgb(0xFF9F43);
    flat.shading = Shading::Unlit;
    MeshRenderer& unlit = Put("Box", {-0.8f, 1.2f, 0}, &flat);
    MeshRenderer& grey = Put("Box", {0.8f, 1.2f, 0}, &flat);
    MaterialPropertyBlock block;
    // The block belongs to one renderer. Both upper boxes share `flat`, so the first staying
    // orange shows that the grey did not leak into the material.
    block.SetFloat(MaterialPropertyBlock::PropertyToId("_Greyscale"), 1);
    grey.SetPropertyBlock(block);
    Put("Box", {-0.8f, -1.2f, 0}, Resources::Load<Material>("World/Planks"));
    Material& red = New<Material>();
    red.color = Color::Rgb(0xFF0000);
    red.shading = Shading::Unlit;
    Put("Box", {0.8f, -1.2f, 1}, &red);
    Material* water = Resources::Load<Material>("World/Water");
    // Resources hands out a shared material, so the shading is changed on a clone and other users
    // of the water keep theirs.
    Material& water2 = water->Clone();
    water2.shading = Shading::Unlit;
    // The near water is added before the far one, so the order expected below can only come from
    // sorting, not from the order of creation.
    MeshRenderer& near = Put("Box", {0.8f, -1.2f, -1}, &water2);
    near.GetTransform().SetLocalScale({0.6f, 0.6f, 0.2f});
    Put("Box", {0.8f, -1.2f, 3}, &water2);

    WorldFrame frame;
    camera.BuildFrame(frame, 270.0f / 480.0f);
    ASSERT_EQ(frame.blended.size(), 2u);
    // Column 3 of the model matrix holds the position. The camera looks along +z from z -9, so the
    // larger z is farther away: the box at 3 has to come before the one at -1.
    EXPECT_GT(frame.blended[0].instances[0].model[3].z, frame.blended[1].instances[0].model[3].z)
        << "farthest first";

    const glm::ivec2 size{270, 480};
    const Image picture = Picture(size);
    if (const char* dir = std::getenv("QUORVANE_PICTURES"))
        WritePngFile(picture, std::string(dir) + "/materials.png");
    // Reads the picture where a world point shows. The pixel belongs to whatever is nearest the
    // camera there, so a point inside a box samples its front face.
    const auto at = [&](glm::vec3 p) {
        const glm::ivec2 pixel = OnPicture(camera, p, size);
        return picture.Pixel(pixel.x, pixel.y);
    };
    const Color orange = at(unlit.GetTransform().Position());
    EXPECT_NEAR(orange.r, 1.0f, 0.02f);
    EXPECT_NEAR(orange.g, 0x9F / 255.0f, 0.02f) << "unlit keeps its colour";
    const Color greyed = at(grey.GetTransform().Position());
    EXPECT_NEAR(greyed.r, greyed.g, 0.02f);
    EXPECT_NEAR(greyed.g, greyed.b, 0.02f);
    const Color wood = at({-0.8f, -1.2f, -0.5f});
    EXPECT_GT(wood.r, wood.b) << "the planks' texture, lit";
    const Color behindWater = at({0.8f, -1.2f, -1});
    EXPECT_GT(behindWater.r, 0.3f) << "the red box shows through";
    // The red box has no blue at all, so the blue here must come from the water in front, and the
    // red above from the box behind it.
    EXPECT_GT(behindWater.b, 0.3f) << "tinted by the water";
}

TEST_F(WorldMeshTest, AMaterialWhoseTextureCannotBeReadDrawsPlainAndSaysWhich) {
    Material* grass = Resources::Load<Material>("World/Grass");
    ASSERT_NE(grass, nullptr);
    ASSERT_NE(grass->GetTexture(), nullptr);
    EXPECT_EQ(grass->GetTexture()->Width(), 128);
    EXPECT_TRUE(grass->GetTexture()->repeat);

    std::vector<std::string> errors;
    // The sink writes into `errors` by reference, so it must be removed while that vector still
    // lives. Removal comes before the ASSERT below, which may leave the test early.
    const int sink = Log::AddSink([&](const LogEntry& entry) {
        if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
    });
    Material& broken = New<Material>();
    broken.texture = "world/textures/no_such_file.png";
    EXPECT_EQ(broken.GetTexture(), nullptr);
    // The second call must fail from memory. If it tried the file again, a broken material would
    // log an error on each drawing.
    EXPECT_EQ(broken.GetTexture(), nullptr);
    Material& huge = New<Material>();
    huge.texture = "world/textures/grass.svg";
    // This file is named like a real texture; the size asked for is the fault, so the message has
    // to name the field and not the file.
    huge.textureSize = 100000;
    EXPECT_EQ(huge.GetTexture(), nullptr);
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 2u) << "each fault once";
    EXPECT_NE(errors[0].find("no_such_file.png"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("textureSize"), std::string::npos) << errors[1];

    MakeCamera({0, 0, -3}, {0, 0, 0});
    Put("Box", {0, 0, 0}, &broken);
    Picture();  // draws, untextured
}

// The camera draws into a texture of its own size while the picture around it is 32 by 32, so the
// two sizes must not be mixed up anywhere on the way.
TEST_F(WorldMeshTest, ACameraTargetStaysOnTheGpuTheRightWayUp) {
    Camera& card = MakeCamera({0, 0, -4}, {0, 0, 0});
    card.targetWidth = 64;
    card.targetHeight = 96;
    card.drawSky = false;
    Material& red = New<Material>();
    red.color = Color::Rgb(0xFF0000);
    red.shading = Shading::Unlit;
    Put("Box", {0, 1, 0}, &red).GetTransform().SetLocalScale({0.6f, 0.6f, 0.6f});

    Picture({32, 32});
    Texture& target = *card.TargetTexture();
    EXPECT_TRUE(target.IsRenderTarget());
    EXPECT_TRUE(target.GetImage().Empty()) << "nothing is read back";
    // The pixels are fetched from the GPU here on request, as the texture holds no image on the
    // CPU side.
    const Image seen = testsupport::OffscreenGl::At(32, 32).renderer->ReadTexture(target);
    ASSERT_EQ(seen.Width(), 64);
    ASSERT_EQ(seen.Height(), 96);
    // The target's size is passed, not the picture's, because the box is looked up in the 64 by 96
    // texture.
    const glm::ivec2 box = OnPicture(card, {0, 1, 0}, {64, 96});
    EXPECT_LT(box.y, 48) << "the box sits above the middle";
    EXPECT_GT(seen.Pixel(box.x, box.y).r, 0.9f) << "and is drawn there, not mirrored";
    // The same column in the mirrored row. An upside-down target would have the box here, so both
    // rows are checked.
    EXPECT_LT(seen.Pixel(box.x, 96 - box.y).r, 0.1f);
    EXPECT_EQ(seen.Pixel(2, 2).a, 0.0f) << "no sky: a clear background for a card";
}

TEST_F(WorldMeshTest, MeshesAndTargetsThatGoLeaveTheGpuAtTheNextFrame) {
    MakeCamera({0, 0, -4}, {0, 0, 0});
    Picture();
    // A copy taken after a first drawing, so that what the lasting scene keeps on the GPU is
    // already counted.
    const FrameStats before = Stats();
    for (int round = 0; round < 5; ++round) {
        // A champ view made and dropped, as a pooled card does: its own mesh and target.
        Camera& card = MakeCamera({0, 0, -4}, {0, 0, 0});
        card.targetWidth = card.targetHeight = 32;
        MeshRenderer& champ = Put("Sphere", {0, 0, 0});
        // A copy has an identity of its own, so each round really adds a mesh instead of reusing
        // the buffers of the shared sphere.
        champ.SetMesh(std::make_shared<Mesh>(*Mesh::Primitive("Sphere")));
        Picture();
        Picture();
        EXPECT_GT(Stats().gpuTextures, before.gpuTextures);
        Object::DestroyImmediate(&card.GetSceneObject());
        Object::DestroyImmediate(&champ.GetSceneObject());
        RunFrames(1);  // frees the objects, and so the mesh and the target
    }
    // Stats only change when a picture is drawn, and this drawing is also where the dropped
    // resources leave the GPU. Five rounds make even one leaked item a round show up as a clear
    // difference.
    Picture();
    EXPECT_EQ(Stats().gpuTextures, before.gpuTextures);
    EXPECT_EQ(Stats().gpuMeshes, before.gpuMeshes);
}

// A closed screen's champ view stops its camera: the picture stays while the screen goes, then
// its target leaves the GPU, and the camera draws a new one when it starts again. A target given
// to the camera is its giver's, kept however long the camera stops (a still preview).
TEST_F(WorldMeshTest, ACameraThatStoppedLetsItsOwnTargetGoAfterAWhileAndKeepsAGivenOne) {
    using std::chrono::seconds;
    MakeCamera({0, 0, -4}, {0, 0, 0});
    Material& red = New<Material>();
    red.color = Color::Rgb(0xFF0000);
    red.shading = Shading::Unlit;
    Put("Box", {0, 0, 0}, &red);
    Picture();
    const size_t before = Stats().gpuTextures;

    Camera& card = MakeCamera({0, 0, -4}, {0, 0, 0});
    card.targetWidth = card.targetHeight = 32;
    card.drawSky = false;
    Camera& still = MakeCamera({0, 0, -4}, {0, 0, 0});
    still.SetTargetTexture(Texture::RenderTarget(16, 16));
    Picture();
    // Raw pointers, used only for comparing. Holding the shared pointers here would keep the
    // targets alive and hide whether the camera let go of its own.
    const Texture* drawn = card.TargetTexture().get();
    const Texture* given = still.TargetTexture().get();
    card.SetEnabled(false);
    still.SetEnabled(false);
    // Taken after both cameras stopped, and later times are passed in, so the test need not sleep.
    // The two calls fix the wait only to somewhere between 1 and 4 seconds.
    const auto stopped = std::chrono::steady_clock::now();
    Camera::LetIdleTargetsGo(stopped + seconds(1));
    EXPECT_EQ(card.TargetTexture().get(), drawn) << "the last picture shows as the screen goes";
    Camera::LetIdleTargetsGo(stopped + seconds(4));
    // A picture is needed before the counter is read, since textures let go leave the GPU with the
    // next drawing.
    Picture();
    EXPECT_EQ(Stats().gpuTextures, before + 1) << "the given target alone is left";
    EXPECT_EQ(still.TargetTexture().get(), given);

    card.SetEnabled(true);
    Picture({32, 32});
    const Image seen = testsupport::OffscreenGl::At(32, 32).renderer->ReadTexture(*card.TargetTexture());
    EXPECT_GT(seen.Pixel(16, 16).r, 0.9f) << "drawn again into a new target";
    // Stopped and started again within the while: the picture is kept.
    card.SetEnabled(false);
    card.SetEnabled(true);
    const Texture* again = card.TargetTexture().get();
    // Ten seconds is well past the wait, so the target survives only if starting again cancelled
    // the earlier stop.
    Camera::LetIdleTargetsGo(std::chrono::steady_clock::now() + seconds(10));
    EXPECT_EQ(card.TargetTexture().get(), again);
    Object::DestroyImmediate(&red);
}

TEST(TexturePool, AFreeTemporaryIsReusedAtOnceAndLetGoOnceNobodyTookItForAWhile) {
    using std::chrono::seconds;
    // Jumping an hour ahead empties the pool of temporaries left by earlier tests, so the sizes
    // checked at the end count this test's texture alone.
    Texture::LetIdleTemporariesGo(std::chrono::steady_clock::now() + seconds(3600));
    std::shared_ptr<Texture> first = Texture::GetTemporary(40, 30);
    const Texture* made = first.get();
    Texture::ReleaseTemporary(first);
    // Releasing hands the texture to the pool; the reset then drops the test's own reference, so
    // the pool is what keeps it alive until it is taken again.
    first.reset();
    std::shared_ptr<Texture> second = Texture::GetTemporary(40, 30);
    EXPECT_EQ(second.get(), made) << "taken again at once: the same target";
    Texture::ReleaseTemporary(second);
    second.reset();
    const auto released = std::chrono::steady_clock::now();
    Texture::LetIdleTemporariesGo(released + seconds(1));
    // One, not two: the second request took the first texture back out, so both releases returned
    // the same target.
    EXPECT_EQ(Texture::TemporaryPoolSize(), 1u);
    Texture::LetIdleTemporariesGo(released + seconds(4));
    EXPECT_EQ(Texture::TemporaryPoolSize(), 0u);
}

}  // namespace
}  // namespace engine::render
