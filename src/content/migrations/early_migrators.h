#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "content/migrations/user_data_migrator.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"

namespace pellwick::data {
class DataCacheLocal;
}

namespace game {

class Equipment;
class EquipmentManager;

namespace characters {
class PlayerNameManager;
}

/// Allows, once, the move of the cached rewards to their new keys, unless the player played
/// one of the builds that had already moved them.
class CachedRewardsMigrator : public AUserDataMigrator {
public:
    static constexpr const char* MIGRATED_KEY = "MigratedRewards5_5_23";
    static constexpr const char* ALLOW_KEY = "Allow_Rewards_Migration";
    static constexpr const char* STATIC_DATA_KEY = "SessionTrackerService.PlayerStaticData";

    /// The session tracker's saved record, as far as this migrator reads it.
    struct MigratorFullVersion {
        std::string version;
        int32_t buildNumber = 0;
    };
    struct MigratorPlayerStaticData {
        std::vector<MigratorFullVersion> versionHistory;
    };

    std::string version() const override { return "5.5.23"; }
    bool DisplayInPopup() const override { return false; }
    int32_t Priority() const override { return 5; }
    bool DoMigration() override;
    /// Catches and logs every error of its work; true all the same.
    static bool PerformMigration();

private:
    REFLECT(CachedRewardsMigrator);
};

/// Resets a saved player name that is still one of the old default names, compared in the
/// device language's letter case.
class AChampNamePatch : public AUserDataMigrator {
public:
    bool DisplayInPopup() const override { return false; }
    bool DoMigration() override;
    virtual const std::vector<std::string>& previousDefaultNames() const = 0;

protected:
    engine::Ref<characters::PlayerNameManager> _playerNameManager;

private:
    REFLECT(AChampNamePatch);
};

class ChampNamePatch1_21 : public AChampNamePatch {
public:
    std::string version() const override { return "1.21.0"; }
    const std::vector<std::string>& previousDefaultNames() const override;

private:
    REFLECT(ChampNamePatch1_21);
};

class ChampNamePatch5_0_0 : public AChampNamePatch {
public:
    std::string version() const override { return "5.0.0"; }
    const std::vector<std::string>& previousDefaultNames() const override;

private:
    REFLECT(ChampNamePatch5_0_0);
};

/// Deletes, at every start, the daily race's state items of days more than a week old.
class ClearOldDailyRaceKeysMigrator : public APersistentDataMigrator {
public:
    static constexpr int32_t DAYS_TO_KEEP = 7;
    static const std::vector<std::string>& keysToRemove();

    std::string version() const override { return "1.0.0"; }
    bool DoMigration() override;

    static bool MatchesKeysToRemove(const std::string& id);
    /// The first two runs of decimal digits, or (0, 0) with fewer than two.
    static std::pair<int32_t, int32_t> ExtractNumbers(const std::string& id);
    static bool IsOldEnough(const std::string& id, engine::DateTime now, int32_t daysToKeep);

private:
    REFLECT(ClearOldDailyRaceKeysMigrator);
};

/// Gives each unlocked gadget a level entry of its own, worked out from how often it was
/// upgraded and where its rarity starts.
class EquipmentLevelMigrator : public AUserDataMigrator {
public:
    static constexpr const char* COMMON_RARITY = "common";
    static constexpr int32_t COMMON_STARTING_LEVEL = 1;
    static constexpr const char* RARE_RARITY = "rare";
    static constexpr int32_t RARE_STARTING_LEVEL = 3;
    static constexpr const char* EPIC_RARITY = "epic";
    static constexpr int32_t EPIC_STARTING_LEVEL = 6;
    static constexpr const char* LEGENDARY_RARITY = "legendary";
    static constexpr int32_t LEGENDARY_STARTING_LEVEL = 9;

    std::string version() const override { return "7.2.0"; }
    bool AutoMigration() const override { return false; }
    bool DisplayInPopup() const override { return false; }
    bool DoMigration() override;

    static int32_t GetStartingLevel(const Equipment& gadget);
    bool IsLocked(const Equipment* gadget);

private:
    REFLECT(EquipmentLevelMigrator);

    engine::Lazy<EquipmentManager> _equipmentManager;
};

}  // namespace game
