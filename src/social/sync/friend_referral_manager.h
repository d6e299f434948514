#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"
#include "inventory/inventory_events.h"
#include "inventory/resources/resource_kinds.h"
#include "social/game/quorvane_social_service.h"

namespace pellwick::social {
class SocialNotification;
}

namespace game {
class GaugeRewardRoad;
class GaugeRewardRoadElement;
namespace uiflow {
class Payload;
}
}  // namespace game

namespace game::social {

/// The referrer's side of referrals: the server's referral notifications, the referred friends
/// not yet acknowledged, the referral count on the public profile, the acknowledged count in the
/// inventory ("currency_referralfriend"), and the badge when a reward of the referral gauge is
/// waiting. A plain manager; main thread only.
class FriendReferralManager : public VIZORManager, public IDestroyableManager {
public:
    static constexpr const char* GAUGE_FRIEND_REFERRAL = "gauge_friend_referral";
    static constexpr const char* ANALYTICS_SOURCE = "referral";
    static constexpr const char* CACHED_REFERRAL_INVENTORY_VALUE = "CachedReferralInventoryValue";

    int32_t Priority() const override { return 0; }

    bool HasPendingReferrals() const { return !_pendingReferredFriendIds.empty(); }
    int32_t GetPendingReferredCount() const {
        return static_cast<int32_t>(_pendingReferredFriendIds.size());
    }
    const std::vector<std::string>& PendingReferredFriendIds() const {
        return _pendingReferredFriendIds;
    }
    int32_t GetSocialProfileReferralValue() const;
    int32_t GetInventoryReferralValue() const;
    /// How many gauge rewards lie on the values from..to, both included.
    int32_t GetRewardCountOnRange(int32_t from, int32_t to) const;
    bool IsReferredFriend(const QuorvaneSocialProfile& profile) const;
    bool IsReferredFriend(const std::string& userId) const;
    void UpdateReferred();
    void DiscardFriendReferralNotifications(int32_t numberOfNotificationsToDiscard);
    static InventoryAnalyticsParams GetInventoryAnalyticsParams();
    void SyncInventoryFromProfile();
    void ResetReferralValues();
    const std::vector<std::shared_ptr<GaugeRewardRoadElement>>& GaugeItems() const {
        return _gaugeItems;
    }
    const std::shared_ptr<GaugeRewardRoad>& Road() const { return _gaugeRewardRoad; }
    int32_t CachedReferralCount() const { return _cachedReferralCount; }

    void OnCloseFriendListPage(const uiflow::Payload& payload);
    void OnOpenNewFriendPopup(const uiflow::Payload& payload);
    void TriggerRedDots();

    void DoDestroy() override;

protected:
    void OnStart() override;

private:
    REFLECT(FriendReferralManager);

    void Subscribe(bool subscribe);
    void OnNotificationReceived(const std::shared_ptr<pellwick::social::SocialNotification>& n);
    void OnCloseNewFriendPopup(const uiflow::Payload& payload) {}
    void DiscardReferralOf(const std::string& userId);

    std::shared_ptr<QuorvaneSocialProfile> _playerProfile;
    ReferredFriendInventoryResource _referredFriendInventoryResource{0};
    std::shared_ptr<GaugeRewardRoad> _gaugeRewardRoad;
    std::vector<std::shared_ptr<GaugeRewardRoadElement>> _gaugeItems;
    std::map<int64_t, std::shared_ptr<GaugeRewardRoadElement>> _referralValueToGaugeItem;
    std::vector<std::string> _pendingReferredFriendIds;
    int32_t _cachedReferralCount = 0;
};

}  // namespace game::social
