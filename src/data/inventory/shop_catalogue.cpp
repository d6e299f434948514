/*
 * Indexes the catalogue after it has been read and renders it as text. OnAfterDeserialize gives
 * resources their full ids and copies them into four tables: by full id, by category, and two
 * parallel lists of keys and values. The tables hold copies, so a later change to the public list
 * of categories shows in them only after another indexing.
 */
#include "data/inventory/shop_catalogue.h"

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"
#include "services/logging/zem_log.h"

namespace pellwick::data::inventory {

namespace {
constexpr size_t kInitialCapacity = 128;
}

std::string Resource::ToString() const {
    return fmt::format("id: {}, allowTracking: {}, resourceType: {}, initialQuantity: {}", id,
                       allowTracking ? "True" : "False", resourceType, initialQuantity);
}

std::string ResourceCategory::ToString() const {
    std::string text = "\nid: " + id + "\ncategoryName: " + categoryName;
    if (items.empty()) return text;
    text += "\nitems:\n\t";
    for (size_t i = 0; i < items.size(); ++i) text += (i ? "\n\t" : "") + items[i].ToString();
    return text;
}

std::string ShopDto::ToString() const {
    std::string text = "\nresources:";
    for (const ResourceCategory& category : resources) text += "\n" + category.ToString();
    return text;
}

// Takes the full id, such as currency_gold, and answers null for an unknown one. The pointer goes
// into the index and does not outlive the next OnAfterDeserialize.
const Resource* ShopDto::Find(const std::string& resourceId) const {
    const auto found = _resourcesById.find(resourceId);
    return found == _resourcesById.end() ? nullptr : &found->second;
}

void ShopDto::OnAfterDeserialize() {
    // Starts from nothing, so indexing again does not report the earlier entries as repeats.
    _resourcesById.clear();
    _resourcesByCategory.clear();
    _resourcesKeys.clear();
    _resourcesValues.clear();
    _resourcesById.reserve(kInitialCapacity);
    _resourcesByCategory.reserve(kInitialCapacity);
    _resourcesKeys.reserve(kInitialCapacity);
    _resourcesValues.reserve(kInitialCapacity);
    for (ResourceCategory& category : resources) {
        if (_resourcesByCategory.contains(category.id)) {
            // A second category of one id would shadow the first: the first is kept whole.
            logging::ZemLog::Error(
                "ShopDto", "Failed to cache category " + category.id + ", it already exists!");
            continue;
        }
        // The ids are written before the copies below are taken, or the tables would hold
        // resources without them. Category currency and resource gold give currency_gold.
        for (Resource& resource : category.items) {
            resource.categoryId = category.id;
            resource.resourceId = category.id + "_" + resource.id;
        }
        _resourcesByCategory[category.id] = category.items;
        for (const Resource& resource : category.items) {
            // Repeats can also come from two categories: a with b_c and a_b with c both give
            // a_b_c. The later resource is left out here but stays in its category's list.
            if (_resourcesById.contains(resource.resourceId)) {
                logging::ZemLog::Error("ShopDto", "Failed to cache resource " +
                                                      resource.resourceId + ", it already exists!");
                continue;
            }
            _resourcesById[resource.resourceId] = resource;
            // Keys and values grow together, so one index means the same resource in both.
            _resourcesKeys.push_back(resource.resourceId);
            _resourcesValues.push_back(resource);
        }
    }
}

REGISTER_TYPE(Resource) {
    type.FullName("Pellwick.PlayerInventory.Resource")
        .Field("id", &Resource::id)
        .Field("allowTracking", &Resource::allowTracking)
        .Field("resourceType", &Resource::resourceType)
        .Field("initialQuantity", &Resource::initialQuantity);
}

REGISTER_TYPE(ResourceCategory) {
    type.FullName("Pellwick.PlayerInventory.ResourceCategory")
        .Field("id", &ResourceCategory::id)
        .Field("categoryName", &ResourceCategory::categoryName)
        .Field("items", &ResourceCategory::items);
}

REGISTER_TYPE(ShopDto) {
    type.FullName("Pellwick.PlayerInventory.ShopDto")
        .Field("resources", &ShopDto::resources)
        .AfterRead(&ShopDto::OnAfterDeserialize);
}

REGISTER_TYPE(ShopRemoteSettingsDto) {
    type.FullName("Pellwick.PlayerInventory.ShopRemoteSettingsDto")
        .Field("shop", &ShopRemoteSettingsDto::shop);
}

}  // namespace pellwick::data::inventory
