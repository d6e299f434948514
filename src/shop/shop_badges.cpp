// The badge of the shop: a free or a new offer.
#include "ui/flow/badges/red_dot_kinds.h"

namespace game {

REGISTER_RED_DOT_KIND(ShopRedDotEvent);

}  // namespace game
