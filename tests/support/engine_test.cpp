#include "engine_test.h"

#include "engine/app/loop.h"
#include "engine/object/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clock.h"

namespace engine::testing {

void EngineTest::SetUp() { Clock::Reset(); }

void EngineTest::TearDown() {
    SceneManager::Reset();
    RunFrames(2);
    Clock::SetTimeScale(1);
}

void EngineTest::RunFrames(int count, double delta) {
    for (int i = 0; i < count; ++i) Loop::Step(delta);
}

void EngineTest::RunSeconds(double seconds, double delta) {
    const double end = Clock::Time() + seconds;
    while (Clock::Time() < end - 1e-9) Loop::Step(delta);
}

}  // namespace engine::testing
