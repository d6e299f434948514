#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/events/event_bus.h"
#include "race/runtime/characters/character_animator.h"

namespace game {

class Equipment;

/// Asks the menu champion to take a gadget (or none), an idle pose and an animator trigger; sent
/// on the game-wide bus by the lobby, and heard by the champ view and the tutorial.
struct CharacterUpdateEvent : events::IEvent {
    CharacterUpdateEvent() = default;
    CharacterUpdateEvent(std::shared_ptr<Equipment> gadget, IdleType idle, std::string trigger = {})
        : equipment(std::move(gadget)), idleType(idle), animatorTrigger(std::move(trigger)) {}
    std::shared_ptr<Equipment> equipment;
    IdleType idleType = IdleType::IDLE;
    std::string animatorTrigger;
};

}  // namespace game
