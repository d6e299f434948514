/*
 * Passes the squad page's gauge calls on to the widget in `road`, which holds the rows and runs
 * the fills. Initialize builds the rows that the later calls mark, so it comes first. Without a
 * road, nothing is drawn.
 */
#include "events_screens/ui/squad_reward_gauge.h"

#include "engine/reflect/type_registry.h"
#include "events_screens/ui/gauge_reward_container_ui.h"

namespace game::events {

void SquadRewardGauge::Initialize(const GaugeRewardRoad& gaugeRoad, int32_t value,
                                  const std::string& currencyIcon) {
    if (!road) return;
    road->Initialize(gaugeRoad, value, currencyIcon);
    // The road's own gauge shows the player's share of the currency; this one is the squad's.
    road->UpdateGaugeRewardsInstant(value);
}

void SquadRewardGauge::UpdateGaugeRewardsInstant(int32_t value) {
    if (road) road->UpdateGaugeRewardsInstant(value);
}

void SquadRewardGauge::AnimateCurrency(int64_t from, int64_t amount, float seconds,
                                       engine::Callback<void()> onEnd) {
    if (!road) {
        // There is no fill to wait for, so the end callback runs at once, inside this call.
        if (onEnd) onEnd();
        return;
    }
    // Stored before the fill starts; it replaces the callback of an earlier fill, even when empty.
    road->onCurrencyAnimationEnd = std::move(onEnd);
    road->AnimateCurrency(from, amount, seconds);
}

void SquadRewardGauge::AnimateRewardsInstant(int64_t from, int64_t to) {
    if (road) road->AnimateRewardsInstant(from, to);
}

REGISTER_TYPE(SquadRewardGauge, liveevents::ASquadGauge) { type.Field("road", &SquadRewardGauge::road); }

}  // namespace game::events
