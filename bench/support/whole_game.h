#pragma once

// What the benches that run the whole game share: fresh user folders, a local server of their
// own set as the scenarios set theirs, frames on the real clock with the game thread's own share,
// and the empty frame of the same renderer that their figures stand beside.

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "engine/render/color.h"
#include "engine/render/renderer.h"
#include "frame_figures.h"
#include "localserver/server.h"

namespace benchsupport {

/// Empties `root` and points the user's configuration and data folders into it, so that the
/// shared secrets and the server's database are made afresh, as on a player's first start.
inline void UseFreshUserFolders(const std::filesystem::path& root) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "config");
    std::filesystem::create_directories(root / "data");
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
}

/// A local server of the bench's own, keeping its database in `dataDir`, set as the scenarios set
/// theirs: consent answered by the test flow and the new player's intro switched off, so that a
/// fresh player reaches the home page.
inline std::unique_ptr<localserver::Server> StartOwnServer(const std::filesystem::path& dataDir) {
    localserver::ServerOptions options;
    options.dataDir = dataDir;
    auto server = std::make_unique<localserver::Server>(options);
    server->Start();
    server->SetRemoteValue("gdpr.consentTestFlow", "1");
    server->SetRemoteValue("game_data.TUTORIAL_STEPS",
                           R"([{"STEP_NAME":"first_race","ENABLED":false}])");
    return server;
}

/// The processor time the calling thread has used, in milliseconds: the game's own share of a
/// frame, without the software renderer's threads.
inline double ThreadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

/// One frame on the real clock; answers its wall length, and the game thread's own processor
/// time in `threadMs`.
inline double Frame(app::GameApp& game, std::chrono::steady_clock::time_point& last,
                    double* threadMs = nullptr) {
    const auto now = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs();
    game.Step(std::chrono::duration<double>(now - last).count());
    last = now;
    if (threadMs) *threadMs = ThreadCpuMs() - cpu;
    return Ms(std::chrono::steady_clock::now() - now);
}

/// The wall lengths of frames and the game thread's own share of each: the software renderer's
/// threads and the machine's other work make the difference.
struct FrameSamples {
    std::vector<double> wall;
    std::vector<double> thread;
};

inline FrameSamples Frames(app::GameApp& game, int count,
                           std::chrono::steady_clock::time_point& last) {
    FrameSamples samples;
    for (int i = 0; i < count; ++i) {
        double thread = 0;
        samples.wall.push_back(Frame(game, last, &thread));
        samples.thread.push_back(thread);
    }
    return samples;
}

/// The plain alternative to a game frame: the p99 of frames of the same size that the renderer
/// only clears. 0 without a renderer.
inline double EmptyFrameP99(engine::render::Renderer* renderer, int width = 540, int height = 960,
                            int count = 300) {
    if (!renderer) return 0;
    std::vector<double> empty;
    for (int i = 0; i < count; ++i) {
        const auto begun = std::chrono::steady_clock::now();
        renderer->BeginFrame(width, height, engine::render::Color::Rgb(0x3FA9F5));
        renderer->Finish();
        empty.push_back(Ms(std::chrono::steady_clock::now() - begun));
    }
    return Percentile(empty, 0.99);
}

/// Texts of the game's log that a bench waits for: each watched text has a flag, set once a line
/// holds it, and a count of the lines that did. Watches while it lives.
class LogWatch {
public:
    LogWatch() {
        _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            for (Watched& watched : _watched) {
                if (std::string_view(entry.text).find(watched.text) == std::string_view::npos)
                    continue;
                watched.seen = true;
                ++watched.count;
                if (watched.onLine) watched.onLine(std::string(entry.text));
            }
        });
    }
    ~LogWatch() { engine::Log::RemoveSink(_sink); }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    /// The flag of `text`, which stays where it is for the watch's life.
    const bool& Seen(std::string text, std::function<void(const std::string&)> onLine = {}) {
        return Add(std::move(text), std::move(onLine)).seen;
    }
    /// How many lines held `text` so far.
    const int& Count(std::string text) { return Add(std::move(text), {}).count; }

private:
    struct Watched {
        std::string text;
        std::function<void(const std::string&)> onLine;
        bool seen = false;
        int count = 0;
    };
    Watched& Add(std::string text, std::function<void(const std::string&)> onLine) {
        _watched.push_back({std::move(text), std::move(onLine)});
        return _watched.back();
    }

    std::list<Watched> _watched;
    int _sink = 0;
};

}  // namespace benchsupport
