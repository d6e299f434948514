/*
 * Brings player data saved in older forms up to date through small migrators, each entered by
 * DoMigration. The cached rewards and champ name migrators work on the device store, the daily
 * race and gadget level ones on the player inventory. The two name patches share one routine and
 * differ only in their lists of default names. They treat a missing collaborator differently: the
 * name and gadget migrators answer false, while the cached rewards and daily race ones answer
 * true.
 */
#include "content/migrations/early_migrators.h"

#include <cctype>
#include <limits>

#include "analytics/tracking/session_tracker_service.h"
#include "collection/player_name_manager.h"
#include "content/migrations/migration_lookups.h"
#include "data/data_cache_local.h"
#include "data/inventory/player_inventory.h"
#include "data/inventory/player_inventory_controller.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "engine/time/clock.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "inventory/rarity/rarity.h"
#include "platform/localization.h"

namespace game {

using pellwick::data::DataCacheLocal;
using pellwick::data::inventory::PlayerInventoryService;

namespace {

DataCacheLocal* LocalStore() {
    return pellwick::services::ServicesManager::Instance().GetService<DataCacheLocal>(true);
}

}  // namespace

// ---- cached rewards --------------------------------------------------------------------------

bool CachedRewardsMigrator::DoMigration() {
    PerformMigration();
    return true;
}

// Answers true on every path; a failure is only logged.
bool CachedRewardsMigrator::PerformMigration() {
    try {
        DataCacheLocal* local = LocalStore();
        if (!local) throw std::runtime_error("the device store is not started");
        if (local->GetBool(MIGRATED_KEY, false)) return true;
        // The mark is set before the record is read, so a missing record or an exception further
        // down is not tried again on the next run.
        local->SetBool(MIGRATED_KEY, true);
        const auto record =
            local->GetObject<pellwick::analytics::tracking::PlayerStaticData>(STATIC_DATA_KEY);
        if (!record) return true;
        // The stored record passes through JSON into the migrator's own type, which ties this code
        // to the few fields registered below and not to the whole analytics type.
        const auto read = engine::FromJson<MigratorPlayerStaticData>(engine::ToJson(*record),
                                                                     STATIC_DATA_KEY);
        // Versions are compared as whole strings. A history of "5.5.19" and "5.5.21" stops at the
        // second entry and leaves ALLOW_KEY unset, while "5.5.19" alone goes on to set it.
        for (const MigratorFullVersion& played : read.versionHistory) {
            if (played.version == "5.5.20" || played.version == "5.5.21" ||
                played.version == "5.5.22")
                return true;
        }
        local->SetBool(ALLOW_KEY, true);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("The cached rewards could not be migrated: ") + error.what(),
                           "CachedRewardsMigrator");
    }
    return true;
}

// ---- default champ names ---------------------------------------------------------------------

bool AChampNamePatch::DoMigration() {
    DataCacheLocal* local = LocalStore();
    if (!local) return false;
    if (!local->HasDataKey(characters::PlayerNameManager::PlayerNameKey)) return false;
    const std::string language = platform::Localization::CurrentLanguageCode();
    const std::string name =
        engine::ToLower(local->GetString(characters::PlayerNameManager::PlayerNameKey), language);
    for (const std::string& old : previousDefaultNames()) {
        if (engine::ToLower(old, language) != name) continue;
        // With the manager linked, it resets the name itself; otherwise the stored key is deleted
        // directly.
        if (characters::PlayerNameManager* names = _playerNameManager.Get()) {
            names->ResetName();
        } else {
            local->DeleteKey(characters::PlayerNameManager::PlayerNameKey);
        }
        return true;
    }
    return false;
}

const std::vector<std::string>& ChampNamePatch1_21::previousDefaultNames() const {
    static const std::vector<std::string> names{"YOU",   "VOUS",   "TÚ", "DU",  "VOCÊ", "ВЫ",
                                                "じぶん", "나",     "你", "SEN", "TU"};
    return names;
}

const std::vector<std::string>& ChampNamePatch5_0_0::previousDefaultNames() const {
    static const std::vector<std::string> names{
        "YOUR CHAMP",       "VOTRE CHAMP",        "TU CHAMP",
        "DEIN CHAMP",       "SEU CHAMP",          "ВАШ ЧЕМПИОН",
        "きみのチャンプ",   "내 챔프",            "你的冠軍",
        "SENİN ŞAMPİYONUN", "O TEU CHAMP",        "NHÂN VẬT CHAMP CỦA BẠN",
        "แชมป์ของคุณ",       "JUARA-MU",           "بطلك"};
    return names;
}

// ---- old daily race keys ---------------------------------------------------------------------

const std::vector<std::string>& ClearOldDailyRaceKeysMigrator::keysToRemove() {
    static const std::vector<std::string> keys{"event_lost_dailyrace",
                                               "game.event.power_base_dailyrace",
                                               "game.event.pop_up_displayed.dailyrace",
                                               "event_free_tries_used_dailyrace",
                                               "event_paid_dailyrace",
                                               "event_progression_dailyrace",
                                               "game.event_has_been_revealed_dailyrace",
                                               "game.event_races_played_dailyrace",
                                               "game.event.banner_displayed.dailyrace",
                                               "game.event.banner_is_started.dailyrace"};
    return keys;
}

bool ClearOldDailyRaceKeysMigrator::MatchesKeysToRemove(const std::string& id) {
    if (id.empty()) return false;
    for (const std::string& key : keysToRemove()) {
        // A match anywhere in the id is enough, since the ids carry further text such as their
        // date.
        if (id.find(key) != std::string::npos) return true;
    }
    return false;
}

// Collects the runs of digits and reads the first two as year and day of the year.
// "event_paid_dailyrace_2021_45_3" gives the runs 2021, 45 and 3, hence (2021, 45). Digits earlier
// in the id would shift the pair, and fewer than two runs give (0, 0).
std::pair<int32_t, int32_t> ClearOldDailyRaceKeysMigrator::ExtractNumbers(const std::string& id) {
    std::vector<std::string> runs;
    for (size_t i = 0; i < id.size();) {
        // The cast matters for bytes above 127, which may be negative as char and are not valid
        // input to isdigit.
        if (!std::isdigit(static_cast<unsigned char>(id[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < id.size() && std::isdigit(static_cast<unsigned char>(id[end]))) ++end;
        runs.push_back(id.substr(i, end - i));
        i = end;
    }
    if (runs.size() < 2) return {0, 0};
    // A run too long for a 32-bit number makes no date: it reads as (0, 0), which is not old.
    const auto read = [](const std::string& run) -> std::optional<int32_t> {
        int64_t value = 0;
        for (char c : run) {
            value = value * 10 + (c - '0');
            // Checking after each digit also keeps the 64-bit value from overflowing on a long
            // run. "2147483648" is the first number refused.
            if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
        }
        return static_cast<int32_t>(value);
    };
    const auto year = read(runs[0]);
    const auto day = read(runs[1]);
    if (!year || !day) return {0, 0};
    return {*year, *day};
}

bool ClearOldDailyRaceKeysMigrator::IsOldEnough(const std::string& id, engine::DateTime now,
                                                int32_t daysToKeep) {
    const auto [year, day] = ExtractNumbers(id);
    // The pair (0, 0) from a failed read ends here, so an id without a usable date is kept.
    if (year < 1 || year > 9999) return false;
    try {
        // Day 1 is 1 January, hence the minus one: (2021, 45) is 44 days later, 14 February 2021.
        // A day past the year's end runs on into the next year.
        const engine::DateTime date = engine::DateTime(year, 1, 1).AddDays(double(day) - 1);
        const double days = (now - date).TotalDays();
        // The cast drops the part of a day, so an age of 9.9 days counts as 9. An id exactly
        // daysToKeep whole days old is already old enough.
        return static_cast<int64_t>(days) >= daysToKeep;
    } catch (const std::exception&) {
        // A date that cannot be formed counts as not old, so its resource is kept.
        return false;
    }
}

bool ClearOldDailyRaceKeysMigrator::DoMigration() {
    PlayerInventoryService* inventory = playerInventoryService();
    if (!inventory) return true;
    // The ids are copied first because deleting a resource while walking the inventory could
    // invalidate the loop.
    std::vector<std::string> ids;
    for (const auto& item : inventory->Inventory()) {
        // Every entry of keysToRemove contains "dailyrace", so this quick test leaves out nothing
        // that MatchesKeysToRemove would accept.
        if (item.resourceId.find("dailyrace") != std::string::npos) ids.push_back(item.resourceId);
    }
    const engine::DateTime now = engine::DateTime(engine::Clock::LocalNowTicks(), engine::DateTimeKind::Local);
    for (const std::string& id : ids) {
        if (MatchesKeysToRemove(id) && IsOldEnough(id, now, DAYS_TO_KEEP))
            inventory->DeleteResource(id, false);
    }
    return true;
}

// ---- gadget levels ---------------------------------------------------------------------------

int32_t EquipmentLevelMigrator::GetStartingLevel(const Equipment& gadget) {
    const Rarity* rarity = gadget.RarityLink();
    // A gadget without a rarity gets an empty name; unless a rarity constant is empty too, it ends
    // at 0 like an unknown rarity.
    const std::string name = rarity ? engine::ToLower(rarity->rarity) : std::string();
    if (name == COMMON_RARITY) return COMMON_STARTING_LEVEL;
    if (name == RARE_RARITY) return RARE_STARTING_LEVEL;
    if (name == EPIC_RARITY) return EPIC_STARTING_LEVEL;
    if (name == LEGENDARY_RARITY) return LEGENDARY_STARTING_LEVEL;
    return 0;
}

// Either a positive upgrades quantity or at least one of the gadget itself makes it unlocked. A
// null gadget, an empty id or a missing inventory counts as locked, so nothing is migrated for it.
bool EquipmentLevelMigrator::IsLocked(const Equipment* gadget) {
    if (!gadget || gadget->UniqueStringId().empty()) return true;
    PlayerInventoryService* inventory = playerInventoryService();
    if (!inventory) return true;
    const std::string& id = gadget->UniqueStringId();
    return inventory->GetQuantity(Equipment::UPGRADES_PREFIX + id) <= 0 &&
           inventory->GetQuantity(id) < 1;
}

bool EquipmentLevelMigrator::DoMigration() {
    if (!_equipmentManager) _equipmentManager = ManagerLookup<EquipmentManager>();
    EquipmentManager* gadgets = _equipmentManager.Get();
    // An empty gadget list answers false without setting the migrated mark, as does a missing
    // inventory below.
    if (!gadgets || gadgets->GetAll().empty()) return false;
    PlayerInventoryService* inventory = playerInventoryService();
    if (!inventory) return false;
    std::vector<std::shared_ptr<Equipment>> unlocked;
    for (const auto& gadget : gadgets->GetAll()) {
        if (!IsLocked(gadget.get())) unlocked.push_back(gadget);
    }
    for (const auto& gadget : unlocked) {
        const std::string& id = gadget->UniqueStringId();
        if (id.empty()) continue;
        const std::string levelId = Equipment::LEVEL_PREFIX + id;
        // A level that is already stored is left alone, so running this again does not overwrite
        // later progress.
        if (inventory->InventoryMap().contains(levelId)) continue;
        // A gadget can count as unlocked through its upgrades alone. It then gets an entry of its
        // own with quantity 0.
        if (!inventory->InventoryMap().contains(id) && inventory->MainController())
            inventory->MainController()->Inventory().Add(
                pellwick::data::inventory::ResourceItem(id, 0));
        // The level is the upgrades owned plus the rarity's starting level, then held between the
        // gadget's own bounds. With 3 upgrades and an unknown rarity it is 3 + 0 = 3; a gadget
        // starting at 5 raises that to 5, and one with a maximum of 2 lowers it to 2.
        int32_t level =
            inventory->GetQuantity(Equipment::UPGRADES_PREFIX + id) + GetStartingLevel(*gadget);
        if (level < gadget->StartingLevel()) {
            level = gadget->StartingLevel();
        } else if (level > gadget->MaxLevel()) {
            level = gadget->MaxLevel();
        }
        inventory->SetQuantity(levelId, level, true);
    }
    // Set only after the loop over all unlocked gadgets, so an exception on the way leaves the
    // mark unset. The levels already written are then skipped by the next run.
    SetMigrated(true);
    return true;
}

REGISTER_TYPE(CachedRewardsMigrator::MigratorFullVersion) {
    type.FullName("Game.Migrators.CachedRewardsMigrator.MigratorFullVersion")
        .Field("version", &CachedRewardsMigrator::MigratorFullVersion::version)
        .Field("buildNumber", &CachedRewardsMigrator::MigratorFullVersion::buildNumber);
}

// Only the version history is registered, the one part of the record that PerformMigration looks
// at.
REGISTER_TYPE(CachedRewardsMigrator::MigratorPlayerStaticData) {
    type.FullName("Game.Migrators.CachedRewardsMigrator.MigratorPlayerStaticData")
        .Field("versionHistory", &CachedRewardsMigrator::MigratorPlayerStaticData::versionHistory);
}

REGISTER_TYPE(CachedRewardsMigrator, AUserDataMigrator) {
    type.FullName("Game.Migrators.CachedRewardsMigrator");
}

REGISTER_TYPE(AChampNamePatch, AUserDataMigrator) {
    type.FullName("Game.Migrators.AChampNamePatch");
    type.Field("_playerNameManager", &AChampNamePatch::_playerNameManager, engine::Optional);
}

REGISTER_TYPE(ChampNamePatch1_21, AChampNamePatch) {
    type.FullName("Game.Migrators.ChampNamePatch1_21");
}

REGISTER_TYPE(ChampNamePatch5_0_0, AChampNamePatch) {
    type.FullName("Game.Migrators.ChampNamePatch5_0_0");
}

REGISTER_TYPE(ClearOldDailyRaceKeysMigrator, APersistentDataMigrator) {
    type.FullName("Game.Migrators.ClearOldDailyRaceKeysMigrator");
}

REGISTER_TYPE(EquipmentLevelMigrator, AUserDataMigrator) {
    type.FullName("Game.Migrators.EquipmentLevelMigrator");
}

}  // namespace game
