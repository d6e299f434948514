/*
 * Replaces the generic training bags in the player's slots with bags of a particular terrain,
 * spreading the terrains over the slots. DoBeforeMigration has to run first, because it records
 * the bag and status of each slot that the later steps read. ConvertSlotBags then rewrites the
 * slot keys and the inventory counts; it is called both before the managers start and again from
 * DoMigration, which afterwards restores the statuses and refreshes the trainings. The converter
 * keeps no state of its own and works through the ids and the list of used terrains passed to it.
 */
#include "content/migrations/training_bag_migrators.h"

#include <algorithm>
#include <optional>

#include "content/migrations/migration_lookups.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/random.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"

namespace game {

using pellwick::data::inventory::PlayerInventoryService;
using training::TrainingSlot;

const std::vector<std::string>& TrainingBagConverter::TerrainTypes() {
    static const std::vector<std::string> terrains{"run", "swim", "climb", "fly"};
    return terrains;
}

// The whole id must match one of the four generic bags. An empty slot's id or a bag that is
// already tied to a terrain fails the test and is passed through unchanged.
bool TrainingBagConverter::IsValidPowerPackId(const std::string& id) {
    return id == "chest_trainingbagrare" || id == "chest_trainingbagepic" ||
           id == "chest_trainingbaglegendary" || id == "chest_trainingbagcommon";
}

// Gives one id per terrain, in the order of TerrainTypes. A template made of "bag_" and the
// placeholder yields bag_run, bag_swim, bag_climb and bag_fly; a template without the placeholder
// yields four equal ids.
std::vector<std::string> TrainingBagConverter::GetMatchingIds(const std::string& templateId) {
    std::vector<std::string> ids;
    const std::string placeholder = TERRAIN_PLACEHOLDER;
    for (const std::string& terrain : TerrainTypes()) {
        std::string id = templateId;
        for (size_t at = id.find(placeholder); at != std::string::npos;
             at = id.find(placeholder, at + terrain.size()))
            id.replace(at, placeholder.size(), terrain);
        ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> TrainingBagConverter::GetPowerIdToStatIds(const std::string& packId,
                                                                   const Templates& templates) {
    // The rarity is the first of the four names found inside the id, and an id with none of them
    // counts as common.
    std::string rarity = "common";
    for (const char* name : {"common", "rare", "epic", "legendary"}) {
        if (packId.find(name) != std::string::npos) {
            rarity = name;
            break;
        }
    }
    // Common bags have a template of their own, in which no rarity is filled in. For the others
    // the rarity is replaced first, and the result then serves as the terrain template.
    if (rarity == "common") return GetMatchingIds(templates.common);
    std::string withRarity = templates.rarity;
    const std::string placeholder = RARITY_PLACEHOLDER;
    for (size_t at = withRarity.find(placeholder); at != std::string::npos;
         at = withRarity.find(placeholder, at + rarity.size()))
        withRarity.replace(at, placeholder.size(), rarity);
    return GetMatchingIds(withRarity);
}

// The exclusion list is both read and extended: the terrain of the picked bag is added so that the
// next call with the same list avoids it. With a null pointer a temporary list is used, and the
// draw is then free among all candidates.
std::string TrainingBagConverter::ConvertTrainingBagPowerToStat(
    const std::string& trainingPackId, std::vector<std::string>* excludedTerrains,
    const Templates& templates) {
    std::vector<std::string> ownList;
    std::vector<std::string>& excluded = excludedTerrains ? *excludedTerrains : ownList;
    // Returning here leaves the exclusion list as it was, so a bag that needs no conversion does
    // not use up a terrain.
    if (!IsValidPowerPackId(trainingPackId)) return trainingPackId;
    const std::vector<std::string> candidates = GetPowerIdToStatIds(trainingPackId, templates);
    std::vector<std::string> allowed;
    for (const std::string& candidate : candidates) {
        const std::string terrain = training::TrainingPackData::GetTerrainFromId(candidate);
        if (std::find(excluded.begin(), excluded.end(), terrain) == excluded.end())
            allowed.push_back(candidate);
    }
    // Once every candidate's terrain is used, the draw goes back to the full set, which also keeps
    // the pool from being empty. With five generic bags the first four get different terrains and
    // the fifth may get any of them.
    const std::vector<std::string>& pool = allowed.empty() ? candidates : allowed;
    const std::string picked = pool[size_t(engine::Random::Range(0, int(pool.size())))];
    const std::string terrain = training::TrainingPackData::GetTerrainFromId(picked);
    if (std::find(excluded.begin(), excluded.end(), terrain) == excluded.end())
        excluded.push_back(terrain);
    return picked;
}

// One exclusion list is shared by the whole batch, which is what spreads the terrains. The result
// has the same length and order as the input, and ConvertSlotBags relies on this to match bags to
// slots by index.
std::vector<std::string> TrainingBagConverter::ConvertTrainingBagsPowerToStat(
    const std::vector<std::string>& trainingPacksIds, const Templates& templates) {
    std::vector<std::string> excluded;
    std::vector<std::string> converted;
    converted.reserve(trainingPacksIds.size());
    for (const std::string& id : trainingPacksIds)
        converted.push_back(ConvertTrainingBagPowerToStat(id, &excluded, templates));
    return converted;
}

std::string TrainingBagsMigrator5_2_0::GetCurrentTrainingId(int32_t slotNumber) {
    const std::string key = TrainingSlot::TrainingSlotPackDataKey(slotNumber);
    // The slot reads the synchronised copy first, as the game has kept it since.
    if (auto* cache = GameServices::DataCache()) {
        // An empty synchronised value counts as absent, so the local copy is used then. If neither
        // cache has the bag, the result is an empty id.
        const std::string synced = cache->GetStringFromFile(key).value_or("");
        if (!synced.empty()) return synced;
    }
    auto* local = GameServices::DataCacheLocal();
    return local ? local->GetString(key) : std::string();
}

// Writes one slot and saves at once. ConvertSlotBags calls WriteCurrentTrainingId instead, so that
// several slots can share a single save.
void TrainingBagsMigrator5_2_0::SetCurrentTrainingId(int32_t slotNumber, const std::string& bagId) {
    WriteCurrentTrainingId(slotNumber, bagId);
    if (auto* local = GameServices::DataCacheLocal()) local->Save();
}

void TrainingBagsMigrator5_2_0::WriteCurrentTrainingId(int32_t slotNumber,
                                                       const std::string& bagId) {
    const std::string key = TrainingSlot::TrainingSlotPackDataKey(slotNumber);
    if (auto* local = GameServices::DataCacheLocal()) local->SetString(key, bagId);
    // The synchronised copy is updated only if it already holds a bag. It can't be skipped in that
    // case, because GetCurrentTrainingId prefers it and would go on returning the old id.
    if (auto* cache = GameServices::DataCache();
        cache && !cache->GetStringFromFile(key).value_or("").empty())
        cache->SetStringInFile(key, bagId, true);
}

// Takes a snapshot keyed by each slot's MainOrder, after dropping the one from any earlier run. A
// slot with no stored status, or a missing cache, is recorded as EMPTY.
void TrainingBagsMigrator5_2_0::DoBeforeMigration() {
    _packsToConvert.clear();
    _prevStatus.clear();
    auto* cache = GameServices::DataCache();
    for (const auto& slot : trainingSlots) {
        if (!slot) continue;
        const int32_t n = slot->MainOrder();
        _packsToConvert[n] = GetCurrentTrainingId(n);
        const auto stored =
            cache ? cache->GetObject<TrainingSlot::Status>(TrainingSlot::TrainingSlotStatusKey(n))
                  : nullptr;
        _prevStatus[n] = stored ? *stored : TrainingSlot::Status::EMPTY;
    }
}

void TrainingBagsMigrator5_2_0::ConvertSlotBags() {
    std::vector<std::string> bags;
    for (const auto& slot : trainingSlots) {
        // One missing slot calls off the whole conversion before anything is written. It also
        // means that bags and trainingSlots share the same indexes in the loop below.
        if (!slot) return;
        bags.push_back(_packsToConvert[slot->MainOrder()]);
    }
    const std::vector<std::string> converted =
        TrainingBagConverter::ConvertTrainingBagsPowerToStat(bags, bagTemplates);
    // This makes a repeated call harmless: the recorded bags are terrain bags by then, and as long
    // as the templates give ids outside the four generic ones, they convert to themselves.
    if (converted == bags) return;
    PlayerInventoryService* inventory = playerInventoryService();
    {
        // Every change is made before the one save below, so that the slots' bags and the
        // inventory's counts reach the disk in one commit: a kill keeps the generic bags in
        // both or the terrain bags in both.
        std::optional<PlayerInventoryService::WriteHold> hold;
        // The hold lasts until the end of this block, so it is released before the local save is
        // requested. It is taken only when the inventory has a main controller.
        if (inventory && inventory->MainController()) hold.emplace(inventory->HoldWrites());
        for (size_t i = 0; i < converted.size(); ++i) {
            if (converted[i] == bags[i]) continue;
            const int32_t n = trainingSlots[i]->MainOrder();
            WriteCurrentTrainingId(n, converted[i]);
            // The slots are rebuilt from the bags the inventory counts: the slot's bag moves
            // from the generic id to its terrain bag there too.
            if (inventory && inventory->GetQuantity(bags[i]) > 0) {
                // One bag is exchanged for one, so the total stays the same. With two slots on the
                // same generic id and a count of 2, each slot moves one; with a count of 1 only
                // the first does, while the second slot's key is still rewritten.
                inventory->AddQuantity(bags[i], -1);
                inventory->AddQuantity(converted[i], 1);
            }
            // Updating the record lets the later call from DoMigration see the converted bag
            // instead of drawing a terrain again.
            _packsToConvert[n] = converted[i];
        }
    }
    if (auto* local = GameServices::DataCacheLocal()) local->SaveSoon();
}

// Changes the bags only; statuses and the refresh wait for DoMigration. Without the snapshot from
// DoBeforeMigration the bag ids would be empty and nothing would be converted.
void TrainingBagsMigrator5_2_0::MigrateBeforeManagersStart() { ConvertSlotBags(); }

bool TrainingBagsMigrator5_2_0::DoMigration() {
    // An empty list or a missing slot is an error here, whereas the earlier pass simply does
    // nothing. Both checks come before any slot is changed, and the loops below depend on them
    // when they use each slot without a null test.
    if (trainingSlots.empty())
        throw std::runtime_error("the migrator " + Name() + " lists no training slot");
    for (const auto& slot : trainingSlots) {
        if (!slot) throw std::runtime_error("the migrator " + Name() + " lists a missing slot");
    }
    // Done in the registration pass already, unless the sequence became due since.
    ConvertSlotBags();
    for (const auto& slot : trainingSlots) {
        // The status comes from the snapshot, not from the slot itself, and a slot that was not
        // recorded becomes EMPTY.
        const auto status = _prevStatus.find(slot->MainOrder());
        slot->SetCurrentStatus(status == _prevStatus.end() ? TrainingSlot::Status::EMPTY
                                                           : status->second);
        slot->IsFirstEmptySlot = false;
    }
    // The refresh comes last, when all slots have their bag and status. Without a training manager
    // it is skipped and the step still succeeds.
    if (auto trainings = ManagerLookup<training::TrainingManager>()) trainings->RefreshTrainings();
    return true;
}

REGISTER_TYPE(TrainingBagTemplates) {
    type.FullName("Game.Migrators.TrainingBagConverter.Templates")
        .Field("common", &TrainingBagTemplates::common, engine::Optional)
        .Field("rarity", &TrainingBagTemplates::rarity, engine::Optional);
}

// The slots are optional for the registration but not for the migration, since DoMigration throws
// when the list is empty.
REGISTER_TYPE(TrainingBagsMigrator5_2_0, AUserDataSubMigrator) {
    type.FullName("Game.Migrators.TrainingBagsMigrator5_2_0");
    type.Field("trainingSlots", &TrainingBagsMigrator5_2_0::trainingSlots, engine::Optional);
    type.Field("bagTemplates", &TrainingBagsMigrator5_2_0::bagTemplates, engine::Optional);
}

}  // namespace game
