#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../support/open_bench_folder.h"
#include "analytics/analytics_service.h"
#include "analytics/backend/analytics_messages.h"
#include "data/batch_manager.h"
#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "engine/storage/data_folder.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"

namespace {

using namespace pellwick;
using analytics::AnalyticsParameters;
using analytics::AnalyticsService;
using analytics::UserEvent;

using benchsupport::OpenBenchFolder;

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

/// A provider that keeps every event it receives in stored batches of 61, as the back-end
/// adapter does, and never publishes them: the network is away.
class BatchingProvider : public engine::Object {
public:
    explicit BatchingProvider(data::DataCacheLocal& store)
        : batches(engine::New<data::batching::BatchManager<analytics::zemalytics::AnalyticsEvent>>(
              store,
              [](std::shared_ptr<const data::batching::Batch<analytics::zemalytics::AnalyticsEvent>>) {
                  return engine::Task<data::batching::BATCH_RESPONSE>::FromResult(
                      data::batching::BATCH_RESPONSE::STOP_PROCESSING_QUEUE);
              },
              data::batching::BatchOptions::WithSizeLimitOnly(60, "BenchBatches", 10000, 100),
              "Bench")) {}
    void OnEvent(UserEvent& event) {
        batches.AddToBatch(analytics::zemalytics::AnalyticsEvent(event, context));
        ++received;
    }

    data::batching::BatchManager<analytics::zemalytics::AnalyticsEvent>& batches;
    analytics::zemalytics::MessageContext context;
    int received = 0;
};

/// The store, the hub and a batching provider, started as the game starts them, with the gate
/// still shut.
struct BatchingHub {
    BatchingHub() {
        sink = engine::Log::AddSink([](const engine::LogEntry&) {});
        locator.ResetServicesRegistry();
        store = &Started<data::DataCacheLocal>();
        hub = &Started<AnalyticsService>();
        provider = &engine::New<BatchingProvider>(*store);
        hub->OnEvent.Add({provider, &BatchingProvider::OnEvent});
        for (int i = 0; i < 20; ++i) parameters["Param " + std::to_string(i)] = i * 1.5f;
    }
    ~BatchingHub() {
        provider->batches.Dispose();
        hub->ResetService();
        locator.ResetServicesRegistry();
        services::ServicesManagerEvents::Clear();
        engine::Log::RemoveSink(sink);
    }
    void OpenGate() {
        locator.SetStatus(services::ServicesLocatorStatus::INITIALIZED);
        services::ServicesManagerEvents::InvokeOnServicesInitialized();
        engine::Scheduler::Run(engine::FramePhase::EndOfFrame);
    }
    void Record() {
        hub->SendEvent("Race End", 1, &parameters);
        engine::Scheduler::Run(engine::FramePhase::EndOfFrame);
    }

    services::ServicesManager& locator = services::ServicesManager::Instance();
    int sink = 0;
    data::DataCacheLocal* store = nullptr;
    AnalyticsService* hub = nullptr;
    BatchingProvider* provider = nullptr;
    AnalyticsParameters parameters;
};

/// With 0, 100 and 1,000 events waiting, the filling of one batch (61 events), five times.
void OverFillingOneBatch(benchmark::internal::Benchmark* bench) {
    bench->Arg(0)->Arg(100)->Arg(1000)->Iterations(61)->Repetitions(5)->ReportAggregatesOnly(true);
    bench->Unit(benchmark::kMicrosecond);
}

// Recording one event of 20 parameters, each in a frame of its own, from the send to its place
// in the adapter's stored batch, while `pending` events recorded earlier wait unpublished in the
// batches. Averaged over the filling of one batch (61 events): a batch's cost grows as it fills.
void RecordWhileUnpublished(benchmark::State& state) {
    OpenBenchFolder folder;
    BatchingHub game;
    game.OpenGate();
    for (int i = 0; i < state.range(0); ++i) game.Record();
    for (auto _ : state) game.Record();
    state.counters["batches"] = double(game.provider->batches.BatchIds().size());
}
BENCHMARK(RecordWhileUnpublished)->Apply(OverFillingOneBatch);

// Recording one event while the services are still starting, so that it waits at the gate with
// `pending` earlier ones in the hub's stored list (stored at each frame's end), as at a start.
void RecordWhileHeld(benchmark::State& state) {
    OpenBenchFolder folder;
    BatchingHub game;
    for (int i = 0; i < state.range(0); ++i) game.Record();
    for (auto _ : state) game.Record();
    state.counters["held"] = double(game.hub->PendingUserEventCount());
}
BENCHMARK(RecordWhileHeld)->Apply(OverFillingOneBatch);

// The end of the services' start with `pending` events held at the gate: all are normalised and
// put in the adapter's batches within that frame.
void OpenTheGateOnHeldEvents(benchmark::State& state) {
    int delivered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            OpenBenchFolder folder;
            BatchingHub game;
            for (int i = 0; i < state.range(0); ++i) game.Record();
            state.ResumeTiming();
            game.OpenGate();
            state.PauseTiming();
            delivered = game.provider->received;
        }
        state.ResumeTiming();
    }
    state.counters["delivered"] = double(delivered);
}
BENCHMARK(OpenTheGateOnHeldEvents)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// One event of 20 parameters named `name` sent, queued, normalised and delivered while `pending`
// other records wait in the stored list, with the end of a frame after every send.
void SendBesidePending(benchmark::State& state, const char* name) {
    OpenBenchFolder folder;
    const int sink = engine::Log::AddSink([](const engine::LogEntry&) {});
    auto& locator = services::ServicesManager::Instance();
    locator.ResetServicesRegistry();
    Started<data::DataCacheLocal>();
    AnalyticsService& hub = Started<AnalyticsService>();
    auto& stuck = engine::New<StuckProvider>();
    hub.OnEvent.Add({&stuck, &StuckProvider::OnEvent});
    locator.SetStatus(services::ServicesLocatorStatus::INITIALIZED);
    services::ServicesManagerEvents::InvokeOnServicesInitialized();
    for (int i = 0; i < state.range(0); ++i) hub.SendEvent("stuck", 1);
    engine::Scheduler::Run(engine::FramePhase::EndOfFrame);

    AnalyticsParameters parameters;
    for (int i = 0; i < 20; ++i) parameters["Param " + std::to_string(i)] = i * 1.5f;
    for (auto _ : state) {
        hub.SendEvent(name, 1, &parameters);
        engine::Scheduler::Run(engine::FramePhase::EndOfFrame);
    }
    state.counters["pending"] = static_cast<double>(hub.PendingUserEventCount());

    hub.ResetService();
    locator.ResetServicesRegistry();
    services::ServicesManagerEvents::Clear();
    engine::Log::RemoveSink(sink);
}

// The worst case: the list is stored at a frame's end whenever it changed, here never, since the
// record leaves within its frame.
void SendWhilePending(benchmark::State& state) { SendBesidePending(state, "Race End"); }
BENCHMARK(SendWhilePending)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same with one event held back at each send (a closed gate), so that the list changes and
// is stored whole once per frame.
void SendHeldWhilePending(benchmark::State& state) { SendBesidePending(state, "stuck"); }
BENCHMARK(SendHeldWhilePending)
    ->Arg(0)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

// The plain alternative: the pending list stored whole at each change, as the list is written
// when a record joins it and again when it leaves: the record made and normalised, its text
// written once, the list text built from `pending` + 1 texts and handed to the store, twice.
void PlainWholeListStore(benchmark::State& state) {
    OpenBenchFolder folder;
    auto& locator = services::ServicesManager::Instance();
    locator.ResetServicesRegistry();
    data::DataCacheLocal& store = Started<data::DataCacheLocal>();
    AnalyticsParameters parameters;
    for (int i = 0; i < 20; ++i) parameters["Param " + std::to_string(i)] = i * 1.5f;
    std::vector<std::string> texts;
    for (int i = 0; i < state.range(0); ++i) {
        texts.push_back(UserEvent::GetOne("stuck", 1)->ToStored().Write());
    }
    const auto storeWhole = [&] {
        std::string list = "[";
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) list += ',';
            list += texts[i];
        }
        list += ']';
        store.SetStringInFile("AnalyticsCenter.PendingUserEvents", list);
    };
    for (auto _ : state) {
        auto event = UserEvent::GetOne("Race End", 1, &parameters);
        texts.push_back(event->ToStored().Write());
        storeWhole();
        event->Normalize(true);
        texts.pop_back();
        storeWhole();
        benchmark::DoNotOptimize(event);
    }
    locator.ResetServicesRegistry();
}
BENCHMARK(PlainWholeListStore)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Making and normalising the record alone, with no stored queue.
void NormaliseOnly(benchmark::State& state) {
    OpenBenchFolder folder;
    AnalyticsParameters parameters;
    for (int i = 0; i < 20; ++i) parameters["Param " + std::to_string(i)] = i * 1.5f;
    for (auto _ : state) {
        auto event = UserEvent::GetOne("Race End", 1, &parameters);
        event->Normalize(true);
        benchmark::DoNotOptimize(event);
    }
}
BENCHMARK(NormaliseOnly)->Unit(benchmark::kMicrosecond);

// The client's part of publishing a batch of 500 events of 20 parameters in one request: the
// back end's messages made from the delivered records and the request body written.
void PublishBodyOf500(benchmark::State& state) {
    OpenBenchFolder folder;
    AnalyticsParameters parameters;
    for (int i = 0; i < 20; ++i) parameters["Param " + std::to_string(i)] = i * 1.5f;
    std::vector<analytics::zemalytics::AnalyticsEvent> batch;
    for (int i = 0; i < 500; ++i) {
        auto event = UserEvent::GetOne("Race End", 1, &parameters);
        event->Normalize(true);
        batch.emplace_back(*event, analytics::zemalytics::MessageContext{});
    }
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<engine::JsonValue> messages;
        messages.reserve(batch.size());
        for (analytics::zemalytics::AnalyticsEvent event : batch) {
            messages.push_back(
                analytics::zemalytics::MessageWriter::GenerateMessageAttributesFromList(event));
        }
        const std::string body = analytics::zemalytics::MessageWriter::Body(messages);
        bytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["body_bytes"] = double(bytes);
}
BENCHMARK(PublishBodyOf500)->Unit(benchmark::kMillisecond);

}  // namespace
