#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <tsl/ordered_map.h>
#include <tsl/ordered_set.h>

namespace engine {

// Maps and sets whose iteration order can be seen keep the order in which keys were first
// inserted. Assigning to a key that is already there keeps its place; `erase` keeps the order of
// the rest (and is linear), and a key added again after an erase goes to the end.
//
// These are tsl::ordered_map and tsl::ordered_set: `it->second` is read-only, write through
// `it.value()` or `map[key]`. Text keys accept std::string_view look-ups without a copy.
//
//     OrderedMap<std::string, int> counts;
//     counts["b"] = 1;
//     counts["a"] = 2;
//     counts["b"] = 3;  // still first

/// Hash of the default key rules: transparent for text, std::hash otherwise.
template <typename Key>
struct OrderedHash : std::hash<Key> {};

template <>
struct OrderedHash<std::string> {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <typename Key>
struct OrderedEqual : std::equal_to<Key> {};

template <>
struct OrderedEqual<std::string> : std::equal_to<> {};

/// Text keys compared without regard to ASCII case ("ETag" finds "etag"), as HTTP header names
/// and identifiers written by people are. Other characters compare exactly.
struct CaseBlindHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const;
};

struct CaseBlindEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

template <typename Key, typename Value, typename Hash = OrderedHash<Key>,
          typename Equal = OrderedEqual<Key>>
using OrderedMap = tsl::ordered_map<Key, Value, Hash, Equal>;

template <typename Key, typename Hash = OrderedHash<Key>, typename Equal = OrderedEqual<Key>>
using OrderedSet = tsl::ordered_set<Key, Hash, Equal>;

/// An insertion-ordered map from text whose keys ignore ASCII case; the first spelling inserted
/// is the one kept.
template <typename Value>
using CaseBlindOrderedMap = tsl::ordered_map<std::string, Value, CaseBlindHash, CaseBlindEqual>;

using CaseBlindOrderedSet = tsl::ordered_set<std::string, CaseBlindHash, CaseBlindEqual>;

// ---------------------------------------------------------------------------------------------

inline bool CaseBlindEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + ('a' - 'A'));
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + ('a' - 'A'));
        if (x != y) return false;
    }
    return true;
}

inline size_t CaseBlindHash::operator()(std::string_view text) const {
    // FNV-1a over the lower-cased bytes.
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

}  // namespace engine
