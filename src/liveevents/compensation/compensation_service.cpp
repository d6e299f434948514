/*
 * Holds a private copy of the compensation list stored in the player's data and filters it against
 * the inventory. Start-up resolves the data cache and the inventory, then reads the list once;
 * later reads happen when RefreshCompensation is called. Whether an entry is claimed is not kept
 * in the list: it is worked out at each query from the inventory's quantity of the entry's marker.
 */
#include "liveevents/compensation/compensation_service.h"

#include "data/cloud/data_cache.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace pellwick::compensation {

// Both are named because AsyncInit asks the locator for them and reads the list from the cache
// straight away.
std::vector<services::ServiceClass> CompensationService::GetDependencyClasses() {
    return {&engine::TypeOf<data::DataCache>(),
            &engine::TypeOf<data::inventory::PlayerInventoryService>()};
}

engine::Task<services::ServiceInitializationResponse> CompensationService::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    _dataCache = engine::Ref<data::DataCache>(locator.GetService<data::DataCache>());
    _playerInventory = engine::Ref<data::inventory::PlayerInventoryService>(
        locator.GetService<data::inventory::PlayerInventoryService>());
    // The cache must be bound before this call; with none, the refresh would produce an empty
    // list.
    RefreshCompensation();
    co_return services::ServiceInitializationResponse::Success();
}

// The list already read stays available after a reset, but a refresh without a cache replaces it
// with an empty one.
void CompensationService::ResetService() { _dataCache = nullptr; }

CompensationService* CompensationService::Instance() {
    return services::ServicesManager::Instance().GetService<CompensationService>(true);
}

void CompensationService::RefreshCompensation() {
    data::DataCache* cache = _dataCache.Get();
    const auto stored =
        cache && cache->HasDataKey(CompensationKey)
            ? cache->GetObject<CompensationList>(CompensationKey, nullptr, false)
            : nullptr;
    // The data cache keeps the object it decoded; ours is a copy that a claim never touches.
    _current = stored ? std::make_shared<CompensationList>(*stored)
                      : std::make_shared<CompensationList>();
}

std::vector<Compensation> CompensationService::GetEligibleCompensations() const {
    std::vector<Compensation> eligible;
    const data::inventory::PlayerInventoryService* inventory = _playerInventory.Get();
    for (const Compensation& compensation : _current->compensations) {
        if (compensation.compensationId.empty()) {
            // Without an id it could be claimed for ever: it is never offered.
            logging::ZemLog::Warning("CompensationService",
                                     "a stored compensation without an id is not offered");
            continue;
        }
        // A compensation with the id "gift7" is held back as soon as the inventory has a nonzero
        // quantity of "compensation_gift7". Without an inventory no marker can be checked, and
        // each entry with an id counts as eligible.
        if (inventory && inventory->GetQuantity(GetCompensationId(compensation)) != 0) continue;
        eligible.push_back(compensation);
    }
    return eligible;
}

// This builds the full list on each call, so it also repeats the warning for each stored entry
// without an id.
bool CompensationService::HasEligibleCompensation() const {
    return !GetEligibleCompensations().empty();
}

// The hide flag is not among the registered fields; its default is false, so a resource shows
// unless the constructor is told otherwise.
REGISTER_TYPE(CompensationResource) {
    type.FullName("Pellwick.Compensation.CompensationResource")
        .Field("resourceId", &CompensationResource::resourceId)
        .Field("quantity", &CompensationResource::quantity);
}

REGISTER_TYPE(Compensation) {
    type.FullName("Pellwick.Compensation.Compensation")
        .Field("compensationId", &Compensation::compensationId)
        .Field("messageKey", &Compensation::messageKey)
        .Field("fallbackMessage", &Compensation::fallbackMessage)
        .Field("titleKey", &Compensation::titleKey)
        .Field("customTitle", &Compensation::customTitle)
        .Field("compensationDate", &Compensation::compensationDate)
        .Field("compensation", &Compensation::compensation);
}

REGISTER_TYPE(CompensationList) {
    type.FullName("Pellwick.Compensation.CompensationList")
        .Field("compensations", &CompensationList::compensations);
}

REGISTER_TYPE(CompensationService, services::Service) {
    type.FullName("Pellwick.Compensation.CompensationService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::compensation
