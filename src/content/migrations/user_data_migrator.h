#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/text/version.h"
#include "inventory/resources/inventory_resource.h"
#include "ui/flow/payload.h"

namespace pellwick::data::inventory {
class PlayerInventoryService;
}

namespace game {

class InventoryManager;

/// One change of the save model, brought to a save once: it runs when the application's
/// version is at least its own and the save does not carry its migrated flag, the inventory
/// item "migration." + the migrator asset's name (absent: never run, 1: migrated, -1: cleared
/// by a developer). A data asset; main thread only. Nothing here catches errors: a failing
/// migrator stops the start that ran it, unmarked, and runs again at the next one.
class AUserDataMigrator : public engine::Object {
public:
    static constexpr const char* MIGRATION_PREFIX = "migration.";

    /// The flag key, from the asset's name.
    std::string HasMigratedKey() const { return MIGRATION_PREFIX + Name(); }
    int32_t UIId() const { return uuid; }
    /// What the migrator's own popup is opened with; none by default.
    virtual uiflow::Payload PopupPayload() const { return {}; }
    virtual int32_t Priority() const { return 1; }
    /// The version it applies from: two to four dotted numbers.
    virtual std::string version() const = 0;
    virtual bool DisplayInPopup() const { return true; }
    virtual bool ForceReSavePreviousState() const { return false; }
    /// Whether a run marks it migrated by itself.
    virtual bool AutoMigration() const { return true; }
    virtual bool Migrated() const;
    virtual void SetMigrated(bool migrated);
    virtual void DebugClearMigration();
    /// The application's version is at least this migrator's; throws std::invalid_argument
    /// naming the migrator when either version cannot be read.
    virtual bool HasToMigrate();
    virtual void DoBeforeMigration() {}
    /// The migrator's work; true when it changed something.
    virtual bool DoMigration() = 0;
    /// Opens the migrator's own popup when it ran this session and has one.
    virtual bool TryDisplayPopup();

    /// `DoBeforeMigration` unless already migrated.
    void BeforeMigration();
    /// Runs when due and not migrated; true when it changed something.
    bool TryMigration();
    bool HasMigratedDuringSession() const { return hasMigratedDuringSession; }
    /// Runs the work with no check and no marking (developer tool).
    void DebugDoMigration() { DoMigration(); }
    /// `DebugClearMigration` (developer tool).
    void DoDebugClearMigration() { DebugClearMigration(); }

    /// The application's version; tests replace it for every migrator.
    static void UseAppVersion(std::optional<std::string> version);
    /// The player inventory the flags live in; null looks the service up again (tests).
    static void UseInventoryService(pellwick::data::inventory::PlayerInventoryService* service);

protected:
    pellwick::data::inventory::PlayerInventoryService* playerInventoryService() const;
    engine::Version appVersion();
    engine::Version migratorVersion();

private:
    REFLECT(AUserDataMigrator);

    int32_t uuid = 0;
    engine::Ref<InventoryManager> _inventoryManager;
    std::optional<engine::Version> _appVersion;
    std::optional<engine::Version> _migratorVersion;
    bool hasMigratedDuringSession = false;
};

/// A migrator that runs at every start, whatever its version; its flag is written, never read.
class APersistentDataMigrator : public AUserDataMigrator {
public:
    bool Migrated() const override { return false; }
    bool HasToMigrate() override { return true; }
    bool DisplayInPopup() const override { return false; }

private:
    REFLECT(APersistentDataMigrator);
};

/// A step of a sequence, which gives it the sequence's target version before each run.
class AUserDataSubMigrator : public AUserDataMigrator {
public:
    std::string version() const override { return _targetVersion; }
    void InitTargetVersion(std::string targetVersion) { _targetVersion = std::move(targetVersion); }
    bool TryDisplayPopup() override;
    /// The part of the step that a manager reads as it starts, which must therefore be on the
    /// saves before the managers start: done in the registration pass, after every step's
    /// `DoBeforeMigration`, when the sequence is due. `DoMigration` then finds it done.
    virtual void MigrateBeforeManagersStart() {}

private:
    REFLECT(AUserDataSubMigrator);

    std::string _targetVersion;
};

/// An ordered list of sub-migrators of one target version; migrated when all of them are.
class AUserDataSequenceMigrator : public AUserDataMigrator {
public:
    std::string version() const override { return targetVersion; }
    bool Migrated() const override;
    /// Sequences keep no migrated flag; their steps do.
    void SetMigrated(bool) override {}
    void DebugClearMigration() override;
    void DoBeforeMigration() override;
    bool DoMigration() override;
    bool TryDisplayPopup() override;
    const std::vector<engine::Ref<AUserDataSubMigrator>>& SubMigrators() const {
        return subMigrators;
    }

protected:
    /// `MigrateBeforeManagersStart` of each step that is not migrated and is due by the
    /// sequence's target version, in list order.
    void MigrateStepsBeforeManagersStart();

private:
    REFLECT(AUserDataSequenceMigrator);

    std::string targetVersion;
    std::vector<engine::Ref<AUserDataSubMigrator>> subMigrators;
};

/// The rewards a 5.2.0 popup sub-migrator hands to its popup, and the migrators it claims for.
struct BaseMigrationPopup5_2_0Payload {
    std::vector<ResourcePtr> rewards;
    std::vector<engine::Ref<AUserDataMigrator>> migrators;
};

/// What `PatchPopup5_2_0` shows: the old power, the new terrain stats and the old gears owned
/// per rarity name, beside the gems of the rewards.
struct MigrationPopup5_2_0Payload : BaseMigrationPopup5_2_0Payload {
    float oldPower = 0;
    std::vector<int32_t> newStats;
    std::vector<std::pair<std::string, int32_t>> gearsRaritiesQuantities;
};

/// What `PatchRewardPopup5_2_0` shows: a row of rewards.
struct PatchRewardMigrationPopup5_2_0Payload : BaseMigrationPopup5_2_0Payload {};

/// The 5.2.0 sequence: it runs only for a player whose last recorded version is a 6.0 build,
/// or while one of its popup sub-migrators waits for the player's claim.
class UserDataSequenceMigrator5_2_0 : public AUserDataSequenceMigrator {
public:
    static constexpr const char* GENERIC_TRAINING_BAG_ID_CONTAIN = "chest_trainingbag";
    static constexpr const char* GEAR_ID_CONTAIN = "gear";
    static constexpr const char* UNIFIED_POWER_ID_CONTAIN = "power";
    static constexpr const char* PENDING_MIGRATION_PREFIX = "pending_migration.";

    uiflow::Payload PopupPayload() const override {
        return uiflow::Payload::Of(_migrationPopupPayload);
    }
    /// Reads what the steps need and, for a save the sequence is due for, does the steps' part
    /// that the managers read as they start.
    void DoBeforeMigration() override;
    bool DoMigration() override;
    void DebugClearMigration() override;
    /// Whether an id is of the items that 6.0 introduced.
    static bool IsResourceFrom6_0_0(const std::string& resourceId);

private:
    REFLECT(UserDataSequenceMigrator5_2_0);

    /// A 6.0 save's first start, or a start while a step's popup waits for its claim.
    bool IsDue() const;

    BaseMigrationPopup5_2_0Payload _migrationPopupPayload;
};

/// A sub-migrator whose rewards wait in a popup until the player claims them: it marks itself
/// pending ("pending_migration." + its name at 1) and is marked migrated by the claim.
template <class T>
class ASubPopupMigrator5_2_0 : public AUserDataSubMigrator {
public:
    uiflow::Payload PopupPayload() const override {
        return uiflow::Payload::Of(_migrationPopupPayload);
    }
    bool AutoMigration() const override { return false; }
    void PopulatePayload(std::vector<ResourcePtr> rewards) {
        MarkPending();
        _migrationPopupPayload.rewards = std::move(rewards);
        _migrationPopupPayload.migrators.emplace_back(this);
    }

protected:
    T _migrationPopupPayload;

private:
    void MarkPending();
};

/// Records that a popup sub-migrator still has something to claim.
void MarkMigrationPending(const AUserDataMigrator& migrator);

template <class T>
void ASubPopupMigrator5_2_0<T>::MarkPending() {
    MarkMigrationPending(*this);
}

}  // namespace game
