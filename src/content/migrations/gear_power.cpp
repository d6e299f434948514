/*
 * Works out what the old gears in an inventory were worth, in power and in gems, and fills the
 * 5.2.0 popup with the result. FillOldRankItems reads each gear at each rank into one flat list,
 * from which the power, the counts per rarity and the gems are derived separately. The rank index
 * ties these together: it selects the rarity name, the power per gear and the counter. The
 * computer and the compensator only read the inventory.
 */
#include "content/migrations/gear_power.h"

#include "content/migrations/migration_lookups.h"
#include "engine/reflect/type_registry.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"

namespace game {

// The first half of the old inventory ids. Their order does not affect any total, because the flat
// list keeps only quantity and rank.
const std::array<const char*, 20> GearPowerComputer::GearIds{
    "gear_01-d", "gear_01-b", "gear_01-a", "gear_01-c", "gear_02-d", "gear_02-b", "gear_02-a",
    "gear_02-c", "gear_03-d", "gear_03-b", "gear_03-a", "gear_03-c", "gear_04-d", "gear_04-b",
    "gear_04-a", "gear_04-c", "gear_05-d", "gear_05-b", "gear_05-a", "gear_05-c"};
// The position is the rank index and must stay in step with RankPowers. The names also end the old
// ids, as in "gear_01-d_common", and are matched against the compensator's keys.
const std::array<const char*, 4> GearPowerComputer::Rarities{"common", "rare", "epic",
                                                              "legendary"};

std::vector<GearRankItem> GearPowerComputer::FillOldRankItems(IInventoryManager& inventory) {
    std::vector<GearRankItem> items;
    items.reserve(GearIds.size() * Rarities.size());
    for (const char* gear : GearIds) {
        for (int32_t rank = 0; rank < int32_t(Rarities.size()); ++rank)
            items.push_back(
                {inventory.GetQuantity(std::string(gear) + "_" + Rarities[size_t(rank)]), rank});
    }
    return items;
}

std::vector<std::pair<std::string, int32_t>> GearPowerComputer::GetGearsRaritiesQuantities(
    IInventoryManager& inventory) {
    std::vector<std::pair<std::string, int32_t>> counts;
    // Seeding the entries in rank order lets the loop below use rankIndex directly as a position.
    for (const char* rarity : Rarities) counts.emplace_back(rarity, 0);
    for (const GearRankItem& item : FillOldRankItems(inventory))
        counts[size_t(item.rankIndex)].second += item.quantity;
    return counts;
}

int32_t GearPowerComputer::GetOldBasePower(IInventoryManager& inventory) {
    return inventory.GetQuantity(OLD_BASE_POWER_KEY);
}

float GearPowerComputer::GetOldTotalPower(IInventoryManager& inventory) {
    return float(GetOldBasePower(inventory) + GetGearsPower(FillOldRankItems(inventory)));
}

int32_t GearPowerComputer::GetGearsPower(const std::vector<GearRankItem>& items) {
    int32_t power = 0;
    for (const GearRankItem& item : items) power += GetTotalPowerValueForQuantity(item);
    return power;
}

// Counts the gears at their own rank, then again as the lower-rank gears they stand for. Two
// legendary gears give 2 * 60, then 10 * 15, then 50 * 5, which makes 520 in all. A rank outside
// the table is worth 0.
int32_t GearPowerComputer::GetTotalPowerValueForQuantity(const GearRankItem& item) {
    if (item.rankIndex < 0 || item.rankIndex >= int32_t(RankPowers.size())) return 0;
    int32_t quantity = item.quantity;
    int32_t power = quantity * RankPowers[size_t(item.rankIndex)];
    // The rank below is worth a fifth; the lowest rank adds no power.
    for (int32_t rank = item.rankIndex - 1; rank >= 1; --rank) {
        quantity *= FUSION_MILESTONES;
        power += quantity * RankPowers[size_t(rank)];
    }
    return power;
}

bool GearPowerComputer::TryGetRarityFromRankIndex(int32_t rankIndex, std::string& rarity) {
    if (rankIndex >= 0 && rankIndex < int32_t(Rarities.size())) {
        rarity = Rarities[size_t(rankIndex)];
        return true;
    }
    // Emptied on failure so that the caller is not left with an earlier name.
    rarity.clear();
    return false;
}

int32_t GearsGemsCompensator::GetGearsCompensation(IInventoryManager& inventory) const {
    int32_t gems = 0;
    for (const GearRankItem& item : GearPowerComputer::FillOldRankItems(inventory)) {
        // Zero and negative quantities add nothing, so they cannot lower the total.
        if (item.quantity <= 0) continue;
        std::string rarity;
        if (!GearPowerComputer::TryGetRarityFromRankIndex(item.rankIndex, rarity)) continue;
        // Remains 0 for a rarity without an entry, which then earns no gems. With duplicate keys
        // the first entry counts. At 10 gems per common gear, three of them add 30.
        int32_t perGear = 0;
        for (const RarityGearGems& entry : raritiesToGearGems) {
            if (entry.key == rarity) {
                perGear = entry.value;
                break;
            }
        }
        gems += perGear * item.quantity;
    }
    return gems;
}

bool GearsToGemsMigration5_2_0::DoMigration() {
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) throw std::runtime_error("the inventory manager is not started");
    auto trainings = ManagerLookup<training::TrainingManager>();
    if (!trainings) throw std::runtime_error("the training manager is not started");
    // Both managers have been checked by now, so a missing one throws before the payload is
    // touched.
    const int32_t compensation = gearsGemsCompensator.GetGearsCompensation(*inventory);
    // Starts from an empty payload, so nothing from an earlier run shows in the popup.
    _migrationPopupPayload = MigrationPopup5_2_0Payload{};
    _migrationPopupPayload.oldPower = GearPowerComputer::GetOldTotalPower(*inventory);
    const upgrader::PowerTrainingContainer& power = trainings->DefaultPowerTrainingContainer();
    _migrationPopupPayload.newStats.clear();
    // The stats carry no names, so their order is the only thing that tells them apart: run, swim,
    // climb, fly.
    for (const std::string* id : {&power.RunTrainingId, &power.SwimTrainingId,
                                  &power.ClimbTrainingId, &power.FlyTrainingId})
        _migrationPopupPayload.newStats.push_back(inventory->GetQuantity(*id));
    _migrationPopupPayload.gearsRaritiesQuantities =
        GearPowerComputer::GetGearsRaritiesQuantities(*inventory);
    // The gems reward is built even when the compensation is 0, and the migration still returns
    // true.
    std::vector<ResourcePtr> rewards{std::make_shared<GemsInventoryResource>(compensation)};
    PopulatePayload(std::move(rewards));
    return true;
}

REGISTER_TYPE(RarityGearGems) {
    type.FullName("Game.Migrators.RarityGearGems")
        .Field("key", &RarityGearGems::key)
        .Field("value", &RarityGearGems::value);
}

REGISTER_TYPE(GearsGemsCompensator) {
    type.FullName("Game.Migrators.GearsGemsCompensator")
        .Field("raritiesToGearGems", &GearsGemsCompensator::raritiesToGearGems, engine::Optional);
}

REGISTER_TYPE(GearsToGemsMigration5_2_0, AUserDataSubMigrator) {
    type.FullName("Game.Migrators.GearsToGemsMigration5_2_0");
    type.Field("gems", &GearsToGemsMigration5_2_0::gems, engine::Optional);
    type.Field("gearsGemsCompensator", &GearsToGemsMigration5_2_0::gearsGemsCompensator,
               engine::Optional);
}

}  // namespace game
