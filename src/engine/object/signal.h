#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/async/block_pool.h"
#include "engine/base/log.h"
#include "engine/object/callback.h"

namespace engine {

/// A list of callbacks called in the order they were added. Every callback names its owner, or
/// `Forever` (see `Callback`). Adding an equal callback twice adds it once. Callbacks may add and
/// remove during a call: one removed before its turn is skipped, one added is first called by the
/// next `Invoke`. Callbacks whose owner is gone are dropped. An exception ends only the callback
/// that threw it, and is logged.
///
/// Each callback lives in a block of the engine's pool and is called where it lies, so adding,
/// calling and removing callbacks takes nothing from the heap once the pool and the list have
/// room; a callback keeps whatever state it changes from one call to the next.
template <class... Args>
class Signal {
public:
    using Handler = Callback<void(Args...)>;

    void Add(Handler handler) {
        if (!handler || Contains(handler)) return;
        _entries.push_back(Entry{std::allocate_shared<const Handler>(
                                     detail::PoolAllocator<Handler>{}, std::move(handler)),
                                 false});
    }

    /// Adds a method of `owner`.
    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    void Add(C* owner, M method) {
        Add(Handler(owner, method));
    }
    /// Adds a free function or static method, which nothing owns.
    template <class F>
        requires std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>
    void Add(ForeverTag, F function) {
        Add(Handler(Forever, function));
    }
    /// Adds a lambda of `owner` (or of nobody, with `Forever`) under `key`.
    template <class C, class F>
    void Add(C* owner, CallbackKey key, F function) {
        Add(Handler(owner, key, std::move(function)));
    }
    template <class F>
    void Add(ForeverTag, CallbackKey key, F function) {
        Add(Handler(Forever, key, std::move(function)));
    }

    void Remove(const Handler& handler) {
        for (Entry& entry : _entries) {
            if (!entry.removed && *entry.handler == handler) {
                entry.removed = true;
                _hasRemoved = true;
            }
        }
        Compact();
    }

    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    void Remove(C* owner, M method) {
        Remove(Handler(owner, method));
    }
    template <class F>
        requires std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>
    void Remove(ForeverTag, F function) {
        Remove(Handler(Forever, function));
    }
    /// Removes the lambda added under `key` by `owner` (or by nobody, with `Forever`).
    template <class C>
    void Remove(C* owner, CallbackKey key) {
        Remove(Handler::Named(owner, key));
    }
    void Remove(ForeverTag, CallbackKey key) { Remove(Handler::Named(Forever, key)); }

    /// Removes every callback of `owner`.
    void RemoveAllOf(const Object* owner) {
        if (!owner) return;
        for (Entry& entry : _entries) {
            if (!entry.removed && entry.handler->IsOwnedBy(owner)) {
                entry.removed = true;
                _hasRemoved = true;
            }
        }
        Compact();
    }

    void RemoveAll() {
        for (Entry& entry : _entries) entry.removed = true;
        _hasRemoved = true;
        Compact();
    }

    bool Contains(const Handler& handler) const {
        for (const Entry& entry : _entries) {
            if (!entry.removed && *entry.handler == handler) return true;
        }
        return false;
    }

    /// Live callbacks.
    size_t Count() const {
        size_t count = 0;
        for (const Entry& entry : _entries) count += !entry.removed && entry.handler->IsAlive();
        return count;
    }

    void Invoke(Args... args) {
        ++_depth;
        const size_t end = _entries.size();
        for (size_t i = 0; i < end; ++i) {
            if (_entries[i].removed) continue;
            if (!_entries[i].handler->IsAlive()) {
                _entries[i].removed = true;
                _hasRemoved = true;
                continue;
            }
            // Called where it lies, held by a share: the list may grow and move, or this entry
            // be removed, during the call, and the callback's own block stays put.
            const std::shared_ptr<const Handler> handler = _entries[i].handler;
            try {
                (*handler)(args...);
            } catch (...) {
                Log::CurrentException("Signal");
            }
        }
        --_depth;
        Compact();
    }

    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        std::shared_ptr<const Handler> handler;
        bool removed;
    };

    void Compact() {
        if (_depth > 0 || !_hasRemoved) return;
        std::erase_if(_entries, [](const Entry& entry) { return entry.removed; });
        _hasRemoved = false;
    }

    std::vector<Entry> _entries;
    int _depth = 0;
    bool _hasRemoved = false;
};

}  // namespace engine
