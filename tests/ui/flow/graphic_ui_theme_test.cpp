// Graphic themes with the shipped theme assets and real targets: look-ups by normalised name,
// the register's label load at each start, values by index with their defaults, addressable
// sprites loaded once, and what an applier sets and resets.

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_effects.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/engine_test.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game::uiflow {
namespace {

using engine::render::Color;

/// Counts the log's errors that contain a text.
class ErrorCounter {
public:
    // Only errors logged while the counter lives are counted, and the text may sit anywhere in the
    // entry, so a test builds it just before the calls it measures.
    explicit ErrorCounter(std::string text) : _text(std::move(text)) {
        _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            if (entry.kind == engine::LogKind::Error &&
                entry.text.find(_text) != std::string_view::npos)
                ++count;
        });
    }
    // The sink's lambda holds `this`, so it must go with the counter. Left registered, the next
    // log entry would touch a dead object.
    ~ErrorCounter() { engine::Log::RemoveSink(_sink); }
    int count = 0;

private:
    std::string _text;
    int _sink = 0;
};

// The RectTransform is chosen at creation in place of the plain transform, because the card's
// image and text are laid out in a rectangle. Without a parent the object is a root that the test
// destroys itself.
engine::SceneObject& UiObject(std::string name, engine::SceneObject* parent) {
    return engine::SceneObject::Create(std::move(name), engine::TypeOf<engine::ui::RectTransform>(),
                                       parent ? &parent->GetTransform() : nullptr);
}

// The theme exists only in memory and is not registered, so a look-up by name can find it only
// after it is passed to StartManager.
GraphicUITheme& MakeTheme(const std::string& name) {
    auto& theme = engine::New<GraphicUITheme>();
    theme.SetName(name);
    return theme;
}

class GraphicUIThemeTest : public engine::testing::EngineTest {
protected:
    // The theme register is static and outlives its managers, so it is cleared before and after
    // each test. Otherwise themes of one test would become the "first registered" answer of the
    // next.
    void SetUp() override {
        EngineTest::SetUp();
        GraphicUIThemeManager::ResetStatics();
        // These pointers are later compared with what the label load registers, so the tests also
        // rely on both ways of loading giving the same object.
        normal = engine::Resources::Load<GraphicUITheme>("UIFlow/Themes/NavButtonNormal");
        gold = engine::Resources::Load<GraphicUITheme>("UIFlow/Themes/NavButtonGold");
        ASSERT_TRUE(normal && gold);
    }
    void TearDown() override {
        GraphicUIThemeManager::ResetStatics();
        EngineTest::TearDown();
    }
    /// A manager in the scene listing `listed`, started as the game manager starts it.
    GraphicUIThemeManager& StartManager(std::vector<GraphicUITheme*> listed) {
        auto& object = engine::SceneObject::Create("Themes");
        auto& manager = object.AddComponent<GraphicUIThemeManager>();
        // The list is filled before the start so that a listed theme comes ahead of the label's
        // themes, which is what makes it the answer to a miss.
        for (GraphicUITheme* theme : listed) manager.themes.emplace_back(theme);
        manager.SafeStart();
        // The label's themes must be in the register before a test looks them up, so the manager
        // gets two frames to finish starting.
        RunFrames(2);
        EXPECT_TRUE(manager.IsStarted());
        return manager;
    }

    GraphicUITheme* normal = nullptr;
    GraphicUITheme* gold = nullptr;
};

// `fallback` is deliberately left out of the manager's list, so it can only come back when it is
// passed in as the fallback.
TEST_F(GraphicUIThemeTest, NamesCompareLowerCasedAndTrimmedWithTheFallbacksOfAMiss) {
    GraphicUITheme& first = MakeTheme("Background_Bronze");
    GraphicUITheme& fallback = MakeTheme("Fallback");
    StartManager({&first});
    struct Case {
        std::string_view name;
        GraphicUITheme* fallback;
        GraphicUITheme* expected;
    };
    const Case cases[] = {
        {"  BACKGROUND_bronze ", nullptr, &first},
        {"navbuttongold", nullptr, gold},   // from the label
        {"Nothing", nullptr, &first},       // a miss: the first registered
        {"Nothing", &fallback, &fallback},  // a miss with a fallback
        {"", &fallback, &fallback},         // empty: the fallback as it is
        {"", nullptr, nullptr},             // ... even none
    };
    // In the first case the spaces are trimmed and the rest lower-cased to "background_bronze",
    // which is also what the registered "Background_Bronze" folds to.
    for (const Case& c : cases)
        EXPECT_EQ(GraphicUIThemeManager::GetThemeFromName(c.name, c.fallback), c.expected)
            << "'" << c.name << "'";

    // A caller must go by the returned bool. The out parameter is written on a miss too, so a
    // non-null theme does not mean that the name was found.
    GraphicUITheme* found = nullptr;
    EXPECT_TRUE(GraphicUIThemeManager::TryGetThemeFromName(" NavButtonNormal", found));
    EXPECT_EQ(found, normal);
    EXPECT_FALSE(GraphicUIThemeManager::TryGetThemeFromName("Silver", found));
    EXPECT_EQ(found, &first) << "a miss still hands out the first theme";
    EXPECT_FALSE(GraphicUIThemeManager::TryGetThemeFromName("", found));
    EXPECT_EQ(found, &first);
}

// No manager is started here and SetUp has just cleared the register, so there is no first theme
// to fall back on.
TEST_F(GraphicUIThemeTest, AnEmptyRegisterFailsAMissButATryAnswersNone) {
    try {
        GraphicUIThemeManager::GetThemeFromName("Gold");
        FAIL() << "no theme to answer";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "You should have at least one theme in the theme list");
    }
    // Starting from a real theme shows that the failed try overwrites the out parameter with null
    // instead of leaving it alone.
    GraphicUITheme* found = normal;
    EXPECT_FALSE(GraphicUIThemeManager::TryGetThemeFromName("Gold", found));
    EXPECT_EQ(found, nullptr);
}

TEST_F(GraphicUIThemeTest, EachStartAppendsTheLabelAgainAndLookUpsStayTheSame) {
    GraphicUIThemeManager& manager = StartManager({});
    // With nothing listed, the register holds the label's themes alone. At least the two loaded in
    // SetUp must be among them.
    const size_t afterOne = GraphicUIThemeManager::Themes().size();
    EXPECT_GE(afterOne, 2u);
    EXPECT_EQ(manager.GetThemeFromNameNotStatic("NAVBUTTONGOLD"), gold)
        << "the first manager's list takes the label's themes too";
    // A reload makes a new manager; the register outlives the old one.
    engine::Object::DestroyImmediate(&manager.GetSceneObject());
    StartManager({});
    // A second start does not filter out what is registered already: 2 themes after the first
    // start would be 4 after the second. Code that walks the register must expect duplicates.
    EXPECT_EQ(GraphicUIThemeManager::Themes().size(), 2 * afterOne);
    EXPECT_EQ(GraphicUIThemeManager::GetThemeFromName("navbuttongold"), gold);
}

TEST_F(GraphicUIThemeTest, ValuesOutsideTheirListsAreTheDefaults) {
    GraphicUITheme& theme = MakeTheme("Values");
    theme._colorList = {Color::Rgb(0xFF0000)};
    theme._defaultColor = Color::Rgb(0x00FF00);
    theme._spriteList = {"kit/star"};
    theme._defaultSprite = "kit/circle";
    auto& material = engine::New<engine::render::Material>();
    theme._materials = {engine::Ref<engine::render::Material>(&material)};
    // The lists hold one entry each, so 0 is the only valid index, and -1 and 1 are the nearest
    // misses on either side. Materials have no default, hence null.
    for (int index : {-1, 1}) {
        EXPECT_EQ(theme.GetColor(index), Color::Rgb(0x00FF00)) << index;
        EXPECT_EQ(theme.GetSprite(index), "kit/circle") << index;
        EXPECT_EQ(theme.GetMaterial(index), nullptr) << index;
    }
    EXPECT_EQ(theme.GetColor(0), Color::Rgb(0xFF0000));
    EXPECT_EQ(theme.GetMaterial(0), &material);
    // A theme with neither list nor default filled in answers opaque white.
    EXPECT_EQ(MakeTheme("Empty").GetColor(0), Color(1, 1, 1, 1));
    engine::Object::DestroyImmediate(&material);
}

TEST_F(GraphicUIThemeTest, AnAddressableSpriteThatFailsGivesTheDefaultAndLogsOnce) {
    GraphicUITheme& theme = MakeTheme("Sprites");
    // Three kinds of entry: one that loads, one whose name matches no picture, and one with an
    // empty key. The last two fail in different ways below.
    theme.assetReferenceSprites = {{"kit/star"}, {"kit/no_such_picture"}, {""}};
    theme.defaultAddressableSprite = "kit/circle";
    ErrorCounter errors(
        "Could not find addressable sprite with index 1 for graphic theme: Sprites");
    EXPECT_EQ(theme.GetAddressableSprite(3).Result(), "") << "outside the list: no load";
    EXPECT_EQ(theme.GetAddressableSprite(0).Result(), "kit/star");
    EXPECT_EQ(theme.GetAddressableSprite(1).Result(), "kit/circle");
    // The second request for index 1 gets the kept default without another load, so the error
    // count stays at one.
    EXPECT_EQ(theme.GetAddressableSprite(1).Result(), "kit/circle");
    EXPECT_EQ(errors.count, 1) << "the default is cached with the failure";
    // An empty key is not covered by the default sprite: the request throws, so a caller has to be
    // ready for the exception.
    EXPECT_THROW(theme.GetAddressableSprite(2).Result(), engine::AssetError);
}

TEST_F(GraphicUIThemeTest, AnApplierSetsEveryBindingAndResetWhitensTheRest) {
    GraphicUITheme& theme = MakeTheme("Look");
    // The two colours differ so that a binding that read the wrong index would show. Index 0 is
    // the red, index 1 the dark blue.
    theme._colorList = {Color::Rgb(0xFF4D5E), Color::Rgb(0x1E2A5A)};
    theme._spriteList = {"kit/star"};
    theme._gradientList = {
        engine::render::ColorGradient::TwoColors(Color::Rgb(0xFFC933), Color::Rgb(0xFF9F43))};
    auto& material = engine::New<engine::render::Material>();
    theme._materials = {engine::Ref<engine::render::Material>(&material)};

    auto& root = UiObject("Card", nullptr);
    auto& image = root.AddComponent<engine::ui::Image>();
    auto& gradient = root.AddComponent<engine::ui::UIGradient>();
    auto& label = UiObject("Label", &root);
    auto& text = label.AddComponent<engine::ui::Text>();
    auto& shadow = label.AddComponent<engine::ui::Shadow>();
    auto& sparkles = engine::SceneObject::Create("Sparkles", &root.GetTransform());
    auto& particles = sparkles.AddComponent<engine::render::ParticleSystem>();
    auto& sprite = engine::SceneObject::Create("Sprite", &root.GetTransform())
                       .AddComponent<engine::render::SpriteRenderer>();
    // The emitter has to be running before the theme is applied, since a stopped one is treated
    // differently.
    particles.Play();
    auto& applier = root.AddComponent<GraphicUIThemeApplier>();
    // Each binding pairs a component with an index into the theme's matching list. The text bound
    // to 1, for example, takes `_colorList[1]`, which is 0x1E2A5A, while the gradient's 0 points
    // into `_gradientList`.
    applier._imageSprites = {{engine::Ref<engine::ui::Image>(&image), 0}};
    applier._imageMaterials = {{engine::Ref<engine::ui::Image>(&image), 0}};
    applier._imageColors = {{engine::Ref<engine::ui::Graphic>(&image), 0}};
    applier._textColors = {{engine::Ref<engine::ui::Text>(&text), 1}};
    applier._shadowColors = {{engine::Ref<engine::ui::Shadow>(&shadow), 1}};
    applier._spriteRendererColors = {{engine::Ref<engine::render::SpriteRenderer>(&sprite), 1}};
    applier._uiGradients = {{engine::Ref<engine::ui::UIGradient>(&gradient), 0}};
    applier._particleSystemStartColors = {
        {engine::Ref<engine::render::ParticleSystem>(&particles), 0}};
    applier._particleSystemColorOverLifeTimes = {
        {engine::Ref<engine::render::ParticleSystem>(&particles), 0}};
    RunFrames(2);

    applier.ApplyTheme(&theme);
    EXPECT_EQ(image.SpriteName(), "kit/star");
    EXPECT_EQ(image.GetMaterial(), &material);
    EXPECT_EQ(image.GetColor(), Color::Rgb(0xFF4D5E));
    EXPECT_EQ(text.GetColor(), Color::Rgb(0x1E2A5A));
    EXPECT_EQ(shadow.EffectColor(), Color::Rgb(0x1E2A5A));
    EXPECT_EQ(sprite.GetColor(), Color::Rgb(0x1E2A5A));
    EXPECT_EQ(gradient.Color1(), Color::Rgb(0xFFC933));
    EXPECT_EQ(gradient.Color2(), Color::Rgb(0xFF9F43));
    EXPECT_EQ(particles.startColor, Color::Rgb(0xFF4D5E));
    EXPECT_TRUE(particles.IsPlaying()) << "a playing emitter starts again in its new colour";
    // Colour set on the emitter reaches only particles born afterwards, so some frames must pass
    // before one can be inspected. The assertion below keeps `back()` from being called on an
    // empty list.
    RunFrames(3);
    ASSERT_FALSE(particles.Particles().empty());
    EXPECT_EQ(particles.Particles().back().start, Color::Rgb(0xFF4D5E));

    // Reset is partial. Code that reuses a card after it must set the text colour, shadow colour
    // and material itself, or the last theme's values stay visible.
    applier.Reset();
    EXPECT_EQ(image.SpriteName(), "");
    EXPECT_EQ(image.GetColor(), Color(1, 1, 1, 1));
    EXPECT_EQ(gradient.Color1(), Color(1, 1, 1, 1));
    EXPECT_EQ(particles.startColor, Color(1, 1, 1, 1));
    EXPECT_EQ(text.GetColor(), Color::Rgb(0x1E2A5A)) << "text keeps the theme's colour";
    EXPECT_EQ(shadow.EffectColor(), Color::Rgb(0x1E2A5A));
    EXPECT_EQ(image.GetMaterial(), &material) << "materials are kept";

    ErrorCounter errors("Applied theme is null");
    applier.ApplyTheme(nullptr);
    EXPECT_EQ(errors.count, 1);
    // The text is checked because it still carries a theme colour after Reset, so a null theme
    // that changed it would be noticed.
    EXPECT_EQ(text.GetColor(), Color::Rgb(0x1E2A5A));
    // The card is destroyed before the material because its image still refers to it.
    engine::Object::DestroyImmediate(&root);
    engine::Object::DestroyImmediate(&material);
}

// Counterpart of the playing emitter above: applying a theme restarts only what was playing, so
// here the colour changes and nothing begins to emit.
TEST_F(GraphicUIThemeTest, AStoppedEmitterStaysStopped) {
    GraphicUITheme& theme = MakeTheme("Stopped");
    theme._colorList = {Color::Rgb(0x4CD964)};
    auto& object = engine::SceneObject::Create("Sparkles");
    auto& particles = object.AddComponent<engine::render::ParticleSystem>();
    auto& applier = object.AddComponent<GraphicUIThemeApplier>();
    applier._particleSystemStartColors = {
        {engine::Ref<engine::render::ParticleSystem>(&particles), 0}};
    applier.ApplyTheme(&theme);
    EXPECT_FALSE(particles.IsPlaying());
    EXPECT_EQ(particles.startColor, Color::Rgb(0x4CD964));
    engine::Object::DestroyImmediate(&object);
}

}  // namespace
}  // namespace game::uiflow

namespace game::uiflow {
namespace {

// A look-up by name answers the first theme on a miss; applying by name must not take it.
TEST_F(GraphicUIThemeTest, ApplyingByNameTakesOnlyThatThemeAndKeepsTheLookOnAMiss) {
    GraphicUITheme& first = MakeTheme("First");
    // Three different colours keep the outcomes apart: green would mean that the miss fell through
    // to the first theme, red that the wanted one was applied, and dark blue that the image was
    // left alone.
    first._colorList = {Color::Rgb(0x00FF00)};
    GraphicUITheme& wanted = MakeTheme("Wanted");
    wanted._colorList = {Color::Rgb(0xFF4D5E)};
    StartManager({&first, &wanted});
    auto& root = UiObject("Card", nullptr);
    auto& image = root.AddComponent<engine::ui::Image>();
    image.SetColor(Color::Rgb(0x1E2A5A));
    auto& applier = root.AddComponent<GraphicUIThemeApplier>();
    applier._imageColors = {{engine::Ref<engine::ui::Graphic>(&image), 0}};

    ErrorCounter errors("Applied theme is null");
    // The miss ends as a null theme, which logs the error and leaves the image as it was.
    applier.ApplyThemeNamed("Nothing_such");
    EXPECT_EQ(image.GetColor(), Color::Rgb(0x1E2A5A));
    EXPECT_EQ(errors.count, 1);
    // Applying by name folds the name as the look-ups do, so the leading space and the lower case
    // still reach "Wanted".
    applier.ApplyThemeNamed(" wanted");
    EXPECT_EQ(image.GetColor(), Color::Rgb(0xFF4D5E));
    EXPECT_EQ(errors.count, 1);
    engine::Object::DestroyImmediate(&root);
}

}  // namespace
}  // namespace game::uiflow
