// The badges of the gadgets: new and upgradable gadgets.
#include "ui/flow/badges/red_dot_kinds.h"

namespace game {

REGISTER_RED_DOT_KIND(GadgetRedDotEvent);

}  // namespace game
