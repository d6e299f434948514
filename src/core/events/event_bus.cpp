#include "core/events/event_bus.h"

namespace game::events {

EventBus::EventBus(int eventCapacity) {
    _dispatchers.reserve(static_cast<size_t>(eventCapacity > 0 ? eventCapacity : 0));
}

int EventBus::Deliver(const EventView& view) {
    const auto found = _dispatchers.find(view.type);
    if (found == _dispatchers.end()) return 0;
    // Held for the delivery: a listener may clear the bus under it.
    const std::shared_ptr<ADispatcher> dispatcher = found->second;
    return dispatcher->Dispatch(view);
}

void EventBus::DispatchEvent(const EventData& eventData, bool queueIfNoDispatcher) {
    const int called = Deliver(EventView{eventData.Type(), eventData.Value(), eventData.Object()});
    if (called == 0 && queueIfNoDispatcher) QueueEvent(eventData);
}

void EventBus::DispatchEvents(const std::vector<EventData>& eventsData, bool queueIfNoDispatcher) {
    for (const EventData& eventData : eventsData) DispatchEvent(eventData, queueIfNoDispatcher);
}

void EventBus::Clear() {
    // A delivery may be running: its dispatcher must not call the listeners still due.
    for (auto& [type, dispatcher] : _dispatchers) dispatcher->RemoveAll();
    _dispatchers.clear();
}

void EventBus::QueueEvent(EventData eventData) { _queuedEvents.push_back(std::move(eventData)); }

}  // namespace game::events
