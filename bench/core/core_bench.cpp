// The game core's costs, each beside the plain alternative.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/object/object.h"

namespace {

using namespace game::events;

struct ScoreEvent : IEvent {
    int points = 0;
};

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
    for (auto _ : state) bus.DispatchEvent(ScoreEvent{.points = 1});
    benchmark::DoNotOptimize(counters.front()->total);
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
        functions.emplace_back([counter](ScoreEvent event) { counter->OnScore(event); });
    }
    for (auto _ : state) {
        for (size_t i = functions.size(); i-- > 0;) functions[i](ScoreEvent{.points = 1});
    }
    benchmark::DoNotOptimize(counters.front()->total);
    for (Counter* counter : counters) engine::Object::DestroyImmediate(counter);
}
BENCHMARK(PlainLoopOver100Functions)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
