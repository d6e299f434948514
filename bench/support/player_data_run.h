#pragma once

// The player's data as the game runs it, for the benches of what reads and writes it: a local
// server of its own on a fresh folder, the stores, the login, the remote settings, the player
// inventory service and a typed inventory started on its bus.

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "analytics/analytics_service.h"
#include "backend/login/zem_login.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "core/events/event_bus_scriptable.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "data/inventory/player_inventory_service.h"
#include "bench_folder.h"
#include "engine/app/loop.h"
#include "engine/storage/data_folder.h"
#include "engine/web/web_routing.h"
#include "inventory/inventory_manager.h"
#include "local_server_run.h"
#include "localserver/server.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"

namespace benchsupport {

/// Registers `service` with the services manager and starts it.
template <class T>
T& StartService(T& service) {
    auto& wrapper = pellwick::services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
    pellwick::services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(), wrapper);
    Pump(wrapper.InitializeService(30));
    return service;
}

/// The services of the player's data started on a local server, in a folder removed at the end.
/// `StartInventory` then starts the typed inventory the bench makes.
struct PlayerDataRun {
    PlayerDataRun() {
        path = FreshBenchFolder();
        ::setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
        server = StartRoutedServer(path);
        StartService(engine::New<pellwick::data::DataCacheLocal>());
        StartService(engine::New<pellwick::analytics::AnalyticsService>());
        StartService(engine::New<pellwick::backend::login::ZemLogin>());
        StartService(engine::New<pellwick::data::DataCache>());
        StartService(engine::New<pellwick::backend::remote_settings::RemoteSettingsService>());
        service = &StartService(engine::New<pellwick::data::inventory::PlayerInventoryService>());
        bus = &engine::New<game::events::EventBusScriptable>();
    }

    ~PlayerDataRun() {
        if (manager) manager->DoDestroy();
        engine::Loop::Quitting().Invoke();
        for (const auto& wrapper : pellwick::services::ServicesManager::Instance().Services()) {
            if (wrapper && wrapper->Instance()) wrapper->Instance()->ResetService();
        }
        pellwick::services::ServicesManager::Instance().ResetServicesRegistry();
        engine::WebRouting::Reset();
        server.reset();
        engine::DataFolder::Close();
        std::filesystem::remove_all(path);
    }

    PlayerDataRun(const PlayerDataRun&) = delete;
    PlayerDataRun& operator=(const PlayerDataRun&) = delete;

    /// Starts the bus and `inventory` on it; the run destroys it at its end.
    void StartInventory(game::InventoryManager& inventory) {
        manager = &inventory;
        manager->eventBusScriptable = bus;
        bus->DoStart();
        manager->DoStart();
    }

    std::filesystem::path path;
    std::unique_ptr<localserver::Server> server;
    pellwick::data::inventory::PlayerInventoryService* service = nullptr;
    game::events::EventBusScriptable* bus = nullptr;
    game::InventoryManager* manager = nullptr;
};

}  // namespace benchsupport
