#pragma once

#include <cstdint>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

/// The count that an element spawned over a collected item shows ("+3"); the rewards' label
/// derives from it, so that the race can set it without knowing the rewards. Main thread only.
class ACollectibleQuantityDisplay : public engine::Behaviour {
public:
    virtual void UpdateQuantity(int32_t quantity) = 0;

private:
    REFLECT(ACollectibleQuantityDisplay);
};

}  // namespace game
