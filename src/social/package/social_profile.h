#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/json.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_registry.h"
#include "social/package/module.h"

namespace pellwick::social {

class GameServerAuthModule;

/// What other players see of a player; the game's own profile type derives from it. The
/// game's type adds its fields and registers itself with this as its base.
class ASocialProfile {
public:
    virtual ~ASocialProfile() = default;

    /// Copies the identity of another profile into this one.
    virtual void Apply(const ASocialProfile& other);
    /// Copies every stored value of a profile of the same type into this one, which keeps its
    /// own listeners: the player's profile stays one object however often it is loaded.
    virtual void CopyValuesFrom(const ASocialProfile& other) { ASocialProfile::Apply(other); }
    /// Equal ids and names (absent equals absent); the same object is always equal.
    virtual bool Equals(const ASocialProfile* other) const;
    /// As above, and false for profiles of different concrete types.
    bool EqualsObject(const ASocialProfile* other) const;
    /// (hash of userId * 397) ^ hash of userName, with the stable text hash; 0 for absent parts.
    virtual int32_t GetHashCode() const;

    std::optional<std::string> userId;
    std::optional<std::string> userName;
};

/// How the package makes and reads profiles of the game's type, which it knows only at run time.
struct ProfileType {
    const engine::TypeInfo* type = nullptr;
    std::function<std::shared_ptr<ASocialProfile>()> make;

    template <class T>
    static ProfileType Of() {
        return ProfileType{&engine::TypeOf<T>(), [] { return std::make_shared<T>(); }};
    }
};

/// Turns a profile into text and back.
template <class T>
class ISocialProfileSerializer {
public:
    virtual ~ISocialProfileSerializer() = default;
    virtual std::string Serialize(const T& profile) const = 0;
    virtual std::shared_ptr<T> Deserialize(const std::optional<std::string>& text) const = 0;
};

/// A profile as a flat JSON record of its fields.
class JsonStringSerializer {
public:
    explicit JsonStringSerializer(ProfileType type) : _type(std::move(type)) {}
    std::string Serialize(const ASocialProfile& profile) const;
    /// A new default profile for an absent or empty text.
    std::shared_ptr<ASocialProfile> Deserialize(const std::optional<std::string>& text) const;

private:
    ProfileType _type;
};

/// A profile as "name:value;" pairs of its fields; a value cannot hold ':' or ';'.
class PackedStringSerializer {
public:
    static constexpr char FIELDS_SEPARATOR = ';';
    static constexpr char TUPLE_SEPERATOR = ':';

    explicit PackedStringSerializer(ProfileType type) : _type(std::move(type)) {}
    std::string Serialize(const ASocialProfile& profile) const;
    std::shared_ptr<ASocialProfile> Deserialize(const std::optional<std::string>& text) const;
    /// The first field of that name among the type's fields, or none.
    static const engine::FieldInfo* GetFieldInfoByName(const engine::TypeInfo& type,
                                                       std::string_view name);

private:
    ProfileType _type;
};

/// Typed forms of the two serialisers, for the game's profile type.
template <class T, class Serializer>
class TypedSerializer : public ISocialProfileSerializer<T> {
public:
    TypedSerializer() : _inner(ProfileType::Of<T>()) {}
    std::string Serialize(const T& profile) const override { return _inner.Serialize(profile); }
    std::shared_ptr<T> Deserialize(const std::optional<std::string>& text) const override {
        return std::static_pointer_cast<T>(_inner.Deserialize(text));
    }

private:
    Serializer _inner;
};

/// The answer of a profile fetch; also the keys of the server's JSON. Read with the flat reader,
/// so an answer without "status" reads as OK.
struct ProfileResponse {
    ResponseStatus status = ResponseStatus::OK;
    std::shared_ptr<ASocialProfile> user;
    std::optional<std::string> errorMessage;
};

using ProfileResponseCallback = std::function<void(const ProfileResponse&)>;

/// Fetches the player's own public profile.
class AProfileModule : public AConfigurableModule<IProfileConfig> {
public:
    /// `profile` is the caller's current profile, whose type the answer takes.
    virtual engine::Task<ProfileResponse> AsyncGetUserProfile(
        std::shared_ptr<ASocialProfile> profile, ProfileType type) = 0;
};

class GameServerProfileModule : public AProfileModule {
public:
    static constexpr const char* PERSONAL_STORAGE_COLLECTION = "personal";
    static constexpr const char* PERSONAL_STORAGE_KEY = "player_data";
    static constexpr const char* RPC_GET_USER_PROFILE = "get_user_profile";

    engine::Task<ProfileResponse> AsyncGetUserProfile(std::shared_ptr<ASocialProfile> profile,
                                                      ProfileType type) override;
    engine::Task<ProfileResponse> DoAsyncGetUserProfile(std::shared_ptr<ASocialProfile> profile,
                                                        ProfileType type,
                                                        ProfileResponseCallback callback = {});
    /// Reads a "get_user_profile" answer: keys it lacks take zero values, a missing "user" a
    /// default profile.
    static ProfileResponse ReadProfileResponse(std::string_view text, const ProfileType& type);

private:
    REFLECT(GameServerProfileModule);

    engine::Ref<GameServerAuthModule> _gameServerAuthModule;
};

}  // namespace pellwick::social
