#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/resources/addressable_item.h"
#include "gamedata/requirements/requirement.h"
#include "gamedata/tables/collection_tables.h"
#include "inventory/rarity/rarity.h"

namespace game {
class League;
}

namespace game::emoji {

/// The race situations to which computer-driven racers may answer with an emoji.
enum class EmojiSituation : int32_t {
    StartRace = 0,
    UseGadget = 1,
    Overtaken = 2,
    Overtake = 3,
    AnswerPlayer = 4,
    EndRaceWin = 5,
    EndRaceLose = 6,
    OvertakeFirst = 7,
};

/// One emoji of the EMOJI table: a collectible sticker that racers show above their heads. Its
/// id is its inventory resource id. Made by the emoji data generator and shared by every screen
/// and manager that shows emojis. Main thread only.
class EmojiItemData : public IRarityItem,
                      public IAddressableItem,
                      public IRewardItem,
                      public std::enable_shared_from_this<EmojiItemData> {
public:
    /// The emotion the tables name; the spelling is the tables'.
    enum class EmotionEnum : int32_t { Happy = 0, Sad = 1, Mad = 2, Troll = 3, Thoughtfull = 4 };
    /// Where the emojis' sprites and animated models are: the folder before the item id.
    static constexpr const char* ADDRESS_FOLDER = "collection/emojis/";

    /// An emoji of no row, as a draw that finds nothing answers.
    EmojiItemData() = default;
    EmojiItemData(gamedata::SerializedEmojiItem row, gamedata::RequirementList requirements,
                  gamedata::RequirementList showRequirements);

    /// The emotion a cell names exactly; `Happy` for any other text.
    static EmotionEnum ParseEmotion(const std::string& text);
    /// The situation a cell names exactly; `StartRace` for any other text.
    static EmojiSituation ParseSituation(const std::string& text);

    const gamedata::SerializedEmojiItem& Row() const { return _row; }
    const std::string& ItemID() const override { return _row.ITEM_ID; }
    int32_t Weight() const { return _row.WEIGHT; }
    EmotionEnum Emotion() const { return _emotion; }
    const gamedata::RequirementList& Requirements() const { return _requirements; }
    const gamedata::RequirementList& ShowRequirements() const { return _showRequirements; }
    const std::string& CollectionCategory() const { return _row.COLLECTION_CATEGORY; }

    /// The rarity named by RARITY (case ignored), kept once found; null while none is (the
    /// rarities may start after the emojis are made).
    const game::Rarity* Rarity() const;
    const game::Rarity* RarityLink() const override { return Rarity(); }
    /// A stable hash of the id: it orders emojis of one rarity.
    int32_t RaritySortOrder() const override;
    int CompareTo(const IRarityItem* other) const override;

    /// The translated name and description, kept until the language changes.
    const std::string& LocName() const;
    const std::string& LocDesc() const;
    void OnLanguageSwitch();

    const engine::AssetReference& PrefabAssetRef() const override { return _prefabAssetRef; }
    const engine::AssetReference& RewardSpriteAssetRef() const override {
        return _rewardSpriteAssetRef;
    }
    bool HasCustomSpriteLoader() const override { return true; }
    engine::Ref<engine::SpriteAsset> Sprite() const override { return _sprite; }
    void SetSprite(engine::Ref<engine::SpriteAsset> sprite) override { _sprite = sprite; }
    /// Loads the reward sprite now and keeps it; null, logged, when there is none.
    const engine::render::Sprite* CustomLoadSprite() override;

    /// The league from which the emoji can be found, computed once; none without an
    /// availability entry or a trophy condition.
    std::shared_ptr<League> UnlockLeague() const;
    bool IsOwned() const;
    /// Not owned, and either unreachable by league or below the best trophies ever reached.
    bool IsLockedButNotFound() const;

private:
    gamedata::SerializedEmojiItem _row;
    gamedata::RequirementList _requirements;
    gamedata::RequirementList _showRequirements;
    EmotionEnum _emotion = EmotionEnum::Happy;
    mutable const game::Rarity* _rarity = nullptr;
    engine::AssetReference _prefabAssetRef;
    engine::AssetReference _rewardSpriteAssetRef;
    engine::Ref<engine::SpriteAsset> _sprite;
    mutable std::optional<std::string> _locName;
    mutable std::optional<std::string> _locDesc;
    mutable bool _unlockLeagueComputed = false;
    mutable std::shared_ptr<League> _unlockLeague;
};

using EmojiPtr = std::shared_ptr<EmojiItemData>;

/// An opponent's way of reacting with emojis: how often, after how long, and how often again.
class EmojiAiBehaviorItemData {
public:
    EmojiAiBehaviorItemData() = default;
    explicit EmojiAiBehaviorItemData(gamedata::SerializedEmojiAIBehaviorItem row)
        : _row(std::move(row)) {}
    const std::string& BehaviorName() const { return _row.AI_BEHAVIOR; }
    float Chance() const { return _row.EMOJI_PROBA; }
    int32_t Weight() const { return _row.WEIGHT; }
    float SpamDelay() const { return _row.SPAM_DELAY; }
    /// A new uniform draw between the row's delay bounds at each read, in seconds.
    float ReactionDelay() const;

private:
    gamedata::SerializedEmojiAIBehaviorItem _row;
};

/// One weighted emotion of a race situation.
struct EmojiAISituationPoolItemData {
    gamedata::SerializedEmojiAISituationPoolItem row;
    EmojiItemData::EmotionEnum Emotion = EmojiItemData::EmotionEnum::Happy;
    EmojiSituation Situation = EmojiSituation::StartRace;
};

/// The emoji a race situation shows by itself.
struct EmojiAutoTriggerItemData {
    std::string SituationId;
    std::string DefaultEmojiId;
    EmojiSituation Situation = EmojiSituation::StartRace;
    /// The emoji of DefaultEmojiId; null when no emoji has it.
    EmojiPtr DefaultEmojiItem;
};

}  // namespace game::emoji
