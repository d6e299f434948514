#pragma once

#include "ui/flow/ui_ids.h"

namespace game::events {

class AGameEvent;

/// The page of a perk-choice event, to which its lobby and its races lead back: the mountain
/// quest's page for the event that climbs by footprints, the Christmas event page for any other.
uiflow::UIIds PerkChoiceEventPage(const AGameEvent& gameEvent);

}  // namespace game::events
