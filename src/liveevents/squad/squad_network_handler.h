#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/async/task.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "liveevents/core/live_event.h"
#include "liveevents/squad/squad_offer_events.h"
#include "liveevents/squad/squad_requests.h"

namespace game::liveevents {

class SquadTrainingEvent;

/// How a squad member is shown: training within the last hour, asleep after fourteen hours.
enum class SquadAnimationState : int32_t { Idle = 0, Sleeping = 1, Training = 2 };

/// A squad as the player last saw it: the player's own entry first, then the others in the
/// server's order. `localPowerContribution` is the server's figure for the player.
class SquadStatus {
public:
    int32_t localPowerContribution = 0;
    bool localIsOnFire = false;
    std::vector<SquadMember> squadMembers;
    std::string seasonId;

    bool TryGetMemberFromId(const std::string& userId, SquadMember& member) const;
    bool TrySetMemberContribution(const std::string& userId, int32_t contribution);
    /// Appends unless an equal member is listed.
    void AddMember(const SquadMember& member);
};

/// A squad offer's record: the offer last bought and when (kept for the stored format; nothing
/// writes them), who was in the squad at the last purchase, and the purchases whose announcement
/// has not reached the server yet, in purchase order.
struct SquadOfferSaveObject {
    std::string offerId;
    int64_t lastBought = 0;
    std::vector<MemberFeedback> membersAtPurchaseTime;
    std::vector<SquadOfferPurchasedEvent> pendingPurchases;
};

/// The squad event's record for one season, under event id + "_" + season id in the player's
/// synchronised data. The candidate list and its time stay on the device's copy only in effect:
/// a season change never reads them back.
class SquadSaveObject : public LiveEventSaveObject {
public:
    SquadSaveObject() = default;
    explicit SquadSaveObject(std::string eventId);

    bool isFtueDone = false;
    int32_t playerContribution = 0;
    int32_t lastSeenGroupContribution = 0;
    int32_t lastSeenPlayerContribution = 0;
    SquadOfferSaveObject squadOfferSaveObject;
    int64_t lastCandidateRequestTime = 0;
    std::vector<QuorvaneSocialProfile> savedCandidates;
    std::string squadEventId;

    /// Moves the record to the season's key and takes what that key holds, if anything.
    void UpdateSeasonIdSave(const std::string& seasonId);
    void SetIsFtueDone(bool done);
    void SetPlayerContribution(int32_t value);
    void SetLastSeenGroupContribution(int32_t value);
    void SetLastSeenPlayerContribution(int32_t value);
    void SetSquadOfferSaveObject(SquadOfferSaveObject value);
    void SetLastCandidateRequestTime(int64_t time);
    void SaveCandidate(std::vector<QuorvaneSocialProfile> candidates);
    /// Keeps a copy of the offer record without storing it.
    void SaveSquadOfferSaveObject();
    /// Starts the season again: flags, contributions, claimed index and candidate time cleared,
    /// and the stored record deleted here and on the back end.
    void Reset();
    void Save() override;

private:
    REFLECT(SquadSaveObject);
};

/// A squad mate joined through an invitation the player accepted.
struct NewPlayerJoinSquad : events::IEvent {
    std::string userId;
    bool operator==(const NewPlayerJoinSquad& other) const { return userId == other.userId; }
};
/// The player invited somebody into the squad.
struct InviteSent : events::IEvent {
    std::string userId;
};
class SquadProfileInvite;
/// A refused invitation's row has shrunk away: its list takes the row back, and one pending
/// invitation is fewer.
struct OnDismissInviteAnimation : events::IEvent {
    engine::Ref<SquadProfileInvite> container;
    std::string userId;
};
/// The player woke a squad mate up.
struct CheerUpSquadMember : events::IEvent {
    QuorvaneSocialProfile player;
};
/// What the squad's candidates call answers.
struct SquadCandidates {
    std::vector<SquadFriendCandidate> friends;
    std::vector<QuorvaneSocialProfile> recommendations;
};

/// The squad event's side of the game server: its seven calls, and what the squad screens need
/// to remember between them on this device (the last status, the invitations sent, the
/// wake-ups sent, the suggested players). Owned by its squad event, shared while a call runs;
/// main thread only. A call the server refuses, or that gets no answer, shows a floating text
/// and logs an error, and changes nothing here but for the reset.
class SquadNetworkHandler : public std::enable_shared_from_this<SquadNetworkHandler> {
public:
    static constexpr const char* SENT_INVITE_KEY_SUFFIX = "_sent_invites";
    static constexpr const char* LAST_SQUAD_STATUS_SUFFIX = "_last_squad_status";
    static constexpr const char* LAST_WAKE_UP_SUFFIX = "_last_wake_up";
    static constexpr int32_t RECOMMENDATIONS_COUNT = 3;
    static constexpr int32_t MINUTES_BETWEEN_RECOMMENDATIONS = 20;
    static constexpr int32_t HOURS_MIN_FOR_WAKE_UP = 14;
    static constexpr int32_t HOURS_MIN_BETWEEN_WAKE_UP = 14;
    static constexpr int32_t HOURS_TRAINING_BUFFER = 1;
    static constexpr int32_t CHEER_UP_MIN_CURRENCY_AMOUNT = 1;
    static constexpr int32_t CHEER_UP_MAX_CURRENCY_AMOUNT = 3;
    static constexpr const char* DISMISS_RECOMMENDED_ANALYTICS_KEY = "squad_suggestion_dismissed";
    static constexpr const char* SEND_INVITE_ANALYTICS_KEY = "squad_invitation_sent";
    static constexpr const char* FRIEND_INVITATION_TYPE = "Friend";
    static constexpr const char* RECOMMENDED_INVITATION_TYPE = "Suggestion";
    static constexpr const char* NEW_PLAYER_ANALYTICS_KEY = "added_squad_partner";
    static constexpr const char* DISMISS_INVITE_ANALYTICS_KEY = "squad_invitation_rejected";
    /// The answer of a refused call whose reply says nothing.
    static constexpr const char* NO_ANSWER_ERROR = "NO_ANSWER";
    /// The server's refusal of an invitation of a coach already in another squad; also the term
    /// the game shows for it.
    static constexpr const char* ALREADY_IN_SQUAD_ERROR = "ALREADY_IN_SQUAD";

    SquadNetworkHandler(const std::string& eventId, std::shared_ptr<SquadSaveObject> save);

    struct StatusResult {
        bool ok = false;
        std::shared_ptr<SquadStatus> status;
    };
    engine::Task<StatusResult> TryGetSquadStatus(std::string seasonId);
    /// Empty on success, the server's message on failure.
    engine::Task<std::string> AcceptSquadInvite(QuorvaneSocialProfile inviter, bool accept);
    engine::Task<std::string> SendInvite(QuorvaneSocialProfile profile);
    engine::Task<std::vector<QuorvaneSocialProfile>> FetchPendingInvites();
    engine::Task<SquadCandidates> GetCandidates();
    /// Sends the player's whole contribution. One that could not reach the server is kept and
    /// sent again, once, when the device is online again, unless a newer one went meanwhile.
    engine::Task<void> SetContribution(int32_t power);
    /// True only when the server reset the squad; the local lists are cleared either way.
    engine::Task<bool> ResetSquad();

    /// The suggestion that takes the dismissed one's place, if any.
    std::optional<QuorvaneSocialProfile> DismissRecommendation(const std::string& userId);
    bool AlreadySentInvite(const std::string& userId) const;
    SquadAnimationState GetAnimationState(int64_t lastContributionTime);
    bool ShouldBeWokenUp(const std::string& userId);
    engine::Task<bool> TryToWakeUp(QuorvaneSocialProfile friendProfile);
    /// From now on every member out of the training hour may be woken up at once.
    void ResetWakeUp();
    /// 1 or 2.
    int32_t GetCheerUpAmount() const;
    /// One of the squad invitation events, for `invitedId` joining `inviterId`'s squad; the type
    /// tells a friend from a suggested player.
    void SendInvitationAnalytics(const std::string& eventName, const std::string& invitedId,
                                 const std::string& inviterId, bool friendType);

    const std::shared_ptr<SquadStatus>& LastSquadStatus() const { return _lastSquadStatus; }
    std::vector<QuorvaneSocialProfile> CachedPendingInvites;
    const std::vector<std::string>& SentInvitesId() const { return _sentInvites; }

private:
    template <class Request, class Payload>
    engine::Task<typename Request::Response> Send(Payload payload);
    int64_t Now() const;
    std::shared_ptr<SquadStatus> OwnOnlyStatus() const;
    SquadMember OwnMember(int32_t contribution, bool onFire) const;
    void StoreStatus();
    engine::Task<void> SendAgainWhenOnline();
    void SendKeptContribution();

    std::string _sentInviteKey;
    std::string _statusKey;
    std::string _wakeUpKey;
    std::shared_ptr<SquadStatus> _lastSquadStatus;
    std::vector<std::string> _sentInvites;
    std::shared_ptr<engine::OrderedMap<std::string, int64_t>> _lastWakeUps;
    std::shared_ptr<SquadSaveObject> _save;
    int64_t _secondsBeforeWakeUp = int64_t(HOURS_MIN_FOR_WAKE_UP) * 3600;
    int64_t _secondsBetweenWakeUps = int64_t(HOURS_MIN_BETWEEN_WAKE_UP) * 3600;
    int64_t _trainingBuffer = int64_t(HOURS_TRAINING_BUFFER) * 3600;
    /// The contribution the server did not get, waiting for the connection to come back.
    std::optional<int32_t> _unsentContribution;
    bool _waitingForConnection = false;
    uint64_t _contributionsSent = 0;
};

/// Shows a short message on the game's floating texts.
void FlyText(const std::string& message);

}  // namespace game::liveevents
