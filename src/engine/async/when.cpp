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
// continuation shares, so that a round of waits allocates nothing once the pool is warm.
struct AllOfState {
    CompletionSource<void> source;
    std::vector<AnyTask, detail::PoolAllocator<AnyTask>> tasks;
    size_t left = 0;

    void Finish() {
        for (const AnyTask& task : tasks) {
            if (task.State()->Status() == TaskStatus::Faulted) {
                task.State()->MarkObserved();
                source.TrySetException(task.State()->Error());
                return;
            }
        }
        for (const AnyTask& task : tasks) {
            if (task.State()->Status() == TaskStatus::Canceled) {
                source.TrySetCanceled();
                return;
            }
        }
        source.TrySetResult();
    }
};

Task<void> AllOf(std::span<const AnyTask> tasks) {
    auto all = std::allocate_shared<AllOfState>(detail::PoolAllocator<AllOfState>{});
    all->tasks.assign(tasks.begin(), tasks.end());
    all->left = tasks.size();
    Task<void> task = all->source.Task();
    if (tasks.empty()) all->Finish();
    // A task that has ended calls its continuation at once; the list is not changed meanwhile.
    for (const AnyTask& each : all->tasks) {
        each.State()->OnDone([all] {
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
