#include "engine/async/scheduler.h"

#include <algorithm>
#include <vector>

#include "engine/async/completion_source.h"
#include "engine/async/frame_phase.h"
#include "engine/async/routine.h"
#include "engine/base/log.h"
#include "engine/time/clock.h"

namespace engine {
namespace {

struct Entry {
    std::function<bool()> ready;
    std::function<void()> fire;
    std::shared_ptr<detail::Frame> resume;  // a task's or routine's frame, in place of `fire`
    // A wait for a time, in place of both calls: done at `due` on the `now` clock, or at once
    // when its task ended another way (cancelled). A clock set back (the reset at a test's
    // start) leaves it no longer than the `seconds` it was made for.
    std::shared_ptr<detail::TaskState<void>> wait;
    double due = 0;
    double seconds = 0;
    double (*now)() = nullptr;
    CancellationRegistration registration;

    bool Ready() {
        if (wait) {
            if (wait->IsDone()) return true;
            const double at = now();
            if (due - at > seconds) due = at + seconds;
            return at >= due;
        }
        // A stopped routine, or one whose owner is gone, is not asked again: its condition may
        // read that owner. Firing it lets the frame end it.
        if (resume && resume->IsEnded()) return true;
        return ready();
    }
    void Fire() {
        if (wait) {
            registration.Dispose();
            if (!wait->IsDone()) wait->TryFinish(TaskStatus::Succeeded);
        } else if (resume) {
            resume->Resume();
        } else {
            fire();
        }
    }
};

// A phase's queue, and the room its run works in: kept from frame to frame, so that a frame
// whose entries keep waiting allocates nothing.
struct PhaseQueue {
    // The lists trade places, so a list that has never held work may come round on any frame:
    // each starts with room for a frame's usual work rather than making it on that frame.
    static constexpr size_t kRoomAhead = 16;
    PhaseQueue() {
        queue.reserve(kRoomAhead);
        running.reserve(kRoomAhead);
        later.reserve(kRoomAhead);
    }

    std::vector<Entry> queue;
    std::vector<Entry> running;
    std::vector<Entry> later;
    bool runs = false;
};

struct Queues {
    PhaseQueue routines;
    PhaseQueue endOfFrame;
    PhaseQueue fixedStep;
    PhaseQueue& Of(FramePhase phase) {
        switch (phase) {
            case FramePhase::Routines:
                return routines;
            case FramePhase::EndOfFrame:
                return endOfFrame;
            case FramePhase::FixedStep:
                return fixedStep;
        }
        return routines;
    }
};

Queues& TheQueues() {
    static Queues* queues = new Queues();
    return *queues;
}

// A wait holds its task's state alone, and a registration only with a token that can cancel.
Task<void> WaitFor(double seconds, CancellationToken token, double (*now)());

}  // namespace

void Scheduler::Add(FramePhase phase, std::function<bool()> ready, std::function<void()> fire) {
    TheQueues().Of(phase).queue.push_back(Entry{std::move(ready), std::move(fire), nullptr});
}

void Scheduler::AddResume(FramePhase phase, std::function<bool()> ready,
                          std::shared_ptr<detail::Frame> frame) {
    TheQueues().Of(phase).queue.push_back(Entry{std::move(ready), nullptr, std::move(frame)});
}

namespace {

Task<void> WaitFor(double seconds, CancellationToken token, double (*now)()) {
    if (token.IsCancellationRequested()) return Task<void>::Canceled();
    Entry entry;
    entry.wait = detail::NewTaskState<void>();
    entry.due = now() + seconds;
    entry.seconds = seconds;
    entry.now = now;
    if (token.CanBeCanceled()) {
        entry.registration =
            token.Register([wait = entry.wait] { wait->TryFinish(TaskStatus::Canceled); });
    }
    Task<void> task(entry.wait);
    TheQueues().Of(FramePhase::Routines).queue.push_back(std::move(entry));
    return task;
}

}  // namespace

bool IsPhaseRunning(FramePhase phase) { return TheQueues().Of(phase).runs; }

void Scheduler::Run(FramePhase phase) {
    PhaseQueue& phaseQueue = TheQueues().Of(phase);
    // A run of the phase from inside one of its own entries works in room of its own.
    std::vector<Entry> ownWaiting;
    std::vector<Entry> ownLater;
    const bool nested = phaseQueue.runs;
    std::vector<Entry>& waiting = nested ? ownWaiting : phaseQueue.running;
    std::vector<Entry>& later = nested ? ownLater : phaseQueue.later;
    phaseQueue.runs = true;
    waiting.swap(phaseQueue.queue);
    for (Entry& entry : waiting) {
        bool ready = false;
        try {
            ready = entry.Ready();
        } catch (...) {
            Log::CurrentException("Scheduler");
            continue;
        }
        if (!ready) {
            later.push_back(std::move(entry));
            continue;
        }
        try {
            entry.Fire();
        } catch (...) {
            Log::CurrentException("Scheduler");
        }
    }
    std::vector<Entry>& queue = phaseQueue.queue;
    // Work added while this phase ran goes after what keeps waiting. The lists trade places
    // from one run to the next: each grows by doubling, as a push would, so that a count of
    // waits that wavers (a retry's time-outs) stops making room once each list has seen the
    // most.
    const size_t needed = later.size() + queue.size();
    if (later.capacity() < needed) later.reserve(std::max(needed, 2 * later.capacity()));
    later.insert(later.end(), std::make_move_iterator(queue.begin()),
                 std::make_move_iterator(queue.end()));
    queue.clear();
    queue.swap(later);
    waiting.clear();
    phaseQueue.runs = nested;
}

size_t Scheduler::PendingCount() {
    return TheQueues().routines.queue.size() + TheQueues().endOfFrame.queue.size() +
           TheQueues().fixedStep.queue.size();
}

std::function<bool()> detail::AfterThisFrame() {
    const int64_t frame = Clock::FrameCount();
    return [frame] { return Clock::FrameCount() > frame; };
}

Task<void> Delay(std::chrono::duration<double> duration, CancellationToken token) {
    return WaitFor(duration.count(), std::move(token), &Clock::Time);
}

Task<void> DelayRealtime(std::chrono::duration<double> duration, CancellationToken token) {
    return WaitFor(duration.count(), std::move(token), &Clock::UnscaledTime);
}

Task<void> Yield() {
    auto source = std::make_shared<CompletionSource<void>>();
    Scheduler::Add(FramePhase::Routines, detail::AfterThisFrame(),
                   [source] { source->TrySetResult(); });
    return source->Task();
}

}  // namespace engine
