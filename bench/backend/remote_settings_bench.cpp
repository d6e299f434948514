// GetConfig reads the whole configuration document at every call. These measure it on a
// document of about 1 MB, beside nlohmann::json parsing the same text into its own tree.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "backend/remote_settings/module_urls.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "engine/reflect/type_registry.h"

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

RemoteSettingsController& ControllerWith(const std::string& document) {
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

// The plain alternative: nlohmann::json alone parsing the same text into its tree.
void NlohmannParseOfTheSameText(benchmark::State& state) {
    const std::string document = Document();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(document));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
}
BENCHMARK(NlohmannParseOfTheSameText)->Unit(benchmark::kMillisecond);

}  // namespace
