// Outlines drawn around what a camera sees of an object's renderers, read back from the pixels of
// a small render target drawn by Mesa's software GL through the real frame presenter.
#include "engine/render/outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/offscreen_gl.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/engine_test.h"
#include "support/temp_assets.h"

namespace engine::render {
namespace {

constexpr int kSize = 64;
// The camera sees 8 units across the picture: 8 pixels a unit, the origin at pixel 32.
constexpr float kPixelsPerUnit = 8;

class OutlineTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject& eye = SceneObject::Create("Camera");
        eye.GetTransform().SetLocalPosition({0, 0, -10});
        camera = &eye.AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = kSize / kPixelsPerUnit / 2;
        camera->targetWidth = camera->targetHeight = kSize;
        camera->drawSky = false;
        unlit = &Owned<Material>();
        unlit->shading = Shading::Unlit;
        unlit->vertexColors = false;
        ink = &Owned<OutlineSettings>();
        ink->color = Color::Rgb(0x0000FF);
        ink->width = 3;
    }

    // A data asset that goes with the camera's object.
    template <class T>
    T& Owned() {
        T& made = New<T>();
        made.SetOwner(&camera->GetSceneObject());
        return made;
    }

    // A square box, `size` units on a side, in the material's colour tinted by `color`.
    MeshRenderer& Box(const char* name, glm::vec3 at, float size, uint32_t color,
                      Transform* parent = nullptr) {
        SceneObject& object = SceneObject::Create(name, parent);
        object.GetTransform().SetLocalPosition(at);
        object.GetTransform().SetLocalScale({size, size, size});
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.material = unlit;
        renderer.color = Color::Rgb(color);
        return renderer;
    }

    Outline& OutlineOn(SceneObject& object) {
        Outline& outline = object.AddComponent<Outline>();
        outline.camera = camera;
        outline.settings = ink;
        return outline;
    }

    // The target's pixels after a frame: the rows read top first.
    Image Picture() {
        auto& gl = testsupport::OffscreenGl::At(16, 16);
        FramePresenter::Present(*gl.renderer, {16, 16});
        return gl.renderer->ReadTexture(*camera->TargetTexture());
    }

    // The colour along the picture's middle row at `x`, as a name.
    static std::string At(const Image& picture, int x, int y = kSize / 2) {
        const Color c = picture.Pixel(x, y);
        if (c.a < 0.1f) return "clear";
        if (c.b > 0.9f && c.r < 0.1f && c.g < 0.1f) return "ink";
        if (c.r > 0.9f && c.g < 0.1f && c.b < 0.1f) return "red";
        if (c.g > 0.9f && c.r < 0.1f && c.b < 0.1f) return "green";
        if (c.b > 0.1f && c.r < 0.1f && c.g < 0.1f) return "faint ink";
        return "other";
    }

    Camera* camera = nullptr;
    Material* unlit = nullptr;
    OutlineSettings* ink = nullptr;
};

TEST_F(OutlineTest, SurroundsTheShapeOutsideItAtItsWidthInPixels) {
    // Two units across: pixels 24 to 39 of every row through the middle.
    SceneObject& holder = SceneObject::Create("Holder");
    Box("Box", {0, 0, 0}, 2, 0xFF0000, &holder.GetTransform());
    OutlineOn(holder);
    const Image picture = Picture();
    const std::pair<int, std::string_view> cases[] = {
        {17, "clear"}, {20, "clear"}, {21, "ink"}, {23, "ink"},   {24, "red"},  {32, "red"},
        {39, "red"},   {40, "ink"},   {42, "ink"}, {43, "clear"}, {50, "clear"}};
    for (const auto& [x, seen] : cases) EXPECT_EQ(At(picture, x), seen) << "x " << x;
    // Above and below as well, and round at the corners: a corner's diagonal neighbour at
    // three pixels along each axis is more than three pixels away.
    EXPECT_EQ(At(picture, 32, 22), "ink");
    EXPECT_EQ(At(picture, 32, 41), "ink");
    EXPECT_EQ(At(picture, 21, 21), "clear");
    EXPECT_EQ(At(picture, 22, 22), "ink");
}

TEST_F(OutlineTest, FollowsOnlyWhatTheCameraSeesOfItsOwnRenderers) {
    SceneObject& holder = SceneObject::Create("Holder");
    Box("Outlined", {0, 0, 0}, 2, 0xFF0000, &holder.GetTransform());
    OutlineOn(holder);
    // A green box nearer the camera hides the left half of the red one; it has no outline.
    Box("Cover", {-2, 0, -1}, 4, 0x00FF00);
    // Another box to the right, outside the outlined object.
    Box("Apart", {2.75f, 0, 0}, 1, 0xFF0000);
    const Image picture = Picture();
    const std::pair<int, std::string_view> cases[] = {
        // The cover ends at pixel 31; the red box's visible half starts at 32.
        {12, "green"},
        {21, "green"},
        {23, "green"},
        {28, "green"},
        {29, "ink"},
        {31, "ink"},
        {32, "red"},
        {39, "red"},
        {40, "ink"},
        {42, "ink"},
        // The apart box spans pixels 50 to 57, with nothing around it.
        {49, "clear"},
        {50, "red"},
        {57, "red"},
        {58, "clear"}};
    for (const auto& [x, seen] : cases) EXPECT_EQ(At(picture, x), seen) << "x " << x;
    // Above the cover the red box's hidden corner draws no outline either.
    EXPECT_EQ(At(picture, 26, 22), "green");
}

TEST_F(OutlineTest, LeavesOutLayersTheCameraDoesNotSeeAndDrawsAgainWhenItsLookChanges) {
    SceneObject& holder = SceneObject::Create("Holder");
    MeshRenderer& box = Box("Box", {0, 0, 0}, 2, 0xFF0000, &holder.GetTransform());
    Outline& outline = OutlineOn(holder);
    EXPECT_EQ(At(Picture(), 22), "ink");

    ink->color = Color::Rgb(0x00FF00);
    EXPECT_EQ(At(Picture(), 22), "green") << "a changed colour draws the picture again";

    outline.SetEnabled(false);
    EXPECT_EQ(At(Picture(), 22), "clear");
    outline.SetEnabled(true);
    ink->width = 0;
    EXPECT_EQ(At(Picture(), 23), "clear") << "no width, no outline";
    ink->width = 3;

    camera->cullingMask = ~(1u << 5);
    box.GetSceneObject().SetLayer(5);
    const Image hidden = Picture();
    EXPECT_EQ(At(hidden, 32), "clear");
    EXPECT_EQ(At(hidden, 22), "clear") << "an unseen renderer is not outlined";
}

TEST_F(OutlineTest, TwoOutlinesOfOneCameraDrawInTheOrderTheyWereEnabled) {
    SceneObject& holder = SceneObject::Create("Holder");
    Box("Box", {0, 0, 0}, 2, 0xFF0000, &holder.GetTransform());
    OutlineOn(holder);
    OutlineSettings& wide = Owned<OutlineSettings>();
    wide.color = Color::Rgb(0x00FF00);
    wide.width = 6;
    Outline& later = OutlineOn(holder);
    later.settings = &wide;
    const Image picture = Picture();
    EXPECT_EQ(At(picture, 22), "green") << "the wider outline, drawn last, covers the first";
    EXPECT_EQ(At(picture, 18), "green");
    EXPECT_EQ(At(picture, 16), "clear");
}

TEST_F(OutlineTest, ItsBuffersGoOnceAScreenFrameEndsWithNoOutlineDrawnAndComeBackWhenNeeded) {
    SceneObject& holder = SceneObject::Create("Holder");
    Box("Box", {0, 0, 0}, 2, 0xFF0000, &holder.GetTransform());
    OutlineOn(holder);
    EXPECT_EQ(At(Picture(), 22), "ink");
    Renderer& renderer = *testsupport::OffscreenGl::At(16, 16).renderer;
    const auto screenFrame = [&renderer] {
        renderer.BeginFrame(16, 16, Color::Rgb(0));
        const int64_t kept = renderer.Stats().outlineBufferPixels;
        renderer.EndFrame();
        return kept;
    };
    EXPECT_EQ(screenFrame(), kSize * kSize) << "the buffers are as large as the picture drawn";
    screenFrame();
    EXPECT_EQ(screenFrame(), 0) << "a screen frame with no outline since the last let them go";

    ink->color = Color::Rgb(0x00FF00);
    EXPECT_EQ(At(Picture(), 22), "green") << "the next outline makes them again";
}

using OutlineSettingsTest = testing::TempAssetsTest;

TEST_F(OutlineSettingsTest, AreReadFromDataAndAWidthOutOfRangeIsAnErrorNamingTheAsset) {
    Write("kit/resources/Outlines/Ink", "type: OutlineSettings\ncolor: \"#1E2A5A\"\nwidth: 5\n");
    const OutlineSettings* read = Resources::Load<OutlineSettings>("Outlines/Ink");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->width, 5);
    EXPECT_EQ(read->color.ToRgba8(), Color::Rgb(0x1E2A5A).ToRgba8());

    for (const char* width : {"-1", "33", "1e9"}) {
        Write("kit/resources/Outlines/Bad",
              std::string("type: OutlineSettings\nwidth: ") + width + "\n");
        Resources::Unload();
        std::vector<std::string> errors;
        const int sink = Log::AddSink([&](const LogEntry& entry) {
            if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
        });
        EXPECT_EQ(Resources::Load<OutlineSettings>("Outlines/Bad"), nullptr) << width;
        Log::RemoveSink(sink);
        ASSERT_EQ(errors.size(), 1u) << width;
        EXPECT_NE(errors[0].find("Bad"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("from 0 to 32 pixels"), std::string::npos) << errors[0];
    }
}

}  // namespace
}  // namespace engine::render
