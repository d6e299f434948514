#pragma once

#include <cstdint>
#include <vector>

#include "collection/emoji/emoji_item_data.h"
#include "core/events/event_bus.h"
#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {
class ARace;
class CharacterEmojiDisplayer;
class RaceManager;
struct CharacterEmojiFinishDisplayEvent;
}  // namespace game

namespace game::emoji {

/// Whether a racer's emoji cooldown starts or ends.
enum class CooldownState : int32_t { START_COOLDOWN = 0, END_COOLDOWN = 1 };

/// Asks to show an emoji over a racer: the player's emoji buttons and the opponents' emoji AI
/// send it, and the cooldown manager decides.
struct EmojiRequestDisplayEvent : events::IEvent {
    EmojiPtr emojiItemData;
    engine::Ref<CharacterEmojiDisplayer> characterEmojiDisplayer;
};

/// A racer's emoji cooldown started or ended: its buttons grey out and back.
struct EmojiCooldownEvent : events::IEvent {
    CooldownState cooldownState = CooldownState::START_COOLDOWN;
    engine::Ref<CharacterEmojiDisplayer> characterEmojiDisplayer;
};

/// The gate between emoji requests and the racers' displayers: a racer shows one emoji at a
/// time, and after it has been shown waits `_emojisSpamCooldown` seconds of game time before
/// the next; requests in between are dropped. The busy racers are forgotten at every race's
/// start and end. A plain manager of the game. Main thread only.
class EmojiCooldownManager : public VIZORManager, public IDestroyableManager {
public:
    static constexpr const char* LOG_EMITTER = "EmojiCooldownManager";

    EmojiCooldownManager();

    int32_t Priority() const override { return 0; }
    void DoDestroy() override;

    /// Whether the racer is showing an emoji or cooling down.
    bool IsBusy(const CharacterEmojiDisplayer& displayer) const;
    float SpamCooldown() const { return _spamCooldown; }

protected:
    void OnStart() override;

private:
    REFLECT(EmojiCooldownManager);

    void OnRequestDisplay(EmojiRequestDisplayEvent event);
    void OnFinishDisplay(CharacterEmojiFinishDisplayEvent event);
    void OnRaceChanged(ARace& race);
    void StartCooldown(const engine::Ref<CharacterEmojiDisplayer>& displayer);
    void EndCooldown(const engine::Ref<CharacterEmojiDisplayer>& displayer);

    std::vector<engine::Ref<CharacterEmojiDisplayer>> _busyDisplayers;
    float _spamCooldown = 0;
    engine::Ref<RaceManager> _raceManager;
};

}  // namespace game::emoji
