/*
 * Calls a list of receiver and function pairs in order, and lets a call remove entries, clear the
 * list or raise again. While a raise runs, removal only nulls the receiver, so the indices stay
 * good. The outermost raise erases the nulled entries as it ends, even when a call throws.
 */
#include "core/values/notification.h"

namespace game {

void Notification::Clear() {
    if (_depth == 0) {
        _entries.clear();
        return;
    }
    for (Entry& entry : _entries) entry.receiver = nullptr;
}

size_t Notification::Count() const {
    return static_cast<size_t>(std::ranges::count_if(
        _entries, [](const Entry& entry) { return entry.receiver != nullptr; }));
}

void Notification::RemoveEntry(void* receiver, Thunk call) {
    // Takes out the first match only.
    const auto found = std::ranges::find_if(_entries, [&](const Entry& entry) {
        return entry.receiver == receiver && entry.call == call;
    });
    if (found == _entries.end()) return;
    if (_depth > 0) {
        found->receiver = nullptr;
    } else {
        _entries.erase(found);
    }
}

void Notification::Raise() {
    if (_entries.empty()) return;
    struct DepthGuard {
        Notification& self;
        ~DepthGuard() {
            if (--self._depth == 0) {
                std::erase_if(self._entries, [](const Entry& entry) { return !entry.receiver; });
            }
        }
    };
    ++_depth;
    DepthGuard guard{*this};
    // Entries do not move during a raise; those added meanwhile lie beyond `count`.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        // Copied, so the call does not depend on the list's own entry, which it may null.
        const Entry entry = _entries[i];
        if (entry.receiver) entry.call(entry.receiver);
    }
}

}  // namespace game
