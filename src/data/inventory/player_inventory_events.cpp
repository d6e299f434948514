/*
 * Keeps one list of callbacks for each resource id and one list for changes of any resource, and
 * calls them on the spot when OnItemChanged reports a change. Registration appends, so callbacks
 * run in the order they were added. Removal works by equality, so a caller has to hand back a
 * callback that compares equal to the one it registered.
 */
#include "data/inventory/player_inventory_events.h"

#include <algorithm>
#include <exception>

#include "services/logging/zem_log.h"

namespace pellwick::data::inventory {

namespace {

template <class C>
void RemoveFirst(std::vector<C>& list, const C& callback) {
    const auto found = std::find(list.begin(), list.end(), callback);
    // An unknown callback is ignored, and of several equal ones only the earliest goes: A, B, A
    // without A leaves B, A.
    if (found != list.end()) list.erase(found);
}

template <class C, class... Args>
void CallEach(const std::vector<C>& listeners, Args... args) {
    // A copy: a listener may register or unregister while it is called.
    const std::vector<C> calling = listeners;
    for (const C& callback : calling) {
        if (!callback) continue;
        try {
            callback(args...);
        } catch (const std::exception& error) {
            logging::ZemLog::Exception("PlayerInventoryEvents", error);
        }
    }
}

}  // namespace

void PlayerInventoryEvents::RegisterToItemChange(const std::string& resourceId,
                                                 ItemChanged callback) {
    _itemChangedCallbacks[resourceId].push_back(std::move(callback));
}

void PlayerInventoryEvents::UnRegisterToItemChange(const std::string& resourceId,
                                                   const ItemChanged& callback) {
    auto found = _itemChangedCallbacks.find(resourceId);
    // The list stays under its id even when it becomes empty.
    if (found != _itemChangedCallbacks.end()) RemoveFirst(found.value(), callback);
}

void PlayerInventoryEvents::RegisterToAnyItemChange(AnyItemChanged callback) {
    if (std::find(_anyItemChangedCallbacks.begin(), _anyItemChangedCallbacks.end(), callback) !=
        _anyItemChangedCallbacks.end()) {
        return;
    }
    _anyItemChangedCallbacks.push_back(std::move(callback));
}

void PlayerInventoryEvents::UnRegisterToAnyItemChange(const AnyItemChanged& callback) {
    RemoveFirst(_anyItemChangedCallbacks, callback);
}

void PlayerInventoryEvents::OnItemChanged(const std::string& resourceId, int32_t delta,
                                          int32_t balance) {
    CallEach(_anyItemChangedCallbacks, resourceId, delta, balance);
    const auto found = _itemChangedCallbacks.find(resourceId);
    // A change of 5 to a balance of 12 reaches these listeners as (5, 12), without the id they
    // registered under.
    if (found != _itemChangedCallbacks.end()) CallEach(found->second, delta, balance);
}

}  // namespace pellwick::data::inventory
