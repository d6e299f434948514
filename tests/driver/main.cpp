/*
 * Turns the command line into one of three jobs: serving as the game process of a run, checking
 * the assets, or playing a scenario. The agent form is settled before the parser sees the
 * arguments, and the asset check comes before the scenario file is asked for. The exit status is 2
 * for a bad size or a missing file name, 1 for asset faults or a script that fails to load, and
 * otherwise whatever the parser or the run returns.
 */
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/agent.h"
#include "driver/scenario.h"
#include "driver/script.h"
#include "engine/assets/asset_database.h"
#include "engine/async/main_thread.h"
#include "engine/base/log.h"

// Plays a scenario against the real game: see the scenarios page of the design for its lines.
// Started with --agent FD it is the game process of a run instead, steered over that socket.
int main(int argc, char** argv) {
    // The parser below has no --agent option and would reject it, so this form is matched by hand,
    // and only when the flag and its number are the sole arguments.
    if (argc == 3 && std::strcmp(argv[1], "--agent") == 0) return driver::RunAgent(std::atoi(argv[2]));

    CLI::App app{"Plays a scenario against the real game, headless, and fails on the first line that does not hold"};
    driver::DriveOptions options;
    std::string size;
    std::string file;
    uint32_t seed = 0;
    bool checkAssets = false;
    app.add_option("--data-dir", options.dataDir, "Saves folder to use (default: a fresh one for the run)");
    app.add_option("--size", size, "Window size in points, as WxH (default 540x960)");
    auto* seedOption = app.add_option("--seed", seed, "Seed of the game's random source");
    app.add_option("--server", options.serverUrl, "Back end to use instead of a local server of the driver's own");
    app.add_flag("--window", options.window, "Show the game in a window while it plays");
    app.add_flag("--check-assets", checkAssets, "Check that every asset loads and every reference in them exists");
    app.add_option("file", file, "Scenario file, or - for standard input");
    CLI11_PARSE(app, argc, argv);
    // The option tests true only when it was given, so an explicit --seed 0 is passed on while a
    // left-out seed keeps the default in options.
    if (*seedOption) options.seed = seed;
    if (!size.empty()) {
        int width = 0;
        int height = 0;
        char tail = 0;
        // The trailing %c catches leftovers: "540x960" fills two fields and passes, "540x960px"
        // fills a third and is refused, as is "540".
        if (std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0) {
            std::fprintf(stderr, "quorvane-drive: --size must be WxH, as in 540x960, not \"%s\"\n", size.c_str());
            return 2;
        }
        options.width = width;
        options.height = height;
    }

    // Needs no scenario file, and ignores one if it is named.
    if (checkAssets) {
        engine::MainThread::Claim();
        // Each fault is printed once below, log lines included.
        engine::Log::SetStandardErrorEnabled(false);
        const std::vector<std::string> faults = engine::AssetDatabase::CheckAll();
        for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
        if (!faults.empty()) {
            std::fprintf(stderr, "quorvane-drive: %zu fault(s) in %s\n", faults.size(),
                         engine::AssetDatabase::Root().string().c_str());
            return 1;
        }
        return 0;
    }
    if (file.empty()) {
        std::fprintf(stderr, "quorvane-drive: name a scenario file, or - for standard input\n");
        return 2;
    }
    std::vector<driver::ScriptLine> lines;
    try {
        lines = driver::LoadScript(file);
    } catch (const driver::ScriptError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return driver::Scenario(std::move(options), std::move(lines)).Run();
}
