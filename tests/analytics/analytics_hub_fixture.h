#pragma once

#include <memory>
#include <string>
#include <vector>

#include <chrono>
#include <thread>
#include "analytics/analytics_service.h"
#include "analytics/tracking/session_tracker_service.h"
#include "analytics_test_folder.h"
#include "data/cloud/data_cache.h"
#include "data/cloud/data_cache_online_config.h"
#include "data/data_cache_local.h"
#include "data/timer/game_timer_service.h"
#include "engine/async/workers.h"
#include "engine/object/object.h"
#include "services/app_id/application_id.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"

namespace pellwick::analytics::testing {

/// Collects what a hub raises, as a provider would.
class RecordingProvider : public engine::Object {
public:
    void Subscribe(AnalyticsService& hub) {
        hub.OnEvent.Add({this, "record", [this](UserEvent& e) { events.push_back(e.Clone()); }});
        hub.OnEarlyEvent.Add(
            {this, "record", [this](UserEvent& e) { early.push_back(e.Clone()); }});
        hub.OnIapRevenue.Add(
            {this, "record", [this](IapRevenueEvent& e) { purchases.push_back(e.Id); }});
        hub.OnUserProperty.Add(
            {this, "record", [this](UserProperties& p) { properties.push_back(p.Parameters); }});
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& event : events) names.push_back(event->Key);
        return names;
    }

    std::vector<std::shared_ptr<UserEvent>> events;
    std::vector<std::shared_ptr<UserEvent>> early;
    std::vector<std::string> purchases;
    std::vector<AttributeList> properties;
};

/// A locator holding a started hub; the services' start is ended by hand.
class AnalyticsHubTest : public AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        ClearLocator();
    }
    void TearDown() override {
        if (_hub) _hub->ResetService();
        if (_cloud) _cloud->ResetService();
        if (auto* config = data::DataCacheOnlineConfig::Instance()) config->_offlineMode = false;
        if (dataCache) {
            dataCache->Save();
            dataCache->ResetService();
        }
        // Disk writes still under way end before the folder goes.
        const auto ended = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (engine::Workers::InFlight() > 0 && std::chrono::steady_clock::now() < ended) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ClearLocator();
        AnalyticsTest::TearDown();
    }

    /// A new hub, as at a launch, started and registered.
    /// Stops the hub and its store as a quit would, each writing what it still holds.
    void StopHub() {
        if (_hub) _hub->ResetService();
        if (_cloud) _cloud->ResetService();
        if (dataCache) dataCache->ResetService();
        _hub = nullptr;
        dataCache = nullptr;
    }
    AnalyticsService& StartHub() {
        StopHub();
        ClearLocator();
        dataCache = &engine::New<data::DataCacheLocal>();
        auto& store =
            services::ServiceWrapper::Create(&engine::TypeOf<data::DataCacheLocal>(), *dataCache);
        services::ServicesManager::Instance().RegisterService(
            &engine::TypeOf<data::DataCacheLocal>(), store);
        store.InitializeService(10);
        // The cloud data cache over that store, without a back end.
        if (auto* config = data::DataCacheOnlineConfig::Instance()) config->_offlineMode = true;
        _cloud = &engine::New<data::DataCache>();
        _cloud->UseServices(dataCache, nullptr, nullptr, false);
        auto& cloud = services::ServiceWrapper::Create(&engine::TypeOf<data::DataCache>(), *_cloud);
        services::ServicesManager::Instance().RegisterService(&engine::TypeOf<data::DataCache>(),
                                                              cloud);
        cloud.InitializeService(10);
        AnalyticsService& hub = engine::New<AnalyticsService>();
        auto& wrapper = services::ServiceWrapper::Create(&engine::TypeOf<AnalyticsService>(), hub);
        services::ServicesManager::Instance().RegisterService(&engine::TypeOf<AnalyticsService>(),
                                                              wrapper);
        services::ServicesManager::Instance().SetStatus(
            services::ServicesLocatorStatus::INITIALIZING);
        provider = &engine::New<RecordingProvider>();
        provider->Subscribe(hub);
        wrapper.InitializeService(10);
        _hub = &hub;
        return hub;
    }
    /// A new service of type T, registered and started; the hub must have started.
    template <class T>
    T& StartService() {
        T& service = engine::New<T>();
        auto& wrapper = services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
        services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(), wrapper);
        wrapper.InitializeService(10);
        RunFrames(1);
        return service;
    }
    /// The latest value of a user property the providers received.
    std::string UserProperty(std::string_view key) const {
        for (auto set = provider->properties.rbegin(); set != provider->properties.rend(); ++set) {
            for (const auto& attribute : *set) {
                if (attribute.Key == key) return attribute.Value.value_or("<absent>");
            }
        }
        return "<missing>";
    }
    /// The events the providers received under this name.
    std::vector<std::shared_ptr<UserEvent>> Events(std::string_view name) const {
        std::vector<std::shared_ptr<UserEvent>> found;
        for (const auto& event : provider->events) {
            if (event->Key == name) found.push_back(event);
        }
        return found;
    }
    /// The last event the providers received under this name, or null.
    std::shared_ptr<UserEvent> Last(std::string_view name) const {
        auto events = Events(name);
        return events.empty() ? nullptr : events.back();
    }
    static std::string ValueOf(const AttributeList& list, std::string_view key) {
        for (const auto& attribute : list) {
            if (attribute.Key == key) return attribute.Value.value_or("<absent>");
        }
        return "<missing>";
    }

    void EndServicesStart(bool failed = false) {
        services::ServicesManager::Instance().SetStatus(
            failed ? services::ServicesLocatorStatus::FAILED
                   : services::ServicesLocatorStatus::INITIALIZED);
        if (failed) {
            services::ServicesManagerEvents::InvokeOnServicesInitializationFailed();
        } else {
            services::ServicesManagerEvents::InvokeOnServicesInitialized();
        }
        RunFrames(1);
    }
    static void ClearLocator() {
        services::ServicesManager::Instance().ResetServicesRegistry();
        services::ServicesManager::Instance().SetStatus(
            services::ServicesLocatorStatus::NOT_STARTED);
        services::ServicesManagerEvents::Clear();
    }

    RecordingProvider* provider = nullptr;
    data::DataCacheLocal* dataCache = nullptr;
    data::DataCache* _cloud = nullptr;

private:
    AnalyticsService* _hub = nullptr;
};

/// A started hub with the services that count a session's play time (the game timer, the
/// application's id and the session tracker), for a service that reports what a session played.
class PlayTimeTest : public AnalyticsHubTest {
protected:
    /// Starts the hub, ends the services' start, then the play-time services and a T.
    template <class T>
    T& LaunchAfterTracker() {
        StartHub();
        EndServicesStart();
        StartService<data::timer::GameTimerService>();
        StartService<app_id::ApplicationIdService>();
        tracker = &StartService<tracking::SessionTrackerService>();
        return StartService<T>();
    }
    /// Plays until the tracker's whole play seconds have grown by `seconds`.
    void PlayFor(int seconds) {
        const int32_t until = tracker->GetTotalPlayTime() + seconds;
        while (tracker->GetTotalPlayTime() < until) RunSeconds(0.25, 0.05);
    }

    tracking::SessionTrackerService* tracker = nullptr;
};

}  // namespace pellwick::analytics::testing
