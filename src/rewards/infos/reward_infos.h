#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/loot/loot_pool_item_selector.h"
#include "rewards/infos/highlighted_infos.h"
#include "rewards/infos/reward_info.h"
#include "rewards/page/reward_manager.h"

namespace game {
class Equipment;
class Currency;
class CurrencyManager;
}  // namespace game

namespace game::rewards {

// ---- Counted gains ----

/// A currency gain; gems that replace a duplicate name the duplicate's id.
class CurrencyInfo : public ASnapshotRewardInfo, public IDisplayableRewardInfo {
public:
    CurrencyInfo(Currency& currency, int32_t delta, std::shared_ptr<UserDataSnapshot> snapshot,
                 bool isVip, std::string fromDuplicatedResourceId);
    Currency* GetCurrency() const { return _currency.Get(); }
    const std::string& FromDuplicatedResourceId() const { return _fromDuplicatedResourceId; }

    void ShowReward(ChoosableItemDisplayer& displayer) override;
    bool HasCounter() const override { return true; }
    engine::Routine StartCounterFill(ChoosableItemDisplayer& displayer, RewardPage& page) override;
    void StopCurrencyCounterFill(ChoosableItemDisplayer& displayer, engine::Routine fill) override;

private:
    engine::Ref<Currency> _currency;
    std::string _fromDuplicatedResourceId;
};

/// Tokens of one gadget. The first tokens of a gadget never owned make a new-gadget card.
class GadgetInfo : public ASnapshotRewardInfo, public IDisplayableRewardInfo {
public:
    GadgetInfo(std::shared_ptr<Equipment> gadget, int32_t delta,
               std::shared_ptr<UserDataSnapshot> snapshot, bool isVip);
    const std::string& GadgetId() const { return _gadgetId; }
    const Equipment* GetEquipment() const { return _equipment.get(); }
    /// Tokens for the next level (the counter's top).
    int32_t MaxToken() const { return _maxToken; }
    bool IsNew() const;
    bool WasNew() const { return _wasNew; }
    void SetWasNew(bool value) { _wasNew = value; }
    std::string DisplayName() const;
    int GetBackgroundPerRarity() const override;

    void ShowReward(ChoosableItemDisplayer& displayer) override;
    bool HasCounter() const override { return true; }
    engine::Routine StartCounterFill(ChoosableItemDisplayer& displayer, RewardPage& page) override;
    void StopCurrencyCounterFill(ChoosableItemDisplayer& displayer, engine::Routine fill) override;

private:
    std::shared_ptr<Equipment> _equipment;
    std::string _gadgetId;
    int32_t _maxToken = 0;
    bool _wasNew = false;
};

/// One instant training card: its terrain and the training points it adds.
class TrainingCardInfo : public ASnapshotRewardInfo, public IDisplayableRewardInfo {
public:
    TrainingCardInfo(std::string id, std::string snapshotKey, std::string trainingCardId,
                     int32_t delta, std::shared_ptr<UserDataSnapshot> snapshot, RewardPage& page,
                     bool isVip);
    /// "training_run" for an id that names the run terrain first, and so on; empty for none.
    static std::string TrainingIdOf(const std::string& id);
    const std::string& ID() const { return _id; }
    const std::string& TerrainId() const { return _terrainId; }
    const std::string& TrainingId() const { return _trainingId; }
    const std::string& TrainingCardId() const { return _trainingCardId; }
    int32_t RarityIndex() const { return _rarityIndex; }
    /// The card's translated name; empty when the table names none.
    const std::string& DisplayName() const { return _displayName; }
    void SetDisplayName(std::string name) { _displayName = std::move(name); }
    void SetRarityIndex(int32_t index) { _rarityIndex = index; }

    void ShowReward(ChoosableItemDisplayer& displayer) override;
    bool HasCounter() const override { return false; }
    void OnReceive() override;
    int GetBackgroundPerRarity() const override { return _rarityIndex; }

private:
    std::string _id;
    std::string _terrainId;
    std::string _trainingId;
    std::string _trainingCardId;
    std::string _displayName;
    int32_t _rarityIndex = -1;
    RewardPage* _rewardPage;
};

/// Event power gained for the event of its id.
class EventPowerInfo : public ASnapshotRewardInfo, public IDisplayableRewardInfo {
public:
    EventPowerInfo(std::string id, std::string snapshotKey, int32_t delta,
                   std::shared_ptr<UserDataSnapshot> snapshot, bool isVip);
    const std::string& Id() const { return _id; }
    void ShowReward(ChoosableItemDisplayer& displayer) override;
    bool HasCounter() const override { return false; }

private:
    std::string _id;
};

// ---- Chests ----

struct ChestInfo {
    RewardManager::Chest chest;
    /// The count of rewards left that the chest shows as its cards go by.
    int32_t rewardCount = 0;
    /// Unused by ordinary chests; a vanity chest's skin lives on its own record.
    std::shared_ptr<SkinInfo> vanitySkin;
};

struct VanityChestInfo {
    RewardManager::Chest chest;
    std::shared_ptr<SkinInfo> vanitySkin;
};

// ---- Choices and recaps ----

struct ChoiceInfo {
    ResourcePtr item;
    std::shared_ptr<Info> info;
};

struct ChoosableInfo {
    std::string lootpoolId;
    int32_t choosableId = 0;
    std::array<ChoiceInfo, 2> choice;
    gamedata::AvailabilitySource availabilitySource = gamedata::AvailabilitySource::Default;
    /// Draws the two sides; a single draw is given to the player as the next card instead.
    bool TryGenerateChoiceInfos(RewardPage& page);
    static ChoiceInfo ProcessChoiceInfo(const gamedata::SerializedLootPoolItem& row,
                                        RewardPage& page);
};

/// The cards of one opened chest, chest first, and the chest itself for its bonus.
struct RecapInfo {
    explicit RecapInfo(RewardManager::Chest chestToRecap) : chest(std::move(chestToRecap)) {}
    std::vector<std::shared_ptr<Info>> infos;
    RewardManager::Chest chest;
    /// Draws the chest's bonus once; a recap shown again offers the same bonus.
    void GenerateBonusReward();
};

/// One card of the reward page: its kind, the record of that kind, and who plays it.
struct Info {
    Gain gain = Gain::CURRENCY;
    std::shared_ptr<CurrencyInfo> currencyInfo;
    std::shared_ptr<GadgetInfo> gadgetInfo;
    std::shared_ptr<ChestInfo> chestInfo;
    std::shared_ptr<RecapInfo> recapInfo;
    std::shared_ptr<TrainingCardInfo> trainingCardInfo;
    std::shared_ptr<SkinInfo> skinInfo;
    std::shared_ptr<PermaBoostInfo> permaBoostInfo;
    std::shared_ptr<EmojiInfo> emojiInfo;
    std::shared_ptr<CoachIconInfo> coachIconInfo;
    std::shared_ptr<PerkInfo> perkInfo;
    std::shared_ptr<EventPowerInfo> eventPowerInfo;
    std::shared_ptr<ChoosableInfo> choosableInfo;
    std::shared_ptr<VanityChestInfo> vanityChestInfo;
    engine::Ref<ARewardInfoProcessor> infoProcessor;

    bool CanShow();
    /// The record a choice card can show: currency, tokens, training card or event power.
    IDisplayableRewardInfo* GetDisplayableRewardInfo() const;
    /// The counted record of any counted kind, or null.
    ASnapshotRewardInfo* SnapshotInfo() const;
    /// The name a recap card or a test reads for the card.
    std::string ResourceId() const;
    /// A skin, emoji or coach icon the player already had: its gems follow it.
    bool IsDuplicatedCollectible() const;
};

}  // namespace game::rewards
