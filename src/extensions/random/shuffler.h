#pragma once

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/time/random.h"
#include "extensions/random/default_random.h"

namespace pellwick::extensions {

/// A shuffle bag: each cycle deals every item once in a random order, and the last item of a
/// cycle is held back from the start of the next, so no item comes twice running. One caller at
/// a time; no lock.
template <class T>
class Shuffler {
public:
    /// An empty bag; `random` serves every draw that is given no source of its own (a new
    /// default-seeded generator when absent).
    explicit Shuffler(std::shared_ptr<engine::SubtractiveRandom> random = nullptr)
        : _random(random ? std::move(random)
                         : std::make_shared<engine::SubtractiveRandom>(NewDefaultRandom())) {}
    template <class Range>
    explicit Shuffler(const Range& items,
                      std::shared_ptr<engine::SubtractiveRandom> random = nullptr)
        : Shuffler(std::move(random)) {
        _allItems.assign(std::begin(items), std::end(items));
    }

    /// The next item, starting a new cycle when this one is over. Throws std::invalid_argument
    /// "List of elements is empty !" for a bag without items.
    T GetNext(engine::SubtractiveRandom* random = nullptr) {
        if (IsPoolEmpty()) PopulatePool();
        return PopRandomElement(random);
    }

    /// Every item of the bag, live.
    std::span<const T> GetAllPossibleValues() const { return _allItems; }
    /// Takes part from the next cycle on.
    void Add(T item) { _allItems.push_back(std::move(item)); }
    /// Adds to the current cycle only: handed out in it and never again.
    template <class Range>
    void AddRange(const Range& items) {
        _pool.insert(_pool.end(), std::begin(items), std::end(items));
    }

    /// Hands out the rest of the current cycle (starting one if none is under way) and ends
    /// with it; it never starts another.
    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        explicit Iterator(Shuffler* owner) : _owner(owner) { Advance(); }
        const T& operator*() const { return *_current; }
        Iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        bool operator==(const Iterator& other) const { return Done() && other.Done(); }

    private:
        bool Done() const { return !_current.has_value(); }
        void Advance() {
            _current.reset();
            if (_owner && !_owner->IsPoolEmpty()) _current = _owner->PopRandomElement(nullptr);
        }
        Shuffler* _owner = nullptr;
        std::optional<T> _current;
    };
    Iterator begin() {
        if (IsPoolEmpty()) PopulatePool();
        return Iterator(this);
    }
    Iterator end() { return Iterator(); }

private:
    size_t PoolCount() const { return _pool.size(); }
    bool IsPoolEmpty() const { return PoolCount() == 0; }

    T PopRandomElement(engine::SubtractiveRandom* random) {
        if (_pool.empty()) throw std::invalid_argument("List of elements is empty !");
        engine::SubtractiveRandom& source = random ? *random : *_random;
        const auto index = static_cast<size_t>(source.Next(static_cast<int32_t>(_pool.size())));
        T item = std::move(_pool[index]);
        _pool.erase(_pool.begin() + static_cast<std::ptrdiff_t>(index));
        if (_pool.empty()) _last = item;
        return item;
    }

    void PopulatePool() {
        _pool = _allItems;
        if (_pool.size() > 1) RemoveLastFromPool();
    }

    void RemoveLastFromPool() {
        // Only an item that really ended a cycle sits out: before the first cycle there is none,
        // and an item equal to the type's default value (0, an empty text) takes part as usual.
        if (!_last) return;
        for (auto it = _pool.begin(); it != _pool.end(); ++it) {
            if (*it == *_last) {
                _pool.erase(it);
                break;
            }
        }
        _last.reset();
    }

    std::vector<T> _allItems;
    std::vector<T> _pool;
    std::optional<T> _last;
    std::shared_ptr<engine::SubtractiveRandom> _random;
};

}  // namespace pellwick::extensions
