#include "engine/async/when.h"

#include <span>

#include "engine/async/block_pool.h"

namespace engine {

namespace {

Task<size_t> FirstOf(std::span<const AnyTask> tasks) {
    for (size_t i = 0; i < tasks.size(); ++i) {
        if (tasks[i].State()->IsDone()) return Task<size_t>::FromResult(i);
    }
    auto source = std::allocate_shared<CompletionSource<size_t>>(
        detail::PoolAllocator<CompletionSource<size_t>>{});
    for (size_t i = 0; i < tasks.size(); ++i) {
        tasks[i].State()->OnDone([source, i] { source->TrySetResult(i); });
    }
    return source->Task();
}

}  // namespace

Task<size_t> WhenAny(std::vector<AnyTask> tasks) { return FirstOf(tasks); }

Task<size_t> WhenAny(std::initializer_list<AnyTask> tasks) {
    return FirstOf(std::span(tasks.begin(), tasks.size()));
}

Task<void> WhenAll(std::vector<AnyTask> tasks) {
    auto source = std::make_shared<CompletionSource<void>>();
    auto left = std::make_shared<size_t>(tasks.size());
    auto finish = [source, tasks] {
        for (const AnyTask& task : tasks) {
            if (task.State()->Status() == TaskStatus::Faulted) {
                task.State()->MarkObserved();
                source->TrySetException(task.State()->Error());
                return;
            }
        }
        for (const AnyTask& task : tasks) {
            if (task.State()->Status() == TaskStatus::Canceled) {
                source->TrySetCanceled();
                return;
            }
        }
        source->TrySetResult();
    };
    if (tasks.empty()) finish();
    for (const AnyTask& task : tasks) {
        task.State()->OnDone([left, finish] {
            if (--*left == 0) finish();
        });
    }
    return source->Task();
}

}  // namespace engine
