// The migration framework and the version records over the real typed inventory, the player
// inventory service and the device store, with small hand-written old saves.

#include "../inventory/inventory_fixture.h"
#include "content/migrations/migrators_manager.h"
#include "content/migrations/user_data_migrator.h"
#include "content/remote/addressable_cdn.h"
#include "content/remote/dynamic_addressable_cdn_manager.h"
#include "content/versioning_tool.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/content_store.h"
#include "engine/assets/resources.h"
#include "engine/async/workers.h"
#include "engine/base/project_root.h"
#include "engine/reflect/type_registry.h"
#include "inventory/currencies/currency.h"
#include "support/allocation_counter.h"

namespace game {
namespace {

/// A migrator of a given version that counts its runs.
class CountingMigrator : public AUserDataMigrator {
public:
    // The version and flags come from plain members, so that a test can shape each migrator before
    // the manager reads it.
    std::string version() const override { return _version; }
    bool AutoMigration() const override { return _auto; }
    bool DisplayInPopup() const override { return _popup; }
    bool DoMigration() override {
        // The run is counted before the throw, so an attempt that fails still shows up in `runs`.
        ++runs;
        if (_throws) throw std::runtime_error("broken save");
        return _changes;
    }
    // The default of 1.0.0 lies below the app versions that the starts here use, so a migrator
    // whose version is left alone is due.
    std::string _version = "1.0.0";
    bool _auto = true;
    bool _popup = true;
    // This is what DoMigration returns. A run that returns false is still flagged as done, as
    // UnchangedMigrator shows.
    bool _changes = true;
    bool _throws = false;
    int runs = 0;
};

// It sets no version itself: once its sequence has run it reports the target version of that
// sequence, which the 5.2.0 test checks.
class CountingSubMigrator : public AUserDataSubMigrator {
public:
    bool DoMigration() override {
        ++runs;
        return true;
    }
    int runs = 0;
};

class PersistentMigrator : public APersistentDataMigrator {
public:
    // This lies far above the 7.2.0 that the tests use as the app version, yet the migrator runs,
    // so the version check does not hold back a persistent one.
    std::string version() const override { return "99.0.0"; }
    bool DoMigration() override {
        ++runs;
        return true;
    }
    int runs = 0;
};

}  // namespace

// Registration lets ReadDataAsset build the type from a `type: CountingMigrator` line, as the
// screen test does. The empty body registers no members, so tests set them in code.
REGISTER_TYPE(CountingMigrator, AUserDataMigrator) {}
REGISTER_TYPE(CountingSubMigrator, AUserDataSubMigrator) {}
REGISTER_TYPE(PersistentMigrator, APersistentDataMigrator) {}

namespace {

class MigrationsTest : public testing::TypedInventoryTest {
protected:
    // The app version override is static and would reach into the next test, so it is dropped
    // first. The objects made here go before the base fixture takes down what it set up.
    void TearDown() override {
        AUserDataMigrator::UseAppVersion(std::nullopt);
        for (engine::Object* made : madeObjects) engine::Object::DestroyImmediate(made);
        TypedInventoryTest::TearDown();
    }
    // Makes an object and keeps it for TearDown. The name matters: a migrator's flag is held in
    // the inventory under "migration." plus this name, so two migrators of one name would share a
    // flag.
    template <class T>
    T& Make(const std::string& name) {
        T& made = engine::New<T>();
        made.SetName(name);
        madeObjects.push_back(&made);
        return made;
    }
    /// A manager over the migrators, started as a game start does.
    MigratorsManager& StartManager(std::vector<AUserDataMigrator*> migrators) {
        std::string yaml = "type: Game.Migrators.MigratorsManager\n";
        auto* read = dynamic_cast<MigratorsManager*>(engine::Resources::ReadDataAsset(
            engine::AssetDatabase::ReadYamlText(yaml, "test"), "test", "MigratorsManager"));
        // The manager is noted before it starts, because DoStart may throw and TearDown must still
        // destroy it.
        madeObjects.push_back(read);
        // The text above lists no migrators, so they are put in by hand, in the order given,
        // before the start goes through them.
        for (AUserDataMigrator* migrator : migrators) Manager(*read).emplace_back(migrator);
        // A new manager with the same inventory acts as the next launch: what an earlier start
        // flagged is still flagged, while the popup state starts afresh.
        read->BeforeStart();
        read->DoStart();
        return *read;
    }
    // Migrators() gives read-only access to the manager's own list. Casting the const away from
    // that reference lets a test fill the list itself rather than a copy.
    static std::vector<engine::Ref<AUserDataMigrator>>& Manager(MigratorsManager& manager) {
        return const_cast<std::vector<engine::Ref<AUserDataMigrator>>&>(manager.Migrators());
    }
    std::vector<engine::Object*> madeObjects;
};

TEST_F(MigrationsTest, ADueMigratorRunsOnceAndIsFlaggedInTheInventory) {
    AUserDataMigrator::UseAppVersion("7.2.0");
    auto& due = Make<CountingMigrator>("DueMigrator");
    due._version = "7.2.0";
    auto& later = Make<CountingMigrator>("LaterMigrator");
    later._version = "7.2.1";
    auto& unchanged = Make<CountingMigrator>("UnchangedMigrator");
    unchanged._changes = false;
    MigratorsManager& manager = StartManager({&due, &later, &unchanged});
    EXPECT_EQ(due.runs, 1);
    EXPECT_EQ(later.runs, 0);
    EXPECT_EQ(unchanged.runs, 1);
    EXPECT_EQ(Held("migration.DueMigrator"), 1);
    // Returning false from DoMigration does not leave a migrator open: it ran, so it is marked and
    // will not be tried again.
    EXPECT_EQ(Held("migration.UnchangedMigrator"), 1);
    // The key must be absent altogether, since a waiting migrator gets no entry, not even one of
    // zero.
    EXPECT_FALSE(inventory->InventoryMap().contains("migration.LaterMigrator"));
    EXPECT_TRUE(manager.HasToDisplayMigrationPopup());
    EXPECT_TRUE(manager.IsStarted());

    // The next start runs nothing again; a developer clear (-1) makes it due once more.
    Restart();
    MigratorsManager& second = StartManager({&due});
    EXPECT_EQ(due.runs, 1);
    // The popup speaks for the current start. Nothing ran in this one, so the run of the start
    // before does not bring it up again.
    EXPECT_FALSE(second.HasToDisplayMigrationPopup());
    due.DebugClearMigration();
    // Clearing keeps the entry and sets it to -1, so a check for the key alone would take this
    // migrator for done.
    EXPECT_EQ(Held("migration.DueMigrator"), -1);
    StartManager({&due});
    EXPECT_EQ(due.runs, 2);
}

// Covers the comparison behind HasToMigrate, then what a version that cannot be read does to a
// whole start.
TEST_F(MigrationsTest, VersionsOfTwoPartsSortBelowThreeAndUnreadableOnesStopTheStart) {
    const struct {
        const char* app;
        const char* migrator;
        bool due;
    } cases[] = {{"7.2", "7.2.0", false},    {"7.2.0", "7.2", true}, {"7.10.0", "7.9.3", true},
                 {"5.5.23", "5.5.23", true}, {"5.2", "5.2", true},   {"1.0.0", "1.0.1", false}};
    // Parts compare as numbers, so app 7.10.0 is above 7.9.3 because 10 is greater than 9. A
    // missing part sorts below zero: app 7.2 is below 7.2.0 and that migrator waits, while app
    // 7.2.0 is above 7.2 and that one is due.
    for (const auto& c : cases) {
        AUserDataMigrator::UseAppVersion(c.app);
        // Both versions go into the name, so each case has a flag key of its own.
        auto& migrator = Make<CountingMigrator>(std::string("V") + c.app + "_" + c.migrator);
        migrator._version = c.migrator;
        EXPECT_EQ(migrator.HasToMigrate(), c.due) << c.app << " " << c.migrator;
    }
    AUserDataMigrator::UseAppVersion("7.2.0");
    auto& broken = Make<CountingMigrator>("BrokenVersion");
    broken._version = "seven";
    auto& after = Make<CountingMigrator>("AfterBroken");
    // The exception leaves the start itself. `after` has the default 1.0.0 and would be due, but
    // it comes later in the list and is not reached, so one bad version holds up those behind it.
    EXPECT_THROW(StartManager({&broken, &after}), std::invalid_argument);
    EXPECT_EQ(after.runs, 0);
}

// Compares three ways a migrator can escape being settled by its first run: by throwing, by not
// being automatic, and by being persistent.
TEST_F(MigrationsTest, AFailingMigratorStaysUnmarkedAndOnlyPersistentOnesRunEveryStart) {
    AUserDataMigrator::UseAppVersion("7.2.0");
    auto& failing = Make<CountingMigrator>("FailingMigrator");
    failing._throws = true;
    auto& manual = Make<CountingMigrator>("ManualMigrator");
    manual._auto = false;
    auto& persistent = Make<PersistentMigrator>("PersistentMigrator");
    EXPECT_THROW(StartManager({&failing}), std::runtime_error);
    // The flag is written after a run that succeeds, so a throw leaves no entry and the migrator
    // remains due.
    EXPECT_FALSE(inventory->InventoryMap().contains("migration.FailingMigrator"));
    // Two launches in a row over the same inventory. A migrator that the first one settles would
    // have one run at the end, not two.
    for (int start = 0; start < 2; ++start) {
        MigratorsManager& manager = StartManager({&manual, &persistent});
        EXPECT_TRUE(manager.HasToDisplayMigrationPopup());  // only the manual one counts
    }
    // With AutoMigration false the start still runs the migrator, but does not settle it, so the
    // second start runs it again.
    EXPECT_EQ(manual.runs, 2);
    EXPECT_EQ(persistent.runs, 2);
    // The persistent migrator is marked as well, yet the mark did not stop its second run. The
    // amount is 1 after two runs, so the mark is set and not added up.
    EXPECT_EQ(Held("migration.PersistentMigrator"), 1);
    // Started alone, a persistent migrator gives the popup nothing to show, and trying to open it
    // answers false rather than failing.
    MigratorsManager& onlyPersistent = StartManager({&persistent});
    EXPECT_FALSE(onlyPersistent.HasToDisplayMigrationPopup());
    EXPECT_FALSE(onlyPersistent.TryOpenMigrationPopup());
}

// The sequence has a second condition besides its version: the version seen in the previous
// session, read from the local cache. The target 5.2.0 is below the app's 7.2.0, so that second
// condition decides here.
TEST_F(MigrationsTest, The5_2_0SequenceRunsOnlyFromA6_0BuildOrWhileAClaimIsPending) {
    AUserDataMigrator::UseAppVersion("7.2.0");
    auto& sub = Make<CountingSubMigrator>("EventPatch5_2_0");
    std::string yaml = "type: Game.Migrators.UserDataSequenceMigrator5_2_0\ntargetVersion: 5.2.0\n";
    auto* sequence = dynamic_cast<UserDataSequenceMigrator5_2_0*>(
        engine::Resources::ReadDataAsset(engine::AssetDatabase::ReadYamlText(yaml, "test"), "test",
                                         "UserDataSequenceMigrator5_2_0"));
    madeObjects.push_back(sequence);
    // The part has to be in the sequence before the first start, as the sequence is what runs it;
    // it is not in the manager's list.
    const_cast<std::vector<engine::Ref<AUserDataSubMigrator>>&>(sequence->SubMigrators())
        .emplace_back(&sub);
    auto* local = GameServices::DataCacheLocal();
    ASSERT_TRUE(local);
    // A fresh save, then one last seen on 5.9.0: nothing runs or is marked.
    for (const char* previous : {"", "5.9.0"}) {
        local->SetString("previous_session_version", previous);
        StartManager({sequence});
        EXPECT_EQ(sub.runs, 0) << previous;
        // Staying unmarked matters: were the sequence flagged on these starts, the 6.0.3 start
        // below would skip it.
        EXPECT_FALSE(sequence->Migrated()) << previous;
    }
    // 6.0.3 shows that a later patch of 6.0 counts too, not just 6.0.0.
    local->SetString("previous_session_version", "6.0.3");
    StartManager({sequence});
    EXPECT_EQ(sub.runs, 1);
    EXPECT_EQ(sub.version(), "5.2.0");
    EXPECT_TRUE(sequence->Migrated());
    EXPECT_TRUE(UserDataSequenceMigrator5_2_0::IsResourceFrom6_0_0("chest_trainingbag_3"));
    EXPECT_FALSE(UserDataSequenceMigrator5_2_0::IsResourceFrom6_0_0("currency_trophies"));

    // A developer clear brings the whole sequence back for the next start.
    sequence->DebugClearMigration();
    // Clearing the flag would not be enough for a player whose previous version is outside 6.0, so
    // the clear also writes 6.0.0 into the cache. The next start then meets both conditions.
    EXPECT_EQ(local->GetString("previous_session_version"), "6.0.0");
    StartManager({sequence});
    EXPECT_EQ(sub.runs, 2);
}

// ---- version records ------------------------------------------------------------------------

TEST_F(MigrationsTest, VersionsCompareByIntegerPartsAndUnreadableOnesAreNeither) {
    // The question is asked of `given` against `event`: for 5.10.0 and 5.9.1 the given version is
    // the lower one, so inferior is true.
    const struct {
        const char* event;
        const char* given;
        bool inferior;
        bool superior;
    } cases[] = {
        {"5.10.0", "5.9.1", true, false}, {"5.9.1", "5.10.0", false, true},
        {"5.10", "5.9.1", false, false},  {"1.0.0", "1.0.0", false, false},
        {"7", "6", false, false},         {"7.a.0", "6.0.0", false, false},
        {"0.0.0", "5.2.0", false, true},
    };
    // Both directions are checked for each pair, because false from one does not mean true from
    // the other. Equal versions, versions without three parts and versions with a letter answer
    // false twice.
    for (const auto& c : cases) {
        EXPECT_EQ(VersioningTool::IsVersionInferior(c.event, c.given), c.inferior)
            << c.event << " " << c.given;
        EXPECT_EQ(VersioningTool::IsVersionSuperior(c.event, c.given), c.superior)
            << c.event << " " << c.given;
    }
    // The first two parts decide: 5.9.1 and 5.9.3 share 5.9, while 5.10.0 does not.
    EXPECT_TRUE(VersioningTool::IsSameMinorVersion("5.9.1", "5.9.3"));
    EXPECT_FALSE(VersioningTool::IsSameMinorVersion("5.9.1", "5.10.0"));
    // Even the same text twice is no match when it has no minor part to compare.
    EXPECT_FALSE(VersioningTool::IsSameMinorVersion("7", "7"));
}

TEST_F(MigrationsTest, AStartAfterAnUpdateRewritesThePreviousVersionAndKeepsTheFirst) {
    engine::SceneObject& holder = engine::SceneObject::Create("VersioningTool");
    auto& tool = holder.AddComponent<VersioningTool>();
    // The running version has to be set before DoStart, which compares it with the recorded one
    // and then records it.
    tool.UseRunningVersion("5.10.0");
    tool.DoStart();
    EXPECT_FALSE(VersioningTool::HasChangedVersionThisSession());
    EXPECT_FALSE(tool.IsOldPlayer());
    // With no earlier version on record, the start writes the running one, so it counts neither as
    // an update nor as an old player.
    EXPECT_EQ(tool.GetPreviousVersion(), "5.10.0");

    // An old save: the version sits only in the device preference, as older builds kept it.
    auto* cache = GameServices::DataCache();
    ASSERT_TRUE(cache);
    // The first start has just recorded 5.10.0 in the file. Blanking it leaves the device
    // preference set next as the one place that holds a version.
    cache->SetStringInFile(VersioningTool::PREVIOUS_SESSION_VERSION_KEY, "", false, true);
    GameServices::DataCacheLocal()->SetString(VersioningTool::PREVIOUS_SESSION_VERSION_KEY,
                                              "5.9.1");
    // A second tool on a new object plays the next launch. HasChangedVersionThisSession is static,
    // so from here it answers for this start.
    auto& updated = engine::SceneObject::Create("Updated").AddComponent<VersioningTool>();
    updated.UseRunningVersion("5.10.0");
    updated.DoStart();
    EXPECT_TRUE(VersioningTool::HasChangedVersionThisSession());
    EXPECT_EQ(cache->GetStringFromFile(VersioningTool::PREVIOUS_SESSION_VERSION_KEY), "5.10.0");
    // The first version stays 5.10.0: the older 5.9.1 found on the device counts as the previous
    // version and is not copied into this record.
    EXPECT_EQ(cache->GetStringFromFile(VersioningTool::FIRST_SESSION_VERSION_KEY), "5.10.0");
}

TEST_F(MigrationsTest, ThePowerPatchesRoundHalvesToEvenAndLeaveAZeroPowerAlone) {
    // A quarter of the gap goes to each terrain: 310.4 - 300 = 10.4, and 10.4 / 4 = 2.6 gives 3.
    EXPECT_EQ(TrainingPatchQuantity(310.4f, 300), 3);
    // A player already ahead of the opponents gets 0 and not a negative amount, so the patch
    // cannot take levels away.
    EXPECT_EQ(TrainingPatchQuantity(290.0f, 300), 0);
    EXPECT_EQ(PatchedTrainingLevels1_14({0, 0, 0, 0}, 100, 120),
              (std::vector<int32_t>{0, 0, 0, 0}));
    // Each level grows by the ratio of the two powers: 10 * 50 / 40 = 12.5. Rounding halves up
    // would give 13.
    EXPECT_EQ(PatchedTrainingLevels1_14({10, 10, 10, 10}, 40, 50),
              (std::vector<int32_t>{12, 12, 12, 12}));  // 12.5 rounds to 12
    std::string yaml =
        "type: Game.Patch.AI1_14BalancingImport\nTROPHIES: [200, 300, 400]\n"
        "POWER_LEVEL: [20, 30, 40]\n";
    auto* table = dynamic_cast<AI1_14BalancingImport*>(engine::Resources::ReadDataAsset(
        engine::AssetDatabase::ReadYamlText(yaml, "test"), "test", "AI1_14BalancingImport"));
    madeObjects.push_back(table);
    // The step must lie strictly below the trophies, so 300, a step itself, gives 200.
    EXPECT_EQ(table->GetClosestTrophyStep(300), 200);
    EXPECT_EQ(table->GetClosestTrophyStep(150), 200);  // no step before the first one
    // 500 is past the last step, 400, and raises an error instead of falling back to that step.
    EXPECT_THROW(table->GetClosestTrophyStep(500), std::runtime_error);
    // The power lookup, unlike the step lookup, takes the entry of the very value given: 300 gives
    // 30.
    EXPECT_FLOAT_EQ(table->GetRecommendedPowerForTrophy(300), 30);
}

TEST_F(MigrationsTest, ANewTrophyHighFetchesTheContentItUnlocks) {
    namespace fs = std::filesystem;
    // The real served bundles are copied to the folder of the test's own server, so the downloads
    // take the normal path.
    const fs::path served = engine::ProjectRoot() / "assets/remote/content/content";
    fs::create_directories(options.contentDir / "content");
    for (const auto& file : fs::directory_iterator(served))
        if (file.is_regular_file())
            fs::copy_file(file.path(), options.contentDir / "content" / file.path().filename());
    engine::ContentSettings settings;
    settings.shippedFolder = engine::ProjectRoot() / "assets/content/shipped";
    // The cache lies in the test's folder, so nothing fetched by an earlier run can make content
    // look present.
    settings.cacheFolder = folder / "content-cache";
    engine::Content::Configure(settings);
    const auto updated = engine::Content::UpdateCatalogs({"catalog"});
    Await(updated);
    ASSERT_EQ(updated.Result().size(), 1u);
    const std::vector<std::string> gallery{"gallery/trophy_banner"};
    // The gallery has to be missing at this point, or its size of 0 at the end would prove
    // nothing.
    ASSERT_GT(engine::Content::DownloadSize(gallery), 0);

    auto& service = engine::New<addressables_cdn::AddressableCDN>();
    madeObjects.push_back(&service);
    auto* manager = dynamic_cast<addressables_cdn::DynamicAddressableCDNManager*>(
        engine::Resources::ReadDataAsset(engine::AssetDatabase::ReadYamlText(
                                             "type: AddressablesCDN.DynamicAddressableCDNManager\n"
                                             "trophiesCurrency: Currencies/Trophies\n"
                                             "addressableCdnSettings: AddressableCDNSettings\n",
                                             "test"),
                                         "test", "DynamicAddressableCDNManager"));
    madeObjects.push_back(manager);
    // The service is handed over before the start, because the start already begins to download.
    manager->UseService(&service);
    manager->DoStart();
    const auto settle = [&] {
        // A few frames for the work to begin, then until it has ended (at most 30 s of real
        // time: downloads on a loaded machine are slow).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Before the work begins both checks look idle, so quiet counts from the 32nd frame on
            // (i = 31). The workers are checked as well as the download flag, as work may still be
            // in flight after the flag drops.
            if (i > 30 && !addressables_cdn::AddressableCDN::IsDownloadingAssets() &&
                engine::Workers::InFlight() == 0)
                return;
        }
        // This marks the test as failed but does not end it, so the checks after a timeout still
        // run.
        ADD_FAILURE() << "the downloads did not end within 30 s";
    };
    settle();
    // The optional content follows the start unasked; the gallery waits for 300 trophies.
    EXPECT_EQ(engine::Content::DownloadSize({"road_races"}), 0);
    // A change that reaches the recorded high examines the entries, which the frame of the
    // change lists in room kept from the start (a high often comes at a race's finish). The
    // first examination makes the manager's own bookkeeping of its tasks.
    const Currency* trophies = engine::Resources::Load<Currency>("Currencies/Trophies");
    ASSERT_TRUE(trophies);
    // The change passed below has to reach the recorded high, or the manager would have no reason
    // to examine its entries and the count of 0 would mean nothing.
    ASSERT_GE(trophies->CurrentValue(), trophies->MaxCurrencyReached());
    size_t allocations = 0;
    for (int examination = 0; examination < 2; ++examination) {
        {
            // The counter lives in its own block around the one call, which keeps the allocations
            // of settle() out of the count.
            engine::testing::AllocationCounter counter;
            manager->OnTrophiesChanged(trophies->CurrentValue(), 0);
            // Each round overwrites the result, so the second examination is the one judged, after
            // the first has made its bookkeeping.
            allocations = counter.Count();
        }
        settle();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    // Examining the entries again at the same trophies must not fetch what is still locked.
    EXPECT_GT(engine::Content::DownloadSize(gallery), 0);
    // 120 trophies leave the gallery locked; the 200 that follow bring the grants to 320, past the
    // 300 it waits for.
    Grant({{"currency_trophies", 120}});
    settle();
    EXPECT_GT(engine::Content::DownloadSize(gallery), 0);
    Grant({{"currency_trophies", 200}});
    settle();
    EXPECT_EQ(engine::Content::DownloadSize(gallery), 0);
    // The manager is stopped before the store is reset, since it works on that store. The store's
    // settings are static and point into this test's folder, so they must not outlive it.
    manager->DoDestroy();
    engine::Content::Reset();
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(MigrationsTest, AMigratorWithItsOwnScreenOpensItAndAnUnknownScreenStopsTheCall) {
    AUserDataMigrator::UseAppVersion("7.2.0");
    // This one is read from text because it needs a uuid, which is what ties it to a screen; Make
    // would leave it without one.
    auto* withScreen = dynamic_cast<CountingMigrator*>(engine::Resources::ReadDataAsset(
        engine::AssetDatabase::ReadYamlText("type: CountingMigrator\nuuid: 61\n", "test"), "test",
        "ScreenMigrator"));
    ASSERT_NE(withScreen, nullptr);
    madeObjects.push_back(withScreen);
    auto& plain = Make<CountingMigrator>("PlainMigrator");
    // The plain migrator comes first in the list, so the manager has to get past one without a
    // screen to reach the other.
    MigratorsManager& manager = StartManager({&plain, withScreen});
    ASSERT_TRUE(manager.HasToDisplayMigrationPopup());
    EXPECT_FALSE(plain.TryDisplayPopup()) << "no screen of its own";
    // No flow is configured here, so the opening of the migrator's screen (61, PopUpMigrator)
    // fails as the flow says, naming the screen asked for.
    try {
        manager.TryOpenMigrationPopup();
        ADD_FAILURE() << "the screen was not asked for";
    } catch (const std::exception& error) {
        // Finding the name in the message shows that the right screen was asked for, and not just
        // that something threw.
        EXPECT_NE(std::string(error.what()).find("PopUpMigrator"), std::string::npos)
            << error.what();
    }
    // The attempt is used up when it is made, not when it succeeds: the first call threw, and the
    // second still answers false.
    EXPECT_FALSE(manager.TryOpenMigrationPopup()) << "asked once a start";
}

}  // namespace
}  // namespace game
