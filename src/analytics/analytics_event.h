#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "engine/object/callback.h"

namespace pellwick::analytics {

/// A hub event: handlers called in the order they subscribed. Unlike an engine signal, a handler
/// that throws ends the call, so the handlers behind it do not see the record and the record
/// stays pending. Subscribing and unsubscribing are safe from any thread: the list is replaced,
/// never changed in place, so a running call keeps the list it began with.
template <class T>
class AnalyticsEvent {
public:
    using Handler = engine::Callback<void(T&)>;

    /// Adds a handler once; adding an equal one again does nothing.
    void Add(Handler handler) {
        std::lock_guard lock(_lock);
        for (const Handler& existing : *_handlers) {
            if (existing == handler) return;
        }
        auto next = std::make_shared<std::vector<Handler>>(*_handlers);
        next->push_back(std::move(handler));
        _handlers = std::move(next);
    }
    void Remove(const Handler& handler) {
        std::lock_guard lock(_lock);
        auto next = std::make_shared<std::vector<Handler>>();
        for (const Handler& existing : *_handlers) {
            if (!(existing == handler)) next->push_back(existing);
        }
        _handlers = std::move(next);
    }
    bool HasSubscribers() const { return !Snapshot()->empty(); }
    void Invoke(T& record) const {
        for (const Handler& handler : *Snapshot()) {
            if (handler.IsAlive()) handler(record);
        }
    }

private:
    std::shared_ptr<const std::vector<Handler>> Snapshot() const {
        std::lock_guard lock(_lock);
        return _handlers;
    }

    mutable std::mutex _lock;
    std::shared_ptr<const std::vector<Handler>> _handlers =
        std::make_shared<std::vector<Handler>>();
};

}  // namespace pellwick::analytics
