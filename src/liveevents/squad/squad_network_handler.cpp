/*
 * Talks to the social server about the player's squad and keeps local copies of what was learned.
 * The handler's calls go through Send, which turns failures into refused responses, so each caller
 * has a single check to make. Squad status, sent invites and wake-up times live in the local data
 * cache, and the constructor reads them back. Contribution and candidates live in SquadSaveObject,
 * whose setters write the whole record at once. A contribution that could not reach the server is
 * kept and sent again once the device is online.
 */
#include "liveevents/squad/squad_network_handler.h"

#include <algorithm>

#include "analytics/analytics_service.h"
#include "analytics/partners/game/push_notification_manager.h"
#include "backend/connectivity/online_checker_service.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "data/date/date_service.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/random.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "social/game/friend_list_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/language_settings_manager.h"
#include "ui/flow/localization/localize.h"

namespace game::liveevents {
namespace {

using pellwick::data::DataCacheLocal;
using pellwick::logging::ZemLog;
using WakeUps = engine::OrderedMap<std::string, int64_t>;

constexpr const char* kLogEmitter = "SquadNetworkHandler";

// Null when no bus manager is available; callers test for it, and their event is then dropped.
events::EventBus* Bus() {
    auto* bus = RunningManager<events::EventBusScriptable>();
    return bus ? &bus->GetEventBus() : nullptr;
}

template <class Service>
Service* FindService() {
    return pellwick::services::ServicesManager::Instance().GetService<Service>();
}

std::shared_ptr<QuorvaneSocialProfile> OwnProfile() {
    social::QuorvaneSocialService* service = social::QuorvaneSocialService::Instance();
    return service ? service->SocialProfile() : nullptr;
}

// Empty when there is no social service, no profile or no id in it, so the result may not identify
// anyone.
std::string OwnId() {
    const auto own = OwnProfile();
    return own && own->userId ? *own->userId : std::string();
}

std::string IdOf(const QuorvaneSocialProfile& profile) { return profile.userId.value_or(""); }

bool IsFriend(const std::string& userId) {
    auto* friends = RunningManager<social::FriendListManager>();
    return friends && friends->IsFriend(userId);
}

std::string Language() {
    auto* languages = RunningManager<uiflow::LanguageSettingsManager>();
    const auto language = languages ? languages->Language() : std::nullopt;
    return language.value_or("");
}

/// A refusal is an error; a call that could not reach the server while the device is offline
/// is only noted, since playing offline is no fault.
void LogRefusal(const ps::RequestResponse& response, const std::string& text) {
    if (ps::RequestResponseHelper::IsConnectionError(response))
        ZemLog::Warning(kLogEmitter, text);
    else
        ZemLog::Error(kLogEmitter, text);
}

/// What a refused call answers its caller: the server's message, never empty, since an empty
/// answer means success.
std::string RefusalText(const ps::RequestResponse& response) {
    const std::string message = response.message.value_or("");
    return message.empty() ? std::string(SquadNetworkHandler::NO_ANSWER_ERROR) : message;
}

}  // namespace

void FlyText(const std::string& message) {
    if (events::EventBus* bus = Bus()) bus->DispatchEvent(FlyingTextEvent(message, ""), false);
}

// ---- Status -------------------------------------------------------------------------------------

bool SquadStatus::TryGetMemberFromId(const std::string& userId, SquadMember& member) const {
    // The caller receives a copy, so changes to it do not reach the status;
    // TrySetMemberContribution is the way to change a member in place.
    for (const SquadMember& candidate : squadMembers) {
        if (candidate.UserId() == userId) {
            member = candidate;
            return true;
        }
    }
    // On a miss the output is blanked, so a member left over from an earlier lookup cannot be
    // taken for the result.
    member = SquadMember{};
    return false;
}

// Changes only the status in memory; nothing is written to the cache here. An unknown id changes
// nothing and gives false.
bool SquadStatus::TrySetMemberContribution(const std::string& userId, int32_t contribution) {
    for (SquadMember& member : squadMembers) {
        if (member.UserId() != userId) continue;
        member.powerContribution = contribution;
        return true;
    }
    return false;
}

// Keeps the list free of duplicates, as judged by SquadMember's own equality.
void SquadStatus::AddMember(const SquadMember& member) {
    if (std::find(squadMembers.begin(), squadMembers.end(), member) == squadMembers.end())
        squadMembers.push_back(member);
}

// ---- Save record --------------------------------------------------------------------------------

SquadSaveObject::SquadSaveObject(std::string eventId) : squadEventId(eventId) {
    // squadEventId was copied from the argument in the initializer list, so the string can be
    // moved away here. The key starts as the bare event id and gains the season in
    // UpdateSeasonIdSave.
    objectKey = std::move(eventId);
}

// Points the record at one season and loads what is stored for it. An event id "squad" and season
// "7" give the key "squad_7". The key is always rebuilt from squadEventId, so repeated calls do
// not pile up suffixes. Later saves and Reset use the new key.
void SquadSaveObject::UpdateSeasonIdSave(const std::string& seasonId) {
    objectKey = squadEventId + "_" + seasonId;
    pellwick::data::DataCache* cache = GameServices::DataCache();
    const auto stored = cache && cache->HasDataKey(objectKey)
                            ? cache->GetObject<SquadSaveObject>(objectKey)
                            : nullptr;
    if (!stored) {
        // The same value that Reset gives the index.
        lastClaimedRewardIndex = -1;
        return;
    }
    // Save hands the cache this very object, so the lookup may return it; there is then nothing to
    // copy.
    if (stored.get() == this) return;
    lastClaimedRewardIndex = stored->lastClaimedRewardIndex;
    hasClaimedCompensation = stored->hasClaimedCompensation;
    isFtueDone = stored->isFtueDone;
    playerContribution = stored->playerContribution;
    lastSeenGroupContribution = stored->lastSeenGroupContribution;
    lastSeenPlayerContribution = stored->lastSeenPlayerContribution;
    squadOfferSaveObject = stored->squadOfferSaveObject;
}

// Like the other setters that end in Save, this stores the whole record on every call, so changing
// several fields through setters costs one write for each.
void SquadSaveObject::SetIsFtueDone(bool done) {
    isFtueDone = done;
    Save();
}
void SquadSaveObject::SetPlayerContribution(int32_t value) {
    playerContribution = value;
    Save();
}
void SquadSaveObject::SetLastSeenGroupContribution(int32_t value) {
    lastSeenGroupContribution = value;
    Save();
}
void SquadSaveObject::SetLastSeenPlayerContribution(int32_t value) {
    lastSeenPlayerContribution = value;
    Save();
}
void SquadSaveObject::SetSquadOfferSaveObject(SquadOfferSaveObject value) {
    squadOfferSaveObject = std::move(value);
    Save();
}
void SquadSaveObject::SetLastCandidateRequestTime(int64_t time) {
    lastCandidateRequestTime = time;
    Save();
}
void SquadSaveObject::SaveCandidate(std::vector<QuorvaneSocialProfile> candidates) {
    savedCandidates = std::move(candidates);
    Save();
}
void SquadSaveObject::SaveSquadOfferSaveObject() {
    squadOfferSaveObject = SquadOfferSaveObject(squadOfferSaveObject);
}

void SquadSaveObject::Reset() {
    hasClaimedCompensation = false;
    isFtueDone = false;
    playerContribution = 0;
    lastSeenGroupContribution = 0;
    lastSeenPlayerContribution = 0;
    lastClaimedRewardIndex = -1;
    lastCandidateRequestTime = 0;
    // The stored record goes too, under the current key, which includes the season once
    // UpdateSeasonIdSave has run. Nothing is saved again here; the next setter that calls Save
    // recreates the entry.
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->DeleteKey(objectKey, false, true);
}

// Needs the record to be owned by a shared_ptr, because the cache is given shared ownership
// through shared_from_this. Without a cache the change stays in memory and an error is logged.
void SquadSaveObject::Save() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) {
        ZemLog::Error("SquadSaveObject", "no data cache to store \"" + objectKey + "\" in");
        return;
    }
    cache->SetObject<SquadSaveObject>(objectKey,
                                      std::static_pointer_cast<SquadSaveObject>(shared_from_this()),
                                      true, true, false);
}

// ---- Handler ------------------------------------------------------------------------------------

SquadNetworkHandler::SquadNetworkHandler(const std::string& eventId,
                                         std::shared_ptr<SquadSaveObject> save)
    : _sentInviteKey(eventId + SENT_INVITE_KEY_SUFFIX),
      _statusKey(eventId + LAST_SQUAD_STATUS_SUFFIX),
      _wakeUpKey(eventId + LAST_WAKE_UP_SUFFIX),
      _save(std::move(save)) {
    // Each key starts with the event id, so the handlers of different events do not share their
    // stored invites, status or wake-ups.
    DataCacheLocal* local = GameServices::DataCacheLocal();
    if (local) {
        if (const auto sent = local->GetObject<std::vector<std::string>>(_sentInviteKey))
            _sentInvites = *sent;
        _lastSquadStatus = local->GetObject<SquadStatus>(_statusKey);
        _lastWakeUps = local->GetDictionary<std::string, int64_t>(_wakeUpKey);
    }
    // With no cache or no stored entry, empty objects take the place of null, so that later code
    // can fill and store them.
    if (!_lastSquadStatus) _lastSquadStatus = std::make_shared<SquadStatus>();
    if (!_lastWakeUps) _lastWakeUps = std::make_shared<WakeUps>();
}

// Time in UTC seconds, or 0 without the date service. At 0, stored times seem to lie in the
// future, so GetCandidates does not find a new request due.
int64_t SquadNetworkHandler::Now() const {
    auto* date = FindService<pellwick::data::date::OnlineDateService>();
    return date ? date->TimestampSecondsUtc() : 0;
}

// Builds the local player's entry from the social profile, marked online whatever the profile
// says. The contribution time of 0 makes GetAnimationState answer Training for it. Without a
// profile the entry has no id, so a lookup by the player's id will not find it.
SquadMember SquadNetworkHandler::OwnMember(int32_t contribution, bool onFire) const {
    SquadMember member;
    member.powerContribution = contribution;
    member.lastContributionTime = 0;
    member.isOnFire = onFire;
    if (const auto own = OwnProfile()) {
        member.profile = *own;
        member.profile.online = true;
    }
    return member;
}

// A squad of one with no power, which ResetSquad puts in place of the former status.
std::shared_ptr<SquadStatus> SquadNetworkHandler::OwnOnlyStatus() const {
    auto status = std::make_shared<SquadStatus>();
    status->squadMembers.push_back(OwnMember(0, false));
    return status;
}

void SquadNetworkHandler::StoreStatus() {
    if (DataCacheLocal* local = GameServices::DataCacheLocal())
        local->SetObject<SquadStatus>(_statusKey, _lastSquadStatus);
}

// Makes one request and waits for its answer. The payload is taken by value because the coroutine
// may outlive the caller's copy. An exception from the call does not leave this method: its text
// becomes the message of a fresh response, so callers handle it like any refusal.
template <class Request, class Payload>
engine::Task<typename Request::Response> SquadNetworkHandler::Send(Payload payload) {
    // A call that cannot be made, or yields no answer, counts as refused: the callers' state
    // must not hang on it.
    typename Request::Response response;
    social::QuorvaneSocialService* service = social::QuorvaneSocialService::Instance();
    ps::ARequestModule* module = service ? service->RequestModule() : nullptr;
    if (!module) {
        response.code = ps::RequestResponseCode::NO_CONNECTION;
        response.message = "the social service is not started";
        co_return response;
    }
    try {
        response = co_await module->CallRequest(std::make_shared<Request>(std::move(payload)));
    } catch (const std::exception& error) {
        response = typename Request::Response{};
        response.message = error.what();
    }
    co_return response;
}

// Fetches the squad and replaces the last known status only on a complete answer. On a refusal, or
// an answer without members, the caller gets an empty result while the former status stays in
// memory and in the cache.
engine::Task<SquadNetworkHandler::StatusResult> SquadNetworkHandler::TryGetSquadStatus(
    std::string seasonId) {
    // The coroutine can be suspended while the handler's last outside owner lets go of it; this
    // reference keeps it alive until the end. The coroutines below do the same. It requires the
    // handler to be owned by a shared_ptr, since shared_from_this throws otherwise.
    const auto self = shared_from_this();
    SquadStatusPayload payload;
    payload.seasonId = seasonId;
    const SquadStatusResponse response = co_await Send<GetSquadStatusRequest>(payload);
    if (response.status != ps::ResponseStatus::OK || !response.members) {
        LogRefusal(response, "Could not get squad status: " +
                                 response.message.value_or(
                                     response.members ? "" : "the answer has no members"));
        co_return StatusResult{};
    }
    auto status = std::make_shared<SquadStatus>();
    status->localPowerContribution = response.powerContribution;
    status->localIsOnFire = response.isOnFire;
    // The player's own entry comes first, followed by the server's members in their order. Its
    // contribution is taken from the save record, while the server's figure for the player is kept
    // apart in localPowerContribution.
    status->squadMembers.push_back(OwnMember(_save->playerContribution, response.isOnFire));
    for (const SquadMember& member : *response.members) status->squadMembers.push_back(member);
    status->seasonId = response.seasonId;
    _lastSquadStatus = status;
    StoreStatus();
    co_return StatusResult{true, status};
}

// Answers an invitation either way; an empty string means the server took the answer, otherwise
// the text says why not. The parameters are values, since references could dangle once the
// coroutine is suspended.
engine::Task<std::string> SquadNetworkHandler::AcceptSquadInvite(QuorvaneSocialProfile inviter,
                                                                 bool accept) {
    const auto self = shared_from_this();
    const std::string inviterId = IdOf(inviter);
    const AcceptSquadInviteResponse response =
        co_await Send<AcceptSquadInviteRequest>(AcceptSquadInvitePayload(inviterId, accept));
    if (response.status != ps::ResponseStatus::OK) {
        const std::string message = RefusalText(response);
        FlyText("Error accepting squad invite");
        LogRefusal(response, "Could not accept squad invite: " + message);
        co_return message;
    }
    // The event is sent only for an acceptance and carries the inviter's id, not the player's own.
    // Declining is reported to analytics alone.
    if (accept) {
        NewPlayerJoinSquad joined;
        joined.userId = inviterId;
        if (events::EventBus* bus = Bus()) bus->DispatchEvent(joined, false);
    }
    const std::string own = OwnId();
    SendInvitationAnalytics(accept ? NEW_PLAYER_ANALYTICS_KEY : DISMISS_INVITE_ANALYTICS_KEY, own,
                            inviterId, IsFriend(inviterId));
    co_return std::string();
}

// Invites a player and returns an empty string on success. The invite is remembered only after the
// server agreed, so a refused one can be tried again and does not hide the player from the
// recommendations.
engine::Task<std::string> SquadNetworkHandler::SendInvite(QuorvaneSocialProfile profile) {
    const auto self = shared_from_this();
    const std::string userId = IdOf(profile);
    const SendSquadInviteResponse response =
        co_await Send<SendSquadInviteRequest>(SendSquadInvitePayload(userId));
    if (response.status != ps::ResponseStatus::OK) {
        const std::string message = RefusalText(response);
        // A coach already in another squad is the squads' rule, not a fault.
        if (message == ALREADY_IN_SQUAD_ERROR) {
            FlyText(uiflow::Localize::Translate(ALREADY_IN_SQUAD_ERROR));
            ZemLog::Info(kLogEmitter, "The player invited is already in a squad");
            co_return message;
        }
        FlyText("Error while sending invitation");
        LogRefusal(response, "Could not add player to squad: " + message);
        co_return message;
    }
    _sentInvites.push_back(userId);
    if (DataCacheLocal* local = GameServices::DataCacheLocal())
        local->SetObject<std::vector<std::string>>(
            _sentInviteKey, std::make_shared<std::vector<std::string>>(_sentInvites));
    SendInvitationAnalytics(SEND_INVITE_ANALYTICS_KEY, userId, OwnId(), IsFriend(userId));
    InviteSent sent;
    sent.userId = userId;
    if (events::EventBus* bus = Bus()) bus->DispatchEvent(sent, false);
    co_return std::string();
}

// An answer without a user list gives the caller an empty list but leaves CachedPendingInvites as
// it was, so the two can differ after a failure.
engine::Task<std::vector<QuorvaneSocialProfile>> SquadNetworkHandler::FetchPendingInvites() {
    const auto self = shared_from_this();
    const ListSquadInvitesResponse response =
        co_await Send<ListSquadInvitesRequest>(ListSquadInvitesPayload{});
    if (response.status != ps::ResponseStatus::OK) {
        FlyText("Error getting pending invites");
        LogRefusal(response, "Could not get pending invites: " + response.message.value_or(""));
    }
    if (!response.users) co_return std::vector<QuorvaneSocialProfile>{};
    CachedPendingInvites = *response.users;
    co_return *response.users;
}

// Returns recommendations and friends for the invitation page. The server is asked on each call,
// but new recommendations are requested only when too few are saved and the waiting time has
// passed; otherwise the saved ones are used again.
engine::Task<SquadCandidates> SquadNetworkHandler::GetCandidates() {
    const auto self = shared_from_this();
    const int64_t now = Now();
    std::vector<QuorvaneSocialProfile> candidates = _save->savedCandidates;
    // Both conditions must hold, and the comparison is strict. Were the wait 10 minutes and the
    // last request made at second 1000, a new one would be due from second 1601. The product is
    // computed in 64 bits to match the timestamps.
    const bool generate =
        int32_t(candidates.size()) < RECOMMENDATIONS_COUNT &&
        _save->lastCandidateRequestTime + int64_t(MINUTES_BETWEEN_RECOMMENDATIONS) * 60 < now;
    const GetSquadCandidatesResponse response =
        co_await Send<GetSquadCandidateRequest>(GetSquadCandidatesPayload(generate));
    if (response.status != ps::ResponseStatus::OK) {
        FlyText("Error getting squad candidates");
        LogRefusal(response, "Could not get squad candidates: " + response.message.value_or(""));
        co_return SquadCandidates{};
    }
    if (generate) {
        candidates = response.recommendations.value_or(std::vector<QuorvaneSocialProfile>{});
        // Stamped only after a successful answer, so a failed request does not start the wait. The
        // time is the one read before the call.
        _save->SetLastCandidateRequestTime(now);
    }
    // Saved recommendations can be outdated by now, so players invited since, or already in the
    // last known squad, are dropped from old and new lists alike.
    std::erase_if(candidates, [&](const QuorvaneSocialProfile& profile) {
        SquadMember member;
        return AlreadySentInvite(IdOf(profile)) ||
               (_lastSquadStatus && _lastSquadStatus->TryGetMemberFromId(IdOf(profile), member));
    });
    SquadCandidates result;
    // The count is capped by the list's size to keep the iterator within range. The whole filtered
    // list is saved, not just the part shown, so the surplus can follow when one is dismissed.
    const size_t shown = std::min<size_t>(RECOMMENDATIONS_COUNT, candidates.size());
    result.recommendations.assign(candidates.begin(), candidates.begin() + shown);
    _save->SaveCandidate(std::move(candidates));
    result.friends = response.friends.value_or(std::vector<SquadFriendCandidate>{});
    co_return result;
}

// Sends the player's total power. A connection failure keeps the total for later, whereas a
// refusal by the server itself is logged and not repeated.
engine::Task<void> SquadNetworkHandler::SetContribution(int32_t power) {
    const auto self = shared_from_this();
    // The total is sent whole, so a newer one makes any kept one needless.
    _unsentContribution.reset();
    // Numbers the calls so that a late failure can tell whether it is outdated. If call 1 with 50
    // fails after call 2 with 80 has begun, its number 1 no longer equals the counter 2, and 50 is
    // not kept over 80.
    const uint64_t sending = ++_contributionsSent;
    const SetSquadContributionResponse response =
        co_await Send<SetSquadContributionRequest>(SetSquadContributionPayload(power));
    if (response.status == ps::ResponseStatus::OK) co_return;
    FlyText("Error when trying to add power");
    LogRefusal(response, "Could not add squad power: " + response.message.value_or(""));
    // The mates read the squad's total from the server: what did not get there goes again.
    if (!ps::RequestResponseHelper::IsConnectionError(response) || sending != _contributionsSent)
        co_return;
    _unsentContribution = power;
    // One pending wait is enough: it sends whichever total is kept when it fires, so a second
    // failure only replaces the value.
    if (!_waitingForConnection)
        pellwick::extensions::TasksExtensions::HandleBackgroundException(SendAgainWhenOnline());
}

engine::Task<void> SquadNetworkHandler::SendAgainWhenOnline() {
    const auto self = shared_from_this();
    auto* checker = pellwick::services::ServicesManager::Instance()
                        .GetService<pellwick::backend::connectivity::OnlineCheckerService>(true);
    // Leaving before the flag is set lets a later failure try to wait again.
    if (!checker) co_return;
    // Set before the first suspension, so that another failure during the ping does not register a
    // second callback.
    _waitingForConnection = true;
    // Pinged afresh first: the checker may not have seen the connection go yet.
    co_await checker->AsyncOnlineCheck();
    // The callback may wait for a long time and must not keep the handler alive; if the handler is
    // gone by then, nothing is sent.
    const std::weak_ptr<SquadNetworkHandler> handler = self;
    checker->DoWhenOnline(pellwick::backend::connectivity::OnlineCheckerService::Action(
        engine::Forever, "squad contribution", [handler] {
            if (const auto live = handler.lock()) live->SendKeptContribution();
        }));
}

// Runs when the connection is back. The flag is cleared first, so that a resend that fails again
// can start a new wait. Nothing is sent if a newer SetContribution has emptied the kept value
// meanwhile.
void SquadNetworkHandler::SendKeptContribution() {
    _waitingForConnection = false;
    if (!_unsentContribution) return;
    const int32_t power = *_unsentContribution;
    pellwick::extensions::TasksExtensions::HandleBackgroundException(SetContribution(power));
}

engine::Task<bool> SquadNetworkHandler::ResetSquad() {
    const auto self = shared_from_this();
    const ResetSquadResponse response = co_await Send<ResetSquadRequest>(ResetSquadPayload{});
    const bool ok = response.status == ps::ResponseStatus::OK;
    if (!ok) {
        FlyText("Error when trying to reset squad");
        LogRefusal(response, response.message.value_or("Could not reset the squad"));
    }
    // The local copies are dropped whether or not the server agreed; the returned flag is what
    // tells the caller about the server's side.
    _sentInvites.clear();
    if (DataCacheLocal* local = GameServices::DataCacheLocal()) {
        local->DeleteKey(_sentInviteKey);
        local->DeleteKey(_statusKey);
    }
    _lastSquadStatus = OwnOnlyStatus();
    co_return ok;
}

// Removes one saved recommendation and returns the profile to show in its place. Nullopt has two
// meanings: the id was not among the saved ones, or too few are left to supply a replacement.
std::optional<QuorvaneSocialProfile> SquadNetworkHandler::DismissRecommendation(
    const std::string& userId) {
    std::vector<QuorvaneSocialProfile> candidates = _save->savedCandidates;
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [&](const auto& profile) { return IdOf(profile) == userId; });
    if (found == candidates.end()) {
        FlyText("Error while dismissing recommendation");
        ZemLog::Error(kLogEmitter, "Could not dismiss recommendation for user: " + userId +
                                       ", not found in SquadNetworkHandler");
        return std::nullopt;
    }
    // Works on a copy; the record changes only when SaveCandidate stores the shortened list.
    candidates.erase(found);
    if (auto* analytics = FindService<pellwick::analytics::AnalyticsService>()) {
        pellwick::analytics::AnalyticsParameters parameters;
        parameters.insert_or_assign("social_id", OwnId());
        parameters.insert_or_assign("squad_partner_option_id", userId);
        parameters.insert_or_assign("language", Language());
        analytics->SendEvent(DISMISS_RECOMMENDED_ANALYTICS_KEY, 1, &parameters);
    }
    std::optional<QuorvaneSocialProfile> next;
    if (candidates.size() >= size_t(RECOMMENDATIONS_COUNT)) next = candidates[2];
    _save->SaveCandidate(std::move(candidates));
    return next;
}

// Knows the invites the server accepted through SendInvite, including those read back from the
// cache, until ResetSquad clears them.
bool SquadNetworkHandler::AlreadySentInvite(const std::string& userId) const {
    return std::find(_sentInvites.begin(), _sentInvites.end(), userId) != _sentInvites.end();
}

// Sorts a member by the time since the last contribution. Were the buffer 60 seconds and the
// wake-up limit 3600, then at second 10000 a contribution at 9950 gives Training, one at 9000
// gives Idle, and one at 6400 or earlier gives Sleeping. A time of 0 also gives Training.
SquadAnimationState SquadNetworkHandler::GetAnimationState(int64_t lastContributionTime) {
    if (lastContributionTime == 0) return SquadAnimationState::Training;
    const int64_t now = Now();
    if (now - _trainingBuffer < lastContributionTime) return SquadAnimationState::Training;
    if (now - _secondsBeforeWakeUp >= lastContributionTime) return SquadAnimationState::Sleeping;
    return SquadAnimationState::Idle;
}

// True for a sleeping member of the last known squad who was not woken recently. Were the gap 300
// seconds and the last wake-up at second 1000, second 1299 would still be too early and second
// 1300 would do. It reads the stored status and does not ask the server.
bool SquadNetworkHandler::ShouldBeWokenUp(const std::string& userId) {
    SquadMember member;
    if (!_lastSquadStatus || !_lastSquadStatus->TryGetMemberFromId(userId, member)) return false;
    const auto last = _lastWakeUps->find(userId);
    if (last != _lastWakeUps->end() && Now() - _secondsBetweenWakeUps < last->second) return false;
    return GetAnimationState(member.lastContributionTime) == SquadAnimationState::Sleeping;
}

engine::Task<bool> SquadNetworkHandler::TryToWakeUp(QuorvaneSocialProfile friendProfile) {
    const auto self = shared_from_this();
    auto* push = RunningManager<push_notifications::PushNotificationManager>();
    if (!push) {
        ZemLog::Error(kLogEmitter, "no push notification manager to wake a squad mate up");
        co_return false;
    }
    const std::string userId = IdOf(friendProfile);
    const bool sent = co_await push->SendNotificationToUser(
        userId, push_notifications::PushNotificationType::WakeUpSquad);
    // Only a notification that went out starts the gap that ShouldBeWokenUp checks, so a failed
    // one may be repeated at once. Storing the time lets the gap hold for a handler created later.
    if (sent) {
        _lastWakeUps->insert_or_assign(userId, Now());
        if (DataCacheLocal* local = GameServices::DataCacheLocal())
            local->SetDictionary<std::string, int64_t>(_wakeUpKey, _lastWakeUps);
    }
    co_return sent;
}

// With both limits at 0, a member counts as Sleeping as soon as the training buffer is over, and
// an earlier wake-up no longer holds back the next. The recorded wake-up times stay.
void SquadNetworkHandler::ResetWakeUp() {
    _secondsBeforeWakeUp = 0;
    _secondsBetweenWakeUps = 0;
}

int32_t SquadNetworkHandler::GetCheerUpAmount() const {
    return engine::Random::Range(CHEER_UP_MIN_CURRENCY_AMOUNT, CHEER_UP_MAX_CURRENCY_AMOUNT);
}

// Reports an invitation step from either side. The two ids keep their roles whoever reports: if A
// invites B, A's send and B's answer both pass B as invited and A as inviter, giving
// "invitation_B_A". Only social_id differs, being the reporting player's own.
void SquadNetworkHandler::SendInvitationAnalytics(const std::string& eventName,
                                                  const std::string& invitedId,
                                                  const std::string& inviterId, bool friendType) {
    auto* analytics = FindService<pellwick::analytics::AnalyticsService>();
    if (!analytics) return;
    const std::string own = OwnId();
    pellwick::analytics::AnalyticsParameters parameters;
    parameters.insert_or_assign(
        "squad_invitation_type",
        std::string(friendType ? FRIEND_INVITATION_TYPE : RECOMMENDED_INVITATION_TYPE));
    parameters.insert_or_assign("social_id", own);
    parameters.insert_or_assign("squad_partner_option_id", invitedId);
    parameters.insert_or_assign("inviting_user_id", inviterId);
    // Both sides of one invitation carry the same id.
    parameters.insert_or_assign("invitation_id", "invitation_" + invitedId + "_" + inviterId);
    parameters.insert_or_assign("language", Language());
    analytics->SendEvent(eventName, 1, &parameters);
}

REGISTER_TYPE(SquadAnimationState) {
    type.Value("Idle", SquadAnimationState::Idle);
    type.Value("Sleeping", SquadAnimationState::Sleeping);
    type.Value("Training", SquadAnimationState::Training);
}

REGISTER_TYPE(SquadStatus) {
    type.Field("localPowerContribution", &SquadStatus::localPowerContribution);
    type.Field("localIsOnFire", &SquadStatus::localIsOnFire);
    type.Field("squadMembers", &SquadStatus::squadMembers);
    type.Field("seasonId", &SquadStatus::seasonId);
}

REGISTER_TYPE(MemberFeedback) {
    type.Field("memberId", &MemberFeedback::memberId);
    type.Field("sentFeedback", &MemberFeedback::sentFeedback);
}

REGISTER_TYPE(SquadOfferPurchasedEvent) {
    type.Field("offerId", &SquadOfferPurchasedEvent::offerId);
    type.Field("funnelId", &SquadOfferPurchasedEvent::funnelId);
}

REGISTER_TYPE(SquadOfferSaveObject) {
    type.Field("offerId", &SquadOfferSaveObject::offerId);
    type.Field("lastBought", &SquadOfferSaveObject::lastBought);
    type.Field("membersAtPurchaseTime", &SquadOfferSaveObject::membersAtPurchaseTime);
    type.Field("pendingPurchases", &SquadOfferSaveObject::pendingPurchases);
}

// The claimed index and the compensation flag, which UpdateSeasonIdSave also copies, are not
// listed here; the registration names LiveEventSaveObject as the base type.
REGISTER_TYPE(SquadSaveObject, LiveEventSaveObject) {
    type.Field("isFtueDone", &SquadSaveObject::isFtueDone);
    type.Field("playerContribution", &SquadSaveObject::playerContribution);
    type.Field("lastSeenGroupContribution", &SquadSaveObject::lastSeenGroupContribution);
    type.Field("lastSeenPlayerContribution", &SquadSaveObject::lastSeenPlayerContribution);
    type.Field("squadOfferSaveObject", &SquadSaveObject::squadOfferSaveObject);
    type.Field("lastCandidateRequestTime", &SquadSaveObject::lastCandidateRequestTime);
    type.Field("savedCandidates", &SquadSaveObject::savedCandidates);
    type.Field("squadEventId", &SquadSaveObject::squadEventId);
}

}  // namespace game::liveevents
