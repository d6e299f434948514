/*
 * Presents one gadget as a view over inventory quantities: level, upgrades, tokens and
 * availability are stored under keys built from _uniqueStringId and read through
 * InventoryQuantity. The rarity specs supply the level range, milestones and costs.
 * SetGadgetLocalizedTextFromData fills the texts. GetContextualGadgetDTO builds the display data
 * from the state machine factory and the converter, which must both be set first, and caches it by
 * level; replacing either one, or a change of text, clears that cache.
 */
#include "gadgets/equipment.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/numeric.h"
#include "engine/text/number_format.h"
#include "engine/text/unicode.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/visuals/visual_gadget_so.h"
#include "inventory/resources/inventory_collectibles.h"
#include "inventory/user_data_snapshots.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/simulation/gadgets/gadget_extra_data.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/localization/localize.h"

namespace game {
namespace {

using pellwick::data::inventory::PlayerInventoryService;

// The result may be null, so both callers test it before use.
PlayerInventoryService* Inventory() {
    return pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(true);
}

// The search resumes behind the inserted text, so a replacement that itself contains `what` is not
// expanded again. `what` must not be empty: an empty text matches at every position and the loop
// would not end.
std::string ReplaceAllOf(std::string text, std::string_view what, std::string_view with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

// Members are initialised in the order the class declares them, not in the order of this list.
// _uniqueStringId must therefore be declared before the four keys built from it, and
// _isAvailableInTournament before _collectionCategory, whose initialiser moves the text away.
Equipment::Equipment(int32_t uniqueId, std::string uniqueStringId, EquipmentRaritySpecs* rarity,
                     std::string tagId, std::string aiRequirement,
                     std::string trophyRoadRecommendedRequirement, std::string showRequirement,
                     std::string collectionCategory, bool specificAvailability,
                     std::string displayNameLocalizationKey, std::string descriptionLocalizationKey)
    : _isAvailableInTournament(collectionCategory.find(TOURNAMENT_CATEGORY_STRING) !=
                               std::string::npos),
      _tagIds{std::move(tagId)},
      _uniqueId(uniqueId),
      _uniqueStringId(std::move(uniqueStringId)),
      _equipmentRarity(rarity),
      // The keys are known from the id alone; filling them here lets a gadget read its
      // progress before the gadget manager has started.
      _equipmentAvailabilityKey(AVAILABILITY_PREFIX + _uniqueStringId),
      _equipmentTokenKey(_uniqueStringId),
      _equipmentUpgradeLevelKey(UPGRADES_PREFIX + _uniqueStringId),
      _equipmentLevelKey(LEVEL_PREFIX + _uniqueStringId),
      _collectionCategory(std::move(collectionCategory)),
      _specificAvailability(specificAvailability),
      _aiRequirement(std::move(aiRequirement)),
      _trophyRoadRecommendedRequirement(std::move(trophyRoadRecommendedRequirement)),
      _showRequirement(std::move(showRequirement)),
      _displayNameLocalizationKey(std::move(displayNameLocalizationKey)),
      _descriptionLocalizationKey(std::move(descriptionLocalizationKey)) {}

// ---- Identity and rarity ---------------------------------------------------------------------

void Equipment::SetItemRarity(EquipmentRaritySpecs* rarity) { _equipmentRarity = rarity; }

const Rarity* Equipment::RarityLink() const {
    const EquipmentRaritySpecs* specs = _equipmentRarity.Get();
    return specs ? specs->LinkedRarity() : nullptr;
}

std::shared_ptr<const deterministic::Rarity> Equipment::SimulationRarity() const {
    const EquipmentRaritySpecs* specs = _equipmentRarity.Get();
    return specs ? specs->SimulationRarity() : nullptr;
}

engine::render::Color Equipment::rarityColor() const {
    const Rarity* rarity = RarityLink();
    return rarity ? rarity->RarityColor() : engine::render::Color{};
}

// Orders by rarity first and by sort order within a rarity. A null item, or one without a rarity,
// comes before one that has it. The difference of two comparisons gives -1, 0 or 1 without the
// overflow a subtraction could cause: 3 against 5 is 0 - 1 = -1.
int Equipment::CompareTo(const IRarityItem* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    const Rarity* mine = RarityLink();
    const int byRarity =
        mine ? mine->CompareTo(other->RarityLink()) : (other->RarityLink() ? -1 : 0);
    if (byRarity != 0) return byRarity;
    const int32_t a = RaritySortOrder();
    const int32_t b = other->RaritySortOrder();
    return (a > b) - (a < b);
}

// Unlike the overload for rarity items, this one looks at the numeric id alone.
int Equipment::CompareTo(const Equipment& other) const {
    return (_uniqueId > other._uniqueId) - (_uniqueId < other._uniqueId);
}

std::string Equipment::ToString() const {
    const EquipmentRaritySpecs* specs = _equipmentRarity.Get();
    const std::shared_ptr<League> league = EquipmentLeague();
    return fmt::format("{0} [{1}] ({2} / Unlock In TR: {3} ({4}) / IsAvailable {5})",
                       _uniqueStringId, _uniqueId, specs ? specs->ToString() : "",
                       TrueFalse(league != nullptr), league ? league->LeagueId() : "",
                       TrueFalse(IsAvailable()));
}

// ---- Inventory ---------------------------------------------------------------------------------

std::optional<int64_t> Equipment::InventoryQuantity(const std::string& itemId) const {
    // An empty optional means that there is no entry, which callers keep apart from a stored 0.
    // When _inventory is set it answers instead of the player inventory service, which is then not
    // asked at all.
    if (itemId.empty()) return std::nullopt;
    if (_inventory) return _inventory(itemId);
    const PlayerInventoryService* inventory = Inventory();
    if (!inventory || !inventory->InventoryMap().contains(itemId)) return std::nullopt;
    return inventory->GetQuantity(itemId);
}

// Writes go to the player inventory service even when _inventory answers the reads. An empty id is
// ignored silently, a missing service is logged.
void Equipment::WriteQuantity(const std::string& itemId, int32_t quantity) const {
    if (itemId.empty()) return;
    PlayerInventoryService* inventory = Inventory();
    if (!inventory) {
        pellwick::logging::ZemLog::Error(LOG_EMITTER,
                                         "[WriteQuantity] no player inventory for " + itemId);
        return;
    }
    inventory->SetQuantity(itemId, quantity);
}

int32_t Equipment::StartingLevel() const {
    const EquipmentRaritySpecs* specs = _equipmentRarity.Get();
    return specs ? specs->StartingLevel() : 1;
}

int32_t Equipment::MaxLevel() const {
    const EquipmentRaritySpecs* specs = _equipmentRarity.Get();
    return specs ? specs->MaxLevel() : 1;
}

// A stored level counts only from the starting level up and is cut at the maximum: with a range of
// 1 to 10, a stored 12 reads as 10, and a stored 0 or no entry as 1. The cut changes the answer,
// not the stored value.
int32_t Equipment::ItemLevel() const {
    const int32_t start = StartingLevel();
    if (_equipmentLevelKey.empty()) return start;
    const auto level = InventoryQuantity(_equipmentLevelKey);
    if (level && *level >= start)
        return static_cast<int32_t>(std::min<int64_t>(*level, MaxLevel()));
    // This getter can write: an unlocked gadget without a usable level gets the starting level
    // stored. The marker only has to exist, its quantity is not looked at.
    if (InventoryQuantity(LEVEL_MIGRATION_MARKER) && !IsLocked()) SetItemLevel(start);
    return start;
}

void Equipment::SetItemLevel(int32_t level) const { WriteQuantity(_equipmentLevelKey, level); }

// Always writes, so a missing entry becomes the starting level. The clamp runs in 64 bits before
// the narrowing, which keeps a huge stored value from wrapping. The starting level must not exceed
// the maximum, as std::clamp is undefined for a reversed range.
void Equipment::UpdateItemLevel() const {
    const auto stored = InventoryQuantity(_equipmentLevelKey);
    const int64_t level = stored.value_or(StartingLevel());
    SetItemLevel(static_cast<int32_t>(std::clamp<int64_t>(level, StartingLevel(), MaxLevel())));
}

int32_t Equipment::ItemUpgrades() const {
    if (_equipmentUpgradeLevelKey.empty()) return 0;
    return static_cast<int32_t>(InventoryQuantity(_equipmentUpgradeLevelKey).value_or(0));
}

void Equipment::SetItemUpgrades(int32_t upgrades) const {
    WriteQuantity(_equipmentUpgradeLevelKey, upgrades);
}

int32_t Equipment::CurrentTokenCount() const {
    return static_cast<int32_t>(InventoryQuantity(_equipmentTokenKey).value_or(0));
}

void Equipment::SetCurrentTokenCount(int32_t tokens) const {
    WriteQuantity(_equipmentTokenKey, tokens);
}

// Reads the count from the given snapshot, not from the live inventory.
int32_t Equipment::GetCurrentTokenCount(const UserDataSnapshot& snapshot) const {
    return snapshot.GetQuantity(_equipmentTokenKey);
}

// One token or one upgrade is enough to unlock. Upgrades count so that spending the last token
// does not lock the gadget again: 0 tokens with 2 upgrades is unlocked. The stored level plays no
// part.
bool Equipment::IsLocked() const {
    if (_equipmentTokenKey.empty()) return true;
    if (const auto tokens = InventoryQuantity(_equipmentTokenKey); tokens && *tokens > 0)
        return false;
    const auto upgrades = InventoryQuantity(_equipmentUpgradeLevelKey);
    return !(upgrades && *upgrades >= 1);
}

// An unlocked gadget is available whatever its flag says, so SetIsAvailable(false) hides only a
// locked one.
bool Equipment::IsAvailable() const {
    if (_equipmentAvailabilityKey.empty()) return false;
    if (const auto available = InventoryQuantity(_equipmentAvailabilityKey);
        available && *available >= 1) {
        return true;
    }
    return !IsLocked();
}

void Equipment::SetIsAvailable(bool available) const {
    WriteQuantity(_equipmentAvailabilityKey, available ? 1 : 0);
}

// The token is what makes IsLocked answer false, and IsAvailable follows from that without its
// flag. The count is set, not added to: whatever was stored before becomes 1.
void Equipment::Unlock() const {
    SetItemLevel(StartingLevel());
    SetCurrentTokenCount(1);
}

int32_t Equipment::NextTokenMilestone() const {
    const EquipmentRaritySpecs* specs = _equipmentRarity.Get();
    return specs ? specs->GetNextMilestoneToken(ItemLevel()) : 0;
}

int32_t Equipment::GetCost() const {
    const EquipmentRaritySpecs* specs = _equipmentRarity.Get();
    return specs ? specs->GetNextMilestoneCost(ItemLevel()) : 0;
}

// Without rarity specs the gadget counts as fully levelled, in line with StartingLevel and
// MaxLevel, which both answer 1 then.
bool Equipment::IsMaxLevel() const {
    const EquipmentRaritySpecs* specs = _equipmentRarity.Get();
    return !specs || specs->IsMaxLevel(ItemLevel());
}

bool Equipment::CanBeUpgrade() const {
    const EquipmentRaritySpecs* specs = _equipmentRarity.Get();
    return !specs || specs->IsOverMilestone(ItemLevel(), CurrentTokenCount());
}

// The ratio is not capped: 15 tokens towards a milestone of 10 give 1.5.
float Equipment::GetCurrentRatio() const {
    return static_cast<float>(CurrentTokenCount()) / static_cast<float>(NextTokenMilestone());
}

// At the maximum level there is no further milestone to show, so 12 tokens read "12" there and "12
// / 20" below it.
std::string Equipment::CountToString() const {
    if (IsMaxLevel()) return fmt::format("{0}", CurrentTokenCount());
    return fmt::format("{0} / {1}", CurrentTokenCount(), NextTokenMilestone());
}

// ---- Trophy road and hall of fame
// ----------------------------------------------------------------

std::shared_ptr<League> Equipment::EquipmentLeague() const {
    const TrophyRoadManager* road = RunningManager<TrophyRoadManager>();
    return road ? road->GetLeagueFromGadget(_uniqueStringId) : nullptr;
}

bool Equipment::ShouldDisplayHofMarker() const {
    return InventoryCollectibles::HofMarker(_uniqueStringId);
}

// ---- Texts -------------------------------------------------------------------------------------

void Equipment::SetGadgetLocalizedTextFromData() {
    // The old texts are kept to detect a change at the end, since cached DTOs carry copies of
    // them.
    const std::string name = _localizedDisplayName;
    const std::string description = _localizedDescription;
    const std::string rarity = _localizedRarity;
    _equipmentAvailabilityKey = AVAILABILITY_PREFIX + _uniqueStringId;
    _equipmentTokenKey = _uniqueStringId;
    _equipmentUpgradeLevelKey = UPGRADES_PREFIX + _uniqueStringId;
    _equipmentLevelKey = LEVEL_PREFIX + _uniqueStringId;
    const EquipmentRaritySpecs* specs = _equipmentRarity.Get();
    // A rarity that the balancing left without milestones would clamp every stored level to 1:
    // such levels are kept as they are until the balancing gives the rarity its range again.
    if (InventoryQuantity(_equipmentLevelKey) && specs && specs->HasMilestones()) UpdateItemLevel();
    using uiflow::Localize;
    _localizedDisplayName = Localize::Translate(_displayNameLocalizationKey);
    _localizedDescription = Localize::TranslateWithTags(_descriptionLocalizationKey);
    _localizedRarity = specs ? Localize::Translate(specs->Name()) : std::string();
    _localizedTagValues.clear();
    // A tag "speed" looks up "GADGET_TAG_SPEED". The list was cleared first, so repeated calls do
    // not pile up values.
    for (const std::string& tag : _tagIds)
        _localizedTagValues.push_back(Localize::Translate("GADGET_TAG_" + engine::ToUpper(tag)));
    // Tag values are not compared, because ApplyToDTO does not copy them into the cached entries.
    if (name != _localizedDisplayName || description != _localizedDescription ||
        rarity != _localizedRarity) {
        _dtoCache.clear();
    }
}

std::string Equipment::LocalizedDisplayName() const {
    if (_localizedDisplayName.empty()) return NO_LOC + _name;
    return _localizedDisplayName;
}

// The "<key1>" mark is filled in on every call, because the bonus depends on the current level
// while the stored text does not. An untranslated description falls back to the display name.
std::string Equipment::LocalizedDescription() const {
    if (_localizedDescription.empty()) return LocalizedDisplayName();
    return ReplaceAllOf(_localizedDescription, "<key1>",
                        engine::ShortestText(GetCurrentDisplayBonus(true)));
}

// ---- Visual asset and statistics ---------------------------------------------------------------

void Equipment::SetVisualGadgetSO(VisualGadgetSO* visual) { _visualGadgetSO = visual; }

std::string Equipment::Icon() const {
    const VisualGadgetSO* visual = _visualGadgetSO.Get();
    return visual ? visual->EquipmentIcon() : std::string();
}

std::string Equipment::FullIcon() const {
    const VisualGadgetSO* visual = _visualGadgetSO.Get();
    return visual ? visual->EquipmentFullIcon() : std::string();
}

std::string Equipment::EquipmentCardIcon() const {
    const VisualGadgetSO* visual = _visualGadgetSO.Get();
    return visual ? visual->EquipmentCardIcon() : std::string();
}

std::string Equipment::GadgetBehaviour() const {
    const VisualGadgetSO* visual = _visualGadgetSO.Get();
    return visual ? visual->GadgetBehaviour() : std::string();
}

// Cached DTOs were built with the old factory, so a new one must empty the cache. Setting the same
// one again keeps it.
void Equipment::SetGadgetStateMachineFactory(
    std::shared_ptr<const deterministic::IGadgetStateMachineFactory> factory) {
    if (factory == _gadgetStateMachineFactory) return;
    _dtoCache.clear();
    _gadgetStateMachineFactory = std::move(factory);
}

void Equipment::SetGadgetDtoConverter(
    std::shared_ptr<const deterministic::AGenericContextualGadgetDTOConverter> converter) {
    if (converter == _dtoConverter) return;
    _dtoCache.clear();
    _dtoConverter = std::move(converter);
}

deterministic::ContextualGadgetDTO Equipment::GetContextualGadgetDTO(int32_t level,
                                                                     const Modifiers& modifiers) {
    // The cache is keyed by level alone, so a result shaped by modifiers must neither be read from
    // it nor stored in it.
    const bool cacheable = modifiers.empty();
    if (cacheable) {
        if (const auto found = _dtoCache.find(level); found != _dtoCache.end())
            return found->second;
    }
    // The empty DTO returned here is not cached, so a later call succeeds once both parts are set.
    if (!_gadgetStateMachineFactory || !_dtoConverter) {
        pellwick::logging::ZemLog::Error(
            LOG_EMITTER, "Gadget state machine factory or DTO converter is not set");
        return {};
    }
    const auto data = _gadgetStateMachineFactory->GenerateStateMachineData(level);
    // Modifiers change the generated data in place and in list order, and must run before the
    // conversion, which reads that data.
    for (const auto& modifier : modifiers) modifier->Apply(*data);
    auto dto = _dtoConverter->Convert(data.get());
    if (const VisualGadgetSO* visual = _visualGadgetSO.Get()) {
        dto.CardIcon = visual->EquipmentCardIcon();
        dto.Icon = visual->EquipmentIcon();
        dto.FullIcon = visual->EquipmentFullIcon();
    }
    ApplyToDTO(dto);
    if (cacheable) _dtoCache[level] = dto;
    return dto;
}

// Copies the stored texts as they are: "<key1>" stays unreplaced and an empty text gets no
// fallback, unlike in LocalizedDisplayName and LocalizedDescription.
void Equipment::ApplyToDTO(deterministic::ContextualGadgetDTO& dto) const {
    dto.DisplayName = _localizedDisplayName;
    dto.Description = _localizedDescription;
    dto.RarityText = _localizedRarity;
}

std::vector<TrackTerrain> Equipment::BonusTerrains() {
    return ConvertTerrainFlags(GetContextualGadgetDTO().BonusTerrains);
}

std::vector<TrackTerrain> Equipment::MalusTerrains() {
    return ConvertTerrainFlags(GetContextualGadgetDTO().MalusTerrains);
}

std::vector<TrackTerrain> Equipment::ConvertTerrainFlags(
    deterministic::DeterministicTerrain flags) {
    const auto bits = static_cast<int32_t>(flags);
    std::vector<TrackTerrain> terrains;
    // The table fixes the order of the result, and bits outside it are ignored. Flags of 5 hold
    // bits 1 and 4 and give RUN, then CLIMB.
    const std::pair<int32_t, TrackTerrain> order[] = {{1, TrackTerrain::RUN},
                                                      {2, TrackTerrain::SWIM},
                                                      {4, TrackTerrain::CLIMB},
                                                      {8, TrackTerrain::FLY}};
    for (const auto& [bit, terrain] : order) {
        if (bits & bit) terrains.push_back(terrain);
    }
    return terrains;
}

// Generates fresh data for the level, without modifiers or the DTO cache. The first entry that is
// neither a malus nor null decides: a speed multiplier of 1.25 gives (1.25 - 1) * 100 = 25
// percent.
float Equipment::GetDisplayBonusFromLevel(int32_t level) const {
    if (!_visualGadgetSO || _visualGadgetSO->GadgetBehaviour().empty() ||
        !_gadgetStateMachineFactory)
        return 0;
    const auto data = _gadgetStateMachineFactory->GenerateStateMachineData(level);
    if (!data) return 0;
    for (const auto& [link, extra] : data->ExtraDataDict) {
        if (link == deterministic::GadgetStateMachineRemoteLink::Malus || !extra) continue;
        return (extra->SpeedMultiplier - 1.0f) * 100.0f;
    }
    // A gadget whose data holds only a malus has no bonus to show.
    return 0;
}

// Ties round to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
float Equipment::GetCurrentDisplayBonus(bool rounded) const {
    const float bonus = GetDisplayBonusFromLevel(ItemLevel());
    return rounded ? engine::RoundHalfToEven(bonus) : bonus;
}

// The level is not held to the starting level, so a gadget at level 1 asks the factory for level
// 0.
float Equipment::GetPreviousDisplayBonus(bool rounded) const {
    const float bonus = GetDisplayBonusFromLevel(ItemLevel() - 1);
    return rounded ? engine::RoundHalfToEven(bonus) : bonus;
}

// Likewise not held to the maximum: at level 10 of 10 the factory is asked for level 11.
float Equipment::GetNextDisplayBonus(bool rounded) const {
    const float bonus = GetDisplayBonusFromLevel(ItemLevel() + 1);
    return rounded ? engine::RoundHalfToEven(bonus) : bonus;
}

}  // namespace game
