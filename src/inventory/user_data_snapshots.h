#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "data/inventory/player_inventory.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/text/spare_texts.h"

namespace pellwick::data::inventory {
class PlayerInventoryService;
}

namespace game {

/// A copy of every item of the player inventory at one moment, taken before a grant, so that
/// the reward screens can count up from the amounts held before it. Each snapshot owns its
/// items. A plain value, copied with `DeepCopy`.
class UserDataSnapshot {
public:
    /// The inventory of the started player inventory service now; empty without it.
    static std::shared_ptr<UserDataSnapshot> Create();
    static std::shared_ptr<UserDataSnapshot> Create(
        const pellwick::data::inventory::PlayerInventoryService& playerInventoryService);

    const std::vector<pellwick::data::inventory::ResourceItem>& Items() const {
        return _userInventory;
    }
    /// The quantity of the first item with exactly that id, 0 when there is none.
    int32_t GetQuantity(const std::string& resourceId) const;
    /// Adds to the first item with that id (appending it at 0 first when absent).
    void AddQuantity(const std::string& resourceId, int32_t quantity);
    std::shared_ptr<UserDataSnapshot> DeepCopy() const;
    std::shared_ptr<UserDataSnapshot> Clone() const { return DeepCopy(); }
    /// Becomes a copy of the inventory of the started player inventory service now (empty
    /// without it), made in the room this snapshot already holds: as many items as it held,
    /// with ids as long, cost no heap allocation.
    void Retake();
    /// Keeps room for `extra` items more than the snapshot holds, ids included.
    void KeepRoomFor(size_t extra);

private:
    std::vector<pellwick::data::inventory::ResourceItem> _userInventory;
    /// Room for the ids of items that a retake adds.
    engine::SpareTexts _spareIds;
};

/// Keeps the last 15 inventory snapshots, oldest first, in memory only. The reward page asks
/// for the one as many grants back as it has shown. A data-asset manager; main thread only.
class UserDataSnapshotsManager : public AScriptableManager {
public:
    static constexpr const char* LOG_EMITTER = "UserDataSnapshotsManager";
    static constexpr int32_t MAX_SNAPSHOTS = 15;

    UserDataSnapshotsManager();

    /// Appends the snapshot as the newest, first dropping the oldest when 15 are held.
    std::shared_ptr<UserDataSnapshot> Add(std::shared_ptr<UserDataSnapshot> snapshot);
    /// Appends a snapshot of the inventory now, as `Add(UserDataSnapshot::Create())` does, made
    /// in the room `KeepRoomForNext` kept (or in that of the oldest snapshot dropped, once no
    /// one else holds it): a grant then takes its snapshot without a heap allocation.
    std::shared_ptr<UserDataSnapshot> AddCurrent();
    /// Makes the room of the next snapshot now, from the inventory as it stands and with room
    /// for a few items more, so that the next `AddCurrent` allocates nothing. The end of race
    /// calls it as the race loads, before the grant of its finish.
    void KeepRoomForNext();
    /// The snapshot `offset` grants back: 1 is the newest. An offset below 1 counts as 1, one
    /// above 15 as 15 (logged), one beyond what is held gives the oldest; null when none is held.
    std::shared_ptr<UserDataSnapshot> GetSnapshot(int32_t offset) const;
    const std::vector<std::shared_ptr<UserDataSnapshot>>& Snapshots() const {
        return _userDataSnapshots;
    }

protected:
    /// Starts every game with an empty history.
    void OnStart() override;

private:
    REFLECT(UserDataSnapshotsManager);

    std::vector<std::shared_ptr<UserDataSnapshot>> _userDataSnapshots;
    /// The room of the next snapshot, held by this manager alone.
    std::shared_ptr<UserDataSnapshot> _spare;
};

}  // namespace game
