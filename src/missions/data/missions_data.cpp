/*
 * Loads the mission tables of the game data into linked models of pools, layouts, reward lists and
 * seasons, then answers lookups on them. Initialize rebuilds the whole state in dependency order:
 * pools, gauges and reward lists first, then the layouts that point to them, then the seasons that
 * hold the layouts. The links are shared pointers, so the cycle position of a reward list is
 * common to the layouts that name it. Reward ids become resources later, on demand, when a mission
 * reward or a free reward override is drawn. Before the first Initialize, lookups find nothing.
 */
#include "missions/data/missions_data.h"

#include <charconv>

#include "engine/base/stable_sort.h"
#include "engine/time/random.h"
#include "gamedata/balancing_check.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "missions/mission_layout.h"
#include "missions/mission_timer.h"
#include "services/logging/zem_log.h"
#include "ui/flow/localization/localize.h"

namespace game::missions {
namespace {

constexpr std::string_view LOG_EMITTER = "MissionsDataGenerator";

// Indexed by the value of MissionType, so the order must match the enum. A new type needs its enum
// member, a higher MISSION_TYPE_COUNT and a name here; a missing name would leave a null pointer
// that the string code below cannot take.
const char* const TYPE_NAMES[MISSION_TYPE_COUNT] = {
    "win_races",      "play_races",       "win_races_row",
    "spin_wheel",     "spend_currency",   "collect_currency",
    "open_training",  "win_using_gadget", "daily_deal",
    "watch_ad",       "use_mojis",        "reach_race",
    "discover_races", "earn_power",       "get_promoted_tournament",
    "play_for_days"};

// A mission of a type no counter follows could never be done, or be done at once.
const bool missionTypes =
    (gamedata::DeclareColumnValues<gamedata::SerializedMissionPoolItem>(
         "MISSION_TYPE", std::vector<std::string>(std::begin(TYPE_NAMES), std::end(TYPE_NAMES))),
     true);

// The whole text must be one number that fits: "12" gives 12, while "12a", " 12", "+12", an empty
// text and an overflowing number give none.
std::optional<int32_t> ParseInteger(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty()) return std::nullopt;
    return value;
}

bool EqualsIgnoringCase(const std::string& a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters because std::tolower is undefined for negative values, which a plain
        // char can hold for non-ASCII bytes.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Without a running factory the requirement counts as met. The pool items and seasons store the
// list at load, so one built without a factory keeps this always-true list until the next
// Initialize.
const gamedata::RequirementList& RequirementsOf(const std::optional<std::string>& id) {
    if (const auto factory = gamedata::RequirementsFactory::Current())
        return factory->GetRequirement(id);
    return gamedata::AlwaysTrueRequirement::DefaultAsList();
}

bool RequirementsHold(const gamedata::RequirementList& requirements) {
    const auto factory = gamedata::RequirementsFactory::Current();
    return !factory || factory->IsValid(requirements);
}

/// One draw from a loot pool of the loaded game data.
bool DrawFromPool(const std::string& poolId, bool includeMultiplier, std::string& rewardId,
                  int32_t& quantity) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return false;
    // A named object, so it lives until the function returns and spans the pick below; a temporary
    // would be gone before the draw.
    const engine::RandomStream draws(MissionClock::DRAWS_STREAM);
    gamedata::LootPoolItemSelector selector;
    gamedata::SerializedLootPoolItem row;
    if (!selector.TryPickLootFromPool(data->LootPoolConfig(), poolId, row,
                                      gamedata::AvailabilitySource::Default, includeMultiplier))
        return false;
    // The outputs are written only after a successful pick. A picked row with an empty reward id
    // still counts as a failed draw.
    rewardId = row.RewardId();
    quantity = row.Quantity();
    return !rewardId.empty();
}

// Turns one side of a reward row into a resource, or null when the id is empty or the pool draw
// fails. A pool draw replaces the quantity of the row with that of the drawn item.
ResourcePtr ResolveSide(const std::string& id, int32_t quantity) {
    if (id.empty()) return nullptr;
    std::string rewardId = id;
    const size_t separator = id.find('_');
    // Only an id whose text before the first underscore is exactly "pool" is drawn: "pool_a_b"
    // draws from pool "a_b", since substr(5) drops "pool_". A bare "pool" or "pools_a" is taken as
    // a plain resource id.
    if (separator != std::string::npos && id.compare(0, separator, "pool") == 0) {
        if (!DrawFromPool(id.substr(5), false, rewardId, quantity)) return nullptr;
    }
    return InventoryResourceFactory::ResourceFromResourceId(rewardId, quantity);
}

/// Refuses a row whose column is negative, with the table, row and column named.
bool Refuses(std::string_view table, size_t row, std::string_view column, int64_t value) {
    // Zero passes; the message counts rows from 1, so index 0 is reported as row 1.
    if (value >= 0) return false;
    pellwick::logging::ZemLog::Error(
        LOG_EMITTER, std::string(table) + " row " + std::to_string(row + 1) + " is refused: " +
                         std::string(column) + " is negative (" + std::to_string(value) + ")");
    return true;
}

bool RefusesEmpty(std::string_view table, size_t row, std::string_view column,
                  const std::string& value) {
    if (!value.empty()) return false;
    pellwick::logging::ZemLog::Error(LOG_EMITTER,
                                     std::string(table) + " row " + std::to_string(row + 1) +
                                         " is refused: " + std::string(column) + " is empty");
    return true;
}

}  // namespace

const char* MissionTypeName(MissionType type) {
    const auto index = static_cast<int32_t>(type);
    // The range check is needed because ParseMissionTypeLenient can produce values outside the
    // enum; those get an empty name.
    return index >= 0 && index < MISSION_TYPE_COUNT ? TYPE_NAMES[index] : "";
}

std::optional<MissionType> ParseMissionTypeName(const std::string& text) {
    for (int32_t i = 0; i < MISSION_TYPE_COUNT; ++i) {
        if (text == TYPE_NAMES[i]) return MissionType(i);
    }
    return std::nullopt;
}

// Names are tried before numbers: "spin_wheel" and "3" both give spin_wheel. A number is not range
// checked, so "99" becomes the value 99, which has no name.
MissionType ParseMissionTypeLenient(const std::string& text) {
    if (const auto named = ParseMissionTypeName(text)) return *named;
    if (const auto number = ParseInteger(text)) return MissionType(*number);
    return MissionType::win_races;
}

// A weight of 0 or below is raised to 1, so the item enters its picker with a positive weight.
MissionPoolItemData::MissionPoolItemData(const gamedata::SerializedMissionPoolItem& row)
    : Row(row),
      Requirements(RequirementsOf(row.REQUIREMENT_ID)),
      Type(ParseMissionTypeLenient(row.MISSION_TYPE)),
      Weight(row.WEIGHT > 1 ? row.WEIGHT : 1) {
    RefreshLocalization();
}

// Translates from the keys kept in Row, not from the earlier translations, so it can be repeated
// for another language.
void MissionPoolItemData::RefreshLocalization() {
    LocalizedTitle = uiflow::Localize::Translate(Row.TITLE);
    LocalizedDescription = uiflow::Localize::Translate(Row.DESCRIPTION);
}

// Pool ids are drawn anew on each call, so two calls on the same row can give different rewards.
// Either side may be null.
MissionReward MissionRewardListItemData::GenerateMissionReward() const {
    return MissionReward(ResolveSide(FreeRewardId(), FreeRewardQuantity()),
                         ResolveSide(PremiumRewardId(), PremiumRewardQuantity()));
}

// Advances the position before reading it. With 3 rows, -1 leads to row 0 and 2 wraps to (2 + 1) %
// 3 = 0. Positions below -1 are caught apart because % would keep them negative and index outside
// the list.
const MissionRewardListItemData* MissionRewardList::PickReward() {
    if (Items.empty()) return nullptr;
    const auto count = static_cast<int32_t>(Items.size());
    // A saved position past the end (the list shrank) restarts the cycle.
    Index = Index < -1 ? 0 : (Index + 1) % count;
    return &Items[static_cast<size_t>(Index)];
}

MissionsDataGenerator::~MissionsDataGenerator() = default;

std::shared_ptr<MissionsDataGenerator> MissionsDataGenerator::Current() {
    return GetDataGenerator<MissionsDataGenerator>();
}

// When no game data is loaded, an empty config is used, which clears whatever was loaded before.
void MissionsDataGenerator::Initialize() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    Initialize(data ? data->MissionsConfig() : gamedata::MissionsConfig{});
}

// Can run again: all containers are emptied first. Reward lists are built anew with Index -1, so a
// saved cycle position has to be set again afterwards. Models handed out earlier stay alive
// through their shared pointers but are no longer the ones held here.
void MissionsDataGenerator::Initialize(const gamedata::MissionsConfig& config) {
    _config = config;
    _missions.clear();
    _allPoolRows.clear();
    _layouts.clear();
    _rewardLists.clear();
    _seasons.clear();
    _seasonList.clear();
    _perkPools.clear();
    MissionFreeRewardOverrides.clear();

    // Local to the load: a picker survives through the layouts that name its pool, and the others
    // are dropped at the end.
    engine::OrderedMap<std::string, std::shared_ptr<WeightedPicker<MissionPoolItemPtr>>> pickers;
    for (size_t i = 0; i < config.MissionPoolItems.size(); ++i) {
        const auto& row = config.MissionPoolItems[i];
        if (RefusesEmpty("MISSIONS_POOL", i, "MISSION_ID", row.MISSION_ID) ||
            Refuses("MISSIONS_POOL", i, "COUNT", row.COUNT))
            continue;
        auto item = std::make_shared<MissionPoolItemData>(row);
        // For a repeated MISSION_ID the last row wins here, while _allPoolRows and the pickers
        // keep all of them. One mission id can thus appear in several pools.
        _missions.insert_or_assign(row.MISSION_ID, item);
        _allPoolRows.push_back(item);
        auto& picker = pickers[row.MISSION_POOL_ID];
        if (!picker) picker = std::make_shared<WeightedPicker<MissionPoolItemPtr>>();
        picker->Add(item->Weight, item);
    }

    engine::OrderedMap<std::string, std::vector<MissionGaugeRewardItemData>> gauges;
    for (size_t i = 0; i < config.MissionGaugeRewardItems.size(); ++i) {
        const auto& row = config.MissionGaugeRewardItems[i];
        if (Refuses("MISSION_GAUGE_REWARDS", i, "MISSION_COUNT", row.MISSION_COUNT)) continue;
        gauges[row.MISSION_GAUGE_POOL_ID].emplace_back(row);
    }

    for (size_t i = 0; i < config.MissionRewardLists.size(); ++i) {
        const auto& row = config.MissionRewardLists[i];
        if (Refuses("MISSION_REWARD_LIST", i, "FREE_REWARD_QUANTITY", row.FREE_REWARD_QUANTITY) ||
            Refuses("MISSION_REWARD_LIST", i, "PREMIUM_REWARD_QUANTITY",
                    row.PREMIUM_REWARD_QUANTITY))
            continue;
        // A new key yields a null pointer, so the list is created on its first row; later rows are
        // appended, which makes table order the order of payment.
        auto& list = _rewardLists[row.MISSION_REWARD_LIST_ID];
        if (!list) {
            list = std::make_shared<MissionRewardList>();
            list->ListId = row.MISSION_REWARD_LIST_ID;
        }
        list->Items.emplace_back(row);
    }

    engine::OrderedMap<std::string, std::vector<MissionLayoutItemPtr>> layoutGroups;
    for (size_t i = 0; i < config.MissionLayoutItems.size(); ++i) {
        const auto& row = config.MissionLayoutItems[i];
        constexpr std::string_view table = "MISSION_LAYOUTS_POOL";
        if (RefusesEmpty(table, i, "LAYOUT_ID", row.LAYOUT_ID) ||
            Refuses(table, i, "MAX_ITEMS", row.MAX_ITEMS) ||
            Refuses(table, i, "INITIAL_ITEMS", row.INITIAL_ITEMS) ||
            Refuses(table, i, "START_HOUR", row.START_HOUR) ||
            Refuses(table, i, "DELIVERY_INTERVAL", row.DELIVERY_INTERVAL) ||
            Refuses(table, i, "DELIVERY_AMOUNT", row.DELIVERY_AMOUNT) ||
            Refuses(table, i, "MISSION_TIMER", row.MISSION_TIMER) ||
            Refuses(table, i, "DAYS_DELAY", row.DAYS_DELAY))
            continue;
        // Checked before the layout is built, so a repeated id reaches neither _layouts nor a
        // season's group. Here the first row wins, unlike for missions.
        if (_layouts.contains(row.LAYOUT_ID)) {
            pellwick::logging::ZemLog::Error(LOG_EMITTER,
                                             std::string(table) + " row " + std::to_string(i + 1) +
                                                 " is refused: LAYOUT_ID \"" + row.LAYOUT_ID +
                                                 "\" is used by an earlier row");
            continue;
        }
        auto layout = std::make_shared<MissionLayoutItemData>();
        layout->Row = row;
        layout->VipOnly = EqualsIgnoringCase(row.VIP_ONLY, "TRUE");
        // The exact text "season" or the number 1 selects the season section; anything else, such
        // as "Season" or "2", stays daily.
        if (row.UI_CATEGORY == "season") {
            layout->UICategory = MissionLayoutUICategory::season;
        } else if (const auto number = ParseInteger(row.UI_CATEGORY); number && *number == 1) {
            layout->UICategory = MissionLayoutUICategory::season;
        }
        const auto picker = pickers.find(row.MISSION_POOL_ID);
        // An unknown pool gets an empty picker, so MissionItems is never null on a loaded layout.
        // The reward list, by contrast, stays null when its id is unknown.
        layout->MissionItems = picker != pickers.end()
                                   ? picker->second
                                   : std::make_shared<WeightedPicker<MissionPoolItemPtr>>();
        const auto list = _rewardLists.find(row.MISSION_REWARD_LIST_ID);
        if (list != _rewardLists.end()) layout->MissionRewardList = list->second;
        layoutGroups[row.LAYOUT_POOL_ID].push_back(layout);
        _layouts.insert_or_assign(row.LAYOUT_ID, layout);
    }

    for (const auto& row : config.SeasonItems) {
        // The first row of a season id wins; later ones are skipped without a log entry.
        if (_seasons.contains(row.SEASON_ID)) continue;
        auto season = std::make_shared<SeasonItemData>();
        season->Row = row;
        if (!season->Row.OFFER_ID)
            season->Row.OFFER_ID = gamedata::SerializedSeasonItem::DEFAULT_OFFER_ID;
        season->Requirements = RequirementsOf(row.REQUIREMENT_ID);
        // A season whose layout pool or gauge is unknown is still kept, with empty vectors.
        if (const auto group = layoutGroups.find(row.LAYOUT_POOL_ID); group != layoutGroups.end())
            season->MissionLayouts = group->second;
        if (const auto gauge = gauges.find(row.MISSION_GAUGE_ID); gauge != gauges.end())
            season->GaugeRewards = gauge->second;
        _seasons.insert_or_assign(row.SEASON_ID, season);
        _seasonList.push_back(season);
    }
    // Highest priority first, ties in table order: priorities 5, 10, 5 become 10, then the two 5s
    // as listed. TryGetNextSeason depends on this order.
    engine::StableSort(_seasonList, [](const SeasonItemPtr& a, const SeasonItemPtr& b) {
        return a->Prio() > b->Prio();
    });

    for (const auto& row : config.PerkPools) _perkPools[row.PERK_POOL_ID].push_back(row);
    for (const auto& row : config.MissionLayoutFreeOverride)
        MissionFreeRewardOverrides[row.MISSION_LAYOUT_ID].push_back(
            {row.LOOT_POOL_ID, row.REQUIREMENT_ID});
}

void MissionsDataGenerator::RefreshLocalization() {
    // Walks _allPoolRows rather than _missions, which lacks the rows replaced by a later
    // duplicate. The pickers share these objects and see the new texts too.
    for (auto& mission : _allPoolRows) mission->RefreshLocalization();
}

// Returns the first season in priority order whose requirements hold at the time of the call; with
// none, season is set to null.
bool MissionsDataGenerator::TryGetNextSeason(SeasonItemPtr& season) const {
    for (const auto& candidate : _seasonList) {
        if (RequirementsHold(candidate->Requirements)) {
            season = candidate;
            return true;
        }
    }
    season = nullptr;
    return false;
}

bool MissionsDataGenerator::TryGetSeason(const std::string& seasonId, SeasonItemPtr& season) const {
    const auto found = _seasons.find(seasonId);
    season = found != _seasons.end() ? found->second : nullptr;
    return season != nullptr;
}

// Tries the overrides of the layout in table order and stops at the first that meets its
// requirement, wins a draw and resolves to a resource. On false, resource may be untouched or
// null, so read it only after true.
bool MissionsDataGenerator::TryGetMissionRewardOverride(const MissionLayout& layout,
                                                        ResourcePtr& resource) const {
    const auto found = MissionFreeRewardOverrides.find(layout.LayoutId());
    if (found == MissionFreeRewardOverrides.end()) return false;
    const auto factory = gamedata::RequirementsFactory::Current();
    for (const auto& entry : found->second) {
        if (factory && !factory->IsValid(std::optional<std::string>(entry.RequirementId))) continue;
        std::string rewardId;
        int32_t quantity = 0;
        if (!DrawFromPool(entry.LootpoolId, true, rewardId, quantity)) continue;
        resource = InventoryResourceFactory::ResourceFromResourceId(rewardId, quantity);
        if (resource) return true;
    }
    return false;
}

// A copy of the positions by list id, including -1 for lists not yet picked from; these are the
// values InitRewardIndex takes.
engine::OrderedMap<std::string, int32_t> MissionsDataGenerator::GetRewardCycleIndexes() const {
    engine::OrderedMap<std::string, int32_t> indexes;
    for (const auto& [id, list] : _rewardLists) indexes.insert_or_assign(id, list->Index);
    return indexes;
}

bool MissionsDataGenerator::IsLiveOps(const std::string& seasonId) const {
    // Without this table no season counts as live ops.
    if (!_config.LiveOpsSeasonItem) return false;
    for (const auto& row : *_config.LiveOpsSeasonItem) {
        if (row.SEASON_ID == seasonId) return true;
    }
    return false;
}

const std::vector<gamedata::SerializedPerkPool>& MissionsDataGenerator::PerkPool(
    const std::string& poolId) const {
    // Static, so that the reference returned for an unknown pool stays valid. A reference to a
    // known pool lasts only until the next Initialize clears the map.
    static const std::vector<gamedata::SerializedPerkPool> none;
    const auto found = _perkPools.find(poolId);
    return found != _perkPools.end() ? found->second : none;
}

// The pointer refers into _layouts and must not be kept across Initialize; copy the shared pointer
// to hold on to the layout. Null for an unknown id.
const MissionLayoutItemPtr* MissionsDataGenerator::FindLayout(const std::string& layoutId) const {
    const auto found = _layouts.find(layoutId);
    return found != _layouts.end() ? &found->second : nullptr;
}

REGISTER_DATA_GENERATOR(MissionsDataGenerator, "MissionsDataGenerator");

}  // namespace game::missions
