// The service framework's costs, each beside the plain alternative.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "../support/bench_folder.h"
#include "analytics/analytics_service.h"
#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/base/device.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/data_folder.h"
#include "engine/scene/scene_object.h"
#include "services/core/services_initializer.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace bench {

using namespace pellwick::services;

/// A service that answers at once; one class per number, so that seventy can be registered.
template <int N>
class Instant : public Service {
public:
    // The task is already complete when it is returned, so a run over these services measures the
    // initializer's own work and no waiting.
    engine::Task<ServiceInitializationResponse> AsyncInit() override {
        return engine::Task<ServiceInitializationResponse>::FromResult(
            ServiceInitializationResponse::Success());
    }
    void ResetService() override {}
};

template <int N>
void RegisterInstant(engine::TypeBuilder<Instant<N>>& type) {
    // The initializer is given its services as names, so this text has to match what RegisterAll
    // returns for the same number, such as "Bench.Instant42".
    type.FullName("Bench.Instant" + std::to_string(N));
}

// The comma fold makes one registration per number, in rising order. The registration objects are
// created with new and stay for the life of the process.
template <int... N>
std::vector<std::string> RegisterAll(std::integer_sequence<int, N...>) {
    (static_cast<void>(new engine::detail::AutoRegister<Instant<N>, Service>(&RegisterInstant<N>)),
     ...);
    return {("Bench.Instant" + std::to_string(N))...};
}

const std::vector<std::string>& SeventyNames() {
    // The static makes the registration happen once, however many benchmarks ask for the names.
    static const std::vector<std::string> names =
        RegisterAll(std::make_integer_sequence<int, 70>());
    return names;
}

/// A saves folder of this process for the analytics hub's store.
void OpenSaves() {
    static const std::filesystem::path folder = benchsupport::FreshBenchFolder("bench-services");
    if (!engine::DataFolder::IsOpen()) engine::DataFolder::Open(folder);
}

/// Seventy services made by a real initializer from its settings, with the analytics hub and
/// its store that the initializer reports to, as in the game.
ServicesInitializer& MakeInitializer() {
    // Saves are opened first and the registry and status are put back to their starting state, so
    // nothing carries over from an earlier benchmark. The settings are complete before the
    // component that works from them is added.
    OpenSaves();
    ServicesManager::Instance().ResetServicesRegistry();
    ServicesManager::Instance().SetStatus(ServicesLocatorStatus::NOT_STARTED);
    ServicesInitializerSettings* settings = ServicesInitializerSettings::Instance();
    // Starting is left to the benchmark, which has to time the run itself.
    settings->initializeServicesOnAwake = false;
    // A copy, because the two further names must not end up in the shared static list. The
    // initializer thus gets 72 names.
    std::vector<std::string> names = SeventyNames();
    names.push_back(engine::TypeOf<pellwick::data::DataCacheLocal>().FullName());
    names.push_back(engine::TypeOf<pellwick::analytics::AnalyticsService>().FullName());
    settings->registeredServices = std::move(names);
    return engine::SceneObject::Create("Services").AddComponent<ServicesInitializer>();
}

// Counterpart of MakeInitializer. Destroying the scene object takes the component with it, so the
// reference is dead afterwards and callers make this their last use of it. The closing step lets
// the loop run once without the services.
void Release(ServicesInitializer& initializer) {
    engine::Object::DestroyImmediate(&initializer.GetSceneObject());
    ServicesManager::Instance().ResetServicesRegistry();
    ServicesManager::Instance().SetStatus(ServicesLocatorStatus::NOT_STARTED);
    engine::Loop::Step(1.0 / 60);
}

void RunOf70ServicesThatAnswerAtOnce(benchmark::State& state) {
    const bool parallel = state.range(0) == 1;
    // The device figures are all that differs between the two arguments, and they are set before
    // the initializer is made.
    engine::Device::Override(parallel ? 8 : 2, parallel ? 8192 : 2048);
    ServicesInitializer& initializer = MakeInitializer();
    for (auto _ : state) {
        const engine::Task<ServicesLocatorStatus> run = initializer.InitializeServices();
        // No frame is stepped before this check: with services that answer at once the run has to
        // be complete on return. Result is read only once completion is known.
        if (!run.IsCompleted() || run.Result() != ServicesLocatorStatus::INITIALIZED)
            state.SkipWithError("run did not end");
        state.PauseTiming();
        // Untimed, and needed so that the next iteration starts the services again instead of
        // meeting ones already started.
        initializer.ResetAllServices();
        engine::Loop::Step(1.0 / 60);  // lets the ended time-out counts go
        state.ResumeTiming();
    }
    Release(initializer);
    engine::Device::Override({}, {});
}
BENCHMARK(RunOf70ServicesThatAnswerAtOnce)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("parallel")
    ->Unit(benchmark::kMillisecond);

void GetServiceOfAStartedService(benchmark::State& state) {
    ServicesInitializer& initializer = MakeInitializer();
    // The returned task is not waited for, since this is the same run that
    // RunOf70ServicesThatAnswerAtOnce requires to be complete on return.
    initializer.InitializeServices();
    ServicesManager& locator = ServicesManager::Instance();
    for (auto _ : state) benchmark::DoNotOptimize(locator.GetService<Instant<42>>());
    Release(initializer);
}
BENCHMARK(GetServiceOfAStartedService);

void PlainUnorderedMapLookUp(benchmark::State& state) {
    std::unordered_map<std::type_index, void*> byType;
    static int values[70];
    // The lambda is called on the spot just to get the numbers 0 to 69 as a pack. It fills the map
    // with the same seventy classes, so the look-up of Instant<42> compares with the locator's.
    [&]<int... N>(std::integer_sequence<int, N...>) {
        ((byType[std::type_index(typeid(Instant<N>))] = &values[N]), ...);
    }(std::make_integer_sequence<int, 70>());
    const std::type_index key(typeid(Instant<42>));
    for (auto _ : state) benchmark::DoNotOptimize(byType.find(key)->second);
}
BENCHMARK(PlainUnorderedMapLookUp);

// The settings object is fetched ahead of the loop so that making it is not charged to the first
// log line.
void FilteredOutLogLine(benchmark::State& state) {
    // The shipped settings pass errors only: a warning is dropped before any text is made.
    pellwick::logging::ZemLoggerSettings::Instance();
    for (auto _ : state)
        pellwick::logging::ZemLog::Warning("InventoryManager", "[Grant] not shown");
}
BENCHMARK(FilteredOutLogLine);

void BareFprintf(benchmark::State& state) {
    FILE* sink = std::fopen("/dev/null", "w");
    // The text is really formatted here, but the stream is buffered and ends in the null device,
    // so disk speed plays no part.
    for (auto _ : state) std::fprintf(sink, "[%s] %s\n", "InventoryManager", "[Grant] not shown");
    std::fclose(sink);
}
BENCHMARK(BareFprintf);

}  // namespace bench
