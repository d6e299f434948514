#include "engine_test.h"

#include <chrono>

#include "engine/app/loop.h"
#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/audio/sound_library.h"
#include "engine/object/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clock.h"
#include "engine/ui/event_system.h"

namespace engine::testing {

void EngineTest::SetUp() {
    Clock::Reset();
    // The frame count starts again too: a press or release an earlier test left in some frame
    // would otherwise fall in this test's frame of that number.
    ui::EventSystem::Reset();
}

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

void EngineTest::Play(double seconds, double frame) {
    for (double t = 0; t < seconds - 1e-9; t += frame) {
        RunFrames(1, frame);
        audio::SoundLibrary::Shared().System().Update(frame);
    }
}

void EngineTest::RunUntilLanded() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((Workers::InFlight() > 0 || MainThread::PendingCount() > 0) &&
           std::chrono::steady_clock::now() < deadline) {
        RunFrames(1, 0);
        audio::SoundLibrary::Shared().System().Update(0);
    }
}

}  // namespace engine::testing
