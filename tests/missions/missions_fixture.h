#pragma once

// The missions as the game runs them: the typed inventory over the local server, the shipped
// balancing (with edits) read by the requirements and the missions' generator, the connection
// checked against the server, and the missions' five managers registered with the game manager
// in their start order. The device clock is the missions' clock: `SetNow` moves it.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/connectivity/online_checker_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "gamedata/gamedata_fixture.h"
#include "inventory/inventory_fixture.h"
#include "missions/data/missions_data.h"
#include "missions/mission_inventory.h"
#include "missions/mission_manager.h"
#include "missions/season_manager.h"
#include "missions/vip/perks_manager.h"
#include "missions/vip/vip_pass_manager.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/notifications/in_game_notification_manager.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::missions::testing {

/// 2026-01-01 00:00 UTC, the shipped first season's start.
constexpr int64_t SEASON_START = 1767225600;
constexpr int64_t DAY = 86400;

class MissionsTest : public game::testing::TypedInventoryTest {
protected:
    void SetUp() override {
        uiflow::UIFlowManager::ResetStatics();
        TypedInventoryTest::SetUp();
        const auto flow = uiflow::testing::StartGameFlowAssets();
        ASSERT_TRUE(flow);
        configs = flow.configs;
        layers = flow.layers;
        pool = flow.pool;
        uiRoot = &engine::SceneObject::Create("UI");
        pool->SetUiFlowParent(&uiRoot->GetTransform());
        SetNow(SEASON_START + DAY / 2);
        StartChecker();
        StartThemes();
    }
    void TearDown() override {
        StopMissions();
        data.reset();
        engine::Object::DestroyImmediate(uiRoot.Get());
        engine::Object::DestroyImmediate(themes.Get());
        uiflow::GraphicUIThemeManager::ResetStatics();
        uiflow::UIFlowManager::ResetStatics();
        TypedInventoryTest::TearDown();
    }

    /// Loads the balancing with `edits` and starts the missions' managers, which load the save.
    void Load(std::vector<std::pair<std::string, std::string>> edits = {}) {
        _edits = std::move(edits);
        generator = std::make_shared<MissionsDataGenerator>();
        data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument(_edits), generator);
        StartMissions();
    }
    /// The next launch over the same saves; `afterQuit` runs once the services are down, as
    /// the device would be between two runs.
    void Relaunch(const std::function<void()>& afterQuit = {}) {
        StopMissions();
        data.reset();
        if (afterQuit) {
            // The services go down first, as a process that dies leaves its stores; the date
            // service went with them.
            Quit();
            localDate = nullptr;
            afterQuit();
        }
        Restart();
        StartChecker();
        Load(_edits);
    }

    void SetNow(int64_t unixSeconds) {
        deviceUtc =
            (unixSeconds + engine::DateTime::UnixEpoch().Ticks() / engine::kTicksPerSecond) *
                engine::kTicksPerSecond -
            int64_t(engine::Clock::UnscaledTime() * engine::kTicksPerSecond);
    }
    int64_t NowSeconds() const { return MissionClock::Now(); }

    /// Runs frames of `delta` game seconds until the condition holds, for at most `seconds` of
    /// real time: screens load on the workers, which a busy machine may hold up for many frames.
    static bool RunUntil(const std::function<bool()>& condition, double delta = 1.0 / 60.0,
                         double seconds = 10) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            RunFrames(1, delta);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void SetOnline(bool online) {
        server->SetDown(!online);
        auto check = checker->AsyncOnlineCheck();
        Await(check, 10);
    }

    /// A grant seen by the missions as the game makes it.
    void GrantShown(const std::string& id, int32_t quantity, bool shown) {
        RewardsVisibilityParams visibility;
        visibility.addRewards = shown;
        visibility.showRewards = shown;
        Grant({{id, quantity}}, visibility);
    }

    std::vector<MissionPtr> AllMissions() const {
        std::vector<MissionPtr> all;
        for (const auto& layout : missions->CurrentLayout)
            all.insert(all.end(), layout->Missions.begin(), layout->Missions.end());
        return all;
    }
    MissionLayoutPtr Layout(const std::string& id) const {
        for (const auto& layout : missions->CurrentLayout)
            if (layout->LayoutId() == id) return layout;
        return nullptr;
    }

    /// Runs at each start of the missions' managers, once the services are up.
    std::function<void()> beforeMissions;
    std::shared_ptr<MissionsDataGenerator> generator;
    std::unique_ptr<gamedata::testing::LoadedGameData> data;
    MissionManager* missions = nullptr;
    SeasonManager* seasons = nullptr;
    VaultManager* vault = nullptr;
    VipPassManager* vip = nullptr;
    PerksManager* perks = nullptr;
    InGameNotificationManager* notifications = nullptr;
    pellwick::backend::connectivity::OnlineCheckerService* checker = nullptr;
    uiflow::UIConfigsSet* configs = nullptr;
    uiflow::UILayersSet* layers = nullptr;
    uiflow::UIFlowPool* pool = nullptr;
    engine::Ref<engine::SceneObject> uiRoot;
    engine::Ref<engine::SceneObject> themes;

private:
    /// The shipped themes, as the game's theme manager registers them at start: the rows and
    /// the page colour themselves from the season's theme or the default one.
    void StartThemes() {
        uiflow::GraphicUIThemeManager::ResetStatics();
        themes = &engine::SceneObject::Create("Themes");
        auto& manager = themes->AddComponent<uiflow::GraphicUIThemeManager>();
        manager.SafeStart();
        ASSERT_TRUE(RunUntil([&] { return manager.IsStarted(); }));
        uiflow::GraphicUITheme* theme = nullptr;
        ASSERT_TRUE(uiflow::GraphicUIThemeManager::TryGetThemeFromName(
            "theme_mission_center_page_default", theme));
    }

    void StartChecker() {
        auto& proxy =
            InventoryTest::Start(engine::New<pellwick::backend::connectivity::PingProxyService>());
        checker = &engine::New<pellwick::backend::connectivity::OnlineCheckerService>();
        checker->UsePingProxy(&proxy);
        InventoryTest::Start(*checker);
    }
    void StartMissions() {
        if (beforeMissions) beforeMissions();
        missions = &engine::New<MissionManager>();
        vault = &engine::New<VaultManager>();
        // As the main scene holds it, with the scene's colours.
        vip = engine::Addressables::Instantiate("missions/vip_pass_manager")
                  .GetComponent<VipPassManager>();
        seasons = &engine::New<SeasonManager>();
        perks = &engine::New<PerksManager>();
        notifications = &engine::New<InGameNotificationManager>();
        const std::vector<IManager*> all{notifications, missions, vault, vip, seasons, perks};
        for (IManager* manager : all) gameManager->RegisterManager(*manager);
        for (IManager* manager : all) manager->DoStart();
    }
    void StopMissions() {
        if (!missions) return;
        for (IDestroyableManager* manager :
             std::vector<IDestroyableManager*>{perks, seasons, vip, vault, missions})
            manager->DoDestroy();
        engine::Object::DestroyImmediate(&vip->GetSceneObject());
        for (engine::Object* manager :
             std::vector<engine::Object*>{perks, seasons, vault, missions, notifications})
            engine::Object::DestroyImmediate(manager);
        missions = nullptr;
        seasons = nullptr;
        vault = nullptr;
        vip = nullptr;
        perks = nullptr;
        RunFrames(1);
    }

    std::vector<std::pair<std::string, std::string>> _edits;
};

}  // namespace game::missions::testing
