#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "social/package/social_service.h"

namespace game::social {

/// The player's public profile as the game server keeps it for the player, friends, squad
/// members and tournament opponents; its keys are the field names.
class QuorvaneSocialProfile : public pellwick::social::ASocialProfile {
public:
    static constexpr const char* PROFILE_CACHE_KEY = "social.profile";

    std::optional<std::string> champName;
    int32_t trophies = 0;
    int32_t power = 0;
    std::optional<std::string> icon;
    std::optional<std::string> skinId;
    int32_t ownedShapes = 0;
    int32_t ownedGadgets = 0;
    std::optional<std::string> favoriteGadget;
    int32_t ownedMojis = 0;
    std::optional<std::string> favoriteMoji;
    std::vector<std::string> abilities;
    bool isVip = false;
    std::optional<std::string> facebookName;
    int64_t lastOnlineTime = 0;
    bool online = false;
    std::optional<std::string> referrerId;
    int32_t referredFriendsCount = 0;
};

/// The game's social service: the package's service over the game's profile.
// TODO(social): the cached accessor and the lazy start of the game's social service.
class QuorvaneSocialService : public pellwick::social::SocialService<QuorvaneSocialProfile> {};

}  // namespace game::social
