#pragma once

#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/type_registry.h"
#include "extensions/collections/element_text.h"

namespace pellwick::extensions {

/// Copying, merging, clearing and log dumps of insertion-ordered maps.
struct DictionaryExtensions {
    /// Copies the entries of `other` in its order; an existing key is overwritten only with
    /// `replace`.
    template <class Map>
    static void Add(Map& dictionary, const Map& other, bool replace = false) {
        for (const auto& [key, value] : other) {
            auto found = dictionary.find(key);
            if (found == dictionary.end()) {
                dictionary.insert({key, value});
            } else if (replace) {
                found.value() = value;
            }
        }
    }

    /// Every key of every map once, in order of first appearance, with the value of the first
    /// map that has it. The maps passed in are unchanged.
    template <class Map>
    static Map Merge(const std::vector<Map>& dictionaries) {
        Map merged;
        for (const Map& dictionary : dictionaries) {
            for (const auto& [key, value] : dictionary) {
                if (merged.find(key) == merged.end()) merged.insert({key, value});
            }
        }
        return merged;
    }

    /// "Directory<Key, Value> :" then "\nKey : k - Value : v" per entry.
    template <class Map>
    static std::string GetString(const Map& dictionary) {
        using Key = typename Map::key_type;
        using Value = typename Map::mapped_type;
        std::string text = "Directory<" + engine::TypeOf<Key>().FullName() + ", " +
                           engine::TypeOf<Value>().FullName() + "> :";
        for (const auto& [key, value] : dictionary) {
            text += "\nKey : " + ElementText(key) + " - Value : " + ElementText(value);
        }
        return text;
    }

    /// Empties every value list and keeps the keys.
    template <class Map>
    static void DeepClear(Map& dictionary) {
        for (auto it = dictionary.begin(); it != dictionary.end(); ++it) it.value().clear();
    }
};

}  // namespace pellwick::extensions
