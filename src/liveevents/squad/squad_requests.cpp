/*
 * Gives squad members their ranking and id access, and registers the fields of the squad payloads,
 * responses and notifications by name. The registrations tie each name to a struct member, so a
 * field added to a struct in the header needs its own line here to be part of the registered type.
 */
#include "liveevents/squad/squad_requests.h"

#include "engine/reflect/type_registry.h"

namespace game::liveevents {

// Negative means this member comes first: 50 against 30 gives -1, and 30 against 50 gives 1.
// Comparing instead of subtracting avoids integer overflow. A result of 0 means equal rank, not
// the same person, as operator== goes by profile.
int32_t SquadMember::CompareTo(const SquadMember& other) const {
    if (powerContribution != other.powerContribution)
        return powerContribution > other.powerContribution ? -1 : 1;
    if (profile.isPlayer() && !other.profile.isPlayer()) return -1;
    if (other.profile.isPlayer() && !profile.isPlayer()) return 1;
    return 0;
}

// A profile without an id yields a shared empty string that lives as long as the program.
// Otherwise the reference points into this member and must not outlive it.
const std::string& SquadMember::UserId() const {
    static const std::string kNone;
    return profile.userId ? *profile.userId : kNone;
}

REGISTER_TYPE(SquadMember) {
    type.Field("powerContribution", &SquadMember::powerContribution);
    type.Field("lastContributionTime", &SquadMember::lastContributionTime);
    type.Field("isOnFire", &SquadMember::isOnFire);
    type.Field("profile", &SquadMember::profile);
}

// The second argument names the base type, as in the struct's declaration, so only the field added
// to the profile is listed.
REGISTER_TYPE(SquadFriendCandidate, QuorvaneSocialProfile) {
    type.Field("squadIsFull", &SquadFriendCandidate::squadIsFull);
}

REGISTER_TYPE(SquadStatusPayload) { type.Field("seasonId", &SquadStatusPayload::seasonId); }
REGISTER_TYPE(AcceptSquadInvitePayload) {
    type.Field("userId", &AcceptSquadInvitePayload::userId);
    type.Field("accept", &AcceptSquadInvitePayload::accept);
}
REGISTER_TYPE(SendSquadInvitePayload) { type.Field("userId", &SendSquadInvitePayload::userId); }
// Registered without fields, because the struct itself has none.
REGISTER_TYPE(ListSquadInvitesPayload) {}
REGISTER_TYPE(GetSquadCandidatesPayload) {
    type.Field("generateRecommendations", &GetSquadCandidatesPayload::generateRecommendations);
}
REGISTER_TYPE(SetSquadContributionPayload) {
    type.Field("power", &SetSquadContributionPayload::power);
}
REGISTER_TYPE(ResetSquadPayload) {}
REGISTER_TYPE(PurchasedSquadOfferPayload) {
    type.Field("squadOfferId", &PurchasedSquadOfferPayload::squadOfferId);
}

REGISTER_TYPE(SquadStatusResponse, ps::RequestResponse) {
    type.Field("powerContribution", &SquadStatusResponse::powerContribution);
    type.Field("isOnFire", &SquadStatusResponse::isOnFire);
    type.Field("members", &SquadStatusResponse::members);
    type.Field("seasonId", &SquadStatusResponse::seasonId);
}
REGISTER_TYPE(AcceptSquadInviteResponse, ps::RequestResponse) {}
REGISTER_TYPE(SendSquadInviteResponse, ps::RequestResponse) {}
REGISTER_TYPE(ListSquadInvitesResponse, ps::RequestResponse) {
    type.Field("users", &ListSquadInvitesResponse::users);
}
REGISTER_TYPE(GetSquadCandidatesResponse, ps::RequestResponse) {
    type.Field("friends", &GetSquadCandidatesResponse::friends);
    type.Field("recommendations", &GetSquadCandidatesResponse::recommendations);
}
REGISTER_TYPE(SetSquadContributionResponse, ps::RequestResponse) {}
REGISTER_TYPE(ResetSquadResponse, ps::RequestResponse) {}
REGISTER_TYPE(PurchasedSquadOfferResponse, ps::RequestResponse) {}

REGISTER_TYPE(SquadInviteNotification) { type.Field("userId", &SquadInviteNotification::userId); }
// ReadNotificationMessage builds this record from a gift's JSON message, so these names have to
// match the keys in that message.
REGISTER_TYPE(SquadOfferNotification) {
    type.Field("purchaserId", &SquadOfferNotification::purchaserId);
    type.Field("offerId", &SquadOfferNotification::offerId);
    type.Field("funnelId", &SquadOfferNotification::funnelId);
}

}  // namespace game::liveevents
