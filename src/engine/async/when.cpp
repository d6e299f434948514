#include "engine/async/when.h"

#include <span>

#include "engine/async/block_pool.h"

namespace engine {

namespace {

Task<size_t> FirstOf(std::span<const AnyTask> tasks) {
    for (size_t i = 0; i < tasks.size(); ++i) {
        if (tasks[i].State()->IsDone()) return Task<size_t>::FromResult(i);
    }
    // A source is a share of its task's state: each continuation keeps one inside itself.
    CompletionSource<size_t> source;
    for (size_t i = 0; i < tasks.size(); ++i) {
        tasks[i].State()->OnDone([source, i]() mutable { source.TrySetResult(i); });
    }
    return source.Task();
}

// What a `WhenAll` keeps until its last task ends: one block of the pool, which every task's
// continuation shares, so that a round of waits allocates nothing once the pool is warm. A task
// is held only once it has ended: a task that never ends holds the state through its
// continuation, and the state never holds it back, so that dropping both frees them.
struct AllOfState {
    struct Entry {
        std::weak_ptr<detail::TaskStateBase> pending;
        std::shared_ptr<detail::TaskStateBase> ended;
    };

    CompletionSource<void> source;
    std::vector<Entry, detail::PoolAllocator<Entry>> tasks;
    size_t left = 0;

    void Finish() {
        for (const Entry& task : tasks) {
            if (task.ended && task.ended->Status() == TaskStatus::Faulted) {
                task.ended->MarkObserved();
                source.TrySetException(task.ended->Error());
                return;
            }
        }
        for (const Entry& task : tasks) {
            if (task.ended && task.ended->Status() == TaskStatus::Canceled) {
                source.TrySetCanceled();
                return;
            }
        }
        source.TrySetResult();
    }
};

Task<void> AllOf(std::span<const AnyTask> tasks) {
    auto all = std::allocate_shared<AllOfState>(detail::PoolAllocator<AllOfState>{});
    all->tasks.reserve(tasks.size());
    for (const AnyTask& each : tasks) all->tasks.push_back({each.State(), nullptr});
    all->left = tasks.size();
    Task<void> task = all->source.Task();
    if (tasks.empty()) all->Finish();
    // A task that has ended calls its continuation at once; the list is not changed meanwhile.
    // A task's state is alive while it calls its continuations, so its share is taken then.
    for (size_t i = 0; i < tasks.size(); ++i) {
        tasks[i].State()->OnDone([all, i] {
            AllOfState::Entry& entry = all->tasks[i];
            entry.ended = entry.pending.lock();
            if (--all->left == 0) all->Finish();
        });
    }
    return task;
}

}  // namespace

Task<size_t> WhenAny(std::vector<AnyTask> tasks) { return FirstOf(tasks); }

Task<size_t> WhenAny(std::initializer_list<AnyTask> tasks) {
    return FirstOf(std::span(tasks.begin(), tasks.size()));
}

Task<void> WhenAll(std::vector<AnyTask> tasks) { return AllOf(tasks); }

Task<void> WhenAll(std::initializer_list<AnyTask> tasks) {
    return AllOf(std::span(tasks.begin(), tasks.end()));
}

}  // namespace engine
