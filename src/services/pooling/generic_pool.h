#pragma once

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <tsl/ordered_map.h>

#include "engine/base/object_pool.h"

namespace pellwick::pooling {

/// A thread-safe stack of reusable items: the last returned is the first handed out again.
/// Items are cleared as they come back. Every returned item stays; there is no upper bound.
/// The stack is the engine's `ObjectPool`, behind a lock.
template <class T>
class GenericPool {
public:
    using Item = std::unique_ptr<T>;

    explicit GenericPool(std::function<void(T&)> clearingMethod = {}, size_t defaultCapacity = 16)
        : _clearingMethod(std::move(clearingMethod)),
          _pool({.create = [this] { return GetNewInstance(); }},
                static_cast<int>(std::min<size_t>(defaultCapacity, INT_MAX)), INT_MAX) {}
    virtual ~GenericPool() = default;

    /// An idle item, or a new one.
    Item GetOne() {
        std::lock_guard lock(_lock);
        return _pool.Get();
    }

    /// Clears the item on the calling thread and keeps it; null is ignored.
    void ReturnOne(Item item) {
        if (!item) return;
        ClearItem(*item);
        std::lock_guard lock(_lock);
        _pool.Release(std::move(item));
    }

    size_t IdleCount() {
        std::lock_guard lock(_lock);
        return _pool.CountInactive();
    }

protected:
    virtual Item GetNewInstance() { return std::make_unique<T>(); }
    virtual void ClearItem(T& item) {
        if (_clearingMethod) _clearingMethod(item);
    }

private:
    std::function<void(T&)> _clearingMethod;
    std::mutex _lock;
    engine::ObjectPool<Item> _pool;
};

/// A pool of lists made with a fixed capacity.
template <class T>
class ListPool : public GenericPool<std::vector<T>> {
public:
    using Item = typename GenericPool<std::vector<T>>::Item;

    ListPool(size_t listCapacity, size_t poolCapacity)
        : GenericPool<std::vector<T>>({}, poolCapacity), _defaultCapacity(listCapacity) {}

    /// A pooled list holding the elements of `list` in order, or an empty one.
    Item GetCopyOf(const std::vector<T>* list) {
        Item copy = this->GetOne();
        if (list) copy->insert(copy->end(), list->begin(), list->end());
        return copy;
    }

protected:
    Item GetNewInstance() override {
        auto list = std::make_unique<std::vector<T>>();
        list->reserve(_defaultCapacity);
        return list;
    }
    void ClearItem(std::vector<T>& list) override { list.clear(); }

private:
    size_t _defaultCapacity;
};

/// A pool of insertion-ordered maps made with a fixed capacity.
template <class K, class V>
class DictPool : public GenericPool<tsl::ordered_map<K, V>> {
public:
    using Map = tsl::ordered_map<K, V>;
    using Item = typename GenericPool<Map>::Item;

    DictPool(size_t dictCapacity, size_t poolCapacity)
        : GenericPool<Map>({}, poolCapacity), _defaultCapacity(dictCapacity) {}

    /// A pooled map holding the entries of `map`, or an empty one.
    Item GetCopyOf(const Map* map) {
        Item copy = this->GetOne();
        if (map) {
            for (const auto& [key, value] : *map) copy->emplace(key, value);
        }
        return copy;
    }

protected:
    Item GetNewInstance() override {
        auto map = std::make_unique<Map>();
        map->reserve(_defaultCapacity);
        return map;
    }
    void ClearItem(Map& map) override { map.clear(); }

private:
    size_t _defaultCapacity;
};

}  // namespace pellwick::pooling
