/*
 * Measures what sending one analytics event costs through the hub while 0, 10 or 100 other events
 * wait, beside the cost of making and normalising the record without a hub. The services and their
 * events are process-wide, so the send benchmark starts them afresh, opens the gate, queues the
 * stuck events, times the sends and then takes everything down. Each run has a temporary data
 * folder of its own.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "analytics/analytics_service.h"
#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "engine/storage/data_folder.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"

namespace {

namespace fs = std::filesystem;
using namespace pellwick;
using analytics::AnalyticsParameters;
using analytics::AnalyticsService;
using analytics::UserEvent;

struct BenchFolder {
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "quorvane-bench-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer.
        path = ::mkdtemp(pattern.data());
        engine::DataFolder::Open(path);
    }
    ~BenchFolder() {
        // Closed before the deletion, so that the data folder is no longer open on files being
        // removed.
        engine::DataFolder::Close();
        fs::remove_all(path);
    }
    fs::path path;
};

template <class T>
T& Started() {
    T& service = engine::New<T>();
    auto& wrapper = services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
    services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(), wrapper);
    wrapper.InitializeService(10);
    return service;
}

/// A provider that fails on the events named "stuck", so they stay pending, as after a kill.
class StuckProvider : public engine::Object {
public:
    void OnEvent(UserEvent& event) {
        if (event.Key == "stuck") throw std::runtime_error("held back");
    }
};

// One event of 20 parameters sent, queued and stored, normalised and delivered, while
// `pending` other records wait in the stored list, which is written whole on each change.
void SendWhilePending(benchmark::State& state) {
    BenchFolder folder;
    const int sink = engine::Log::AddSink([](const engine::LogEntry&) {});
    auto& locator = services::ServicesManager::Instance();
    locator.ResetServicesRegistry();
    // The store comes before the hub, so it is already registered when the hub initialises.
    Started<data::DataCacheLocal>();
    AnalyticsService& hub = Started<AnalyticsService>();
    auto& stuck = engine::New<StuckProvider>();
    // Subscribed before the services are announced as ready, so no event can go out without
    // meeting this provider.
    hub.OnEvent.Add({&stuck, &StuckProvider::OnEvent});
    locator.SetStatus(services::ServicesLocatorStatus::INITIALIZED);
    services::ServicesManagerEvents::InvokeOnServicesInitialized();
    // Queued outside the timed loop: only the sends made beside them are measured.
    for (int i = 0; i < state.range(0); ++i) hub.SendEvent("stuck", 1);

    AnalyticsParameters parameters;
    for (int i = 0; i < 20; ++i) parameters["Param " + std::to_string(i)] = i * 1.5f;
    for (auto _ : state) hub.SendEvent("Race End", 1, &parameters);
    state.counters["pending"] = static_cast<double>(hub.PendingUserEventCount());

    // The library may call this function several times per argument while it settles the iteration
    // count; without this teardown, handlers and pending events could carry over into the next
    // run.
    hub.ResetService();
    locator.ResetServicesRegistry();
    services::ServicesManagerEvents::Clear();
    engine::Log::RemoveSink(sink);
}
BENCHMARK(SendWhilePending)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The plain alternative: making and normalising the record alone, with no stored queue.
void NormaliseOnly(benchmark::State& state) {
    BenchFolder folder;
    AnalyticsParameters parameters;
    for (int i = 0; i < 20; ++i) parameters["Param " + std::to_string(i)] = i * 1.5f;
    // The record is also released within each iteration, so its destruction counts in the figure.
    for (auto _ : state) {
        auto event = UserEvent::GetOne("Race End", 1, &parameters);
        event->Normalize(true);
        benchmark::DoNotOptimize(event);
    }
}
BENCHMARK(NormaliseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
