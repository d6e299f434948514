#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "content/migrations/user_data_migrator.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {

class Currency;
class IInventoryManager;

/// How many of one old gear were owned at one rank.
struct GearRankItem {
    int32_t quantity = 0;
    int32_t rankIndex = 0;
};

/// The power of the gears that old saves held: 20 gear kinds in four ranks, a gear of a rank
/// worth five of the rank below, beside the old base power item.
class GearPowerComputer {
public:
    static const std::array<const char*, 20> GearIds;
    static const std::array<const char*, 4> Rarities;
    static constexpr std::array<int32_t, 4> RankPowers{0, 5, 15, 60};
    static constexpr int32_t FUSION_MILESTONES = 5;
    static constexpr const char* OLD_BASE_POWER_KEY = "power_unit";

    /// 80 items, gear by gear, ranks ascending.
    static std::vector<GearRankItem> FillOldRankItems(IInventoryManager& inventory);
    /// One entry per rarity name, in rank order, 0 when nothing is owned.
    static std::vector<std::pair<std::string, int32_t>> GetGearsRaritiesQuantities(
        IInventoryManager& inventory);
    static int32_t GetOldBasePower(IInventoryManager& inventory);
    static float GetOldTotalPower(IInventoryManager& inventory);
    static int32_t GetGearsPower(const std::vector<GearRankItem>& items);
    static int32_t GetTotalPowerValueForQuantity(const GearRankItem& item);
    static bool TryGetRarityFromRankIndex(int32_t rankIndex, std::string& rarity);
};

/// The gems given for one old gear of a rarity (by rarity name).
struct RarityGearGems {
    std::string key;
    int32_t value = 0;
};

/// Gems per old gear of each rarity.
struct GearsGemsCompensator {
    std::vector<RarityGearGems> raritiesToGearGems;

    int32_t GetGearsCompensation(IInventoryManager& inventory) const;
};

/// Offers, in the 5.2.0 popup, gems for the old gears beside the old power and the new terrain
/// stats; the gems are granted when the player closes the popup.
class GearsToGemsMigration5_2_0 : public ASubPopupMigrator5_2_0<MigrationPopup5_2_0Payload> {
public:
    bool DoMigration() override;
    const MigrationPopup5_2_0Payload& Payload() const { return _migrationPopupPayload; }

    engine::Ref<Currency> gems;
    GearsGemsCompensator gearsGemsCompensator;

private:
    REFLECT(GearsToGemsMigration5_2_0);
};

}  // namespace game
