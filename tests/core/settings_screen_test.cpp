// The settings popup in the running game's kit: opened through the screen flow by the home
// page's settings button, its switches showing and changing the saved settings, drawn headless
// at both window sizes and in both languages.
// QUORVANE_PICTURES=<folder> keeps the pictures for a look.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/offscreen_gl.h"
#include "core/settings/haptic_manager.h"
#include "core/settings/quality_manager.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/render/frame_presenter.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "platform/haptics.h"
#include "time_fixture.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

// Shoot() captures before calling this, so the drawing is exercised even when no folder is set and
// nothing is written.
void Keep(const engine::render::Image& picture, const std::string& name) {
    if (const char* dir = std::getenv("QUORVANE_PICTURES")) {
        engine::render::WritePngFile(picture, (std::filesystem::path(dir) / name).string());
    }
}

// Starts both settings managers and the screen flow for each test. What it creates goes into
// `_objects`, through which TearDown() destroys it.
class SettingsScreenTest : public testing::TimeTest {
protected:
    void SetUp() override {
        TimeTest::SetUp();
        // Haptics and the event system hold state shared by the whole process, so what an earlier
        // test left is cleared before the managers start.
        platform::Haptics::Reset();
        haptic::HapticManager::ResetStatics();
        engine::ui::EventSystem::Reset();
        // The order fixes the indices used below: 0 for quality, 1 for haptics.
        for (engine::SceneObject* object : {&engine::SceneObject::Create("QualityManager"),
                                            &engine::SceneObject::Create("HapticManager")}) {
            _objects.push_back(engine::Ref<engine::SceneObject>(object));
        }
        auto& quality = _objects[0]->AddComponent<quality::QualityManager>();
        // Set before DoStart(). With measuring on, slow frames could lower the rate to 30 by
        // themselves, and the test could not tell that from the switch.
        quality.autoAdjust = false;
        auto& haptics = _objects[1]->AddComponent<haptic::HapticManager>();
        for (IManager* manager : std::initializer_list<IManager*>{&quality, &haptics}) {
            gameManager->RegisterManager(*manager);
            manager->DoStart();
        }
        UIFlowManager::ResetStatics();
        const auto flow = uiflow::testing::StartGameFlowAssets();
        // A fatal failure here keeps the test body from running. TearDown() still runs and
        // destroys whatever was stored so far.
        ASSERT_TRUE(flow);
        uiflow::UIFlowPool* pool = flow.pool;
        engine::SceneObject& ui = engine::AssetDatabase::Instantiate("ui/flow/ui");
        _objects.push_back(engine::Ref<engine::SceneObject>(&ui));
        _ui = &ui;
        // Opened popups are placed below this transform, which is why the tests look for them
        // under `_ui`.
        pool->SetUiFlowParent(&ui.GetTransform());
    }
    // The objects go first, while the shared state they use is still set; the resets follow, and
    // the base fixture ends last.
    void TearDown() override {
        for (auto& object : _objects) engine::Object::DestroyImmediate(object.Get());
        UIFlowManager::ResetStatics();
        engine::ui::EventSystem::Reset();
        platform::Haptics::Reset();
        engine::Clock::SetTargetFrameRate(-1);
        TimeTest::TearDown();
    }
    // Shows the settings button on its own. The fixture keeps the object, so the caller must not
    // destroy it.
    engine::SceneObject& Screen() {
        engine::SceneObject& screen = engine::AssetDatabase::Instantiate("core/settings_button");
        _objects.push_back(engine::Ref<engine::SceneObject>(&screen));
        Frames(2);
        return screen;
    }
    // Lays out after every frame, so that what a test reads next, such as label sizes, belongs to
    // the latest frame.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            RunFrames(1);
            engine::ui::CanvasSystem::UpdateLayout();
        }
    }
    // Gives two pictures per name, for example settings_540x960.png and settings_1080x1920.png.
    static void Shoot(const std::string& name) {
        for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920)}) {
            auto& gl = testsupport::OffscreenGl::At(size.x, size.y);
            Keep(engine::render::FramePresenter::Capture(*gl.renderer, size),
                 name + "_" + std::to_string(size.x) + "x" + std::to_string(size.y) + ".png");
        }
    }

    engine::Ref<engine::SceneObject> _ui;

private:
    std::vector<engine::Ref<engine::SceneObject>> _objects;
};

TEST_F(SettingsScreenTest, TheButtonOpensTheSwitchesWhichChangeTheSavedSettings) {
    engine::SceneObject& button = Screen();
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::PopupSettings));
    button.GetComponent<engine::ui::Button>()->Click();
    // Gives the popup time to open before it is looked up and drawn.
    Frames(30);
    ASSERT_TRUE(UIFlowManager::IsOpened(UIIds::PopupSettings));
    engine::SceneObject& screen = *_ui->Find("PopupsLayer/PopupSettings");
    Shoot("settings");

    auto* fps = screen.Find("Frame/Body/FPS")->GetComponent<engine::ui::Toggle>();
    auto* haptics = screen.Find("Frame/Body/Haptics")->GetComponent<engine::ui::Toggle>();
    EXPECT_TRUE(fps->IsOn());
    EXPECT_TRUE(haptics->IsOn());
    fps->SetIsOn(false);
    haptics->SetIsOn(false);
    // Each switch saves as it is flipped, without the popup being closed. Haptics off is stored as
    // -1, not as 0.
    EXPECT_EQ(store->GetInt(quality::QualityManager::FPS_SETTINGS_KEY), 30);
    EXPECT_EQ(store->GetInt(haptic::HapticManager::HAPTIC_KEY), -1);
    EXPECT_EQ(engine::Clock::TargetFrameRate(), 30);

    for (const char* path : {"Frame/Title", "Frame/Body/FPS/Label", "Frame/Body/Haptics/Label"}) {
        const auto& label = *screen.Find(path)->GetComponent<engine::ui::Text>();
        // Both checks are needed: a label can escape cutting by shrinking, and the size limit
        // catches text that has become too small.
        EXPECT_FALSE(label.Layout().truncated) << path;
        EXPECT_GE(label.Layout().size, 32.0f) << path;
    }
    screen.Find("Frame/Close")->GetComponent<engine::ui::Button>()->Click();
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::PopupSettings));
    // Opened again directly through the flow, since the close button has already been tried and
    // the back key needs an open popup.
    UIFlowManager::OpenElement(UIIds::PopupSettings);
    UIFlowManager::HandleBackKey();
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::PopupSettings)) << "the back key closes it";
}

TEST_F(SettingsScreenTest, TheFrenchWordsFitWithoutCuts) {
    // Set before the popup is created, so its labels are built with the French terms.
    ASSERT_TRUE(engine::Terms::SetLanguage("fr"));
    Screen();
    UIFlowManager::OpenElement(UIIds::PopupSettings);
    Frames(30);
    Shoot("settings_fr");
    engine::SceneObject& screen = *_ui->Find("PopupsLayer/PopupSettings");
    // Shows that the French terms are really in use; otherwise the checks below could pass on the
    // English words.
    EXPECT_EQ(screen.Find("Frame/Title")->GetComponent<engine::ui::Text>()->GetText(), "Réglages");
    for (const char* path : {"Frame/Title", "Frame/Body/FPS/Label", "Frame/Body/Haptics/Label"}) {
        const auto& label = *screen.Find(path)->GetComponent<engine::ui::Text>();
        EXPECT_FALSE(label.Layout().truncated) << path;
        EXPECT_GE(label.Layout().size, 32.0f) << path;
    }
}

}  // namespace
}  // namespace game
