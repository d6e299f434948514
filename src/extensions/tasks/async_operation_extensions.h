#pragma once

#include <coroutine>
#include <memory>

#include "engine/async/task.h"
#include "engine/scene/scene_manager.h"

namespace pellwick::extensions {

/// Lets asynchronous code await an engine operation under way (a scene load): it goes on at
/// once when the operation is done, otherwise when the engine reports its completion.
class AsyncOperationAwaiter {
public:
    explicit AsyncOperationAwaiter(std::shared_ptr<engine::SceneLoad> operation)
        : _asyncOperation(std::move(operation)), _task(_asyncOperation->Task()) {}

    bool IsCompleted() const { return _asyncOperation->IsDone(); }
    bool await_ready() const { return IsCompleted() || _task.IsCompleted(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) {
        engine::detail::WaitOn(*_task.State(), handle);
    }
    /// Throws the load's failure, if it failed.
    void await_resume() const {
        if (_task.IsCompleted()) _task.Result();
    }
    void GetResult() const { await_resume(); }

private:
    std::shared_ptr<engine::SceneLoad> _asyncOperation;
    engine::Task<engine::Scene*> _task;
};

struct EngineAsyncOperationExtensions {
    static AsyncOperationAwaiter GetAwaiter(std::shared_ptr<engine::SceneLoad> operation) {
        return AsyncOperationAwaiter(std::move(operation));
    }
};

}  // namespace pellwick::extensions
