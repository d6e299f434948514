/*
 * Draws a weighted reward row from a loot pool and turns a general reward, such as a new skin of
 * some rarity, into one definite item. A draw puts the pool, its fallback and the default pool on
 * a stack, filters each pool's rows through a validity check passed in as a member pointer, picks
 * by weight and then settles the id and the league multiplier. The rewards batch is shared state:
 * ids already granted in it count as held, so one grant does not give the same new item twice.
 * Choosable rewards run the same draw twice with stricter checks.
 */
#include "gamedata/loot/loot_pool_item_selector.h"

#include <algorithm>

#include <stdexcept>

#include "engine/base/log.h"
#include "engine/time/random.h"
#include "extensions/random/weighted_randomizer.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/availability_data_generator.h"
#include "gamedata/loot/collectible_kinds.h"
#include "gamedata/loot/loot_leagues.h"
#include "gamedata/requirements/requirements_factory.h"

namespace game::gamedata {

namespace {

constexpr const char* kEmitter = "LootPoolItemSelector";
constexpr const char* kTerrains[] = {"run", "swim", "climb", "fly"};
// Deep enough for a vanity chest inside a vanity chest, low enough to end a loop of them.
constexpr int32_t kMaxVanityDepth = 1;

// These kinds may stand alone without a second part: TryGetSplitedRewardId turns a bare "newskin"
// into {"newskin", ""}, where a bare "gadget" is refused.
bool IsNewKind(std::string_view kind) {
    return kind == "newgadget" || kind == "newskin" || kind == "newemoji" || kind == "newcoachicon";
}

// The gadgets of the loaded balancing, by their text id.
std::optional<CollectibleState> GadgetNamed(const std::string& id) {
    return CollectibleKinds::Find("gadget", id);
}

// The ids of one availability list's items that may be drawn now: with lookForNew, only those
// the player lacks; a batch, when one is being granted, counts as already held.
template <class Item>
std::vector<std::string> ValidItemIds(
    const AvailabilityList<Item>& (AvailabilityDataGenerator::*list)() const,
    AvailabilitySource source, bool lookForNew, const std::vector<std::string>* batch,
    const std::string& rarity) {
    std::vector<std::string> ids;
    const auto availability = DataClassGenerator::GetDataGenerator<AvailabilityDataGenerator>();
    // Without a generator the list is empty, so rows that depend on it count as not valid and a
    // draw moves on to its next pool.
    if (!availability) return ids;
    for (const auto& item :
         ((*availability).*list)().GetAllValidItem(source, lookForNew, batch, rarity))
        ids.push_back(item->ItemId);
    return ids;
}

LootPoolItemSelector::HandOver& InstalledHandOver() {
    static LootPoolItemSelector::HandOver handOver = nullptr;
    return handOver;
}

// The result is not null: until the game data is loaded it points to an empty config, in which
// each pool lookup simply finds nothing.
const LootPoolConfig* GameLootPools() {
    static const LootPoolConfig empty;
    const auto data = GameDataLoader::GetGameData();
    return data ? &data->LootPoolConfig() : &empty;
}

// An empty requirement id holds, and so does any id while there is no requirements factory.
bool RequirementHolds(const std::string& requirementId) {
    if (requirementId.empty()) return true;
    const auto factory = RequirementsFactory::Current();
    return !factory || factory->IsValid(requirementId);
}

}  // namespace

// The order matters: ExtractRarityIndex returns the position in this list, from 0 for common to 3
// for legendary.
const std::vector<std::string>& LootPoolItemSelector::RARITY() {
    static const std::vector<std::string> names = {"common", "rare", "epic", "legendary"};
    return names;
}

const std::vector<PickedLoot>& LootPoolItemSelector::EMPTY_BANNED_LOOTS() {
    static const std::vector<PickedLoot> none;
    return none;
}

bool LootPoolItemSelector::IsRarity(std::string_view text) {
    const auto& names = RARITY();
    return std::find(names.begin(), names.end(), text) != names.end();
}

// An id that cannot be split still becomes a ban on that exact id, with kind and rarity left
// empty.
PickedLoot PickedLoot::FromResourceId(const std::string& resourceId) {
    std::vector<std::string> parts;
    if (!LootPoolItemSelector::TryGetSplitedRewardId(resourceId, parts))
        return PickedLoot(resourceId, "", "");
    return PickedLoot(resourceId, parts[0], LootPoolItemSelector::ExtractRarity(parts, resourceId));
}

LootPoolItemSelector::LootPoolItemSelector() = default;

bool LootPoolItemSelector::InstallHandOver(HandOver handOver) {
    if (InstalledHandOver())
        throw std::logic_error("the loot pool selectors' hand-over is installed twice");
    InstalledHandOver() = handOver;
    return true;
}

std::shared_ptr<LootPoolItemSelector> LootPoolItemSelector::Create() {
    auto selector = std::make_shared<LootPoolItemSelector>();
    // The latest selector is the one every grant uses.
    if (const HandOver handOver = InstalledHandOver()) handOver(selector);
    return selector;
}

// On success parts holds at least two entries, which callers rely on when they read parts[1]
// unchecked; on failure it is empty. Text between two neighbouring separators becomes an empty
// part. A missing id, or one without a separator that is not a new kind, fails.
bool LootPoolItemSelector::TryGetSplitedRewardId(const std::optional<std::string>& id,
                                                 std::vector<std::string>& parts) {
    parts.clear();
    if (!id) return false;
    size_t start = 0;
    for (size_t cut = id->find(DATA_SEPARATOR); cut != std::string::npos;
         cut = id->find(DATA_SEPARATOR, start)) {
        parts.push_back(id->substr(start, cut - start));
        start = cut + 1;
    }
    parts.push_back(id->substr(start));
    if (parts.size() >= 2) return true;
    if (IsNewKind(parts[0])) {
        parts.push_back("");
        return true;
    }
    parts.clear();
    return false;
}

// Parts may be filled even when this returns false: the split comes first, and the kind and rarity
// are judged afterwards.
bool LootPoolItemSelector::TryGetUnspecifiedRewardId(const std::string& id,
                                                     std::vector<std::string>& parts) {
    if (!TryGetSplitedRewardId(id, parts)) return false;
    const std::string& kind = parts[0];
    const bool rarity = IsRarity(parts[1]);
    return rarity && (kind == "gadget" || kind == "newgadget" || kind == "skin" ||
                      kind == "emoji" || kind == "training");
}

// For training and gadgets the rarity is searched for inside the second part, so "runrare" gives
// "rare". A gadget whose second part holds no rarity name is looked up by its whole id, while
// training without one gets an empty rarity. For "newgadget" the second part is returned as it
// stands, whether or not it is a rarity.
std::string LootPoolItemSelector::ExtractRarity(const std::vector<std::string>& parts,
                                                const std::string& id) {
    if (parts.size() < 2) return "";
    const std::string& kind = parts[0];
    if (kind == "training" || kind == "gadget") {
        for (const std::string& name : RARITY()) {
            if (parts[1].find(name) != std::string::npos) return name;
        }
        if (kind == "training") return "";
        const auto gadget = GadgetNamed(id);
        return gadget ? gadget->rarity : "";
    }
    if (kind == "newgadget") return parts[1];
    return "";
}

// An id without a known rarity gets 4, one past the last index, so it sorts after legendary.
int32_t LootPoolItemSelector::ExtractRarityIndex(const std::vector<std::string>& parts,
                                                 const std::string& id) {
    const std::string rarity = ExtractRarity(parts, id);
    const auto& names = RARITY();
    const auto found = std::find(names.begin(), names.end(), rarity);
    return found == names.end() ? 4 : int32_t(found - names.begin());
}

// The factor stays 1 when the id cannot be split, when no league answers are installed or when
// they give no league. Gadgets and training are told by the first part of the id, but currency by
// the second, so any kind followed by "softcurrency" gets the currency factor.
float LootPoolItemSelector::ExtractMultiplier(const std::string& id) {
    std::vector<std::string> parts;
    if (!TryGetSplitedRewardId(id, parts) || parts.size() < 2) return 1;
    const auto currentFactors = LootLeagues::Installed().currentFactors;
    const std::optional<LeagueFactors> league = currentFactors ? currentFactors() : std::nullopt;
    if (!league) return 1;
    if (parts[0] == "gadget" || parts[0] == "newgadget") return league->gadget;
    if (parts[0] == "training") return league->training;
    if (parts[1] == "softcurrency") return league->currency;
    return 1;
}

bool LootPoolItemSelector::HasInventoryResourceInCurrentRewardsBatch(
    const std::string& resourceId) const {
    std::string held;
    return TryGetInventoryResourceFromCurrentRewardsBatch(resourceId, held);
}

// The id written to heldId is the batch's own entry, which may be longer than the one asked for.
// It is left untouched when nothing matches.
bool LootPoolItemSelector::TryGetInventoryResourceFromCurrentRewardsBatch(
    const std::string& resourceId, std::string& heldId) const {
    if (!_hasRewardsBatch) return false;
    // A substring test, as the batch has always been read: gadget_ninja is in a batch that holds
    // gadget_ninjastar.
    const auto found = std::find_if(
        _currentRewardsBatch.begin(), _currentRewardsBatch.end(),
        [&](const std::string& held) { return held.find(resourceId) != std::string::npos; });
    if (found == _currentRewardsBatch.end()) return false;
    heldId = *found;
    return true;
}

// Null means that no batch is being granted, which differs from a batch that has begun but holds
// nothing yet.
const std::vector<std::string>* LootPoolItemSelector::CurrentBatch() const {
    return _hasRewardsBatch ? &_currentRewardsBatch : nullptr;
}

void LootPoolItemSelector::SetCurrentRewardsBatch(std::vector<std::string> resourceIds) {
    ClearCurrentRewardsBatch();
    _currentRewardsBatch = std::move(resourceIds);
    _hasRewardsBatch = true;
}

// Call this before the first AddToCurrentRewardsBatch. Adding does not switch the batch on by
// itself, and the lookups ignore the ids until the flag is set; calling this afterwards would drop
// what was added.
void LootPoolItemSelector::BeginCurrentRewardsBatch() {
    ClearCurrentRewardsBatch();
    _hasRewardsBatch = true;
}

void LootPoolItemSelector::AddToCurrentRewardsBatch(std::string_view resourceId) {
    _currentRewardsBatch.push_back(_spareBatchIds.Make(resourceId));
}

// The strings go back to the spare store before clear() destroys them, so AddToCurrentRewardsBatch
// can draw on them again. clear() keeps the vector's capacity for the next batch.
void LootPoolItemSelector::ClearCurrentRewardsBatch() {
    for (std::string& id : _currentRewardsBatch) _spareBatchIds.GiveBack(std::move(id));
    _currentRewardsBatch.clear();
    _hasRewardsBatch = false;
}

// Reserving ahead lets up to count ids be added without the vector growing. SetCurrentRewardsBatch
// moves another vector in, and the room reserved here goes with the old one.
void LootPoolItemSelector::KeepRoomForRewardsBatch(size_t count) {
    constexpr size_t kIdLength = 47;
    _currentRewardsBatch.reserve(count);
    _spareBatchIds.KeepRoomFor(count, kIdLength);
}

// Gadgets the player already owns stay in this list, unlike in GetAllPossibleNewGadget, which
// passes true for lookForNew.
std::vector<std::string> LootPoolItemSelector::GetAllPossibleGadget(AvailabilitySource source,
                                                                    const std::string& rarity) {
    return ValidItemIds(&AvailabilityDataGenerator::GadgetAvailabilities, source, false,
                        CurrentBatch(), rarity);
}

std::vector<std::string> LootPoolItemSelector::GetAllPossibleNewGadget(AvailabilitySource source,
                                                                       const std::string& rarity) {
    return ValidItemIds(&AvailabilityDataGenerator::GadgetAvailabilities, source, true,
                        CurrentBatch(), rarity);
}

bool LootPoolItemSelector::HasAnyPossibleGadget(AvailabilitySource source,
                                                const std::string& rarity) {
    return !GetAllPossibleGadget(source, rarity).empty();
}

bool LootPoolItemSelector::HasAnyPossibleNewGadget(AvailabilitySource source,
                                                   const std::string& rarity) {
    return !GetAllPossibleNewGadget(source, rarity).empty();
}

// Coach icons are not told apart by rarity here, so the rarity passed on is empty.
std::vector<std::string> LootPoolItemSelector::GetAllPossibleNewCoachIcon(
    AvailabilitySource source) {
    return ValidItemIds(&AvailabilityDataGenerator::CoachIconAvailabilities, source, true,
                        CurrentBatch(), "");
}

bool LootPoolItemSelector::HasAnyPossibleNewCoachIcon(AvailabilitySource source) {
    return !GetAllPossibleNewCoachIcon(source).empty();
}

std::vector<std::string> LootPoolItemSelector::GetAllPossibleNewSkin(AvailabilitySource source,
                                                                     const std::string& rarity) {
    return ValidItemIds(&AvailabilityDataGenerator::SkinAvailabilities, source, true,
                        CurrentBatch(), rarity);
}

bool LootPoolItemSelector::HasAnyPossibleNewSkin(AvailabilitySource source,
                                                 const std::string& rarity) {
    return !GetAllPossibleNewSkin(source, rarity).empty();
}

std::vector<std::string> LootPoolItemSelector::GetAllPossibleNewEmoji(AvailabilitySource source,
                                                                      const std::string& rarity) {
    return ValidItemIds(&AvailabilityDataGenerator::EmojiAvailabilities, source, true,
                        CurrentBatch(), rarity);
}

bool LootPoolItemSelector::HasAnyPossibleNewEmoji(AvailabilitySource source,
                                                  const std::string& rarity) {
    return !GetAllPossibleNewEmoji(source, rarity).empty();
}

// The id must start with "gadget_". A gadget that is unknown or not available still counts when
// the current batch holds it, so rewards that depend on it can follow within the same grant.
bool LootPoolItemSelector::IsGadgetAvailable(const std::string& gadgetId) {
    if (!gadgetId.starts_with("gadget_")) return false;
    if (const auto gadget = GadgetNamed(gadgetId)) {
        if (gadget->available) return true;
    }
    return HasInventoryResourceInCurrentRewardsBatch(gadgetId);
}

// The default filter for a draw. Bans compare the whole reward id and a null list bans nothing;
// then the requirement is checked, and last the kind decides. Kinds with no branch below, such as
// currency, are valid once they get that far. The answer depends on the current batch, so the same
// row can be valid before a grant and not during it.
bool LootPoolItemSelector::IsItemValid(const SerializedLootPoolItem& row,
                                       const std::vector<PickedLoot>* bannedLoots,
                                       AvailabilitySource source) {
    if (bannedLoots) {
        for (const auto& banned : *bannedLoots) {
            if (banned.rewardId == row.RewardId()) return false;
        }
    }
    if (!RequirementHolds(row.RequirementId())) return false;
    // Only the kind and the second part decide, so the id is cut without copies.
    if (!row.REWARD_ID) return false;
    // The view points into the row's own string, so the row must stay alive and unchanged while
    // kind and second are in use.
    const std::string_view id = *row.REWARD_ID;
    const size_t firstCut = id.find(DATA_SEPARATOR);
    if (firstCut == std::string_view::npos && !IsNewKind(id)) return false;
    const std::string_view kind = id.substr(0, firstCut);
    // In "gadget_rare_x" the separators stand at 6 and 11, so the second part has 11 - 6 - 1 = 4
    // characters, "rare". With no second separator the length comes out huge and substr cuts it at
    // the end of the text.
    const std::string_view second =
        firstCut == std::string_view::npos
            ? std::string_view()
            : id.substr(firstCut + 1, id.find(DATA_SEPARATOR, firstCut + 1) - firstCut - 1);
    // A second part that is empty or a rarity asks whether any such gadget can be drawn; anything
    // else names one gadget, and that one is checked.
    if (IsGadget(kind)) {
        if (second.empty() || IsRarity(second))
            return HasAnyPossibleGadget(source, std::string(second));
        return IsGadgetAvailable(row.RewardId());
    }
    if (IsNewGadget(kind)) {
        if (second.empty() || IsRarity(second))
            return HasAnyPossibleNewGadget(source, std::string(second));
        // The row names the gadget by its short name, but lookup and batch know it by its full id:
        // "newgadget_ninja" is checked as "gadget_ninja". It must be known, not owned and not
        // already in the batch.
        const std::string gadgetId = "gadget_" + std::string(second);
        const auto gadget = GadgetNamed(gadgetId);
        if (!gadget || gadget->owned) return false;
        return !HasInventoryResourceInCurrentRewardsBatch(gadgetId);
    }
    if (IsSkin(kind) || IsEmoji(kind)) {
        const auto item = CollectibleKinds::Find(kind, row.RewardId());
        if (!item) return IsGadgetAvailable(std::string(second));
        // An owned skin or emoji is not given again, nor one the grant already holds.
        if (item->owned) return false;
        return !HasInventoryResourceInCurrentRewardsBatch(item->resourceId);
    }
    if (IsNewCoachIcon(kind)) return HasAnyPossibleNewCoachIcon(source);
    if (IsNewSkin(kind)) return HasAnyPossibleNewSkin(source, std::string(second));
    if (IsNewEmoji(kind)) return HasAnyPossibleNewEmoji(source, std::string(second));
    if (IsVanityChest(row.RewardId())) {
        const auto& pools = GameLootPools()->LootPools();
        const auto vanity = pools.find(VANITY_CHEST_POOL);
        if (vanity == pools.end()) return false;
        // The vanity chest is valid when its own pool has a valid row; a vanity chest row inside
        // that pool would lead back here without end, so the inner check answers false.
        if (_vanityDepth >= kMaxVanityDepth) {
            engine::Log::Error(
                "[IsItemValid] The pool \"vanitychest\" holds the vanity chest itself; that row is "
                "not valid",
                kEmitter);
            return false;
        }
        // The count goes from 0 to 1 while the inner rows are checked and must come back down
        // afterwards. The break leaves just the loop, so the decrement is still reached; a count
        // left at 1 would make each later vanity chest row invalid.
        ++_vanityDepth;
        bool any = false;
        for (const auto& inner : vanity->second) {
            if ((any = IsItemValid(inner, bannedLoots, source))) break;
        }
        --_vanityDepth;
        return any;
    }
    return true;
}

std::vector<SerializedLootPoolItem> LootPoolItemSelector::BuildValidList(
    const std::string& poolId, PickFromLootPoolParam& param) {
    std::vector<SerializedLootPoolItem> valid;
    // at() throws for a pool id that the config lacks, so the caller must know that the pool
    // exists.
    const auto& rows = param.lootPoolConfig.LootPools().at(poolId);
    for (const auto& row : rows) {
        if ((this->*param.isItemValid)(row, param.bannedLoot, param.availabilitySource))
            valid.push_back(row);
    }
    return valid;
}

std::optional<SerializedLootPoolItem> LootPoolItemSelector::PickFromItemsList(
    const std::vector<SerializedLootPoolItem>& rows) {
    std::vector<int32_t> weights;
    weights.reserve(rows.size());
    for (const auto& row : rows) weights.push_back(row.WEIGHT);
    // Rows that all weigh 0 or less cannot be chosen: the list counts as empty.
    const auto index = pellwick::extensions::WeightedRandomizer<int32_t>::PickIndex(weights);
    if (!index) return std::nullopt;
    return rows[*index];
}

// Tells whether the picked row still needs a definite id. "newskin", "newskin_epic" and
// "gadget_rare" do, while "gadget_ninja" does not. Every "newgadget" row does, even one that names
// its gadget, because its id has to be rewritten to the "gadget_" form before it is handed out.
bool LootPoolItemSelector::IsUnspecifiedRewardId(const SerializedLootPoolItem& row) {
    std::vector<std::string> parts;
    if (!TryGetSplitedRewardId(row.REWARD_ID, parts)) return false;
    const std::string& kind = parts[0];
    const bool rarityOrEmpty = parts[1].empty() || IsRarity(parts[1]);
    if (IsNewKind(kind) && rarityOrEmpty) return true;
    if (IsGadget(kind) && IsRarity(parts[1])) return true;
    if (IsNewGadget(kind)) return true;
    return IsInstantTraining(kind) && IsRarity(parts[1]);
}

// Picks the definite id for a row that IsUnspecifiedRewardId accepted. For a kind that no branch
// handles it returns true and leaves id as it was, so that check has to come first.
bool LootPoolItemSelector::TryGetSpecifiedRewardId(const SerializedLootPoolItem& row,
                                                   const std::vector<PickedLoot>* bannedLoots,
                                                   std::string& id, AvailabilitySource source) {
    std::vector<std::string> parts;
    if (!TryGetSplitedRewardId(row.REWARD_ID, parts)) return false;
    const std::string& kind = parts[0];
    const std::string& second = parts[1];
    // The optional keeps two cases apart: unset means the kind has no list to choose from, while
    // set but empty means nothing is left and the pick fails.
    std::optional<std::vector<std::string>> candidates;
    if (IsGadget(kind)) {
        candidates = GetAllPossibleGadget(source, second);
    } else if (IsNewGadget(kind)) {
        if (second.empty() || IsRarity(second))
            candidates = GetAllPossibleNewGadget(source, second);
        else
            id = "gadget_" + second;
    } else if (IsNewCoachIcon(kind)) {
        candidates = GetAllPossibleNewCoachIcon(source);
    } else if (IsNewSkin(kind)) {
        candidates = GetAllPossibleNewSkin(source, second);
    } else if (IsNewEmoji(kind)) {
        candidates = GetAllPossibleNewEmoji(source, second);
    }
    if (candidates) {
        // Row validity was judged by the row's general id, so the definite ids must be held
        // against the bans here; otherwise "gadget_rare" could settle on a banned gadget.
        if (bannedLoots) {
            std::erase_if(*candidates, [&](const std::string& candidate) {
                return std::any_of(
                    bannedLoots->begin(), bannedLoots->end(),
                    [&](const PickedLoot& banned) { return banned.rewardId == candidate; });
            });
        }
        if (candidates->empty()) return false;
        // The candidates are drawn by index, without weights: the row's weight has already done
        // its part in the pool.
        id = (*candidates)[engine::Random::Range(0, int(candidates->size()))];
    }
    if (IsInstantTraining(kind)) {
        // With "rare" as the second part the candidates are "runrare", "swimrare", "climbrare" and
        // "flyrare". One drops out when a banned training id contains it, so bans on all four
        // leave nothing to pick and the call fails.
        std::vector<std::string> terrains;
        for (const char* terrain : kTerrains) {
            const std::string candidate = std::string(terrain) + second;
            const bool banned =
                bannedLoots &&
                std::any_of(bannedLoots->begin(), bannedLoots->end(), [&](const auto& b) {
                    return b.kind == "training" && b.rewardId.find(candidate) != std::string::npos;
                });
            if (!banned) terrains.push_back(candidate);
        }
        if (terrains.empty()) return false;
        id = kind + "_" + terrains[engine::Random::Range(0, int(terrains.size()))];
    }
    return true;
}

// May write to specified even when it returns false, because the row is copied first. Callers must
// go by the return value.
bool LootPoolItemSelector::TryPickSpecifiedLootPoolItem(const PickFromLootPoolParam& param,
                                                        const SerializedLootPoolItem& row,
                                                        SerializedLootPoolItem& specified) {
    specified = row;
    if (IsUnspecifiedRewardId(row)) {
        std::string id;
        if (!TryGetSpecifiedRewardId(row, param.bannedLoot, id, param.availabilitySource))
            return false;
        specified = row.GetWithNewRewardId(id);
    }
    // The definite id is split again as a last check, so an id with no usable parts fails the pick
    // instead of reaching the player.
    std::vector<std::string> parts;
    if (!TryGetSplitedRewardId(specified.REWARD_ID, parts)) return false;
    const bool leagueApplies = param.availabilitySource != AvailabilitySource::Event &&
                               param.availabilitySource != AvailabilitySource::Offer &&
                               param.includeMultiplier;
    // The factor is taken from the definite id, after the rewrite above. Draws for an event or an
    // offer skip this step even when includeMultiplier is true.
    if (leagueApplies) specified.SetMultiplier(ExtractMultiplier(specified.RewardId()));
    return true;
}

// Works through the stack from the top until one pool gives a row, and uses the stack up on the
// way. The stack must have been set, which DrawWithStack does. When each pool fails, row is reset,
// which also wipes anything a failed attempt wrote to it.
bool LootPoolItemSelector::TryPickLootFromPool(PickFromLootPoolParam& param,
                                               SerializedLootPoolItem& row) {
    const auto& pools = param.lootPoolConfig.LootPools();
    std::vector<const SerializedLootPoolItem*> valid;
    std::vector<int32_t> weights;
    while (!param.poolStack->empty()) {
        // The id is copied because pop() destroys the string that top() refers to.
        const std::string poolId = param.poolStack->top();
        param.poolStack->pop();
        const auto pool = pools.find(poolId);
        // Empty ids are expected here, since a pool without a fallback puts an empty one on the
        // stack.
        if (poolId.empty() || pool == pools.end()) continue;
        valid.clear();
        weights.clear();
        valid.reserve(pool->second.size());
        weights.reserve(pool->second.size());
        for (const auto& candidate : pool->second) {
            if (!(this->*param.isItemValid)(candidate, param.bannedLoot, param.availabilitySource))
                continue;
            // Both lists must grow together, as the index picked from weights is used on valid.
            // With rows A, B and C and B not valid, index 1 means C. The pointers lead into the
            // config's rows, which saves copying each candidate.
            valid.push_back(&candidate);
            weights.push_back(candidate.WEIGHT);
        }
        // A valid list that weighs nothing counts as empty: the next pool is tried.
        const auto picked = pellwick::extensions::WeightedRandomizer<int32_t>::PickIndex(weights);
        if (!picked) continue;
        // If the picked row cannot be made definite, the whole pool is given up: no other row of
        // it is tried, and the next pool on the stack follows.
        if (TryPickSpecifiedLootPoolItem(param, *valid[*picked], row)) return true;
    }
    row = {};
    return false;
}

// Pools are pushed in reverse so that the first one listed ends on top: {A, B, C} is pushed as C,
// B, A and tried as A, B, C. Each call builds a new stack, because a draw empties it.
bool LootPoolItemSelector::DrawWithStack(PickFromLootPoolParam& param,
                                         std::vector<std::string> pools,
                                         SerializedLootPoolItem& row) {
    param.poolStack = std::make_shared<std::stack<std::string>>();
    for (auto pool = pools.rbegin(); pool != pools.rend(); ++pool) param.poolStack->push(*pool);
    return TryPickLootFromPool(param, row);
}

bool LootPoolItemSelector::TryPickLootFromPool(const LootPoolConfig& config,
                                               const std::string& poolId,
                                               SerializedLootPoolItem& row,
                                               AvailabilitySource source, bool includeMultiplier) {
    return TryPickLootFromPool(config, poolId, EMPTY_BANNED_LOOTS(), row, source,
                               includeMultiplier);
}

bool LootPoolItemSelector::TryPickLootFromPool(const LootPoolConfig& config,
                                               const std::string& poolId,
                                               const std::vector<PickedLoot>& banned,
                                               SerializedLootPoolItem& row,
                                               AvailabilitySource source, bool includeMultiplier) {
    row = {};
    const auto& pools = config.LootPools();
    const auto pool = pools.find(poolId);
    // An unknown or empty pool fails at once, without turning to the default pool. The test also
    // guards front() below, which needs a first row.
    if (poolId.empty() || pool == pools.end() || pool->second.empty()) return false;
    PickFromLootPoolParam param{config,  nullptr, &LootPoolItemSelector::IsItemValid,
                                &banned, source,  includeMultiplier};
    // The fallback is read from the pool's first row, so a fallback set on a later row has no
    // effect. The fallback pool's own fallback is not followed; the default pool comes next.
    return DrawWithStack(param, {poolId, pool->second.front().FallbackPoolID(), DEFAULT_POOL_NAME},
                         row);
}

// Draws from the loaded game data instead of a config passed in, so it returns false until that
// data is there. Each banned id is compared whole with the reward ids.
bool LootPoolItemSelector::TryPickLootFromPoolBanningResources(
    const std::vector<std::string>& bannedResourceIds, const std::string& poolId,
    SerializedLootPoolItem& row, AvailabilitySource source, bool includeMultiplier) {
    std::vector<PickedLoot> banned;
    for (const auto& id : bannedResourceIds) banned.push_back(PickedLoot::FromResourceId(id));
    return TryPickLootFromPool(*GameLootPools(), poolId, banned, row, source, includeMultiplier);
}

// A chest or another choosable cannot be one of the options, so those kinds are refused before the
// usual checks.
bool LootPoolItemSelector::IsFirstChoosableItemValid(const SerializedLootPoolItem& row,
                                                     const std::vector<PickedLoot>* bannedLoots,
                                                     AvailabilitySource source) {
    std::vector<std::string> parts;
    if (!TryGetSplitedRewardId(row.REWARD_ID, parts)) return false;
    if (IsChest(parts[0]) || IsChoosable(parts[0])) return false;
    return IsItemValid(row, bannedLoots, source);
}

// The banned list does double duty: its first entry is the first option, which both bars the same
// reward and sets the kind and rarity to match. Without that entry no row is valid. If the first
// option has no rarity, the kind alone has to match.
bool LootPoolItemSelector::IsSecondChoosableItemValid(const SerializedLootPoolItem& row,
                                                      const std::vector<PickedLoot>* bannedLoots,
                                                      AvailabilitySource source) {
    std::vector<std::string> parts;
    if (!TryGetSplitedRewardId(row.REWARD_ID, parts) || !bannedLoots || bannedLoots->empty())
        return false;
    const PickedLoot& first = bannedLoots->front();
    if (parts[0] != first.kind || IsChest(parts[0]) || IsChoosable(parts[0])) return false;
    if (!IsItemValid(row, bannedLoots, source)) return false;
    return first.rarity.empty() || ExtractRarity(parts, row.RewardId()) == first.rarity;
}

bool LootPoolItemSelector::TryPickChoosableFromPool(const LootPoolConfig& config,
                                                    const std::string& poolId,
                                                    std::vector<SerializedLootPoolItem>& rows,
                                                    AvailabilitySource source,
                                                    bool includeMultiplier) {
    rows.clear();
    const auto& pools = config.LootPools();
    const auto pool = pools.find(poolId);
    if (poolId.empty() || pool == pools.end() || pool->second.empty()) return false;
    // The pools are tried one at a time instead of as one stack, so both options come from the
    // same pool. The second is not fetched from a fallback when this pool has no match.
    for (const std::string& candidate :
         {poolId, pool->second.front().FallbackPoolID(), std::string(DEFAULT_POOL_NAME)}) {
        if (candidate.empty() || !pools.contains(candidate)) continue;
        PickFromLootPoolParam firstParam{config,
                                         nullptr,
                                         &LootPoolItemSelector::IsFirstChoosableItemValid,
                                         &EMPTY_BANNED_LOOTS(),
                                         source,
                                         includeMultiplier};
        SerializedLootPoolItem first;
        if (!DrawWithStack(firstParam, {candidate}, first)) continue;
        std::vector<std::string> parts;
        if (!TryGetSplitedRewardId(first.REWARD_ID, parts)) continue;
        std::string kind = parts[0];
        const std::string rarity = ExtractRarity(parts, first.RewardId());
        // A "newgadget" row has become a plain "gadget_" id by now. If that gadget is still among
        // the new ones, the kind is set back to "newgadget", so the second option is sought among
        // "newgadget" rows and not among gadgets the player may own.
        if (IsGadget(kind)) {
            const auto fresh = GetAllPossibleNewGadget(source, rarity);
            if (std::find(fresh.begin(), fresh.end(), first.RewardId()) != fresh.end())
                kind = "newgadget";
        }
        // The parameter below keeps a pointer to this list, so it must live until the second draw
        // is done. The ban also stops a general row from settling on the first option again.
        const std::vector<PickedLoot> banned{PickedLoot(first.RewardId(), kind, rarity)};
        PickFromLootPoolParam secondParam{
            config,  nullptr, &LootPoolItemSelector::IsSecondChoosableItemValid,
            &banned, source,  includeMultiplier};
        rows.push_back(first);
        SerializedLootPoolItem second;
        // The second option may be missing: the call still returns true, with one row instead of
        // two.
        if (DrawWithStack(secondParam, {candidate}, second)) rows.push_back(second);
        return true;
    }
    return false;
}

// Looks at this pool alone, with no bans and the default source. Fallback pools and row weights
// are not considered, so true means that some row passes the checks, not that a draw is bound to
// pick from this pool.
bool LootPoolItemSelector::IsLootPoolValid(const std::string& poolId) {
    const auto& pools = GameLootPools()->LootPools();
    const auto pool = pools.find(poolId);
    if (pool == pools.end()) return false;
    return std::any_of(pool->second.begin(), pool->second.end(),
                       [&](const SerializedLootPoolItem& row) {
                           return IsItemValid(row, nullptr, AvailabilitySource::Default);
                       });
}

}  // namespace game::gamedata
