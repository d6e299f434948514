/*
 * Tests skin ownership: the constructor resolves the row's value to a skin id, and `Test` asks the
 * factory for its quantity.
 */
#include "inventory/resources/resource_requirements.h"

#include "gamedata/requirements/requirement_kind_registry.h"
#include "gamedata/tables/requirement_tables.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"

namespace game::gamedata {

SkinOwnedRequirement::SkinOwnedRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row) {
    std::shared_ptr<SkinInventoryResource> skin;
    // An id that is not a skin leaves `Value` empty, which `Test` answers with false.
    if (InventoryResourceFactory::TryGetResourceFromResourceId(RequirementValueOf(row), 1, skin))
        Value = skin->SkinId();
}

std::optional<bool> SkinOwnedRequirement::Test(RequirementsFactory& factory) {
    return !Value.empty() && factory.GetQuantity(Value) > 0;
}

QUORVANE_REQUIREMENT_KIND("Skin", SkinOwnedRequirement);

}  // namespace game::gamedata
