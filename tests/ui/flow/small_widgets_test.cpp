// The small widgets on real canvas components: ranks as sprites or numbers, the smoothed and
// rescaled sliders, greying out, the sliding switch, navigation dots and the rarity, terrain
// and tag displayers with the shipped data assets.

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gadgets/equipment.h"
#include "inventory/rarity/rarity.h"
#include "core/terrain/terrain_type.h"
#include "support/engine_test.h"
#include "ui/flow/widgets/greyscale_ui_effect.h"
#include "ui/flow/widgets/navigation_dots.h"
#include "ui/flow/widgets/rank_display_handler.h"
#include "ui/flow/widgets/sliding_toggle.h"
#include "ui/flow/widgets/smoothed_slider.h"
#include "gadgets/screens/tag_ui_displayer.h"
#include "ui/flow/widgets/ui_displayers.h"
#include "ui/widgets/rarity_ui_displayer.h"

namespace game::uiflow {
namespace {

using engine::SceneObject;
using engine::render::Color;
using engine::ui::RectTransform;

// Anchors and pivot all sit at the lower left, so an anchored position is the plain offset from
// the parent's lower-left corner and the size delta is the size itself. The switch test relies on
// this for its knob positions. Without a parent the object becomes a root.
SceneObject& UiObject(std::string name, SceneObject* parent = nullptr,
                      glm::vec2 size = {100, 100}) {
    SceneObject& object = SceneObject::Create(std::move(name), engine::TypeOf<RectTransform>(),
                                              parent ? &parent->GetTransform() : nullptr);
    auto& rect = static_cast<RectTransform&>(object.GetTransform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta(size);
    return object;
}

// Roots are noted in a list and destroyed after each test, which takes their children with them.
// Anything made outside Root, such as a material, has to be cleaned up by the test itself.
class SmallWidgetsTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        for (SceneObject* object : made) engine::Object::DestroyImmediate(object);
        EngineTest::TearDown();
    }
    SceneObject& Root(std::string name, glm::vec2 size = {100, 100}) {
        SceneObject& object = UiObject(std::move(name), nullptr, size);
        made.push_back(&object);
        return object;
    }
    std::vector<SceneObject*> made;
};

TEST_F(SmallWidgetsTest, RanksWithASpriteShowItOthersShowTheirNumber) {
    SceneObject& root = Root("Rank");
    root.SetActive(false);
    auto& image = UiObject("Medal", &root).AddComponent<engine::ui::Image>();
    auto& text = UiObject("Number", &root).AddComponent<engine::ui::Text>();
    auto& rank = root.AddComponent<RankDisplayHandler>();
    rank._image = engine::Ref<engine::ui::Image>(&image);
    rank._text = engine::Ref<engine::ui::Text>(&text);
    rank._rankSprites = {"shell/position_1", "shell/position_2", "shell/position_3"};
    root.SetActive(true);
    EXPECT_EQ(text.GetText(), "0") << "rank 0 when it wakes";
    // Ranks count from 1, so rank 1 takes the first sprite in the list and rank 3 the last. Ranks
    // 4, 0 and -2 have no sprite and appear as digits, the minus sign included.
    const std::pair<int, std::string_view> cases[] = {
        {1, "shell/position_1"}, {3, "shell/position_3"}, {4, ""}, {0, ""}, {-2, ""}};
    for (const auto& [index, sprite] : cases) {
        rank.SetRank(index);
        // The image and the text exclude each other: exactly one of them is enabled for any rank
        // tried here.
        EXPECT_EQ(image.Enabled(), !sprite.empty()) << index;
        EXPECT_EQ(text.Enabled(), sprite.empty()) << index;
        if (!sprite.empty()) EXPECT_EQ(image.SpriteName(), sprite) << index;
        if (sprite.empty()) EXPECT_EQ(text.GetText(), std::to_string(index));
    }
    // The last rank was -2, so its number is on show, and hiding the rank has to empty the text.
    rank.HideRank();
    EXPECT_EQ(text.GetText(), "");
    EXPECT_FALSE(image.Enabled());
}

TEST_F(SmallWidgetsTest, ASmoothedSliderGlidesToItsTargetAndStopsOnIt) {
    auto& slider = Root("Gauge").AddComponent<engine::ui::Slider>();
    slider.maxValue = 100;
    // This is a plain object working on the slider through a pointer, not a component. It moves
    // only when the test calls Update.
    SmoothedSlider smoothed(&slider, 0.02f, 0);
    smoothed.SetValue(80, true);
    RunFrames(1);
    smoothed.Update();
    EXPECT_GT(slider.Value(), 0);
    EXPECT_LT(slider.Value(), 80);
    // The limit of 120 frames keeps the test from hanging if the glide never settles; the check
    // after the loop then fails instead.
    for (int i = 0; i < 120 && smoothed.IsSmoothing(); ++i) {
        RunFrames(1);
        smoothed.Update();
    }
    EXPECT_FALSE(smoothed.IsSmoothing());
    EXPECT_FLOAT_EQ(slider.Value(), 80);
    smoothed.SetValue(20, true);
    smoothed.Update();
    // A glide towards 20 is under way here. If the target survived this call, the next Update
    // would pull the value away from 50.
    smoothed.SetValue(50, false);
    EXPECT_FLOAT_EQ(slider.Value(), 50) << "unsmoothed: at once, and the smoothing stops";
    smoothed.Update();
    EXPECT_FLOAT_EQ(slider.Value(), 50);
}

TEST_F(SmallWidgetsTest, ARescaledSliderShowsTheCurvesValueAndIgnoresAnEmptyRange) {
    auto& slider = Root("Rescaled").AddComponent<RescaledSlider>();
    slider.minValue = 10;
    slider.maxValue = 20;
    // The curve runs from 0 to 0.5. Setting 20 in the range 10 to 20 gives a fraction of 1, the
    // curve turns it into 0.5, and the slider shows 10 + 0.5 * 10 = 15.
    slider.curveScale = engine::animation::AnimationCurve::Linear(0, 0, 1, 0.5f);
    slider.Set(20, false);
    EXPECT_FLOAT_EQ(slider.Value(), 15);
    // With both ends at 10, the fraction for 12 would be 2 divided by 0. The call has to leave the
    // old value alone.
    slider.maxValue = 10;
    slider.Set(12, true);
    EXPECT_FLOAT_EQ(slider.Value(), 15) << "max = min: nothing";
}

TEST_F(SmallWidgetsTest, GreyingIsIdempotentAndAnInstantReturnKeepsTheGreyMaterialAtZero) {
    SceneObject& root = Root("Button");
    auto& image = root.AddComponent<engine::ui::Image>();
    auto& own = engine::New<engine::render::Material>();
    image.SetMaterial(&own);
    auto& effect = root.AddComponent<GreyscaleUIEffect>();
    effect.image = engine::Ref<engine::ui::Image>(&image);
    auto& grey = *engine::Resources::Load<engine::render::Material>("UIFlow/GreyscaleMaterial");
    effect.greyscaleMat = engine::Ref<engine::render::Material>(&grey);

    effect.Greyscale(true);
    // The effect must draw with a copy, because the grey material is a loaded asset that other
    // images could share.
    engine::render::Material* copy = image.GetMaterial();
    ASSERT_NE(copy, &own);
    ASSERT_NE(copy, &grey) << "a copy of its own";
    // This stops partway through the fade. The bounds are wide because the exact amount depends on
    // how the frames fall.
    RunSeconds(0.1);
    EXPECT_GT(image.DrawnGreyscale(), 0.2f);
    EXPECT_LT(image.DrawnGreyscale(), 0.8f);
    effect.Greyscale(false);  // already grey: nothing
    RunSeconds(0.2);
    EXPECT_FLOAT_EQ(image.DrawnGreyscale(), 1);
    // An instant return sets the grey amount to 0 but leaves the copy on the image. The image's
    // first material does not come back.
    effect.Ungreyscale(false);
    EXPECT_EQ(image.GetMaterial(), copy);
    EXPECT_FLOAT_EQ(image.DrawnGreyscale(), 0);
    // The image still carries the copy when it is greyed again, so the copy is what the effect
    // remembers. The gradual return below therefore ends on the copy too.
    effect.Greyscale(false);
    effect.Ungreyscale(true);
    RunSeconds(0.3);
    EXPECT_EQ(image.GetMaterial(), copy) << "the material it found when greyed: its own copy";
    EXPECT_FLOAT_EQ(grey.greyscale, 0) << "the authored material is never changed";
    // This material was made directly and is not under any root, so TearDown would not destroy it.
    engine::Object::DestroyImmediate(&own);
}

TEST_F(SmallWidgetsTest, TheSwitchsKnobSlidesAndKeepsItsAuthoredOffPlace) {
    SceneObject& root = Root("Switch", {200, 80});
    root.SetActive(false);
    auto& background = root.AddComponent<engine::ui::Image>();
    auto& toggle = root.AddComponent<engine::ui::Toggle>();
    // The switch is 200 wide and the knob 80, so the knob's on place is 200 - 80 = 120, flush with
    // the right edge. The off place is the authored 6, and that inset is not mirrored on the other
    // side.
    auto& knob = static_cast<RectTransform&>(UiObject("Knob", &root, {80, 80}).GetTransform());
    knob.SetAnchoredPosition({6, 0});
    auto& sliding = root.AddComponent<SlidingToggle>();
    sliding.backgroundImage = engine::Ref<engine::ui::Image>(&background);
    sliding.toggle = engine::Ref<engine::ui::Toggle>(&toggle);
    sliding.toggleIndicator = engine::Ref<RectTransform>(&knob);
    sliding.animationTime = 0.2f;
    root.SetActive(true);

    // This setter notifies its listeners, which is enough to start the slide without a call to
    // Toggle.
    toggle.SetIsOn(true);  // a tap: the knob slides with it
    EXPECT_TRUE(sliding.IsToggling());
    EXPECT_FALSE(toggle.Interactable());
    // The refused call is dropped, not kept for later: once the slide ends the knob is at 120, the
    // on place.
    sliding.Toggle(false);  // refused while sliding
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(knob.AnchoredPosition().x, 120);
    EXPECT_TRUE(toggle.Interactable());
    EXPECT_EQ(background.GetColor(), sliding.onBackgroundColor);

    // Enabling the switch again must not take the knob's present place as its off place. If it
    // did, the slide back below would end at 120 instead of 6.
    root.SetActive(false);
    root.SetActive(true);
    EXPECT_FLOAT_EQ(knob.AnchoredPosition().x, 120);
    // The state changes silently here, so the Toggle call on the next line is what moves the knob.
    toggle.SetIsOnWithoutNotify(false);
    sliding.Toggle(false);
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(knob.AnchoredPosition().x, 6) << "back to where it was authored";

    root.SetActive(false);
    // While the switch is inactive only its state changes. When it is enabled again, the knob goes
    // straight to the place for that state, with no slide.
    toggle.SetIsOnWithoutNotify(true);
    sliding.Toggle(true);
    EXPECT_FLOAT_EQ(knob.AnchoredPosition().x, 6) << "inactive: nothing moves now";
    root.SetActive(true);
    EXPECT_FLOAT_EQ(knob.AnchoredPosition().x, 120) << "placed when enabled";
}

TEST_F(SmallWidgetsTest, OneDotPerPageAndOnlyTheCurrentOneLit) {
    SceneObject& root = Root("Dots");
    root.SetActive(false);
    SceneObject& model = UiObject("Dot", &root, {24, 24});
    // The model is only a pattern for the dots and stays hidden. It shares its parent with them,
    // but Dots() does not count it.
    model.SetActive(false);
    auto& dotImage = model.AddComponent<engine::ui::Image>();
    auto& dot = model.AddComponent<NavigationDot>();
    dot.dotTransform =
        engine::Ref<RectTransform>(static_cast<RectTransform*>(&model.GetTransform()));
    dot.dotImage = engine::Ref<engine::ui::Image>(&dotImage);
    auto& dots = root.AddComponent<NavigationDotsController>();
    dots.navigationDotPrefab = engine::Ref<NavigationDot>(&dot);
    dots.container = engine::Ref<engine::Transform>(&root.GetTransform());
    dots.data.transitionSpeed = 0.1f;
    root.SetActive(true);

    dots.Init(4);
    // Pages count from 0, so page 1 is the second dot. Going to page 2 first shows that a dot once
    // lit is dimmed again when the page changes.
    dots.SetPage(2);
    dots.SetPage(1);
    dots.SetPage(9);  // no such dot: nothing
    RunSeconds(0.2);
    ASSERT_EQ(dots.Dots().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const NavigationDot& shown = *dots.Dots()[i];
        const bool current = i == 1;
        EXPECT_FLOAT_EQ(shown.dotTransform->LocalScale().x,
                        current ? dots.data.currentScale : dots.data.notCurrentScale)
            << i;
        // Colours are compared as 8-bit values, so a tiny remainder from the blend does not fail
        // the test.
        EXPECT_EQ(shown.dotImage->GetColor().ToRgba8(),
                  (current ? dots.data.currentColor : dots.data.notCurrentColor).ToRgba8())
            << i;
    }
    dots.Init(2);
    EXPECT_EQ(dots.Dots().size(), 2u) << "a new count replaces the dots";
}

TEST_F(SmallWidgetsTest, DisplayersShowRarityTerrainsAndTagsAndLeaveAnUnknownAlone) {
    SceneObject& root = Root("Displayers");
    auto& label = UiObject("Label", &root).AddComponent<engine::ui::Text>();
    auto& icon = UiObject("Icon", &root).AddComponent<engine::ui::Image>();
    auto& rarity = root.AddComponent<RarityUIDisplayer>();
    rarity.rarityText = engine::Ref<engine::ui::Text>(&label);
    rarity.rarityImg = engine::Ref<engine::ui::Image>(&icon);
    rarity.rarityManager =
        engine::Ref<RarityManager>(engine::Resources::Load<RarityManager>("Game/RarityManager"));
    rarity.SetRarity("EPIC");
    // The expected colour and sprite are read from the shipped asset, so changing its look does
    // not break the test.
    const auto* epic = engine::Resources::Load<Rarity>("Rarities/Epic");
    ASSERT_TRUE(epic);
    EXPECT_EQ(label.GetColor(), epic->RarityColor());
    EXPECT_EQ(icon.SpriteName(), epic->MiniSprite());
    // This marker text shows whether the unknown rarity on the next line writes anything.
    label.SetText("kept");
    rarity.SetRarity("mythic");
    EXPECT_EQ(label.GetText(), "kept");

    SceneObject& holder = UiObject("Holder", &root);
    SceneObject& single = UiObject("Terrain", &root);
    // This object serves as the pattern for the terrain entries, so it is kept hidden and outside
    // the holder whose children are counted.
    single.SetActive(false);
    auto& singleText = UiObject("Name", &single).AddComponent<engine::ui::Text>();
    auto& shown = single.AddComponent<SingleTerrainUIDisplayer>();
    shown.text = engine::Ref<engine::ui::Text>(&singleText);
    auto& terrains = root.AddComponent<TerrainUIDisplayer>();
    terrains.singleTerrainUIDisplayerPrefab = engine::Ref<SingleTerrainUIDisplayer>(&shown);
    terrains.terrainHolder = engine::Ref<engine::Transform>(&holder.GetTransform());
    const auto* swim = engine::Resources::Load<TerrainType>("Terrains/swim");
    const auto* run = engine::Resources::Load<TerrainType>("Terrains/run");
    ASSERT_TRUE(swim && run);
    terrains.SetTerrains({swim, run});
    ASSERT_EQ(holder.GetTransform().ChildCount(), 2u);
    EXPECT_EQ(holder.GetTransform().Child(0)->GetSceneObject().Name(), "SWIM");
    terrains.SetTerrains({});
    // The old entries may leave the holder only at the end of a frame, so one frame passes before
    // they are counted.
    RunFrames(1);
    EXPECT_EQ(holder.GetTransform().ChildCount(), 0u);

    auto& tag = root.AddComponent<TagUIDisplayer>();
    tag.tagText = engine::Ref<engine::ui::Text>(&label);
    int warnings = 0;
    // Only warnings with this text are counted, so unrelated log lines cannot upset the result.
    const int sink = engine::Log::AddSink([&warnings](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Warning &&
            entry.text.find("has no tagIds or tagValues") != std::string_view::npos)
            ++warnings;
    });
    Equipment bare(1, "gadget_bare", nullptr, "", "", "", "", "", false, "", "");
    tag.SetTagFromEquipment(bare);
    // The sink writes to a local counter by reference, so it must be removed before the test
    // returns.
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(warnings, 1);
    // The tag displayer was given the label used for the rarity above. The marker text still being
    // there shows that equipment without tags writes nothing.
    EXPECT_EQ(label.GetText(), "kept");
}

}  // namespace
}  // namespace game::uiflow
