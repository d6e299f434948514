#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// Entries of a map keyed by text, kept with their room for keys the map meets later: a key new
/// to the map takes one and costs no block for its entry or its name. Entries are made ahead
/// (`TopUp`, at a moment that may allocate) and given back by the keys the map forgets (`Keep`).
///
///     SpareEntries<Texts> spares(64);
///     spares.TopUp(texts, 32, 64, [] { return Text(); });  // as the store opens
///     if (auto entry = spares.Take(key); !entry.empty()) texts.insert(std::move(entry));
template <class Map>
class SpareEntries {
public:
    using Entry = typename Map::node_type;

    /// Keeps at most `most` entries; their list has that room from the start.
    explicit SpareEntries(size_t most) : _most(most) { _entries.reserve(most); }

    /// Makes entries, each with room for a name of `nameRoom` bytes and the value `made()`,
    /// until `count` are kept, and room among the map's buckets for as many keys more.
    template <class Made>
    void TopUp(Map& map, size_t count, size_t nameRoom, Made made) {
        while (_entries.size() < count && _entries.size() < _most) {
            Map maker;
            maker.emplace(std::string(nameRoom, ' '), made());
            _entries.push_back(maker.extract(maker.begin()));
        }
        map.reserve(map.size() + _entries.size());
    }

    /// A kept entry with room for `key`, the key written in it: of those, the one `better`
    /// (two entries, whether the first suits better) prefers, else the first found. Empty when
    /// none has room for the name.
    template <class Better>
    Entry Take(std::string_view key, Better better) {
        auto chosen = _entries.end();
        for (auto entry = _entries.begin(); entry != _entries.end(); ++entry) {
            if (entry->key().capacity() < key.size()) continue;
            if (chosen == _entries.end() || better(*entry, *chosen)) chosen = entry;
        }
        if (chosen == _entries.end()) return {};
        Entry taken = std::move(*chosen);
        if (chosen != _entries.end() - 1) *chosen = std::move(_entries.back());
        _entries.pop_back();
        taken.key().assign(key);
        return taken;
    }
    Entry Take(std::string_view key) {
        return Take(key, [](const Entry&, const Entry&) { return false; });
    }

    /// Keeps the entry of a forgotten key, while there is room for it; else lets it go.
    void Keep(Entry entry) {
        if (!entry.empty() && _entries.size() < _most) _entries.push_back(std::move(entry));
    }

    /// The entries kept, for an owner that swaps their values or replaces one.
    std::vector<Entry>& Kept() { return _entries; }
    size_t Size() const { return _entries.size(); }
    void Clear() { _entries.clear(); }

private:
    std::vector<Entry> _entries;
    size_t _most;
};

}  // namespace engine
