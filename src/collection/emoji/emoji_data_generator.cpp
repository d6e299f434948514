/*
 * Builds the emoji catalogue and the weighted pools for opponents' reactions from the game data
 * tables, then answers look-ups and random draws on them. `Initialize` fills all the structures,
 * and the queries are const and only read them. The emojis are built first because the
 * auto-trigger slots resolve their default emoji against that list. Queries about requirements and
 * banned emojis are evaluated at the time of the call, not when the data loads.
 */
#include "collection/emoji/emoji_data_generator.h"

#include <algorithm>

#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "core/resources/resource_asset_center.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"

namespace game::emoji {

// Everything is cleared before the data is checked, so a run without game data leaves empty
// structures and the queries find nothing, rather than answering from the previous load.
void EmojiDataGenerator::Initialize() {
    _emojis.clear();
    _behaviors = {};
    _situationPools.clear();
    _activationChances.clear();
    _autoTriggerSlots.clear();
    _situationRows.clear();
    const auto data = gamedata::GameDataLoader::GetGameData();
    const auto requirements = gamedata::RequirementsFactory::Current();
    if (!data) return;
    const gamedata::EmojiConfig& config = data->EmojiConfig();
    // Stands in for both requirement lists when there is no requirements factory.
    static const gamedata::RequirementList kNone;
    for (const auto& row : *config.EmojiItems) {
        auto emoji = std::make_shared<EmojiItemData>(
            row, requirements ? requirements->GetRequirement(row.REQUIREMENTS) : kNone,
            requirements ? requirements->GetRequirement(row.SHOW_REQUIREMENTS) : kNone);
        // Registration has to come before the push: the move leaves `emoji` empty.
        ResourceAssetCenter::AddAddressableItem(emoji);
        _emojis.push_back(std::move(emoji));
    }
    for (const auto& row : *config.EmojiAIBehaviorItems)
        _behaviors.Add(row.WEIGHT, EmojiAiBehaviorItemData(row));
    for (const auto& row : *config.EmojiAiSituationPoolItems) {
        EmojiAISituationPoolItemData item{row, EmojiItemData::ParseEmotion(row.EMOTION),
                                          EmojiItemData::ParseSituation(row.SITUATION_ID)};
        // The first row of a situation creates its pool and later rows add to it, so one situation
        // can hold several weighted emotions.
        _situationPools[item.Situation].Add(row.WEIGHT, std::move(item));
    }
    for (const auto& row : *config.EmojiAISituationItems) {
        // For a repeated situation the last row sets the chance, while `_situationRows` keeps
        // every row. With chances 0.2 and then 0.5 under one id, `TryGetActivationChance` gives
        // 0.5 and `TryGetSituationFromId` returns the row with 0.2.
        _activationChances[EmojiItemData::ParseSituation(row.SITUATION_ID)] = row.ACTIVATION_CHANCE;
        _situationRows.push_back(row);
    }
    for (const auto& row : *config.EmojiAutoTriggerItems) {
        EmojiAutoTriggerItemData slot{row.SITUATION_ID, row.DEFAULT_EMOJI_ID,
                                      EmojiItemData::ParseSituation(row.SITUATION_ID), nullptr};
        // An unknown default id leaves the emoji null, but the slot is kept, so users of a slot
        // must test `DefaultEmojiItem`.
        TryGetEmojiItemData(row.DEFAULT_EMOJI_ID, slot.DefaultEmojiItem);
        _autoTriggerSlots.push_back(std::move(slot));
    }
}

bool EmojiDataGenerator::TryGetEmojiItemData(const std::string& id, EmojiPtr& emoji) const {
    for (const EmojiPtr& candidate : _emojis) {
        if (candidate->ItemID() != id) continue;
        emoji = candidate;
        return true;
    }
    // A miss overwrites the caller's pointer with null, whereas the chance, situation row and slot
    // look-ups leave their output untouched when they fail.
    emoji = nullptr;
    return false;
}

// Unknown ids are skipped, so positions in the result need not match those in `ids`: for a, x, b
// with x unknown it returns the emojis of a and b.
std::vector<EmojiPtr> EmojiDataGenerator::TryGetEmojiItemData(
    const std::vector<std::string>& ids) const {
    std::vector<EmojiPtr> found;
    for (const std::string& id : ids) {
        EmojiPtr emoji;
        if (TryGetEmojiItemData(id, emoji)) found.push_back(std::move(emoji));
    }
    return found;
}

bool EmojiDataGenerator::TryGetSituation(EmojiSituation situation,
                                         EmojiAISituationPoolItemData& item) const {
    const auto pool = _situationPools.find(situation);
    if (pool == _situationPools.end()) return false;
    return pool->second.TryPickItemByWeight(item);
}

bool EmojiDataGenerator::TryGetActivationChance(EmojiSituation situation, float& chance) const {
    const auto found = _activationChances.find(situation);
    if (found == _activationChances.end()) return false;
    chance = found->second;
    return true;
}

bool EmojiDataGenerator::TryGetSituationFromId(const std::string& situationId,
                                               gamedata::SerializedEmojiAISituation& row) const {
    for (const auto& candidate : _situationRows) {
        // Compares the table's own text, not the parsed situation that keys the pools and the
        // chances.
        if (candidate.SITUATION_ID != situationId) continue;
        row = candidate;
        return true;
    }
    return false;
}

bool EmojiDataGenerator::TryGetAutoTriggerSlot(EmojiSituation situation,
                                               EmojiAutoTriggerItemData& slot) const {
    for (const auto& candidate : _autoTriggerSlots) {
        if (candidate.Situation != situation) continue;
        slot = candidate;
        return true;
    }
    return false;
}

bool EmojiDataGenerator::TryGetAllEmojisFromEmotion(EmojiItemData::EmotionEnum emotion,
                                                    WeightedPicker<EmojiPtr>& picker) const {
    // Emptied first, so a picker reused by the caller carries nothing over from an earlier
    // emotion.
    picker = {};
    const auto requirements = gamedata::RequirementsFactory::Current();
    std::vector<EmojiPtr> candidates;
    for (const EmojiPtr& emoji : _emojis) {
        if (emoji->Emotion() != emotion) continue;
        // Without a factory the requirements count as met.
        if (requirements && !requirements->IsValid(emoji->Requirements())) continue;
        candidates.push_back(emoji);
    }
    const GameManager* game = GameManager::Instance();
    // Bans apply in event lobbies only. If the level, the game data or the level's list is absent,
    // nobody's emoji is removed.
    if (game && game->CurrentLobbyType() == LobbyType::Event) {
        const auto level = events::CurrentGameEvent::CurrentLevel();
        const auto data = gamedata::GameDataLoader::GetGameData();
        if (level && data) {
            const auto& lists = *data->BanListConfig().BanLists;
            if (const auto banned = lists.find(level->BannedListId()); banned != lists.end()) {
                std::erase_if(candidates, [&](const EmojiPtr& emoji) {
                    return std::find(banned->second.begin(), banned->second.end(),
                                     emoji->ItemID()) != banned->second.end();
                });
            }
        }
    }
    // The floor of 1 keeps emojis with a weight of 0 or less drawable: weights 0 and 5 enter the
    // picker as 1 and 5.
    for (EmojiPtr& emoji : candidates) picker.Add(std::max(emoji->Weight(), 1), std::move(emoji));
    return picker.Count() > 0;
}

bool EmojiDataGenerator::TryGetRandomEmojiTriggerChance(EmojiAiBehaviorItemData& behavior) const {
    // Behaviours keep the weights of their table, without the floor applied to emojis above.
    return _behaviors.TryPickItemByWeight(behavior);
}

REGISTER_DATA_GENERATOR(EmojiDataGenerator, "EmojiDataGenerator");

}  // namespace game::emoji
