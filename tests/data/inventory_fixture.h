#pragma once

// The player inventory as the game runs it: the local server, a saves folder, and the real
// services it starts after (the local store, analytics, the login, the data cache and the
// remote settings), registered with the locator as the framework registers them. A launch
// makes every service anew over the same saves, as a restart of the game does.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analytics/analytics_service.h"
#include "backend/backend_fixture.h"
#include "backend/login/zem_login.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "data/inventory/player_inventory_api_client.h"
#include "data/inventory/player_inventory_controllers.h"
#include "data/inventory/player_inventory_service.h"
#include "data/inventory/player_inventory_settings.h"
#include "data/inventory/shop_catalogue.h"
#include "engine/app/loop.h"
#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/preferences.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"

namespace pellwick::data::testing {

class InventoryTest : public backend::testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        ClearLocator();
        settings = inventory::PlayerInventorySettings::Instance();
        ASSERT_NE(settings, nullptr);
        shipped = {settings->_saveDataOnline, settings->_useInventoryRoutes,
                   settings->_debounceWindowMs, settings->_debounceMaxDelayMs};
        // The service's own rule decides here; the game's rule is tested with the game.
        settings->_inventoryComparer = nullptr;
    }
    void TearDown() override {
        engine::Files::SetFaultHook(nullptr);
        engine::Files::SetDiskFull(false);
        Quit();
        settings->_saveDataOnline = shipped.saveDataOnline;
        settings->_useInventoryRoutes = shipped.useInventoryRoutes;
        settings->_debounceWindowMs = shipped.debounceWindowMs;
        settings->_debounceMaxDelayMs = shipped.debounceMaxDelayMs;
        settings->_inventoryComparer = nullptr;
        BackendTest::TearDown();
    }

    /// Starts every service anew; answers the inventory's start.
    services::ServiceInitializationResponse Launch() {
        Quit();
        Start(engine::New<DataCacheLocal>());
        analytics = &Start(engine::New<analytics::AnalyticsService>());
        // The login's requests have short time-outs; on a loaded machine a first login can miss
        // them, and the data cache would then refuse a fresh install. Later starts log in again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt) {
                ClearLocator();
                Start(engine::New<DataCacheLocal>());
                analytics = &Start(engine::New<analytics::AnalyticsService>());
            }
            if (Start(engine::New<backend::login::ZemLogin>()).IsAuthenticated()) break;
        }
        dataCache = &Start(engine::New<DataCache>());
        Start(engine::New<backend::remote_settings::RemoteSettingsService>());
        inventory = &engine::New<inventory::PlayerInventoryService>();
        services::ServiceWrapper& wrapper = Register(*inventory);
        auto task = wrapper.InitializeService(30);
        Await(task, 30);
        return task.Result();
    }

    /// Stops the services as a quit does: the quit notice, then the reset, keeping the saves.
    void Quit() {
        if (services::ServicesManager::Instance().Services().empty()) return;
        engine::Loop::Quitting().Invoke();
        SettleNetwork();
        for (const auto& wrapper : services::ServicesManager::Instance().Services()) {
            if (wrapper && wrapper->Instance()) wrapper->Instance()->ResetService();
        }
        if (auto* local = services::ServicesManager::Instance().GetService<DataCacheLocal>(true))
            local->Save();
        ClearLocator();
        RunFrames(2);
        inventory = nullptr;
        dataCache = nullptr;
        analytics = nullptr;
    }

    /// The saves gone, the device the same: a reinstall.
    void Wipe() {
        Quit();
        engine::DataFolder::Close();
        std::filesystem::remove_all(folder / "saves");
        engine::DataFolder::Open(folder / "saves");
    }

    inventory::PlayerInventoryOptimizedController& Optimized() {
        auto* controller = dynamic_cast<inventory::PlayerInventoryOptimizedController*>(
            inventory->MainController());
        if (!controller) throw std::logic_error("the inventory does not use its own route");
        return *controller;
    }

    /// The bodies of the inventory PATCHes the server received since the last call.
    std::vector<std::string> Patches() {
        std::vector<std::string> bodies;
        const auto requests = server->Requests();
        for (size_t i = _requestsSeen; i < requests.size(); ++i) {
            if (requests[i].method == "PATCH" &&
                requests[i].path.find("/players-data/inventory") != std::string::npos) {
                bodies.push_back(requests[i].body);
            }
        }
        _requestsSeen = requests.size();
        return bodies;
    }
    size_t Count(const std::string& method, const std::string& route) {
        size_t count = 0;
        for (const auto& request : server->Requests())
            count += request.method == method && request.path.find(route) != std::string::npos;
        return count;
    }
    /// Frames of a second each until `seconds` of real time have passed.
    void PassSeconds(double seconds) {
        for (double t = 0; t < seconds; t += 1) RunFrames(1, 1.0);
        SettleNetwork();
    }
    /// Frames until the requests under way have ended, for at most 30 s of real time: on a
    /// loaded machine a request to the local server can take seconds.
    void SettleNetwork() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((engine::Workers::InFlight() > 0 || engine::MainThread::PendingCount() > 0) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            RunFrames(1, 0);
        }
        RunFrames(2, 0);
    }

    inventory::PlayerInventorySettings* settings = nullptr;
    struct Shipped {
        bool saveDataOnline;
        bool useInventoryRoutes;
        int32_t debounceWindowMs;
        int32_t debounceMaxDelayMs;
    } shipped{};
    inventory::PlayerInventoryService* inventory = nullptr;
    DataCache* dataCache = nullptr;
    analytics::AnalyticsService* analytics = nullptr;

    template <class T>
    T& Start(T& service) {
        services::ServiceWrapper& wrapper = Register(service);
        auto task = wrapper.InitializeService(30);
        Await(task, 30);
        return service;
    }

private:
    template <class T>
    services::ServiceWrapper& Register(T& service) {
        auto& wrapper = services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
        services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(), wrapper);
        return wrapper;
    }
    static void ClearLocator() {
        services::ServicesManager::Instance().ResetServicesRegistry();
        services::ServicesManager::Instance().SetStatus(
            services::ServicesLocatorStatus::NOT_STARTED);
        services::ServicesManagerEvents::Clear();
    }

    size_t _requestsSeen = 0;
};

}  // namespace pellwick::data::testing
