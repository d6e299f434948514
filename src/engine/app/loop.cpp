#include "engine/app/loop.h"

#include <malloc.h>

#include <chrono>
#include <vector>

#include "engine/app/frame_timing.h"
#include "engine/app/read_only_pages.h"

#include "engine/async/main_thread.h"
#include "engine/async/scheduler.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "engine/physics/physics.h"
#include "engine/scene/behaviour_list.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/save_journal.h"
#include "engine/time/clock.h"
#include "engine/ui/long_press.h"

namespace engine {
namespace {

struct LoopState {
    bool focused = true;
    bool paused = false;
    bool quitRequested = false;
    bool quitSent = false;
    bool returnFreeMemory = false;
    double fixedAccumulator = 0;
    std::function<void()> draw;
    std::function<void()> hide;
};

LoopState& State() {
    static LoopState state;
    return state;
}

}  // namespace

void Loop::Step(double realDelta) {
    using Watch = std::chrono::steady_clock;
    const Watch::time_point began = Watch::now();
    double drawMilliseconds = 0;
    LoopState& state = State();
    MainThread::Claim();
    Clock::BeginFrame(realDelta);
    SaveJournal::BeginFrame();
    MainThread::Drain();
    ui::LongPress::Update();
    SceneManager::Update();
    BehaviourList::RunStarts();
    state.fixedAccumulator += Clock::DeltaTime();
    // At most a few fixed steps a frame, so a long stall does not spiral.
    for (int steps = 0; state.fixedAccumulator >= Clock::FixedDeltaTime() && steps < 5; ++steps) {
        state.fixedAccumulator -= Clock::FixedDeltaTime();
        BehaviourList::Run(BehaviourPhase::FixedUpdate);
        physics::Physics::Simulate();
        Scheduler::Run(FramePhase::FixedStep);
    }
    if (state.fixedAccumulator > Clock::FixedDeltaTime()) state.fixedAccumulator = 0;
    BehaviourList::Run(BehaviourPhase::Update);
    Scheduler::Run(FramePhase::Routines);
    BehaviourList::Run(BehaviourPhase::LateUpdate);
    if (state.draw) {
        const Watch::time_point drawing = Watch::now();
        try {
            state.draw();
        } catch (...) {
            Log::CurrentException("Loop.Draw");
        }
        drawMilliseconds =
            std::chrono::duration<double, std::milli>(Watch::now() - drawing).count();
    }
    Scheduler::Run(FramePhase::EndOfFrame);
    ObjectTable::ProcessPendingDestroys();
    ObjectTable::FreeDestroyed();
    // After the frame's last change, destroys included: what the frame changed is one commit.
    SaveJournal::EndOfFrame();
    if (state.returnFreeMemory) {
        state.returnFreeMemory = false;
        // On a worker: reading the kernel's table of mappings alone takes several milliseconds,
        // and this frame is the first of a new screen. Much of the loading's code (and of the
        // libraries' start-up) ran once: what runs again maps back in.
        (void)Workers::Run<void>(WorkerPool::Compute, [] {
            ::malloc_trim(0);
            ReadOnlyPages::Unmap();
        });
    }
    const double whole = std::chrono::duration<double, std::milli>(Watch::now() - began).count();
    FrameTimingManager::Record(whole - drawMilliseconds, drawMilliseconds);
}

void Loop::ReturnFreeMemory() { State().returnFreeMemory = true; }

bool Loop::HasFocus() { return State().focused; }

void Loop::SetFocus(bool focused) {
    if (State().focused == focused) return;
    State().focused = focused;
    BehaviourList::SendFocus(focused);
    FocusChanged().Invoke(focused);
}

bool Loop::IsPaused() { return State().paused; }

void Loop::SetPaused(bool paused) {
    if (State().paused == paused) return;
    State().paused = paused;
    BehaviourList::SendPause(paused);
}

void Loop::RequestQuit() { State().quitRequested = true; }

bool Loop::QuitRequested() { return State().quitRequested; }

void Loop::SendQuit() {
    LoopState& state = State();
    if (state.quitSent) return;
    state.quitSent = true;
    // A normal quit first loses focus, so that services treat it as a clean end.
    SetFocus(false);
    BehaviourList::SendQuit();
    Quitting().Invoke();
}

Signal<bool>& Loop::FocusChanged() {
    static Signal<bool> signal;
    return signal;
}

Signal<>& Loop::Quitting() {
    static Signal<> signal;
    return signal;
}

Signal<>& Loop::ClosingSaves() {
    static Signal<> signal;
    return signal;
}

void Loop::SetDrawHook(std::function<void()> draw) { State().draw = std::move(draw); }

void Loop::MoveToBackground() {
    // The window system's own focus event follows the hide; losing focus here as well keeps a
    // run without a window, and a window system that sends nothing, the same.
    if (State().hide) State().hide();
    SetFocus(false);
}

void Loop::SetBackgroundHook(std::function<void()> hide) { State().hide = std::move(hide); }

namespace {

std::vector<std::function<void()>>& LoadHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

}  // namespace

void Loop::AddLoadHook(std::function<void()> hook) { LoadHooks().push_back(std::move(hook)); }

void Loop::RunLoadHooks() {
    for (const auto& hook : LoadHooks()) {
        try {
            hook();
        } catch (const std::exception& error) {
            Log::Exception(error, "a load hook");
        }
    }
}

}  // namespace engine
