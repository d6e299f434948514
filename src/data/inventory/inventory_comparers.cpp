#include "data/inventory/inventory_comparers.h"

#include "data/inventory/player_inventory.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::data::inventory {

namespace {

ComparerResult Compare(int64_t local, int64_t remote) {
    if (local > remote) return ComparerResult::LOCAL_IS_MORE_ADVANCED;
    if (remote > local) return ComparerResult::REMOTE_IS_MORE_ADVANCED;
    return ComparerResult::LOCAL_IS_EQUIVALENT_TO_REMOTE;
}

int32_t QuantityOf(const PlayerInventory& inventory, const std::string& resourceId) {
    const ResourceItem* item = inventory.Find(resourceId);
    return item ? item->quantity : 0;
}

}  // namespace

std::string ToString(ComparerResult result) {
    switch (result) {
        case ComparerResult::LOCAL_IS_MORE_ADVANCED:
            return "LOCAL_IS_MORE_ADVANCED";
        case ComparerResult::REMOTE_IS_MORE_ADVANCED:
            return "REMOTE_IS_MORE_ADVANCED";
        case ComparerResult::LOCAL_IS_EQUIVALENT_TO_REMOTE:
            return "LOCAL_IS_EQUIVALENT_TO_REMOTE";
        case ComparerResult::FAILED_FETCHING_REMOTE:
            return "FAILED_FETCHING_REMOTE";
        case ComparerResult::SKIPPED_FETCHING_REMOTE:
            return "SKIPPED_FETCHING_REMOTE";
    }
    return std::to_string(int32_t(result));
}

ComparerResult MaxResourceInventoryComparer::ShouldKeepLocal(const PlayerInventory& local,
                                                             const PlayerInventory& remote) const {
    return Compare(QuantityOf(local, _resourceId), QuantityOf(remote, _resourceId));
}

ComparerResult NbResourceInventoryComparer::ShouldKeepLocalStatic(const PlayerInventory& local,
                                                                  const PlayerInventory& remote) {
    return Compare(int64_t(local.Items().size()), int64_t(remote.Items().size()));
}

REGISTER_TYPE(ComparerResult) {
    type.FullName("Pellwick.PlayerInventory.ComparerResult")
        .Value("LOCAL_IS_MORE_ADVANCED", ComparerResult::LOCAL_IS_MORE_ADVANCED)
        .Value("REMOTE_IS_MORE_ADVANCED", ComparerResult::REMOTE_IS_MORE_ADVANCED)
        .Value("LOCAL_IS_EQUIVALENT_TO_REMOTE", ComparerResult::LOCAL_IS_EQUIVALENT_TO_REMOTE)
        .Value("FAILED_FETCHING_REMOTE", ComparerResult::FAILED_FETCHING_REMOTE)
        .Value("SKIPPED_FETCHING_REMOTE", ComparerResult::SKIPPED_FETCHING_REMOTE);
}

REGISTER_TYPE(AInventoryComparer, engine::Object) {
    type.FullName("Pellwick.PlayerInventory.AInventoryComparer");
}

REGISTER_TYPE(MaxResourceInventoryComparer, AInventoryComparer) {
    type.FullName("Pellwick.PlayerInventory.MaxResourceInventoryComparer")
        .Field("_resourceId", &MaxResourceInventoryComparer::_resourceId);
}

REGISTER_TYPE(NbResourceInventoryComparer, AInventoryComparer) {
    type.FullName("Pellwick.PlayerInventory.NbResourceInventoryComparer");
}

}  // namespace pellwick::data::inventory
