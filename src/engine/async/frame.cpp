/*
 * Drives a coroutine from wait to wait and passes its outcome on. A Frame resumes or destroys the
 * coroutine and looks its owner up by handle, so it notices when the owner is gone; a
 * TaskStateBase holds the status and the waiters. The two call each other: Stop finishes the state
 * as cancelled, and TryFinish resumes the frames that wait on it.
 */
#include "engine/async/frame.h"

#include "engine/async/main_thread.h"
#include "engine/base/log.h"

namespace engine::detail {

Frame::Frame(Kind kind, Object* owner, std::shared_ptr<TaskStateBase> state)
    : _state(std::move(state)), _kind(kind) {
    if (owner) {
        _owner = owner->Handle();
        _hasOwner = true;
        owner->AddFrame(this);
    }
}

Frame::~Frame() { Unregister(); }

void Frame::Attach(std::coroutine_handle<> handle) { _handle = handle; }

void Frame::Detach() {
    _handle = nullptr;
    Unregister();
}

void Frame::Unregister() {
    if (!_hasOwner) return;
    if (Object* owner = ObjectTable::Find(_owner)) owner->RemoveFrame(this);
    _hasOwner = false;
}

void Frame::Resume() {
    if (!_handle) return;
    if (_hasOwner && !ObjectTable::IsAlive(_owner)) {
        Stop();
        return;
    }
    // The coroutine may drop the last other share of this frame, whose members are still read
    // below.
    const auto keep = shared_from_this();
    _nested.clear();
    _running = true;
    _handle.resume();
    _running = false;
    if (_stopRequested) Stop();
}

// A first run has no Resume around it to carry out a requested stop, so one is posted; after a
// Resume has stopped it, the posted Stop finds no handle.
void Frame::MarkSuspended() {
    _running = false;
    if (_stopRequested) {
        // The coroutine is inside its own await_suspend: end it from the next frame's start.
        MainThread::Post([keep = shared_from_this()] { keep->Stop(); });
    }
}

void Frame::Stop() {
    if (!_handle) return;
    if (_running) {
        _stopRequested = true;
        return;
    }
    const auto keep = shared_from_this();
    const auto handle = _handle;
    decltype(_nested) nested;
    nested.swap(_nested);
    // Clears the handle before anything else ends, so a child's cancellation that resumes this
    // frame, or a second Stop, finds nothing to do.
    Detach();
    handle.destroy();
    for (const auto& child : nested) {
        if (const auto frame = child.lock()) frame->Stop();
    }
    if (_state) _state->TryFinish(TaskStatus::Canceled);
}

TaskStateBase::~TaskStateBase() {
    if (_status != TaskStatus::Faulted || _observed) return;
    try {
        std::rethrow_exception(_error);
    } catch (...) {
        Log::CurrentException("Task");
    }
}

// The state must still be pending: unlike OnDone, this does not check, and a frame added after
// TryFinish is not resumed by it.
void TaskStateBase::AddWaiter(std::shared_ptr<Frame> frame) {
    _continuations.push_back(Continuation{std::move(frame), {}});
}

void TaskStateBase::OnDone(SmallFunction<void()> callback) {
    if (IsDone()) {
        callback();
        return;
    }
    _continuations.push_back(Continuation{nullptr, std::move(callback)});
}

// Waiters run inside this call, so a result value must be stored before it.
bool TaskStateBase::TryFinish(TaskStatus status, std::exception_ptr error) {
    if (IsDone()) return false;
    _status = status;
    _error = std::move(error);
    decltype(_continuations) continuations;
    continuations.swap(_continuations);
    if (!continuations.empty() && status == TaskStatus::Faulted) _observed = true;
    for (Continuation& continuation : continuations) {
        if (continuation.frame) {
            continuation.frame->Resume();
        } else {
            try {
                continuation.callback();
            } catch (...) {
                Log::CurrentException("Task continuation");
            }
        }
    }
    return true;
}

void TaskStateBase::ThrowIfFailed() {
    if (_status == TaskStatus::Faulted) {
        _observed = true;
        std::rethrow_exception(_error);
    }
    if (_status == TaskStatus::Canceled) throw OperationCanceled();
}

}  // namespace engine::detail
