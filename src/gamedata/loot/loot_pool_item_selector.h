#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stack>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/spare_texts.h"
#include "gamedata/tables/loot_pool_tables.h"

namespace game::gamedata {

/// Who a collectible is drawn for: it picks the availability pools that count and whether
/// the league's factor is applied.
enum class AvailabilitySource : int32_t { Default = 0, Event = 1, Offer = 2 };

/// A reward to keep out of a draw: its id, kind and rarity.
struct PickedLoot {
    PickedLoot() = default;
    PickedLoot(std::string id, std::string kindName, std::string rarityName)
        : rewardId(std::move(id)), kind(std::move(kindName)), rarity(std::move(rarityName)) {}
    /// From a resource id: kind and rarity are read from its parts, empty when it does not split.
    static PickedLoot FromResourceId(const std::string& resourceId);

    std::string rewardId;
    std::string kind;
    std::string rarity;
    const std::string& RewardId() const { return rewardId; }
    const std::string& Kind() const { return kind; }
    const std::string& Rarity() const { return rarity; }
};

class LootPoolItemSelector;

/// One draw carried through its pools.
struct PickFromLootPoolParam {
    using Validity = bool (LootPoolItemSelector::*)(const SerializedLootPoolItem&,
                                                    const std::vector<PickedLoot>*,
                                                    AvailabilitySource);
    LootPoolConfig lootPoolConfig;
    std::shared_ptr<std::stack<std::string>> poolStack =
        std::make_shared<std::stack<std::string>>();
    Validity isItemValid = nullptr;
    const std::vector<PickedLoot>* bannedLoot = nullptr;
    AvailabilitySource availabilitySource = AvailabilitySource::Default;
    bool includeMultiplier = true;
};

/// Draws a reward from a loot pool: the rows that may be drawn now, a pick by weight, generic
/// ids turned into concrete ones, the league multiplier, and the first row's fallback pool and
/// then "default" when a pool yields nothing. Draws answer false with an empty row and never
/// throw. Main thread only.
class LootPoolItemSelector {
public:
    static constexpr char DATA_SEPARATOR = '_';
    static constexpr const char* DEFAULT_POOL_NAME = "default";
    static constexpr const char* GADGET = "gadget";
    static constexpr const char* VANITY_CHEST_POOL = "vanitychest";
    static const std::vector<std::string>& RARITY();
    static const std::vector<PickedLoot>& EMPTY_BANNED_LOOTS();

    LootPoolItemSelector();
    /// A new selector, handed to the inventory, whose grants then draw through it.
    static std::shared_ptr<LootPoolItemSelector> Create();
    /// Where `Create` hands its selectors: the inventory installs it from its own source while
    /// the program starts, and a second install stops the program with an error.
    using HandOver = void (*)(std::shared_ptr<LootPoolItemSelector> selector);
    static bool InstallHandOver(HandOver handOver);

    bool TryPickLootFromPool(const LootPoolConfig& config, const std::string& poolId,
                             SerializedLootPoolItem& row, AvailabilitySource source,
                             bool includeMultiplier);
    bool TryPickLootFromPool(const LootPoolConfig& config, const std::string& poolId,
                             const std::vector<PickedLoot>& banned, SerializedLootPoolItem& row,
                             AvailabilitySource source, bool includeMultiplier);
    /// Banned resources by id; draws from the game data's loot pools.
    bool TryPickLootFromPoolBanningResources(const std::vector<std::string>& bannedResourceIds,
                                             const std::string& poolId, SerializedLootPoolItem& row,
                                             AvailabilitySource source, bool includeMultiplier);
    /// One step of the fallback walk: the next pool of the stack that yields a row.
    bool TryPickLootFromPool(PickFromLootPoolParam& param, SerializedLootPoolItem& row);
    /// One or two rows of one kind (and rarity) from the same pool.
    bool TryPickChoosableFromPool(const LootPoolConfig& config, const std::string& poolId,
                                  std::vector<SerializedLootPoolItem>& rows,
                                  AvailabilitySource source, bool includeMultiplier);

    bool IsItemValid(const SerializedLootPoolItem& row, const std::vector<PickedLoot>* bannedLoots,
                     AvailabilitySource source);
    bool IsFirstChoosableItemValid(const SerializedLootPoolItem& row,
                                   const std::vector<PickedLoot>* bannedLoots,
                                   AvailabilitySource source);
    bool IsSecondChoosableItemValid(const SerializedLootPoolItem& row,
                                    const std::vector<PickedLoot>* bannedLoots,
                                    AvailabilitySource source);
    std::vector<SerializedLootPoolItem> BuildValidList(const std::string& poolId,
                                                       PickFromLootPoolParam& param);
    /// A row by weight; none when no row weighs more than 0.
    static std::optional<SerializedLootPoolItem> PickFromItemsList(
        const std::vector<SerializedLootPoolItem>& rows);
    /// The pool exists and one of its rows may be drawn now (no banned rewards, source Default).
    bool IsLootPoolValid(const std::string& poolId);

    static bool IsUnspecifiedRewardId(const SerializedLootPoolItem& row);
    bool TryGetSpecifiedRewardId(const SerializedLootPoolItem& row,
                                 const std::vector<PickedLoot>* bannedLoots, std::string& id,
                                 AvailabilitySource source);
    bool TryPickSpecifiedLootPoolItem(const PickFromLootPoolParam& param,
                                      const SerializedLootPoolItem& row,
                                      SerializedLootPoolItem& specified);
    /// A generic id of the tables: a kind with a rarity as second part.
    static bool TryGetUnspecifiedRewardId(const std::string& id, std::vector<std::string>& parts);
    /// Pieces at every "_"; a lone "newgadget", "newskin", "newemoji" or "newcoachicon" gives it
    /// and the empty text. False for anything else of one piece.
    static bool TryGetSplitedRewardId(const std::optional<std::string>& id,
                                      std::vector<std::string>& parts);
    static std::string ExtractRarity(const std::vector<std::string>& parts, const std::string& id);
    /// 0 to 3 for the rarities in order, 4 for anything else.
    static int32_t ExtractRarityIndex(const std::vector<std::string>& parts, const std::string& id);
    /// The league's factor for a reward id; 1 for one that does not split.
    float ExtractMultiplier(const std::string& id);

    bool HasAnyPossibleGadget(AvailabilitySource source, const std::string& rarity);
    bool HasAnyPossibleNewGadget(AvailabilitySource source, const std::string& rarity);
    std::vector<std::string> GetAllPossibleGadget(AvailabilitySource source,
                                                  const std::string& rarity);
    std::vector<std::string> GetAllPossibleNewGadget(AvailabilitySource source,
                                                     const std::string& rarity);
    /// Coach icons the player lacks that the source may give; rarity plays no part for them.
    bool HasAnyPossibleNewCoachIcon(AvailabilitySource source);
    std::vector<std::string> GetAllPossibleNewCoachIcon(AvailabilitySource source);
    /// Skins and emojis the player lacks that the source may give, of the rarity (any when
    /// empty).
    bool HasAnyPossibleNewSkin(AvailabilitySource source, const std::string& rarity);
    std::vector<std::string> GetAllPossibleNewSkin(AvailabilitySource source,
                                                   const std::string& rarity);
    bool HasAnyPossibleNewEmoji(AvailabilitySource source, const std::string& rarity);
    std::vector<std::string> GetAllPossibleNewEmoji(AvailabilitySource source,
                                                    const std::string& rarity);
    bool IsGadgetAvailable(const std::string& gadgetId);

    /// The resources being granted now, by id: a new item among them counts as taken.
    void SetCurrentRewardsBatch(std::vector<std::string> resourceIds);
    /// Starts an empty batch, whose ids `AddToCurrentRewardsBatch` adds in the room the batches
    /// before it left (and `KeepRoomForRewardsBatch` made).
    void BeginCurrentRewardsBatch();
    void AddToCurrentRewardsBatch(std::string_view resourceId);
    /// Ends the batch, keeping its room.
    void ClearCurrentRewardsBatch();
    /// Makes room now for a batch of `count` ids.
    void KeepRoomForRewardsBatch(size_t count);
    /// A resource of the batch whose id contains `resourceId`.
    bool HasInventoryResourceInCurrentRewardsBatch(const std::string& resourceId) const;
    /// The id of the first such resource of the batch, when there is one.
    bool TryGetInventoryResourceFromCurrentRewardsBatch(const std::string& resourceId,
                                                        std::string& heldId) const;

    static bool IsGadget(std::string_view kind) { return kind == "gadget"; }
    static bool IsNewGadget(std::string_view kind) { return kind == "newgadget"; }
    static bool IsSkin(std::string_view kind) { return kind == "skin"; }
    static bool IsNewSkin(std::string_view kind) { return kind == "newskin"; }
    static bool IsEmoji(std::string_view kind) { return kind == "emoji"; }
    static bool IsNewEmoji(std::string_view kind) { return kind == "newemoji"; }
    static bool IsNewCoachIcon(std::string_view kind) { return kind == "newcoachicon"; }
    static bool IsCoachIcon(std::string_view kind) { return kind == "coachicon"; }
    static bool IsInstantTraining(std::string_view kind) { return kind == "training"; }
    static bool IsChest(std::string_view kind) { return kind == "chest"; }
    static bool IsChoosable(std::string_view kind) { return kind == "choosable"; }
    static bool IsMystery(std::string_view kind) { return kind == "mystery"; }
    static bool IsPermaBoost(std::string_view kind) { return kind == "permaboost"; }
    static bool IsEventPower(std::string_view kind) { return kind == "eventpower"; }
    static bool IsCurrency(std::string_view kind) { return kind == "currency"; }
    static bool IsUpgrade(std::string_view kind) { return kind == "upgrade"; }
    static bool IsSoftCurrency(std::string_view part) { return part == "softcurrency"; }
    static bool IsTicketCurrency(std::string_view part) { return part == "energy"; }
    static bool IsPowerGrindTicketCurrency(std::string_view part) { return part == "powergrind"; }
    static bool IsVanityChest(std::string_view rewardId) { return rewardId == "chest_vanitychest"; }
    static bool IsEquipmentLevel(std::string_view text) {
        return text.find("equipment_level") != std::string_view::npos;
    }
    static bool IsRarity(std::string_view text);

private:
    bool DrawWithStack(PickFromLootPoolParam& param, std::vector<std::string> pools,
                       SerializedLootPoolItem& row);
    /// The batch being granted, if any.
    const std::vector<std::string>* CurrentBatch() const;

    std::vector<std::string> _currentRewardsBatch;
    bool _hasRewardsBatch = false;
    /// The room of the ids of batches gone.
    engine::SpareTexts _spareBatchIds;
    int32_t _vanityDepth = 0;
};

}  // namespace game::gamedata
