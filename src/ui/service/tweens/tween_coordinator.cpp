/*
 * Drives a shared list of tweeners as one looping animation. `Play` hands the coroutine made by
 * `Animate` to the shared runner; it waits out its delay, raises the start event, goes through the
 * entries once per loop and raises the end event. The parallel form starts each tweener as a
 * routine of its own and waits for them all, while the sequence form awaits each one nested in its
 * run. The list is shared with whoever set it, so a run in progress sees changes made to it.
 */
#include "ui/service/tweens/tween_coordinator.h"

#include "engine/animation/tween_clock.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "ui/service/tweens/frame_routine_helper.h"

namespace pellwick::zemtweener {
namespace {

float Now() { return engine::animation::TweenClock::Now(engine::animation::TimeMode::Unscaled); }

}  // namespace

ATweenCoordinator::ATweenCoordinator() : collection(std::make_shared<std::vector<TweenEntry>>()) {}

void ATweenCoordinator::Play(float extraDelay, int loops, bool resetOnLoop) {
    // Set before `Animate` is called, because the run's first step executes inside that call and a
    // listener reached from it may ask `IsPlaying`.
    playing = true;
    tween = FrameRoutineHelper::StartFrameRoutine(Animate(extraDelay, loops, resetOnLoop));
}

void ATweenCoordinator::Pause() {
    paused = true;
    for (const TweenEntry& entry : *collection) entry.tweener->Pause();
}

void ATweenCoordinator::Resume() {
    paused = false;
    for (const TweenEntry& entry : *collection) entry.tweener->Resume();
}

void ATweenCoordinator::Stop(bool) {
    if (!playing) return;
    playing = false;
    // The run is stopped before the tweeners, so that it cannot move on to another entry or loop
    // as they end. Passing false leaves the targets at their current values.
    FrameRoutineHelper::StopFrameRoutine(tween);
    for (const TweenEntry& entry : *collection) entry.tweener->Stop(false);
}

void ATweenCoordinator::SetTimescale(float scale) {
    for (const TweenEntry& entry : *collection) entry.tweener->SetTimescale(scale);
}

std::vector<engine::Routine>& ATweenCoordinator::EditorAnimate() {
    editorAnimations.clear();
    for (const TweenEntry& entry : *collection)
        editorAnimations.push_back(entry.tweener->Animate(entry.delay));
    return editorAnimations;
}

// Also false for an empty list, so such a run raises its start and end events without a loop.
bool ATweenCoordinator::AnyValidTarget() const {
    for (const TweenEntry& entry : *collection) {
        if (entry.tweener && entry.tweener->IsValid()) return true;
    }
    return false;
}

engine::Routine ATweenCoordinator::WaitUnscaled(float seconds) {
    const float end = Now() + seconds;
    while (Now() < end) co_await engine::NextFrame{};
}

// `Run` is static and takes the share by value, so the coroutine itself keeps the coordinator
// alive across its waits. The object must already be owned by a `shared_ptr`, or
// `shared_from_this` throws.
engine::Routine ParallelTweenCoordinator::Animate(float extraDelay, int loops, bool resetOnLoop) {
    return Run(std::static_pointer_cast<ParallelTweenCoordinator>(shared_from_this()), extraDelay,
               loops, resetOnLoop);
}

engine::Routine ParallelTweenCoordinator::Run(std::shared_ptr<ParallelTweenCoordinator> self,
                                              float extraDelay, int loops, bool resetOnLoop) {
    co_await WaitUnscaled(extraDelay);
    self->OnAnimationStart.Invoke();
    // A count of 3 runs down to 0 and ends; -1 goes to -2, -3 and so on, never meeting 0.
    int loopsLeft = loops == 0 ? 1 : loops;
    while (loopsLeft != 0) {
        if (!self->AnyValidTarget()) break;
        self->runningRoutines.clear();
        const int64_t startFrame = engine::Clock::FrameCount();
        for (const TweenEntry& entry : *self->collection)
            self->runningRoutines.push_back(entry.tweener->StartAnimateRoutine(entry.delay));
        // A copy: a reset or a stop may empty the list while this run waits on it.
        const std::vector<engine::Routine> started = self->runningRoutines;
        // Waiting in list order still lasts as long as the longest run: with runs of 1, 3 and 2
        // seconds the loop ends after about 3.
        for (const engine::Routine& routine : started) co_await routine.Ended();
        --loopsLeft;
        if (resetOnLoop) self->Sample(0);
        // An endless loop that took no frame would never give the frame back.
        if (loopsLeft < 0 && engine::Clock::FrameCount() == startFrame)
            co_await engine::NextFrame{};
    }
    self->OnAnimationEnd.Invoke();
}

void ParallelTweenCoordinator::Sample(float progress) {
    for (const TweenEntry& entry : *collection) {
        if (!entry.tweener->IsValid()) {
            Stop(false);
            return;
        }
        entry.tweener->Sample(progress);
    }
}

void ParallelTweenCoordinator::Stop(bool complete) {
    // The base does nothing unless `playing` is set, which a run awaited through `Animate` alone
    // never does. The entries' routines sit on the runner beside this run, not nested in it, so
    // they are stopped one by one below.
    ATweenCoordinator::Stop(false);
    std::vector<engine::Routine> running;
    running.swap(runningRoutines);
    for (const engine::Routine& routine : running) FrameRoutineHelper::StopFrameRoutine(routine);
    (void)complete;
}

engine::Routine SequenceTweenCoordinator::Animate(float extraDelay, int loops, bool resetOnLoop) {
    return Run(std::static_pointer_cast<SequenceTweenCoordinator>(shared_from_this()), extraDelay,
               loops, resetOnLoop);
}

engine::Routine SequenceTweenCoordinator::Run(std::shared_ptr<SequenceTweenCoordinator> self,
                                              float extraDelay, int loops, bool resetOnLoop) {
    co_await WaitUnscaled(extraDelay);
    self->OnAnimationStart.Invoke();
    int loopsLeft = loops == 0 ? 1 : loops;
    while (loopsLeft != 0) {
        if (!self->AnyValidTarget()) break;
        const int64_t startFrame = engine::Clock::FrameCount();
        // The length is read at every step: an entry may be added while the run plays.
        for (size_t i = 0; i < self->collection->size(); ++i) {
            // A copy, because an entry added during the wait may reallocate the list; it also
            // keeps the tweener alive until its run ends.
            const TweenEntry entry = (*self->collection)[i];
            // Awaited directly rather than through `StartAnimateRoutine`, so that stopping the
            // sequence also stops the entry now playing.
            co_await entry.tweener->Animate(entry.delay);
        }
        --loopsLeft;
        if (resetOnLoop) self->Sample(0);
        if (loopsLeft < 0 && engine::Clock::FrameCount() == startFrame)
            co_await engine::NextFrame{};
    }
    self->OnAnimationEnd.Invoke();
}

void SequenceTweenCoordinator::Sample(float progress) {
    // `ATweener::Sample` passes over a lost target, so the entries after it are still written.
    for (const TweenEntry& entry : *collection) entry.tweener->Sample(progress);
}

REGISTER_TYPE(ECollectionPlaybackType) {
    type.FullName("Pellwick.ZemTweener.ECollectionPlaybackType");
    type.Value("SEQUENCE", ECollectionPlaybackType::SEQUENCE);
    type.Value("PARALLEL", ECollectionPlaybackType::PARALLEL);
}

}  // namespace pellwick::zemtweener
