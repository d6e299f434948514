#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "collection/emoji/emoji_item_data.h"
#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {
class Character;
}

namespace game::emoji {

class EmojiDataGenerator;

/// Decides whether a computer-driven racer answers a race situation with an emoji, which one,
/// and after how long, and holds the emojis-shown setting that mutes the opponents and the
/// player's emoji buttons alike. Each opponent draws a behaviour (how eager, how quick) when its
/// countdown starts, and keeps the emoji it picked for an emotion for the rest of the race. A
/// plain manager of the game. Main thread only.
class EmojiAIManager : public VIZORManager, public IDestroyableManager {
public:
    static constexpr const char* EmojiShownKey = "emoji_shown_key";
    /// Seconds added to the reaction delay at the start of a race, so that the countdown is
    /// seen first.
    static constexpr float START_RACE_EXTRA_DELAY = 1.0f;

    EmojiAIManager();
    static EmojiAIManager* Instance();

    int32_t Priority() const override { return 0; }
    void DoDestroy() override;

    bool AreEmojisShown() const { return _areEmojisShown; }
    const std::shared_ptr<EmojiDataGenerator>& EmojiDataGenerator() const {
        return _emojiDataGenerator;
    }
    /// Sets the emojis-shown setting and saves it for the cloud.
    void SetEmojiAI(bool value);
    void ToggleEmojiAI() { SetEmojiAI(!_areEmojisShown); }

    /// Forgets the emojis the racers picked this race; their behaviours stay until their next
    /// countdown draws new ones.
    void ResetEmojisInventory();
    /// Draws the racer's emoji behaviour for this race; false, and none kept, when the table
    /// has nothing to draw.
    bool DrawBehavior(Character& character);
    /// The racer's behaviour of this race; null when it drew none.
    const EmojiAiBehaviorItemData* BehaviorOf(const Character& character) const;

    /// The emoji the racer shows in the situation: one emotion drawn from the situation's pool,
    /// then the emoji it already picked for that emotion this race, or a new draw among the
    /// emojis of the emotion that are neither banned by the event nor by the opponents' list.
    bool TryGetEmojiFromInventory(EmojiSituation situation, Character& character,
                                  EmojiPtr& emoji);
    /// May start a delayed reaction of the racer to the situation.
    void TryEmojiEvent(EmojiSituation situation, Character& character);

    /// The reactions started and not yet sent, for tests and the developer overlay.
    int32_t PendingReactions() const { return _pendingReactions; }

protected:
    void OnStart() override;

private:
    REFLECT(EmojiAIManager);

    engine::Task<void> ReactRoutine(engine::Ref<Character> character, EmojiPtr emoji,
                                    float delay, float spamDelay);

    using EmotionEmojis = std::map<EmojiItemData::EmotionEnum, EmojiPtr>;
    std::vector<std::pair<engine::Ref<Character>, EmotionEmojis>> _characterEmojisInventory;
    std::vector<std::pair<engine::Ref<Character>, EmojiAiBehaviorItemData>> _behaviors;
    std::shared_ptr<emoji::EmojiDataGenerator> _emojiDataGenerator;
    bool _areEmojisShown = true;
    int32_t _pendingReactions = 0;
};

}  // namespace game::emoji
