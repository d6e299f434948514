// The game core's costs, each beside the plain alternative.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "core/events/event_bus.h"
#include "core/values/alterable_float.h"
#include "engine/object/object.h"

namespace {

using namespace game::events;

struct ScoreEvent : IEvent {
    int points = 0;
};

// The listener of both dispatch benchmarks, so that the work per call is equal and the difference
// lies in the dispatching.
class Counter : public engine::Object {
public:
    void OnScore(ScoreEvent event) { total += event.points; }
    long total = 0;
};

constexpr int kListeners = 100;

void DispatchTo100Listeners(benchmark::State& state) {
    EventBus bus(10);
    std::vector<Counter*> counters;
    for (int i = 0; i < kListeners; ++i) {
        counters.push_back(&engine::New<Counter>());
        bus.AddListener(counters.back(), &Counter::OnScore);
    }
    // One iteration is one dispatch to all 100 listeners; divide the reported time by 100 for the
    // cost per listener.
    for (auto _ : state) bus.DispatchEvent(ScoreEvent{.points = 1});
    benchmark::DoNotOptimize(counters.front()->total);
    // The counters were made with engine::New and are destroyed by hand, after the last dispatch
    // that could reach them.
    for (Counter* counter : counters) engine::Object::DestroyImmediate(counter);
}
BENCHMARK(DispatchTo100Listeners)->Unit(benchmark::kNanosecond);

// The same calls through a plain vector of std::function, without owners, order or queue.
void PlainLoopOver100Functions(benchmark::State& state) {
    std::vector<Counter*> counters;
    std::vector<std::function<void(ScoreEvent)>> functions;
    for (int i = 0; i < kListeners; ++i) {
        counters.push_back(&engine::New<Counter>());
        Counter* counter = counters.back();
        // The function holds a bare pointer, so the counters must outlive the timed loop.
        functions.emplace_back([counter](ScoreEvent event) { counter->OnScore(event); });
    }
    for (auto _ : state) {
        // Walks from the last function to the first. The test comes before the decrement, so i
        // runs from 99 down to 0 and an empty vector runs nothing.
        for (size_t i = functions.size(); i-- > 0;) functions[i](ScoreEvent{.points = 1});
    }
    benchmark::DoNotOptimize(counters.front()->total);
    for (Counter* counter : counters) engine::Object::DestroyImmediate(counter);
}
BENCHMARK(PlainLoopOver100Functions)->Unit(benchmark::kNanosecond);

// Eight modifiers of mixed operators; each read follows a new raw value, so it recomputes.
void AlterableFloatWith8ModifiersRecomputed(benchmark::State& state) {
    game::AlterableFloat value;
    for (int i = 0; i < 8; ++i) {
        // Even positions multiply and odd ones add, which gives four of each, all with the operand
        // 1.01.
        const auto op = i % 2 == 0 ? game::Operator::Multiply : game::Operator::Add;
        value.AddModifier(std::make_shared<game::OpFloatModifier>(op, 1.01f, i % 3));
    }
    float raw = 1;
    for (auto _ : state) {
        value.SetRawValue(raw += 1);
        benchmark::DoNotOptimize(value.Value());
    }
}
BENCHMARK(AlterableFloatWith8ModifiersRecomputed)->Unit(benchmark::kNanosecond);

// The counterpart of the benchmark above: neither the raw value nor the modifiers change inside
// the loop, so reads after the first need no recomputation.
void AlterableFloatWith8ModifiersUpToDate(benchmark::State& state) {
    game::AlterableFloat value;
    for (int i = 0; i < 8; ++i) {
        value.AddModifier(std::make_shared<game::OpFloatModifier>(game::Operator::Add, 1.0f, 0));
    }
    for (auto _ : state) benchmark::DoNotOptimize(value.Value());
}
BENCHMARK(AlterableFloatWith8ModifiersUpToDate)->Unit(benchmark::kNanosecond);

// The same eight steps as a plain loop over operator and operand pairs.
void PlainLoopOver8Steps(benchmark::State& state) {
    struct Step {
        bool multiply;
        float operand;
    };
    std::vector<Step> steps;
    for (int i = 0; i < 8; ++i) steps.push_back({i % 2 == 0, 1.01f});
    float raw = 1;
    for (auto _ : state) {
        float value = raw += 1;
        // Exposes the steps to the compiler as memory that may have changed, so it cannot fold
        // their known operators and operands into constants.
        benchmark::DoNotOptimize(steps.data());
        // Applies the steps in insertion order. With raw at 2, the first two give 2 * 1.01 = 2.02
        // and 2.02 + 1.01 = 3.03.
        for (const Step& step : steps)
            value = step.multiply ? value * step.operand : value + step.operand;
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(PlainLoopOver8Steps)->Unit(benchmark::kNanosecond);

}  // namespace

// Expands to main, which runs the benchmarks registered in the linked program, so a program can
// hold it only once.
BENCHMARK_MAIN();
