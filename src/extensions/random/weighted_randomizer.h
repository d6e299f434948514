#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/time/random.h"

namespace pellwick::extensions {

/// Weighted items; a pick favours each item in proportion to its weight. Seeded content depends on
/// the pick being exactly repeatable: entries are walked in insertion order, the weight sum is
/// rounded to a 32-bit float before it scales the dice, an entry wins when the dice is strictly
/// below its weight, and every pick draws exactly one value. Weights are not validated. Main thread
/// only; do not change a pool while picking from it.
template <class T>
class WeightedRandomizer {
public:
    /// One weighted item. Entries added whole are shared with whoever made them, not copied.
    class Entry {
    public:
        Entry(double weight, T item) : Weight(weight), Item(std::move(item)) {}
        double Weight;
        T Item;
    };
    using EntryRef = std::shared_ptr<Entry>;

    WeightedRandomizer() = default;
    WeightedRandomizer(double weight, T item) { Add(weight, std::move(item)); }
    explicit WeightedRandomizer(EntryRef entry) { Add(std::move(entry)); }

    void Add(double weight, T item) {
        _pool.push_back(std::make_shared<Entry>(weight, std::move(item)));
    }
    void Add(EntryRef entry) { _pool.push_back(std::move(entry)); }
    template <class Range>
    void AddRange(const Range& entries) {
        for (const EntryRef& entry : entries) _pool.push_back(entry);
    }
    void Clear() { _pool.clear(); }

    /// Picks an item; the pool is unchanged. With `random` the pick draws its next double,
    /// without one it draws from the engine's float range. Throws std::runtime_error for an
    /// empty pool (before any draw) and for a pool without a positive weight.
    T RandomElement(engine::SubtractiveRandom* random = nullptr) const;

    /// The same pick over bare weights, without building a pool: the index of the entry that
    /// RandomElement would answer for a pool of these weights in this order, drawing the same
    /// value. None for an empty list or one without a positive weight (nothing is drawn then).
    template <class Weights>
    static std::optional<size_t> PickIndex(const Weights& weights,
                                           engine::SubtractiveRandom* random = nullptr);

    /// Divides every weight by the 32-bit sum; a pool whose weights sum to 0 is left as it is.
    void Normalize();

    auto begin() const { return _pool.begin(); }
    auto end() const { return _pool.end(); }
    size_t size() const { return _pool.size(); }

private:
    float GetWeightsSum() const;
    double RandomDice(engine::SubtractiveRandom* random) const;

    std::vector<EntryRef> _pool;
};

// ---- Implementation ----------------------------------------------------------------------

template <class T>
float WeightedRandomizer<T>::GetWeightsSum() const {
    double sum = 0;
    for (const EntryRef& entry : _pool) sum += entry->Weight;
    return static_cast<float>(sum);
}

template <class T>
double WeightedRandomizer<T>::RandomDice(engine::SubtractiveRandom* random) const {
    if (!random) return static_cast<double>(engine::Random::Range(0.0f, GetWeightsSum()));
    const double draw = random->NextDouble();
    return draw * static_cast<double>(GetWeightsSum());
}

template <class T>
template <class Weights>
std::optional<size_t> WeightedRandomizer<T>::PickIndex(const Weights& weights,
                                                       engine::SubtractiveRandom* random) {
    double sum = 0;
    bool anyPositive = false;
    for (const auto weight : weights) {
        sum += static_cast<double>(weight);
        anyPositive = anyPositive || weight > 0;
    }
    if (!anyPositive) return std::nullopt;
    const float total = static_cast<float>(sum);
    double dice = random ? random->NextDouble() * static_cast<double>(total)
                         : static_cast<double>(engine::Random::Range(0.0f, total));
    std::optional<size_t> lastPositive;
    size_t index = 0;
    for (const auto weight : weights) {
        const double value = static_cast<double>(weight);
        if (dice < value) return index;
        dice -= value;
        if (value > 0) lastPositive = index;
        ++index;
    }
    return lastPositive;
}

template <class T>
T WeightedRandomizer<T>::RandomElement(engine::SubtractiveRandom* random) const {
    if (_pool.empty()) throw std::runtime_error("Cannot call next on a empty pool !");
    double dice = RandomDice(random);
    const Entry* lastPositive = nullptr;
    for (const EntryRef& entry : _pool) {
        if (dice < entry->Weight) return entry->Item;
        dice -= entry->Weight;
        if (entry->Weight > 0) lastPositive = entry.get();
    }
    // The rounded sum and the closed float range let the dice reach the exact total; the walk
    // then passes every entry, and the last entry that can win is the one the dice landed on.
    if (lastPositive) return lastPositive->Item;
    throw std::runtime_error("This code is unreachable");
}

template <class T>
void WeightedRandomizer<T>::Normalize() {
    const float sum = GetWeightsSum();
    if (sum == 0) return;
    for (const EntryRef& entry : _pool) entry->Weight /= static_cast<double>(sum);
}

}  // namespace pellwick::extensions
