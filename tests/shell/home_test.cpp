// The home page with the game's screens: the play button into the lobby, the backgrounds the
// game data's conditions choose, and the buttons that answer with a flying text.
#include <gtest/gtest.h>

#include "core/managers/test_game_manager.h"
#include "engine/ui/mesh_effects.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/gamedata_fixture.h"
#include "shell/home/flying_text.h"
#include "shell/home/home_background.h"
#include "shell/home/main_page.h"
#include "shell_fixture.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;
using Row = gamedata::SerializedHomeBackgroundConditionItem;

// A fixture for screens that run in a live scene: what a test builds hangs under root, and the
// flow is driven by opening pages and running frames. The theme register is held in statics and
// not in the scene, so the tests share it unless it is emptied between them. A test that needs a
// background manager gets it from Backgrounds(), which starts the themes by itself.
class HomeTest : public testing::ShellTest {
protected:
    void TearDown() override {
        // The register outlives the scene of a test. Without this reset the next test would begin
        // with themes it never started.
        uiflow::GraphicUIThemeManager::ResetStatics();
        ShellTest::TearDown();
    }
    /// The register of the game's graphic themes, started as the game starts it.
    void StartThemes() {
        auto& object = engine::SceneObject::Create("Themes", &root->GetTransform());
        auto& themes = object.AddComponent<uiflow::GraphicUIThemeManager>();
        themes.SafeStart();
        RunFrames(2);
        // A failed ASSERT leaves only this helper. The failure is recorded, but Backgrounds()
        // still goes on to make its manager.
        ASSERT_TRUE(themes.IsStarted());
    }
    DynamicHomeBackgroundManager& Backgrounds() {
        // The themes come first because the rows passed to Build name themes such as "day", and a
        // name the register does not know ends up as the default theme.
        StartThemes();
        auto& object = engine::SceneObject::Create("Backgrounds", &root->GetTransform());
        auto& manager = object.AddComponent<DynamicHomeBackgroundManager>();
        manager.defaultHomeBackground = "shell/home_default";
        manager.homeDefaultTheme = "default";
        // Templates are listed here by full path, while a row gives only the last part: the row
        // value "home_day" stands for "shell/home_day", and GetCurrentHomeBackground answers with
        // the full path.
        manager.availableHomeBackgrounds = {"shell/home_day", "shell/home_night",
                                            "shell/home_default"};
        return manager;
    }
};

TEST_F(HomeTest, PlayOpensTheTrophyRoadLobby) {
    UIFlowManager::OpenElement(UIIds::MainPage);
    auto* page = ScreenComponent<MainPage>(UIIds::MainPage);
    ASSERT_TRUE(page);
    page->OnPlayButtonClick();
    RunFrames(2);
    EXPECT_TRUE(IsOpen(UIIds::LobbyPage));
    EXPECT_FALSE(IsOpen(UIIds::MainPage));
}

TEST_F(HomeTest, TheFirstRowWhoseRequirementsHoldPicksTheBackgroundAndTheTheme) {
    gamedata::testing::LoadedGameData data(gamedata::testing::ShippedDocument());
    DynamicHomeBackgroundManager& manager = Backgrounds();
    // Skipped: no requirement, a template that does not exist, the default template itself.
    manager.Build({{"", "home_day", "day"},
                   {"requirements_seasonpass_default", "home_gone", "day"},
                   {"requirements_seasonpass_default", "home_default", "day"},
                   {"req_trophies_1000", "home_night", "night"},
                   {"requirements_seasonpass_default", "home_day", "sunset"},
                   {"requirements_seasonpass_default", "home_night", "night"}});
    // Six rows less the three skipped leaves the trophies row and the last two. Both of those
    // hold, so the result below also shows that the earlier row wins.
    ASSERT_EQ(manager.Backgrounds().size(), 3u);
    // A thousand trophies are not reached; the next row holds, and its unknown theme is the
    // default one.
    EXPECT_EQ(manager.GetCurrentHomeBackground(), "shell/home_day");
    EXPECT_EQ(manager.GetCurrentTheme(), "default");

    // Build replaces the rows and does not add to them. Had the old ones stayed, the season pass
    // row would still give home_day; with only an unmet row left, both answers are the defaults.
    manager.Build({{"req_trophies_1000", "home_night", "night"}});
    EXPECT_EQ(manager.GetCurrentHomeBackground(), "shell/home_default");
    EXPECT_EQ(manager.GetCurrentTheme(), "default");
}

TEST_F(HomeTest, OpeningTheHomeAgainKeepsTheBackgroundInForce) {
    gamedata::testing::LoadedGameData data(gamedata::testing::ShippedDocument());
    auto& gameObject = engine::SceneObject::Create("GameManager", &root->GetTransform());
    auto& gameManager = gameObject.AddComponent<TestGameManager>();
    DynamicHomeBackgroundManager& manager = Backgrounds();
    // The manager is registered and its rows are built before the page opens, since the background
    // and the theme are checked one frame after the opening.
    gameManager.RegisterManager(manager);
    manager.Build({{"requirements_seasonpass_default", "home_day", "day"}});

    UIFlowManager::OpenElement(UIIds::MainPage);
    RunFrames(1);
    auto* controller = ScreenComponent<MainPage>(UIIds::MainPage)
                           ->GetSceneObject()
                           .Find("Background")
                           ->GetComponent<HomeBackgroundController>();
    ASSERT_TRUE(controller && controller->CurrentBackground());
    // The object itself is kept and not just its name, because a background built anew would also
    // be called home_day and pass a check by name.
    engine::SceneObject* first = controller->CurrentBackground();
    EXPECT_EQ(first->Name(), "home_day");
    EXPECT_EQ(ScreenComponent<MainPage>(UIIds::MainPage)->AppliedTheme(), "day");

    // The lobby takes the place of the home page, so the second opening is a real one. The
    // controller pointer is used again after it, so the page object has to live through being
    // closed.
    UIFlowManager::OpenElement(UIIds::LobbyPage);
    RunFrames(1);
    UIFlowManager::OpenElement(UIIds::MainPage);
    RunFrames(1);
    EXPECT_EQ(controller->CurrentBackground(), first);
}

TEST_F(HomeTest, TheHomePageTakesTheThemeOfTheBackgroundInForce) {
    gamedata::testing::LoadedGameData data(gamedata::testing::ShippedDocument());
    auto& gameObject = engine::SceneObject::Create("GameManager", &root->GetTransform());
    auto& gameManager = gameObject.AddComponent<TestGameManager>();
    DynamicHomeBackgroundManager& manager = Backgrounds();
    gameManager.RegisterManager(manager);
    // A new player has the day, short of the thousand trophies of the night.
    manager.Build({{"req_trophies_1000", "home_night", "night"},
                   {"requirements_seasonpass_default", "home_day", "day"}});
    uiflow::GraphicUITheme* theme = nullptr;
    ASSERT_TRUE(uiflow::GraphicUIThemeManager::TryGetThemeFromName("day", theme));
    // The gradient is copied by value, because the theme pointer is made to point at the night
    // further down.
    const engine::render::ColorGradient sky = theme->GetGradient(0);

    UIFlowManager::OpenElement(UIIds::MainPage);
    RunFrames(1);
    engine::SceneObject& page = ScreenComponent<MainPage>(UIIds::MainPage)->GetSceneObject();
    auto* gradient = page.Find("Sky")->GetComponent<engine::ui::UIGradient>();
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->Color1(), sky.Evaluate(0));
    EXPECT_EQ(gradient->Color2(), sky.Evaluate(1));
    // A fixed colour keeps the check from only comparing the theme with itself.
    EXPECT_EQ(gradient->Color2(), engine::render::Color::Rgb(0x9EDCFF));
    auto* title = page.Find("Title/Logo")->GetComponent<engine::ui::Text>();
    EXPECT_EQ(title->GetColor(), engine::render::Color::Rgb(0xFFFFFF));

    // The next opening takes the theme then in force: the night, whose title is golden.
    ASSERT_TRUE(uiflow::GraphicUIThemeManager::TryGetThemeFromName("night", theme));
    // This row asks for the season pass default, which this player meets, so the night comes into
    // force without the thousand trophies.
    manager.Build({{"requirements_seasonpass_default", "home_night", "night"}});
    UIFlowManager::OpenElement(UIIds::LobbyPage);
    RunFrames(1);
    UIFlowManager::OpenElement(UIIds::MainPage);
    RunFrames(1);
    // The gradient and the title are those found at the first opening, so the reopened page must
    // recolour the same components.
    EXPECT_EQ(gradient->Color1(), theme->GetGradient(0).Evaluate(0));
    EXPECT_EQ(title->GetColor(), engine::render::Color::Rgb(0xFFC933));
}

TEST_F(HomeTest, AFlyingTextButtonSendsItsTranslatedTermWithItsParameter) {
    struct Heard : engine::Object {
        std::vector<std::string> texts;
        void Text(FlyingTextEvent event) { texts.push_back(event.message); }
    };
    Heard& heard = engine::New<Heard>();
    bus->GetEventBus().AddListener(&heard, &Heard::Text);
    auto& object = engine::SceneObject::Create("Button", &root->GetTransform());
    auto& button = object.AddComponent<engine::ui::Button>();
    auto& trigger = object.AddComponent<ButtonFlyingTextTrigger>();
    trigger.eventBusScriptable = bus;
    trigger.SetLocalizationKey("SELECT_GADGET");
    // The click is raised by hand with the button as its argument, so no pointer input is needed.
    button.onClick.Invoke(button);
    // The placeholder in lower case is replaced all the same.
    trigger.SetLocalizationKey("SMALL_REDIRECTION_TROPHIES");
    trigger.SetLocalizationParam("3");
    button.onClick.Invoke(button);
    EXPECT_EQ(heard.texts, (std::vector<std::string>{"Pick a gadget first!", "At 3 trophies"}));
    // The listener is removed before its object is destroyed; otherwise the bus would be left
    // holding a dead listener.
    bus->GetEventBus().RemoveListener(&heard, &Heard::Text);
    engine::Object::DestroyImmediate(&heard);
}

}  // namespace
}  // namespace game
