#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "../support/bench_folder.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/preferences.h"

namespace {

namespace fs = std::filesystem;

/// A fresh folder under the system's temporary folder, removed with everything in it.
struct BenchFolder {
    BenchFolder() { path = benchsupport::FreshBenchFolder(); }
    ~BenchFolder() { fs::remove_all(path); }
    fs::path path;
};

// A save replaced in one synced step, beside the plain alternative of overwriting the file in
// place without syncing (fast, and torn by a kill or a power cut).
void AtomicSave(benchmark::State& state) {
    BenchFolder folder;
    const std::string bytes(size_t(state.range(0)), 'x');
    for (auto _ : state) engine::Files::WriteAtomic(folder.path / "save.json", bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(AtomicSave)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void PlainOverwrite(benchmark::State& state) {
    BenchFolder folder;
    const std::string bytes(size_t(state.range(0)), 'x');
    for (auto _ : state)
        std::ofstream(folder.path / "save.json", std::ios::binary | std::ios::trunc) << bytes;
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(PlainOverwrite)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Saving the preferences after one change, with as many keys as a long-played game holds.
void PreferencesSave(benchmark::State& state) {
    BenchFolder folder;
    engine::DataFolder::Open(folder.path);
    for (int i = 0; i < state.range(0); ++i) {
        engine::Preferences::SetString(fmt::format("feature_{}_state", i),
                                       "a value of some length");
    }
    int round = 0;
    for (auto _ : state) {
        engine::Preferences::SetInt("round", ++round);
        engine::Preferences::Save();
    }
    engine::DataFolder::Close();
}
BENCHMARK(PreferencesSave)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

void PreferencesRead(benchmark::State& state) {
    BenchFolder folder;
    engine::DataFolder::Open(folder.path);
    for (int i = 0; i < 2000; ++i) engine::Preferences::SetInt(fmt::format("key_{}", i), i);
    int64_t sum = 0;
    for (auto _ : state) sum += engine::Preferences::GetInt("key_1000");
    benchmark::DoNotOptimize(sum);
    engine::DataFolder::Close();
}
BENCHMARK(PreferencesRead);

}  // namespace
