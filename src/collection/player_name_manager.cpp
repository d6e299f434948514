/*
 * Keeps the coach name in the social profile and the rename count in the data cache, and sends
 * name changes through the request module. OnStart looks up the profile and the external user
 * first, because the default name it may generate depends on them. Both public rename calls refuse
 * an empty name and then share ChangeCoachName, which writes the profile, awaits the server and
 * undoes the write on a refusal. Only TryChangeCoachName raises the count, and that count decides
 * which renames are free and whether a later start may replace the name.
 */
#include "collection/player_name_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "backend/login/zem_login.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/terms.h"
#include "engine/time/random.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/core/services_manager.h"
#include "shop/prices/purchase_price.h"
#include "social/game/quorvane_social_service.h"
#include "social/game/third_party_login_manager.h"
#include "social/package/request_module.h"

namespace game::characters {

namespace ps = pellwick::social;
using pellwick::backend::login::SocialUser;

namespace {

/// The first `count` characters of a UTF-8 text, never splitting one.
std::string FirstCharacters(const std::string& text, size_t count) {
    size_t end = 0;
    for (size_t seen = 0; end < text.size() && seen < count; ++seen) {
        // One round takes a lead byte and then its continuation bytes (10xxxxxx), so `count` means
        // code points, not bytes: "éab" with a count of 2 takes 2 + 1 bytes and gives "éa". A
        // shorter text comes back whole.
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

// The clamp has to come before the cast, which alone would wrap: 300 becomes 255 here instead of
// 44, and -1 becomes 0.
uint8_t ToByte(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

social::QuorvaneSocialService* SocialService() {
    return pellwick::services::ServicesManager::Instance()
        .GetService<social::QuorvaneSocialService>(true);
}

}  // namespace

uint8_t PlayerNameManager::MinCharacterCount() const { return ToByte(minCharacterCount); }
uint8_t PlayerNameManager::MaxCharacterCount() const { return ToByte(maxCharacterCount); }

void PlayerNameManager::UseServices(pellwick::data::DataCache* dataCache,
                                    ps::ARequestModule* requests,
                                    std::shared_ptr<social::QuorvaneSocialProfile> profile,
                                    std::optional<SocialUser> socialUser, int32_t trophies) {
    // Once this is set, the accessors return the values given here even when they are null,
    // without falling back to the registered services. Call it before OnStart, which takes over
    // _testUser as the external user.
    _useServices = true;
    _dataCache = dataCache;
    _requests = requests;
    _playerProfile = std::move(profile);
    _testUser = socialUser ? std::make_shared<SocialUser>(*socialUser) : nullptr;
    _testTrophies = trophies;
}

pellwick::data::DataCache* PlayerNameManager::DataCache() const {
    if (_useServices) return _dataCache;
    return pellwick::services::ServicesManager::Instance().GetService<pellwick::data::DataCache>(
        true);
}

ps::ARequestModule* PlayerNameManager::Requests() const {
    if (_useServices) return _requests;
    social::QuorvaneSocialService* service = SocialService();
    return service ? service->RequestModule() : nullptr;
}

int32_t PlayerNameManager::Trophies() const {
    if (_useServices) return _testTrophies;
    TrophyRoadManager* road = RunningManager<TrophyRoadManager>();
    Currency* trophies = road ? road->Trophies() : nullptr;
    return trophies ? trophies->CurrentValue() : 0;
}

int32_t PlayerNameManager::FreeNameChangeAmount() const {
    // Without loaded game data, a default-constructed GeneralConfig supplies the number, so
    // callers get a value either way. PlayerRenameCost() works the same way.
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data ? data->GeneralConfig().FreeNameChangeAmount()
                : gamedata::GeneralConfig().FreeNameChangeAmount();
}

int32_t PlayerNameManager::PlayerRenameCost() const {
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data ? data->GeneralConfig().PlayerRenameCost()
                : gamedata::GeneralConfig().PlayerRenameCost();
}

void PlayerNameManager::OnStart() {
    if (!_useServices) {
        if (social::QuorvaneSocialService* service = SocialService())
            _playerProfile = service->SocialProfile();
        ThirdPartyLoginManager* login = RunningManager<ThirdPartyLoginManager>();
        const SocialUser* user = login ? login->GetThirdPartyUser() : nullptr;
        // A copy of its own, so later use does not depend on the login manager's pointer staying
        // valid.
        _socialUser = user ? std::make_shared<SocialUser>(*user) : nullptr;
    } else {
        _socialUser = _testUser;
    }
    // Has to follow the user lookup, since GenerateDefaultNames prefers the external name. With no
    // counted rename, 49 trophies bring a new default name and 50 keep the present one.
    if (Trophies() < FIRST_STEP_TROPHIES && !HasChosenName()) GenerateDefaultNames();
    if (_socialUser && !_socialUser->userName.empty())
        _isUsingSocialUserName = PlayerName() == _socialUser->userName;
    SetIsStarted(true);
}

std::shared_ptr<social::QuorvaneSocialProfile> PlayerNameManager::Profile() const {
    // The social service replaces its profile whenever it loads it again.
    if (!_useServices) {
        if (social::QuorvaneSocialService* service = SocialService()) {
            if (auto current = service->SocialProfile()) return current;
        }
    }
    // The profile from OnStart or UseServices, used when the service is absent or has none at the
    // moment. It may be null too, so callers check.
    return _playerProfile;
}

std::string PlayerNameManager::PlayerName() const {
    const auto profile = Profile();
    // A profile that holds no name reads the same as no profile: as an empty text.
    return profile ? profile->userName.value_or("") : std::string();
}

std::string PlayerNameManager::ChampName() const {
    const auto profile = Profile();
    return profile ? profile->champName.value_or("") : std::string();
}

int32_t PlayerNameManager::NameChangeCount() const {
    pellwick::data::DataCache* cache = DataCache();
    return cache ? cache->GetInt(NAME_CHANGE_COUNT_KEY, 0) : 0;
}

void PlayerNameManager::SetNameChangeCount(int32_t count) {
    if (pellwick::data::DataCache* cache = DataCache())
        cache->SetInt(NAME_CHANGE_COUNT_KEY, count, true);
}

bool PlayerNameManager::IsNameValid(const std::optional<std::string>& name,
                                    ps::RequestResponse& response) {
    // `response` is written only on a refusal, so a caller can return it as it stands after false.
    if (name && !name->empty()) return true;
    response.status = ps::ResponseStatus::KO;
    response.code = ps::RequestResponseCode::INVALID_ARGUMENT;
    response.message = "Name can't be empty";
    return false;
}

bool PlayerNameManager::CanChangeNameForFree() const {
    return NameChangeCount() < FreeNameChangeAmount();
}

int32_t PlayerNameManager::GetRemainingFreeChange() const {
    // With 3 free changes, a count of 1 leaves 2, while a count of 5 gives 0 and not -2.
    return CanChangeNameForFree() ? FreeNameChangeAmount() - NameChangeCount() : 0;
}

std::shared_ptr<GemsPurchasePrice> PlayerNameManager::GetRenamePurchasePrice() const {
    return std::make_shared<GemsPurchasePrice>(PlayerRenameCost());
}

bool PlayerNameManager::HasAlreadyChangeName() const {
    // A name equal to the external account's counts here even without a counted rename.
    // HasChosenName() leaves that case out, so a start with few trophies can still replace such a
    // name.
    return NameChangeCount() >= 1 || _isUsingSocialUserName;
}

bool PlayerNameManager::HasChosenName() const { return NameChangeCount() >= 1; }

// Also makes HasChosenName() false again, so the next start below FIRST_STEP_TROPHIES generates a
// default name.
void PlayerNameManager::ResetRenameCount() { SetNameChangeCount(0); }

void PlayerNameManager::ResetName() {
    // The rename count stays as it is: a reset name gives back no free renames.
    if (pellwick::data::DataCache* cache = DataCache()) {
        if (cache->HasDataKey(PlayerNameKey)) cache->DeleteKey(PlayerNameKey);
    }
    GenerateDefaultNames();
}

void PlayerNameManager::GenerateDefaultNames() {
    // Used only when there is no external name. An external name is instead cut to
    // MaxCharacterCount() characters and passed straight to ChangeCoachName, so neither branch
    // raises the rename count.
    const int number = engine::Random::Range(1000, 10000);
    // Applied in the background: a refusal waits for the next start. Only the generated form
    // may skip the server's name rule; the account's name meets all of it.
    if (_socialUser && !_socialUser->userName.empty())
        ChangeCoachName(FirstCharacters(_socialUser->userName, MaxCharacterCount()), false);
    else
        TryChangeCoachNameWithoutNameCheck(engine::Terms::Get(DEFAULT_NAME_LOCA_KEY) +
                                           std::to_string(number));
}

engine::Task<ps::RequestResponse> PlayerNameManager::TryChangeCoachName(
    std::optional<std::string> name) {
    ps::RequestResponse response;
    if (!IsNameValid(name, response)) co_return response;
    response = co_await ChangeCoachName(*name, false);
    // Counted only after an OK, so a refused name uses up no free rename.
    if (response.status == ps::ResponseStatus::OK) SetNameChangeCount(NameChangeCount() + 1);
    co_return response;
}

engine::Task<ps::RequestResponse> PlayerNameManager::TryChangeCoachNameWithoutNameCheck(
    std::optional<std::string> name) {
    ps::RequestResponse response;
    if (!IsNameValid(name, response)) co_return response;
    co_return co_await ChangeCoachName(*name, true);
}

// `name` is taken by value because the coroutine uses it after the await: GenerateDefaultNames
// passes a temporary and does not wait, so a reference would dangle.
engine::Task<ps::RequestResponse> PlayerNameManager::ChangeCoachName(std::string name,
                                                                     bool bypassNameCheck) {
    ps::RequestResponse response;
    ps::ARequestModule* requests = Requests();
    // Holding the shared pointer keeps this object alive across the await, and the undo below
    // reaches the same object that was changed, even if the service has replaced its profile
    // meanwhile.
    std::shared_ptr<social::QuorvaneSocialProfile> profile = Profile();
    if (!profile || !requests) {
        response.code = ps::RequestResponseCode::NO_CONNECTION;
        response.message = "The social profile is not loaded";
        co_return response;
    }
    // The profile shows the new name at once and takes the previous one back on a refusal.
    const std::optional<std::string> previous = profile->userName;
    profile->userName = name;
    engine::JsonValue changes = engine::JsonValue::MakeObject();
    changes.Set("userName", engine::JsonValue(name));
    // The key is sent only when set; a normal rename carries `userName` alone.
    if (bypassNameCheck) changes.Set("bypassNameCheck", engine::JsonValue(true));
    auto request = std::make_shared<ps::NamedRequest>(
        "update_user_profile", std::make_shared<ps::JsonPayload>(std::move(changes)));
    response = co_await requests->CallRequest(request);
    if (response.status != ps::ResponseStatus::OK) {
        // `previous` is an optional, so a profile that had no name goes back to having none, not
        // to an empty text.
        profile->userName = previous;
        co_return response;
    }
    // Reached only once the server has accepted the name; a refusal leaves both this flag and the
    // cached profile below untouched.
    _isUsingSocialUserName = _socialUser && name == _socialUser->userName;
    if (pellwick::data::DataCache* cache = DataCache()) {
        const ps::JsonStringSerializer serializer(
            ps::ProfileType::Of<social::QuorvaneSocialProfile>());
        // The whole profile is written, not just the name, so the cached text matches the object
        // in memory.
        cache->SetStringInFile(social::QuorvaneSocialProfile::PROFILE_CACHE_KEY,
                               serializer.Serialize(*profile));
    }
    co_return response;
}

REGISTER_TYPE(PlayerNameManager, AScriptableManager) {
    type.FullName("Game.Characters.PlayerNameManager");
    type.Field("minCharacterCount", &PlayerNameManager::minCharacterCount, engine::Optional);
    type.Field("maxCharacterCount", &PlayerNameManager::maxCharacterCount, engine::Optional);
}

}  // namespace game::characters
