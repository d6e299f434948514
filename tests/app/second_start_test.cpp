#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/game_app.h"
#include "engine/storage_test_folder.h"
#include "platform/deep_links.h"
#include "platform/link_channel.h"

extern char** environ;

namespace app {
namespace {

namespace fs = std::filesystem;

/// Points the user's home and its configuration and data folders at a folder of the test's
/// while it lives, for this process and the games it starts: the device's identity, the shared
/// secrets, the server's database and the sound server's files all land there.
class TestHome {
public:
    explicit TestHome(const fs::path& folder) {
        Point("HOME", folder);
        Point("XDG_CONFIG_HOME", folder / ".config");
        Point("XDG_DATA_HOME", folder / ".local/share");
    }
    ~TestHome() {
        for (const auto& [name, before] : _before) {
            if (before) {
                ::setenv(name.c_str(), before->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

private:
    void Point(const std::string& name, const fs::path& folder) {
        const char* before = std::getenv(name.c_str());
        _before.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        ::setenv(name.c_str(), folder.c_str(), 1);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> _before;
};

/// Starts the game's program with `arguments` and answers its exit status; what it writes goes
/// to `output`.
int StartTheGame(const std::vector<std::string>& arguments, const fs::path& output) {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "quorvane";
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GameApp, ASecondStartHandsItsLinkToTheRunningGameAndEnds) {
    engine::testing::TempFolder home;
    const TestHome testHome(home.Path());
    GameOptions options;
    options.dataDir = (home.Path() / "saves").string();
    options.window = false;
    options.simulatedTime = true;
    options.link = "quorvane://link?socialId=first";
    GameApp game(options);
    ASSERT_TRUE(game.Boot());
    platform::DeepLinks& links = platform::DeepLinks::Current();
    EXPECT_EQ(links.AbsoluteUrl(), "quorvane://link?socialId=first");
    std::vector<std::string> raised;
    links.OnLinkActivated().Add(engine::Forever, "test",
                                [&](const std::string& link) { raised.push_back(link); });

    struct Case {
        std::vector<std::string> link;
        int status;
    };
    const Case cases[] = {
        {{"quorvane://link?socialId=second"}, 0},
        // Without a link, or with one that is not the game's, a second start fails as before.
        {{}, 1},
        {{"https://example.com/"}, 1},
    };
    const fs::path output = home.Path() / "second-start.log";
    for (const Case& entry : cases) {
        std::vector<std::string> arguments{"--data-dir", options.dataDir};
        arguments.insert(arguments.end(), entry.link.begin(), entry.link.end());
        EXPECT_EQ(StartTheGame(arguments, output), entry.status)
            << (entry.link.empty() ? "no link" : entry.link[0]) << "\n"
            << Read(output);
    }
    for (int frame = 0; frame < 600 && raised.empty(); ++frame) game.Step(1.0 / 60);
    EXPECT_EQ(raised, std::vector<std::string>{"quorvane://link?socialId=second"});
    EXPECT_EQ(links.AbsoluteUrl(), "quorvane://link?socialId=second");
    game.Quit();
    EXPECT_FALSE(fs::exists(fs::path(options.dataDir) / platform::LinkChannel::SocketFile))
        << "the socket goes with the game";
}

}  // namespace
}  // namespace app
