#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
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
#include "support/log_capture.h"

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

    // Connections to the link socket that say nothing, each within its time-out, are served
    // beside the second starts', which are taken within their wait.
    std::vector<int> idle;
    const std::string socketPath = (fs::path(options.dataDir) / platform::LinkChannel::SocketFile);
    for (int i = 0; i < 20; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        idle.push_back(fd);
    }

    struct Case {
        std::vector<std::string> link;
        int status;
        // What the second start says of a link it refuses.
        std::string reason;
    };
    const std::string escape = "not followed by two hex digits",
                      hidden = "a control, invisible or direction character";
    const Case cases[] = {
        {{"quorvane://link?socialId=second"}, 0, ""},
        // Without a link, or with one that is not the game's, a second start fails as before.
        {{}, 1, ""},
        {{"https://example.com/"}, 1, "not a link of the scheme"},
        // A link the game cannot open is refused there, with the reason.
        {{"quorvane://link?socialId=%ZZ"}, 1, escape},
        {{"quorvane://link?socialId=abc%"}, 1, escape},
        {{"quorvane://link?socialId=%00"}, 1, hidden},
        {{"quorvane://link?socialId=%C0%AE"}, 1, escape},
        {{"quorvane://link?socialId=%FF%FE"}, 1, escape},
        {{"quorvane://link?socialId=a\u200Fb"}, 1, hidden},
        // One it can read goes to the running game, which judges its host and path.
        {{"quorvane://nowhere/at/all"}, 0, ""},
    };
    const fs::path output = home.Path() / "second-start.log";
    for (const Case& entry : cases) {
        std::vector<std::string> arguments{"--data-dir", options.dataDir};
        arguments.insert(arguments.end(), entry.link.begin(), entry.link.end());
        fs::remove(output);
        const auto started = std::chrono::steady_clock::now();
        const int status = StartTheGame(arguments, output);
        const std::string said = Read(output);
        const std::string shown = entry.link.empty() ? "no link" : entry.link[0];
        EXPECT_EQ(status, entry.status) << shown << "\n" << said;
        if (!entry.reason.empty())
            EXPECT_NE(said.find(entry.reason), std::string::npos) << shown << "\n" << said;
        if (entry.status == 0)
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << shown;
    }
    for (const int fd : idle) ::close(fd);
    const engine::testing::LogCapture log;
    for (int frame = 0; frame < 600 && raised.size() < 2; ++frame) game.Step(1.0 / 60);
    EXPECT_EQ(raised, (std::vector<std::string>{"quorvane://link?socialId=second",
                                                "quorvane://nowhere/at/all"}));
    EXPECT_EQ(links.AbsoluteUrl(), "quorvane://nowhere/at/all");
    game.Quit();
    EXPECT_FALSE(fs::exists(fs::path(options.dataDir) / platform::LinkChannel::SocketFile))
        << "the socket goes with the game";
}

}  // namespace
}  // namespace app
