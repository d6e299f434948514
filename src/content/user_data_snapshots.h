#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "data/inventory/player_inventory.h"
#include "engine/reflect/reflect.h"

namespace game {

/// A copy of every inventory item at one moment, for screens that show what changed.
class UserDataSnapshot {
public:
    /// The player inventory service's items now; empty without the service.
    static std::shared_ptr<UserDataSnapshot> Create();

    const std::vector<pellwick::data::inventory::ResourceItem>& Items() const { return _items; }
    /// The quantity held in the snapshot, 0 for an id it lacks.
    int32_t GetQuantity(const std::string& resourceId) const;

private:
    std::vector<pellwick::data::inventory::ResourceItem> _items;
};

/// Keeps the most recent inventory snapshots, 15 at most. A data asset; main thread only.
class UserDataSnapshotsManager : public engine::Object {
public:
    static constexpr size_t MAX_SNAPSHOTS = 15;

    /// Appends the snapshot, first dropping the oldest when 15 are held.
    std::shared_ptr<UserDataSnapshot> Add(std::shared_ptr<UserDataSnapshot> snapshot);
    const std::deque<std::shared_ptr<UserDataSnapshot>>& Snapshots() const { return _snapshots; }
    /// The newest, or null.
    std::shared_ptr<UserDataSnapshot> Last() const;

private:
    REFLECT(UserDataSnapshotsManager);

    std::deque<std::shared_ptr<UserDataSnapshot>> _snapshots;
};

}  // namespace game
