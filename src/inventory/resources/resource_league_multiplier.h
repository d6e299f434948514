#pragma once

#include <string>

namespace game {

class IInventoryResource;

/// The factor of the loaded live operations' additional league multipliers for a resource:
/// gold, gadget tokens and trainings have theirs, every other kind (and none) 1.
float GetMultiplierFromInventoryResource(const IInventoryResource* resource);
/// The same for the resource that a reward id names.
float GetMultiplierFromInventoryResource(const std::string& resourceId);

}  // namespace game
