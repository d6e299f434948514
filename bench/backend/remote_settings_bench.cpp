// GetConfig reads the sections a record names from the document the service parsed when it was
// obtained. These measure it on a document of about 1 MB and on the shipped one, the one-time
// parse of each, and nlohmann::json parsing the same text into its own tree beside them.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "../support/bench_folder.h"
#include "backend/remote_settings/module_urls.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/async/workers.h"
#include "engine/base/project_root.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/data_folder.h"
#include "engine/web/web_routing.h"
#include "localserver/server.h"

namespace {

using pellwick::backend::remote_settings::ModuleUrlsDto;
using pellwick::backend::remote_settings::RemoteSettingsConfig;
using pellwick::backend::remote_settings::RemoteSettingsController;

/// A balancing row such as the tables of the document hold.
struct BenchRow {
    std::string ID;
    std::string TYPE;
    int32_t LEVEL = 0;
    float VALUE = 0;
    bool ENABLED = false;
    std::vector<int32_t> STEPS;
};

/// A feature's record: its own section and one large table, the rest of the document skipped.
struct BenchSections {
    std::vector<BenchRow> game_data;
    pellwick::backend::remote_settings::ModuleUrls module_urls;
};

REGISTER_TYPE(BenchRow) {
    type.Field("ID", &BenchRow::ID)
        .Field("TYPE", &BenchRow::TYPE)
        .Field("LEVEL", &BenchRow::LEVEL)
        .Field("VALUE", &BenchRow::VALUE)
        .Field("ENABLED", &BenchRow::ENABLED)
        .Field("STEPS", &BenchRow::STEPS);
}
REGISTER_TYPE(BenchSections) {
    type.Field("game_data", &BenchSections::game_data)
        .Field("module_urls", &BenchSections::module_urls);
}

/// About 1 MB: the module addresses, then two tables of rows of which a record reads one.
std::string Document() {
    std::string rows;
    for (int i = 0; i < 2800; ++i) {
        if (i) rows += ",";
        rows += fmt::format(
            R"({{"ID":"item_{0}","TYPE":"gadget","LEVEL":{1},"VALUE":{2}.25,"ENABLED":true,"STEPS":[1,2,3,{0}],)"
            R"("NOTE":"a longer free text that the record does not read, as tables often carry"}})",
            i, i % 50, i * 3);
    }
    return R"({"module_urls":{"player_inventory":"http://a","zem_login":"http://b","data_cache":"http://c"},)"
           R"("game_data":[)" +
           rows + R"(],"live_ops":[)" + rows + "]}";
}

/// The shipped document of the settings asset, as it was before a case put its own there.
const std::string& ShippedDocument() {
    static const std::string shipped = RemoteSettingsConfig::Instance()->DefaultBaselineData();
    return shipped;
}

RemoteSettingsController& ControllerWith(const std::string& document) {
    ShippedDocument();
    RemoteSettingsConfig* config = RemoteSettingsConfig::Instance();
    config->defaultBaselineData = document;
    RemoteSettingsController& controller =
        engine::New<RemoteSettingsController>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    controller.FallbackOnScriptableObjectData();
    return controller;
}

void GetConfigOfOneSmallSection(benchmark::State& state) {
    const std::string document = Document();
    RemoteSettingsController& controller = ControllerWith(document);
    for (auto _ : state) benchmark::DoNotOptimize(controller.GetConfig<ModuleUrlsDto>());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
    state.SetLabel(fmt::format("{} bytes", document.size()));
}
BENCHMARK(GetConfigOfOneSmallSection)->Unit(benchmark::kMillisecond);

void GetConfigOfATableOfRows(benchmark::State& state) {
    const std::string document = Document();
    RemoteSettingsController& controller = ControllerWith(document);
    for (auto _ : state) benchmark::DoNotOptimize(controller.GetConfig<BenchSections>());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
}
BENCHMARK(GetConfigOfATableOfRows)->Unit(benchmark::kMillisecond);

// What the game's callers read, from the shipped document: every start reads these once each.
void GetConfigOfTheShippedDocument(benchmark::State& state) {
    RemoteSettingsController& controller = ControllerWith(ShippedDocument());
    for (auto _ : state) benchmark::DoNotOptimize(controller.GetConfig<ModuleUrlsDto>());
    state.SetLabel(fmt::format("{} bytes", ShippedDocument().size()));
}
BENCHMARK(GetConfigOfTheShippedDocument)->Unit(benchmark::kMicrosecond);

// The one-time cost of putting a document in use: its parse, as a start makes it once.
void KeepingTheShippedDocument(benchmark::State& state) {
    RemoteSettingsController& controller = ControllerWith(ShippedDocument());
    for (auto _ : state) controller.FallbackOnScriptableObjectData();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ShippedDocument().size()));
}
BENCHMARK(KeepingTheShippedDocument)->Unit(benchmark::kMillisecond);

// The plain alternative: nlohmann::json alone parsing the same text into its tree.
void NlohmannParseOfTheSameText(benchmark::State& state) {
    const std::string document = Document();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(document));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
}
BENCHMARK(NlohmannParseOfTheSameText)->Unit(benchmark::kMillisecond);

namespace fs = std::filesystem;
using pellwick::backend::remote_settings::PickedConfig;
using pellwick::backend::remote_settings::RemoteSettingsService;
using pellwick::backend::remote_settings::Segment;

template <class T>
void Pump(const engine::Task<T>& task) {
    while (!task.IsCompleted()) {
        engine::Loop::Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

/// The stores of a device against a local server of its own, in a folder of its own.
struct RemoteRun {
    RemoteRun() {
        path = benchsupport::FreshBenchFolder();
        localserver::ServerOptions options;
        options.dataDir = path / "server";
        options.contentDir = path / "content";
        options.remoteDir = engine::ProjectRoot() / "assets/remote";
        options.threads = 2;
        fs::create_directories(options.contentDir);
        server = std::make_unique<localserver::Server>(options);
        server->Start();
        engine::WebRouting::SetLocalServer(server->Port());
        engine::DataFolder::Open(path / "saves");
        local = &engine::New<pellwick::data::DataCacheLocal>();
        (void)local->AsyncInit().Result();
        cloud = &engine::New<pellwick::data::DataCache>();
        cloud->UseServices(local, nullptr, nullptr, false);
    }
    ~RemoteRun() {
        local->Save();
        local->ResetService();
        while (engine::Workers::InFlight() > 0) engine::Loop::Step(1.0 / 60.0);
        engine::DataFolder::Close();
        engine::WebRouting::Reset();
        server.reset();
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    /// One start of the service, as at a launch.
    void Start() {
        RemoteSettingsService& service = engine::New<RemoteSettingsService>();
        service.UseServices(local, cloud);
        Pump(service.AsyncInit());
        service.ResetService();
        engine::Object::Destroy(&service);
    }
    fs::path path;
    std::unique_ptr<localserver::Server> server;
    pellwick::data::DataCacheLocal* local = nullptr;
    pellwick::data::DataCache* cloud = nullptr;
};

// A first start: both documents downloaded and cached.
void StartCold(benchmark::State& state) {
    RemoteRun run;
    for (auto _ : state) {
        state.PauseTiming();
        run.local->DeleteKey(RemoteSettingsController::SEGMENTATION_FILE_CACHE_KEY);
        run.local->DeleteKey("RemoteSettingsPickedData_baseline_prod-android");
        PickedConfig::ForgetInstance();
        Segment::ForgetCurrent();
        state.ResumeTiming();
        run.Start();
    }
}
BENCHMARK(StartCold)->Unit(benchmark::kMillisecond);

// A later start: two conditional requests answered 304 from the cached copies.
void StartWarm(benchmark::State& state) {
    RemoteRun run;
    run.Start();
    for (auto _ : state) run.Start();
}
BENCHMARK(StartWarm)->Unit(benchmark::kMillisecond);

}  // namespace
