#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/object/lazy.h"
#include "engine/reflect/reflect.h"
#include "social/package/request_response.h"

namespace pellwick::data {
class DataCache;
}
namespace pellwick::social {
class ARequestModule;
}
namespace pellwick::backend::login {
struct SocialUser;
}

namespace game {

class GemsPurchasePrice;
namespace social {
class QuorvaneSocialProfile;
}

namespace characters {

/// The player's coach name: a generated default name until the player picks one, the count of
/// renames (the first few are free, later ones cost gems) and the exchange with the public
/// profile on the game server. The name itself lives in the public profile only. A data-asset
/// manager; main thread only.
class PlayerNameManager : public AScriptableManager {
public:
    static constexpr const char* DEFAULT_NAME_LOCA_KEY = "DEFAULT_NAME";
    static constexpr const char* DEFAULT_CHAMP_NAME_LOCA_KEY = "DEFAULT_CHAMP_NAME";
    static constexpr const char* NAME_CHANGE_COUNT_KEY = "NameChangeCount";
    /// Where older saves kept the name; read only by the save migrations, removed here.
    static constexpr const char* PlayerNameKey = "playerName";
    /// Below this many trophies every start gives a player who never chose a name a fresh
    /// default name.
    static constexpr int32_t FIRST_STEP_TROPHIES = 50;

    /// The coach name of the public profile; empty while no profile is known.
    std::string PlayerName() const;
    std::string ChampName() const;
    /// The asset's limits, kept within a byte.
    uint8_t MinCharacterCount() const;
    uint8_t MaxCharacterCount() const;
    bool IsUsingSocialUserName() const { return _isUsingSocialUserName; }

    /// Successful normal renames; a write is marked for the next cloud upload.
    int32_t NameChangeCount() const;
    void SetNameChangeCount(int32_t count);

    /// Renames after the server's name check; an empty name is refused without a call. A
    /// success counts as a rename.
    engine::Task<pellwick::social::RequestResponse> TryChangeCoachName(
        std::optional<std::string> name);
    /// Renames with the server's name check skipped, which it grants only to the generated form,
    /// "Coach" and four digits; never counts.
    engine::Task<pellwick::social::RequestResponse> TryChangeCoachNameWithoutNameCheck(
        std::optional<std::string> name);
    /// False, with the refusal in `response`, for an empty or absent name.
    static bool IsNameValid(const std::optional<std::string>& name,
                            pellwick::social::RequestResponse& response);

    bool CanChangeNameForFree() const;
    int32_t GetRemainingFreeChange() const;
    std::shared_ptr<GemsPurchasePrice> GetRenamePurchasePrice() const;
    bool HasAlreadyChangeName() const;
    /// Whether the name is one the player chose, by a rename: a default name never replaces it.
    bool HasChosenName() const;
    void ResetRenameCount();
    /// Drops the name of older saves (also online) and gives the player a fresh default name,
    /// whether chosen or not: the migrations call it for a name that must go.
    void ResetName();

    /// The collaborators to use instead of the registered services and managers (tests): the
    /// data cache, the request module that reaches the game server, the player's profile, the
    /// external account's user (none when null) and the player's trophies.
    void UseServices(pellwick::data::DataCache* dataCache,
                     pellwick::social::ARequestModule* requests,
                     std::shared_ptr<social::QuorvaneSocialProfile> profile,
                     std::optional<pellwick::backend::login::SocialUser> socialUser,
                     int32_t trophies);

    int32_t minCharacterCount = 1;
    int32_t maxCharacterCount = 12;

protected:
    void OnStart() override;

private:
    REFLECT(PlayerNameManager);

    engine::Task<pellwick::social::RequestResponse> ChangeCoachName(std::string name,
                                                                    bool bypassNameCheck);
    void GenerateDefaultNames();
    std::shared_ptr<social::QuorvaneSocialProfile> Profile() const;
    pellwick::data::DataCache* DataCache() const;
    pellwick::social::ARequestModule* Requests() const;
    int32_t Trophies() const;
    int32_t FreeNameChangeAmount() const;
    int32_t PlayerRenameCost() const;

    bool _useServices = false;
    pellwick::data::DataCache* _dataCache = nullptr;
    pellwick::social::ARequestModule* _requests = nullptr;
    std::shared_ptr<pellwick::backend::login::SocialUser> _testUser;
    int32_t _testTrophies = 0;

    std::shared_ptr<social::QuorvaneSocialProfile> _playerProfile;
    std::shared_ptr<pellwick::backend::login::SocialUser> _socialUser;
    bool _isUsingSocialUserName = false;
};

}  // namespace characters
}  // namespace game
