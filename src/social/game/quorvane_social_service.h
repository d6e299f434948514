#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <tsl/ordered_map.h>

#include "engine/async/task.h"
#include "engine/object/signal.h"
#include "engine/reflect/json.h"
#include "social/package/social_service.h"

namespace game::social {

/// The fields of a profile changed since it was last cleared, by their serialised key, in the
/// order they first changed; a later change of a field overwrites its value. It is what the
/// profile update sends, and is never stored.
class SocialProfileUpdatedFields {
public:
    void Set(const std::string& key, engine::JsonValue value) { _fields[key] = std::move(value); }
    const engine::JsonValue* Find(const std::string& key) const {
        const auto found = _fields.find(key);
        return found == _fields.end() ? nullptr : &found->second;
    }
    bool Contains(const std::string& key) const { return _fields.count(key) > 0; }
    bool Empty() const { return _fields.empty(); }
    size_t Size() const { return _fields.size(); }
    const tsl::ordered_map<std::string, engine::JsonValue>& Fields() const { return _fields; }
    /// The fields as one JSON object.
    engine::JsonValue ToJson() const;

private:
    tsl::ordered_map<std::string, engine::JsonValue> _fields;
};

/// The player's public profile as the game server keeps it for the player, friends, squad
/// members and tournament opponents; its keys are the field names. The player's own profile is
/// one object for the whole run, which the friend list, the referrals and the screens share.
class QuorvaneSocialProfile : public pellwick::social::ASocialProfile {
public:
    static constexpr const char* PROFILE_CACHE_KEY = "social.profile";

    QuorvaneSocialProfile() = default;
    QuorvaneSocialProfile(const QuorvaneSocialProfile& other);
    QuorvaneSocialProfile& operator=(const QuorvaneSocialProfile& other);

    /// This is the local player's profile (same game-server user id, absent equals absent).
    bool isPlayer() const;

    /// Takes over the other profile's public values: identity and flags without recording a
    /// change, names only when not empty, the rest through SetField; never `lastOnlineTime`.
    /// Raises `onApplyProfile` at the end.
    void Apply(const QuorvaneSocialProfile& profile);
    void Apply(const ASocialProfile& other) override;

    /// Stores `value` in `field` and records it under `propertyName`, unless the value is
    /// unchanged. Two text lists of the same length count as unchanged.
    template <class T>
    void SetField(T& field, const T& value, const std::string& propertyName);

    using ASocialProfile::Equals;
    /// The base's equality, and the same trophies, skin, power, last activity and VIP flag.
    virtual bool Equals(const QuorvaneSocialProfile* other) const;
    /// False for profiles of another concrete type, else the profile equality above.
    bool EqualsObject(const ASocialProfile* other) const;
    int32_t GetHashCode() const override;
    /// Negative when this profile comes first: more trophies first, then more power.
    int32_t CompareTo(const QuorvaneSocialProfile& other) const;
    /// Copies every stored value, keeping this object's listeners and changed fields.
    void CopyValuesFrom(const ASocialProfile& other) override;

    /// The player's profile kept on the device; the same object on every call while the cache
    /// holds it, a new empty one when nothing is stored.
    static std::shared_ptr<QuorvaneSocialProfile> LoadLocal();
    /// Keeps the profile on the device and marks it for the next upload; always true.
    static bool Save(const std::shared_ptr<QuorvaneSocialProfile>& profile);

    /// No coach icon, favourite emoji, skin or favourite gadget.
    bool IsEmpty() const;
    void ClearFields() { socialProfileUpdatedFields.reset(); }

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

    /// Raised at the end of every Apply; never stored.
    engine::Signal<> onApplyProfile;
    /// The fields changed since the last clear; none before the first change. Never stored.
    std::optional<SocialProfileUpdatedFields> socialProfileUpdatedFields;

private:
    static engine::JsonValue ToJsonValue(int32_t value) { return engine::JsonValue(value); }
    static engine::JsonValue ToJsonValue(bool value) { return engine::JsonValue(value); }
    static engine::JsonValue ToJsonValue(const std::optional<std::string>& value) {
        return value ? engine::JsonValue(*value) : engine::JsonValue(nullptr);
    }
    static engine::JsonValue ToJsonValue(const std::vector<std::string>& value);
};

/// The game's social service: the package's service over the game's profile, reached by every
/// game feature through `Instance`.
class QuorvaneSocialService : public pellwick::social::SocialService<QuorvaneSocialProfile> {
public:
    /// The registered service, found once and kept; none while nothing is registered.
    static QuorvaneSocialService* Instance();
    /// Starts the service when it has not logged in yet and the device is online; answers
    /// whether it is logged in now.
    engine::Task<bool> InitializeIfNeeded();

    /// Forgets the service found (tests register a new one for each case).
    static void ForgetInstance();
};

// ---- Implementation ----------------------------------------------------------------------

template <class T>
void QuorvaneSocialProfile::SetField(T& field, const T& value, const std::string& propertyName) {
    if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        // Lists are compared by their length only: the same length keeps the current list.
        if (field.size() == value.size()) return;
    } else {
        if (field == value) return;
    }
    field = value;
    if (!socialProfileUpdatedFields) socialProfileUpdatedFields.emplace();
    socialProfileUpdatedFields->Set(propertyName, ToJsonValue(field));
}

}  // namespace game::social
