/*
 * Carries a cancellation request from a source to the work that holds its tokens. Source and
 * tokens share one state with the flags and the callbacks, while a registration refers to it
 * weakly and so does not keep it alive. Cancel raises the flag, then runs what Register stored;
 * disposing a registration takes its callback out by id.
 */
#include "engine/async/cancellation.h"

#include <stdexcept>

#include "engine/async/block_pool.h"
#include "engine/async/frame.h"
#include "engine/base/log.h"

namespace engine {
namespace detail {

// A state and its list take their blocks from the pool: a source made and dropped for every
// wait, as a time-out's, allocates nothing once the pool holds them.
struct CancellationState {
    using Entry = std::pair<int, SmallFunction<void()>>;
    std::vector<Entry, PoolAllocator<Entry>> callbacks;
    // Starts at 1, so the id 0 of an empty registration matches no entry.
    int nextId = 1;
    bool canceled = false;
    bool disposed = false;
};

}  // namespace detail

bool CancellationToken::IsCancellationRequested() const { return _state && _state->canceled; }

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceled();
}

CancellationRegistration CancellationToken::Register(SmallFunction<void()> callback) const {
    if (!_state) return {};
    if (_state->canceled) {
        callback();
        return {};
    }
    const int id = _state->nextId++;
    _state->callbacks.emplace_back(id, std::move(callback));
    return CancellationRegistration(_state, id);
}

CancellationRegistration& CancellationRegistration::operator=(
    CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // Takes this registration's own callback off its list first; once the id is overwritten,
        // nothing here could remove it.
        Dispose();
        _state = std::move(other._state);
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration() { Dispose(); }

void CancellationRegistration::Dispose() {
    if (auto state = _state.lock()) {
        std::erase_if(state->callbacks, [this](const auto& entry) { return entry.first == _id; });
    }
    _state.reset();
    _id = 0;
}

CancellationSource::CancellationSource()
    : _state(std::allocate_shared<detail::CancellationState>(
          detail::PoolAllocator<detail::CancellationState>{})) {}

CancellationToken CancellationSource::Token() const {
    if (_state->disposed) throw std::logic_error("the cancellation source has been disposed");
    return CancellationToken(_state);
}

void CancellationSource::Cancel() {
    if (_state->canceled || _state->disposed) return;
    _state->canceled = true;
    // The list is moved out before it runs, so a callback may register or dispose without
    // disturbing the loop. The flag is already up: a callback registered now runs at once, and a
    // nested Cancel returns.
    auto callbacks = std::move(_state->callbacks);
    _state->callbacks.clear();
    for (auto& [id, callback] : callbacks) {
        try {
            callback();
        } catch (...) {
            Log::CurrentException("CancellationSource.Cancel");
        }
    }
}

bool CancellationSource::IsCancellationRequested() const { return _state->canceled; }

// Leaves the canceled flag as it was, so tokens already handed out keep their answer.
void CancellationSource::Dispose() {
    _state->disposed = true;
    _state->callbacks.clear();
}

bool CancellationSource::IsDisposed() const { return _state->disposed; }

}  // namespace engine
