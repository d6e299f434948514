#pragma once

#include <memory>

#include "engine/scene/behaviour.h"

namespace game {

class CharacterData;

/// A racer of the scene as the rules below the race's runtime see it: the record of inputs it
/// links. The race character is the one kind; the training writes the player champ's levels
/// into that record through this base. Main thread only.
class ARacer : public engine::Behaviour {
public:
    /// The record the racer races with; never null once the racer has woken.
    virtual const std::shared_ptr<CharacterData>& LinkedCharacterData() const = 0;
};

}  // namespace game
