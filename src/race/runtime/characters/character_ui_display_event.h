#pragma once

#include <cstdint>
#include <memory>

#include "core/events/event_bus.h"

namespace game {

class Equipment;
class SkinDto;
namespace deterministic {
class PermaBoostItemData;
}

enum class CharacterUIDisplayEnum : int32_t { DISPLAY = 0, HIDE = 1 };

/// Asks the champ shown behind a screen to appear with a skin, a gadget and a perma-boost's
/// effects, or to go; sent on the game-wide bus by the screens that borrow a champ view, and
/// answered by the view's champ.
class CharacterUIDisplayEvent : public events::ObjectEvent {
public:
    CharacterUIDisplayEnum displayState = CharacterUIDisplayEnum::DISPLAY;
    std::shared_ptr<const SkinDto> skin;
    std::shared_ptr<Equipment> equipment;
    std::shared_ptr<deterministic::PermaBoostItemData> permaBoostItem;
};

}  // namespace game
