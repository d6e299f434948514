// The engine core's costs, each beside the plain alternative.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/app/loop.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace {

using namespace engine;

// The empty override gives each component an update to run with no work of its own, so the frame
// benchmark times what the engine spends around it.
class Idle : public Behaviour {
protected:
    void Update() override {}
};
REGISTER_TYPE(Idle, Behaviour) {}

class Linked : public Behaviour {
public:
    Ref<SceneObject> next;
    float value = 1;
};
REGISTER_TYPE(Linked, Behaviour) {
    type.Field("next", &Linked::next, Optional).Field("value", &Linked::value);
}

void FrameWith10000IdleComponents(benchmark::State& state) {
    SceneObject& root = SceneObject::Create("root");
    for (int i = 0; i < 10000; ++i)
        SceneObject::Create("o", &root.GetTransform()).AddComponent<Idle>();
    // One untimed frame first, so that first-frame work for the 10,000 new components stays out of
    // the measurement.
    Loop::Step(1.0 / 60);
    for (auto _ : state) Loop::Step(1.0 / 60);
    Object::DestroyImmediate(&root);
    Loop::Step(1.0 / 60);
}
BENCHMARK(FrameWith10000IdleComponents)->Unit(benchmark::kMicrosecond);

struct PlainUpdatable {
    virtual ~PlainUpdatable() = default;
    virtual void Update() {}
};
struct PlainIdle : PlainUpdatable {
    // The memory barrier keeps the compiler from treating the call as empty and dropping the loop
    // being timed.
    void Update() override { benchmark::ClobberMemory(); }
};

void PlainLoopOf10000VirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainUpdatable>> all;
    for (int i = 0; i < 10000; ++i) all.push_back(std::make_unique<PlainIdle>());
    for (auto _ : state) {
        for (auto& item : all) item->Update();
    }
}
BENCHMARK(PlainLoopOf10000VirtualCalls)->Unit(benchmark::kMicrosecond);

void InstantiatePrefabOf500ObjectsWithReferences(benchmark::State& state) {
    SceneObject& prefab = SceneObject::Create("prefab");
    prefab.SetActive(false);
    SceneObject* previous = &prefab;
    // With the root, the 499 children make 500 objects. All are direct children of the root, but
    // their references form a chain: c0 points to the root, c1 to c0, and so on to c498, which
    // points to c497.
    for (int i = 0; i < 499; ++i) {
        SceneObject& child = SceneObject::Create("c" + std::to_string(i), &prefab.GetTransform());
        child.AddComponent<Linked>().next = previous;
        previous = &child;
    }
    for (auto _ : state) {
        SceneObject& copy = SceneObject::Instantiate(prefab);
        // Each copy is destroyed and a frame stepped off the clock, so copies don't pile up in the
        // scene and only Instantiate is timed.
        state.PauseTiming();
        Object::DestroyImmediate(&copy);
        Loop::Step(1.0 / 60);
        state.ResumeTiming();
    }
    Object::DestroyImmediate(&prefab);
}
BENCHMARK(InstantiatePrefabOf500ObjectsWithReferences)->Unit(benchmark::kMillisecond);

struct BenchRow {
    std::string ID;
    int32_t LEVEL = 0;
    float SPEED = 0;
    bool ENABLED = false;
    std::string REQUIREMENT_ID;
    std::vector<int> VALUES;
};
// These names have to match the keys OneMegabyteDocument writes; rename one and the other must
// follow for the benchmark to keep filling the same fields.
REGISTER_TYPE(BenchRow) {
    type.Field("ID", &BenchRow::ID)
        .Field("LEVEL", &BenchRow::LEVEL)
        .Field("SPEED", &BenchRow::SPEED)
        .Field("ENABLED", &BenchRow::ENABLED)
        .Field("REQUIREMENT_ID", &BenchRow::REQUIREMENT_ID)
        .Field("VALUES", &BenchRow::VALUES);
}

struct BenchTable {
    std::vector<BenchRow> rows;
};
REGISTER_TYPE(BenchTable) { type.Field("rows", &BenchTable::rows); }

std::string OneMegabyteDocument() {
    std::string text = "{\"rows\":[";
    // The size is tested before each row, so the text ends at the first row that reaches 1,000,000
    // bytes, plus the closing brackets. Row 57, for example, gets ID gadget_57, LEVEL 7 (57 % 50)
    // and REQUIREMENT_ID req_1 (57 % 7).
    for (int i = 0; text.size() < 1'000'000; ++i) {
        if (i) text += ',';
        text += R"({"ID":"gadget_)" + std::to_string(i) + R"(","LEVEL":)" + std::to_string(i % 50) +
                R"(,"SPEED":1.25,"ENABLED":true,"REQUIREMENT_ID":"req_)" + std::to_string(i % 7) +
                R"(","VALUES":[1,2,3,4]})";
    }
    return text + "]}";
}

void ReadOneMegabyteIntoRecords(benchmark::State& state) {
    const std::string text = OneMegabyteDocument();
    for (auto _ : state) benchmark::DoNotOptimize(FromJson<BenchTable>(text));
    // Iterations times the text's length lets the library report bytes per second, comparable with
    // the nlohmann run.
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(ReadOneMegabyteIntoRecords)->Unit(benchmark::kMillisecond);

void NlohmannAloneParsesTheSameText(benchmark::State& state) {
    const std::string text = OneMegabyteDocument();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(NlohmannAloneParsesTheSameText)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// Stops at the engine's JsonValue without filling a BenchTable, so its time can be set against
// both the record read and the nlohmann parse of the same text.
void ParseOneMegabyteTreeOnly(benchmark::State& state) {
    const std::string text = OneMegabyteDocument();
    for (auto _ : state) benchmark::DoNotOptimize(engine::JsonValue::Parse(text));
}
BENCHMARK(ParseOneMegabyteTreeOnly)->Unit(benchmark::kMillisecond);
}  // namespace
