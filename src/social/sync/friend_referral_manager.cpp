/*
 * Turns the server's referral notifications into a list of pending friend ids and a cached count,
 * and raises a red dot when those friends reach a milestone of the gauge road. OnStart loads the
 * milestones and subscribes; an accepted notification then adds an id, raises the count on the
 * profile if it can, and calls TriggerRedDots. While the manager runs, ids leave the list through
 * OnCloseFriendListPage or DiscardFriendReferralNotifications, which also discard the
 * notification. The counts on the profile and in the inventory are separate: UpdateReferred and
 * SyncInventoryFromProfile copy the first into the second.
 */
#include "social/sync/friend_referral_manager.h"

#include <algorithm>
#include <stdexcept>

#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "core/managers/running_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "social/game/friend_list_manager.h"
#include "social/game/notification_synchronizer.h"
#include "social/game/social_requests.h"
#include "social/package/service_lookup.h"
#include "social/sync/social_profile_synchronizer.h"
#include "ui/flow/badges/red_dot_badges.h"
#include "ui/flow/badges/red_dot_data.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::social {

namespace {

constexpr const char* LOG_EMITTER = "FriendReferralManager";

pellwick::data::inventory::PlayerInventoryService* Inventory() {
    return pellwick::social::ServiceLookup::Get<
        pellwick::data::inventory::PlayerInventoryService>();
}

using uiflow::UIFlowManager;
using uiflow::UIIds;

}  // namespace

// Subscribing comes after the road is read, so handlers find the milestones loaded and a throw on
// a bad road adds no listener.
void FriendReferralManager::OnStart() {
    if (QuorvaneSocialService* service = QuorvaneSocialService::Instance())
        _playerProfile = service->SocialProfile();
    _referredFriendInventoryResource.SetQuantity(0);
    _gaugeRewardRoad = GaugeRewardManager::GetGaugeRewardRoadById(GAUGE_FRIEND_REFERRAL);
    // Emptied first, or a repeated start would meet its own old milestones and the emplace below
    // would report them as duplicates.
    _gaugeItems.clear();
    _referralValueToGaugeItem.clear();
    if (_gaugeRewardRoad) {
        _gaugeItems = _gaugeRewardRoad->RewardElements();
        for (const auto& element : _gaugeItems) {
            if (!element) continue;
            // emplace returns false when the value is taken, so two milestones of value 5 stop the
            // start instead of one silently hiding the other.
            if (!_referralValueToGaugeItem.emplace(element->value, element).second)
                throw std::runtime_error("the gauge road " + std::string(GAUGE_FRIEND_REFERRAL) +
                                         " has two milestones of value " +
                                         std::to_string(element->value));
        }
    }
    Subscribe(true);
    SetIsStarted(true);
}

// The pending ids are dropped without DiscardReferralOf, so their notifications are not discarded
// here.
void FriendReferralManager::DoDestroy() {
    Subscribe(false);
    _pendingReferredFriendIds.clear();
    _cachedReferralCount = 0;
}

// Each listener is removed before it may be added, so a second Subscribe(true) does not double the
// calls. Without a running NotificationSynchronizer its part is skipped.
void FriendReferralManager::Subscribe(bool subscribe) {
    const uiflow::CallbackDelegate onClosePage(this, &FriendReferralManager::OnCloseFriendListPage);
    const uiflow::CallbackDelegate onOpenPopup(this, &FriendReferralManager::OnOpenNewFriendPopup);
    const uiflow::CallbackDelegate onClosePopup(this,
                                                &FriendReferralManager::OnCloseNewFriendPopup);
    UIFlowManager::RemoveListener(UIFlowManager::State::Close, UIIds::FriendlistCenterPage,
                                  onClosePage);
    UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::NewFriendPopup, onOpenPopup);
    UIFlowManager::RemoveListener(UIFlowManager::State::Close, UIIds::NewFriendPopup, onClosePopup);
    if (subscribe) {
        UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::FriendlistCenterPage,
                                   onClosePage, 0);
        UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::NewFriendPopup, onOpenPopup,
                                   0);
        UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::NewFriendPopup, onClosePopup,
                                   0);
    }
    if (auto* notifications = RunningManager<NotificationSynchronizer>()) {
        notifications->OnNotificationReceived().Remove(
            this, &FriendReferralManager::OnNotificationReceived);
        if (subscribe)
            notifications->OnNotificationReceived().Add(
                this, &FriendReferralManager::OnNotificationReceived);
    }
}

void FriendReferralManager::OnNotificationReceived(
    const std::shared_ptr<pellwick::social::SocialNotification>& notification) {
    if (!notification) return;
    const auto code = static_cast<NotificationCode>(notification->Code);
    if (code == NotificationCode::FRIEND_ADDED) {
        TriggerRedDots();
        return;
    }
    if (code != NotificationCode::FRIEND_REFERRAL) return;
    std::string error;
    const auto referral = engine::TryFromJson<FriendReferralNotification>(
        notification->Message, &error, "a referral notification");
    if (!referral) {
        engine::Log::Warning("[OnNotificationReceived] " + error, LOG_EMITTER);
        return;
    }
    // A repeated notification for an id still pending changes nothing, not even the cached count.
    // The list thus holds no id twice, and its size is the number of pending friends.
    if (IsReferredFriend(referral->userId)) return;
    _pendingReferredFriendIds.push_back(referral->userId);
    _cachedReferralCount = referral->count;
    // The profile's count is only raised here: with 2 on the profile and 3 cached, 3 is written.
    // While the local profile is not filled yet, the count waits in _cachedReferralCount for
    // OnOpenNewFriendPopup.
    auto* synchronizer = RunningManager<SocialProfileSynchronizer>();
    if (synchronizer && synchronizer->IsLocalProfileInit() &&
        GetSocialProfileReferralValue() < _cachedReferralCount)
        synchronizer->SetProfileReferralCount(_cachedReferralCount);
    TriggerRedDots();
}

void FriendReferralManager::OnOpenNewFriendPopup(const uiflow::Payload&) {
    if (GetSocialProfileReferralValue() >= _cachedReferralCount) return;
    if (auto* synchronizer = RunningManager<SocialProfileSynchronizer>())
        synchronizer->SetProfileReferralCount(_cachedReferralCount);
}

void FriendReferralManager::OnCloseFriendListPage(const uiflow::Payload&) {
    auto* friends = RunningManager<FriendListManager>();
    // Backwards, because an erase shifts only the entries behind it, which were already looked at.
    // The id is copied because the erase destroys the list's string and DiscardReferralOf still
    // needs it.
    for (size_t i = _pendingReferredFriendIds.size(); i-- > 0;) {
        const std::string id = _pendingReferredFriendIds[i];
        if (friends && friends->IsFriend(id)) continue;
        _pendingReferredFriendIds.erase(_pendingReferredFriendIds.begin() + static_cast<long>(i));
        DiscardReferralOf(id);
    }
}

void FriendReferralManager::DiscardReferralOf(const std::string& userId) {
    if (auto* notifications = RunningManager<NotificationSynchronizer>())
        notifications->TryDiscardNotification(NotificationCode::FRIEND_REFERRAL, userId);
}

// Takes the oldest first. A count above the list's size stops at the empty list, and 0 or less
// does nothing.
void FriendReferralManager::DiscardFriendReferralNotifications(int32_t count) {
    for (int32_t i = 0; i < count && !_pendingReferredFriendIds.empty(); ++i) {
        const std::string id = _pendingReferredFriendIds.front();
        _pendingReferredFriendIds.erase(_pendingReferredFriendIds.begin());
        DiscardReferralOf(id);
    }
}

void FriendReferralManager::TriggerRedDots() {
    const int32_t current = GetInventoryReferralValue();
    // The range covers the values the pending friends would add to the inventory's count: with 3
    // there and 2 pending it is 4 to 5, and a milestone at 5 gives one reward. With none pending
    // it is 4 to 3, which counts as 0.
    const int32_t rewards = GetRewardCountOnRange(current + 1, current + GetPendingReferredCount());
    if (rewards < 1) return;
    auto* holder = RunningManager<events::EventBusScriptable>();
    if (!holder) return;
    // Color32 channels run from 0 to 255, Color channels from 0 to 1.
    const engine::render::Color32 red = RedDotBadges::Red();
    const engine::render::Color color{red.r / 255.0f, red.g / 255.0f, red.b / 255.0f,
                                      red.a / 255.0f};
    holder->GetEventBus().DispatchEvent(
        std::make_shared<FriendRewardRedDotEvent>(rewards, RedDotData("!", color, 1),
                                                  RedDotRegisterType::FriendReferral),
        false);
}

// A value has at most one milestone, as OnStart ensures, so counting map entries counts rewards.
int32_t FriendReferralManager::GetRewardCountOnRange(int32_t from, int32_t to) const {
    if (to < from) return 0;
    int32_t count = 0;
    for (const auto& [value, element] : _referralValueToGaugeItem) {
        if (value >= from && value <= to) ++count;
    }
    return count;
}

// Reads the service's profile object taken in OnStart, not the local copy, so a new count shows up
// here once it has been applied to that object.
int32_t FriendReferralManager::GetSocialProfileReferralValue() const {
    return _playerProfile ? _playerProfile->referredFriendsCount : 0;
}

int32_t FriendReferralManager::GetInventoryReferralValue() const {
    auto* inventory = Inventory();
    return inventory ? inventory->GetQuantity(_referredFriendInventoryResource.ResourceId()) : 0;
}

bool FriendReferralManager::IsReferredFriend(const QuorvaneSocialProfile& profile) const {
    return IsReferredFriend(profile.userId.value_or(""));
}

// Searches the pending ids only, so a friend whose id has left the list is no longer found.
bool FriendReferralManager::IsReferredFriend(const std::string& userId) const {
    return std::find(_pendingReferredFriendIds.begin(), _pendingReferredFriendIds.end(), userId) !=
           _pendingReferredFriendIds.end();
}

// Overwrites rather than adds, so a repeated call gives the same quantity. It also updates the
// resource kept here, which SyncInventoryFromProfile leaves alone.
void FriendReferralManager::UpdateReferred() {
    _referredFriendInventoryResource.SetQuantity(GetSocialProfileReferralValue());
    if (auto* inventory = Inventory())
        inventory->SetQuantity(_referredFriendInventoryResource.ResourceId(),
                               _referredFriendInventoryResource.Quantity());
}

void FriendReferralManager::SyncInventoryFromProfile() {
    if (auto* inventory = Inventory())
        inventory->SetQuantity(_referredFriendInventoryResource.ResourceId(),
                               GetSocialProfileReferralValue());
}

// The pending ids, the cached count and the profile stay as they are, so a later
// SyncInventoryFromProfile brings the profile's count back.
void FriendReferralManager::ResetReferralValues() {
    if (auto* inventory = Inventory())
        inventory->SetQuantity(_referredFriendInventoryResource.ResourceId(), 0);
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->DeleteKey(CACHED_REFERRAL_INVENTORY_VALUE);
}

InventoryAnalyticsParams FriendReferralManager::GetInventoryAnalyticsParams() {
    InventoryAnalyticsParams params;
    params.location = ANALYTICS_SOURCE;
    params.source = ANALYTICS_SOURCE;
    return params;
}

REGISTER_TYPE(FriendReferralManager) { type.FullName("Game.Social.FriendReferralManager"); }

QUORVANE_PLAIN_MANAGER(FriendReferralManager);

}  // namespace game::social
