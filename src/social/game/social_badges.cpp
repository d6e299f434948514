// The badges of the friends: new friends, and referral rewards waiting.
#include "ui/flow/badges/red_dot_kinds.h"

namespace game {

REGISTER_RED_DOT_KIND(FriendRedDotEvent);
REGISTER_RED_DOT_KIND(FriendRewardRedDotEvent);

}  // namespace game
