#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/time/random.h"
#include "extensions/collections/list_extension.h"
#include "extensions/random/default_random.h"

namespace pellwick::extensions {

/// Picks, searches, joins, dumps and shuffles of fixed arrays (any contiguous run of elements).
/// None of them fails on an empty array: picks answer the type's default value.
struct ArrayExtension {
    /// An element by the engine's integer range [0, length).
    template <class T>
    static T Random(std::span<const T> array) {
        if (array.empty()) return T{};
        return array[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(array.size())))];
    }
    template <class T>
    static T First(std::span<const T> array) {
        return array.empty() ? T{} : array.front();
    }
    template <class T>
    static T Last(std::span<const T> array) {
        return array.empty() ? T{} : array.back();
    }
    /// The first index whose element equals `item`, or -1.
    template <class T>
    static int IndexOf(std::span<const T> array, const T& item) {
        for (size_t i = 0; i < array.size(); ++i) {
            if (array[i] == item) return static_cast<int>(i);
        }
        return -1;
    }
    template <class T>
    static std::vector<T> AddRange(std::span<const T> array, std::span<const T> otherArray) {
        std::vector<T> joined(array.begin(), array.end());
        joined.insert(joined.end(), otherArray.begin(), otherArray.end());
        return joined;
    }
    template <class T>
    static std::string GetString(std::span<const T> array) {
        return ListExtension::GetString(array);
    }
    template <class T>
    static void Print(std::span<const T> array) {
        engine::Log::Info(GetString(array));
    }
    /// Always with a new default-seeded generator.
    template <class T>
    static void Shuffle(std::span<T> array) {
        engine::SubtractiveRandom random = NewDefaultRandom();
        ListExtension::ShuffleSpan(array, random);
    }
    template <class T>
    static std::vector<T> Shuffled(std::span<const T> array) {
        std::vector<T> copy(array.begin(), array.end());
        Shuffle(std::span<T>(copy));
        return copy;
    }
};

/// Small helpers on any sequence.
struct IEnumerableExtensions {
    /// A copy of the source with `newItem` appended; the source stays as it was.
    template <class Range, class T>
    static std::vector<T> Add(const Range& sourceList, T newItem) {
        std::vector<T> list(std::begin(sourceList), std::end(sourceList));
        list.push_back(std::move(newItem));
        return list;
    }
    /// 0 for an absent or empty list, otherwise the engine's integer range [0, count).
    template <class Range>
    static int GetRandomIndex(const Range* list) {
        if (!list || std::size(*list) == 0) return 0;
        return engine::Random::Range(0, static_cast<int>(std::size(*list)));
    }
};

}  // namespace pellwick::extensions
