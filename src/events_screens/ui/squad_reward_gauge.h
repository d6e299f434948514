#pragma once

#include "engine/object/ref.h"
#include "liveevents/squad/ui/squad_gauge.h"

namespace game::events {

class GaugeRewardContainerUI;

/// The squad page's gauge drawn as the event screens' road of milestone rewards: a card over
/// each milestone, done once the squad reaches it and won as a fill passes it.
class SquadRewardGauge : public liveevents::ASquadGauge {
public:
    void Initialize(const GaugeRewardRoad& road, int32_t value,
                    const std::string& currencyIcon) override;
    void UpdateGaugeRewardsInstant(int32_t value) override;
    void AnimateCurrency(int64_t from, int64_t amount, float seconds,
                         engine::Callback<void()> onEnd) override;
    void AnimateRewardsInstant(int64_t from, int64_t to) override;

    engine::Ref<GaugeRewardContainerUI> road;

private:
    REFLECT(SquadRewardGauge);
};

}  // namespace game::events
