/*
 * Builds the record that follows one ad through its steps and copies a provider's answer into it,
 * leaving the funnel id and location as the constructor set them.
 */
#include "shop/ads/controllers/ad_data.h"

#include <fmt/format.h>

#include "engine/text/guid.h"
#include "engine/time/clock.h"

namespace pellwick::ads {

AdData::AdData(std::string location, AD_TYPE adType, ACTION action, std::string funnelId,
               const ContextMap* context, bool forceShouldDisplay)
    : funnelId(std::move(funnelId)),
      location(std::move(location)),
      forceShouldDisplay(forceShouldDisplay),
      adType(adType),
      action(action) {
    if (context) this->context = *context;
    // The parameter has been moved from, so the test reads the member. Whole seconds lead the id:
    // 1.9 seconds after the epoch gives "1_".
    if (this->funnelId.empty()) {
        const int64_t seconds = (engine::Clock::UtcNowTicks() - engine::Clock::UnixEpochTicks) /
                                engine::Clock::TicksPerSecond;
        this->funnelId = fmt::format("{0}_{1}", seconds, engine::Guid::NewGuid().ToString("N"));
    }
}

// Overwrites these six fields even when the response holds defaults.
void AdData::MigrateFromAdResponse(const AdResponse& response) {
    revenue = response.revenue;
    networkName = response.networkName;
    currency = response.currency;
    mediationName = response.mediationName;
    adUnitIdentifier = response.adUnitIdentifier;
    placement = response.placement;
}

}  // namespace pellwick::ads
