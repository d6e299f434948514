#pragma once

#include <coroutine>
#include <memory>

#include "engine/async/task.h"
#include "engine/scene/scene_manager.h"
#include "engine/web/web_request.h"

namespace pellwick::extensions {

/// Lets asynchronous code await an engine operation under way (a scene load): it goes on at
/// once when the operation is done, otherwise when the engine reports its completion.
class AsyncOperationAwaiter {
public:
    explicit AsyncOperationAwaiter(std::shared_ptr<engine::SceneLoad> operation)
        : _asyncOperation(std::move(operation)), _task(_asyncOperation->Task()) {}

    bool IsCompleted() const { return _asyncOperation->IsDone(); }
    /// Calls the continuation at once when the operation is done, else when it completes.
    void OnCompleted(std::function<void()> continuation) const {
        if (IsCompleted()) {
            continuation();
        } else {
            _task.OnDone(std::move(continuation));
        }
    }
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

/// The same for a web request that was sent: awaiting it answers what the request brought back.
class EngineWebRequestAwaiter {
public:
    explicit EngineWebRequestAwaiter(engine::Task<engine::WebResponse> operation)
        : _asyncOperation(std::move(operation)) {}

    bool IsCompleted() const { return _asyncOperation.IsCompleted(); }
    void OnCompleted(std::function<void()> continuation) const {
        _asyncOperation.OnDone(std::move(continuation));
    }
    bool await_ready() const { return IsCompleted(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) {
        engine::detail::WaitOn(*_asyncOperation.State(), handle);
    }
    engine::WebResponse await_resume() const { return _asyncOperation.Result(); }
    engine::WebResponse GetResult() const { return await_resume(); }

private:
    engine::Task<engine::WebResponse> _asyncOperation;
};

struct EngineAsyncOperationExtensions {
    static AsyncOperationAwaiter GetAwaiter(std::shared_ptr<engine::SceneLoad> operation) {
        return AsyncOperationAwaiter(std::move(operation));
    }
    /// `request.Send()` gives the operation.
    static EngineWebRequestAwaiter GetAwaiter(engine::Task<engine::WebResponse> operation) {
        return EngineWebRequestAwaiter(std::move(operation));
    }
};

}  // namespace pellwick::extensions
