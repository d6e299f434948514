#include "social/game/quorvane_social_service.h"

#include "engine/reflect/type_registry.h"

namespace game::social {

REGISTER_TYPE(QuorvaneSocialProfile, pellwick::social::ASocialProfile) {
    type.Field("champName", &QuorvaneSocialProfile::champName);
    type.Field("trophies", &QuorvaneSocialProfile::trophies);
    type.Field("power", &QuorvaneSocialProfile::power);
    type.Field("icon", &QuorvaneSocialProfile::icon);
    type.Field("skinId", &QuorvaneSocialProfile::skinId);
    type.Field("ownedShapes", &QuorvaneSocialProfile::ownedShapes);
    type.Field("ownedGadgets", &QuorvaneSocialProfile::ownedGadgets);
    type.Field("favoriteGadget", &QuorvaneSocialProfile::favoriteGadget);
    type.Field("ownedMojis", &QuorvaneSocialProfile::ownedMojis);
    type.Field("favoriteMoji", &QuorvaneSocialProfile::favoriteMoji);
    type.Field("abilities", &QuorvaneSocialProfile::abilities);
    type.Field("isVip", &QuorvaneSocialProfile::isVip);
    type.Field("facebookName", &QuorvaneSocialProfile::facebookName);
    type.Field("lastOnlineTime", &QuorvaneSocialProfile::lastOnlineTime);
    type.Field("online", &QuorvaneSocialProfile::online);
    type.Field("referrerId", &QuorvaneSocialProfile::referrerId);
    type.Field("referredFriendsCount", &QuorvaneSocialProfile::referredFriendsCount);
}

REGISTER_TYPE(QuorvaneSocialService) {}

}  // namespace game::social
