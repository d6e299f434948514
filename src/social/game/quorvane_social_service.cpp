/*
 * Implements the player profile's copying, merging, comparison and local storage, and the access
 * to the social service that holds the player's own profile. Copying takes the values over as they
 * are, while Apply merges an incoming profile through SetField and then raises onApplyProfile.
 * Equality and hash look at a small set of fields, and the ordering at trophies and power only.
 * The service pointer is cached once found, and isPlayer relies on it to recognise the player's
 * own entry.
 */
#include "social/game/quorvane_social_service.h"

#include "backend/connectivity/online_checker_service.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/utf.h"
#include "services/core/services_manager.h"
#include "social/package/service_lookup.h"

namespace game::social {

namespace {

// Returns a reference to the static pointer, so Instance and ForgetInstance can write the cache
// through it.
QuorvaneSocialService*& CachedInstance() {
    static QuorvaneSocialService* instance = nullptr;
    return instance;
}

// A missing text hashes to 0, so profiles without a skin can be hashed too.
int32_t HashOf(const std::optional<std::string>& text) {
    return text ? engine::StableUtf16Hash(*text) : 0;
}

uint32_t Mix(uint32_t hash, uint32_t value) { return hash * 397u ^ value; }

}  // namespace

// Writes only the entries held in _fields, so the object carries just those keys and not a whole
// profile.
engine::JsonValue SocialProfileUpdatedFields::ToJson() const {
    engine::JsonValue object = engine::JsonValue::MakeObject();
    for (const auto& [key, value] : _fields) object.Set(key, value);
    return object;
}

engine::JsonValue QuorvaneSocialProfile::ToJsonValue(const std::vector<std::string>& value) {
    engine::JsonValue list = engine::JsonValue::MakeArray();
    for (const std::string& item : value) list.Push(engine::JsonValue(item));
    return list;
}

// The base starts out default-constructed and CopyValuesFrom fills in its part as well, so
// construction and assignment share one list of fields.
QuorvaneSocialProfile::QuorvaneSocialProfile(const QuorvaneSocialProfile& other)
    : ASocialProfile() {
    CopyValuesFrom(other);
}

QuorvaneSocialProfile& QuorvaneSocialProfile::operator=(const QuorvaneSocialProfile& other) {
    if (this != &other) CopyValuesFrom(other);
    return *this;
}

// Base values are copied for any profile type; the rest only when the source is a
// QuorvaneSocialProfile. The list is written by hand, so a new field must be added here or copies
// will lose it.
void QuorvaneSocialProfile::CopyValuesFrom(const ASocialProfile& other) {
    ASocialProfile::Apply(other);
    const auto* profile = dynamic_cast<const QuorvaneSocialProfile*>(&other);
    if (!profile || profile == this) return;
    champName = profile->champName;
    trophies = profile->trophies;
    power = profile->power;
    icon = profile->icon;
    skinId = profile->skinId;
    ownedShapes = profile->ownedShapes;
    ownedGadgets = profile->ownedGadgets;
    favoriteGadget = profile->favoriteGadget;
    ownedMojis = profile->ownedMojis;
    favoriteMoji = profile->favoriteMoji;
    abilities = profile->abilities;
    isVip = profile->isVip;
    facebookName = profile->facebookName;
    lastOnlineTime = profile->lastOnlineTime;
    online = profile->online;
    referrerId = profile->referrerId;
    referredFriendsCount = profile->referredFriendsCount;
}

// Without a service or a profile of the player, playerId is empty, and then only a profile that
// has no user id itself matches.
bool QuorvaneSocialProfile::isPlayer() const {
    QuorvaneSocialService* service = QuorvaneSocialService::Instance();
    const auto player = service ? service->SocialProfile() : nullptr;
    const std::optional<std::string> playerId = player ? player->userId : std::nullopt;
    return userId == playerId;
}

void QuorvaneSocialProfile::Apply(const ASocialProfile& other) {
    if (const auto* profile = dynamic_cast<const QuorvaneSocialProfile*>(&other))
        Apply(*profile);
    else
        ASocialProfile::Apply(other);
}

// Merges an incoming profile into this one. The first five fields are assigned directly; the
// others go through SetField with their key, which from champName on is the name registered for
// reflection below. Listeners are told last, when every field has its new value.
void QuorvaneSocialProfile::Apply(const QuorvaneSocialProfile& profile) {
    userId = profile.userId;
    facebookName = profile.facebookName;
    online = profile.online;
    referrerId = profile.referrerId;
    referredFriendsCount = profile.referredFriendsCount;
    // An incoming profile without a name must not wipe the one already known. The fields from
    // trophies on have no such guard and are passed on even when empty.
    if (profile.userName && !profile.userName->empty())
        SetField(userName, profile.userName, "userName");
    if (profile.champName && !profile.champName->empty())
        SetField(champName, profile.champName, "champName");
    SetField(trophies, profile.trophies, "trophies");
    SetField(power, profile.power, "power");
    SetField(icon, profile.icon, "icon");
    SetField(skinId, profile.skinId, "skinId");
    SetField(ownedShapes, profile.ownedShapes, "ownedShapes");
    SetField(ownedGadgets, profile.ownedGadgets, "ownedGadgets");
    SetField(favoriteGadget, profile.favoriteGadget, "favoriteGadget");
    SetField(ownedMojis, profile.ownedMojis, "ownedMojis");
    SetField(favoriteMoji, profile.favoriteMoji, "favoriteMoji");
    SetField(abilities, profile.abilities, "abilities");
    SetField(isVip, profile.isVip, "isVip");
    // The time of last activity is the server's to tell.
    onApplyProfile.Invoke();
}

bool QuorvaneSocialProfile::EqualsObject(const ASocialProfile* other) const {
    if (!other) return false;
    if (other == this) return true;
    // Demands the exact same type, which makes the static_cast below valid and gives the same
    // answer whichever side asks.
    if (typeid(*other) != typeid(*this)) return false;
    return Equals(static_cast<const QuorvaneSocialProfile*>(other));
}

// Compares only part of the profile: two that differ just in icon or owned gadgets are equal, so
// this cannot serve to detect such changes.
bool QuorvaneSocialProfile::Equals(const QuorvaneSocialProfile* other) const {
    if (!other) return false;
    if (other == this) return true;
    return ASocialProfile::Equals(other) && trophies == other->trophies &&
           skinId == other->skinId && power == other->power &&
           lastOnlineTime == other->lastOnlineTime && isVip == other->isVip;
}

// Mixes the same fields that Equals compares. Keep the two in step, or equal profiles could get
// different hashes.
int32_t QuorvaneSocialProfile::GetHashCode() const {
    uint32_t hash = static_cast<uint32_t>(ASocialProfile::GetHashCode());
    hash = Mix(hash, static_cast<uint32_t>(trophies));
    hash = Mix(hash, static_cast<uint32_t>(HashOf(skinId)));
    hash = Mix(hash, static_cast<uint32_t>(power));
    // Folds the upper 32 bits into the lower ones, so both halves of the time count in the 32-bit
    // hash.
    hash = Mix(hash, static_cast<uint32_t>(lastOnlineTime ^ (lastOnlineTime >> 32)));
    hash = Mix(hash, isVip ? 1u : 0u);
    return static_cast<int32_t>(hash);
}

// Negative means this profile goes first: 500 trophies against 300 gives 300 - 500 = -200. Power
// decides only when trophies are equal, again with the higher value first.
int32_t QuorvaneSocialProfile::CompareTo(const QuorvaneSocialProfile& other) const {
    if (trophies != other.trophies) return other.trophies - trophies;
    return other.power - power;
}

// Without a data cache the caller gets a fresh default profile. With one, such a profile is passed
// along as the default for the lookup.
std::shared_ptr<QuorvaneSocialProfile> QuorvaneSocialProfile::LoadLocal() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return std::make_shared<QuorvaneSocialProfile>();
    return cache->GetObject<QuorvaneSocialProfile>(PROFILE_CACHE_KEY,
                                                   std::make_shared<QuorvaneSocialProfile>(), true);
}

// Writes under the same key that LoadLocal reads. Without a data cache nothing is written, and the
// result is true either way.
bool QuorvaneSocialProfile::Save(const std::shared_ptr<QuorvaneSocialProfile>& profile) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetObject<QuorvaneSocialProfile>(PROFILE_CACHE_KEY, profile, true, true);
    return true;
}

// Judged by four cosmetic fields alone: a profile with a name and 500 trophies still counts as
// empty while none of them is set.
bool QuorvaneSocialProfile::IsEmpty() const {
    const auto empty = [](const std::optional<std::string>& text) {
        return !text || text->empty();
    };
    return empty(icon) && empty(favoriteMoji) && empty(skinId) && empty(favoriteGadget);
}

QuorvaneSocialService* QuorvaneSocialService::Instance() {
    QuorvaneSocialService*& instance = CachedInstance();
    // A failed lookup is not remembered: the pointer stays null and the next call asks again. Once
    // found, it is returned without another lookup until ForgetInstance clears it.
    if (!instance) {
        instance = pellwick::services::ServicesManager::Instance().GetService<QuorvaneSocialService>(
            true);
    }
    return instance;
}

void QuorvaneSocialService::ForgetInstance() { CachedInstance() = nullptr; }

// Returns true at once when already initialized, with no connectivity check. Without a checker, or
// when offline, it returns false before AsyncInit is started, so a later call can try again.
engine::Task<bool> QuorvaneSocialService::InitializeIfNeeded() {
    if (IsInitialized()) co_return true;
    auto* checker = pellwick::social::ServiceLookup::Get<
        pellwick::backend::connectivity::OnlineCheckerService>();
    if (!checker || !co_await checker->IsOnline()) co_return false;
    co_await AsyncInit();
    // A start that could not log in still reports success (the game runs on without the
    // server), so the login itself is what tells.
    co_return IsInitialized();
}

// These names must stay the same as the keys Apply hands to SetField.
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
