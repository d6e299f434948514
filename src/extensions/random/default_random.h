#pragma once

#include <cstdint>
#include <limits>

#include "engine/time/random.h"

namespace pellwick::extensions {

/// A seeded generator for a caller that passed none: its seed comes from the engine's one
/// unseeded source, so that a test or a replay that seeds the engine gets the same draws.
inline engine::SubtractiveRandom NewDefaultRandom() {
    return engine::SubtractiveRandom(engine::Random::Range(0, std::numeric_limits<int32_t>::max()));
}

}  // namespace pellwick::extensions
