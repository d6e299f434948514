// What making 200 rows of a long list costs (kit/list_row: an icon, a name, a progress bar and a
// button, three files with its bases): read and built from their files for every row, as a
// loader without a cache does, beside cloned from the prefab built once, the first row building
// it, and the same rows loaded asynchronously.
#include <benchmark/benchmark.h>

#include "engine/app/loop.h"
#include "engine/assets/addressables.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/parsed_files.h"
#include "engine/async/workers.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace {

using namespace engine;

constexpr int kRows = 200;
constexpr const char* kRow = "kit/list_row";

SceneObject& List() {
    static SceneObject& list = []() -> SceneObject& {
        SceneObject& made = SceneObject::Create("List");
        SceneObject::DontDestroyOnLoad(made);
        return made;
    }();
    return list;
}

void Clear(SceneObject& list) {
    for (Transform* child : std::vector<Transform*>(list.GetTransform().Children()))
        Object::DestroyImmediate(&child->GetSceneObject());
    Loop::Step(1.0 / 60.0);
}

void BM_200RowsReadFromTheirFilesEachTime(benchmark::State& state) {
    SceneObject& list = List();
    for (auto _ : state) {
        for (int i = 0; i < kRows; ++i) {
            ParsedFiles::Clear();
            AssetDatabase::BuiltPrefab row = AssetDatabase::BuildPrefab(kRow, &list.GetTransform());
            row.root->SetActive(row.active);
        }
        state.PauseTiming();
        Clear(list);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_200RowsReadFromTheirFilesEachTime)->Unit(benchmark::kMillisecond);

void BM_200RowsClonedFromThePrefabBuiltOnce(benchmark::State& state) {
    SceneObject& list = List();
    Clear(list);
    for (auto _ : state) {
        // No hold outlives the rows, so the first row builds the prefab again each time.
        for (int i = 0; i < kRows; ++i) Addressables::Instantiate(kRow, &list.GetTransform());
        state.PauseTiming();
        Clear(list);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_200RowsClonedFromThePrefabBuiltOnce)->Unit(benchmark::kMillisecond);

void BM_200RowsClonedFromAHeldPrefab(benchmark::State& state) {
    SceneObject& list = List();
    const PrefabHandle row = Addressables::LoadPrefab(kRow);
    for (auto _ : state) {
        for (int i = 0; i < kRows; ++i) row->Instantiate(&list.GetTransform());
        state.PauseTiming();
        Clear(list);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_200RowsClonedFromAHeldPrefab)->Unit(benchmark::kMillisecond);

void BM_200RowsLoadedAsynchronously(benchmark::State& state) {
    SceneObject& list = List();
    for (auto _ : state) {
        Addressables::Forget();  // the files are read again, on a disk worker
        Task<PrefabHandle> loading = Addressables::LoadPrefabAsync(kRow);
        while (!loading.IsCompleted()) Loop::Step(0);
        const PrefabHandle row = loading.Result();
        for (int i = 0; i < kRows; ++i) row->Instantiate(&list.GetTransform());
        state.PauseTiming();
        Clear(list);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_200RowsLoadedAsynchronously)->Unit(benchmark::kMillisecond);

// A screen of many kit pieces (28 nodes that extend others) built again from the documents kept
// in memory, as a template is when its prefab is loaded once more: beyond the building, what
// it costs is asking the disk whether each of its files changed.
void BM_AScreenOfManyPiecesBuiltAgainFromKeptDocuments(benchmark::State& state) {
    SceneObject& list = List();
    constexpr const char* kScreen = "devtools/editor/in_game_editor_ui";
    Object::DestroyImmediate(AssetDatabase::BuildPrefab(kScreen, &list.GetTransform()).root);
    for (auto _ : state) {
        AssetDatabase::BuiltPrefab screen =
            AssetDatabase::BuildPrefab(kScreen, &list.GetTransform());
        state.PauseTiming();
        Object::DestroyImmediate(screen.root);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AScreenOfManyPiecesBuiltAgainFromKeptDocuments)->Unit(benchmark::kMillisecond);

}  // namespace
