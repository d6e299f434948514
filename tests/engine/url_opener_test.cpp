#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/app/url_opener.h"

TEST(UrlOpener, HandsOnlyPlainAddressesToTheOpener) {
    std::string opened;
    engine::UrlOpener::SetHandler([&](std::string_view url) {
        opened = url;
        return true;
    });
    const std::pair<const char*, bool> cases[] = {
        {"market://details?id=com.example", true},
        {"https://example.com/a b", true},
        {"", false},
        {"--help", false},
        {"https://x\n; rm -rf /", false},
    };
    for (const auto& [url, accepted] : cases) {
        opened.clear();
        EXPECT_EQ(engine::UrlOpener::Open(url), accepted) << url;
        EXPECT_EQ(opened, accepted ? url : "") << url;
    }
    engine::UrlOpener::SetHandler(nullptr);
}

namespace {

/// The processes whose parent is this one, zombies included, read from /proc.
int ChildProcesses() {
    int children = 0;
    const std::string parent = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its last ')'.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        std::string ppid;
        rest >> state >> ppid;
        if (ppid == parent) ++children;
    }
    return children;
}

}  // namespace

// The desktop's opener hands the address on and ends; each one that ends is reaped, so that
// opening many links leaves no zombie behind. The opener here is a stand-in on the PATH that
// ends at once.
TEST(UrlOpener, OpenersThatEndLeaveNoZombie) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("url_opener_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream opener(folder / "xdg-open");
        opener << "#!/bin/sh\nexit 0\n";
    }
    ::chmod((folder / "xdg-open").c_str(), 0700);
    const char* oldPath = std::getenv("PATH");
    const std::string path = oldPath ? oldPath : "";
    ::setenv("PATH", (folder.string() + ":" + path).c_str(), 1);
    const int before = ChildProcesses();
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(
            engine::UrlOpener::Open("https://quorvane.localhost/news/" + std::to_string(i)));
    // Waits for the openers to end and be reaped, for at most half a minute of a busy machine.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ChildProcesses() > before && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ChildProcesses(), before) << "an opener was left a zombie";
    ::setenv("PATH", path.c_str(), 1);
    std::filesystem::remove_all(folder);
}
