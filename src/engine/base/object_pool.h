#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

/// Keeps given-back items for reuse, the last given back first. The owner supplies how an item
/// is made, what happens as it is taken and given back, and how one is destroyed when the pool
/// already keeps `maxSize` idle items. Main thread only.
template <class T>
class ObjectPool {
public:
    struct Hooks {
        std::function<T()> create;
        std::function<void(T&)> onTake;
        std::function<void(T&)> onRelease;
        std::function<void(T&)> onDestroy;
    };

    /// Throws std::invalid_argument when `maxSize` is 0 or less.
    explicit ObjectPool(Hooks hooks, int defaultCapacity = 10, int maxSize = 10000)
        : _hooks(std::move(hooks)) {
        if (maxSize <= 0) throw std::invalid_argument("an object pool must keep at least one item");
        _maxSize = static_cast<size_t>(maxSize);
        _idle.reserve(static_cast<size_t>(defaultCapacity > 0 ? defaultCapacity : 0));
    }

    /// The newest idle item, or a new one; the take hook runs on it.
    T Get() {
        T item = _idle.empty() ? _hooks.create() : TakeLastIdle();
        if (_hooks.onTake) _hooks.onTake(item);
        return item;
    }

    /// Runs the give-back hook, then keeps the item, or destroys it when the pool is full.
    void Release(T item) {
        if (_hooks.onRelease) _hooks.onRelease(item);
        Keep(std::move(item));
    }

    /// Keeps an item idle without running the give-back hook: for items made ahead of need.
    /// Beyond `maxSize` idle items it is destroyed instead.
    void Keep(T item) {
        if (_idle.size() < _maxSize) {
            _idle.push_back(std::move(item));
        } else if (_hooks.onDestroy) {
            _hooks.onDestroy(item);
        }
    }

    /// Forgets the idle items for which `discard` holds, without running any hook: for items
    /// that went away while the pool kept them.
    template <class Predicate>
    void DiscardIdleIf(Predicate discard) {
        std::erase_if(_idle, discard);
    }

    /// Destroys every idle item.
    void Clear() {
        std::vector<T> idle = std::move(_idle);
        _idle.clear();
        if (_hooks.onDestroy) {
            for (T& item : idle) _hooks.onDestroy(item);
        }
    }

    size_t CountInactive() const { return _idle.size(); }

private:
    T TakeLastIdle() {
        T item = std::move(_idle.back());
        _idle.pop_back();
        return item;
    }

    Hooks _hooks;
    std::vector<T> _idle;
    size_t _maxSize = 0;
};

}  // namespace engine
