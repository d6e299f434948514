#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace game {

/// A parameterless change notice with a list of subscribers, each a receiver and one of its
/// methods. Two subscriptions are equal when receiver and method are, so a receiver removes its
/// own with the same pair. The same pair may be subscribed more than once and is then called
/// once per subscription. The receivers are not owned: each removes itself before it goes.
///
/// Subscribers may subscribe and unsubscribe while the notice is being raised: one removed
/// before its turn is skipped, one added is first called by the next raise. Main thread only.
class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    template <auto Method, class C>
    void Add(C* receiver) {
        _entries.push_back(Entry{receiver, &Call<C, Method>});
    }
    /// Removes the earliest subscription of that receiver and method, if any.
    template <auto Method, class C>
    void Remove(C* receiver) {
        RemoveEntry(receiver, &Call<C, Method>);
    }
    template <auto Method, class C>
    bool Contains(C* receiver) const {
        return std::ranges::any_of(_entries, [&](const Entry& entry) {
            return entry.receiver == receiver && entry.call == &Call<C, Method>;
        });
    }
    /// Drops every subscription.
    void Clear();
    size_t Count() const;

    /// Calls the subscribers in the order they subscribed.
    void Raise();

private:
    using Thunk = void (*)(void*);
    struct Entry {
        void* receiver = nullptr;  // null once removed during a raise
        Thunk call = nullptr;
    };

    template <class C, auto Method>
    static void Call(void* receiver) {
        (static_cast<C*>(receiver)->*Method)();
    }

    void RemoveEntry(void* receiver, Thunk call);

    std::vector<Entry> _entries;
    int _depth = 0;
};

}  // namespace game
