#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/async/completion_source.h"

namespace engine {

/// Any task, seen only for its ending.
class AnyTask {
public:
    template <class T>
    AnyTask(const Task<T>& task) : _state(task.State()) {}
    const std::shared_ptr<detail::TaskStateBase>& State() const { return _state; }

private:
    std::shared_ptr<detail::TaskStateBase> _state;
};

/// Ends when the first of `tasks` ends, with its index; when several have already ended, the
/// first listed wins. The others run on. An empty list never ends.
Task<size_t> WhenAny(std::vector<AnyTask> tasks);
/// The same for a list written out, `WhenAny({answer, timeout})`, which it does not copy.
Task<size_t> WhenAny(std::initializer_list<AnyTask> tasks);

/// Ends when every task has ended: fails with the first failure in list order, else is
/// cancelled if any was, else succeeds.
Task<void> WhenAll(std::vector<AnyTask> tasks);
/// The same for a list written out, `WhenAll({load, save})`.
Task<void> WhenAll(std::initializer_list<AnyTask> tasks);

/// The results of tasks that all succeed, in list order.
template <class T>
Task<std::vector<T>> WhenAllResults(std::vector<Task<T>> tasks) {
    co_await WhenAll(std::vector<AnyTask>(tasks.begin(), tasks.end()));
    std::vector<T> results;
    results.reserve(tasks.size());
    for (const Task<T>& task : tasks) results.push_back(task.Result());
    co_return results;
}

}  // namespace engine
