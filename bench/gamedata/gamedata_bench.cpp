/*
 * Times the loading of the shipped game balancing and two things the loaded data is used for, a
 * five-condition requirement and a weighted loot draw. The document's text is fetched once and
 * shared by the parsing and loading benches, while the requirement and loot benches load small
 * documents of their own. In each case a loader is given its generators, started on a parsed
 * document, and the result is then read through the generator itself or through the shared game
 * data. Two benches are baselines: parsing alone beside the full load, and hand-written tests
 * beside the data-driven requirement.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/object/object.h"
#include "engine/reflect/json.h"
#include "engine/render/asset_paths.h"
#include "engine/scene/scene_object.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "gamedata/requirements/requirements_factory.h"
#include "localserver/http_message.h"
#include "localserver/remote_settings.h"

namespace game::gamedata {
namespace {

/// The shipped remote settings document as the local server serves it.
const std::string& ShippedText() {
    // Built on the first call and kept until exit. The callers ask for it before their timed
    // loops, so serving the document is not counted in any measurement.
    static const std::string text = [] {
        localserver::RemoteSettings settings(engine::render::AssetPath("remote"));
        localserver::Request request;
        request.method = "GET";
        request.segments = {"remote", "pellwick.quorvane", "baseline.json"};
        return settings.Serve(request).body;
    }();
    return text;
}

// The plain alternative: parsing the same text alone, without reading any table.
void BM_ParseDocumentWithNlohmann(benchmark::State& state) {
    const std::string& text = ShippedText();
    // The parsed tree is a temporary, so each pass pays for freeing it as well as for building it.
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseDocumentWithNlohmann)->Unit(benchmark::kMillisecond);

// Parsing, reading every table, building every look-up, merging the live operations and
// building the requirements.
void BM_LoadWholeBalancing(benchmark::State& state) {
    const std::string& text = ShippedText();
    for (auto _ : state) {
        // A new factory and loader each pass, so no pass starts with rows gathered by the one
        // before; making and destroying both is part of the time.
        auto requirements = std::make_shared<RequirementsFactory>();
        BalancingLoader loader({requirements});
        loader.Start(engine::JsonValue::Parse(text, "baseline.json"));
        benchmark::DoNotOptimize(GameDataLoader::GetGameData().get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadWholeBalancing)->Unit(benchmark::kMillisecond);

// The factory under test and the loader that filled it from a small document. The factory is a
// member initialiser, so it already exists when the constructor body hands it to the loader, and
// the two share ownership of it.
struct FiveConditions {
    std::shared_ptr<RequirementsFactory> requirements = std::make_shared<RequirementsFactory>();
    std::unique_ptr<BalancingLoader> loader;
    FiveConditions() {
        // Five rows under one id make one requirement. With every quantity at 0 all five hold (0
        // >= 0, 0 < 5000, 0 >= 0, not a VIP, 0 < 3), so the hand-written chain of && runs to its
        // last test instead of stopping early.
        const char* document = R"({"game_data":{"REQUIREMENTS":[
            {"REQUIREMENT_ID":"five","REQUIREMENT_TYPE":"Trophies","OPERATION":">=","REQUIREMENT_VALUE":"0"},
            {"REQUIREMENT_ID":"five","REQUIREMENT_TYPE":"Trophies Reached","OPERATION":"<","REQUIREMENT_VALUE":"5000"},
            {"REQUIREMENT_ID":"five","REQUIREMENT_TYPE":"Resources","OPERATION":">=","REQUIREMENT_VALUE":"0","ADDITIONAL_VALUE":"currency_softcurrency"},
            {"REQUIREMENT_ID":"five","REQUIREMENT_TYPE":"Is Vip","OPERATION":"=","REQUIREMENT_VALUE":"false"},
            {"REQUIREMENT_ID":"five","REQUIREMENT_TYPE":"LiveOps Popup Open Count","OPERATION":"<","REQUIREMENT_VALUE":"3","ADDITIONAL_VALUE":"welcome"}]}})";
        // The vector's type is spelled out because make_unique cannot deduce a braced list.
        loader = std::make_unique<BalancingLoader>(
            std::vector<std::shared_ptr<DataClassGenerator>>{requirements});
        loader->Start(engine::JsonValue::Parse(document));
    }
};

void BM_RequirementOfFiveConditions(benchmark::State& state) {
    FiveConditions setup;
    // Made once outside the loop, so that building the string is not timed.
    const std::optional<std::string> id = "five";
    for (auto _ : state) benchmark::DoNotOptimize(setup.requirements->IsValid(id));
}
BENCHMARK(BM_RequirementOfFiveConditions)->Unit(benchmark::kNanosecond);

// The plain alternative: the same five tests written out, reading the same quantities.
void BM_HandWrittenFiveConditions(benchmark::State& state) {
    FiveConditions setup;
    auto& factory = *setup.requirements;
    for (auto _ : state) {
        const bool valid = factory.Trophies() >= 0 && factory.MaxTrophies() < 5000 &&
                           factory.GetQuantity("currency_softcurrency") >= 0 &&
                           (factory.GetQuantity("vip_pass") > 0) == false &&
                           factory.GetQuantity("liveops_popup_open_count_welcome") < 3;
        benchmark::DoNotOptimize(valid);
    }
}
BENCHMARK(BM_HandWrittenFiveConditions)->Unit(benchmark::kNanosecond);

void BM_LootDrawFrom200Rows(benchmark::State& state) {
    std::string rows;
    for (int i = 0; i < 200; ++i) {
        if (!rows.empty()) rows += ",";
        // Quantities run from 1 to 200 and weights repeat 1 to 7: row 0 weighs 1, row 6 weighs 7,
        // row 7 weighs 1 again. The total weight is 28 * 28 + 10 = 794.
        rows += R"({"POOL_ID":"big","REWARD_ID":"currency_softcurrency","QUANTITY":)" +
                std::to_string(i + 1) + R"(,"WEIGHT":)" + std::to_string(1 + i % 7) + "}";
    }
    auto requirements = std::make_shared<RequirementsFactory>();
    BalancingLoader loader({requirements});
    loader.Start(engine::JsonValue::Parse(R"({"game_data":{"LOOT_POOLS":[)" + rows + "]}}"));
    LootPoolItemSelector selector;
    // Taken after Start, since the pool exists in the game data only once the document is loaded.
    const LootPoolConfig& config = GameDataLoader::GetGameData()->LootPoolConfig();
    for (auto _ : state) {
        SerializedLootPoolItem row;
        benchmark::DoNotOptimize(
            selector.TryPickLootFromPool(config, "big", row, AvailabilitySource::Default, true));
    }
}
BENCHMARK(BM_LootDrawFrom200Rows)->Unit(benchmark::kMicrosecond);

// Loading the whole balancing again, running every data generator that the main scene's loader
// lists, in its order, as a start of the game does. Registered last: run before them, it made
// both requirement benches above about 1.2 us slower.
void BM_LoadAndGenerateWithTheScenesGenerators(benchmark::State& state) {
    const std::string& text = ShippedText();
    // The library may call this function several times while it settles the number of iterations;
    // the static makes the loader's asset be instantiated only for the first.
    static const std::vector<std::string> kinds = [] {
        engine::SceneObject& object =
            engine::AssetDatabase::Instantiate("gamedata/game_data_loader");
        std::vector<std::string> listed;
        if (auto* loader = object.GetComponent<GameDataLoader>())
            listed = loader->DataClassGeneratorKinds();
        // The kinds are copied into the list before the object that holds them is destroyed.
        engine::Object::DestroyImmediate(&object);
        return listed;
    }();
    if (kinds.empty()) {
        state.SkipWithError("the main scene's loader lists no generator");
        return;
    }
    for (auto _ : state) {
        // Generators are made anew each pass and kept in the listed order, so their construction
        // is timed too.
        std::vector<std::shared_ptr<DataClassGenerator>> generators;
        for (const std::string& kind : kinds)
            generators.push_back(DataClassGenerator::MakeKind(kind));
        BalancingLoader loader(generators);
        loader.Start(engine::JsonValue::Parse(text, "baseline.json"));
        benchmark::DoNotOptimize(GameDataLoader::GetGameData().get());
    }
    state.counters["generators"] = double(kinds.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadAndGenerateWithTheScenesGenerators)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game::gamedata
