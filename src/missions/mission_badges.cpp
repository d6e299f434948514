// The badge of the missions: missions to claim, and new ones.
#include "ui/flow/badges/red_dot_kinds.h"

namespace game {

REGISTER_RED_DOT_KIND(MissionsRedDotEvent);

}  // namespace game
