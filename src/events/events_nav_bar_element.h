#pragma once

#include "engine/reflect/reflect.h"
#include "ui/flow/navbar/nav_bar_element.h"

namespace game {

/// The events button of the bottom bar, which the events feature declares as an entry of the
/// bar's slot: golden while a current game event has not been shown to the player.
class EventsNavBarElement : public uiflow::NavBarElement {
public:
    bool TryGolden() const override;

private:
    REFLECT(EventsNavBarElement);
};

}  // namespace game
