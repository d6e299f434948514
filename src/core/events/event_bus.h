#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/async/block_pool.h"
#include "engine/object/callback.h"

namespace game::events {

/// Marks a type as something the bus carries. A value event is a plain record that derives from
/// it directly: it is copied for every listener. An object event derives from `ObjectEvent`.
struct IEvent {};

/// An event shared by reference: every listener sees the same instance, and what one listener
/// changes the next one sees. A subclass is a channel of its own.
class ObjectEvent : public IEvent {
public:
    virtual ~ObjectEvent() = default;
};

template <class T>
concept ValueEvent = std::is_base_of_v<IEvent, T> && !std::is_base_of_v<ObjectEvent, T> &&
                     std::is_copy_constructible_v<T>;
template <class T>
concept SharedEvent = std::is_base_of_v<ObjectEvent, T>;
template <class T>
concept Event = ValueEvent<T> || SharedEvent<T>;

/// What a listener of `T` is: a value event arrives as its own copy, an object event by
/// reference.
template <Event T>
using EventListener = engine::Callback<void(std::conditional_t<SharedEvent<T>, T&, T>)>;

/// An event of any type, kept for later: in the bus's queue or in a list for `DispatchEvents`.
class EventData {
public:
    template <ValueEvent T>
    EventData(T value)
        : _type(typeid(T)),
          _value(std::allocate_shared<const T>(engine::detail::PoolAllocator<T>{},
                                               std::move(value))) {}
    /// The exact run-time type of `object` is its channel. Null is not an event.
    template <SharedEvent T>
    EventData(std::shared_ptr<T> object)
        : _type(typeid(*object)), _value(object), _object(object.get()) {}

    std::type_index Type() const { return _type; }
    /// The value event of exactly `T`, or the object event if it is a `T` or of a subclass of
    /// `T`; null otherwise.
    template <Event T>
    const T* As() const;
    const void* Value() const { return _value.get(); }
    ObjectEvent* Object() const { return _object; }

private:
    std::type_index _type;
    std::shared_ptr<const void> _value;
    ObjectEvent* _object = nullptr;
};

/// An event on its way through one delivery, without owning it.
struct EventView {
    std::type_index type;
    const void* value = nullptr;    // a value event
    ObjectEvent* object = nullptr;  // an object event
};

/// The listeners of one event type, whatever the type.
class ADispatcher {
public:
    virtual ~ADispatcher() = default;
    /// Calls the listeners, last added first, and answers how many the list held when the
    /// delivery began (0: nobody listened). An event of another type throws std::bad_cast.
    virtual int Dispatch(const EventView& event) = 0;
    /// Removes every listener; those still due in a running delivery are not called.
    virtual void RemoveAll() = 0;
};

/// The ordered listeners of the event type `T`, and the walk that calls them.
///
/// Each listener lives in an entry of its own, a block of the engine's pool, and the list holds
/// the entries' addresses. The walk goes by position from the newest listener to the oldest over
/// the live list and calls each listener where it lies: its entry stays put while the list grows
/// and moves, so nothing is copied for a delivery, and a listener that changes its own state
/// keeps it for the next one. A listener removed during a delivery is only marked, and is skipped
/// if it was still due; the marked entries are let go when the outermost delivery ends. So a
/// delivery calls each listener at most once, however listeners add and remove meanwhile, and a
/// listener added meanwhile is first called by the next delivery. A listener whose owner is
/// destroyed is skipped and dropped. Main thread only.
template <Event T>
class Dispatcher final : public ADispatcher {
public:
    using Listener = EventListener<T>;

    Dispatcher() = default;
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;
    ~Dispatcher() override;

    /// Appends `listener`; the same listener may be added more than once.
    void Add(Listener listener);
    /// Removes the earliest-added listener equal to `listener`, if any.
    void Remove(const Listener& listener);
    int Dispatch(const EventView& event) override;
    void RemoveAll() override;
    /// The listeners not removed, dead owners included.
    int Count() const { return _count; }

private:
    struct Entry {
        Listener listener;
        bool removed = false;
    };

    static Entry* MakeEntry(Listener listener);
    static void FreeEntry(Entry* entry) noexcept;
    void DropRemoved();
    void DropDead();

    std::vector<Entry*> _callbacks;
    int _count = 0;
    int _depth = 0;
    bool _hasRemoved = false;
};

/// The game's typed publish and subscribe bus. A sender dispatches an event, and every listener
/// of the event's exact run-time type is called, the most recently added first; listeners of a
/// base class are not. An event sent while nobody listens can be held back and handed to the
/// first listener of its type that subscribes asking for held events.
///
/// Delivery is re-entrant: a listener may dispatch, add and remove listeners, or clear the bus.
/// A listener that throws is not shielded; it reaches the sender, the listeners still due
/// are not called and the event is not queued. Main thread only.
class EventBus {
public:
    /// `eventCapacity`: how many event types the map holds before it grows.
    explicit EventBus(int eventCapacity = 10);

    /// Adds `listener` for events of exactly `T`. With `consumeQueuedEvent`, the oldest queued
    /// event that is a `T` (for an object event: of `T` or of a subclass) is handed to this
    /// listener alone and leaves the queue.
    template <Event T>
    void AddListener(EventListener<T> listener, bool consumeQueuedEvent = false);
    /// Adds a method of `owner` that takes the event.
    template <class C, class E>
    void AddListener(C* owner, void (C::*method)(E), bool consumeQueuedEvent = false) {
        AddListener<std::remove_cvref_t<E>>(EventListener<std::remove_cvref_t<E>>(owner, method),
                                            consumeQueuedEvent);
    }

    /// Removes the earliest-added listener equal to `listener` (same owner and method).
    template <Event T>
    void RemoveListener(const EventListener<T>& listener);
    template <class C, class E>
    void RemoveListener(C* owner, void (C::*method)(E)) {
        RemoveListener<std::remove_cvref_t<E>>(
            EventListener<std::remove_cvref_t<E>>(owner, method));
    }

    /// Delivers a value event; each listener gets its own copy. With `queueIfNoDispatcher`, an
    /// event that no listener received is kept.
    template <ValueEvent T>
    void DispatchEvent(const T& eventData, bool queueIfNoDispatcher = false);
    /// Delivers an object event by its exact run-time type. Null is ignored.
    template <SharedEvent T>
    void DispatchEvent(std::shared_ptr<T> eventData, bool queueIfNoDispatcher = false);
    void DispatchEvent(const EventData& eventData, bool queueIfNoDispatcher = false);
    /// Delivers each event in list order.
    void DispatchEvents(const std::vector<EventData>& eventsData, bool queueIfNoDispatcher = false);

    /// Drops every dispatcher and with them every listener. Queued events stay.
    void Clear();

    /// The events kept because nobody listened, oldest first.
    size_t QueuedCount() const { return _queuedEvents.size(); }

private:
    /// Answers the number of listeners the delivery started with.
    int Deliver(const EventView& view);
    void QueueEvent(EventData eventData);
    template <Event T>
    void ConsumeQueuedEvent(const EventListener<T>& listener);

    std::unordered_map<std::type_index, std::shared_ptr<ADispatcher>> _dispatchers;
    std::vector<EventData> _queuedEvents;
};

// ---- templates ----

template <Event T>
const T* EventData::As() const {
    if constexpr (SharedEvent<T>) {
        return dynamic_cast<const T*>(_object);
    } else {
        return _type == typeid(T) ? static_cast<const T*>(_value.get()) : nullptr;
    }
}

template <Event T>
typename Dispatcher<T>::Entry* Dispatcher<T>::MakeEntry(Listener listener) {
    void* block = engine::detail::PoolAllocate(sizeof(Entry));
    try {
        return ::new (block) Entry{std::move(listener)};
    } catch (...) {
        engine::detail::PoolFree(block, sizeof(Entry));
        throw;
    }
}

template <Event T>
void Dispatcher<T>::FreeEntry(Entry* entry) noexcept {
    entry->~Entry();
    engine::detail::PoolFree(entry, sizeof(Entry));
}

template <Event T>
Dispatcher<T>::~Dispatcher() {
    for (Entry* entry : _callbacks) FreeEntry(entry);
}

template <Event T>
void Dispatcher<T>::Add(Listener listener) {
    Entry* entry = MakeEntry(std::move(listener));
    try {
        _callbacks.push_back(entry);
    } catch (...) {
        FreeEntry(entry);
        throw;
    }
    ++_count;
}

template <Event T>
void Dispatcher<T>::Remove(const Listener& listener) {
    for (size_t i = 0; i < _callbacks.size(); ++i) {
        Entry* entry = _callbacks[i];
        if (entry->removed || !(entry->listener == listener)) continue;
        --_count;
        if (_depth > 0) {
            entry->removed = true;
            _hasRemoved = true;
        } else {
            _callbacks.erase(_callbacks.begin() + static_cast<std::ptrdiff_t>(i));
            FreeEntry(entry);
        }
        return;
    }
}

template <Event T>
int Dispatcher<T>::Dispatch(const EventView& event) {
    if (event.type != typeid(T)) throw std::bad_cast();
    if (_depth == 0) DropDead();
    const int n = _count;
    if (n == 0) return 0;
    struct DepthGuard {
        Dispatcher& self;
        ~DepthGuard() {
            if (--self._depth == 0 && self._hasRemoved) self.DropRemoved();
        }
    };
    ++_depth;
    DepthGuard guard{*this};
    // Entries are only appended or marked while a delivery runs, so the positions below the
    // start stay the listeners that were due. The list may grow and move under a running
    // listener, but not the entry it lies in, which lives until the outermost delivery ends.
    for (size_t i = _callbacks.size(); i-- > 0;) {
        if (i >= _callbacks.size()) continue;
        Entry& entry = *_callbacks[i];
        if (entry.removed) continue;
        if (!entry.listener.IsAlive()) {
            entry.removed = true;
            _hasRemoved = true;
            --_count;
            continue;
        }
        if constexpr (SharedEvent<T>) {
            entry.listener(*static_cast<T*>(event.object));
        } else {
            entry.listener(*static_cast<const T*>(event.value));
        }
    }
    return n;
}

template <Event T>
void Dispatcher<T>::RemoveAll() {
    if (_depth == 0) {
        for (Entry* entry : _callbacks) FreeEntry(entry);
        _callbacks.clear();
    } else {
        for (Entry* entry : _callbacks) entry->removed = true;
        _hasRemoved = true;
    }
    _count = 0;
}

template <Event T>
void Dispatcher<T>::DropDead() {
    const size_t before = _callbacks.size();
    std::erase_if(_callbacks, [](Entry* entry) {
        if (entry->listener.IsAlive()) return false;
        FreeEntry(entry);
        return true;
    });
    _count -= static_cast<int>(before - _callbacks.size());
}

template <Event T>
void Dispatcher<T>::DropRemoved() {
    std::erase_if(_callbacks, [](Entry* entry) {
        if (!entry->removed) return false;
        FreeEntry(entry);
        return true;
    });
    _hasRemoved = false;
}

template <Event T>
void EventBus::AddListener(EventListener<T> listener, bool consumeQueuedEvent) {
    auto& slot = _dispatchers[std::type_index(typeid(T))];
    if (!slot) {
        slot = std::allocate_shared<Dispatcher<T>>(engine::detail::PoolAllocator<Dispatcher<T>>{});
    }
    auto& dispatcher = static_cast<Dispatcher<T>&>(*slot);
    if (!consumeQueuedEvent) {
        dispatcher.Add(std::move(listener));
        return;
    }
    dispatcher.Add(listener);
    ConsumeQueuedEvent<T>(listener);
}

template <Event T>
void EventBus::RemoveListener(const EventListener<T>& listener) {
    const auto found = _dispatchers.find(std::type_index(typeid(T)));
    if (found == _dispatchers.end()) return;
    static_cast<Dispatcher<T>&>(*found->second).Remove(listener);
}

template <ValueEvent T>
void EventBus::DispatchEvent(const T& eventData, bool queueIfNoDispatcher) {
    const int called = Deliver(EventView{typeid(T), &eventData});
    if (called == 0 && queueIfNoDispatcher) QueueEvent(EventData(eventData));
}

template <SharedEvent T>
void EventBus::DispatchEvent(std::shared_ptr<T> eventData, bool queueIfNoDispatcher) {
    if (!eventData) return;
    DispatchEvent(EventData(std::move(eventData)), queueIfNoDispatcher);
}

template <Event T>
void EventBus::ConsumeQueuedEvent(const EventListener<T>& listener) {
    for (auto it = _queuedEvents.begin(); it != _queuedEvents.end(); ++it) {
        const T* event = it->As<T>();
        if (!event) continue;
        // Taken out first: the listener may queue or consume further events.
        EventData kept = std::move(*it);
        _queuedEvents.erase(it);
        if constexpr (SharedEvent<T>) {
            listener(const_cast<T&>(*event));
        } else {
            listener(*event);
        }
        return;
    }
}

}  // namespace game::events
