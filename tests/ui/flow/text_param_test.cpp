// A label's look taken from one label and given to another, the full look once the label has
// laid its text out, the layout part at once.
#include <gtest/gtest.h>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/engine_test.h"
#include "ui/flow/localization/text_param_utility.h"

namespace game::uiflow {
namespace {

using engine::text::HorizontalAlign;
using engine::text::VerticalAlign;
using engine::ui::FontStyles;

// Each label gets an object of its own with no parent, so the fixture keeps a reference to it and
// destroys it in TearDown, before the base class takes the engine down.
class TextParamTest : public engine::testing::EngineTest {
protected:
    engine::ui::Text& Label() {
        auto& object = engine::SceneObject::Create(
            "Label", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
        _objects.emplace_back(&object);
        auto& label = object.AddComponent<engine::ui::Text>();
        label.SetText("Bonjour");
        return label;
    }
    void TearDown() override {
        // A test may already have destroyed one of its labels, as the first test does with its
        // third. The check passes over such an entry.
        for (auto& object : _objects)
            if (object) engine::Object::DestroyImmediate(object.Get());
        EngineTest::TearDown();
    }
    std::vector<engine::Ref<engine::SceneObject>> _objects;
};

TEST_F(TextParamTest, TheFullLookWaitsForTheLabelsFirstLayout) {
    engine::ui::Text& source = Label();
    source.SetFontStyle(FontStyles::BoldUnderline);
    source.SetMinFontSize(20);
    source.SetMaxFontSize(90);
    // A new label has size 40, as the check before the layout shows, so 55 on the target can have
    // come from the look alone.
    source.SetFontSize(55);
    source.SetAutoSize(true);
    source.SetColor(engine::render::Color::Rgb(0xFF4D5E));
    source.SetCharacterSpacing(6);
    source.SetWordSpacing(12);
    source.SetHorizontalAlign(HorizontalAlign::Right);
    source.SetVerticalAlign(VerticalAlign::Bottom);
    const TextParam look = TextParamUtility::GetTextParam(source);

    engine::ui::Text& target = Label();
    TextParamUtility::SetTextParam(target, look);
    RunFrames(2);
    EXPECT_EQ(target.FontSize(), 40) << "not laid out yet: nothing is applied";
    // The look is still pending here, since frames alone did not apply it. The layout is run by
    // hand, and the frame after it gives the waiting look its chance to be set.
    target.Layout();
    RunFrames(1);
    EXPECT_EQ(target.FontStyle(), FontStyles::BoldUnderline);
    EXPECT_EQ(target.MinFontSize(), 20);
    EXPECT_EQ(target.MaxFontSize(), 90);
    EXPECT_EQ(target.FontSize(), 55);
    EXPECT_TRUE(target.AutoSize());
    EXPECT_EQ(target.GetColor(), engine::render::Color::Rgb(0xFF4D5E));
    EXPECT_EQ(target.CharacterSpacing(), 6);
    EXPECT_EQ(target.WordSpacing(), 12);
    EXPECT_EQ(target.GetHorizontalAlign(), HorizontalAlign::Right);
    EXPECT_EQ(target.GetVerticalAlign(), VerticalAlign::Bottom);
    EXPECT_EQ(target.GetMaterial(), nullptr) << "a preset of no font of the label is not taken";

    // A label destroyed before its first layout is left alone.
    engine::ui::Text& gone = Label();
    TextParamUtility::SetTextParam(gone, look);
    // The label goes while its look is still waiting for a layout. The two frames that follow let
    // the pending work run against a destroyed label, which must end quietly.
    engine::Object::DestroyImmediate(&gone.GetSceneObject());
    RunFrames(2);
}

// No frame runs between setting the layout part and checking it, so it has to be in place when the
// call returns.
TEST_F(TextParamTest, TheLayoutPartIsSetAtOnceAndLeavesColourAndSpacing) {
    engine::ui::Text& source = Label();
    source.SetFontStyle(FontStyles::Italic);
    source.SetFontSize(61);
    source.SetHorizontalAlign(HorizontalAlign::Left);
    source.SetCharacterSpacing(9);
    const TextLayoutParam layout = TextLayoutUtility::CreateTextLayoutParam(source);
    engine::ui::Text& target = Label();
    TextLayoutUtility::SetTextLayoutParam(target, layout);
    EXPECT_EQ(target.FontStyle(), FontStyles::Italic);
    EXPECT_EQ(target.FontSize(), 61);
    EXPECT_EQ(target.GetHorizontalAlign(), HorizontalAlign::Left);
    // The source has a spacing of 9, but spacing is not in the layout part, so the target keeps
    // its own 0.
    EXPECT_EQ(target.CharacterSpacing(), 0);
}

}  // namespace
}  // namespace game::uiflow
