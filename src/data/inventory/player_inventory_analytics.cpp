#include "data/inventory/player_inventory_analytics.h"

#include "analytics/analytics_service.h"
#include "data/inventory/shop_catalogue.h"

namespace pellwick::data::inventory {

PlayerInventoryAnalytics::PlayerInventoryAnalytics(analytics::AnalyticsService* analytics,
                                                   std::shared_ptr<const ShopDto> shopConfig)
    : _analytics(analytics), _shopConfig(std::move(shopConfig)) {}

void PlayerInventoryAnalytics::OnItemChanged(const std::string& resourceId, int32_t amount,
                                             int32_t balance, const std::string& source,
                                             const std::string& funnelId,
                                             const analytics::AnalyticsParameters* context) {
    const Resource* resource = _shopConfig ? _shopConfig->Find(resourceId) : nullptr;
    if (resource && !resource->AllowTracking()) return;
    if (!_analytics) return;
    auto& pool = analytics::AnalyticsService::ParamDictPool();
    auto pooled = pool.GetOne();
    analytics::AnalyticsParameters& parameters = *pooled;
    if (context) {
        for (const auto& [key, value] : *context) parameters[key] = value;
    }
    parameters["resource_name"] = resourceId;
    parameters["amount"] = amount;
    parameters["balance"] = balance;
    if (!source.empty()) parameters["source"] = source;
    if (!funnelId.empty() && !parameters.contains("funnel_id")) parameters["funnel_id"] = funnelId;
    if (resource && !resource->ResourceType().empty())
        parameters["type"] = resource->ResourceType();
    parameters["category"] =
        resource ? resource->CategoryId() : resourceId.substr(0, resourceId.find_first_of("._"));
    _analytics->SendEvent(amount > 0 ? RECEIVE_EVENT : SPEND_EVENT, float(amount), &parameters);
    pool.ReturnOne(std::move(pooled));
}

}  // namespace pellwick::data::inventory
