#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "../support/open_bench_folder.h"
#include "data/data_cache_local.h"
#include "data/file_storage.h"
#include "engine/storage/data_folder.h"

namespace {

using pellwick::data::DataCacheLocal;
using pellwick::data::FileStorage;

using benchsupport::OpenBenchFolder;

DataCacheLocal& StartedStore() {
    DataCacheLocal& store = engine::New<DataCacheLocal>();
    (void)store.AsyncInit().Result();
    return store;
}

// 1,000 changed preference keys, then the one synced save of the preferences and the registry.
void PreferenceKeysSetAndSaved(benchmark::State& state) {
    OpenBenchFolder folder;
    DataCacheLocal& store = StartedStore();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 1000; ++i) store.SetInt(fmt::format("feature_{}", i), round);
        store.Save();
    }
    store.ResetService();
}
BENCHMARK(PreferenceKeysSetAndSaved)->Unit(benchmark::kMillisecond);

// The plain alternative: the same 1,000 values written to one file in place, unsynced.
void PlainFileOfThousandValues(benchmark::State& state) {
    OpenBenchFolder folder;
    int round = 0;
    for (auto _ : state) {
        ++round;
        std::ofstream out(folder.path / "plain.txt", std::ios::trunc);
        for (int i = 0; i < 1000; ++i) out << "feature_" << i << '=' << round << '\n';
    }
}
BENCHMARK(PlainFileOfThousandValues)->Unit(benchmark::kMillisecond);

// 100 keys of the file store, each written to its own file, synced and renamed.
void FileStoreHundredKeysFlushed(benchmark::State& state) {
    OpenBenchFolder folder;
    FileStorage& files = engine::New<FileStorage>();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 100; ++i)
            files.SetString(fmt::format("save_{}", i), fmt::format("{{\"value\":{}}}", round));
        files.Flush();
    }
    files.Dispose();
}
BENCHMARK(FileStoreHundredKeysFlushed)->Unit(benchmark::kMillisecond);

// The plain alternative: 100 files overwritten in place, unsynced.
void PlainHundredFiles(benchmark::State& state) {
    OpenBenchFolder folder;
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 100; ++i)
            std::ofstream(folder.path / fmt::format("save_{}", i), std::ios::trunc)
                << "{\"value\":" << round << '}';
    }
}
BENCHMARK(PlainHundredFiles)->Unit(benchmark::kMillisecond);

// A decoded record read back from the store's memory.
void CachedObjectRead(benchmark::State& state) {
    OpenBenchFolder folder;
    DataCacheLocal& store = StartedStore();
    store.SetObject("inventory", std::make_shared<std::vector<std::string>>(20, "gem"));
    for (auto _ : state) benchmark::DoNotOptimize(store.GetObject<std::vector<std::string>>("inventory"));
    store.ResetService();
}
BENCHMARK(CachedObjectRead);

// The plain alternative: a look-up in a hash map of text keys.
void PlainMapLookUp(benchmark::State& state) {
    std::unordered_map<std::string, std::shared_ptr<void>> map;
    for (int i = 0; i < 64; ++i) map[fmt::format("key_{}", i)] = std::make_shared<int>(i);
    map["inventory"] = std::make_shared<int>(1);
    for (auto _ : state) benchmark::DoNotOptimize(map.find(std::string("inventory")));
}
BENCHMARK(PlainMapLookUp);

}  // namespace
