/*
 * Copies the player inventory into snapshots and keeps a bounded history of them.
 * `KeepRoomForNext` prepares a spare snapshot ahead of time; `AddCurrent` takes that spare, or
 * else reuses the oldest entry or makes a new one, refills it with `Retake` and passes it to
 * `Add`, which puts it at the end. `GetSnapshot` counts back from that end. Snapshots are shared
 * by pointer, so a change made with `AddQuantity` shows to every holder; a caller that needs its
 * own amounts takes a `DeepCopy`.
 */
#include "inventory/user_data_snapshots.h"

#include <algorithm>

#include "data/inventory/player_inventory_service.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game {

using pellwick::data::inventory::PlayerInventoryService;

std::shared_ptr<UserDataSnapshot> UserDataSnapshot::Create() {
    auto& services = pellwick::services::ServicesManager::Instance();
    // The status is asked first, so the service is dereferenced only once it has started
    // successfully.
    if (services.GetServiceStatus<PlayerInventoryService>() !=
        pellwick::services::ServiceStatus::SUCCESS)
        return std::make_shared<UserDataSnapshot>();
    return Create(*services.GetService<PlayerInventoryService>());
}

std::shared_ptr<UserDataSnapshot> UserDataSnapshot::Create(
    const PlayerInventoryService& playerInventoryService) {
    auto snapshot = std::make_shared<UserDataSnapshot>();
    snapshot->_userInventory = playerInventoryService.Inventory();
    return snapshot;
}

int32_t UserDataSnapshot::GetQuantity(const std::string& resourceId) const {
    for (const auto& item : _userInventory) {
        if (item.resourceId == resourceId) return item.quantity;
    }
    return 0;
}

void UserDataSnapshot::AddQuantity(const std::string& resourceId, int32_t quantity) {
    auto found = std::find_if(_userInventory.begin(), _userInventory.end(),
                              [&](const auto& item) { return item.resourceId == resourceId; });
    if (found == _userInventory.end()) {
        _userInventory.emplace_back(resourceId, 0);
        // `emplace_back` may move the items to new storage, which invalidates `found`, so the
        // iterator is taken again from the end.
        found = std::prev(_userInventory.end());
    }
    found->quantity += quantity;
}

std::shared_ptr<UserDataSnapshot> UserDataSnapshot::DeepCopy() const {
    return std::make_shared<UserDataSnapshot>(*this);
}

void UserDataSnapshot::Retake() {
    auto& services = pellwick::services::ServicesManager::Instance();
    if (services.GetServiceStatus<PlayerInventoryService>() !=
        pellwick::services::ServiceStatus::SUCCESS) {
        _userInventory.clear();
        return;
    }
    // Each id goes into the string that held the id of the same place; an item beyond those
    // takes a spare's room.
    const auto& now = services.GetService<PlayerInventoryService>()->Inventory();
    // Shrinks from the back, saving each id's string before its item goes. With 5 items held and 3
    // now, two ids become spares and three items are overwritten; with 3 held and 5 now, three are
    // overwritten and two appended.
    while (_userInventory.size() > now.size()) {
        _spareIds.GiveBack(std::move(_userInventory.back().resourceId));
        _userInventory.pop_back();
    }
    for (size_t i = 0; i < _userInventory.size(); ++i) _userInventory[i] = now[i];
    for (size_t i = _userInventory.size(); i < now.size(); ++i)
        _userInventory.emplace_back(_spareIds.Make(now[i].resourceId), now[i].quantity);
}

void UserDataSnapshot::KeepRoomFor(size_t extra) {
    _userInventory.reserve(_userInventory.size() + extra);
    _spareIds.KeepRoomFor(extra, pellwick::data::inventory::PlayerInventory::kKeptIdLength);
}

UserDataSnapshotsManager::UserDataSnapshotsManager() { _userDataSnapshots.reserve(MAX_SNAPSHOTS); }

void UserDataSnapshotsManager::OnStart() {
    _userDataSnapshots = {};
    _userDataSnapshots.reserve(MAX_SNAPSHOTS);
    _spare = nullptr;
    SetIsStarted(true);
}

std::shared_ptr<UserDataSnapshot> UserDataSnapshotsManager::AddCurrent() {
    std::shared_ptr<UserDataSnapshot> snapshot = std::move(_spare);
    _spare = nullptr;
    // A use count of 1 means the history alone holds the oldest snapshot, so overwriting it
    // disturbs no other holder. `Add` then removes it from the front and appends the same object
    // as the newest.
    if (!snapshot && int32_t(_userDataSnapshots.size()) >= MAX_SNAPSHOTS &&
        _userDataSnapshots.front().use_count() == 1)
        snapshot = _userDataSnapshots.front();
    if (!snapshot) snapshot = std::make_shared<UserDataSnapshot>();
    snapshot->Retake();
    return Add(std::move(snapshot));
}

void UserDataSnapshotsManager::KeepRoomForNext() {
    // Items a race may add before its grant (a first chest, a new currency) fit beside these.
    constexpr size_t kItemsMore = 16;
    // The amounts copied here only size the room: `AddCurrent` retakes them, so a change between
    // the two calls is not lost.
    if (_spare) {
        _spare->Retake();
    } else {
        _spare = UserDataSnapshot::Create();
    }
    _spare->KeepRoomFor(kItemsMore);
}

std::shared_ptr<UserDataSnapshot> UserDataSnapshotsManager::Add(
    std::shared_ptr<UserDataSnapshot> snapshot) {
    // Dropping the oldest first keeps the size within the reserved 15, so the append needs no
    // reallocation.
    if (int32_t(_userDataSnapshots.size()) >= MAX_SNAPSHOTS)
        _userDataSnapshots.erase(_userDataSnapshots.begin());
    _userDataSnapshots.push_back(snapshot);
    return snapshot;
}

std::shared_ptr<UserDataSnapshot> UserDataSnapshotsManager::GetSnapshot(int32_t offset) const {
    if (offset > MAX_SNAPSHOTS) {
        pellwick::logging::ZemLog::Error(LOG_EMITTER,
                                         "You are trying to get a too old snapshot. It doesn't "
                                         "exist anymore. Returning the oldest instead");
        offset = MAX_SNAPSHOTS;
    }
    // The reward page counts from 0 once it has taken its snapshot: that means the newest.
    offset = std::max(offset, 1);
    if (_userDataSnapshots.empty()) return nullptr;
    // With 15 held, offset 1 gives index 14; with 3 held, offset 5 gives -2, raised to 0, the
    // oldest.
    const int32_t index = std::max(int32_t(_userDataSnapshots.size()) - offset, 0);
    return _userDataSnapshots[size_t(index)];
}

REGISTER_TYPE(UserDataSnapshotsManager, AScriptableManager) {
    type.FullName("Game.Online.GameSpecific.Snapshots.UserDataSnapshotsManager");
}

}  // namespace game
