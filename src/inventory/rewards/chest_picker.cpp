/*
 * Opens a chest by rolling its draw groups into a `ChestResult`. The groups are first reduced to
 * the rows whose requirement holds; each draw then passes a chance roll, picks a row by weight and
 * becomes a bonus, a choosable reward or an item from a loot pool.
 */
#include "inventory/rewards/chest_picker.h"

#include <algorithm>

#include "engine/time/random.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/resources/inventory_resource_factory.h"

namespace game::gamedata {

namespace {

/// The group's row for this draw: a group of one row makes no weight roll.
const SerializedChestContent& PickRow(const ChestContent& group) {
    const auto& rows = group.Content();
    if (rows.size() == 1) return rows.front();
    const int32_t dice = engine::Random::Range(0, group.TotalWeight());
    int32_t running = 0;
    for (const auto& row : rows) {
        // With weights 2, 3 and 5, a dice of 4 is not below 2 but is below 5, so the second row
        // wins.
        running += row.WEIGHT;
        if (dice < running) return row;
    }
    // Reached when the dice is not below the summed weights; the first row then stands in.
    return rows.front();
}

}  // namespace

std::vector<ChestContent> ChestPicker::GenerateValidGroupContent(const ChestData& chest) {
    const auto factory = RequirementsFactory::Current();
    std::vector<ChestContent> groups;
    for (const ChestContent& group : *chest.ChestGroupContents) {
        std::vector<SerializedChestContent> kept;
        for (const auto& row : group.Content()) {
            // Without a requirements factory nothing can be tested, so the row is kept.
            if (row.REQUIREMENT_ID.empty() || !factory || factory->IsValid(row.REQUIREMENT_ID))
                kept.push_back(row);
        }
        groups.emplace_back(group.Id(), std::move(kept));
    }
    return groups;
}

bool ChestPicker::PickFromChest(const ResourcePtr& chest, ChestResult& result,
                                const OnReward& onReward) {
    // Cleared before any early return, so a failed call leaves no earlier result behind.
    result = {};
    const auto data = GameDataLoader::GetGameData();
    if (!chest || !data || !_selector) return false;
    const auto& chests = data->ChestConfig().ChestDatas();
    const auto found = chests.find(chest->ResourceId());
    if (found == chests.end()) return false;
    result = ChestResult(found->second.SerializedChest, chest);
    for (const ChestContent& group : GenerateValidGroupContent(found->second)) {
        if (group.Content().empty() || group.Draws() < 1) continue;
        for (int32_t draw = 0; draw < group.Draws(); ++draw) {
            // Rolled per draw: at a probability of 0.25, rolls up to 0.25 go on and higher ones
            // skip.
            if (group.Probability() < engine::Random::Value()) continue;
            const SerializedChestContent& picked = PickRow(group);
            switch (picked.DrawType) {
                case DrawContent::BONUS:
                    result.AddBonusReward(picked.LOOT_POOL);
                    break;
                case DrawContent::CHOOSABLE_REWARD:
                    if (auto choosable = InventoryResourceFactory::ResourceFromResourceId(
                            "choosable_" + picked.LOOT_POOL, 1))
                        result.AddChoosableAdditionalResource(std::move(choosable));
                    break;
                default: {
                    SerializedLootPoolItem row;
                    if (!_selector->TryPickLootFromPool(data->LootPoolConfig(), picked.LOOT_POOL,
                                                        row, AvailabilitySource::Default, true)) {
                        // Leaves only the switch, so the remaining draws still happen.
                        break;
                    }
                    result.AddMainContent(row);
                    // Bonus and choosable rewards never reach this callback.
                    if (onReward) onReward(row);
                }
            }
        }
    }
    return true;
}

}  // namespace game::gamedata
