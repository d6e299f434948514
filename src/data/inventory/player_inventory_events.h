#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/object/callback.h"

namespace pellwick::data::inventory {

/// Tells listeners of every change of a quantity: those of one resource and those of all.
/// Listeners may be added or removed while a change is being told; such a change takes effect
/// from the next one. Main thread.
class PlayerInventoryEvents {
public:
    /// Called with the change and the new balance.
    using ItemChanged = engine::Callback<void(int32_t delta, int32_t balance)>;
    /// Called with the resource id, the change and the new balance.
    using AnyItemChanged =
        engine::Callback<void(const std::string& resourceId, int32_t delta, int32_t balance)>;

    /// Appends the listener; one added twice is called twice.
    void RegisterToItemChange(const std::string& resourceId, ItemChanged callback);
    /// Removes the first occurrence.
    void UnRegisterToItemChange(const std::string& resourceId, const ItemChanged& callback);
    /// Adds the listener unless it is already there.
    void RegisterToAnyItemChange(AnyItemChanged callback);
    void UnRegisterToAnyItemChange(const AnyItemChanged& callback);

    /// Calls the listeners of every change in order, then those of the resource. A listener
    /// that throws is logged and the next one still runs.
    void OnItemChanged(const std::string& resourceId, int32_t delta, int32_t balance);

private:
    engine::OrderedMap<std::string, std::vector<ItemChanged>> _itemChangedCallbacks;
    std::vector<AnyItemChanged> _anyItemChangedCallbacks;
};

}  // namespace pellwick::data::inventory
