#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "social/game/quorvane_social_service.h"
#include "social/package/request_module.h"
#include "social/package/request_response.h"

namespace game::liveevents {

namespace ps = pellwick::social;
using social::QuorvaneSocialProfile;

/// One player of a squad as the server lists them: what they added, when they last did (UTC
/// seconds, 0 for never), whether they are on fire, and their profile. Equal by profile.
struct SquadMember {
    int32_t powerContribution = 0;
    int64_t lastContributionTime = 0;
    bool isOnFire = false;
    QuorvaneSocialProfile profile;

    bool operator==(const SquadMember& other) const { return profile.Equals(&other.profile); }
    int32_t GetHashCode() const { return powerContribution; }
    /// Higher contribution first; on a tie the local player first; otherwise equal.
    int32_t CompareTo(const SquadMember& other) const;
    const std::string& UserId() const;
};

/// A friend the player could invite, and whether that friend's squad has room.
struct SquadFriendCandidate : QuorvaneSocialProfile {
    bool squadIsFull = false;
};

// ---- Payloads -----------------------------------------------------------------------------------

struct SquadStatusPayload {
    std::string seasonId;
};
struct AcceptSquadInvitePayload {
    AcceptSquadInvitePayload(std::string userId = {}, bool accept = false)
        : userId(std::move(userId)), accept(accept) {}
    std::string userId;
    bool accept = false;
};
struct SendSquadInvitePayload {
    explicit SendSquadInvitePayload(std::string userId = {}) : userId(std::move(userId)) {}
    std::string userId;
};
struct ListSquadInvitesPayload {};
struct GetSquadCandidatesPayload {
    explicit GetSquadCandidatesPayload(bool generate = false) : generateRecommendations(generate) {}
    bool generateRecommendations = false;
};
struct SetSquadContributionPayload {
    explicit SetSquadContributionPayload(int32_t power = 0) : power(power) {}
    int32_t power = 0;
};
struct ResetSquadPayload {};
/// Part of the wire format, though no purchase sends it: a purchase is announced by a push.
struct PurchasedSquadOfferPayload {
    explicit PurchasedSquadOfferPayload(std::string id = {}) : squadOfferId(std::move(id)) {}
    std::string squadOfferId;
};

// ---- Responses ----------------------------------------------------------------------------------

struct SquadStatusResponse : ps::RequestResponse {
    int32_t powerContribution = 0;
    bool isOnFire = false;
    /// Absent when the answer carried none, which the status call takes as a failure.
    std::optional<std::vector<SquadMember>> members;
    std::string seasonId;
};
struct AcceptSquadInviteResponse : ps::RequestResponse {};
struct SendSquadInviteResponse : ps::RequestResponse {};
struct ListSquadInvitesResponse : ps::RequestResponse {
    std::optional<std::vector<QuorvaneSocialProfile>> users;
};
struct GetSquadCandidatesResponse : ps::RequestResponse {
    std::optional<std::vector<SquadFriendCandidate>> friends;
    std::optional<std::vector<QuorvaneSocialProfile>> recommendations;
};
struct SetSquadContributionResponse : ps::RequestResponse {};
struct ResetSquadResponse : ps::RequestResponse {};
struct PurchasedSquadOfferResponse : ps::RequestResponse {};

// ---- Requests -----------------------------------------------------------------------------------

/// A squad call: its fixed name and a payload record of type P.
template <class P, class R>
class SquadRequest : public ps::ARequest<R> {
public:
    explicit SquadRequest(P payload = {})
        : ps::ARequest<R>(std::make_shared<ps::RecordPayload<P>>(std::move(payload))) {}
    const P& Sent() const { return static_cast<const ps::RecordPayload<P>&>(*this->Payload).value; }
};

#define QUORVANE_SQUAD_REQUEST(Class, Payload, Response, CallName)          \
    class Class : public SquadRequest<Payload, Response> {                   \
    public:                                                                  \
        using SquadRequest::SquadRequest;                                    \
        std::string Name() const override { return CallName; }              \
    }

QUORVANE_SQUAD_REQUEST(GetSquadStatusRequest, SquadStatusPayload, SquadStatusResponse,
                       "squad_get_status");
QUORVANE_SQUAD_REQUEST(AcceptSquadInviteRequest, AcceptSquadInvitePayload,
                       AcceptSquadInviteResponse, "squad_accept_invite");
QUORVANE_SQUAD_REQUEST(SendSquadInviteRequest, SendSquadInvitePayload, SendSquadInviteResponse,
                       "squad_send_invite");
QUORVANE_SQUAD_REQUEST(ListSquadInvitesRequest, ListSquadInvitesPayload, ListSquadInvitesResponse,
                       "squad_list_invites");
QUORVANE_SQUAD_REQUEST(GetSquadCandidateRequest, GetSquadCandidatesPayload,
                       GetSquadCandidatesResponse, "squad_get_candidates");
QUORVANE_SQUAD_REQUEST(SetSquadContributionRequest, SetSquadContributionPayload,
                       SetSquadContributionResponse, "squad_set_contribution");
QUORVANE_SQUAD_REQUEST(ResetSquadRequest, ResetSquadPayload, ResetSquadResponse, "squad_reset");
QUORVANE_SQUAD_REQUEST(PurchasedSquadOfferRequest, PurchasedSquadOfferPayload,
                       PurchasedSquadOfferResponse, "squad_offer_purchased");

#undef QUORVANE_SQUAD_REQUEST

// ---- Notifications ------------------------------------------------------------------------------

/// The message of an invitation received (500) or accepted (501): the other player.
struct SquadInviteNotification {
    std::string userId;
};

/// The message of a squad offer a mate bought (503).
struct SquadOfferNotification {
    std::string purchaserId;
    std::string offerId;
    std::string funnelId;
    bool operator==(const SquadOfferNotification&) const = default;
};

/// Reads a notification's flat JSON message into its record; none when it does not parse.
template <class T>
std::optional<T> ReadNotificationMessage(const std::string& message) {
    return engine::TryFromJson<T>(message, nullptr, "a squad notification");
}

}  // namespace game::liveevents
