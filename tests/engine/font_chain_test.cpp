// Labels given a font draw only with that font and its fallbacks, which can grow at run time.
#include <gtest/gtest.h>

#include "engine/assets/addressables.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/font_asset.h"
#include "engine/text/font_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "support/engine_test.h"

namespace engine::text {
namespace {

// Builds the asset from YAML held in memory, so no font asset file is needed. A family that isn't
// found still yields an asset, but one whose File() is null.
FontAsset& MakeFont(std::string_view family, std::string name) {
    const std::string yaml = "type: Engine.Text.FontAsset\nfamily: " + std::string(family) + "\n";
    auto* font = dynamic_cast<FontAsset*>(
        Resources::ReadDataAsset(AssetDatabase::ReadYamlText(yaml, name), name, name));
    EXPECT_NE(font, nullptr);
    return *font;
}

// Gives each test labels of its own and destroys them afterwards, before the base fixture is torn
// down.
class FontChainTest : public testing::EngineTest {
protected:
    // The box is 2000 wide and wrapping is off, so the short texts used here stay on one line and
    // their widths can be compared directly.
    ui::Text& Label(std::string text) {
        SceneObject& object = SceneObject::Create("Label", TypeOf<ui::RectTransform>(), nullptr);
        static_cast<ui::RectTransform&>(object.GetTransform()).SetSizeDelta({2000, 100});
        auto& label = object.AddComponent<ui::Text>();
        label.SetWrap(false);
        label.SetText(std::move(text));
        _objects.emplace_back(&object);
        return label;
    }
    void TearDown() override {
        // A reference whose object is already gone tests false and is skipped.
        for (const Ref<SceneObject>& object : _objects)
            if (object) Object::DestroyImmediate(object.Get());
        EngineTest::TearDown();
    }
    std::vector<Ref<SceneObject>> _objects;
};

TEST_F(FontChainTest, AFontHoldsOnlyItsOwnAndItsFallbacksCharacters) {
    FontAsset& main = MakeFont("Quicksand", "Main");
    FontAsset& greek = MakeFont("Noto Sans", "Greek");
    FontAsset& hebrew = MakeFont("Noto Sans Hebrew", "Hebrew");
    EXPECT_TRUE(main.HasCharacter(U'é'));
    EXPECT_FALSE(main.HasCharacter(U'Ω'));
    // Only growth is asked of the version, not a particular step, so adding a fallback may raise
    // it by more than one.
    const uint32_t before = main.Version();
    main.AddFallback(greek);
    EXPECT_GT(main.Version(), before);
    EXPECT_TRUE(main.HasCharacter(U'Ω'));
    // With false as the second argument, the font's own characters alone are looked at.
    EXPECT_FALSE(main.HasCharacter(U'Ω', false)) << "without fallbacks";
    EXPECT_FALSE(main.HasCharacter(U'ש'));
    // A fallback's own fallbacks count, and a list that loops back ends.
    greek.AddFallback(hebrew);
    hebrew.AddFallback(main);
    EXPECT_TRUE(main.HasCharacter(U'ש'));
    std::vector<FontFile*> chain;
    main.Chain(chain);
    // The fallbacks run from Main to Greek to Hebrew and back to Main. Each file is listed once,
    // the font's own first and then its fallbacks in depth, which gives three entries.
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0]->Family(), "Quicksand");
    EXPECT_EQ(chain[2]->Family(), "Noto Sans Hebrew");
    EXPECT_EQ(MakeFont("No Such Family", "Missing").File(), nullptr);
}

TEST_F(FontChainTest, ALabelWithAFontDrawsWhatItsChainHoldsAndRelaysOutWhenItGrows) {
    FontAsset& main = MakeFont("Quicksand", "Main");
    ui::Text& label = Label("AΩ");
    EXPECT_EQ(label.Layout().glyphs.size(), 2u) << "the library's chain holds both";
    EXPECT_TRUE(label.HasCharacter(U'Ω'));
    // From here the library's chain no longer counts: Omega is left out of the layout, not
    // borrowed from another font.
    label.SetFont(&main);
    EXPECT_EQ(label.Layout().glyphs.size(), 1u) << "the main font lacks Omega";
    EXPECT_FALSE(label.HasCharacter(U'Ω'));
    // The label itself isn't touched. Its next Layout() must notice that the font's chain has
    // grown, or it would go on returning the old single glyph.
    main.AddFallback(MakeFont("Noto Sans", "Greek"));
    const TextLayout& grown = label.Layout();
    ASSERT_EQ(grown.glyphs.size(), 2u);
    EXPECT_EQ(grown.glyphs[1].font->Family(), "Noto Sans");
    EXPECT_TRUE(label.HasCharacter(U'Ω'));
}

TEST_F(FontChainTest, SpacingAndStyleApplyOutsideTags) {
    ui::Text& label = Label("AB CD");
    // Spacing is counted in hundredths of the font size: at 40, a character spacing of 10 is 40 *
    // 10 / 100 = 4 units and a word spacing of 25 is 10. The last character gets its spacing too,
    // hence five times 4 and not four.
    label.SetFontSize(40);
    const float plain = label.Layout().extent.x;
    label.SetCharacterSpacing(10);  // 4 units at size 40, after each of the five characters
    EXPECT_NEAR(label.Layout().extent.x, plain + 5 * 4, 0.05f);
    label.SetWordSpacing(25);  // 10 more after the one space
    EXPECT_NEAR(label.Layout().extent.x, plain + 5 * 4 + 10, 0.05f);
    // The preferred width must count the spacing as well, or a label sized by it would be too
    // narrow for its own text.
    EXPECT_NEAR(label.PreferredWidth(), label.Layout().extent.x, 0.05f);
    label.SetFontStyle(ui::FontStyles::BoldItalic);
    for (const PlacedGlyph& glyph : label.Layout().glyphs) {
        EXPECT_TRUE(glyph.bold);
        EXPECT_TRUE(glyph.italic);
        EXPECT_FALSE(glyph.underline);
    }
}

TEST_F(FontChainTest, PreRenderIsRaisedAtEachRebuildAndOnAForcedOne) {
    ui::Text& label = Label("Hello");
    // The listener derives from Object so that New can create it and DestroyImmediate can remove
    // it.
    struct Counter : Object {
        void Count(ui::Text&) { ++count; }
        int count = 0;
    };
    Counter& counter = New<Counter>();
    label.OnPreRender().Add(&counter, &Counter::Count);
    label.Layout();
    label.Layout();
    EXPECT_EQ(counter.count, 1) << "an unchanged label keeps its layout";
    label.SetText("Hello again");
    label.Layout();
    EXPECT_EQ(counter.count, 2);
    EXPECT_TRUE(label.HasLayout());
    // Nothing has changed since the last layout, yet the forced update rebuilds and raises the
    // event at once, without a call to Layout().
    label.ForceMeshUpdate();
    EXPECT_EQ(counter.count, 3);
    Object::DestroyImmediate(&counter);
}

TEST_F(FontChainTest, DataAssetsLoadByAddressFromTheResourcesAtTheNextFrame) {
    // The load must not complete within the call itself, so callers can rely on the result
    // arriving with a later frame.
    auto loading = Addressables::LoadAssetAsync("Fonts/NotoSans", &TypeOf<FontAsset>());
    EXPECT_FALSE(loading.IsCompleted());
    RunFrames(1);
    ASSERT_TRUE(loading.IsCompleted());
    auto* font = dynamic_cast<FontAsset*>(loading.Result());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Family(), "Noto Sans");
    // A wrong type and an unknown address both end in a null result after the frame, so the caller
    // has to check for null.
    auto wrongType = Addressables::LoadAssetAsync("Fonts/NotoSans", &TypeOf<ui::Text>());
    auto unknown = Addressables::LoadAssetAsync("Fonts/NoSuchFont", &TypeOf<FontAsset>());
    RunFrames(1);
    EXPECT_EQ(wrongType.Result(), nullptr);
    EXPECT_EQ(unknown.Result(), nullptr);
}

}  // namespace
}  // namespace engine::text
