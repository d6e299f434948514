#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "social/game/deep_links.h"
#include "social/game/friend_importer.h"
#include "social/game/quorvane_social_service.h"
#include "social/package/auth_module.h"

namespace game::gamedata {
class UnlockCondition;
}
namespace game::events {
class EventBus;
}

namespace game::social {

class FriendListManager;
class GetFriendRequest;
class NotificationSynchronizer;
enum class NotificationCode : int32_t;

using ProfilePtr = std::shared_ptr<QuorvaneSocialProfile>;

/// A condition under which the friend list is fetched again, at most once per `refreshTime`
/// seconds of real time.
class AFriendListRefreshCondition : public engine::Object {
public:
    /// Holds, and stamps the time, when the condition holds and its time has come.
    bool MeetCondition(FriendListManager& manager);
    virtual bool DoMeetCondition(FriendListManager& manager) = 0;

    float refreshTime = 30;

private:
    REFLECT(AFriendListRefreshCondition);
    float _lastRefreshTime = std::numeric_limits<float>::lowest();
};

/// While the friends page is open.
class OnFriendsPageRefreshCondition : public AFriendListRefreshCondition {
public:
    bool DoMeetCondition(FriendListManager& manager) override;

private:
    REFLECT(OnFriendsPageRefreshCondition);
};

/// While the home page is open and a friend below the unlock stands after the first entry.
class OnNewUsersRefreshCondition : public AFriendListRefreshCondition {
public:
    bool DoMeetCondition(FriendListManager& manager) override;

private:
    REFLECT(OnNewUsersRefreshCondition);
};

/// A friend added from a page other than the friends page, and that page.
struct ProfileWithSource {
    ProfilePtr profile;
    std::string invitationPage;
};

/// The player's friends, with the player's own profile among them. The game server is asked
/// for them when the connection comes up and while a friends screen is showing; adds, removes
/// and notifications change the list at once. Rows go by trophies first, power second. It
/// knows which friends the player has not seen yet,
/// follows their presence, writes the add-friend link and raises the events the friend screens,
/// squads and referrals listen to. A data-asset manager; main thread only.
class FriendListManager : public AScriptableManager {
public:
    static constexpr const char* LOCAL_FRIENDLIST_DATA_KEY = "social.friendlist";
    static constexpr const char* ALREADY_FRIEND_ERROR_KEY = "ALREADY_FRIEND_ERROR";
    static constexpr const char* FACEBOOK_CONNECTION_VALIDATION_KEY =
        "FACEBOOK_CONNECTION_VALIDATION";
    static constexpr const char* FACEBOOK_DISCONNECTION_VALIDATION_KEY =
        "FACEBOOK_DISCONNECTION_VALIDATION";
    static constexpr const char* PLEASE_CHECK_YOUR_INTERNET_CONNECTION_KEY =
        "PLEASE_CHECK_YOUR_INTERNET_CONNECTION";
    static constexpr const char* REACHED_MAX_FRIENDS_KEY = "REACHED_MAX_FRIENDS";
    /// The longest id a player can have (the server's custom ids; its own are shorter).
    static constexpr size_t LONGEST_USER_ID = 128;
    static constexpr const char* COACH_NAME_KEY = "{[COACH_NAME]}";
    static constexpr const char* REFERRAL_VALIDATION_KEY = "FriendReferralValidation";
    static constexpr const char* INVITER_USER_IDS_KEY = "InviterUserIds";
    static constexpr const char* CLASSIC_ADDED_FRIEND_SOURCE = "classic";
    static constexpr const char* FACEBOOK_ADDED_FRIEND_SOURCE = "facebook";
    static constexpr const char* ADD_FRIEND_DEFAULT_PAGE = "FriendlistCenterPage";
    static constexpr const char* DEEP_LINK_ADDED_FRIEND_SOURCE = "DeepLink";

    // ---- Events ----
    /// The profile, its place in the sorted list, and whether it can see the friend list.
    engine::Signal<const ProfilePtr&, int32_t, bool> OnFriendAdded;
    engine::Signal<const ProfilePtr&> OnFriendUpdated;
    engine::Signal<const std::string&, bool> OnFriendPresenceUpdated;
    /// The user id and its former place, -1 when it was not listed.
    engine::Signal<const std::string&, int32_t> OnFriendDeleted;
    engine::Signal<> OnFriendListUpdated;
    engine::Signal<const ProfilePtr&> OnNewFriendSeen;
    engine::Signal<bool> OnFacebookConnectionUpdate;

    // ---- Reading ----
    const std::vector<ProfilePtr>& FriendList() const { return _friendList; }
    const std::vector<ProfilePtr>& NewFriends() const { return _newFriends; }
    /// The list's length minus one: the player's own entry is in it (-1 before the first
    /// update).
    int32_t NumberOfFriends() const { return static_cast<int32_t>(_friendList.size()) - 1; }
    bool HasNewFriends() const { return !_newFriends.empty(); }
    bool HasReachedMaxFriends() const;
    bool IsFBConnected() const { return _friendImporter && _friendImporter->IsConnected(); }
    pellwick::social::AAuthModule::ConnectionStatus PlayerConnectionStatus() const;
    /// Some entry has that user id (the player's own counts).
    bool IsFriend(const std::string& userId) const;
    bool IsFriendOnline(const std::string& userId) const;
    bool CanFriendAccessFriendList(const QuorvaneSocialProfile& profile) const;
    bool FriendListHasBeenFetched() const { return _friendListHasBeenFetched; }
    const std::vector<std::string>& FollowedUserIds() const { return _followedUserIds; }
    /// The user ids whose invitation the player accepted.
    std::vector<std::string> inviterUserIds() const;
    const ProfilePtr& PlayerProfile() const { return _playerProfile; }
    /// The trophies a friend needs to see the friend list.
    int32_t UnlockValue() const;
    /// Whether the player has unlocked the friend list.
    bool IsSocialUnlocked() const;

    // ---- Changing ----
    engine::Task<bool> TryAddFriend(std::string userId, std::string invitationPage);
    engine::Task<bool> TryDeleteFriend(std::string userId);
    engine::Task<bool> TryDeleteUserProfile();
    void TryFollowUserById(const std::string& userId);
    void TryFollowUserByIds(std::vector<std::string> userIds);
    void TryUnfollowUsers(std::vector<std::string> userIds);
    engine::Task<void> FollowUsers(std::vector<std::string> userIds);
    engine::Task<void> UnfollowUsers(std::vector<std::string> userIds);
    void NewFriendSeen(const ProfilePtr& profile);
    void ClearNotifications();
    /// Adds a friend to the list here, after the server has: false when already listed.
    bool AddFriend(const ProfilePtr& profile, bool isInvitee, bool isAuto,
                   const std::string& invitationPage);
    void DeleteFriend(const std::string& userId);
    bool UpdateFriend(const ProfilePtr& profile);
    engine::Task<void> FetchFriendList();

    // ---- Links and the social network ----
    std::optional<std::string> GetAddFriendDeepLink(const std::string& userId,
                                                    const std::string& source);
    std::string GetAddFriendCode(const std::string& userId) const { return userId; }
    void TryImportFriends();
    engine::Task<bool> ImportFacebookFriends(std::string userToken, bool isAuto);
    void UnlinkFacebook();
    /// Puts another importer in place (tests, or a build with the social network).
    void UseImporter(std::unique_ptr<IFriendImporter> importer) {
        _friendImporter = std::move(importer);
    }
    IFriendImporter* Importer() const { return _friendImporter.get(); }

    // ---- Referrals (the referral manager reads and drives them) ----
    /// Sends the player's own referral once, when the player came through a friend's link.
    engine::Task<bool> ValidateReferral();
    void CheckReferral();
    /// The player's own referral has been settled once ("FriendReferralValidation").
    bool previousHasUnlockedReferral() const;
    /// Developer command: validates again, whatever the stored flag, and stores nothing.
    void ForceValidateReferral();
    /// Validates and, once settled, stores the flag that it is.
    engine::Task<void> ValidateAndStoreReferral();
    engine::Task<void> ValidateIgnoringAnswer();
    /// Raised after the list's sort when the player's profile changed.
    engine::Signal<> OnCheckReferral;

    // ---- Developer commands ----
    void AddFriendCommand();
    void FormatFriendID();
    void DeleteAllFriends();
    void DeleteUserProfile();
    void Add50FriendsBatch();
    void ForceFetchFriendList();

    // ---- Settings ----
    std::vector<engine::Ref<AFriendListRefreshCondition>> refreshConditions;
    engine::Ref<DeepLink> addFriendDeepLink;
    std::vector<engine::Ref<DeepLink>> deepLinkListeners;
    ImporterInitSettings FBLiveSettings;
    engine::Ref<gamedata::UnlockCondition> socialUnlockCondition;

    int32_t MaxFriendCount = 0;
    std::string friendId;
    std::string addFriendLinkUrl;
    std::vector<std::string> randomUserIds;

    /// The notification synchronizer to use instead of the game manager's (tests).
    void UseNotificationSynchronizer(NotificationSynchronizer* synchronizer);

    void DoDestroy() override;

protected:
    void OnStart() override;

private:
    REFLECT(FriendListManager);

    void Subscribe(bool subscribe);
    engine::Routine PollingRoutine();
    bool MeetRefreshConditions();
    void OnConnectionUpdate(pellwick::social::AAuthModule::ConnectionStatus status);
    void OnConnectionStatusUpdated(pellwick::social::AAuthModule::ConnectionStatus status);
    void OnUserPresenceUpdated(const pellwick::social::AAuthModule::UserPresence& presence);
    void OnPlayerProfileChange();
    void OnFriendAddedDeepLink(const DeepLinkUrl& url);
    void OnNotificationReceived(const std::shared_ptr<pellwick::social::SocialNotification>& n);
    void AfterUpdateFriendList();
    void ForgetLastFetch();
    void SortFriendList(std::vector<ProfilePtr>& list) const;
    void TrySortByTrophies();
    void PopulateNewFriends();
    std::vector<ProfilePtr> GetNewFriendsFromSavedFriends() const;
    bool TryAddNewFriend(const ProfilePtr& profile);
    void TriggerRedDots();
    void HandleFacebookData(QuorvaneSocialProfile& profile);
    void OnFacebookConnectionCancelled(const std::string& token);
    engine::Task<void> UnlinkWithToken(std::string token);
    void SaveSeenFriends();
    void SetInviterUserIds(const std::vector<std::string>& ids);
    int32_t PositionOf(const std::string& userId) const;
    void ShowFlyingText(const std::string& message);
    events::EventBus* Bus() const;
    NotificationSynchronizer* Synchronizer() const;

    std::vector<ProfilePtr> _friendList;
    engine::Ref<pellwick::social::AAuthModule> _authModule;
    engine::Ref<pellwick::social::AFriendModule> _friendModule;
    engine::Ref<pellwick::social::ANotificationModule> _notificationModule;
    engine::Ref<pellwick::social::ARequestModule> _requestModule;
    ProfilePtr _playerProfile;
    std::shared_ptr<GetFriendRequest> _getFriendRequest;
    std::unique_ptr<IFriendImporter> _friendImporter;
    std::vector<ProfilePtr> _newFriends;
    std::vector<QuorvaneSocialProfile> _cachedSavedFriends;
    std::vector<std::string> _followedUserIds;
    int32_t _previousUserProfileTrophies = 0;
    bool _friendListHasBeenFetched = false;
    std::vector<ProfileWithSource> _localFriendAdded;
    engine::Routine _polling;
    engine::Ref<NotificationSynchronizer> _notificationSynchronizer;
};

}  // namespace game::social
