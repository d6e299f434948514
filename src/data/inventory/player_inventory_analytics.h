#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analytics/analytics_parameters.h"
#include "engine/object/ref.h"

namespace pellwick::analytics {
class AnalyticsService;
}

namespace pellwick::data::inventory {

class ShopDto;

/// Reports each change of a quantity as "resource_receive" or "resource_spend", with the
/// resource's catalogue type and category, unless the catalogue turns its tracking off.
class PlayerInventoryAnalytics {
public:
    static constexpr const char* RECEIVE_EVENT = "resource_receive";
    static constexpr const char* SPEND_EVENT = "resource_spend";

    /// A null service sends nothing.
    PlayerInventoryAnalytics(analytics::AnalyticsService* analytics,
                             std::shared_ptr<const ShopDto> shopConfig);

    /// The context's entries go with the event; the resource, amount, balance, type and
    /// category, and a given source, replace context entries of the same key, while a funnel id
    /// of the context is kept over the given one.
    void OnItemChanged(const std::string& resourceId, int32_t amount, int32_t balance,
                       const std::string& source, const std::string& funnelId,
                       const analytics::AnalyticsParameters* context);

private:
    engine::Ref<analytics::AnalyticsService> _analytics;
    std::shared_ptr<const ShopDto> _shopConfig;
};

}  // namespace pellwick::data::inventory
