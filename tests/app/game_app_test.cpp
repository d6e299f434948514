/*
 * Boots the whole game without a window on simulated time and drives it by calling `Step` in a
 * loop. Progress is observed through a log sink that collects the names from "Loaded scene "
 * entries, so the sink is added before `Boot` and removed after `Quit`. One test takes a first
 * launch through the consent popup to "Main" and then queries the game's own server. The other two
 * put a file where the server needs a folder or its database, and expect a logged error and the
 * loading scene all the same.
 */
#include "app/game_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "analytics/partners/consent/gdpr_popup.h"
#include "analytics/partners/consent/pellwick_gdpr_provider.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/web/web_request.h"
#include "services/core/services_manager.h"

namespace app {
namespace {

namespace fs = std::filesystem;

fs::path FreshFolder(const std::string& name) {
    // The process id keeps test programs running side by side apart. The folder is only cleared of
    // leftovers, not created, so whoever uses the path has to make it.
    const fs::path folder =
        fs::temp_directory_path() / ("quorvane-app-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    return folder;
}

// The own consent popup on screen, if any.
pellwick::gdpr::pellwick_popup::GdprPopupBehaviour* ShownConsentPopup() {
    auto* manager =
        pellwick::services::ServicesManager::Instance().GetService<pellwick::gdpr::GDPRManager>(
            true);
    // A missing provider or one of another type also ends as null, so the test can poll this on
    // every frame until the popup appears.
    auto* provider = manager ? dynamic_cast<pellwick::gdpr::pellwick_popup::PellwickGdprProvider*>(
                                   manager->Provider())
                             : nullptr;
    return provider ? provider->Controller().Popup() : nullptr;
}

TEST(GameApp, BootsTheServicesSceneThenTheLoadingSceneThenMain) {
    std::vector<std::string> loaded;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        const std::string_view prefix = "Loaded scene ";
        // `substr` clamps its length, so an entry shorter than the prefix just compares unequal.
        // "Loaded scene Main" adds "Main".
        if (entry.text.substr(0, prefix.size()) == prefix)
            loaded.emplace_back(entry.text.substr(prefix.size()));
    });
    GameOptions options;
    options.dataDir = FreshFolder("boot").string();
    options.window = false;
    options.simulatedTime = true;
    GameApp game(options);
    ASSERT_TRUE(game.Boot());
    // The loading screen waits for the required services, whose requests run on the network
    // workers: give them real time, as a player's machine would.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // A first launch asks for consent before "Main": the player accepts everything.
    bool answered = false;
    while (loaded.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        game.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (answered) continue;
        if (auto* popup = ShownConsentPopup()) {
            EXPECT_EQ(loaded.size(), 2u) << "the popup holds the loading screen";
            static_cast<pellwick::gdpr::pellwick_popup::FirstPage*>(
                popup->Page(pellwick::gdpr::pellwick_popup::PageName::FirstPage))
                ->AcceptAll();
            answered = true;
        }
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Services", "LoadingScene", "Main"}));
    ASSERT_NE(engine::SceneManager::FindByName("Main"), nullptr);
    EXPECT_EQ(engine::SceneManager::ActiveScene()->Name(), "Services")
        << "additive loads keep the first scene active";
    engine::WebRequest ping = engine::WebRequest::Head("http://quorvane.localhost/");
    const engine::Task<engine::WebResponse> answer = ping.Send();
    // Frames of zero length let the request finish without moving game time on; the cap of 600
    // turns a lost answer into a failure instead of a hang.
    for (int frame = 0; frame < 600 && !answer.IsCompleted(); ++frame) game.Step(0);
    ASSERT_TRUE(answer.IsCompleted());
    EXPECT_EQ(answer.Result().status, 200) << "the game's own server answers as quorvane.localhost";
    EXPECT_TRUE(answer.Result().Header("date").has_value());
    game.Quit();
    engine::Log::RemoveSink(sink);
    // `FreshFolder` left nothing at this path, so the mode is the one set during the run: 0700,
    // with no bit for group or others.
    EXPECT_EQ(fs::status(options.dataDir).permissions() & fs::perms::all, fs::perms::owner_all);
    fs::remove_all(options.dataDir);
}

/// Boots the game with a file standing at `blocked` below the server's home, and checks that
/// the server's failure is told and the game goes on to the loading scene.
void StartsOfflineWithAFileAt(const std::string& blocked) {
    // Only the last part of the path goes into the name, as a slash would nest folders:
    // "quorvane-server/server.sqlite3" gives "no-server-home-server.sqlite3".
    const fs::path home = FreshFolder("no-server-home-" + fs::path(blocked).filename().string());
    fs::create_directories((home / blocked).parent_path());
    {
        // The content matters when the file stands in for the database: SQLite takes an empty file
        // as a new database, but not one full of "x". The scope closes the file before the game
        // starts.
        std::ofstream blocker(home / blocked);
        blocker << std::string(4096, 'x');
    }
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied because `setenv` may invalidate the pointer from `getenv`. Afterwards `before` is
    // only tested for null, which tells an unset variable from an empty one.
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::vector<std::string> errors;
    std::vector<std::string> loaded;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
        const std::string_view prefix = "Loaded scene ";
        if (entry.text.substr(0, prefix.size()) == prefix)
            loaded.emplace_back(entry.text.substr(prefix.size()));
    });
    const auto told = [&] {
        return std::any_of(errors.begin(), errors.end(), [](const std::string& text) {
            return text.find("Cannot start the local server") != std::string::npos;
        });
    };
    GameOptions options;
    options.dataDir = (home / "saves").string();
    options.window = false;
    options.simulatedTime = true;
    {
        // The scope destroys the game before the sink goes and the environment is restored.
        GameApp game(options);
        EXPECT_TRUE(game.Boot()) << "the game plays without its server";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waits for both, since the error may be logged before or after the loading scene appears.
        while ((loaded.size() < 2 || !told()) && std::chrono::steady_clock::now() < deadline)
            game.Step(1.0 / 60);
        game.Quit();
    }
    engine::Log::RemoveSink(sink);
    if (before) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_TRUE(told()) << blocked;
    ASSERT_GE(loaded.size(), 2u) << blocked;
    EXPECT_EQ(loaded[1], "LoadingScene");
    fs::remove_all(home);
}

TEST(GameApp, AServerThatCannotMakeItsFolderLetsTheGameStartOffline) {
    // Known as the server starts.
    StartsOfflineWithAFileAt("quorvane-server");
}

TEST(GameApp, AServerThatCannotOpenItsDatabaseLetsTheGameStartOffline) {
    // Known once the server's own thread has tried to open it, after the window opened.
    StartsOfflineWithAFileAt("quorvane-server/server.sqlite3");
}

}  // namespace
}  // namespace app
