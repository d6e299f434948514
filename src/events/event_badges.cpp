// The badge of the game events: an event not seen yet.
#include "ui/flow/badges/red_dot_kinds.h"

namespace game {

REGISTER_RED_DOT_KIND(EventRedDotEvent);

}  // namespace game
