// What themes bind in the engine: colour gradients, the shadow, two-colour gradient and shine
// effects and the greyscale of a graphic's material as a canvas draws them, data assets found by
// label, the world's sprite renderer, and particle colours from gradients.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/color_gradient.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_effects.h"
#include "support/engine_test.h"
#include "support/offscreen_gl.h"

namespace engine {
namespace {

using render::Color;
using render::ColorGradient;
using UiEffectsTest = testing::EngineTest;

// Red sits in the lowest byte and alpha in the highest, so 0xFF0000FF unpacks to opaque red. Each
// byte is divided by 255 to bring it into 0 to 1.
Color Unpack(uint32_t packed) {
    return {static_cast<float>(packed & 255) / 255, static_cast<float>((packed >> 8) & 255) / 255,
            static_cast<float>((packed >> 16) & 255) / 255, static_cast<float>(packed >> 24) / 255};
}

/// A canvas of the screen's size holding one white square 100 units wide at its centre.
struct Square {
    // Members are initialised in the order they are declared: the object needs the canvas's
    // transform as its parent, and the image needs the object. Reordering these lines would use a
    // reference before it is bound.
    SceneObject& canvas = SceneObject::Create("Canvas", TypeOf<ui::RectTransform>(), nullptr);
    SceneObject& object =
        SceneObject::Create("Square", TypeOf<ui::RectTransform>(), &canvas.GetTransform());
    ui::Image& image = object.AddComponent<ui::Image>();
    render::NullRenderer renderer;

    Square() {
        ui::Screen::SetSize({540, 960});
        canvas.AddComponent<ui::Canvas>();
        static_cast<ui::RectTransform&>(object.GetTransform()).SetSizeDelta({100, 100});
    }
    // Only the canvas is destroyed by name; the square hangs below it as its child.
    ~Square() { Object::DestroyImmediate(&canvas); }
    // Presents a frame through the null renderer first, then has the canvases fill a fresh list.
    // The list is returned by value, so a test can keep one and compare it with a later draw.
    render::DrawList Draw() {
        render::FramePresenter::Present(renderer, {540, 960});
        render::DrawList list;
        ui::CanvasSystem::Draw(list);
        return list;
    }
};

TEST(ColorGradient, BlendsOrHoldsBetweenKeysAndClampsOutside) {
    ColorGradient gradient;
    // The colour keys end at 0.5 while the alpha keys run on to 1, so the two are evaluated apart.
    // At 0.25 the colour is halfway to white, 0.5, but the alpha only a quarter of the way down,
    // 0.75. At 0.75 the colour holds its last key and the alpha has reached 0.25.
    gradient.colorKeys = {{Color::Rgb(0x000000), 0}, {Color::Rgb(0xFFFFFF), 0.5f}};
    gradient.alphaKeys = {{1, 0}, {0, 1}};
    const std::pair<float, Color> blended[] = {{-1, {0, 0, 0, 1}},
                                               {0.25f, {0.5f, 0.5f, 0.5f, 0.75f}},
                                               {0.75f, {1, 1, 1, 0.25f}},
                                               {2, {1, 1, 1, 0}}};
    for (const auto& [time, color] : blended) EXPECT_EQ(gradient.Evaluate(time), color) << time;
    gradient.mode = ColorGradient::Mode::Fixed;
    // Fixed holds the key last passed: 0.4 lies before the white key at 0.5 and the alpha key at
    // 1, so black and full alpha still stand.
    EXPECT_EQ(gradient.Evaluate(0.4f), (Color{0, 0, 0, 1}));
    EXPECT_EQ(ColorGradient{}.Evaluate(0.3f), (Color{1, 1, 1, 1})) << "no keys: opaque white";
    EXPECT_EQ(ColorGradient::Solid(Color::Rgb(0xFF4D5E)).Evaluate(0.9f), Color::Rgb(0xFF4D5E));
}

TEST(ColorGradient, ReadsFromData) {
    const auto gradient = FromJson<ColorGradient>(
        R"({"colorKeys": [{"color": "#FF0000", "time": 0}, {"color": "#0000FF", "time": 1}]})");
    // The data gives no alpha keys, and the blue still comes out with the alpha that Color::Rgb
    // has by default.
    EXPECT_EQ(gradient.Evaluate(1), Color::Rgb(0x0000FF));
}

TEST_F(UiEffectsTest, AShadowDrawsAMovedCopyUnderTheGraphic) {
    Square square;
    square.image.SetColor(Color::Rgb(0xFFC933));
    const render::DrawList plain = square.Draw();
    ASSERT_EQ(plain.QuadCount(), 1u);
    auto& shadow = square.object.AddComponent<ui::Shadow>();
    shadow.SetEffectColor(Color::Rgb(0x1E2A5A, 0.5f));
    shadow.SetEffectDistance({10, -10});
    const render::DrawList shadowed = square.Draw();
    ASSERT_EQ(shadowed.QuadCount(), 2u);
    // Each quad has four vertices. The shadow's come first, 0 to 3, so it lies underneath, and the
    // graphic's follow from index 4.
    const auto& v = shadowed.Vertices();
    // A canvas without a scaler: a unit is a pixel; y up is down on the target.
    EXPECT_FLOAT_EQ(v[0].x, plain.Vertices()[0].x + 10);
    EXPECT_FLOAT_EQ(v[0].y, plain.Vertices()[0].y + 10);
    EXPECT_EQ(v[0].color, Color::Rgb(0x1E2A5A, 0.5f).ToRgba8());
    EXPECT_EQ(v[4].color, Color::Rgb(0xFFC933).ToRgba8()) << "the graphic itself on top";
    shadow.SetEnabled(false);
    EXPECT_EQ(square.Draw().QuadCount(), 1u);
}

TEST_F(UiEffectsTest, AGradientEffectShadesTopToBottomAndAMaterialGreysTheGraphic) {
    Square square;
    auto& gradient = square.object.AddComponent<ui::UIGradient>();
    gradient.SetColor1(Color::Rgb(0xFF0000));
    gradient.SetColor2(Color::Rgb(0x0000FF));
    const render::DrawList list = square.Draw();
    ASSERT_EQ(list.QuadCount(), 1u);
    // Corners: top-left, top-right, bottom-right, bottom-left.
    EXPECT_EQ(Unpack(list.Vertices()[0].color), Color::Rgb(0xFF0000));
    // Vertex 0 is a top corner and takes the first colour; vertex 2 is a bottom corner and takes
    // the second.
    EXPECT_EQ(Unpack(list.Vertices()[2].color), Color::Rgb(0x0000FF));
    EXPECT_FLOAT_EQ(list.Vertices()[0].grey, 0);

    auto& material = New<render::Material>();
    square.image.SetMaterial(&material);
    material.SetFloat(render::MaterialPropertyBlock::PropertyToId("_GreyscaleCoef"), 0.75f);
    // The value was changed on the material after the image took it, so the image is told before
    // the next draw.
    square.image.SetMaterialDirty();
    EXPECT_FLOAT_EQ(square.Draw().Vertices()[0].grey, 0.75f);
    EXPECT_FLOAT_EQ(material.greyscale, 0.75f);
    // The material is taken off the image before it is destroyed below, so that the image does not
    // go on pointing at it. The next draw also shows that the grey came from the material alone.
    square.image.SetMaterial(nullptr);
    EXPECT_FLOAT_EQ(square.Draw().Vertices()[0].grey, 0);
    Object::DestroyImmediate(&material);
}

/// Twice the area of the triangles the list draws, in square pixels: what it covers, counted
/// once where the pieces of a cut quad meet edge to edge.
float CoveredArea(const render::DrawList& list) {
    const auto& v = list.Vertices();
    // The cross product of two edges is twice the triangle's area, and the absolute value makes
    // the winding order irrelevant.
    const auto area = [&](size_t a, size_t b, size_t c) {
        return std::abs((v[b].x - v[a].x) * (v[c].y - v[a].y) -
                        (v[c].x - v[a].x) * (v[b].y - v[a].y));
    };
    // Each quad is split along the diagonal from its first to its third vertex. Pieces that
    // overlap raise the sum and gaps lower it, which is why the total can be held against the area
    // of the uncut square.
    float sum = 0;
    for (size_t q = 0; q < list.QuadCount(); ++q)
        sum += area(q * 4, q * 4 + 1, q * 4 + 2) + area(q * 4, q * 4 + 2, q * 4 + 3);
    // For an uncut square of 100 by 100 each triangle adds 10000, and half of the 20000 is the
    // plain area.
    return sum / 2;
}

TEST_F(UiEffectsTest, AShineSweepsAcrossTheGraphicInWhiteAndRestsBetweenSweeps) {
    Square square;
    square.image.SetColor(Color::Rgb(0xB02030));
    // A sweep of 1 s every 3 s, starting as it is enabled, with the band before the graphic.
    auto& shiny = square.object.AddComponent<ui::UIShiny>();
    EXPECT_EQ(square.Draw().QuadCount(), 1u);

    RunSeconds(0.5);
    // Half a second into a sweep of one second puts the band at 0.5; the tolerance leaves room for
    // time that advances in whole frames.
    EXPECT_NEAR(shiny.Location(), 0.5f, 0.05f);
    const render::DrawList shining = square.Draw();
    ASSERT_GT(shining.QuadCount(), 1u) << "the square is cut along the band";
    EXPECT_NEAR(CoveredArea(shining), 100 * 100, 1) << "the pieces cover the square once";
    // The band whitens by a grey below zero, so the smallest value is the strongest white. The
    // search starts from 0, the value of an untouched vertex.
    float whitest = 0;
    for (const render::UiVertex& vertex : shining.Vertices())
        whitest = std::min(whitest, vertex.grey);
    EXPECT_NEAR(whitest, -0.6f, 0.01f) << "the band's middle at its brightness";
    EXPECT_FLOAT_EQ(shining.Vertices()[0].grey, 0) << "the far corner is untouched";

    // The draw list only holds numbers; this renders the same scene offscreen to check that the
    // negative grey turns into white pixels.
    auto& gl = testsupport::OffscreenGl::At(540, 960);
    const render::Image picture = render::FramePresenter::Capture(*gl.renderer, {540, 960});
    // Halfway, the band's middle crosses the square's centre; its upper-left corner stays red.
    const Color middle = picture.Pixel(270, 480);
    // The square covers 220 to 320 across and 430 to 530 down, so this point lies five pixels
    // inside its upper-left corner.
    const Color corner = picture.Pixel(225, 435);
    // The square's own green is 0x20 / 255, about 0.13, and its blue 0x30 / 255, about 0.19, so
    // values this high come from the band.
    EXPECT_GT(middle.g, 0.55f);
    EXPECT_GT(middle.b, 0.55f);
    EXPECT_NEAR(corner.g, 0x20 / 255.0f, 0.03f);
    EXPECT_NEAR(corner.r, 0xB0 / 255.0f, 0.03f);

    // This brings the time to about 1.1 s: past the sweep of one second and well inside the rest,
    // which lasts until 3 s.
    RunSeconds(0.6);
    EXPECT_EQ(square.Draw().QuadCount(), 1u) << "past the graphic the band is gone";
    // These frames and the draw take in what the end of the sweep still changed. The single frame
    // after them then shows whether the resting effect asks for a redraw by itself.
    RunFrames(2);
    square.Draw();
    RunFrames(1);
    EXPECT_FALSE(ui::CanvasSystem::NeedsRedraw()) << "between sweeps nothing is drawn again";
    bool sweptAgain = false;
    // The frame limit keeps the test from running forever if no sweep comes; the loop ends at the
    // first draw in which the square is cut.
    for (int frame = 0; frame < 150 && !sweptAgain; ++frame) {
        RunFrames(1);
        sweptAgain = square.Draw().QuadCount() > 1;
    }
    EXPECT_TRUE(sweptAgain) << "the next sweep follows the rest";
    // The second sweep has just begun, so this switches the effect off while the band is on the
    // graphic.
    shiny.SetEnabled(false);
    EXPECT_EQ(square.Draw().QuadCount(), 1u) << "disabled, the graphic draws plain";
}

TEST_F(UiEffectsTest, DataAssetsAreFoundByTheirLabelsInPathOrder) {
    const auto locations = Addressables::LoadResourceLocationsAsync("GraphicThemes").Result();
    ASSERT_TRUE(locations.succeeded);
    EXPECT_NE(
        std::find(locations.paths.begin(), locations.paths.end(), "UIFlow/Themes/NavButtonGold"),
        locations.paths.end());
    // One known theme and the order are checked rather than the whole list, so more assets can
    // take the label without breaking the test.
    EXPECT_TRUE(std::is_sorted(locations.paths.begin(), locations.paths.end()));
    EXPECT_TRUE(Addressables::LoadResourceLocationsAsync("NoSuchLabel").Result().paths.empty());
    // Read as another type, the label's assets fail the load as a whole.
    const auto wrong =
        Addressables::LoadAssetsAsync("GraphicThemes", &TypeOf<render::Material>()).Result();
    EXPECT_FALSE(wrong.succeeded);
    EXPECT_TRUE(wrong.result.empty());
    EXPECT_NE(wrong.error.find("GraphicThemes"), std::string::npos) << wrong.error;
}

TEST_F(UiEffectsTest, ASpriteRendererDrawsItsPictureOnAQuad) {
    SceneObject& object = SceneObject::Create("Flag");
    auto& sprite = object.AddComponent<render::SpriteRenderer>();
    EXPECT_EQ(sprite.GetMesh(), nullptr) << "no sprite, nothing drawn";
    sprite.SetSprite("kit/star");
    ASSERT_NE(sprite.GetMesh(), nullptr);
    // The pointers are compared, so the renderer must hand out the shared quad and not a mesh of
    // its own.
    EXPECT_EQ(sprite.GetMesh(), render::Mesh::Primitive("Quad").get());
    ASSERT_TRUE(sprite.material);
    // The short sprite name "kit/star" has become the path of the picture file.
    EXPECT_EQ(sprite.material->texture, "kit/sprites/star.svg");
    EXPECT_TRUE(sprite.material->Blended());
    sprite.SetSprite("kit/no_such_picture");
    // A name without a picture clears the mesh, so the star set before does not stay on show.
    EXPECT_EQ(sprite.GetMesh(), nullptr);
    Object::DestroyImmediate(&object);
}

TEST_F(UiEffectsTest, ParticlesStartAlongAGradientAndFadeAlongAnother) {
    SceneObject& object = SceneObject::Create("Sparks");
    auto& particles = object.AddComponent<render::ParticleSystem>();
    // Both ends are the same red, so the start colour is known wherever on the gradient a particle
    // takes it from.
    particles.SetStartColor(ColorGradient::TwoColors(Color::Rgb(0xFF0000), Color::Rgb(0xFF0000)));
    // White leaves the start colour as it is, so over a lifetime only the alpha changes, from 1 to
    // 0.
    particles.SetColorOverLifetime(ColorGradient::TwoColors(Color{1, 1, 1, 1}, Color{1, 1, 1, 0}));
    particles.Emit(3);
    ASSERT_EQ(particles.Particles().size(), 3u);
    for (const auto& p : particles.Particles()) {
        EXPECT_EQ(p.start, Color::Rgb(0xFF0000));
        EXPECT_EQ(particles.ColorOf(p), Color::Rgb(0xFF0000)) << "at birth";
    }
    // A copy is aged to the end of its life, which reaches the end of the gradient without running
    // any time and leaves the system's own particle alone.
    render::ParticleSystem::Particle old = particles.Particles()[0];
    old.age = old.lifetime;
    EXPECT_FLOAT_EQ(particles.ColorOf(old).a, 0);
    particles.SetStartColor(Color::Rgb(0x00FF00));
    particles.Emit(1);
    // The newest particle is last in the list, and it has the plain colour that replaced the
    // gradient.
    EXPECT_EQ(particles.Particles().back().start, Color::Rgb(0x00FF00));
    Object::DestroyImmediate(&object);
}

}  // namespace
}  // namespace engine
