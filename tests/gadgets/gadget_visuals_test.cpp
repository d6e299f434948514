/*
 * Exercises three small visual helpers on bare objects, without a gadget manager: colour themes on
 * a material, the scale-in of a model and a transform override. The last two depend on being
 * enabled, so their tests switch the object off and on and then look at its transform.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "gadgets/visuals/gadget_model_helpers.h"
#include "support/engine_test.h"

namespace game {
namespace {

class GadgetVisualsTest : public engine::testing::EngineTest {};

TEST_F(GadgetVisualsTest, AThemeIndexOutsideTheListTakesTheNearestTheme) {
    auto& material = engine::New<engine::render::Material>();
    auto& themes = engine::New<ColorThemeMaterial>();
    themes.material = &material;
    const engine::render::Color colours[] = {engine::render::Color::Rgb(0xFF0000),
                                             engine::render::Color::Rgb(0x00FF00),
                                             engine::render::Color::Rgb(0x0000FF)};
    for (const auto& colour : colours) themes.skins.push_back({{{"_Color", colour}}, {}});
    // With three themes the last index is 2, so 7 is brought down to 2, -1 up to 0, and 1 is used
    // as it is.
    const std::pair<int, int> cases[] = {{7, 2}, {-1, 0}, {1, 1}};
    for (const auto& [index, applied] : cases) {
        themes.ChangeMaterialColor(index);
        EXPECT_EQ(material.color, colours[applied]) << index;
    }
    themes.skins.clear();
    themes.ChangeMaterialColor(0);  // nothing to apply, and nothing breaks
    // The last case applied theme 1, and its colour must survive a call with an empty list.
    EXPECT_EQ(material.color, colours[1]);
    engine::Object::DestroyImmediate(&themes);
    engine::Object::DestroyImmediate(&material);
}

TEST_F(GadgetVisualsTest, AModelGrowsInAndRestartsFromItsBaseWhenEnabledAgain) {
    engine::SceneObject& model = engine::SceneObject::Create("Model");
    auto& grow = model.AddComponent<GadgetScaleOnEnable>();
    grow._duration = 1;
    grow.Scale();
    // Thirty frames end partway through the duration; the wide bounds leave the exact curve open.
    RunFrames(30);
    const float halfway = model.GetTransform().LocalScale().x;
    EXPECT_GT(halfway, 0.2f);
    EXPECT_LT(halfway, 0.8f);
    model.SetActive(false);
    model.SetActive(true);
    // Read without running a frame, so enabling itself must reset the scale.
    EXPECT_FLOAT_EQ(model.GetTransform().LocalScale().x, 0);
    RunFrames(70);
    EXPECT_FLOAT_EQ(model.GetTransform().LocalScale().x, 1);
    engine::Object::DestroyImmediate(&model);
}

TEST_F(GadgetVisualsTest, AnOverriddenTransformIsPlacedWhenEnabled) {
    engine::SceneObject& part = engine::SceneObject::Create("Part");
    auto& place = part.AddComponent<OverrideTransform>();
    place.position = {1, 2, 3};
    place.scale = {2, 2, 2};
    part.SetActive(false);
    // Moved while inactive, so only enabling can bring the part to its set position.
    part.GetTransform().SetLocalPosition({9, 9, 9});
    part.SetActive(true);
    EXPECT_EQ(part.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(part.GetTransform().LocalScale(), glm::vec3(2, 2, 2));
    engine::Object::DestroyImmediate(&part);
}

}  // namespace
}  // namespace game
