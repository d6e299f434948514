#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/reflect.h"

namespace pellwick::data::inventory {

/// One resource of the catalogue. Its full id, under which the inventory knows it, is its
/// category's id, "_", and its own id.
struct Resource {
    const std::string& Id() const { return id; }
    bool AllowTracking() const { return allowTracking; }
    const std::string& ResourceType() const { return resourceType; }
    int32_t InitialQuantity() const { return initialQuantity; }
    const std::string& ResourceId() const { return resourceId; }
    const std::string& CategoryId() const { return categoryId; }
    /// "id: gold, allowTracking: True, resourceType: soft, initialQuantity: 100".
    std::string ToString() const;

    std::string id;
    /// False keeps the resource's changes out of analytics.
    bool allowTracking = false;
    /// A free label sent with analytics.
    std::string resourceType;
    /// Granted once to a new player; 0 or less grants nothing.
    int32_t initialQuantity = 0;
    // Filled when the catalogue is indexed; never read from the document.
    std::string resourceId;
    std::string categoryId;
};

/// A category of the catalogue and its resources.
struct ResourceCategory {
    const std::string& Id() const { return id; }
    const std::string& CategoryName() const { return categoryName; }
    const std::vector<Resource>& Items() const { return items; }
    std::string ToString() const;

    std::string id;
    std::string categoryName;
    std::vector<Resource> items;
};

/// The catalogue of resources: the "shop" section of the remote settings document, indexed by
/// full resource id and by category once read.
class ShopDto {
public:
    /// Indexes the categories: run after the JSON reader has filled them.
    void OnAfterDeserialize();

    const std::vector<ResourceCategory>& Categories() const { return resources; }
    /// The resources by full id; the first of a repeated id.
    const engine::OrderedMap<std::string, Resource>& ResourcesById() const {
        return _resourcesById;
    }
    /// The resources of each category by category id; the first of a repeated category.
    const engine::OrderedMap<std::string, std::vector<Resource>>& ResourcesByCategory() const {
        return _resourcesByCategory;
    }
    /// The indexed resources in catalogue order.
    const std::vector<Resource>& Resources() const { return _resourcesValues; }
    const std::vector<std::string>& ResourcesKeys() const { return _resourcesKeys; }
    const Resource* Find(const std::string& resourceId) const;
    std::string ToString() const;

    std::vector<ResourceCategory> resources;

private:
    engine::OrderedMap<std::string, Resource> _resourcesById;
    engine::OrderedMap<std::string, std::vector<Resource>> _resourcesByCategory;
    std::vector<std::string> _resourcesKeys;
    std::vector<Resource> _resourcesValues;
};

/// The part of the remote settings document that holds the catalogue.
struct ShopRemoteSettingsDto {
    const ShopDto& Shop() const { return shop; }
    ShopDto shop;
};

}  // namespace pellwick::data::inventory
