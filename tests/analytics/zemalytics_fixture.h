#pragma once

// The analytics hub and the back-end adapter on a real local server: the store, the hub, the
// connectivity checker and the adapter, registered and started as the game starts them.

#include <algorithm>
#include <string>
#include <vector>

#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "analytics/backend/pub_sub_client.h"
#include "analytics/backend/zemalytics_provider.h"
#include "backend/backend_fixture.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "data/data_cache_local.h"
#include "engine/reflect/json.h"
#include "engine/storage/data_folder.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"

namespace pellwick::analytics::testing {

class ZemalyticsTest : public backend::testing::BackendTest {
protected:
    using Provider = zemalytics::ZemalyticsProvider;

    void SetUp() override {
        BackendTest::SetUp();
        ProcessValues::ResetForTests();
        zemalytics::GoogleJsonWebToken::ForgetKey();
        ClearLocator();
    }
    void TearDown() override {
        StopGame();
        ClearLocator();
        ProcessValues::ResetForTests();
        BackendTest::TearDown();
    }

    /// A launch of the game's analytics: every service made, registered and started.
    void StartGame() {
        StopGame();
        ClearLocator();
        services::ServicesManager::Instance().SetStatus(
            services::ServicesLocatorStatus::INITIALIZING);
        store = &Register<data::DataCacheLocal>();
        hub = &Register<AnalyticsService>();
        auto& proxy = Register<backend::connectivity::PingProxyService>();
        checker = &Register<backend::connectivity::OnlineCheckerService>();
        checker->UsePingProxy(&proxy);
        provider = &Register<Provider>();
        for (const auto& wrapper : services::ServicesManager::Instance().Services()) {
            Await(wrapper->InitializeService(10));
        }
        services::ServicesManager::Instance().SetStatus(
            services::ServicesLocatorStatus::INITIALIZED);
        services::ServicesManagerEvents::InvokeOnServicesInitialized();
        RunFrames(2);
        // The start's own events are in their batch, their messages made on a worker.
        RunUntilLanded();
    }
    /// The end of a run, as a clean quit leaves the stores: everything written.
    void StopGame() {
        if (!hub) return;
        provider->ResetService();
        checker->ResetService();
        hub->ResetService();
        store->Save();
        store->ResetService();
        RunFrames(1);
        for (const auto& wrapper : services::ServicesManager::Instance().Services()) {
            if (wrapper) engine::Object::DestroyImmediate(wrapper->Instance()->AsObject());
        }
        ClearLocator();
        hub = nullptr;
    }
    static void ClearLocator() {
        services::ServicesManager::Instance().ResetServicesRegistry();
        services::ServicesManager::Instance().SetStatus(
            services::ServicesLocatorStatus::NOT_STARTED);
        services::ServicesManagerEvents::Clear();
    }
    /// A client of the publish service that asks a started connectivity checker whether it is
    /// online, as the game makes one; the test resets the checker when it is done.
    struct OnlineClient {
        backend::connectivity::OnlineCheckerService& online;
        zemalytics::PubSubClient& client;
    };
    OnlineClient MakeOnlineClient() {
        auto& proxy = engine::New<backend::connectivity::PingProxyService>();
        auto& online = engine::New<backend::connectivity::OnlineCheckerService>();
        online.UsePingProxy(&proxy);
        Await(online.AsyncInit());
        return {online, engine::New<zemalytics::PubSubClient>(nullptr, engine::Ref(&online), 3)};
    }
    template <class T>
    T& Register() {
        T& service = engine::New<T>();
        auto& wrapper = services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
        services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(), wrapper);
        return service;
    }

    /// Runs frames until the server holds `count` messages of the topic, for a few seconds.
    std::vector<localserver::StoredAnalyticsEvent> WaitForMessages(const std::string& topic,
                                                                   size_t count,
                                                                   const std::string& name = {},
                                                                   double seconds = 15) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::vector<localserver::StoredAnalyticsEvent> found;
        while (true) {
            found = Messages(topic, name);
            if (found.size() >= count || std::chrono::steady_clock::now() > until) return found;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    /// Runs frames until the condition holds, for a few real seconds; whether it held.
    template <class Condition>
    bool RunUntil(Condition condition, double seconds = 10) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::vector<localserver::StoredAnalyticsEvent> Messages(const std::string& topic,
                                                            const std::string& name = {}) const {
        std::vector<localserver::StoredAnalyticsEvent> found;
        for (auto& message : server->AnalyticsEvents()) {
            if (message.topic == topic && (name.empty() || message.name == name))
                found.push_back(message);
        }
        return found;
    }
    /// The publish requests of a topic, in the order they came; with a name, those whose
    /// messages carry it.
    size_t PublishCount(const std::string& topic, const std::string& name = {}) const {
        size_t count = 0;
        for (const auto& request : server->Requests()) {
            if (request.path.find("/topics/" + topic + ":publish") == std::string::npos) continue;
            if (name.empty() || request.body.find("\"name\":\"" + name + "\"") != std::string::npos)
                ++count;
        }
        return count;
    }
    static std::string Field(const std::string& json, std::string_view key) {
        const engine::JsonValue value = engine::JsonValue::Parse(json);
        const engine::JsonValue* found = value.Find(key);
        return found && found->IsString() ? found->Text() : "<missing>";
    }

    data::DataCacheLocal* store = nullptr;
    AnalyticsService* hub = nullptr;
    backend::connectivity::OnlineCheckerService* checker = nullptr;
    Provider* provider = nullptr;
};

}  // namespace pellwick::analytics::testing
