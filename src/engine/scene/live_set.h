#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/object/ref.h"

namespace engine {

/// The live members of one kind of behaviour (active in the hierarchy and enabled), in the order
/// they went live: what a frame reads instead of walking the scenes. A member joins as it goes
/// live and leaves as it stops being live, which includes its destruction, so a walk never meets
/// a destroyed one. Joining and leaving cost constant time (leaving leaves a hole; the holes are
/// closed once they outnumber the members), and a steady set allocates nothing.
///
/// A member keeps its place in `slot`, a field of its own that starts at -1 and that only the
/// set writes. Main thread only.
template <class T>
class LiveSet {
public:
    void Add(T& member, int32_t& slot) {
        if (slot >= 0) return;
        slot = int32_t(_members.size());
        _members.push_back(Entry{Ref<T>(&member), &slot});
        ++_count;
        ++_version;
    }

    void Remove(int32_t& slot) {
        if (slot < 0) return;
        _members[size_t(slot)] = Entry{};
        slot = -1;
        --_count;
        ++_version;
        if (_walks == 0 && _members.size() > 2 * _count + 8) Compact();
    }

    /// Calls `visit(T&)` for each member, in the order they went live. Members that join during
    /// the walk are visited too; those that leave before their turn are not.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        ++_walks;
        for (size_t i = 0; i < _members.size(); ++i) {
            if (T* member = _members[i].member.Get()) visit(*member);
        }
        --_walks;
    }

    /// The member that went live first, or null.
    T* First() const {
        for (const Entry& entry : _members) {
            if (T* member = entry.member.Get()) return member;
        }
        return nullptr;
    }

    size_t Count() const { return _count; }
    bool Empty() const { return _count == 0; }
    /// Changes whenever a member joins or leaves, for what is derived from the set.
    uint64_t Version() const { return _version; }

private:
    struct Entry {
        Ref<T> member;
        int32_t* slot = nullptr;
    };

    void Compact() {
        size_t kept = 0;
        for (Entry& entry : _members) {
            if (!entry.member.Get()) continue;
            *entry.slot = int32_t(kept);
            _members[kept++] = entry;
        }
        _members.resize(kept);
    }

    std::vector<Entry> _members;
    size_t _count = 0;
    uint64_t _version = 0;
    mutable int _walks = 0;
};

}  // namespace engine
