/*
 * Builds the payload of the profile update and registers, for the other payloads, the responses
 * and the notifications, the key under which each field is read or written. These keys are the
 * contract with the server, so a C++ member can be renamed freely while its key must stay.
 */
#include "social/game/social_requests.h"

#include "engine/reflect/type_registry.h"

namespace game::social {

UpdateProfileRequest::UpdateProfileRequest(const SocialProfileUpdatedFields& fields,
                                           bool bypassNameCheck) {
    engine::JsonValue payload = fields.ToJson();
    // A marker already among the changed fields keeps its own value, whatever it is; otherwise
    // true is added. With the flag false nothing is added, and the payload is just the changed
    // fields.
    if (bypassNameCheck && !fields.Contains(BYPASS_NAME_CHECK))
        payload.Set(BYPASS_NAME_CHECK, engine::JsonValue(true));
    Payload = std::make_shared<ps::JsonPayload>(std::move(payload));
}

REGISTER_TYPE(AddFriendPayload) {
    type.Field("userId", &AddFriendPayload::userId);
    type.Field("friendlistUnlocked", &AddFriendPayload::friendlistUnlocked);
    type.Field("source", &AddFriendPayload::source);
}

REGISTER_TYPE(DeleteFriendPayload) { type.Field("userId", &DeleteFriendPayload::userId); }

REGISTER_TYPE(DeleteUserProfilePayload) {}

REGISTER_TYPE(ImportFacebookFriendsRequestPayload) {
    type.Field("token", &ImportFacebookFriendsRequestPayload::token);
}

// The member is `friend_` because `friend` is a C++ keyword; the key has no underscore. Responses
// also name RequestResponse as their base.
REGISTER_TYPE(AddFriendResponse, ps::RequestResponse) {
    type.Field("friend", &AddFriendResponse::friend_);
}

REGISTER_TYPE(GetFriendRequestResponse, ps::RequestResponse) {
    type.Field("friends", &GetFriendRequestResponse::friends);
    type.Field("limit", &GetFriendRequestResponse::limit);
}

REGISTER_TYPE(ImportFacebookFriendsResponse, ps::RequestResponse) {
    type.Field("facebookName", &ImportFacebookFriendsResponse::facebookName);
    type.Field("friends", &ImportFacebookFriendsResponse::friends);
}

// Notifications are plain records without a response base, and share the "friend" key with the
// response above.
REGISTER_TYPE(FriendNotification) {
    type.Field("friend", &FriendNotification::friend_);
    type.Field("source", &FriendNotification::source);
}

REGISTER_TYPE(FriendReferralNotification) {
    type.Field("userId", &FriendReferralNotification::userId);
    type.Field("count", &FriendReferralNotification::count);
}

REGISTER_TYPE(CustomerSupportNotification) {
    type.Field("displayName", &CustomerSupportNotification::displayName);
    type.Field("reason", &CustomerSupportNotification::reason);
}

}  // namespace game::social
