// Starting the game's managers: the game manager's whole start of 100 managers that answer at
// once, beside a plain loop that starts the same managers in order.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/managers/manager.h"
#include "core/managers/test_game_manager.h"
#include "engine/object/object.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"

namespace {

constexpr int kManagers = 100;

class Instant : public game::VIZORManager {
public:
    int32_t Priority() const override { return _priority; }
    int32_t _priority = 0;

protected:
    void OnStart() override { SetIsStarted(true); }
};

}  // namespace

REGISTER_TYPE(Instant, game::VIZORManager) {}

namespace {

std::vector<Instant*> MakeManagers() {
    std::vector<Instant*> managers;
    for (int i = 0; i < kManagers; ++i) {
        managers.push_back(&engine::New<Instant>());
        managers.back()->_priority = i % 7;  // something to sort
    }
    return managers;
}

void Destroy(const std::vector<Instant*>& managers) {
    for (Instant* manager : managers) engine::Object::DestroyImmediate(manager);
    engine::ObjectTable::FreeDestroyed();
}

// Collection, registration, the stable sort, dependency walks and the guarded starts; the
// frame yield between managers is turned off, so the whole start runs inside OnStart.
void GameManagerStarts100Managers(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<Instant*> managers = MakeManagers();
        auto& holder = engine::SceneObject::Create("Game");
        auto& gameManager = holder.AddComponent<game::TestGameManager>();
        gameManager.SetInitManagersPerFrame(0);
        for (Instant* manager : managers) gameManager.AddCustomManager(*manager);
        state.ResumeTiming();

        gameManager.OnStart();

        state.PauseTiming();
        if (!game::GameManager::IS_STARTED) state.SkipWithError("the start did not end at once");
        engine::Object::DestroyImmediate(&holder);
        Destroy(managers);
        state.ResumeTiming();
    }
}
BENCHMARK(GameManagerStarts100Managers)->Unit(benchmark::kMicrosecond);

// The same managers started by a plain loop, without order, dependencies or guards.
void PlainLoopStarts100Managers(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<Instant*> managers = MakeManagers();
        state.ResumeTiming();

        for (Instant* manager : managers) manager->DoStart();

        state.PauseTiming();
        Destroy(managers);
        state.ResumeTiming();
    }
}
BENCHMARK(PlainLoopStarts100Managers)->Unit(benchmark::kMicrosecond);

}  // namespace
