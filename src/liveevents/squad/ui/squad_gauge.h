#pragma once

#include <cstdint>
#include <string>

#include "engine/object/callback.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {
class GaugeRewardRoad;
}

namespace game::liveevents {

/// The squad page's gauge as its animator drives it: the squad's flames along the event's road of
/// milestone rewards. The road's widget belongs to the event screens, which stand above the live
/// events, so a component of theirs answers this. Main thread only.
class ASquadGauge : public engine::Behaviour {
public:
    /// Builds a row for each milestone of `road`, done at `value`, with the currency's icon.
    virtual void Initialize(const GaugeRewardRoad& road, int32_t value,
                            const std::string& currencyIcon) = 0;
    /// The gauge and its rows at `value`, at once.
    virtual void UpdateGaugeRewardsInstant(int32_t value) = 0;
    /// Fills the gauge from `from` by `amount` over about `seconds`; `onEnd` once it stops.
    virtual void AnimateCurrency(int64_t from, int64_t amount, float seconds,
                                 engine::Callback<void()> onEnd) = 0;
    /// Marks won at once the rows of the milestones above `from` and below `to`.
    virtual void AnimateRewardsInstant(int64_t from, int64_t to) = 0;

private:
    REFLECT(ASquadGauge);
};

}  // namespace game::liveevents
