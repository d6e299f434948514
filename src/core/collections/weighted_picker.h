#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/time/random.h"

namespace game {

namespace detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};
}  // namespace detail

/// A pool of items with integer weights to pick from at random, skipping those an exclusion
/// test refuses. It always draws from the engine's shared generator. A pick that finds nothing
/// answers a newly made item, never an empty one. Main thread only.
template <class T>
    requires std::is_default_constructible_v<T>
class WeightedPicker {
public:
    struct WeightedItem {
        int32_t weight = 0;
        T weightedItem{};
    };
    using Exclusion = std::function<bool(const T&)>;

    int Count() const { return static_cast<int>(_list.size()); }
    /// A weight of 0 or less makes the entry unpickable.
    void Add(int32_t weight, T item) { _list.push_back(WeightedItem{weight, std::move(item)}); }

    /// Asks `excluded` once about every entry, then draws one integer in [0, total) over the
    /// rest; with nothing left to draw from, answers false and draws nothing.
    bool TryPickItemByWeight(T& item, const Exclusion& excluded = {}) const;
    T PickItemByWeight(const Exclusion& excluded = {}) const {
        T item;
        TryPickItemByWeight(item, excluded);
        return item;
    }
    /// Excludes every item equal to one of `excludedItems`.
    T PickItemByWeight(const std::vector<T>& excludedItems) const {
        if (excludedItems.empty()) return PickItemByWeight();
        return PickItemByWeight([&](const T& item) {
            return std::find(excludedItems.begin(), excludedItems.end(), item) !=
                   excludedItems.end();
        });
    }

private:
    static T NewItem() {
        if constexpr (detail::IsSharedPtr<T>::value) {
            return std::make_shared<typename T::element_type>();
        } else {
            return T{};
        }
    }

    std::vector<WeightedItem> _list;
};

template <class T>
    requires std::is_default_constructible_v<T>
bool WeightedPicker<T>::TryPickItemByWeight(T& item, const Exclusion& excluded) const {
    item = NewItem();
    std::vector<const WeightedItem*> candidates;
    int64_t total = 0;
    for (const WeightedItem& entry : _list) {
        if (excluded && excluded(entry.weightedItem)) continue;
        candidates.push_back(&entry);
        total += std::max<int32_t>(entry.weight, 0);
    }
    if (total <= 0) return false;
    const int64_t limit = std::numeric_limits<int32_t>::max();
    const int64_t drawn = engine::Random::Range(0, static_cast<int32_t>(std::min(total, limit)));
    int64_t sum = 0;
    for (const WeightedItem* candidate : candidates) {
        sum += std::max<int32_t>(candidate->weight, 0);
        if (drawn < sum) {
            item = candidate->weightedItem;
            return true;
        }
    }
    return false;
}

}  // namespace game
