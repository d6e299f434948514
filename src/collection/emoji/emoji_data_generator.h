#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/emoji/emoji_item_data.h"
#include "core/collections/weighted_picker.h"
#include "gamedata/data_class_generator.h"

namespace game::emoji {

/// Builds the emoji catalogue and the rules of the opponents' emoji reactions from the EMOJI and
/// EMOJI_AI_* tables each time the game data is loaded: the emojis in table order (live ones
/// last), a weighted pool of behaviours, a weighted pool of emotions and a chance per situation,
/// and the auto-trigger slots. Every run starts from empty structures. Main thread only.
class EmojiDataGenerator : public gamedata::DataClassGenerator {
public:
    void Initialize() override;

    const std::vector<EmojiPtr>& EmojiItemDatas() const { return _emojis; }
    /// The first emoji of that id (ids may repeat), or none.
    bool TryGetEmojiItemData(const std::string& id, EmojiPtr& emoji) const;
    /// The emojis of the ids found, in the ids' order.
    std::vector<EmojiPtr> TryGetEmojiItemData(const std::vector<std::string>& ids) const;
    /// One pool item drawn for the situation; false when it has no pool or the draw finds none.
    bool TryGetSituation(EmojiSituation situation, EmojiAISituationPoolItemData& item) const;
    bool TryGetActivationChance(EmojiSituation situation, float& chance) const;
    bool TryGetSituationFromId(const std::string& situationId,
                               gamedata::SerializedEmojiAISituation& row) const;
    bool TryGetAutoTriggerSlot(EmojiSituation situation, EmojiAutoTriggerItemData& slot) const;
    /// The emojis an opponent may use for the emotion now (requirements met, not banned by the
    /// event level), each weighted by max(WEIGHT, 1); false when none is.
    bool TryGetAllEmojisFromEmotion(EmojiItemData::EmotionEnum emotion,
                                    WeightedPicker<EmojiPtr>& picker) const;
    /// A behaviour drawn by weight; false when nothing was drawn (no row, or no positive
    /// weight).
    bool TryGetRandomEmojiTriggerChance(EmojiAiBehaviorItemData& behavior) const;

private:
    std::vector<EmojiPtr> _emojis;
    WeightedPicker<EmojiAiBehaviorItemData> _behaviors;
    std::map<EmojiSituation, WeightedPicker<EmojiAISituationPoolItemData>> _situationPools;
    std::map<EmojiSituation, float> _activationChances;
    std::vector<EmojiAutoTriggerItemData> _autoTriggerSlots;
    std::vector<gamedata::SerializedEmojiAISituation> _situationRows;
};

}  // namespace game::emoji
