#pragma once

#include "engine/async/task.h"

namespace engine {

/// A task ended by hand: any number of coroutines await `Task()`, and are resumed in the order
/// they began to wait when the source is set. Setting a source that has ended does nothing and
/// answers false.
template <class T = void>
class CompletionSource {
public:
    CompletionSource() : _state(detail::NewTaskState<T>()) {}

    engine::Task<T> Task() const { return engine::Task<T>(_state); }
    bool IsDone() const { return _state->IsDone(); }

    template <class... V>
    bool TrySetResult(V&&... value) {
        if (_state->IsDone()) return false;
        if constexpr (!std::is_void_v<T>) _state->value.emplace(std::forward<V>(value)...);
        return _state->TryFinish(TaskStatus::Succeeded);
    }
    bool TrySetException(std::exception_ptr error) {
        return _state->TryFinish(TaskStatus::Faulted, std::move(error));
    }
    bool TrySetCanceled() { return _state->TryFinish(TaskStatus::Canceled); }

private:
    std::shared_ptr<detail::TaskState<T>> _state;
};

}  // namespace engine
