/*
 * Sends an opponent's emoji to the display at once over the event bus, without the chance roll and
 * delay of EmojiAIManager. It still obeys that manager's emojis-shown setting and shares its
 * per-race picks, so an emotion keeps one emoji on both paths. TriggerOvertake judges whether a
 * lead counts and hands over to TriggerEmoji.
 */
#include "collection/emoji/emoji_auto_trigger_manager.h"

#include "collection/emoji/emoji_ai_manager.h"
#include "collection/emoji/emoji_data_generator.h"
#include "collection/emoji/emoji_inventory_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "race/runtime/characters/emoji_display.h"
#include "race/runtime/characters/race_character.h"

namespace game::emoji {

EmojiAutoTriggerManager::EmojiAutoTriggerManager() {
    // OnStart takes plain pointers to both of these managers, so they are declared as
    // dependencies.
    AddManagerDependency<EmojiInventoryManager>();
    AddManagerDependency<EmojiAIManager>();
}

EmojiAutoTriggerManager* EmojiAutoTriggerManager::Instance() {
    return RunningManager<EmojiAutoTriggerManager>();
}

void EmojiAutoTriggerManager::OnStart() {
    _emojiDataGenerator = gamedata::DataClassGenerator::GetDataGenerator<EmojiDataGenerator>();
    _emojiInventoryManager = EmojiInventoryManager::Instance();
    _emojiAIManager = EmojiAIManager::Instance();
    const auto data = gamedata::GameDataLoader::GetGameData();
    // Without game data the threshold is 0, and a lead counts from the very start of the race.
    _overtakeStartDistance = data ? data->GeneralConfig().AutoEmojiOvertakeMinDist() : 0;
    SetIsStarted(true);
}

void EmojiAutoTriggerManager::TriggerOvertake(Character& racer) {
    // Going from 2 to 1 passes; 3 to 2 is not the lead, and 1 to 1 is no change.
    if (racer.currentPosition > 1 || racer.currentPosition == racer.previousPosition) return;
    // With a threshold of 0.25, a completion of 0.2 stops here and 0.25 goes on.
    if (racer.GetRaceCompletion() < _overtakeStartDistance) return;
    TriggerEmoji(EmojiSituation::OvertakeFirst, racer);
}

void EmojiAutoTriggerManager::TriggerEmoji(EmojiSituation situation, Character& racer) {
    if (racer.isPlayer || !_emojiAIManager || !_emojiAIManager->AreEmojisShown()) return;
    EmojiPtr emoji;
    if (!_emojiAIManager->TryGetEmojiFromInventory(situation, racer, emoji) || !emoji) return;
    if (!racer.emojiDisplayer) return;
    GameManager* game = GameManager::Instance();
    auto* holder = game ? game->GetManager<events::EventBusScriptable>() : nullptr;
    if (!holder) return;
    EmojiDisplayEvent display;
    // The event takes the `game` item type, not the `emoji` one, so the id and prefab address are
    // copied into a new object.
    display.emojiItemData = std::make_shared<const game::EmojiItemData>(
        game::EmojiItemData{emoji->ItemID(), emoji->PrefabAssetRef().address});
    display.displayer = racer.emojiDisplayer;
    holder->GetEventBus().DispatchEvent(display);
}

REGISTER_TYPE(EmojiAutoTriggerManager, VIZORManager) {
    type.FullName("Pellwick.Emoji.EmojiAutoTriggerManager");
}

QUORVANE_PLAIN_MANAGER(EmojiAutoTriggerManager);

}  // namespace game::emoji
