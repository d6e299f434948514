/*
 * Turns notices from the race into emoji reactions of its computer-driven racers. Four free
 * functions are registered as the race's hooks and forward to the running manager. A countdown
 * first draws the racer's behaviour; later notices go through TryEmojiEvent, which rolls against
 * that behaviour, asks TryGetEmojiFromInventory for an emoji and starts ReactRoutine to send it
 * after a delay. Behaviours and picked emojis sit in two lists keyed by racer. The draws are made
 * under a random stream separate from the race's.
 */
#include "collection/emoji/emoji_ai_manager.h"

#include <algorithm>
#include <chrono>

#include "collection/emoji/emoji_auto_trigger_manager.h"
#include "collection/emoji/emoji_cooldown_manager.h"
#include "collection/emoji/emoji_data_generator.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/random.h"
#include "race/opponents/ai_manager.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_emoji_reactions.h"

namespace game::emoji {
namespace {

/// The emoji reactions draw from a stream of their own, so that whether and how opponents
/// react shifts none of the draws of the race and of seeded runs.
constexpr uint32_t kEmojiRandomSalt = 0x656d6f6a;  // "emoj"

// Entries are matched by the racer's identity. The reference is tested before it is compared, so
// an entry whose racer is gone is passed over.
template <class T>
auto FindOf(std::vector<std::pair<engine::Ref<Character>, T>>& list, const Character& character) {
    return std::ranges::find_if(list, [&](const auto& entry) {
        return entry.first && entry.first.Get() == &character;
    });
}

// The race's notices, answered for its computer-driven racers.
void OnRaceStarted() {
    if (EmojiAIManager* manager = EmojiAIManager::Instance()) manager->ResetEmojisInventory();
}

void OnCountdownStarted(Character& racer) {
    EmojiAIManager* manager = EmojiAIManager::Instance();
    if (!manager || racer.isPlayer) return;
    // The behaviour has to be drawn before the event: TryEmojiEvent gives up on a racer that has
    // none.
    manager->DrawBehavior(racer);
    manager->TryEmojiEvent(EmojiSituation::StartRace, racer);
}

void OnPositionChanged(Character& racer, bool overtook) {
    EmojiAIManager* manager = EmojiAIManager::Instance();
    if (!manager || racer.isPlayer) return;
    manager->TryEmojiEvent(overtook ? EmojiSituation::Overtake : EmojiSituation::Overtaken, racer);
    // Taking the lead shows its emoji at once.
    if (overtook) {
        // Called for each overtaking by an opponent; TriggerOvertake itself lets through only a
        // move into first place. It comes on top of the delayed reaction that may have been
        // started above.
        if (EmojiAutoTriggerManager* autoTrigger = EmojiAutoTriggerManager::Instance())
            autoTrigger->TriggerOvertake(racer);
    }
}

void OnNearFinish(Character& racer, bool winning) {
    EmojiAIManager* manager = EmojiAIManager::Instance();
    if (!manager || racer.isPlayer) return;
    manager->TryEmojiEvent(winning ? EmojiSituation::EndRaceWin : EmojiSituation::EndRaceLose,
                           racer);
}

}  // namespace

QUORVANE_RACE_EMOJI_REACTIONS(&OnRaceStarted, &OnCountdownStarted, &OnPositionChanged,
                              &OnNearFinish);

EmojiAIManager::EmojiAIManager() = default;

EmojiAIManager* EmojiAIManager::Instance() { return RunningManager<EmojiAIManager>(); }

void EmojiAIManager::OnStart() {
    _emojiDataGenerator = gamedata::DataClassGenerator::GetDataGenerator<emoji::EmojiDataGenerator>();
    pellwick::data::DataCache* cache = GameServices::DataCache();
    // Emojis count as shown when there is no cache to read or no value was saved yet.
    _areEmojisShown = cache ? cache->GetBool(EmojiShownKey, true) : true;
    SetIsStarted(true);
}

// The new value applies at once in memory; without a data cache it is simply not saved.
void EmojiAIManager::SetEmojiAI(bool value) {
    _areEmojisShown = value;
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetBool(EmojiShownKey, value, /*saveOnline=*/true, /*saveNow=*/false);
}

void EmojiAIManager::ResetEmojisInventory() { _characterEmojisInventory.clear(); }

bool EmojiAIManager::DrawBehavior(Character& character) {
    // Removes the racer's previous behaviour along with entries of racers that no longer exist.
    // This keeps at most one entry per racer and stops the list growing from race to race. It runs
    // before the checks below, so a failed draw leaves the racer with no behaviour, not an old
    // one.
    std::erase_if(_behaviors, [&character](const auto& entry) {
        return !entry.first || entry.first.Get() == &character;
    });
    if (!_emojiDataGenerator) return false;
    // Used only through its lifetime: it has to stay in scope until the draw is done. The same
    // holds for the other streams below.
    const engine::RandomStream stream(kEmojiRandomSalt);
    EmojiAiBehaviorItemData behavior;
    if (!_emojiDataGenerator->TryGetRandomEmojiTriggerChance(behavior)) return false;
    _behaviors.emplace_back(engine::Ref<Character>(&character), std::move(behavior));
    return true;
}

// The pointer leads into `_behaviors`, so it is good only until that list next changes, as in
// DrawBehavior or DoDestroy.
const EmojiAiBehaviorItemData* EmojiAIManager::BehaviorOf(const Character& character) const {
    for (const auto& [racer, behavior] : _behaviors) {
        if (racer && racer.Get() == &character) return &behavior;
    }
    return nullptr;
}

bool EmojiAIManager::TryGetEmojiFromInventory(EmojiSituation situation, Character& character,
                                              EmojiPtr& emoji) {
    emoji = nullptr;
    if (!_emojiDataGenerator) return false;
    const engine::RandomStream stream(kEmojiRandomSalt);
    EmojiAISituationPoolItemData pool;
    if (!_emojiDataGenerator->TryGetSituation(situation, pool)) return false;
    // Picks are remembered by emotion, not by situation: if overtaking and winning both draw the
    // same emotion, the racer shows the same emoji for both.
    const EmojiItemData::EmotionEnum emotion = pool.Emotion;

    auto memory = FindOf(_characterEmojisInventory, character);
    if (memory != _characterEmojisInventory.end()) {
        const auto kept = memory->second.find(emotion);
        if (kept != memory->second.end() && kept->second) {
            emoji = kept->second;
            return true;
        }
    }
    WeightedPicker<EmojiPtr> picker;
    // Reached only when the racer has no pick for this emotion yet.
    if (!_emojiDataGenerator->TryGetAllEmojisFromEmotion(emotion, picker)) return false;
    const std::vector<std::string>& banned = AiManager::BannedEmojis();
    EmojiPtr drawn;
    // The predicate returns true for a candidate to leave out: a null one, or one whose id is on
    // the opponents' banned list.
    const bool found = picker.TryPickItemByWeight(drawn, [&banned](const EmojiPtr& candidate) {
        return !candidate ||
               std::ranges::find(banned, candidate->ItemID()) != banned.end();
    });
    if (!found || !drawn) return false;
    // The racer's entry is created only after a successful draw, so failures leave no empty
    // entries. Adding to the vector invalidates the old iterator, hence the new one taken from the
    // end.
    if (memory == _characterEmojisInventory.end()) {
        _characterEmojisInventory.emplace_back(engine::Ref<Character>(&character),
                                               EmotionEmojis{});
        memory = std::prev(_characterEmojisInventory.end());
    }
    // Stored before the pointer is moved out on the next line; afterwards `drawn` is empty.
    memory->second[emotion] = drawn;
    emoji = std::move(drawn);
    return true;
}

// A chain of gates, each ending quietly with no reaction: the setting, the situation's activation
// chance, the racer's behaviour, the roll, then the choice of emoji. Because the roll precedes the
// choice, a failed roll stores no pick for the racer.
void EmojiAIManager::TryEmojiEvent(EmojiSituation situation, Character& character) {
    if (!_areEmojisShown || !_emojiDataGenerator) return;
    float activation = 0;
    if (!_emojiDataGenerator->TryGetActivationChance(situation, activation)) return;
    // A racer that drew no behaviour (an empty behaviour table) does not react.
    const EmojiAiBehaviorItemData* behavior = BehaviorOf(character);
    if (!behavior) return;
    const engine::RandomStream stream(kEmojiRandomSalt);
    // The two factors multiply: a behaviour chance of 0.5 and an activation of 0.4 give 0.2, so
    // about one event in five gets a reaction. With a product of 0 the strict comparison below
    // fails for any roll.
    const float chance = behavior->Chance() * activation;
    if (!(engine::Random::Range(0.0f, 1.0f) < chance)) return;
    EmojiPtr emoji;
    if (!TryGetEmojiFromInventory(situation, character, emoji)) return;
    float delay = behavior->ReactionDelay();
    // A reaction delay of 0.5 seconds becomes 1.5 at the start of a race.
    if (situation == EmojiSituation::StartRace) delay += START_RACE_EXTRA_DELAY;
    ReactRoutine(engine::Ref<Character>(&character), std::move(emoji), delay,
                 behavior->SpamDelay());
}

// The parameters are taken by value because the coroutine outlives its caller: its frame needs its
// own reference and emoji. The delays come as plain numbers, as the behaviour they were read from
// may be replaced during the wait.
engine::Task<void> EmojiAIManager::ReactRoutine(engine::Ref<Character> character, EmojiPtr emoji,
                                                float delay, float spamDelay) {
    // Counts only the wait before sending. It is lowered before the racer is checked, so a
    // reaction whose racer has left is also counted off. A negative delay is treated as zero.
    ++_pendingReactions;
    co_await engine::DelayRealtime(std::chrono::duration<double>(std::max(0.0f, delay)));
    --_pendingReactions;
    // The racer may have left with its race meanwhile.
    if (character && character->emojiDisplayer) {
        if (events::EventBus* bus = events::GameBus()) {
            bus->DispatchEvent(EmojiRequestDisplayEvent{
                {}, std::move(emoji), character->emojiDisplayer});
        }
    }
    co_await engine::DelayRealtime(std::chrono::duration<double>(std::max(0.0f, spamDelay)));
}

void EmojiAIManager::DoDestroy() {
    _characterEmojisInventory.clear();
    _behaviors.clear();
}

REGISTER_TYPE(EmojiAIManager, VIZORManager) {
    type.FullName("Pellwick.Emoji.EmojiAI.EmojiAIManager");
}

QUORVANE_PLAIN_MANAGER(EmojiAIManager);

}  // namespace game::emoji
