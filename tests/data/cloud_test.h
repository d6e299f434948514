#pragma once

// The cloud data cache against a real local server on loopback: a fresh saves folder, the real
// local store and login, and a server whose database lives in the test's own folder.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "backend/login/zem_login.h"
#include "data/cloud/data_cache.h"
#include "data/cloud/data_cache_controller.h"
#include "data/data_cache_local.h"
#include "data_test.h"
#include "engine/base/project_root.h"
#include "engine/web/web_routing.h"
#include "localserver/server.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "support/config_folder.h"

namespace pellwick::data::testing {

inline const std::filesystem::path& SharedConfigFolder() {
    return engine::testing::TestConfigFolder("data");
}

class CloudTest : public DataTest {
protected:
    void SetUp() override {
        SharedConfigFolder();
        DataTest::SetUp();
        options.dataDir = temp.Path() / "server";
        options.contentDir = temp.Path() / "content";
        options.remoteDir = engine::ProjectRoot() / "assets/remote";
        options.control = true;
        options.threads = 2;
        std::filesystem::create_directories(options.contentDir);
        StartServer();
    }

    void TearDown() override {
        if (cache) cache->ResetService();
        if (local) local->ResetService();
        Settle();
        services::ServicesManager::Instance().ResetServicesRegistry();
        engine::WebRouting::Reset();
        server.reset();
        DataTest::TearDown();
    }

    void StartServer() {
        server = std::make_unique<localserver::Server>(options);
        server->Start();
        options.port = server->Port();
        engine::WebRouting::SetLocalServer(server->Port());
    }

    template <class T>
    static void Await(const engine::Task<T>& task, double seconds = 20) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < until) {
            RunFrames(1, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(task.IsCompleted()) << "the task did not end in time";
    }

    template <class T>
    void Register(T& service) {
        auto& wrapper = services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
        services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(), wrapper);
    }

    /// One launch of the game's stores: the local store, the login and the data cache, started
    /// as the framework starts them. Answers the data cache's start.
    services::ServiceInitializationResponse Launch() {
        if (cache) cache->ResetService();
        // What a clean quit writes.
        if (local) local->Save();
        if (local) local->ResetService();
        Settle();
        services::ServicesManager::Instance().ResetServicesRegistry();
        local = &engine::New<DataCacheLocal>();
        Register(*local);
        EXPECT_EQ(local->AsyncInit().Result().Status(), services::ServiceStatus::SUCCESS);
        login = &engine::New<backend::login::ZemLogin>();
        Register(*login);
        auto loggedIn = login->AsyncInit();
        Await(loggedIn);
        cache = &engine::New<DataCache>();
        Register(*cache);
        cache->UseServices(local, login, nullptr, false);
        auto started = cache->AsyncInit();
        Await(started);
        return started.Result();
    }

    /// The player's keys as the server holds them.
    nlohmann::json ServerItems() {
        nlohmann::json items = nlohmann::json::object();
        for (const auto& [key, data] : server->PlayerData("pellwick.quorvane", login->GetAuthID()))
            items[key] = data;
        return items;
    }

    /// Stores these keys on the server for the logged-in player, through the real route.
    void PutOnServer(std::vector<DataItem> items) {
        auto& client = engine::New<DataCacheAPIClient>(*local, 5);
        auto sent = client.UpsertPlayerData(UpsertPlayerDataParams(std::move(items)));
        Await(sent);
        EXPECT_TRUE(sent.IsSucceeded());
        engine::Object::Destroy(&client);
    }

    /// Places a server patch for the logged-in player.
    void PlacePatch(const std::string& patch) {
        server->PlaceServerPatch("pellwick.quorvane", login->GetAuthID(), patch);
    }

    /// The bodies of the uploads the server received, in order.
    std::vector<nlohmann::json> Uploads() {
        std::vector<nlohmann::json> bodies;
        for (const auto& request : server->Requests()) {
            if (request.method == "POST" && request.path == "/backend/players-data/bulk")
                bodies.push_back(nlohmann::json::parse(request.body, nullptr, false));
        }
        return bodies;
    }

    localserver::ServerOptions options;
    std::unique_ptr<localserver::Server> server;
    DataCacheLocal* local = nullptr;
    backend::login::ZemLogin* login = nullptr;
    DataCache* cache = nullptr;
};

}  // namespace pellwick::data::testing
