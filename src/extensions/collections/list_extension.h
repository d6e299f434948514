#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/time/random.h"
#include "extensions/collections/element_text.h"
#include "extensions/random/default_random.h"

namespace pellwick::extensions {

/// Random picks, shuffles, clamped, looping and ping-pong indexing and log dumps of lists.
/// A random source given as null is replaced by a new default-seeded generator for that call.
/// Index failures throw std::out_of_range.
struct ListExtension {
    /// From id to item, in list order; of two items with one id the later stays.
    template <class T, class IdGetter>
    static auto ToDictionary(const std::vector<T>& list, IdGetter idGetter) {
        using Key = std::remove_cvref_t<decltype(idGetter(list.front()))>;
        engine::OrderedMap<Key, T> result;
        result.reserve(list.size());
        for (const T& item : list) result[idGetter(item)] = item;
        return result;
    }

    template <class T>
    static const T& RandomElement(const std::vector<T>& list,
                                  engine::SubtractiveRandom* random = nullptr) {
        std::optional<engine::SubtractiveRandom> fallback;
        if (!random) fallback.emplace(NewDefaultRandom());
        engine::SubtractiveRandom& source = random ? *random : *fallback;
        return At(list, source.Next(0, static_cast<int32_t>(list.size())));
    }

    /// A negative index gives the first item, one past the end the last.
    template <class T>
    static const T& ClampElement(const std::vector<T>& list, int index) {
        if (list.empty()) throw std::out_of_range("ClampElement of an empty list");
        return list[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))];
    }

    /// The item at index modulo count; the remainder keeps the sign of the index, so a negative
    /// index that is not a multiple of the count is out of range.
    template <class T>
    static const T& LoopElement(const std::vector<T>& list, int index) {
        if (list.empty()) throw std::out_of_range("LoopElement of an empty list");
        const int count = static_cast<int>(list.size());
        return At(list, index - index / count * count);
    }

    /// Runs forward then backward through the list, each end repeated at a turn: for three
    /// items the indices 0 to 8 give 0, 1, 2, 2, 1, 0, 0, 1, 2.
    template <class T>
    static const T& PingPongElement(const std::vector<T>& list, int index) {
        if (list.empty()) throw std::out_of_range("PingPongElement of an empty list");
        const int count = static_cast<int>(list.size());
        const int turns = index / count;
        const int rest = index - turns * count;
        return At(list, turns % 2 != 0 ? count - 1 - rest : rest);
    }

    template <class T>
    static bool IsInRange(const std::vector<T>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size());
    }

    /// "[n]:\n" then each item after a tab, items separated by ",\n".
    template <class Range>
    static std::string GetString(const Range& items) {
        std::string text = "[" + std::to_string(std::size(items)) + "]:\n";
        bool first = true;
        for (const auto& item : items) {
            if (!first) text += ",\n";
            first = false;
            text += '\t';
            text += ElementText(item);
        }
        return text;
    }

    template <class T>
    static void Print(const std::vector<T>& list) {
        engine::Log::Info(GetString(list));
    }

    /// Fisher-Yates from the end: a list of c items draws c - 1 integers, in order.
    template <class T>
    static void Shuffle(std::vector<T>& list, engine::SubtractiveRandom* random = nullptr) {
        std::optional<engine::SubtractiveRandom> fallback;
        if (!random) fallback.emplace(NewDefaultRandom());
        ShuffleSpan(std::span<T>(list), random ? *random : *fallback);
    }

    template <class Range>
    static auto Shuffled(const Range& items, engine::SubtractiveRandom* random = nullptr) {
        std::vector<std::remove_cvref_t<decltype(*std::begin(items))>> list(std::begin(items),
                                                                            std::end(items));
        Shuffle(list, random);
        return list;
    }

    /// The first `count` items (none for 0 or less), or a copy of the whole list.
    template <class T>
    static std::vector<T> GetFirstXItem(const std::vector<T>& list, int count) {
        if (count >= static_cast<int>(list.size())) return list;
        if (count <= 0) return {};
        return std::vector<T>(list.begin(), list.begin() + count);
    }

    template <class T>
    static void ShuffleSpan(std::span<T> items, engine::SubtractiveRandom& random) {
        auto n = static_cast<int32_t>(items.size());
        while (n > 1) {
            const int32_t k = random.Next(n);
            --n;
            std::swap(items[static_cast<size_t>(k)], items[static_cast<size_t>(n)]);
        }
    }

private:
    template <class T>
    static const T& At(const std::vector<T>& list, int index) {
        if (index < 0 || index >= static_cast<int>(list.size())) {
            throw std::out_of_range("index " + std::to_string(index) + " outside a list of " +
                                    std::to_string(list.size()));
        }
        return list[static_cast<size_t>(index)];
    }
};

}  // namespace pellwick::extensions
