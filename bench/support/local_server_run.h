#pragma once

// A local server of a bench's own, and the frames that wait for what the game asks of it.

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/app/loop.h"
#include "engine/async/task.h"
#include "engine/base/project_root.h"
#include "engine/storage/data_folder.h"
#include "engine/web/web_routing.h"
#include "localserver/server.h"

namespace benchsupport {

/// Runs frames until `task` is done; disk and network results arrive at the start of a frame.
template <class T>
void Pump(const engine::Task<T>& task) {
    while (!task.IsCompleted()) {
        engine::Loop::Step(0);
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
}

/// Opens the device's saves in `folder`/saves and starts a local server there (its database in
/// `folder`/server, the shipped remote settings), to which the game's web calls then go. The
/// caller resets the routing and closes the saves before it lets the server go.
inline std::unique_ptr<localserver::Server> StartRoutedServer(const std::filesystem::path& folder) {
    engine::DataFolder::Open(folder / "saves");
    localserver::ServerOptions options;
    options.dataDir = folder / "server";
    options.contentDir = folder;
    options.remoteDir = engine::ProjectRoot() / "assets/remote";
    auto server = std::make_unique<localserver::Server>(options);
    server->Start();
    engine::WebRouting::SetLocalServer(server->Port());
    return server;
}

}  // namespace benchsupport
