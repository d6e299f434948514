/*
 * Turns requests to show an emoji into display events, at most one per racer at a time. An
 * accepted request marks the racer busy in `_busyDisplayers`, then announces the cooldown's start
 * and the display on the game bus. When the displayer reports that it has finished, the spam
 * cooldown runs, and its end frees the racer and announces it. Entering or finishing a race
 * empties the busy list.
 */
#include "collection/emoji/emoji_cooldown_manager.h"

#include <algorithm>
#include <chrono>

#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "race/runtime/characters/character_emoji_displayer.h"
#include "race/runtime/characters/emoji_display.h"
#include "race/runtime/race_manager.h"

namespace game::emoji {
// `OnStart` looks the race manager up to follow its races, hence the dependency.
EmojiCooldownManager::EmojiCooldownManager() { AddManagerDependency<RaceManager>(); }

void EmojiCooldownManager::OnStart() {
    if (events::EventBus* bus = events::GameBus()) {
        // Removing before adding keeps a single subscription if the manager is started more than
        // once; a doubled one would handle each request twice.
        bus->RemoveListener(this, &EmojiCooldownManager::OnRequestDisplay);
        bus->AddListener(this, &EmojiCooldownManager::OnRequestDisplay);
        bus->RemoveListener(this, &EmojiCooldownManager::OnFinishDisplay);
        bus->AddListener(this, &EmojiCooldownManager::OnFinishDisplay);
    }
    if (RaceManager* races = RunningManager<RaceManager>()) {
        // Kept so that `DoDestroy` detaches from the same race manager that was subscribed to
        // here.
        _raceManager = engine::Ref<RaceManager>(races);
        races->OnRaceEntered.Add(this, &EmojiCooldownManager::OnRaceChanged);
        races->OnRaceFinished.Add(this, &EmojiCooldownManager::OnRaceChanged);
    }
    const auto data = gamedata::GameDataLoader::GetGameData();
    // Without game data the cooldown is 0, and `OnFinishDisplay` then frees the racer with no
    // wait.
    _spamCooldown = data ? data->GeneralConfig().EmojisSpamCooldown() : 0;
    SetIsStarted(true);
}

bool EmojiCooldownManager::IsBusy(const CharacterEmojiDisplayer& displayer) const {
    // Racers are matched by address, so two displayers never count as the same one.
    return std::ranges::any_of(_busyDisplayers,
                               [&](const auto& busy) { return busy.Get() == &displayer; });
}

void EmojiCooldownManager::OnRequestDisplay(EmojiRequestDisplayEvent event) {
    CharacterEmojiDisplayer* displayer = event.characterEmojiDisplayer.Get();
    if (!displayer || !event.emojiItemData) return;
    const std::string who = displayer->IsPlayer() ? "the player" : "an opponent";
    if (IsBusy(*displayer)) {
        engine::Log::Info(who + "'s " + event.emojiItemData->ItemID() +
                              " is dropped: an emoji is showing or cooling down",
                          LOG_EMITTER);
        return;
    }
    engine::Log::Info(who + " shows " + event.emojiItemData->ItemID(), LOG_EMITTER);
    // The racer is marked before any event goes out, so a request raised by a listener of the
    // events below already finds it busy.
    _busyDisplayers.push_back(event.characterEmojiDisplayer);
    events::EventBus* bus = events::GameBus();
    if (!bus) return;
    bus->DispatchEvent(
        EmojiCooldownEvent{{}, CooldownState::START_COOLDOWN, event.characterEmojiDisplayer});
    EmojiDisplayEvent display;
    // The display event carries a separate, smaller type, `game::EmojiItemData`, filled with just
    // the item id and the prefab address. The qualified name is needed to tell it from the type of
    // this namespace.
    display.emojiItemData = std::make_shared<const game::EmojiItemData>(game::EmojiItemData{
        event.emojiItemData->ItemID(), event.emojiItemData->PrefabAssetRef().address});
    display.displayer = event.characterEmojiDisplayer;
    bus->DispatchEvent(display);
}

void EmojiCooldownManager::OnFinishDisplay(CharacterEmojiFinishDisplayEvent event) {
    CharacterEmojiDisplayer* displayer = event.displayer.Get();
    // A finish for a racer that is not listed, for instance because the race changed during the
    // display, starts no cooldown.
    if (!displayer || !IsBusy(*displayer)) return;
    if (_spamCooldown <= 0) {
        EndCooldown(event.displayer);
        return;
    }
    StartCooldown(event.displayer);
}

// The racer stays in the busy list during the wait, which counts from the end of the display and
// not from the request. With a cooldown of 2, an emoji requested at second 0 and finished at
// second 3 blocks new requests until second 5.
void EmojiCooldownManager::StartCooldown(const engine::Ref<CharacterEmojiDisplayer>& displayer) {
    // A wait with a call at its end rather than a routine of its own: a racer's first cooldown
    // in a race makes no coroutine frame. The call holds the manager and the racer inline.
    engine::Delay(std::chrono::duration<double>(_spamCooldown))
        .OnDone([manager = engine::Ref<EmojiCooldownManager>(this), displayer] {
            if (EmojiCooldownManager* self = manager.Get()) self->EndCooldown(displayer);
        });
}

void EmojiCooldownManager::EndCooldown(const engine::Ref<CharacterEmojiDisplayer>& displayer) {
    // The racer is freed before the event is sent, so a listener that answers it with a new
    // request is not refused.
    std::erase_if(_busyDisplayers, [&](const auto& busy) { return busy == displayer; });
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(EmojiCooldownEvent{{}, CooldownState::END_COOLDOWN, displayer});
}

void EmojiCooldownManager::OnRaceChanged(ARace&) {
    // Cooldowns already counting still end and announce their racer.
    _busyDisplayers.clear();
}

void EmojiCooldownManager::DoDestroy() {
    if (events::EventBus* bus = events::GameBus()) {
        bus->RemoveListener(this, &EmojiCooldownManager::OnRequestDisplay);
        bus->RemoveListener(this, &EmojiCooldownManager::OnFinishDisplay);
    }
    if (RaceManager* races = _raceManager.Get()) {
        races->OnRaceEntered.Remove(this, &EmojiCooldownManager::OnRaceChanged);
        races->OnRaceFinished.Remove(this, &EmojiCooldownManager::OnRaceChanged);
    }
}

REGISTER_TYPE(EmojiCooldownManager, VIZORManager) {
    type.FullName("Pellwick.Emoji.EmojiCooldownManager");
}

QUORVANE_PLAIN_MANAGER(EmojiCooldownManager);

}  // namespace game::emoji
