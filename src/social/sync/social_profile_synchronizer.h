#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/reflect/reflect.h"
#include "social/game/quorvane_social_service.h"
#include "social/game/social_events.h"
#include "social/game/social_requests.h"
#include "social/package/synchronizers.h"

namespace game {
struct AfterInventoryAddEvent;
class SkinDto;
namespace uiflow {
class Payload;
}
}  // namespace game

namespace game::social {

class NotificationSynchronizer;

/// Keeps the player's public profile on the game server current: fills a local copy from the
/// game (trophies, power, skin, favourites, owned counts, abilities, VIP), records what differs
/// from the service's profile and sends the differences, at once for the player's own choices
/// and at most once per period after races: what a race changed within the period goes out as
/// soon as the period is over, race or not. Renames go through it too, with the old name back
/// on a refusal, and so does a rename by customer support. A data-asset manager; main thread.
class SocialProfileSynchronizer : public AScriptableManager {
public:
    static constexpr const char* SHAPE_RESOURCE_PREFIX = "skin_";
    static constexpr const char* EMOJI_RESOURCE_PREFIX = "emoji_";
    static constexpr const char* GADGET_RESOURCE_PREFIX = "equipment";
    static constexpr const char* GADGET_RESOURCE_PREFIX_2 = "gadget";
    static constexpr const char* PERMABOOST_RESOURCE_PREFIX = "permaboost_";
    static constexpr const char* VIP_RESOURCE_ID = "vip_missions";

    /// The local profile has been filled from the game since the start.
    bool IsLocalProfileInit() const { return _isLocalProfileInit; }
    /// The local copy, loaded on first use and kept: the same object the store keeps.
    const std::shared_ptr<QuorvaneSocialProfile>& TryGetLocalProfile();

    engine::Task<void> AsyncInitProfile();
    engine::Task<void> AsyncSyncProfile(bool forceSync);

    engine::Task<pellwick::social::RequestResponse> TryChangeCoachName(std::string coachName);
    engine::Task<pellwick::social::RequestResponse> TryChangeCoachNameWithoutNameCheck(
        std::string coachName);
    engine::Task<pellwick::social::RequestResponse> TryChangeChampNameWithoutNameCheck(
        std::string champName);
    engine::Task<pellwick::social::RequestResponse> TryChangeNames(std::string coachName,
                                                                   std::string champName);
    void LocalSave();
    void SetProfileReferralCount(int32_t referralCount);

    /// Applies a rename that customer support pushed; false, with an empty message, when none
    /// is pending.
    bool HandleCustomerSupportNotification(std::string& message);
    std::string ProcessCustomerSupportNotification();

    /// The end of a race: trophies and power again, and a sync the throttle may hold back.
    void OnRaceEnded();
    void UpdateSkinId(const std::string& skinId);
    void UpdateFavoriteGadgetId(const std::string& id);
    void UpdateFavoriteCoachIconId(const std::string& id);
    void UpdateFavoriteMojiId(const std::string& id);

    void InitializeProfile();
    void UpdateProfileSkin();
    void UpdateProfileInventory();
    void UpdateProfilePower();
    void UpdateProfileVIP();
    void UpdateProfileAbilities();
    void UpdateProfileTrophies();

    /// The sync throttle (tests read it).
    pellwick::social::TimeSynchronizer* Throttle() const { return _synchronizer.get(); }

    void DoDestroy() override;

protected:
    void OnStart() override;

private:
    REFLECT(SocialProfileSynchronizer);

    void Subscribe(bool subscribe);
    void OnGameStarted();
    void OnEquip(const std::shared_ptr<const SkinDto>& skin);
    void OnPlayerNameUpdated(PlayerNameUpdatedEvent event);
    void OnSelectFavoriteEquipment(OnSelectFavoriteEquipmentEvent event);
    void OnSelectFavoriteCoachIcon(OnSelectFavoriteCoachIconEvent event);
    void OnSelectFavoriteMoji(OnSelectFavoriteMojiEvent event);
    void OnEndOfRace(const uiflow::Payload& payload);
    void OnAfterInventoryAdd(AfterInventoryAddEvent event);
    void OnUserProfileLoaded(const std::shared_ptr<pellwick::social::ASocialProfile>& profile);
    void OnNotificationReceived(const std::shared_ptr<pellwick::social::SocialNotification>& n);
    /// Sends the service profile's changed fields; on success drops those it sent.
    engine::Task<pellwick::social::RequestResponse> SendPending(bool bypassNameCheck,
                                                                bool clearSent);
    engine::Task<pellwick::social::RequestResponse> ChangeNames(
        std::optional<std::string> coachName, std::optional<std::string> champName,
        bool bypassNameCheck);
    /// Sends what is still pending once the throttle allows it, unless such a sync already waits.
    void SyncOnceDue();
    engine::Task<void> SyncWhenDue(float seconds, int32_t start);
    void ApplyToService();
    std::shared_ptr<QuorvaneSocialProfile> ServiceProfile() const;
    QuorvaneSocialService* Service();
    NotificationSynchronizer* Notifications() const;

    std::unique_ptr<pellwick::social::TimeSynchronizer> _synchronizer;
    bool _isLocalProfileInit = false;
    std::shared_ptr<QuorvaneSocialProfile> _localProfile;
    QuorvaneSocialService* _socialService = nullptr;
    std::optional<CustomerSupportNotification> _customerSupportNotification;
    bool _listensToInventory = false;
    bool _syncOnceDue = false;
    // Counts starts and teardowns, so that a sync waiting from an earlier start does nothing.
    int32_t _starts = 0;
};

}  // namespace game::social
