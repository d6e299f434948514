// The power-up gauge of the real-time race's screen, with the shipped screen, effects and racers,
// and the base of the home page's tappable widgets with real themes.
#include <gtest/gtest.h>

#include <vector>

#include "core/managers/test_game_manager.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "rewards/widgets/power_up_updator.h"
#include "rewards/widgets/ui_widget.h"
#include "race/runtime/characters/character_effects.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race_manager.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game {
namespace {

using engine::render::Color;
using uiflow::UIFlowManager;
using uiflow::UIIds;

// Counts the clicks that reach the widget base's OnClick override. The count is static rather than
// a field because the test reads it again after the widget has been destroyed.
class TappedWidget : public UiWidget {
public:
    // Shared by all instances and never reset here, so a test must set it to 0 before its first
    // click.
    static inline int taps = 0;

protected:
    void OnClick() override { ++taps; }
};

}  // namespace

// Stands directly in namespace game, which is why the unnamed namespace closes before it and opens
// again after it.
REGISTER_TYPE(TappedWidget, UiWidget) {}

namespace {

// Builds an object on a RectTransform rather than a plain transform, as the layout and the images
// need. Without a parent it becomes a root object.
engine::SceneObject& UiObject(std::string name, engine::SceneObject* parent = nullptr) {
    return engine::SceneObject::Create(std::move(name), engine::TypeOf<engine::ui::RectTransform>(),
                                       parent ? &parent->GetTransform() : nullptr);
}

// Two racers of the race, the second the player; a row of two gauges, the doubler's first.
class PowerUpGaugeTest : public uiflow::testing::FlowTest {
protected:
    // Builds the race before the gauge: the manager is registered and both racers are listed
    // before the gauge's first frame runs. The references that a prefab would hold are wired by
    // hand.
    void SetUp() override {
        FlowTest::SetUp();
        game = &engine::SceneObject::Create("Main").AddComponent<TestGameManager>();
        races = &engine::SceneObject::Create("Race").AddComponent<RaceManager>();
        game->RegisterManager(*races);
        // The order fixes the indices the tests use: Racer(0) is the opponent and Racer(1) the
        // player.
        for (bool player : {false, true}) {
            engine::SceneObject& object =
                engine::Addressables::Instantiate("race/characters/opponent");
            object.SetActive(true);
            Character& racer = *object.GetComponent<Character>();
            racer.isPlayer = player;
            races->charactersOnRace.emplace_back(&racer);
        }
        doubler = engine::Resources::Load<DoubleCollectibleCharacterEffect>("Race/Effects/Doubler");
        magnet = engine::Resources::Load<MagnetCharacterEffect>("Race/Effects/Magnet");
        ASSERT_TRUE(doubler && magnet);

        engine::SceneObject& row = UiObject("Gauges");
        // Created before MagnetGauge, so this gauge starts as child 0 of 2. Being last in the row
        // later is then proof that it was moved.
        engine::SceneObject& object = UiObject("DoublerGauge", &row);
        UiObject("MagnetGauge", &row);
        fill = &object.AddComponent<engine::ui::Image>();
        fill->SetImageType(engine::ui::Image::Type::Filled);
        layout = &object.AddComponent<engine::ui::LayoutElement>();
        gauge = &object.AddComponent<PowerUpUpdator>();
        // The gauge gets its image, layout element and effect before RunFrames, so its first frame
        // already finds them set.
        gauge->image = fill;
        gauge->layoutElement = layout;
        gauge->characterEffect = doubler;
        RunFrames(1);
    }

    // The index is not checked; 0 and 1 are the valid ones after SetUp.
    Character& Racer(size_t index) { return *races->charactersOnRace[index]; }
    CharacterEffectController& Effects(size_t index) {
        return *Racer(index).GetComponent<CharacterEffectController>();
    }
    // Runs two frames after the open call, so the checks that follow see the page after it has had
    // time to open.
    void OpenScreen() {
        UIFlowManager::OpenElement(UIIds::InGamePowerGrindPage);
        RunFrames(2);
    }
    // True when the layout counts the gauge and no sibling follows it. With two gauges, index 1
    // gives 1 + 1 == 2; the starting index 0 gives 1 and fails.
    bool InTheRowLast() const {
        const engine::Transform& transform = gauge->GetSceneObject().GetTransform();
        return !layout->IgnoreLayout() &&
               size_t(transform.SiblingIndex()) + 1 == transform.Parent()->ChildCount();
    }

    TestGameManager* game = nullptr;
    RaceManager* races = nullptr;
    DoubleCollectibleCharacterEffect* doubler = nullptr;
    MagnetCharacterEffect* magnet = nullptr;
    engine::ui::Image* fill = nullptr;
    engine::ui::LayoutElement* layout = nullptr;
    PowerUpUpdator* gauge = nullptr;
};

TEST_F(PowerUpGaugeTest, ThePlayersEffectOfItsKindEmptiesTheGaugeOverItsDurationThenLeavesTheRow) {
    OpenScreen();
    EXPECT_TRUE(layout->IgnoreLayout()) << "no effect yet: out of the row";
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0);

    // Each of these two effects meets half of the condition: the right kind on the wrong racer,
    // and the right racer with the wrong kind. Neither may bring the gauge into the row.
    doubler->Equip(Effects(0));
    magnet->Equip(Effects(1));
    RunFrames(1);
    EXPECT_TRUE(layout->IgnoreLayout()) << "the opponent's doubler and the player's magnet";

    doubler->Equip(Effects(1));
    // No frame runs between Equip and this check, so the gauge has to join the row and fill up
    // within the Equip call itself.
    EXPECT_TRUE(InTheRowLast());
    EXPECT_NEAR(fill->FillAmount(), 1, 0.02);
    // The fill falls linearly with time, so half the duration leaves about 0.5. The tolerance of
    // 0.02 absorbs the frames that do not land exactly on the half.
    RunSeconds(doubler->Duration() / 2);
    EXPECT_NEAR(fill->FillAmount(), 0.5, 0.02);
    // The extra half second carries the clock clearly past the end, so the exact 0 below does not
    // depend on frame rounding.
    RunSeconds(doubler->Duration() / 2 + 0.5);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0);
    EXPECT_TRUE(layout->IgnoreLayout());
}

TEST_F(PowerUpGaugeTest, AClosedScreenNoLongerHearsTheRacerAndAReopenedOneStartsEmpty) {
    OpenScreen();
    doubler->Equip(Effects(1));
    RunSeconds(1);
    UIFlowManager::CloseElement(UIIds::InGamePowerGrindPage);
    RunFrames(2);
    // Read after the closing frames, so it is the value at which the gauge stopped. It must be
    // above 0, or a stopped gauge could not be told from an emptied one.
    const float left = fill->FillAmount();
    EXPECT_GT(left, 0);
    RunSeconds(1);
    EXPECT_FLOAT_EQ(fill->FillAmount(), left) << "closing stops the gauge where it stands";
    // Equipping again would put the fill back near 1 if the gauge still heard the racer, so an
    // unchanged value shows that closing removed its listener.
    doubler->UnEquip(Effects(1));
    doubler->Equip(Effects(1));
    EXPECT_FLOAT_EQ(fill->FillAmount(), left) << "and stops listening";

    // The doubler is still equipped on the player here, yet the reopened gauge shows 0 and stays
    // out of the row: it waits for a new equip and does not pick up an effect already running.
    OpenScreen();
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0);
    EXPECT_TRUE(layout->IgnoreLayout());
    // Destroyed while the screen is open, so the gauge has to drop its listener on destruction and
    // not only on closing. There is nothing to expect after the last Equip; the test passes if the
    // call returns normally.
    engine::Object::DestroyImmediate(&gauge->GetSceneObject());
    doubler->UnEquip(Effects(1));
    doubler->Equip(Effects(1));  // a destroyed gauge is told nothing
}

class TappableWidgetTest : public engine::testing::EngineTest {
protected:
    // The theme manager keeps static state, so it is reset on both sides of each test: no theme
    // from an earlier test is found, and none is left behind.
    void SetUp() override {
        EngineTest::SetUp();
        uiflow::GraphicUIThemeManager::ResetStatics();
    }
    void TearDown() override {
        uiflow::GraphicUIThemeManager::ResetStatics();
        EngineTest::TearDown();
    }
    // Makes a theme with a single colour at index 0, the index the applier in the test asks for.
    uiflow::GraphicUITheme& Theme(const std::string& name, Color color) {
        auto& theme = engine::New<uiflow::GraphicUITheme>();
        theme.SetName(name);
        theme._colorList = {color};
        return theme;
    }
};

TEST_F(TappableWidgetTest, ATapCallsItsClickAndAThemeItsDataNamesOrElseItsFallback) {
    uiflow::GraphicUITheme& first = Theme("Event_Classic", Color::Rgb(0x4CD964));
    uiflow::GraphicUITheme& named = Theme("Event_Special", Color::Rgb(0xC58BFF));
    uiflow::GraphicUITheme& fallback = Theme("Event_Fallback", Color::Rgb(0xFF9F43));
    auto& themes =
        engine::SceneObject::Create("Themes").AddComponent<uiflow::GraphicUIThemeManager>();
    // The fallback is left out of this list, so its colour can only come from the widget's own
    // field.
    themes.themes = {engine::Ref<uiflow::GraphicUITheme>(&first),
                     engine::Ref<uiflow::GraphicUITheme>(&named)};
    themes.SafeStart();
    RunFrames(2);
    ASSERT_TRUE(themes.IsStarted());

    engine::SceneObject& object = UiObject("EventWidget");
    auto& background = object.AddComponent<engine::ui::Image>();
    auto& button = object.AddComponent<engine::ui::Button>();
    auto& applier = object.AddComponent<uiflow::GraphicUIThemeApplier>();
    // Ties the background to colour index 0 of whichever theme is applied.
    applier._imageColors = {{engine::Ref<engine::ui::Graphic>(&background), 0}};
    auto& widget = object.AddComponent<TappedWidget>();
    widget.fallbackGraphicUITheme = &fallback;

    TappedWidget::taps = 0;
    button.Click();
    button.Click();
    EXPECT_EQ(TappedWidget::taps, 2) << "the button and the applier are its own object's";
    // The leading space and the lower case still find Event_Special, so the name is matched
    // trimmed and without regard to case.
    widget.ApplyTheme(" event_special");
    EXPECT_EQ(background.GetColor(), Color::Rgb(0xC58BFF));
    widget.ApplyTheme("Event_Gone");
    EXPECT_EQ(background.GetColor(), Color::Rgb(0xFF9F43)) << "the fallback, not the first theme";

    // Removes the component alone; the object and its button stay, so the next click still fires
    // and would reach a listener left behind.
    engine::Object::DestroyImmediate(&widget);
    button.Click();
    EXPECT_EQ(TappedWidget::taps, 2) << "a destroyed widget is no longer called";
}

}  // namespace
}  // namespace game
