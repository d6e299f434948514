// Cameras that draw only some layers, tell who is about to draw, and renderers tinted alone.
#include <gtest/gtest.h>

#include <vector>

#include "../support/offscreen_gl.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/material_property_block.h"
#include "engine/render/mesh.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/engine_test.h"

namespace engine::render {
namespace {

using CameraLayersTest = engine::testing::EngineTest;

// The camera stands six units back along z and keeps its default rotation, so a box left at the
// origin lies straight ahead of it.
Camera& MakeCamera(const char* name) {
    SceneObject& eye = SceneObject::Create(name);
    eye.GetTransform().SetLocalPosition({0, 0, -6});
    return eye.AddComponent<Camera>();
}

// The box stays at the origin, so two boxes in one test differ by layer alone and a changed
// triangle count can only come from the mask.
MeshRenderer& MakeBox(int layer) {
    SceneObject& box = SceneObject::Create("Box");
    box.SetLayer(layer);
    return box.AddComponent<MeshRenderer>();
}

/// Writes down which camera each notice names, in order.
class Recorder : public Object {
public:
    void PreCull(Camera& camera) { seen.push_back("pre " + camera.GetSceneObject().Name()); }
    void PostRender(Camera& camera) { seen.push_back("post " + camera.GetSceneObject().Name()); }
    std::vector<std::string> seen;
};

TEST_F(CameraLayersTest, ACameraLeavesOutTheLayersItsMaskLacks) {
    Camera& camera = MakeCamera("Eye");
    MakeBox(0);
    MakeBox(5);
    const size_t box = Mesh::Primitive("Box")->TriangleCount();
    WorldFrame frame;
    camera.BuildFrame(frame, 1);
    EXPECT_EQ(frame.TriangleCount(), 2 * box);
    // The mask holds one bit per layer: 1u << 5 keeps layer 5 and drops layer 0, so one of the two
    // boxes is left.
    camera.cullingMask = 1u << 5;
    // The same frame object is filled again. If BuildFrame added to the old content, the count
    // would be three boxes, not one.
    camera.BuildFrame(frame, 1);
    EXPECT_EQ(frame.TriangleCount(), box);
}

TEST_F(CameraLayersTest, EachDrawingCameraIsAnnouncedBeforeItGathersAndAfterItDraws) {
    MakeCamera("Screen");
    Camera& card = MakeCamera("Card");
    card.targetWidth = card.targetHeight = 16;
    card.priority = 1;
    MakeBox(0);
    auto& recorder = New<Recorder>();
    // The notices belong to the class, not to one camera, so one handler hears both cameras, and
    // it has to be removed again before the recorder's test ends.
    Camera::OnPreCull().Add(&recorder, &Recorder::PreCull);
    Camera::OnPostRender().Add(&recorder, &Recorder::PostRender);

    auto& gl = testsupport::OffscreenGl::At(32, 32);
    FramePresenter::Capture(*gl.renderer, {32, 32});
    Camera::OnPreCull().Remove(&recorder, &Recorder::PreCull);
    Camera::OnPostRender().Remove(&recorder, &Recorder::PostRender);
    const std::vector<std::string> expected{"pre Card", "post Card", "pre Screen", "post Screen"};
    EXPECT_EQ(recorder.seen, expected);
}

TEST_F(CameraLayersTest, APropertyBlockTintsOneRendererAlone) {
    Camera& camera = MakeCamera("Eye");
    MeshRenderer& tinted = MakeBox(0);
    tinted.color = Color::Rgb(0xFFFFFF);
    MaterialPropertyBlock block;
    const int colorId = MaterialPropertyBlock::PropertyToId("_Color");
    EXPECT_EQ(colorId, MaterialPropertyBlock::PropertyToId("_Color"));
    EXPECT_NE(colorId, MaterialPropertyBlock::PropertyToId("_Settings"));
    // Red in the block stands against white in the renderer's own field, so the instance colour
    // shows which of the two won.
    block.SetVector(colorId, {1, 0, 0, 1});
    tinted.SetPropertyBlock(block);
    WorldFrame frame;
    camera.BuildFrame(frame, 1);
    // These two stop the test on an empty list, because front() below needs an element.
    ASSERT_EQ(frame.opaque.size(), 1u);
    ASSERT_EQ(frame.opaque.front().instances.size(), 1u);
    EXPECT_EQ(frame.opaque.front().instances.front().color, Color::Rgb(0xFF0000).ToRgba8());
    EXPECT_EQ(tinted.color.ToRgba8(), Color::Rgb(0xFFFFFF).ToRgba8()) << "the field stays";
}

}  // namespace
}  // namespace engine::render
