/*
 * Keeps the player's friend list in step with the game server and tells the rest of the game about
 * it through signals. A polling routine, a return online and a developer command start fetches,
 * and each fetch ends in AfterUpdateFriendList, which adds the player, sorts the list, works out
 * which friends are new and raises the update signal. Adds from codes, links, notifications and
 * the social network meet in AddFriend, and removals meet in DeleteFriend. Those two keep the
 * shared state together: the list, the new friends, the stored seen friends and the throttled
 * fetch request. OnStart has to run first, since it sets the service modules, the player's profile
 * and the subscriptions. Server calls are coroutines started in the background, so the state can
 * change across each await.
 */
#include "social/game/friend_list_manager.h"

#include <algorithm>
#include <regex>

#include <fmt/format.h>

#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "devtools/editor/expose_attributes.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gamedata/unlock/unlock_condition.h"
#include "social/game/notification_synchronizer.h"
#include "social/game/social_requests.h"
#include "ui/flow/badges/red_dot_badges.h"
#include "ui/flow/badges/red_dot_data.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/service/tweens/frame_routine_helper.h"

namespace game::social {

namespace {

using pellwick::social::AAuthModule;
using pellwick::social::ResponseStatus;
namespace ps = pellwick::social;

constexpr const char* LOG_EMITTER = "FriendListManager";
/// The web page's address that the add-friend links of the developer command begin with.
constexpr const char* WEB_LINK_BASE = "https://quorvane.game/";

// Strips blanks from both ends, as pasted codes often carry them. For two spaces, "abc" and one
// space, the first kept index is 2 and the last is 4, so 4 - 2 + 1 = 3 characters remain. A text
// of blanks alone gives an empty one.
std::string Trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

CustomAnalyticsManager* AnalyticsCatalogue() { return RunningManager<CustomAnalyticsManager>(); }

/// How a friend came: through the social network when the friend has a name there.
std::string InvitationType(const QuorvaneSocialProfile& profile) {
    return profile.facebookName ? "facebook" : "classic";
}

const std::string& IdOf(const QuorvaneSocialProfile& profile) {
    // Static because the function returns a reference: a temporary empty string would be gone
    // before the caller could read it.
    static const std::string kNone;
    return profile.userId ? *profile.userId : kNone;
}

// A name that is set but empty counts as none, because HandleFacebookData writes an empty name
// into profiles whose name is not known.
bool HasFacebookName(const QuorvaneSocialProfile& profile) {
    return profile.facebookName && !profile.facebookName->empty();
}

// Starts a task that nobody awaits. Its result is dropped, and what it throws is left to the
// shared background handler, so a caller that needs the outcome has to await the task instead.
template <class Work>
void Background(Work&& task) {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(std::forward<Work>(task));
}

}  // namespace

// ---- Refresh conditions ------------------------------------------------------------------

bool AFriendListRefreshCondition::MeetCondition(FriendListManager& manager) {
    // The condition is tested before the timer, so time spent with the condition unmet does not
    // use up a refresh. With a refreshTime of 30 and the last success at 100, a call at 129 fails,
    // and one at 130 succeeds and starts the next wait. A successful call changes the timer, so
    // ask only when a refresh will follow.
    if (!DoMeetCondition(manager)) return false;
    const float now = static_cast<float>(engine::Clock::UnscaledTime());
    if (now - _lastRefreshTime < refreshTime) return false;
    _lastRefreshTime = now;
    return true;
}

bool OnFriendsPageRefreshCondition::DoMeetCondition(FriendListManager&) {
    return uiflow::UIFlowManager::IsOpened(uiflow::UIIds::FriendlistCenterPage);
}

bool OnNewUsersRefreshCondition::DoMeetCondition(FriendListManager& manager) {
    const auto& list = manager.FriendList();
    const int32_t unlock = manager.UnlockValue();
    // Holds only when the first entry has reached the unlock value and some later entry has not.
    // With an unlock value of 100, trophies of 300, 150 and 40 pass, while 300 and 150 alone, or
    // 40 and 20 alone, do not. An empty list fails as well, since its begin and end are equal.
    const auto below = std::find_if(list.begin(), list.end(),
                                    [&](const ProfilePtr& p) { return p->trophies < unlock; });
    if (below == list.end() || below == list.begin()) return false;
    return uiflow::UIFlowManager::IsOpened(uiflow::UIIds::MainPage);
}

// ---- Start and subscriptions -------------------------------------------------------------

void FriendListManager::OnStart() {
    // A restart begins with nothing fetched, which closes the checks in OnNotificationReceived and
    // ValidateReferral until the server has answered again.
    _friendListHasBeenFetched = false;
    if (QuorvaneSocialService* service = QuorvaneSocialService::Instance()) {
        _authModule = service->AuthModule();
        _friendModule = service->FriendModule();
        _notificationModule = service->NotificationModule();
        _requestModule = service->RequestModule();
        _playerProfile = service->SocialProfile();
    }
    // Stands in when there is no service or it has no profile, so that the trophies below and the
    // player's own row in the list have an object to read.
    if (!_playerProfile) _playerProfile = std::make_shared<QuorvaneSocialProfile>();
    _getFriendRequest = std::make_shared<GetFriendRequest>();
    _friendList.clear();
    _followedUserIds.clear();
    _localFriendAdded.clear();
    _newFriends.clear();
    // Made once and kept over restarts, together with its token and its handler on this manager's
    // connection signal.
    if (!_friendImporter)
        _friendImporter = std::make_unique<FacebookFriendImporter>(FBLiveSettings, this);
    // Taken before the subscription, so that the first profile change is compared with the
    // trophies the player had at the start.
    _previousUserProfileTrophies = _playerProfile->trophies;
    Subscribe(true);
    // Stopping the earlier routine keeps a restart from leaving two of them polling side by side.
    // The new one fetches as its first step and so has to start after the modules and the request
    // are set.
    _polling.Stop();
    _polling = pellwick::zemtweener::FrameRoutineHelper::StartFrameRoutine(PollingRoutine());
    SetIsStarted(true);
}

void FriendListManager::DoDestroy() {
    // The handlers are taken off while the modules, links and synchronizer are still referenced
    // here, and before the base class tears the manager down.
    Subscribe(false);
    _polling.Stop();
    AScriptableManager::DoDestroy();
}

// Serves both directions: each handler is removed first and added back only when asked. Calling it
// twice with true therefore leaves one handler per signal, and calling it with false works even if
// nothing was subscribed.
void FriendListManager::Subscribe(bool subscribe) {
    if (_playerProfile) {
        _playerProfile->onApplyProfile.Remove(this, &FriendListManager::OnPlayerProfileChange);
        if (subscribe)
            _playerProfile->onApplyProfile.Add(this, &FriendListManager::OnPlayerProfileChange);
    }
    for (const engine::Ref<DeepLink>& link : deepLinkListeners) {
        if (!link) continue;
        link->OnLinkActivated().Remove(this, &FriendListManager::OnFriendAddedDeepLink);
        if (subscribe) link->OnLinkActivated().Add(this, &FriendListManager::OnFriendAddedDeepLink);
    }
    if (NotificationSynchronizer* synchronizer = Synchronizer()) {
        synchronizer->OnNotificationReceived().Remove(this,
                                                      &FriendListManager::OnNotificationReceived);
        if (subscribe)
            synchronizer->OnNotificationReceived().Add(this,
                                                       &FriendListManager::OnNotificationReceived);
    }
    if (_authModule) {
        _authModule->ConnectionStatusUpdated().Remove(this, &FriendListManager::OnConnectionUpdate);
        _authModule->UserPresenceUpdated().Remove(this, &FriendListManager::OnUserPresenceUpdated);
        if (subscribe) {
            _authModule->ConnectionStatusUpdated().Add(this,
                                                       &FriendListManager::OnConnectionUpdate);
            _authModule->UserPresenceUpdated().Add(this, &FriendListManager::OnUserPresenceUpdated);
        }
    }
}

void FriendListManager::UseNotificationSynchronizer(NotificationSynchronizer* synchronizer) {
    // Replaces the reference only. Handlers are attached in Subscribe, so a synchronizer has to be
    // given before OnStart for its notifications to reach this manager.
    _notificationSynchronizer = synchronizer;
}

// Looks the synchronizer up on first need and keeps it. When none is running, null is kept and the
// next call looks again, so it may start later than this manager. Callers have to test the result.
NotificationSynchronizer* FriendListManager::Synchronizer() const {
    if (NotificationSynchronizer* kept = _notificationSynchronizer.Get()) return kept;
    NotificationSynchronizer* found = RunningManager<NotificationSynchronizer>();
    const_cast<FriendListManager*>(this)->_notificationSynchronizer = found;
    return found;
}

events::EventBus* FriendListManager::Bus() const { return events::GameBus(); }

engine::Routine FriendListManager::PollingRoutine() {
    // The first fetch does not wait for a refresh condition. Fetches are started and not awaited
    // here, so a slow answer does not hold up the checks of the following frames.
    Background(FetchFriendList());
    while (true) {
        if (MeetRefreshConditions()) Background(FetchFriendList());
        co_await engine::NextFrame{};
    }
}

bool FriendListManager::MeetRefreshConditions() {
    for (const engine::Ref<AFriendListRefreshCondition>& condition : refreshConditions) {
        // Stops at the first condition that is met. The ones after it are not asked, so their
        // timers do not restart for a refresh they did not cause.
        if (condition && condition->MeetCondition(*this)) return true;
    }
    return false;
}

void FriendListManager::OnConnectionUpdate(AAuthModule::ConnectionStatus status) {
    // The list may have gone stale while the player was away, so coming back online fetches at
    // once instead of waiting for a refresh condition.
    if (status == AAuthModule::ConnectionStatus::ONLINE) Background(FetchFriendList());
}

// ---- Reading -----------------------------------------------------------------------------

int32_t FriendListManager::UnlockValue() const {
    // Without a condition the value is 0, so profiles with zero trophies or more count as having
    // access, whereas IsSocialUnlocked answers false. The two do not stand in for each other.
    return socialUnlockCondition ? socialUnlockCondition->Value() : 0;
}

bool FriendListManager::IsSocialUnlocked() const {
    return socialUnlockCondition && socialUnlockCondition->IsUnlocked();
}

bool FriendListManager::CanFriendAccessFriendList(const QuorvaneSocialProfile& profile) const {
    return profile.trophies >= UnlockValue();
}

bool FriendListManager::HasReachedMaxFriends() const {
    // A limit of zero or less means that there is no limit.
    if (MaxFriendCount <= 0) return false;
    // The player's own row is in the list and must not take up a place. With a limit of 50, a list
    // of 51 rows that includes the player holds 50 friends and is full, while one of 50 rows still
    // has room for one.
    const auto friends = std::count_if(_friendList.begin(), _friendList.end(),
                                       [](const ProfilePtr& p) { return !p->isPlayer(); });
    return friends >= MaxFriendCount;
}

AAuthModule::ConnectionStatus FriendListManager::PlayerConnectionStatus() const {
    return _authModule ? _authModule->CurrentConnectionStatus()
                       : AAuthModule::ConnectionStatus::OFFLINE;
}

bool FriendListManager::IsFriend(const std::string& userId) const {
    // The player's own id is found too once the player's row has been added to the list.
    return PositionOf(userId) >= 0;
}

bool FriendListManager::IsFriendOnline(const std::string& userId) const {
    return _authModule && _authModule->IsUserOnline(userId);
}

// A profile without an id matches nothing, not even an empty text, because an unset optional
// differs from any string. The index holds only until the list is next sorted, filled or
// shortened, so look it up again after such a change.
int32_t FriendListManager::PositionOf(const std::string& userId) const {
    for (size_t i = 0; i < _friendList.size(); ++i) {
        if (_friendList[i]->userId == userId) return static_cast<int32_t>(i);
    }
    return -1;
}

// Returns a copy of the stored ids, so a change to it counts only after SetInviterUserIds. No
// cache and no stored value both give an empty list.
std::vector<std::string> FriendListManager::inviterUserIds() const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return {};
    const auto stored = cache->GetObject<std::vector<std::string>>(INVITER_USER_IDS_KEY);
    return stored ? *stored : std::vector<std::string>{};
}

void FriendListManager::SetInviterUserIds(const std::vector<std::string>& ids) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetObject(INVITER_USER_IDS_KEY, std::make_shared<std::vector<std::string>>(ids),
                         true, true);
}

// ---- Fetching and the list update --------------------------------------------------------

engine::Task<void> FriendListManager::FetchFriendList() {
    // A failure anywhere in here is logged and goes no further, and AfterUpdateFriendList still
    // runs. Offline, listeners thus get an update with the last known list, or with the player
    // alone.
    try {
        engine::Ref<pellwick::social::ANotificationModule> notifications = _notificationModule;
        // Awaited before the list is asked for. If it throws, the list request is skipped for this
        // fetch and the list stays as it was.
        if (notifications) co_await notifications->ASyncFetchNotifications();
        engine::Ref<pellwick::social::ARequestModule> requests = _requestModule;
        if (requests) {
            const GetFriendRequestResponse response =
                co_await requests->CallRequest(_getFriendRequest);
            // Any other status leaves the earlier list and limit in place, so a refused request
            // does not empty the friend page.
            if (response.status == ResponseStatus::OK) {
                // The rows are built again as new objects. A profile pointer kept from before the
                // fetch no longer belongs to the list, even if the same friend is still in it, so
                // compare ids across fetches.
                _friendList.clear();
                if (response.friends) {
                    for (const QuorvaneSocialProfile& profile : *response.friends)
                        _friendList.push_back(std::make_shared<QuorvaneSocialProfile>(profile));
                }
                // Set also when the answer names no friends: the server has then said that there
                // are none, which differs from not having answered.
                _friendListHasBeenFetched = true;
                MaxFriendCount = response.limit;
            }
        }
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("[FetchFriendList] ") + error.what(), LOG_EMITTER);
    }
    AfterUpdateFriendList();
}

void FriendListManager::ForgetLastFetch() {
    // A throttled fetch answers the list of the last one; once a friend came or went since, that
    // list is out of date and would undo the change, so the next fetch asks the server again.
    _getFriendRequest = std::make_shared<GetFriendRequest>();
}

void FriendListManager::AfterUpdateFriendList() {
    try {
        // A full list has no room for more, so the import is not tried. Calling this after each
        // update is cheap, because the importer itself returns until its delay has passed.
        if (!HasReachedMaxFriends() && _friendImporter) _friendImporter->TryImportFriends(true);
        // A fetch that failed leaves the player's row from the last update in the list, so the row
        // is looked for before it is added. Otherwise each failed fetch would add another one.
        const bool hasPlayer =
            std::any_of(_friendList.begin(), _friendList.end(),
                        [&](const ProfilePtr& p) { return p->Equals(_playerProfile.get()); });
        // The row shares the player's live profile object and is no copy, so changes to the
        // profile show in the list without a new fetch.
        if (!hasPlayer) _friendList.push_back(_playerProfile);
        for (const ProfilePtr& profile : _friendList) HandleFacebookData(*profile);
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("[AfterUpdateFriendList] ") + error.what(), LOG_EMITTER);
    }
    // From here on the steps run even if the block above threw. The sort comes before the signal,
    // and the signal comes last, so that listeners read a list in its final order with the new
    // friends already worked out.
    OnConnectionStatusUpdated(PlayerConnectionStatus());
    SortFriendList(_friendList);
    PopulateNewFriends();
    OnFriendListUpdated.Invoke();
}

void FriendListManager::SortFriendList(std::vector<ProfilePtr>& list) const {
    // Coaches of equal trophies and power are ordered by user id, so that they keep their
    // places however the list was last put together (a fetch, an add, a notification).
    engine::StableSort(list, [](const ProfilePtr& a, const ProfilePtr& b) {
        if (const int32_t order = a->CompareTo(*b)) return order;
        return a->userId.value_or("").compare(b->userId.value_or(""));
    });
}

void FriendListManager::TrySortByTrophies() {
    // Profile updates may arrive without any change in trophies, and these leave the order alone.
    // The compared value is stored after the sort, so the same trophies do not sort the list
    // twice.
    if (!_playerProfile || _playerProfile->trophies == _previousUserProfileTrophies) return;
    SortFriendList(_friendList);
    _previousUserProfileTrophies = _playerProfile->trophies;
}

void FriendListManager::OnPlayerProfileChange() {
    // Runs for each applied profile, whatever changed in it. Both steps return early when there is
    // nothing to do, so frequent updates cost little.
    TrySortByTrophies();
    CheckReferral();
}

// ---- New friends -------------------------------------------------------------------------

void FriendListManager::PopulateNewFriends() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    // Nothing stored means that this is the first run for this data. The friends already there are
    // saved as seen, so that the player is not told that old friends are new.
    if (cache && !cache->HasDataKey(LOCAL_FRIENDLIST_DATA_KEY)) {
        _newFriends.clear();
        _cachedSavedFriends.clear();
        for (const ProfilePtr& profile : _friendList) {
            // Friends below the unlock value are left out, so that they turn up as new once they
            // reach it. With an unlock value of 100, a friend at 40 trophies is not saved now, and
            // a later fetch that shows 120 reports that friend as new.
            if (CanFriendAccessFriendList(*profile) && !profile->isPlayer())
                _cachedSavedFriends.push_back(*profile);
        }
        SaveSeenFriends();
    }
    std::shared_ptr<std::vector<QuorvaneSocialProfile>> stored;
    if (cache)
        stored = cache->GetObject<std::vector<QuorvaneSocialProfile>>(LOCAL_FRIENDLIST_DATA_KEY);
    // Memory takes over what is stored, so the store decides who has been seen. With nothing
    // stored the list is empty, and the friends with access then count as new.
    _cachedSavedFriends = stored ? *stored : std::vector<QuorvaneSocialProfile>{};
    _newFriends = GetNewFriendsFromSavedFriends();
    TriggerRedDots();
}

// Compares the current list with the saved copies by user id. The player's own row and friends
// below the unlock value are passed over, so neither can light the badge.
std::vector<ProfilePtr> FriendListManager::GetNewFriendsFromSavedFriends() const {
    std::vector<ProfilePtr> fresh;
    for (const ProfilePtr& profile : _friendList) {
        if (profile->isPlayer() || !CanFriendAccessFriendList(*profile)) continue;
        const bool seen = std::any_of(
            _cachedSavedFriends.begin(), _cachedSavedFriends.end(), [&](const auto& saved) {
                // A saved copy keeps the trophies of the moment it was stored. With an unlock
                // value of 100, a copy saved at 80 does not count as seen, so the same friend at
                // 120 is reported as new.
                return saved.userId == profile->userId && CanFriendAccessFriendList(saved);
            });
        if (!seen) fresh.push_back(profile);
    }
    return fresh;
}

bool FriendListManager::TryAddNewFriend(const ProfilePtr& profile) {
    // A friend below the unlock value joins the list but not the new ones. A later update finds
    // that friend through GetNewFriendsFromSavedFriends once the trophies suffice.
    if (!CanFriendAccessFriendList(*profile)) return false;
    _newFriends.push_back(profile);
    TriggerRedDots();
    return true;
}

void FriendListManager::TriggerRedDots() {
    // This only lights the badge: an empty list of new friends sends nothing and does not put a
    // lit badge out.
    if (_newFriends.empty()) return;
    events::EventBus* bus = Bus();
    if (!bus) return;
    const engine::render::Color32 red = RedDotBadges::Red();
    // Turns the byte channels into the 0 to 1 range that the event's colour uses: 255 becomes 1.0
    // and 51 becomes 0.2. The float divisor matters, since a whole-number division would give 0
    // for everything below 255.
    const engine::render::Color color{red.r / 255.0f, red.g / 255.0f, red.b / 255.0f,
                                      red.a / 255.0f};
    bus->DispatchEvent(std::make_shared<FriendRedDotEvent>(1, RedDotData("!", color, 1),
                                                           RedDotRegisterType::Friend),
                       false);
}

void FriendListManager::SaveSeenFriends() {
    // Writes the whole list each time, so callers change _cachedSavedFriends first and call this
    // afterwards.
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetObject(LOCAL_FRIENDLIST_DATA_KEY,
                         std::make_shared<std::vector<QuorvaneSocialProfile>>(_cachedSavedFriends),
                         true, true);
}

void FriendListManager::NewFriendSeen(const ProfilePtr& profile) {
    if (!profile) return;
    // Compares pointers, not ids: the caller has to pass the very object from the new friends,
    // because a copy of the profile would leave the entry there.
    std::erase_if(_newFriends, [&](const ProfilePtr& p) { return p == profile; });
    // Stores a copy, so later changes to the live profile do not alter what was recorded as seen.
    _cachedSavedFriends.push_back(*profile);
    SaveSeenFriends();
    // The page reported to analytics comes from the first source that has one: the server's
    // notification, then the add made in this session, then this default.
    std::string page = ADD_FRIEND_DEFAULT_PAGE;
    NotificationSynchronizer* synchronizer = Synchronizer();
    NotificationSynchronizer::NotificationPtr notification;
    const auto local = std::find_if(
        _localFriendAdded.begin(), _localFriendAdded.end(), [&](const ProfileWithSource& entry) {
            return entry.profile && entry.profile->userId == profile->userId;
        });
    if (synchronizer && synchronizer->TryGetNotification(NotificationCode::FRIEND_ADDED,
                                                         IdOf(*profile), notification)) {
        const auto payload = engine::TryFromJson<FriendNotification>(notification->Message, nullptr,
                                                                     "a friend-added notification");
        // A payload that cannot be read or names no source leaves the default page. The
        // notification is discarded either way, as it has done its work once the friend is seen.
        if (payload && !payload->source.empty()) page = payload->source;
        synchronizer->TryDiscardNotification(notification);
    } else if (local != _localFriendAdded.end()) {
        page = local->invitationPage;
        _localFriendAdded.erase(local);
    }
    // Friends in the new list are reported here, at the moment the player sees them. AddFriend
    // reports on arrival only those below the unlock value, with the fourth argument true instead
    // of false.
    if (CustomAnalyticsManager* analytics = AnalyticsCatalogue()) {
        const std::vector<std::string> inviters = inviterUserIds();
        const bool isInvitee =
            std::find(inviters.begin(), inviters.end(), IdOf(*profile)) != inviters.end();
        analytics->OnFriendAdded(IdOf(*profile), isInvitee, InvitationType(*profile), false, page);
    }
    OnNewFriendSeen.Invoke(profile);
}

void FriendListManager::ClearNotifications() {
    if (NotificationSynchronizer* synchronizer = Synchronizer())
        synchronizer->TryDiscardNotification(NotificationCode::FRIEND_ADDED, std::nullopt);
}

// ---- Adding and removing -----------------------------------------------------------------

void FriendListManager::ShowFlyingText(const std::string& message) {
    if (events::EventBus* bus = Bus()) bus->DispatchEvent(FlyingTextEvent(message, ""), false);
}

engine::Task<bool> FriendListManager::TryAddFriend(std::string userId, std::string invitationPage) {
    userId = Trimmed(userId);
    // An empty id and the player's own id end quietly, without a message or a request. The
    // comparison needs the trimmed text, or blanks around the player's own id would let it
    // through.
    if (userId.empty() || (_playerProfile && _playerProfile->userId == userId)) co_return false;
    // A link or a code may carry anything: an id longer than any player's never leaves the game.
    if (userId.size() > LONGEST_USER_ID) {
        engine::Log::Warning(fmt::format("A friend's id of {} bytes is refused: no player has "
                                         "one longer than {}",
                                         userId.size(), LONGEST_USER_ID),
                             "FriendListManager");
        ShowFlyingText(uiflow::Localize::Translate("USER_NOT_FOUND"));
        co_return false;
    }
    // Checked before the request, so that a full list costs no call and the player is told the
    // reason at once.
    if (HasReachedMaxFriends()) {
        ShowFlyingText(uiflow::Localize::Translate(REACHED_MAX_FRIENDS_KEY));
        co_return false;
    }
    // The request module is held in a local that lives as long as the coroutine, so the test and
    // the call concern the same module even if OnStart replaces the member meanwhile.
    engine::Ref<pellwick::social::ARequestModule> requests = _requestModule;
    if (!requests) co_return false;
    const AddFriendResponse response =
        co_await requests->CallRequest(std::make_shared<AddFriendRequest>(
            AddFriendPayload{userId, IsSocialUnlocked(), invitationPage}));
    // An answer without the friend is no success either: there is nobody to list.
    if (response.status == ResponseStatus::KO || !response.friend_) {
        // The server's message is a text key, and its parameters fill the tags of the translated
        // text. A refusal without a message shows nothing, and the caller learns of it only from
        // the false result.
        if (response.message && !response.message->empty()) {
            std::map<std::string, std::string> tags;
            if (response.parameters) {
                for (const auto& [key, value] : *response.parameters) tags[key] = value;
            }
            ShowFlyingText(uiflow::Localize::TranslateWithTags(*response.message, &tags));
        }
        co_return false;
    }
    auto profile = std::make_shared<QuorvaneSocialProfile>(*response.friend_);
    // Only pages other than the default are remembered, because NewFriendSeen falls back to the
    // default by itself.
    if (invitationPage != ADD_FRIEND_DEFAULT_PAGE)
        _localFriendAdded.push_back({profile, invitationPage});
    // Goes in with isInvitee true, which records the friend among the stored inviter ids. The
    // result is false if the friend got into the list while the request was under way, for example
    // through a notification.
    co_return AddFriend(profile, true, false, invitationPage);
}

// The common end of all adds; `profile` must not be null. The friend limit is not checked here but
// in TryAddFriend, before its request. Returns false without changing the list when the friend is
// already in it.
bool FriendListManager::AddFriend(const ProfilePtr& profile, bool isInvitee, bool isAuto,
                                  const std::string& invitationPage) {
    // Comes first, so that the name is filled in or recorded even for a friend who turns out to be
    // listed already.
    HandleFacebookData(*profile);
    if (IsFriend(IdOf(*profile))) {
        // The message is shown only if both flags are false, which is the case of a manual
        // social-network import. Notifications and automatic imports come without an action of the
        // player and stay silent.
        if (!isInvitee && !isAuto) {
            std::string message = uiflow::Localize::Translate(ALREADY_FRIEND_ERROR_KEY);
            const std::string name = "<noparse>" + profile->userName.value_or("") + "</noparse>";
            // The search goes on behind the inserted name, so a name that contains the key itself
            // is not replaced again and the loop comes to an end.
            for (size_t at = message.find(COACH_NAME_KEY); at != std::string::npos;
                 at = message.find(COACH_NAME_KEY, at + name.size()))
                message.replace(at, std::string(COACH_NAME_KEY).size(), name);
            ShowFlyingText(message);
        }
        return false;
    }
    TryAddNewFriend(profile);
    _friendList.push_back(profile);
    // Has to come before PositionOf, since the signal carries the row in the sorted list. A friend
    // appended to a list of two and sorted between them is announced at position 1, not 2.
    SortFriendList(_friendList);
    // Without this the next throttled fetch could answer the list from before the add, and the
    // friend would vanish again.
    ForgetLastFetch();
    const int32_t position = PositionOf(IdOf(*profile));
    const bool canAccess = CanFriendAccessFriendList(*profile);
    OnFriendAdded.Invoke(profile, position, canAccess);
    if (!canAccess) {
        if (CustomAnalyticsManager* analytics = AnalyticsCatalogue())
            analytics->OnFriendAdded(IdOf(*profile), isInvitee, InvitationType(*profile), true,
                                     invitationPage);
    }
    std::vector<std::string> inviters = inviterUserIds();
    // The stored ids follow the latest add: an add made by this player enters the id, and one that
    // came from elsewhere takes it out. The store is written only when something changed. Both
    // branches change the vector that `known` points into, so `known` must not be used after them.
    const auto known = std::find(inviters.begin(), inviters.end(), IdOf(*profile));
    if (isInvitee && known == inviters.end()) {
        inviters.push_back(IdOf(*profile));
        SetInviterUserIds(inviters);
    } else if (!isInvitee && known != inviters.end()) {
        inviters.erase(known);
        SetInviterUserIds(inviters);
    }
    return true;
}

bool FriendListManager::UpdateFriend(const ProfilePtr& profile) {
    if (!profile) return false;
    // Announces the given profile only for a user in the list; null and unknown users give false
    // and no signal. The list's own profile object is not touched here.
    const int32_t position = PositionOf(IdOf(*profile));
    if (position < 0) return false;
    OnFriendUpdated.Invoke(profile);
    return true;
}

void FriendListManager::OnNotificationReceived(
    const std::shared_ptr<pellwick::social::SocialNotification>& notification) {
    if (!notification) return;
    const auto code = static_cast<NotificationCode>(notification->Code);
    // Notifications of other kinds are left alone and not discarded, so that their own handlers
    // still find them.
    if (code != NotificationCode::FRIEND_ADDED && code != NotificationCode::FRIEND_DELETED) return;
    std::string error;
    const auto payload = engine::TryFromJson<FriendNotification>(notification->Message, &error,
                                                                 "a friend notification");
    if (!error.empty()) engine::Log::Warning("[OnNotificationReceived] " + error, LOG_EMITTER);
    // Stays empty when the payload cannot be read or names no user, and the branches below then
    // neither add nor delete anybody.
    const std::string friendId = payload ? IdOf(payload->friend_) : std::string();
    if (code == NotificationCode::FRIEND_DELETED) {
        if (!friendId.empty()) DeleteFriend(friendId);
        // A deletion has nothing left to show and is discarded at once, even if it could not be
        // read. An added friend's notification stays, because NewFriendSeen takes the source page
        // from it and discards it then.
        if (NotificationSynchronizer* synchronizer = Synchronizer())
            synchronizer->TryDiscardNotification(notification);
        return;
    }
    // Before the first fetch there is no list to tell a new friend from a known one: the fetch
    // lists this friend, and the friends seen before decide whether it is new. Adding it now
    // would light the badge for a friend the fetch then finds already seen.
    if (!friendId.empty() && _friendListHasBeenFetched)
        AddFriend(std::make_shared<QuorvaneSocialProfile>(payload->friend_), false, true,
                  ADD_FRIEND_DEFAULT_PAGE);
}

engine::Task<bool> FriendListManager::TryDeleteFriend(std::string userId) {
    engine::Ref<pellwick::social::ARequestModule> requests = _requestModule;
    if (!requests) co_return false;
    const ps::RequestResponse response = co_await requests->CallRequest(
        std::make_shared<DeleteFriendRequest>(DeleteFriendPayload{userId}));
    // The server goes first: when it refuses, the local list stays unchanged and the friend
    // remains visible.
    if (response.status == ResponseStatus::KO) co_return false;
    DeleteFriend(userId);
    co_return true;
}

// Removes every trace of the user kept here and also works for a user who is not listed, which
// happens when a deletion arrives before the first fetch. `userId` must not refer to text inside a
// listed profile, since the profile may be freed before the last use.
void FriendListManager::DeleteFriend(const std::string& userId) {
    const int32_t position = PositionOf(userId);
    if (position >= 0) _friendList.erase(_friendList.begin() + position);
    const auto seen = std::find_if(_cachedSavedFriends.begin(), _cachedSavedFriends.end(),
                                   [&](const auto& saved) { return saved.userId == userId; });
    // Forgetting that the friend was seen lets the same player count as new if they are added
    // again later.
    if (seen != _cachedSavedFriends.end()) _cachedSavedFriends.erase(seen);
    std::erase_if(_newFriends, [&](const ProfilePtr& p) { return p->userId == userId; });
    SaveSeenFriends();
    ForgetLastFetch();
    // Carries the row that the friend had before the removal, so that a view can drop exactly that
    // row; it is -1 when the user was not in the list.
    OnFriendDeleted.Invoke(userId, position);
    if (CustomAnalyticsManager* analytics = AnalyticsCatalogue()) analytics->OnDeleteFriend(userId);
    TryUnfollowUsers({userId});
}

engine::Task<bool> FriendListManager::TryDeleteUserProfile() {
    engine::Ref<pellwick::social::ARequestModule> requests = _requestModule;
    if (!requests) co_return false;
    const ps::RequestResponse response =
        co_await requests->CallRequest(std::make_shared<DeleteUserProfileRequest>());
    if (response.status == ResponseStatus::KO) co_return false;
    // With the stored friends gone, the next PopulateNewFriends starts as on a first run and takes
    // the friends it finds as already seen.
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->DeleteKey(LOCAL_FRIENDLIST_DATA_KEY);
    co_return true;
}

// ---- Presence ----------------------------------------------------------------------------

void FriendListManager::TryFollowUserById(const std::string& userId) {
    TryFollowUserByIds({userId});
}

void FriendListManager::TryFollowUserByIds(std::vector<std::string> userIds) {
    Background(FollowUsers(std::move(userIds)));
}

engine::Task<void> FriendListManager::FollowUsers(std::vector<std::string> userIds) {
    if (userIds.empty()) co_return;
    std::vector<std::string> kept;
    // The player's own id is left out in both forms, from the profile and from the service,
    // because the profile may lack an id or hold another one than the service.
    const std::string own = _playerProfile ? IdOf(*_playerProfile) : std::string();
    const std::string serviceId =
        QuorvaneSocialService::Instance() ? QuorvaneSocialService::Instance()->UserId() : own;
    for (const std::string& id : userIds) {
        if (id.empty() || id == own || id == serviceId) continue;
        if (std::find(_followedUserIds.begin(), _followedUserIds.end(), id) !=
            _followedUserIds.end())
            continue;
        // Drops repeats within one call. For an empty id, the player's own, "a", "a" and "b", with
        // "b" already followed, only "a" is sent.
        if (std::find(kept.begin(), kept.end(), id) == kept.end()) kept.push_back(id);
    }
    engine::Ref<AAuthModule> auth = _authModule;
    if (kept.empty() || !auth) co_return;
    try {
        const std::vector<AAuthModule::UserPresence> presences =
            co_await auth->AsyncFollowUsers(kept);
        // The answer carries the present state of the users, which is announced straight away;
        // later changes come through OnUserPresenceUpdated.
        for (const auto& presence : presences)
            OnFriendPresenceUpdated.Invoke(
                presence.userId, presence.PresenceStatus == AAuthModule::PresenceStatus::ONLINE);
        // Recorded only after the call has succeeded. After a failure the ids are still unknown
        // here, so the next attempt sends them again.
        _followedUserIds.insert(_followedUserIds.end(), kept.begin(), kept.end());
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("[TryFollowUserByIds] ") + error.what(), LOG_EMITTER);
    }
}

void FriendListManager::TryUnfollowUsers(std::vector<std::string> userIds) {
    Background(UnfollowUsers(std::move(userIds)));
}

engine::Task<void> FriendListManager::UnfollowUsers(std::vector<std::string> userIds) {
    engine::Ref<AAuthModule> auth = _authModule;
    if (!auth || userIds.empty()) co_return;
    // If this throws, the loop below does not run and the ids still count as followed. The
    // exception passes to the background handler, as this coroutine catches nothing itself.
    co_await auth->AsyncUnfollowUsers(userIds);
    for (const std::string& id : userIds) std::erase(_followedUserIds, id);
}

void FriendListManager::OnUserPresenceUpdated(const AAuthModule::UserPresence& presence) {
    OnFriendPresenceUpdated.Invoke(presence.userId,
                                   presence.PresenceStatus == AAuthModule::PresenceStatus::ONLINE);
}

void FriendListManager::OnConnectionStatusUpdated(AAuthModule::ConnectionStatus status) {
    // Announces the player's own state through the same signal as the friends' states, so that a
    // listener can treat the player's row like the others. Without a service the id is empty.
    QuorvaneSocialService* service = QuorvaneSocialService::Instance();
    const std::string userId = service ? service->UserId() : std::string();
    OnFriendPresenceUpdated.Invoke(userId, status == AAuthModule::ConnectionStatus::ONLINE);
}

// ---- Links -------------------------------------------------------------------------------

std::optional<std::string> FriendListManager::GetAddFriendDeepLink(const std::string& userId,
                                                                   const std::string& source) {
    // Without a configured link kind there is no link to write, and the analytics call below is
    // skipped too.
    if (!addFriendDeepLink) return std::nullopt;
    ProfileEventArgs args;
    args.socialId = userId;
    const std::string link = AddFriendDeepLinkGenerator(args).GenerateUrl(*addFriendDeepLink);
    // Counted when the link is made: what the player does with it afterwards is not known here.
    if (CustomAnalyticsManager* analytics = AnalyticsCatalogue())
        analytics->OnClickShareInvitation(source);
    return link;
}

void FriendListManager::OnFriendAddedDeepLink(const DeepLinkUrl& url) {
    const DeepLinkUrlParameter* parameter = nullptr;
    // A matched link without the id is ignored without a message. An id that is present goes
    // through the same trimming, length and limit checks as a typed one.
    if (!url.TryGetParameter(ProfileEventArgs::SocialIdParameterName, parameter)) return;
    // The link is named as the source, so that the server can tell a player who came through
    // it, whom it counts as a referral, from one who typed a code.
    Background(TryAddFriend(parameter->parameterValue, DEEP_LINK_ADDED_FRIEND_SOURCE));
}

// ---- The social network ------------------------------------------------------------------

void FriendListManager::HandleFacebookData(QuorvaneSocialProfile& profile) {
    // Works in both directions between the profile and the stored names: a profile without a name
    // gets the known one, and a profile with a name adds it to the record. An unknown user ends up
    // with a name that is set but empty. A name the profile already has is not replaced by the
    // stored one.
    const std::shared_ptr<FacebookNames> names = FacebookNames::LoadLocal();
    if (!HasFacebookName(profile)) {
        std::string name;
        names->TryGetValue(IdOf(profile), name);
        profile.facebookName = name;
    } else {
        names->SetValue(IdOf(profile), *profile.facebookName);
        FacebookNames::Save(names);
    }
}

void FriendListManager::TryImportFriends() {
    if (_friendImporter) _friendImporter->TryImportFriends(false);
}

engine::Task<bool> FriendListManager::ImportFacebookFriends(std::string userToken, bool isAuto) {
    bool imported = false;
    // Stays unset when there is no request module, which then counts as a failed import like a
    // refused request.
    std::optional<ImportFacebookFriendsResponse> response;
    try {
        engine::Ref<pellwick::social::ARequestModule> requests = _requestModule;
        if (requests) {
            response =
                co_await requests->CallRequest(std::make_shared<ImportFacebookFriendsRequest>(
                    ImportFacebookFriendsRequestPayload{userToken}));
        }
        if (response && response->status == ResponseStatus::OK && response->friends) {
            // Friends already listed are refused by AddFriend, so importing again adds only the
            // missing ones. An answer with an empty friend list is still a success.
            for (const QuorvaneSocialProfile& profile : *response->friends)
                AddFriend(std::make_shared<QuorvaneSocialProfile>(profile), false, isAuto,
                          ADD_FRIEND_DEFAULT_PAGE);
            // The answer may also tell the player's own name on the network. It goes into the live
            // profile and then into the stored names, as for a friend.
            if (response->facebookName && !response->facebookName->empty() && _playerProfile) {
                _playerProfile->facebookName = response->facebookName;
                HandleFacebookData(*_playerProfile);
            }
            imported = true;
        }
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("[ImportFacebookFriends] ") + error.what(), LOG_EMITTER);
        // Friends added before the exception stay in the list, although the import as a whole is
        // reported as failed and the importer drops the new token.
        imported = false;
    }
    if (!imported) {
        // The player started a manual import and is told that it failed. An automatic one fails
        // silently and is tried again after the importer's delay.
        if (!isAuto)
            ShowFlyingText(uiflow::Localize::Translate(PLEASE_CHECK_YOUR_INTERNET_CONNECTION_KEY));
        co_return false;
    }
    if (!isAuto) ShowFlyingText(uiflow::Localize::Translate(FACEBOOK_CONNECTION_VALIDATION_KEY));
    OnFacebookConnectionUpdate.Invoke(true);
    if (CustomAnalyticsManager* analytics = AnalyticsCatalogue())
        analytics->OnFacebookConnect(true);
    co_return true;
}

void FriendListManager::UnlinkFacebook() {
    if (!_friendImporter) return;
    // The importer calls back only when it holds a token, so unlinking without a connection does
    // nothing at all.
    _friendImporter->CancelConnection(
        [this](const std::string& token) { OnFacebookConnectionCancelled(token); });
}

void FriendListManager::OnFacebookConnectionCancelled(const std::string& token) {
    Background(UnlinkWithToken(token));
}

engine::Task<void> FriendListManager::UnlinkWithToken(std::string token) {
    engine::Ref<pellwick::social::AFriendModule> friends = _friendModule;
    if (!friends) co_return;
    const ps::RequestResponse response = co_await friends->UnLinkFacebook(token);
    // Only a connection error stops the unlink, because the server may not have heard of it; the
    // token is then kept for another try. Any other answer, including a refusal, goes on to the
    // disconnect below.
    if (response.status == ResponseStatus::KO &&
        ps::RequestResponseHelper::IsConnectionError(response)) {
        ShowFlyingText(uiflow::Localize::Translate(PLEASE_CHECK_YOUR_INTERNET_CONNECTION_KEY));
        co_return;
    }
    // This signal is what makes the importer delete its token, so it must not be raised before the
    // server has answered.
    OnFacebookConnectionUpdate.Invoke(false);
    if (CustomAnalyticsManager* analytics = AnalyticsCatalogue())
        analytics->OnFacebookConnect(false);
    ShowFlyingText(uiflow::Localize::Translate(FACEBOOK_DISCONNECTION_VALIDATION_KEY));
}

// ---- Referrals ---------------------------------------------------------------------------

void FriendListManager::CheckReferral() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    // Without a cache the result could not be remembered, and each profile change would ask the
    // server again, so nothing is asked. Once the stored flag is set, the check ends here for
    // good.
    if (!cache || previousHasUnlockedReferral()) return;
    if (!IsSocialUnlocked()) return;
    Background(ValidateAndStoreReferral());
}

bool FriendListManager::previousHasUnlockedReferral() const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    return cache && cache->GetBool(REFERRAL_VALIDATION_KEY, false);
}

// Skips the unlock check and the stored flag, and does not write the flag either, so that the
// command can be repeated. The need for a finished fetch and at least one friend remains.
void FriendListManager::ForceValidateReferral() { Background(ValidateIgnoringAnswer()); }

engine::Task<void> FriendListManager::ValidateIgnoringAnswer() { co_await ValidateReferral(); }

engine::Task<void> FriendListManager::ValidateAndStoreReferral() {
    // False means that the question is still open: the flag stays unset and a later profile change
    // tries again.
    if (!co_await ValidateReferral()) co_return;
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetBool(REFERRAL_VALIDATION_KEY, true, true);
}

engine::Task<bool> FriendListManager::ValidateReferral() {
    // Until a fetch has told who the friends are, an empty list says nothing: the referral
    // would be marked done without ever reaching the server.
    if (!_friendListHasBeenFetched) co_return false;
    const bool hasFriend = std::any_of(_friendList.begin(), _friendList.end(),
                                       [](const ProfilePtr& p) { return !p->isPlayer(); });
    // True means that nothing is left to ask, not that a referral was found. A player who is known
    // to have no friends is settled here without a request.
    if (!hasFriend) co_return true;
    engine::Ref<pellwick::social::ARequestModule> requests = _requestModule;
    if (!requests) co_return false;
    const ps::RequestResponse response =
        co_await requests->CallRequest(std::make_shared<ValidateReferralRequest>());
    // A refusal by the server is a final answer and gives true, as does a success. Only a
    // connection error gives false, because the server may not have seen the request.
    co_return !(response.status == ResponseStatus::KO &&
                ps::RequestResponseHelper::IsConnectionError(response));
}

// ---- Developer commands ------------------------------------------------------------------

void FriendListManager::AddFriendCommand() {
    // A filled link field takes precedence and overwrites friendId; with an empty one the typed
    // friendId is used as it stands.
    if (!addFriendLinkUrl.empty()) FormatFriendID();
    Background(TryAddFriend(friendId, ADD_FRIEND_DEFAULT_PAGE));
}

void FriendListManager::FormatFriendID() {
    std::string link = addFriendLinkUrl;
    if (link.starts_with(WEB_LINK_BASE)) link = link.substr(std::string(WEB_LINK_BASE).size());
    // Cuts the query off. Without a question mark `find` returns npos, and the whole text is kept.
    link = link.substr(0, link.find('?'));
    // Puts hyphens into an id written without them, as 8-4-4-4 and the rest:
    // 0123456789abcdef0123456789abcdef becomes 01234567-89ab-cdef-0123-456789abcdef. The pattern
    // needs at least 20 characters, so a shorter text passes unchanged. The id must come without
    // hyphens, since the groups are counted by position alone.
    const std::string formatted =
        std::regex_replace(link, std::regex("(.{8})(.{4})(.{4})(.{4})(.*)"), "$1-$2-$3-$4-$5");
    engine::Log::Info("old friendid : " + friendId + " new friend id " + formatted, LOG_EMITTER);
    friendId = formatted;
}

void FriendListManager::DeleteAllFriends() {
    for (auto it = _friendList.rbegin(); it != _friendList.rend(); ++it)
        Background(TryDeleteFriend(IdOf(**it)));
}

void FriendListManager::DeleteUserProfile() { Background(TryDeleteUserProfile()); }

void FriendListManager::Add50FriendsBatch() {
    // Sends one add per configured id, however many there are. The tasks run side by side, and
    // each makes the checks of TryAddFriend for itself.
    for (const std::string& id : randomUserIds)
        Background(TryAddFriend(id, ADD_FRIEND_DEFAULT_PAGE));
}

void FriendListManager::ForceFetchFriendList() { Background(FetchFriendList()); }

// ---- Facebook names ----------------------------------------------------------------------

std::shared_ptr<FacebookNames> FacebookNames::LoadLocal() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    std::shared_ptr<FacebookNames> names =
        cache ? cache->GetObject<FacebookNames>(FACEBOOK_NAMES_KEY) : nullptr;
    // A new record lives only in memory until Save is called. Callers get an object in either case
    // and need no null test.
    return names ? names : std::make_shared<FacebookNames>();
}

bool FacebookNames::Save(const std::shared_ptr<FacebookNames>& names) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetObject(FACEBOOK_NAMES_KEY, names, true, true);
    return true;
}

bool FacebookNames::TryGetValue(const std::string& userId, std::string& name) const {
    for (const FacebookName& entry : facebookNames) {
        if (entry.userId != userId) continue;
        name = entry.facebookName;
        return !name.empty();
    }
    // The output is cleared for an unknown user, so that a name left over from an earlier call
    // cannot be taken for this one's.
    name.clear();
    return false;
}

void FacebookNames::SetValue(const std::string& userId, const std::string& name) {
    for (const FacebookName& entry : facebookNames) {
        // The first name wins: after "Ann" has been stored for a user, a call with "Anna" leaves
        // "Ann" in place.
        if (entry.userId == userId && !entry.facebookName.empty()) return;
        if (entry.userId == userId) break;
    }
    facebookNames.push_back({userId, name});
}

// ---- Registration ------------------------------------------------------------------------

REGISTER_TYPE(ImporterInitSettings) {
    type.Field("Id", &ImporterInitSettings::Id, engine::Optional);
    type.Field("Token", &ImporterInitSettings::Token, engine::Optional);
    type.Field("autoFetchDelayHours", &ImporterInitSettings::autoFetchDelayHours, engine::Optional);
}

REGISTER_TYPE(FacebookName) {
    type.Field("userId", &FacebookName::userId);
    type.Field("facebookName", &FacebookName::facebookName);
}

REGISTER_TYPE(FacebookNames) { type.Field("facebookNames", &FacebookNames::facebookNames); }

REGISTER_TYPE(AFriendListRefreshCondition) {
    type.Field("refreshTime", &AFriendListRefreshCondition::refreshTime, engine::Optional);
}

REGISTER_TYPE(OnFriendsPageRefreshCondition, AFriendListRefreshCondition) {
    type.FullName("Game.Social.OnFriendsPageRefreshCondition");
}

REGISTER_TYPE(OnNewUsersRefreshCondition, AFriendListRefreshCondition) {
    type.FullName("Game.Social.OnNewUsersRefreshCondition");
}

REGISTER_TYPE(FriendListManager, AScriptableManager) {
    type.FullName("Game.Social.FriendListManager");
    type.Field("refreshConditions", &FriendListManager::refreshConditions, engine::Optional);
    type.Field("addFriendDeepLink", &FriendListManager::addFriendDeepLink);
    type.Field("deepLinkListeners", &FriendListManager::deepLinkListeners, engine::Optional);
    type.Field("FBLiveSettings", &FriendListManager::FBLiveSettings, engine::Optional);
    type.Field("socialUnlockCondition", &FriendListManager::socialUnlockCondition);
    type.Field("friendId", &FriendListManager::friendId, engine::Optional);
    type.Field("addFriendLinkUrl", &FriendListManager::addFriendLinkUrl, engine::Optional);
    type.Field("randomUserIds", &FriendListManager::randomUserIds, engine::Optional);
    // The name AddFriend stands for the command without arguments, which reads friendId and
    // addFriendLinkUrl; the method of that name needs a profile and flags that a command cannot
    // supply.
    type.Method("AddFriend", &FriendListManager::AddFriendCommand);
    type.Method("FormatFriendID", &FriendListManager::FormatFriendID);
    type.Method("DeleteAllFriends", &FriendListManager::DeleteAllFriends);
    type.Method("DeleteUserProfile", &FriendListManager::DeleteUserProfile);
    type.Method("Add50FriendsBatch", &FriendListManager::Add50FriendsBatch);
    type.Method("ForceFetchFriendList", &FriendListManager::ForceFetchFriendList);
    type.Method("ForceValidateReferral", &FriendListManager::ForceValidateReferral);
}

EXPOSE_MEMBERS(FriendListManager) {
    using pellwick::ingame::editor::ExposeFieldAttribute;
    using pellwick::ingame::editor::ExposeMethodAttribute;
    // One settings object shared by the fields and commands below, so that they appear in the same
    // group.
    const pellwick::ingame::editor::ExposeSettings social{.GroupName = "Social"};
    // The two exposed fields are the inputs of the AddFriend and FormatFriendID commands. The ids
    // for the batch command are not exposed here and come from the registered field randomUserIds.
    expose.Class()
        .Field("friendId", ExposeFieldAttribute(social))
        .Field("addFriendLinkUrl", ExposeFieldAttribute(social))
        .Method("AddFriend", &FriendListManager::AddFriendCommand, {},
                ExposeMethodAttribute(social))
        .Method("FormatFriendID", &FriendListManager::FormatFriendID, {},
                ExposeMethodAttribute(social))
        .Method("DeleteAllFriends", &FriendListManager::DeleteAllFriends, {},
                ExposeMethodAttribute(social))
        .Method("DeleteUserProfile", &FriendListManager::DeleteUserProfile, {},
                ExposeMethodAttribute(social))
        .Method("Add50FriendsBatch", &FriendListManager::Add50FriendsBatch, {},
                ExposeMethodAttribute(social))
        .Method("ForceFetchFriendList", &FriendListManager::ForceFetchFriendList, {},
                ExposeMethodAttribute(social))
        .Method("ForceValidateReferral", &FriendListManager::ForceValidateReferral, {},
                ExposeMethodAttribute(social));
}

}  // namespace game::social
