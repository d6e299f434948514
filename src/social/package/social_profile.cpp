/*
 * Turns a profile into text and back, and fetches the player's own profile from the game server.
 * Both serialisers and the answer reader work through the run-time type in ProfileType: `make`
 * creates the object, and the registered fields are then filled in at its whole-object address, so
 * fields added by the game's type need no code here. The JSON form is left to the engine's reader,
 * while the packed form is split by hand and converted one field at a time. The fetch borrows its
 * session from the auth module's connection, so a login has to come first.
 */
#include "social/package/social_profile.h"

#include <algorithm>
#include <cctype>

#include "engine/text/utf.h"
#include "platform/game_server/game_server_client.h"
#include "social/package/auth_module.h"

namespace pellwick::social {

namespace gs = platform::gameserver;

REGISTER_TYPE(ASocialProfile) {
    type.Field("userId", &ASocialProfile::userId);
    type.Field("userName", &ASocialProfile::userName);
}

REGISTER_TYPE(AProfileModule, AModule) {}

REGISTER_TYPE(GameServerProfileModule, AProfileModule) {
    type.Field("_gameServerAuthModule", &GameServerProfileModule::_gameServerAuthModule);
}

namespace {

// The address of the whole object, which the type registry's fields are relative to.
void* Whole(ASocialProfile& profile) { return dynamic_cast<void*>(&profile); }
// A dynamic_cast to a void pointer gives the start of the most derived object. That can differ
// from `&profile` when the game's type has another base ahead of ASocialProfile.
const void* Whole(const ASocialProfile& profile) { return dynamic_cast<const void*>(&profile); }

int32_t HashOf(const std::optional<std::string>& text) {
    return text ? engine::StableUtf16Hash(*text) : 0;
}

/// A field's value in its plain text form: text as it is, numbers as written, truth values as
/// "True" or "False", an absent value as empty text.
std::string TextOf(const engine::JsonValue& value) {
    switch (value.GetType()) {
        case engine::JsonValue::Type::Null:
            return {};
        case engine::JsonValue::Type::Bool:
            return value.AsBool() ? "True" : "False";
        case engine::JsonValue::Type::String:
        case engine::JsonValue::Type::Number:
            return value.Text();
        default:
            return value.Write();
    }
}

/// A text converted to a field's type; none when it does not convert.
std::optional<engine::JsonValue> ValueFor(const engine::TypeInfo& type, const std::string& text) {
    const engine::TypeInfo* target = &type;
    // An optional field is converted as its element type. An absent name is packed as
    // "userName:;", and its empty text then becomes an empty string value here, not null.
    if (target->Kind() == engine::TypeKind::Optional) target = &target->Element();
    switch (target->Kind()) {
        case engine::TypeKind::String:
            return engine::JsonValue(text);
        case engine::TypeKind::Bool: {
            std::string lower = text;
            // std::tolower is undefined for negative values, hence the unsigned char parameter.
            // Ignoring case lets the "True" that TextOf writes be read back.
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (lower == "true") return engine::JsonValue(true);
            if (lower == "false") return engine::JsonValue(false);
            return std::nullopt;
        }
        case engine::TypeKind::Int:
        case engine::TypeKind::UInt:
        case engine::TypeKind::Float:
        case engine::TypeKind::Enum:
            try {
                // Numbers and enum values are read as JSON, so "12" converts and empty text gives
                // none. Text such as "true" is valid JSON too; whether it fits the field is left
                // to ReadValue in Deserialize.
                return engine::JsonValue::Parse(text);
            } catch (const engine::JsonError&) {
                return std::nullopt;
            }
        default:
            return std::nullopt;
    }
}

}  // namespace

void ASocialProfile::Apply(const ASocialProfile& other) {
    userId = other.userId;
    userName = other.userName;
}

bool ASocialProfile::Equals(const ASocialProfile* other) const {
    if (!other) return false;
    if (other == this) return true;
    return userId == other->userId && userName == other->userName;
}

bool ASocialProfile::EqualsObject(const ASocialProfile* other) const {
    if (!other) return false;
    if (other == this) return true;
    // On a polymorphic object typeid gives the concrete type, so this must follow the null check.
    // Two different game types with the same id and name pass Equals but differ here.
    if (typeid(*other) != typeid(*this)) return false;
    return Equals(other);
}

int32_t ASocialProfile::GetHashCode() const {
    // The arithmetic is unsigned because signed overflow would be undefined, while this wraps. The
    // factor also makes the order count: hashes 2 and 5 give 794 ^ 5 = 799, but 5 and 2 give 1985
    // ^ 2 = 1987.
    const uint32_t id = static_cast<uint32_t>(HashOf(userId)) * 397u;
    return static_cast<int32_t>(id ^ static_cast<uint32_t>(HashOf(userName)));
}

std::string JsonStringSerializer::Serialize(const ASocialProfile& profile) const {
    // Field positions come from `_type`, not from the object, so the caller has to pass a profile
    // of that type.
    return engine::WriteValue(Whole(profile), *_type.type).Write();
}

std::shared_ptr<ASocialProfile> JsonStringSerializer::Deserialize(
    const std::optional<std::string>& text) const {
    std::shared_ptr<ASocialProfile> profile = _type.make();
    if (!text || text->empty()) return profile;
    engine::ReadJsonText(*text, *_type.type, Whole(*profile));
    return profile;
}

std::string PackedStringSerializer::Serialize(const ASocialProfile& profile) const {
    std::string text;
    for (const engine::FieldInfo* field : _type.type->Fields()) {
        const engine::JsonValue value =
            engine::WriteValue(field->In(Whole(profile)), field->Type());
        // Each pair ends with a separator, the last one included: id "a1" and name "Bob" give
        // "userId:a1;userName:Bob;". Nothing is escaped.
        text += field->name + TUPLE_SEPERATOR + TextOf(value) + FIELDS_SEPARATOR;
    }
    return text;
}

std::shared_ptr<ASocialProfile> PackedStringSerializer::Deserialize(
    const std::optional<std::string>& text) const {
    std::shared_ptr<ASocialProfile> profile = _type.make();
    if (!text) return profile;
    size_t start = 0;
    // The bound includes the text's size, so a closing ';' yields one last empty piece, which has
    // no colon and is skipped. For "userId:a1;" the pieces start at 0 and 10, and the next start,
    // 11, ends the loop.
    while (start <= text->size()) {
        const size_t end = std::min(text->find(FIELDS_SEPARATOR, start), text->size());
        const std::string piece = text->substr(start, end - start);
        start = end + 1;
        const size_t colon = piece.find(TUPLE_SEPERATOR);
        if (colon == std::string::npos) continue;
        const std::string name = piece.substr(0, colon);
        // The value stops at a second colon: "userName:a:b" gives "a".
        const size_t next = piece.find(TUPLE_SEPERATOR, colon + 1);
        const std::string value = piece.substr(
            colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
        const engine::FieldInfo* field = GetFieldInfoByName(*_type.type, name);
        if (!field) continue;
        const auto converted = ValueFor(field->Type(), value);
        if (!converted) continue;
        // A value the field refuses is dropped and the remaining pairs are still read. Unknown
        // names and unconvertible values are passed over in the same way, so one bad pair does not
        // cost the whole profile. When a name occurs twice, the later readable value wins.
        try {
            engine::ReadValue(*converted, field->Type(), field->In(Whole(*profile)));
        } catch (const engine::JsonError&) {
        }
    }
    return profile;
}

const engine::FieldInfo* PackedStringSerializer::GetFieldInfoByName(const engine::TypeInfo& type,
                                                                    std::string_view name) {
    for (const engine::FieldInfo* field : type.Fields()) {
        if (field->name == name) return field;
    }
    return nullptr;
}

ProfileResponse GameServerProfileModule::ReadProfileResponse(std::string_view text,
                                                             const ProfileType& type) {
    // A JsonError from here is not caught by DoAsyncGetUserProfile, which handles only ApiError,
    // so an unreadable answer reaches the awaiting caller as an exception rather than as KO.
    const engine::JsonValue json = engine::JsonValue::Parse(text, "the answer of get_user_profile");
    if (!json.IsObject())
        throw engine::JsonError("the answer of get_user_profile is not an object");
    ProfileResponse response;
    response.status = ResponseStatus::OK;
    if (const engine::JsonValue* status = json.Find("status"))
        engine::ReadValue(*status, engine::TypeOf<ResponseStatus>(), &response.status);
    if (const engine::JsonValue* message = json.Find("errorMessage");
        message && message->IsString())
        response.errorMessage = message->Text();
    // Made before "user" is looked up, so a response returned from here carries a profile even
    // when the server sent none.
    response.user = type.make();
    if (const engine::JsonValue* user = json.Find("user"); user && user->IsObject())
        engine::ReadRecord(*user, *type.type, Whole(*response.user));
    return response;
}

engine::Task<ProfileResponse> GameServerProfileModule::AsyncGetUserProfile(
    std::shared_ptr<ASocialProfile> profile, ProfileType type) {
    co_return co_await DoAsyncGetUserProfile(std::move(profile), std::move(type));
}

engine::Task<ProfileResponse> GameServerProfileModule::DoAsyncGetUserProfile(
    std::shared_ptr<ASocialProfile> profile, ProfileType type, ProfileResponseCallback callback) {
    ProfileResponse response{ResponseStatus::KO, nullptr, std::nullopt};
    bool refused = false;
    try {
        const std::shared_ptr<GameServerConnection> connection =
            _gameServerAuthModule ? _gameServerAuthModule->GameServerConnection() : nullptr;
        // This is not an ApiError, so it passes the handler below and reaches the caller; a
        // missing login is not turned into a KO response.
        if (!connection) throw std::logic_error("Fetching the profile needs a login first");
        const std::shared_ptr<gs::Session> session = co_await connection->AsyncGetSession();
        const gs::RpcResult result =
            co_await connection->Client()->RpcAsync(session, RPC_GET_USER_PROFILE, "null");
        response = ReadProfileResponse(result.payload, type);
        if (callback) callback(response);
    } catch (const gs::ApiError&) {
        refused = true;
    }
    if (refused) {
        // A refused call hands back the caller's own profile with KO, so `user` alone does not
        // show that anything was loaded; the status has to be checked.
        response.user = profile;
        response.status = ResponseStatus::KO;
        if (callback) callback(response);
    }
    co_return response;
}

}  // namespace pellwick::social
