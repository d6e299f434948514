/*
 * Copies the player's inventory into snapshots and keeps them in a bounded queue, oldest at the
 * front. Create only builds a snapshot; it joins the queue when a caller passes it to Add.
 */
#include "content/user_data_snapshots.h"

#include "data/inventory/player_inventory_service.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"

namespace game {

std::shared_ptr<UserDataSnapshot> UserDataSnapshot::Create() {
    auto snapshot = std::make_shared<UserDataSnapshot>();
    using pellwick::data::inventory::PlayerInventoryService;
    if (auto* inventory =
            pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(
                true))
        snapshot->_items = inventory->Inventory();
    return snapshot;
}

int32_t UserDataSnapshot::GetQuantity(const std::string& resourceId) const {
    for (const auto& item : _items) {
        if (item.resourceId == resourceId) return item.quantity;
    }
    return 0;
}

std::shared_ptr<UserDataSnapshot> UserDataSnapshotsManager::Add(
    std::shared_ptr<UserDataSnapshot> snapshot) {
    // Dropping before appending keeps the limit: with 15 held, the next Add removes the first and
    // leaves 15. Whoever still holds a pointer to the dropped snapshot keeps it alive.
    if (_snapshots.size() >= MAX_SNAPSHOTS) _snapshots.pop_front();
    _snapshots.push_back(snapshot);
    return snapshot;
}

std::shared_ptr<UserDataSnapshot> UserDataSnapshotsManager::Last() const {
    return _snapshots.empty() ? nullptr : _snapshots.back();
}

REGISTER_TYPE(UserDataSnapshotsManager) { type.FullName("Game.UserDataSnapshotsManager"); }

}  // namespace game
