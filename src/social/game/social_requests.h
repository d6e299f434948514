#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "social/game/quorvane_social_service.h"
#include "social/package/request_module.h"
#include "social/package/request_response.h"

namespace game::social {

namespace ps = pellwick::social;

// ---- Payloads ----------------------------------------------------------------------------

struct AddFriendPayload {
    std::string userId;
    bool friendlistUnlocked = false;
    std::string source;
};

struct DeleteFriendPayload {
    std::string userId;
};

/// Sent as an empty object.
struct DeleteUserProfilePayload {};

struct ImportFacebookFriendsRequestPayload {
    std::string token;
};

// ---- Responses ---------------------------------------------------------------------------

/// The added player; absent when the server left it out, which is no success.
struct AddFriendResponse : ps::RequestResponse {
    std::optional<QuorvaneSocialProfile> friend_;
};

struct GetFriendRequestResponse : ps::RequestResponse {
    /// Absent when the answer carried none.
    std::optional<std::vector<QuorvaneSocialProfile>> friends;
    /// The most friends a player may have.
    int32_t limit = 50;
};

struct ImportFacebookFriendsResponse : ps::RequestResponse {
    std::optional<std::string> facebookName;
    std::optional<std::vector<QuorvaneSocialProfile>> friends;
};

// ---- Requests ----------------------------------------------------------------------------

class AddFriendRequest : public ps::ARequest<AddFriendResponse> {
public:
    explicit AddFriendRequest(AddFriendPayload payload)
        : ARequest(std::make_shared<ps::RecordPayload<AddFriendPayload>>(std::move(payload))) {}
    std::string Name() const override { return "add_friend"; }
};

class DeleteFriendRequest : public ps::ARequest<ps::RequestResponse> {
public:
    explicit DeleteFriendRequest(DeleteFriendPayload payload)
        : ARequest(std::make_shared<ps::RecordPayload<DeleteFriendPayload>>(std::move(payload))) {}
    std::string Name() const override { return "delete_friend"; }
};

class DeleteUserProfileRequest : public ps::ARequest<ps::RequestResponse> {
public:
    DeleteUserProfileRequest()
        : ARequest(std::make_shared<ps::RecordPayload<DeleteUserProfilePayload>>()) {}
    std::string Name() const override { return "delete_user_profile"; }
};

/// Without a payload; one object serves every fetch, so its throttle holds across them.
class GetFriendRequest : public ps::ARequest<GetFriendRequestResponse> {
public:
    GetFriendRequest() = default;
    std::string Name() const override { return "get_friends_list"; }
};

class ImportFacebookFriendsRequest : public ps::ARequest<ImportFacebookFriendsResponse> {
public:
    explicit ImportFacebookFriendsRequest(ImportFacebookFriendsRequestPayload payload)
        : ARequest(std::make_shared<ps::RecordPayload<ImportFacebookFriendsRequestPayload>>(
              std::move(payload))) {}
    std::string Name() const override { return "import_facebook_friends"; }
};

/// Sends the changed fields of the player's profile. The marker that skips the server's name
/// check goes into this call's payload only: the set it was made from stays as it was, so a
/// name typed later is checked.
class UpdateProfileRequest : public ps::ARequest<ps::RequestResponse> {
public:
    static constexpr const char* BYPASS_NAME_CHECK = "bypassNameCheck";

    UpdateProfileRequest(const SocialProfileUpdatedFields& fields, bool bypassNameCheck);
    std::string Name() const override { return "update_user_profile"; }
};

class ValidateReferralRequest : public ps::ARequest<ps::RequestResponse> {
public:
    ValidateReferralRequest() = default;
    std::string Name() const override { return "validate_referral"; }
};

// ---- Notification payloads ---------------------------------------------------------------

/// A friend added (300) or removed (301), and the page the invitation came from.
struct FriendNotification {
    QuorvaneSocialProfile friend_;
    std::string source;
};

/// A player counted as the receiver's referral (302), and the receiver's count.
struct FriendReferralNotification {
    std::string userId;
    int32_t count = 0;
};

/// The coach name that customer support gave the player (400).
struct CustomerSupportNotification {
    std::string displayName;
    std::string reason;
};

}  // namespace game::social
