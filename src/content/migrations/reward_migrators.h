#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/migrations/user_data_migrator.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game::missions {
class MissionReward;
}

namespace game {

class Currency;

/// Moves the missions, the mission rewards and the vault of the gear-era save onto terrain
/// trainings and training cards, and its mystery gears onto mystery gadgets. A step of the
/// 5.2.0 sequence.
class MissionsPatch5_2_0 : public AUserDataSubMigrator {
public:
    static constexpr const char* EARN_POWER_DESC_KEY = "MISSION_DESC_EARN_POWER_";
    static const std::vector<std::string>& _terrainTypeStrings();

    bool DoMigration() override;
    /// A reward of the old model as the new one gives it; -1 draws unseeded.
    static ResourcePtr MigrateResource(const ResourcePtr& resource, int32_t seed);
    static missions::MissionReward MigrateReward(const missions::MissionReward& reward,
                                                 int32_t seed);

private:
    REFLECT(MissionsPatch5_2_0);
};

/// Starts every special-offer slot again from its first offer. A step of the 5.2.0 sequence.
class OffersSubMigrator5_2_0 : public AUserDataSubMigrator {
public:
    static constexpr const char* CURRENT_SLOT_INDEX_KEY_PREFIX =
        "game.rolling_offer_items_manager_slot_index_";
    static const std::vector<std::string>& _slotIds();

    bool DoMigration() override;

private:
    REFLECT(OffersSubMigrator5_2_0);
};

/// One reward of the 5.2.0 reward popup.
struct RewardItem {
    std::string resourceId;
    int32_t quantity = 0;
};

/// The rewards that the 5.2.0 update gives, handed out when the player closes their popup.
class RewardsMigrator5_2_0 : public ASubPopupMigrator5_2_0<PatchRewardMigrationPopup5_2_0Payload> {
public:
    bool DoMigration() override;
    const PatchRewardMigrationPopup5_2_0Payload& Payload() const { return _migrationPopupPayload; }

    std::vector<RewardItem> rewards;

private:
    REFLECT(RewardsMigrator5_2_0);
};

/// Moves the highest value each currency reached from the device into the inventory.
class MaxCurrencyReachedMigration : public AUserDataMigrator {
public:
    std::string version() const override { return "1.17.1"; }
    bool DoMigration() override;

    std::vector<engine::Ref<Currency>> _allCurrencies;

private:
    REFLECT(MaxCurrencyReachedMigration);
};

/// Gives the friends coach icon to players who had already referred friends.
class ReferralGaugeMigrator5_8_0 : public AUserDataMigrator {
public:
    static constexpr const char* COACH_ICON_ID = "coachicon_icon_friends";

    std::string version() const override { return "5.8.0"; }
    bool DisplayInPopup() const override { return false; }
    bool DoMigration() override;
    /// Steps of the migration once the player's referral count is known (none: no manager).
    bool MigrateReferralCount(std::optional<int32_t> referralCount);

private:
    REFLECT(ReferralGaugeMigrator5_8_0);
};

/// Hands a skin to the players whose currency was already in its range when the skin came in.
class SkinMigrator : public AUserDataMigrator {
public:
    std::string version() const override { return "5.9.0"; }
    bool DisplayInPopup() const override { return false; }
    bool DoMigration() override;

    /// The skin's id (its `SKIN_ID`); empty for none.
    std::string skin;
    engine::Ref<Currency> requiredCurrency;
    int32_t minCurrencyCount = 0;
    bool useMaxCurrencyCount = false;
    int32_t maxCurrencyCount = 0;

private:
    REFLECT(SkinMigrator);
};

}  // namespace game
