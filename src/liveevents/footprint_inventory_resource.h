#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "inventory/resources/resource_kinds.h"

namespace game::liveevents {

/// The mountain quest's footprints, an event currency of the player's inventory. It has no name
/// of its own to show.
class FootprintInventoryResource final : public ResourceKind<FootprintInventoryResource> {
public:
    static constexpr std::string_view TYPE_NAME = "FootprintInventoryResource";
    static constexpr const char* RESOURCE_ID = "currency_footprint";

    explicit FootprintInventoryResource(int32_t quantity)
        : ResourceKind(RESOURCE_ID, quantity, ResourceStorage::Value) {}

    std::string AnalyticsType() const override { return "Footprint"; }
    std::optional<std::string> GetLocalizedName() const override { return std::string(); }
};

}  // namespace game::liveevents
