#pragma once

// The game booted on fresh saves with a local server of its own, on its home page, at the real
// clock's pace as a player starts it (the login and the server answer in real time): what the
// benches of one screen open their screen from. A real window through SDL's offscreen driver, so
// that every frame is drawn and presented.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "bench_folder.h"
#include "engine/ui/widgets/scroll_view.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "localserver/server.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_flow_manager.h"
#include "whole_game.h"

namespace benchsupport {

/// What opening a screen cost, from the call to its first drawn frame: the wall time and the
/// game thread's own processor time, which the machine's load touches less.
struct ScreenOpening {
    double wallMs = 0;
    double threadMs = 0;
    bool opened = false;
};

/// Switches off the tutorial's steps that would stand between the home page and a screen: the
/// first race, the lobby's gadget, the first chest, the training and the events.
inline void SkipTutorialSteps(localserver::Server& server) {
    server.SetRemoteValue(
        "game_data.TUTORIAL_STEPS",
        R"([{"STEP_NAME":"first_race","ENABLED":false},{"STEP_NAME":"lobby_gadget","ENABLED":false},)"
        R"({"STEP_NAME":"first_chest","ENABLED":false},{"STEP_NAME":"training","ENABLED":false},)"
        R"({"STEP_NAME":"events","ENABLED":false}])");
}

class HomeGame {
public:
    using Clock = std::chrono::steady_clock;
    /// Sets what the server should hold before the game first asks it: remote values, players.
    using ServerSetUp = std::function<void(localserver::Server&)>;

    /// Boots the game on fresh saves in a temporary folder named after `name`; `setUp` runs on
    /// the server before the boot. `AtHome` tells whether it got there.
    explicit HomeGame(const std::string& name, const ServerSetUp& setUp = {}) {
        _saves = FreshBenchFolder(name);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("XDG_CONFIG_HOME", (_saves / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (_saves / "data").c_str(), 1);
        _server = StartOwnServer(_saves / "server");
        if (setUp) setUp(*_server);
        Start();
    }

    ~HomeGame() {
        _game.reset();
        _server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_saves, ignored);
    }

    HomeGame(const HomeGame&) = delete;
    HomeGame& operator=(const HomeGame&) = delete;

    /// The home page is open and the inventory has started.
    static bool AtHome() {
        return game::uiflow::UIFlowManager::ConfigsSet() &&
               game::uiflow::UIFlowManager::IsOpened(game::uiflow::UIIds::MainPage) &&
               game::InventoryManager::Instance() &&
               game::InventoryManager::Instance()->IsStarted();
    }

    /// A clean quit and a later start of the same player, back to the home page.
    void Restart() {
        if (_game) _game->Quit();
        _game.reset();
        Start();
    }

    /// One frame on the real clock.
    void Step() {
        const auto now = Clock::now();
        _game->Step(std::chrono::duration<double>(now - _last).count());
        _last = now;
    }

    /// Frames for `seconds` of the real clock.
    void RunFor(double seconds) {
        const auto begun = Clock::now();
        while (Clock::now() - begun < std::chrono::duration<double>(seconds)) Step();
    }

    /// Frames until `done` holds, for `seconds` at the most; answers whether it holds.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const auto begun = Clock::now();
        while (!done() && Clock::now() - begun < std::chrono::duration<double>(seconds)) Step();
        return done();
    }

    /// Asks the flow for screen `id` and runs frames until it is open, then draws one more.
    ScreenOpening OpenToFirstFrame(game::uiflow::UIIds id, game::uiflow::Payload payload = {}) {
        using game::uiflow::UIFlowManager;
        ScreenOpening opening;
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        UIFlowManager::OpenElement(id, std::move(payload));
        for (int i = 0; i < 600 && !UIFlowManager::IsOpened(id); ++i) Step();
        opening.opened = UIFlowManager::IsOpened(id);
        Step();
        opening.wallMs = Ms(Clock::now() - start);
        opening.threadMs = ThreadCpuMs() - cpuStart;
        return opening;
    }

    /// `count` frames while `scroll` moves every frame, from the middle down and back up.
    FrameSamples ScrollFrames(engine::ui::ScrollView& scroll, int count, float pace = 0.05f) {
        FrameSamples samples;
        for (int i = 0; i < count; ++i) {
            scroll.SetVerticalNormalizedPosition(0.5f + 0.5f * std::cos(float(i) * pace));
            double thread = 0;
            samples.wall.push_back(Frame(*_game, _last, &thread));
            samples.thread.push_back(thread);
        }
        return samples;
    }

    /// The p99 of frames of the same window that its renderer only clears.
    double EmptyFrameP99(int count = 120) const {
        return benchsupport::EmptyFrameP99(_game->WindowRenderer(), 540, 960, count);
    }

    /// Adds `quantity` of a resource to the inventory, not shown.
    static void Grant(const char* id, int quantity) {
        std::vector<game::ResourcePtr> resources{
            game::InventoryResourceFactory::ResourceFromResourceId(id, quantity)};
        game::RewardsVisibilityParams plain;
        plain.addRewards = true;
        game::InventoryManager::Instance()->AddResourcesToInventory(resources, plain, {});
    }

    app::GameApp& Game() { return *_game; }
    localserver::Server& Server() { return *_server; }

private:
    void Start() {
        app::GameOptions options;
        options.dataDir = (_saves / "game").string();
        options.serverUrl = _server->Address();
        _game = std::make_unique<app::GameApp>(options);
        _last = Clock::now();
        if (!_game->Boot()) return;
        RunUntil(&AtHome, 90);
        RunFor(2);
    }

    std::filesystem::path _saves;
    std::unique_ptr<localserver::Server> _server;
    std::unique_ptr<app::GameApp> _game;
    Clock::time_point _last = Clock::now();
};

}  // namespace benchsupport
