#include "engine/base/log.h"
#include "localserver/server.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>

// Runs the local server alone, for several players on one machine or for the scenario driver.
// Prints "port P", "game P" (the game server's) and "control P" (when asked) on standard output
// once it listens, then serves until SIGINT or SIGTERM.
int main(int argc, char** argv) {
    CLI::App app{
        "Quorvane local server: back end, remote settings, content and analytics on loopback"};
    localserver::ServerOptions options;
    int controlPort = -1;
    app.add_option("--port", options.port, "Game-facing port on 127.0.0.1 (0: a free one)");
    app.add_option("--game-port", options.gamePort,
                   "Game server's port on 127.0.0.1 (0: a free one)");
    app.add_option("--data-dir", options.dataDir, "Folder of the server's database");
    app.add_option("--content-dir", options.contentDir, "Folder of the static content");
    app.add_option("--remote-dir", options.remoteDir, "Folder of the remote-settings documents");
    app.add_option("--secrets", options.secretsFile, "Secrets file shared with the game");
    app.add_option("--control-port", controlPort,
                   "Starts the control interface on this port (0: a free one)");
    app.add_option("--threads", options.threads,
                   "Threads serving requests (0: from the core count)");
    CLI11_PARSE(app, argc, argv);
    if (controlPort >= 0) {
        options.control = true;
        options.controlPort = static_cast<uint16_t>(controlPort);
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    localserver::Server server(options);
    try {
        server.Start();
        // Alone, the server has nothing else to do: a database it cannot use ends it at once.
        server.WaitUntilReady();
    } catch (const std::exception& error) {
        engine::Log::Error(error.what(), "LocalServer");
        return 1;
    }
    std::printf("port %u\n", server.Port());
    std::printf("game %u\n", server.GamePort());
    if (options.control) std::printf("control %u\n", server.ControlPort());
    std::fflush(stdout);
    engine::Log::Info(fmt::format("Serving on {}", server.Address()), "LocalServer");

    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}
