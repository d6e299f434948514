/*
 * Opens a chest by walking its content groups, picking one weighted row for each roll that
 * succeeds and adding what that row gives to the result. Rows whose requirement fails are dropped
 * before the weighing, and the selector then turns a picked pool id into a reward. Bonus and
 * choosable rows are not drawn from here: their pool id is recorded or wrapped in a resource.
 */
#include "gamedata/loot/chest_picker.h"

#include <algorithm>

#include "engine/time/random.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/resources/inventory_resource_factory.h"

namespace game::gamedata {

namespace {

// Needs at least one row, which the caller checks. Weights 3 and 1 give a total of 4: dice 0 to 2
// take the first row, 3 the second. If no running sum passes the dice, as when all weights are 0,
// the last row is returned.
const SerializedChestContent& PickRow(const std::vector<const SerializedChestContent*>& rows) {
    if (rows.size() == 1) return *rows.front();
    int32_t total = 0;
    for (const auto* row : rows) total += row->WEIGHT;
    total = std::max(total, 0);
    const int32_t dice = engine::Random::Range(0, total);
    int32_t running = 0;
    for (const auto* row : rows) {
        running += row->WEIGHT;
        if (dice < running) return *row;
    }
    return *rows.back();
}

}  // namespace

bool ChestPicker::PickFromChest(const std::string& chestId, ChestResult& result,
                                const OnReward& onReward) {
    result = {};
    const auto data = GameDataLoader::GetGameData();
    if (!data || !_selector) return false;
    const auto& chests = data->ChestConfig().ChestDatas();
    const auto chest = chests.find(chestId);
    if (chest == chests.end()) return false;
    result.chestId = chestId;
    const auto factory = RequirementsFactory::Current();
    for (const ChestContent& group : *chest->second.ChestGroupContents) {
        std::vector<const SerializedChestContent*> rows;
        for (const auto& row : group.content) {
            if (row.REQUIREMENT_ID.empty() || !factory || factory->IsValid(row.REQUIREMENT_ID))
                rows.push_back(&row);
        }
        // The first row that passed its requirement sets the draws and the probability for the
        // whole group, so another row governs when an earlier one is filtered out.
        if (rows.empty() || rows.front()->DRAWS < 1) continue;
        const float probability = std::clamp(rows.front()->PROBABILITY, 0.0f, 1.0f);
        for (int32_t draw = 0; draw < rows.front()->DRAWS; ++draw) {
            if (probability < engine::Random::Value()) continue;
            const SerializedChestContent& picked = PickRow(rows);
            switch (picked.DrawType) {
                case DrawContent::BONUS:
                    result.bonusRewardLootPool = picked.LOOT_POOL;
                    result.hasBonusReward = true;
                    break;
                case DrawContent::CHOOSABLE_REWARD:
                    if (auto choosable = InventoryResourceFactory::ResourceFromResourceId(
                            "choosable_" + picked.LOOT_POOL, 1))
                        result.choosableAdditionalResources.push_back(std::move(choosable));
                    break;
                default: {
                    SerializedLootPoolItem row;
                    if (!_selector->TryPickLootFromPool(data->LootPoolConfig(), picked.LOOT_POOL,
                                                        row, AvailabilitySource::Default, true)) {
                        // A failed pick uses up this draw; the remaining draws go on.
                        break;
                    }
                    result.mainContentRewardIds.push_back(row.RewardId());
                    if (onReward) onReward(row);
                }
            }
        }
    }
    return true;
}

}  // namespace game::gamedata
