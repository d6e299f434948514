#pragma once

#include <memory>
#include <string>

#include "engine/scene/behaviour.h"

namespace game {

class Equipment;
class SkinDto;
enum class IdleType : int32_t;

/// The champ that a champ view films, as the view sees it: the menus put it on screen (the
/// lobby's displayer derives from this), and the view asks it, as it is lent, to take its skin
/// off and to show what the borrower asked for. Main thread only.
class AChampDisplay : public engine::Behaviour {
public:
    /// Shows the champ in `skin` (the player's current skin when null) holding `equipment` (none
    /// when null) in the pose `idleType`, then plays `trigger` unless it is empty.
    virtual void DisplayCharacter(std::shared_ptr<const SkinDto> skin,
                                  std::shared_ptr<Equipment> equipment, IdleType idleType,
                                  const std::string& trigger) = 0;
    /// Takes the skin off: a load under way is cancelled and the model given back.
    virtual void ResetSkin() = 0;
};

}  // namespace game
