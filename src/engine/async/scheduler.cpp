#include "engine/async/scheduler.h"

#include <vector>

#include "engine/async/completion_source.h"
#include "engine/async/routine.h"
#include "engine/base/log.h"
#include "engine/time/clock.h"

namespace engine {
namespace {

struct Entry {
    std::function<bool()> ready;
    std::function<void()> fire;
};

struct Queues {
    std::vector<Entry> routines;
    std::vector<Entry> endOfFrame;
    std::vector<Entry> fixedStep;
    std::vector<Entry>& Of(FramePhase phase) {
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

Task<void> WaitFor(double seconds, CancellationToken token, double (*now)()) {
    if (token.IsCancellationRequested()) return Task<void>::Canceled();
    auto source = std::make_shared<CompletionSource<void>>();
    auto registration = std::make_shared<CancellationRegistration>(
        token.Register([source] { source->TrySetCanceled(); }));
    const double due = now() + seconds;
    Scheduler::Add(
        FramePhase::Routines, [source, due, now] { return source->IsDone() || now() >= due; },
        [source, registration] {
            registration->Dispose();
            source->TrySetResult();
        });
    return source->Task();
}

}  // namespace

void Scheduler::Add(FramePhase phase, std::function<bool()> ready, std::function<void()> fire) {
    TheQueues().Of(phase).push_back(Entry{std::move(ready), std::move(fire)});
}

void Scheduler::Run(FramePhase phase) {
    std::vector<Entry> waiting;
    waiting.swap(TheQueues().Of(phase));
    std::vector<Entry> later;
    for (Entry& entry : waiting) {
        bool ready = false;
        try {
            ready = entry.ready();
        } catch (...) {
            Log::CurrentException("Scheduler");
            continue;
        }
        if (!ready) {
            later.push_back(std::move(entry));
            continue;
        }
        try {
            entry.fire();
        } catch (...) {
            Log::CurrentException("Scheduler");
        }
    }
    std::vector<Entry>& queue = TheQueues().Of(phase);
    // Work added while this phase ran goes after what keeps waiting.
    later.insert(later.end(), std::make_move_iterator(queue.begin()),
                 std::make_move_iterator(queue.end()));
    queue.swap(later);
}

size_t Scheduler::PendingCount() {
    return TheQueues().routines.size() + TheQueues().endOfFrame.size() +
           TheQueues().fixedStep.size();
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
