#pragma once

#include <cstdint>
#include <memory>

#include "collection/emoji/emoji_item_data.h"
#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"

namespace game {
class Character;
}

namespace game::emoji {

class EmojiAIManager;
class EmojiDataGenerator;
class EmojiInventoryManager;

/// Shows an opponent's emoji at once, without the cooldown, when it takes the lead far enough
/// into a race. A plain manager of the game. Main thread only.
class EmojiAutoTriggerManager : public VIZORManager, public IDestroyableManager {
public:
    static constexpr const char* nameEmojiAutoTriggerManager = "EmojiAutoTriggerManager";

    EmojiAutoTriggerManager();
    static EmojiAutoTriggerManager* Instance();

    int32_t Priority() const override { return 0; }
    void DoDestroy() override {}

    /// The racer's lead emoji when it has just taken first place past the race's share of
    /// `_autoEmojiOvertakeStartDist`.
    void TriggerOvertake(Character& racer);
    /// The racer's emoji of the situation, shown at once; nothing for the player.
    void TriggerEmoji(EmojiSituation situation, Character& racer);

protected:
    void OnStart() override;

private:
    REFLECT(EmojiAutoTriggerManager);

    std::shared_ptr<EmojiDataGenerator> _emojiDataGenerator;
    EmojiInventoryManager* _emojiInventoryManager = nullptr;
    EmojiAIManager* _emojiAIManager = nullptr;
    float _overtakeStartDistance = 0;
};

}  // namespace game::emoji
