// The boot through the real loading scene, with a services scene of its start alone and a main
// scene of test managers: the bar's points, the manager-failure popup and its retry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/boot/game_loading.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/gauge.h"
#include "services/core/services_manager.h"
#include "support/engine_test.h"
#include "shell/boot/loading_issue_popup.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

namespace fs = std::filesystem;

/// A manager of the test's main scene whose start fails while `failing` holds.
class BootProbeManager : public AMonoManager {
public:
    // Static, so a test can set the outcome before the scene load creates the manager, and so it
    // carries over to the new manager a retry creates. Statics also outlive a test, which is why
    // `SetUp` resets both.
    static inline bool failing = false;
    static inline int finished = 0;
    /// Bound in the scene to the game manager's end of start.
    void Finished() { ++finished; }

protected:
    void OnStart() override {
        // Leaves before the manager reports itself started. The text of this exception is what the
        // popup later shows after the manager's type name.
        if (failing) throw std::runtime_error("the probe could not start");
        SetIsStarted(true);
    }
};

}  // namespace

// These names are used by the YAML of the main scene: the full name selects the component, and
// "Finished" is what the entry in `onStartFinishedEvents` binds to. Change them together with that
// text.
REGISTER_TYPE(BootProbeManager, AMonoManager) {
    type.FullName("Game.Testing.BootProbeManager").Method("Finished", &BootProbeManager::Finished);
}

namespace {

// Swaps the asset root for a temporary folder that links to the real assets but has a scenes
// folder of its own. The real loading scene thus runs between two small scenes written by the
// test.
class BootTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _previous = engine::AssetDatabase::Root();
        // The process id keeps test runs in parallel apart. Anything left under the same name by
        // an earlier process is cleared first.
        _root = fs::temp_directory_path() / ("core-boot-" + std::to_string(::getpid()));
        fs::remove_all(_root);
        fs::create_directories(_root / "scenes");
        // Links each top-level entry except the scenes. That folder has to be a real directory,
        // since writing through a link to it would change the real assets.
        for (const auto& entry : fs::directory_iterator(_previous)) {
            if (entry.path().filename() != "scenes")
                fs::create_directory_symlink(entry.path(), _root / entry.path().filename());
        }
        fs::create_symlink(_previous / "scenes/LoadingScene.yaml",
                           _root / "scenes/LoadingScene.yaml");
        // The order here gives the build indices: 0 for the services, 1 for the loading scene, 2
        // for the main scene. `LoadScene(0)` in the tests and `loadingSceneIndex: 1` below both
        // rely on it.
        Write("scenes/build.yaml", "scenes: [scenes/Services, scenes/LoadingScene, scenes/Main]\n");
        Write("scenes/Services.yaml",
              "objects:\n  - name: Services\n    ServicesSceneLoading: {loadingSceneIndex: 1}\n");
        Write("scenes/Main.yaml",
              "objects:\n"
              "  - name: Main\n"
              "    Game.TestGameManager:\n"
              "      monoReferenceManagers: [Probe]\n"
              "      scriptableManagers: [Game/EventBusScriptable]\n"
              "      onStartFinishedEvents: [\"Probe:BootProbeManager.Finished\"]\n"
              "    children:\n"
              "      Probe:\n"
              "        Game.Testing.BootProbeManager: {}\n");
        // The root changes first; the unload and reload after it keep resources and terms read
        // from the old root from being used in this test.
        engine::AssetDatabase::SetRoot(_root);
        engine::Resources::Unload();
        engine::Terms::Reload();
        engine::AssetDatabase::Install();
        // The services have ended their start: this test boots without any.
        pellwick::services::ServicesManager::Instance().SetStatus(
            pellwick::services::ServicesLocatorStatus::INITIALIZED);
        BootProbeManager::failing = false;
        BootProbeManager::finished = 0;
    }
    void TearDown() override {
        // Undoes `SetUp` from the inside out: the scenes go while their assets can still be found,
        // then the old root returns, and the folder is deleted once nothing points at it.
        // `remove_all` deletes the links themselves and leaves their targets alone.
        engine::SceneManager::Reset();
        pellwick::services::ServicesManager::Instance().SetStatus(
            pellwick::services::ServicesLocatorStatus::NOT_STARTED);
        engine::AssetDatabase::SetRoot(_previous);
        engine::AssetDatabase::Install();
        engine::Resources::Unload();
        engine::Terms::Reload();
        fs::remove_all(_root);
        EngineTest::TearDown();
    }
    void Write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. The parent folder must exist already, because a stream creates no directories.
        std::ofstream(_root / path) << text;
    }

    // Searches afresh on each call, because a retry reloads the loading scene and a kept pointer
    // would refer to the old controller. Gives null until the scene has loaded one.
    static GameLoading* Controller() {
        for (engine::Object* object : engine::ObjectTable::All()) {
            if (auto* loading = dynamic_cast<GameLoading*>(object); loading && loading->IsAlive())
                return loading;
        }
        return nullptr;
    }
    /// The loading-issue popup while the flow shows it.
    static uiflow::LoadingIssuePopup* Popup() {
        // The flow is asked about the popup only once its configs are set, as this is polled from
        // the first frame of the boot.
        if (!uiflow::UIFlowManager::ConfigsSet() ||
            !uiflow::UIFlowManager::IsOpened(uiflow::UIIds::PopupLoadingIssue))
            return nullptr;
        for (engine::Object* object : engine::ObjectTable::All()) {
            auto* popup = dynamic_cast<uiflow::LoadingIssuePopup*>(object);
            // A popup that exists but sits under an inactive object does not count as shown.
            if (popup && popup->IsAlive() && popup->GetSceneObject().ActiveInHierarchy())
                return popup;
        }
        return nullptr;
    }
    /// What the flow opened the popup with.
    static const uiflow::LoadingIssuePopup::OpenParam& Param() {
        uiflow::ConfigOpenDescriptor shown;
        EXPECT_TRUE(uiflow::UIFlowManager::TryGetCurrentlyDisplayedConfig(
            uiflow::UILayerIds::WaitingLayer, shown));
        return shown.payload.As<uiflow::LoadingIssuePopup::OpenParam>();
    }
    /// Runs frames until `done`, noting the boot's progress at the end of each.
    std::vector<float> RunUntil(const std::function<bool()>& done, int frames = 600) {
        std::vector<float> seen;
        // `done` is checked before each frame, so a condition that already holds runs none.
        // Reaching the frame limit ends the loop without a failure, which is why the callers check
        // the outcome themselves.
        for (int i = 0; i < frames && !done(); ++i) {
            RunFrames(1);
            if (GameLoading* loading = Controller()) seen.push_back(loading->CurrentProgress());
        }
        return seen;
    }

    fs::path _root, _previous;
};

TEST_F(BootTest, TheBarRisesThroughItsPointsAndTheScreenHidesOnceTheManagersHaveStarted) {
    engine::SceneManager::LoadScene(0);
    const std::vector<float> seen =
        RunUntil([] { return Controller() && Controller()->CurrentProgress() >= 1; });
    // Has to be an ASSERT: `back()` on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the bar never goes back";
    // While "Main" loads, the bar creeps up from the services' point a hundredth a frame.
    EXPECT_TRUE(
        std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.5f && p < 0.75f; }));
    // The search compares floats exactly and sees only what stood at the end of a frame. The boot
    // must therefore set this very value and keep it until the frame ends.
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0.99f), seen.end()) << "the managers' point";
    EXPECT_TRUE(GameManager::Instance() && GameManager::Instance()->IsStarted());
    EXPECT_EQ(BootProbeManager::finished, 1) << "the method bound in the scene heard the end";

    GameLoading* loading = Controller();
    ASSERT_NE(loading, nullptr);
    engine::SceneObject& screen = loading->GetSceneObject();
    // Hidden means deactivated, not destroyed, so the objects can still be found and their texts
    // read below.
    EXPECT_FALSE(screen.Find("Progress")->ActiveSelf());
    EXPECT_FALSE(screen.Find("Hint")->ActiveSelf());
    EXPECT_EQ(screen.Find("Version")->GetComponent<engine::ui::Text>()->GetText(), "7.2.10 (26)");
    // The hint shown was one of the authored ones, with its line breaks.
    const std::string hint = screen.Find("Hint")->GetComponent<engine::ui::Text>()->GetText();
    const std::vector<std::string> hints = {
        engine::Terms::Get("LOADING_HINT"), engine::Terms::Get("LOADING_HINT_RIVALS"),
        engine::Terms::Get("LOADING_HINT_TROPHIES"),
        "Tip: mud slows some champs and not others.\nWatch the track ahead!"};
    EXPECT_NE(std::find(hints.begin(), hints.end(), hint), hints.end()) << hint;
    EXPECT_EQ(Popup(), nullptr);
}

TEST_F(BootTest, AFailedManagerOpensThePopupWithItsErrorAndTheRetryBootsAgain) {
    // Set before the load, because the manager reads the flag when it starts.
    BootProbeManager::failing = true;
    engine::SceneManager::LoadScene(0);
    RunUntil([] { return Popup() != nullptr; });
    uiflow::LoadingIssuePopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Param().uiStateName, uiflow::LoadingIssuePopup::UiStateName::ErrorVersion);
    EXPECT_EQ(Param().errorString,
              "BootProbeManager failed to initialize:\nthe probe could not start");
    EXPECT_EQ(popup->Error(), Param().errorString);
    EXPECT_FALSE(GameManager::IS_STARTED);
    EXPECT_FALSE(Param().displayHelp) << "the first popup of the process";

    // The retry fails the same way: the popup comes back, now offering help.
    popup->OnRetryClick();
    // Waits for the old popup to close. Without this the next wait would be met at once by the
    // popup of the first failure, and the second boot would go unchecked.
    RunUntil([] { return Popup() == nullptr; }, 5);
    RunUntil([] { return Popup() != nullptr; });
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(Param().displayHelp);

    BootProbeManager::failing = false;
    Popup()->OnRetryClick();
    RunUntil([] { return Controller() && Controller()->CurrentProgress() >= 1; });
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_TRUE(GameManager::IS_STARTED);
    // The reload left one loading scene and one main scene.
    std::vector<std::string> names;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        names.push_back(scene->Name());
    // Counted by name, so other loaded scenes do not matter. A retry that loaded the scenes again
    // without unloading the old ones would give 2.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Main"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "LoadingScene"), 1);
}

}  // namespace
}  // namespace game
