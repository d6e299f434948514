#pragma once

#include "gamedata/requirements/requirement_kinds.h"

namespace game::gamedata {

/// How much stronger the player is than the opponents of the road level the trophies stand on
/// ("Power Threshold").
QUORVANE_COUNT_REQUIREMENT(PowerThresholdRequirement);

}  // namespace game::gamedata
