/*
 * Decides which save migrations are due, runs them and records them as inventory quantities. A
 * migrator goes through `BeforeMigration`, then `TryMigration`, then `TryDisplayPopup`, which
 * opens nothing unless a run was noted this session. A sequence passes these stages on to its
 * steps and hands them its target version before their own version is compared. The 5.2.0 sequence
 * adds a condition of its own, from the last session's version and the pending marks. The two
 * overrides at the top are shared by all migrators.
 */
#include "content/migrations/user_data_migrator.h"

#include <stdexcept>

#include "core/data/game_services.h"
#include "data/data_cache_local.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/reflect/type_registry.h"
#include "inventory/inventory_manager.h"
#include "services/app_id/application_id.h"
#include "services/core/services_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using pellwick::data::inventory::PlayerInventoryService;

namespace {

// Empty means that no override is set. As a function-local static it is built at the first call,
// whatever the order in which other statics are initialised.
std::optional<std::string>& AppVersionOverride() {
    static std::optional<std::string> version;
    return version;
}

// Not owned: whoever sets it keeps the service alive until it is replaced or set back to null.
PlayerInventoryService*& InventoryOverride() {
    static PlayerInventoryService* service = nullptr;
    return service;
}

engine::Version ParsedOrThrow(const std::string& text, const std::string& whose) {
    const auto parsed = engine::Version::Parse(text);
    if (!parsed)
        throw std::invalid_argument("the version \"" + text + "\" of " + whose + " cannot be read");
    return *parsed;
}

}  // namespace

void AUserDataMigrator::UseAppVersion(std::optional<std::string> version) {
    AppVersionOverride() = std::move(version);
}

void AUserDataMigrator::UseInventoryService(PlayerInventoryService* service) {
    InventoryOverride() = service;
}

// Looked up at each call, so a changed override takes effect at once. The callers in this file
// handle a null result.
PlayerInventoryService* AUserDataMigrator::playerInventoryService() const {
    if (InventoryOverride()) return InventoryOverride();
    return pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>();
}

engine::Version AUserDataMigrator::appVersion() {
    // The override is parsed at each call and never stored in `_appVersion`, so removing it brings
    // the real version back.
    if (AppVersionOverride()) return ParsedOrThrow(*AppVersionOverride(), "the application");
    if (!_appVersion) {
        const auto* identity = pellwick::app_id::ApplicationIdSettings::Instance();
        _appVersion = ParsedOrThrow(
            identity ? identity->Version() : pellwick::app_id::ApplicationIdStatic::Version(),
            "the application");
    }
    return *_appVersion;
}

engine::Version AUserDataMigrator::migratorVersion() {
    // A sub-migrator's version changes with its sequence, so it is read every time.
    if (!_migratorVersion || dynamic_cast<AUserDataSubMigrator*>(this))
        _migratorVersion = ParsedOrThrow(version(), "the migrator " + Name());
    return *_migratorVersion;
}

// Quantities of 0 and -1 both read as not migrated. So does a missing inventory, which lets a
// migration run without one.
bool AUserDataMigrator::Migrated() const {
    const PlayerInventoryService* inventory = playerInventoryService();
    return inventory && inventory->GetQuantity(HasMigratedKey()) > 0;
}

// Goes through the inventory manager if the asset refers to one, and otherwise writes to the
// service directly. With neither, nothing is recorded.
void AUserDataMigrator::SetMigrated(bool migrated) {
    const int32_t quantity = migrated ? 1 : -1;
    if (_inventoryManager) {
        _inventoryManager->SetDefaultItemQuantity(HasMigratedKey(), quantity);
    } else if (PlayerInventoryService* inventory = playerInventoryService()) {
        inventory->SetQuantity(HasMigratedKey(), quantity, true);
    }
}

void AUserDataMigrator::DebugClearMigration() {
    SetMigrated(false);
    if (PlayerInventoryService* inventory = playerInventoryService()) inventory->UploadNow();
}

// Equal versions count as due: a 5.2.0 migrator runs in application 5.2.0 but not in 5.1.9.
bool AUserDataMigrator::HasToMigrate() { return appVersion() >= migratorVersion(); }

bool AUserDataMigrator::TryDisplayPopup() {
    // A `uuid` of 0 stands for no popup.
    if (!hasMigratedDuringSession || uuid == 0) return false;
    uiflow::UIFlowManager::OpenElement(static_cast<uiflow::UIIds>(uuid), PopupPayload(),
                                       uiflow::OpenType::DEFAULT);
    return true;
}

void AUserDataMigrator::BeforeMigration() {
    // Only the flag is checked, not the version, so the preparation also runs for a migrator that
    // is not due yet.
    if (!Migrated()) DoBeforeMigration();
}

bool AUserDataMigrator::TryMigration() {
    if (Migrated() || !HasToMigrate()) return false;
    // The migrator's changes of the inventory and its flag reach the disk in one write: a kill
    // leaves the save as it was before the migration or as it is after it, never half.
    std::optional<PlayerInventoryService::WriteHold> hold;
    // Without an inventory or its main controller, the work runs with no hold. Holds can nest: a
    // sequence takes one here, and each step it runs comes through this method again.
    if (PlayerInventoryService* inventory = playerInventoryService();
        inventory && inventory->MainController())
        hold.emplace(inventory->HoldWrites());
    const bool result = DoMigration();
    // The mark does not depend on `result`: a run that found nothing to change is still done. An
    // exception in `DoMigration` skips this line, so the migrator stays due. Popup steps return
    // false from `AutoMigration` and wait for the claim.
    if (AutoMigration()) SetMigrated(true);
    hasMigratedDuringSession = true;
    return result;
}

bool AUserDataSubMigrator::TryDisplayPopup() {
    if (!HasMigratedDuringSession() || UIId() == 0) return false;
    // Enqueued, where the base class uses the default opening, because a sequence can open the
    // popups of several steps in one pass.
    uiflow::UIFlowManager::OpenElement(static_cast<uiflow::UIIds>(UIId()), PopupPayload(),
                                       uiflow::OpenType::ENQUEUE);
    return true;
}

// Unset entries are ignored, and an empty list counts as migrated, so `TryMigration` does nothing
// for it.
bool AUserDataSequenceMigrator::Migrated() const {
    for (const auto& sub : subMigrators) {
        if (sub && !sub->Migrated()) return false;
    }
    return true;
}

void AUserDataSequenceMigrator::DebugClearMigration() {
    // `SetMigrated` is empty for sequences, so this call only uploads the inventory; the flags are
    // cleared by the steps below.
    AUserDataMigrator::DebugClearMigration();
    for (const auto& sub : subMigrators) {
        if (sub) sub->DebugClearMigration();
    }
}

void AUserDataSequenceMigrator::DoBeforeMigration() {
    for (const auto& sub : subMigrators) {
        // This pass does not hand out the target version, so a step cannot count on `version()` in
        // its `DoBeforeMigration`.
        if (sub && !sub->Migrated()) sub->DoBeforeMigration();
    }
}

bool AUserDataSequenceMigrator::DoMigration() {
    for (const auto& sub : subMigrators) {
        if (!sub) continue;
        // Must come before `TryMigration`, which parses the step's version to see whether it is
        // due.
        sub->InitTargetVersion(targetVersion);
        if (!sub->Migrated()) sub->TryMigration();
    }
    // Reports a change whatever the steps returned.
    return true;
}

void AUserDataSequenceMigrator::MigrateStepsBeforeManagersStart() {
    for (const auto& sub : subMigrators) {
        if (!sub) continue;
        sub->InitTargetVersion(targetVersion);
        // `MigrateBeforeManagersStart` has no checks of its own, so both conditions are tested
        // here, after the target version is set.
        if (!sub->Migrated() && sub->HasToMigrate()) sub->MigrateBeforeManagersStart();
    }
}

bool AUserDataSequenceMigrator::TryDisplayPopup() {
    if (!HasMigratedDuringSession()) return false;
    bool opened = false;
    for (const auto& sub : subMigrators) {
        // Every step gets its call, even after one has opened its popup.
        if (sub && sub->TryDisplayPopup()) opened = true;
    }
    return opened;
}

bool UserDataSequenceMigrator5_2_0::IsDue() const {
    const std::string previous =
        GameServices::DataCacheLocal()
            ? GameServices::DataCacheLocal()->GetString("previous_session_version")
            : pellwick::data::DataCacheLocal::GetStringStatic("previous_session_version");
    int32_t pending = 0;
    // The marks are summed over the steps, so a single unclaimed popup keeps the sequence due
    // whatever the previous version was.
    if (const PlayerInventoryService* inventory = playerInventoryService()) {
        for (const auto& sub : SubMigrators()) {
            if (sub) pending += inventory->GetQuantity(PENDING_MIGRATION_PREFIX + sub->Name());
        }
    }
    // The trailing dot is part of the match: "6.0.3" qualifies, "6.1.0" does not.
    const bool fromSix = previous.find("6.0.") != std::string::npos;
    return pending > 0 || fromSix;
}

void UserDataSequenceMigrator5_2_0::DoBeforeMigration() {
    // Comes first so that the steps have read their data before any of them converts something.
    AUserDataSequenceMigrator::DoBeforeMigration();
    if (IsDue()) MigrateStepsBeforeManagersStart();
}

bool UserDataSequenceMigrator5_2_0::DoMigration() {
    // Read once, before the steps run, because a popup step can mark itself pending during the
    // run. When it is false, the steps keep their unmigrated state and are asked again at a later
    // start.
    const bool due = IsDue();
    if (due) AUserDataSequenceMigrator::DoMigration();
    return due;
}

void UserDataSequenceMigrator5_2_0::DebugClearMigration() {
    // Recreates the state of a player coming from 6.0, so `IsDue` holds through the version alone
    // once the pending marks are zeroed below.
    if (auto* store = GameServices::DataCacheLocal())
        store->SetString("previous_session_version", "6.0.0");
    if (PlayerInventoryService* inventory = playerInventoryService()) {
        for (const auto& sub : SubMigrators()) {
            if (sub) inventory->SetQuantity(PENDING_MIGRATION_PREFIX + sub->Name(), 0, true);
        }
    }
    AUserDataSequenceMigrator::DebugClearMigration();
}

// A part may stand anywhere in the id: "chest_trainingbagrare" matches by its beginning. The
// comparison is case-sensitive.
bool UserDataSequenceMigrator5_2_0::IsResourceFrom6_0_0(const std::string& resourceId) {
    for (const char* part :
         {GENERIC_TRAINING_BAG_ID_CONTAIN, GEAR_ID_CONTAIN, UNIFIED_POWER_ID_CONTAIN}) {
        if (resourceId.find(part) != std::string::npos) return true;
    }
    return false;
}

void MarkMigrationPending(const AUserDataMigrator& migrator) {
    auto* inventory =
        pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>();
    // Repeats the override rule of `playerInventoryService`, which is protected and out of reach
    // for a free function.
    if (InventoryOverride()) inventory = InventoryOverride();
    if (inventory)
        inventory->SetQuantity(
            UserDataSequenceMigrator5_2_0::PENDING_MIGRATION_PREFIX + migrator.Name(), 1, true);
}

REGISTER_TYPE(AUserDataMigrator, engine::Object) {
    type.FullName("Game.Migrators.AUserDataMigrator");
    type.Field("uuid", &AUserDataMigrator::uuid, engine::Optional);
    type.Field("_inventoryManager", &AUserDataMigrator::_inventoryManager, engine::Optional);
}

REGISTER_TYPE(APersistentDataMigrator, AUserDataMigrator) {
    type.FullName("Game.Migrators.APersistentDataMigrator");
}

REGISTER_TYPE(AUserDataSubMigrator, AUserDataMigrator) {
    type.FullName("Game.Migrators.AUserDataSubMigrator");
}

REGISTER_TYPE(AUserDataSequenceMigrator, AUserDataMigrator) {
    type.FullName("Game.Migrators.AUserDataSequenceMigrator");
    // Not optional, unlike the list below: the sequence and its steps all take their version from
    // it.
    type.Field("targetVersion", &AUserDataSequenceMigrator::targetVersion);
    type.Field("subMigrators", &AUserDataSequenceMigrator::subMigrators, engine::Optional);
}

REGISTER_TYPE(UserDataSequenceMigrator5_2_0, AUserDataSequenceMigrator) {
    type.FullName("Game.Migrators.UserDataSequenceMigrator5_2_0");
}

}  // namespace game
