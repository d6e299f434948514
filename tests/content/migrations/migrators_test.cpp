// The migrators over the real typed inventory, the player inventory service, the device store
// and the shipped rarities: the arithmetic of the old power, the bag conversion, the daily keys'
// age, the items model's moves, the reward conversions and the claims of the update popups.

#include <array>
#include <set>

#include "../../inventory/inventory_fixture.h"
#include "analytics/tracking/session_tracker_service.h"
#include "content/migrations/early_migrators.h"
#include "content/migrations/event_migrators.h"
#include "content/migrations/gear_power.h"
#include "content/migrations/items_model_migration.h"
#include "content/migrations/migration_lookups.h"
#include "content/migrations/migration_popups.h"
#include "content/migrations/power_migrators.h"
#include "content/migrations/reward_migrators.h"
#include "content/migrations/training_bag_migrators.h"
#include "content/migrations/user_data_migrator.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/files.h"
#include "engine/storage/preferences.h"
#include "engine/time/random.h"
#include "progression/training/training_data.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/resource_kinds.h"

namespace game {
namespace {

/// A migrator that changes two entries and flushes the store between them, as a grant does.
class TwoStepMigrator : public AUserDataMigrator {
public:
    // The version lies below the 7.2.10 that the fixture sets as the app version.
    std::string version() const override { return "1.0.0"; }
    // Runs in three stages: the first write, a save of the whole store, then the second write or a
    // throw. The save in the middle is what could put half a migration on the disk, and the throw
    // comes after it so that the failure finds the first step already made.
    bool DoMigration() override {
        InventoryManager::Instance()->SetQuantity("currency_softcurrency", 999);
        // Records that there was a cache to save. Without a cache the flush is skipped and the
        // test would prove nothing, so the test checks this flag as well.
        flushedMidway = GameServices::DataCache() != nullptr;
        if (flushedMidway) GameServices::DataCache()->Save();
        if (_throws) throw std::runtime_error("the second step failed");
        InventoryManager::Instance()->SetQuantity("currency_hardcurrency", 77);
        return true;
    }
    bool _throws = false;
    bool flushedMidway = false;
};

}  // namespace

// The unnamed namespace is closed before this macro and opened again after it, so the registration
// is expanded directly in namespace game. The class can still be named here, because names of an
// unnamed namespace are visible in the one around it.
REGISTER_TYPE(TwoStepMigrator, AUserDataMigrator) {}

namespace {

using testing::TypedInventoryTest;

// Adds three things to the typed inventory fixture: a fixed app version, the rarity manager for
// the tests that ask for it, and a list of objects to destroy at the end. Migrators are mostly run
// by hand on entries that the test has just written.
class MigratorsTest : public TypedInventoryTest {
protected:
    // The base fixture is set up first. The app version is then fixed, so that the results do not
    // depend on the version of the build that runs the tests.
    void SetUp() override {
        TypedInventoryTest::SetUp();
        AUserDataMigrator::UseAppVersion("7.2.10");
    }
    // Undoes the setup in reverse: the version override is static and would outlive the test, and
    // the rarities and made objects go while the base fixture still stands.
    void TearDown() override {
        AUserDataMigrator::UseAppVersion(std::nullopt);
        if (rarities) rarities->DoDestroy();
        for (engine::Object* made : madeObjects) engine::Object::DestroyImmediate(made);
        TypedInventoryTest::TearDown();
    }
    // Creates an engine object, names it and leaves its destruction to TearDown, so a test must
    // not destroy it itself. The name matters: the stored flag is looked up as "migration." plus
    // this name, so two objects of one class under different names count as two migrators.
    template <class T>
    T& Make(const std::string& name) {
        T& made = engine::New<T>();
        made.SetName(name);
        madeObjects.push_back(&made);
        return made;
    }
    // Loads the rarity manager and starts it by hand; TearDown calls the matching DoDestroy. The
    // result goes into the field because ASSERT_NE can only be used in a function that returns
    // void.
    void StartRarities() {
        rarities = engine::Resources::Load<RarityManager>("Game/RarityManager");
        ASSERT_NE(rarities, nullptr);
        rarities->DoStart();
    }
    // Saves the store first and then reads the inventory file, so the text shows the inventory as
    // it is now. A missing file gives an empty string. Because of the save, it can't be used to
    // ask what an earlier flush left on the disk.
    std::string StoredInventory() {
        GameServices::DataCache()->Save();
        return engine::Files::Read(folder / "saves/DataCacheLocal/PlayerInventory.Inventory")
            .value_or("");
    }
    pellwick::data::DataCacheLocal& Local() { return *GameServices::DataCacheLocal(); }

    // Null unless the test called StartRarities; TearDown checks for that.
    RarityManager* rarities = nullptr;
    // Filled by Make and emptied of live objects by TearDown.
    std::vector<engine::Object*> madeObjects;
};

// ---- the framework's one write ---------------------------------------------------------------

TEST_F(MigratorsTest, AMigratorsChangesAndItsFlagReachTheDiskTogether) {
    auto& migrator = Make<TwoStepMigrator>("TwoStepMigrator");
    const std::string before = StoredInventory();
    ASSERT_TRUE(migrator.TryMigration());
    EXPECT_TRUE(migrator.flushedMidway);
    const std::string after = StoredInventory();
    // The flag is an ordinary inventory entry with quantity 1, so it is stored in the same file as
    // the quantities that the migration changes.
    EXPECT_NE(after.find("\"migration.TwoStepMigrator\",\"quantity\":1"), std::string::npos);
    EXPECT_NE(after.find("\"currency_hardcurrency\",\"quantity\":77"), std::string::npos);

    // A failure after the first step leaves the disk as it was before the migration: the
    // flush between the steps wrote the old inventory, not half of the new.
    auto& failing = Make<TwoStepMigrator>("FailingTwoStepMigrator");
    failing._throws = true;
    // The first run left 999 and the failing run writes 999 again. The quantity has to differ from
    // 999 beforehand, or a first step that leaked to the disk would look the same as no change.
    Grant({{"currency_softcurrency", 1}});
    const std::string beforeFailure = StoredInventory();
    EXPECT_THROW(failing.TryMigration(), std::runtime_error);
    // Reads the file directly. StoredInventory would save first and so replace the very content
    // that is being checked.
    EXPECT_EQ(engine::Files::Read(folder / "saves/DataCacheLocal/PlayerInventory.Inventory")
                  .value_or(""),
              beforeFailure);
    EXPECT_EQ(before.find("migration.FailingTwoStepMigrator"), std::string::npos);
}

// ---- gear power and gems ---------------------------------------------------------------------

TEST_F(MigratorsTest, TheOldGearsGiveTheirChainPowerAndGemsPerRarity) {
    const struct {
        std::vector<std::pair<std::string, int32_t>> held;
        int32_t gearPower;
        std::array<int32_t, 4> counts;  // common, rare, epic, legendary
        int32_t gems;                   // 2, 5, no epic entry, 80
    } cases[] = {
        {{}, 0, {0, 0, 0, 0}, 0},
        {{{"gear_05-c_legendary", 1}}, 260, {0, 0, 0, 1}, 80},
        {{{"gear_01-d_rare", 3}, {"gear_03-a_epic", 2}}, 95, {0, 3, 2, 0}, 15},
        {{{"gear_02-b_common", 4}}, 0, {4, 0, 0, 0}, 8},
    };
    // The table has no epic entry, and a rarity without an entry counts as 0 gems. Three rare and
    // two epic gears give 3 * 5 + 2 * 0 = 15, and four common ones give 4 * 2 = 8.
    GearsGemsCompensator table{{{"common", 2}, {"rare", 5}, {"legendary", 80}}};
    for (const auto& c : cases) {
        for (const auto& [id, quantity] : c.held) inventory->SetQuantity(id, quantity);
        auto items = GearPowerComputer::FillOldRankItems(*manager);
        // The list has 80 entries in every case, even in the first one where no gear is held, so
        // its size says nothing about what the player owns.
        ASSERT_EQ(items.size(), 80u);
        EXPECT_EQ(GearPowerComputer::GetGearsPower(items), c.gearPower);
        const auto counts = GearPowerComputer::GetGearsRaritiesQuantities(*manager);
        ASSERT_EQ(counts.size(), 4u);
        // The counts come as pairs in the order of GearPowerComputer::Rarities, and a rarity with
        // no gears is still listed with 0. The expected array relies on that order.
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(counts[i].first, GearPowerComputer::Rarities[i]);
            EXPECT_EQ(counts[i].second, c.counts[i]) << counts[i].first;
        }
        EXPECT_EQ(table.GetGearsCompensation(*manager), c.gems);
        // The cases share one inventory, so each one takes its gears back; otherwise they would
        // add to the next case's power and counts.
        for (const auto& [id, quantity] : c.held) inventory->SetQuantity(id, 0);
    }
    // All gears are back at 0 here, so the whole old total of 120 comes from this entry.
    inventory->SetQuantity("power_unit", 120);
    EXPECT_FLOAT_EQ(GearPowerComputer::GetOldTotalPower(*manager), 120);
    // Starts with a value other than the expected one, to show that a failed lookup clears the
    // output and does not just leave it alone. Index 4 is the first one past the four rarities.
    std::string rarity = "x";
    EXPECT_FALSE(GearPowerComputer::TryGetRarityFromRankIndex(4, rarity));
    EXPECT_EQ(rarity, "");
}

// The expected values fit this rule: the next power is scaled by previous / trophiesPower, split
// in four and rounded up. 120 / 100 * 200 / 4 = 60, and 60 / 24 * 11.5 / 4 = 7.19 becomes 8. With
// no trophies power there is nothing to divide by, and the previous power is added: (200 + 50) / 4
// = 62.5 becomes 63. A player behind their trophies, 90 against 100, loses nothing and gets 200 /
// 4 = 50.
TEST_F(MigratorsTest, FourStatsKeepThePlayersLeadOverTheirTrophies) {
    const struct {
        float trophiesPower, previous, next;
        int32_t each;
    } cases[] = {{100, 120, 200, 60}, {0, 50, 200, 63}, {100, 90, 200, 50}, {24, 60, 11.5f, 8}};
    for (const auto& c : cases) {
        std::array<int32_t, 4> stats{};
        PowerPatcher::Patch4Stats(c.trophiesPower, c.previous, c.next, stats);
        EXPECT_EQ(stats, (std::array<int32_t, 4>{c.each, c.each, c.each, c.each}))
            << c.trophiesPower << " " << c.previous << " " << c.next;
    }
    OldPowerComputer empty;
    float power = 0;
    // A computer without any data throws; it does not return false, so a caller can't read the
    // result as "no old power".
    EXPECT_THROW(empty.TryComputeOldPower(100, power), std::runtime_error);
}

// ---- training bags ---------------------------------------------------------------------------

TEST_F(MigratorsTest, GenericBagsTakeDistinctTerrainsAndKeepTheirRarity) {
    // The terrains are drawn at random, and the fixed seed makes a failing draw repeatable.
    engine::Random::Seed(7);
    // The result keeps the length and order of the input. The empty string in second place stays
    // an empty slot, so callers can match old and new bags by index.
    const auto converted = TrainingBagConverter::ConvertTrainingBagsPowerToStat(
        {"chest_trainingbagrare", "", "chest_trainingbagepic", "chest_trainingbagrare"});
    ASSERT_EQ(converted.size(), 4u);
    EXPECT_EQ(converted[1], "");
    EXPECT_TRUE(converted[0].ends_with("packrare")) << converted[0];
    EXPECT_TRUE(converted[2].ends_with("packepic")) << converted[2];
    EXPECT_TRUE(converted[3].ends_with("packrare")) << converted[3];
    std::set<std::string> terrains;
    // Index 1 is the empty slot and has no terrain. Three different terrains from three bags show
    // that a draw leaves out those already taken in the same call, across rarities too.
    for (size_t i : {0u, 2u, 3u})
        terrains.insert(training::TrainingPackData::GetTerrainFromId(converted[i]));
    EXPECT_EQ(terrains.size(), 3u);

    // A null list means that no terrain is excluded. The common bag is the odd one out: its new id
    // ends in "packtuto" and not in the name of its rarity.
    const std::string common =
        TrainingBagConverter::ConvertTrainingBagPowerToStat("chest_trainingbagcommon", nullptr);
    EXPECT_TRUE(common.starts_with("chest_") && common.ends_with("packtuto")) << common;
    // Other ids, another letter case and terrain bags stay, and take no terrain.
    std::vector<std::string> excluded;
    for (const char* id : {"chest_runpackrare", "CHEST_TRAININGBAGRARE", "trainingpack_starter"})
        EXPECT_EQ(TrainingBagConverter::ConvertTrainingBagPowerToStat(id, &excluded), id);
    EXPECT_TRUE(excluded.empty());
    // Five bags of one rarity: the fifth repeats a terrain of the first four.
    const auto five = TrainingBagConverter::ConvertTrainingBagsPowerToStat(
        std::vector<std::string>(5, "chest_trainingbaglegendary"));
    // Once each terrain has been used, the conversion still has to return a bag. The fifth one is
    // therefore compared with the first four and is not expected to be new.
    std::set<std::string> firstFour(five.begin(), five.begin() + 4);
    EXPECT_EQ(firstFour.size(), 4u);
    EXPECT_TRUE(firstFour.contains(five[4]));
}

// ---- early migrators -------------------------------------------------------------------------

TEST_F(MigratorsTest, DailyRaceItemsGoAfterSevenWholeDaysAndOthersStay) {
    using M = ClearOldDailyRaceKeysMigrator;
    // The id holds a year and a day of that year. Day 35 of 2024 is 4 February, so seven whole
    // days have passed at midnight on 11 February; one minute earlier the item still counts as
    // recent.
    const std::string id = "event_lost_dailyrace2024_35";
    EXPECT_EQ(M::ExtractNumbers(id), (std::pair<int32_t, int32_t>{2024, 35}));
    EXPECT_FALSE(M::IsOldEnough(id, engine::DateTime(2024, 2, 10, 23, 59), 7));
    EXPECT_TRUE(M::IsOldEnough(id, engine::DateTime(2024, 2, 11), 7));
    // An id without two readable numbers gives the pair 0, 0. The underscore between the word and
    // the year in the next id is enough to make it unreadable.
    EXPECT_EQ(M::ExtractNumbers("event_lost_dailyrace"), (std::pair<int32_t, int32_t>{0, 0}));
    EXPECT_EQ(M::ExtractNumbers("event_lost_dailyrace_2024"), (std::pair<int32_t, int32_t>{0, 0}));
    // The year here doesn't fit in 32 bits, and the one below fits but has five digits. Both must
    // come out as not old, so a malformed id is kept and not deleted.
    EXPECT_FALSE(M::IsOldEnough("event_lost_dailyrace99999999999_1", engine::DateTime(2024, 1, 1), 7));
    EXPECT_FALSE(M::IsOldEnough("event_lost_dailyrace12000_1", engine::DateTime(2024, 1, 1), 7));
    EXPECT_FALSE(M::MatchesKeysToRemove(""));
    // The word "dailyrace" alone does not select a key. This entry holds a result and must
    // survive, as the run further down also checks.
    EXPECT_FALSE(M::MatchesKeysToRemove("dailyrace_best_2020_1"));

    inventory->SetQuantity("event_lost_dailyrace2020_1", 1);
    inventory->SetQuantity("dailyrace_best_2020_1", 4);
    inventory->SetQuantity("event_paid_dailyrace" + std::to_string(9999) + "_300", 1);
    auto& migrator = Make<ClearOldDailyRaceKeysMigrator>("ClearOldDailyRaceKeysMigrator");
    EXPECT_TRUE(migrator.TryMigration());
    // The entry itself must be gone from the map; a quantity of 0 would not be enough.
    EXPECT_FALSE(inventory->InventoryMap().contains("event_lost_dailyrace2020_1"));
    EXPECT_EQ(Held("dailyrace_best_2020_1"), 4);
    EXPECT_EQ(Held("event_paid_dailyrace9999_300"), 1) << "a day to come is kept";
    EXPECT_TRUE(migrator.TryMigration()) << "it runs at every start";
}

TEST_F(MigratorsTest, TheCachedRewardsMoveUnlessAPlayedBuildHadMovedThem) {
    using pellwick::analytics::tracking::FullVersion;
    using pellwick::analytics::tracking::PlayerStaticData;
    // Builds a player record whose history lists the given versions in order.
    const auto history = [](std::vector<std::string> versions) {
        auto record = std::make_shared<PlayerStaticData>();
        for (auto& version : versions) record->versionHistory.push_back(FullVersion{version, 1});
        return record;
    };
    const struct {
        std::shared_ptr<PlayerStaticData> record;
        bool allowed;
    } cases[] = {{history({"5.5.19", "5.5.23"}), true},
                 {history({"5.5.19", "5.5.21", "5.5.23"}), false},
                 {nullptr, false}};
    for (const auto& c : cases) {
        // The migration does nothing once its mark is set, so each case has to start without the
        // mark, the permission and the record of the case before.
        Local().DeleteKey(CachedRewardsMigrator::MIGRATED_KEY);
        Local().DeleteKey(CachedRewardsMigrator::ALLOW_KEY);
        Local().DeleteKey(CachedRewardsMigrator::STATIC_DATA_KEY);
        if (c.record) Local().SetObject(CachedRewardsMigrator::STATIC_DATA_KEY, c.record);
        EXPECT_TRUE(CachedRewardsMigrator::PerformMigration());
        // The mark is set in all three cases, also when the move is refused or no record exists.
        // The decision is therefore taken once and not tried again at a later start.
        EXPECT_TRUE(Local().GetBool(CachedRewardsMigrator::MIGRATED_KEY));
        EXPECT_EQ(Local().GetBool(CachedRewardsMigrator::ALLOW_KEY), c.allowed);
    }
    // Once marked, a second run changes nothing.
    Local().SetObject(CachedRewardsMigrator::STATIC_DATA_KEY, history({"5.5.23"}));
    Local().DeleteKey(CachedRewardsMigrator::ALLOW_KEY);
    CachedRewardsMigrator::PerformMigration();
    EXPECT_FALSE(Local().GetBool(CachedRewardsMigrator::ALLOW_KEY));
}

// The patches compare the whole name. "your champ" begins with "you" and is left alone by the
// first patch, and "YOUR" is left alone by both. DoMigration returns true only when it removed the
// name.
TEST_F(MigratorsTest, AnOldDefaultNameIsResetWhateverItsCaseButALongerOneIsKept) {
    const struct {
        const char* name;
        bool reset121, reset500;
    } cases[] = {{"you", true, false},
                 {"YOUR", false, false},
                 {"your champ", false, true},
                 {"вы", true, false},
                 {"Quentin", false, false}};
    auto& first = Make<ChampNamePatch1_21>("ChampNamePatch1_21");
    auto& later = Make<ChampNamePatch5_0_0>("ChampNamePatch5_0_0");
    for (const auto& c : cases) {
        // Both patches get the name written afresh, because a reset deletes the key and the second
        // patch would otherwise find no name. DoMigration is called directly, so the run-once flag
        // of TryMigration does not get in the way of the repeated runs.
        for (auto [patch, reset] : {std::pair<AChampNamePatch*, bool>{&first, c.reset121},
                                    std::pair<AChampNamePatch*, bool>{&later, c.reset500}}) {
            Local().SetString("playerName", c.name);
            EXPECT_EQ(patch->DoMigration(), reset) << c.name;
            EXPECT_EQ(Local().HasDataKey("playerName"), !reset) << c.name;
        }
    }
    Local().DeleteKey("playerName");
    EXPECT_FALSE(first.DoMigration()) << "no saved name";
}

// ---- items model -----------------------------------------------------------------------------

TEST_F(MigratorsTest, TheItemsModelMovesOnlyWhatTheOldIdsHold) {
    auto& migration = Make<ItemsModelMigration>("ItemsModelMigration");
    // The currencies are set by hand here; the migration goes through this list to find which old
    // ids to move.
    migration._currencies = {&CurrencyAsset("Gold"), &CurrencyAsset("Gems")};
    // Nothing of the old model: nothing moves and nothing is reported, so a save already on the
    // new ids keeps what it holds.
    Grant({{"currency_softcurrency", 500}, {"training_swim", 8}});
    const int32_t gold = Held("currency_softcurrency");
    const int32_t swim = Held("training_swim");
    // False means that nothing was moved, not that something failed. The quantities compared below
    // show that absent old entries are not taken for zeros and written over the new ones.
    EXPECT_FALSE(migration.MigrateCurrencies());
    EXPECT_FALSE(migration.MigrateTrainings());
    EXPECT_FALSE(migration.MigrateTrainingBags());
    EXPECT_EQ(Held("currency_softcurrency"), gold);
    EXPECT_EQ(Held("training_swim"), swim);

    // One old currency, two old terrains (one of them at 0) and two bags.
    inventory->SetQuantity("currencies.gems", 42);
    inventory->SetQuantity("trainings.run", 6);
    inventory->SetQuantity("trainings.fly", 2);
    inventory->SetQuantity("trainings.fly", 0);
    // The total spent is kept in the device store and not in the inventory, under a key that ends
    // in the old currency name. It moves together with the quantity.
    Local().SetInt("total_currency_spent_gems", 12);
    EXPECT_TRUE(migration.MigrateCurrencies());
    EXPECT_EQ(Held("currency_softcurrency"), gold) << "no old gold: the new gold stays";
    EXPECT_EQ(Held("currency_hardcurrency"), 42);
    EXPECT_EQ(CurrencyAsset("Gems").TotalSpent(), 12);
    EXPECT_EQ(Held("currencies.gems"), 42) << "old entries are kept";
    EXPECT_TRUE(migration.MigrateTrainings());
    EXPECT_EQ(Held("training_run"), 6);
    EXPECT_EQ(Held("training_swim"), swim);
    EXPECT_EQ(Held("training_fly"), 0) << "an old entry at 0 moves as 0";

    // The part after the dot is put behind "chest_", so "training_packs.runpackrare" becomes
    // "chest_runpackrare". The two ids below are the edges of that rule: an empty rest, and a
    // longer word before the dot.
    inventory->SetQuantity("training_packs.runpackrare", 3);
    inventory->SetQuantity("training_packs.", 1);
    inventory->SetQuantity("old_training_packs.epic", 2);
    EXPECT_TRUE(migration.MigrateTrainingBags());
    EXPECT_EQ(Held("chest_runpackrare"), 3);
    EXPECT_EQ(Held("chest_"), 1) << "nothing after the dot";
    EXPECT_EQ(Held("chest_epic"), 2) << "the family word may stand anywhere";
}

TEST_F(MigratorsTest, TheCurrentSkinGetsItsPrefixOnce) {
    const struct {
        std::optional<std::string> saved;
        std::string migrated;
    } cases[] = {{"sunny", "skin_sunny"}, {"skin_royal", "skin_royal"}, {std::nullopt, ""}};
    for (const auto& c : cases) {
        Local().DeleteKey(ItemsModelMigration::CURRENT_SKIN_KEY);
        if (c.saved) Local().SetString(ItemsModelMigration::CURRENT_SKIN_KEY, *c.saved);
        // Called twice on purpose. The second call finds the prefixed id and must not make it
        // "skin_skin_sunny". With nothing saved, the key still reads as an empty string and not as
        // a bare "skin_".
        ItemsModelMigration::MigrateCurrentSkin(Local());
        ItemsModelMigration::MigrateCurrentSkin(Local());
        EXPECT_EQ(Local().GetString(ItemsModelMigration::CURRENT_SKIN_KEY), c.migrated);
    }
}

// ---- events ----------------------------------------------------------------------------------

TEST_F(MigratorsTest, CachedEventRewardsOfThe6_0ItemsAreDroppedWithTheirQuantity) {
    using pellwick::data::DataCacheLocal;
    // A cached reward is two entries, an id and a quantity, that share the same ending. Level 3
    // holds a training bag and must lose both; level 4 holds a currency and must keep both.
    DataCacheLocal::SetStringStatic("cached_reward_id_level_3", "chest_trainingbagrare");
    Local().SetInt("cached_reward_quantity_level_3", 2);
    DataCacheLocal::SetStringStatic("cached_reward_id_level_4", "currency_softcurrency");
    Local().SetInt("cached_reward_quantity_level_4", 50);
    EventPatch5_2_0::ClearReward("level_3");
    EventPatch5_2_0::ClearReward("level_4");
    // Nothing is cached for this level, and the call has to cope with that.
    EventPatch5_2_0::ClearReward("level_5");
    EXPECT_FALSE(Local().HasDataKey("cached_reward_id_level_3"));
    EXPECT_FALSE(Local().HasDataKey("cached_reward_quantity_level_3"));
    EXPECT_EQ(DataCacheLocal::GetStringStatic("cached_reward_id_level_4"), "currency_softcurrency");
    EXPECT_EQ(Local().GetInt("cached_reward_quantity_level_4"), 50);
}

TEST_F(MigratorsTest, AManagerLookupFindsTheNewManagerAfterAReload) {
    // The lookup is made once and asked twice. It must notice that the manager it found before has
    // been destroyed and search again, not hand out the old pointer.
    auto lookup = ManagerLookup<InventoryManager>();
    InventoryManager* first = lookup.Get();
    ASSERT_NE(first, nullptr);
    Restart();  // the managers are destroyed and made again, as a reload of the main scene does
    InventoryManager* second = lookup.Get();
    ASSERT_NE(second, nullptr);
    // Compared with the fixture's current manager and not with the first pointer, since a new
    // object may be given the address of the destroyed one.
    EXPECT_EQ(second, manager);
}

// ---- rewards ---------------------------------------------------------------------------------

TEST_F(MigratorsTest, PlainMissionRewardsBecomeTrainingsOrCardsAndUnknownRaritiesStay) {
    // The rarity manager has to run before the conversions, which read rarities from the ids, and
    // the mystery resources below are built with it.
    StartRarities();
    const auto plain = [](const std::string& id, int32_t quantity) {
        return std::make_shared<DefaultInventoryResource>(id, quantity);
    };
    // The second argument is the seed of the terrain draw. The same reward and seed give the same
    // terrain, as the repeated call below checks.
    const auto rare = MissionsPatch5_2_0::MigrateResource(plain("reward_rare", 5), 3);
    ASSERT_TRUE(dynamic_cast<const TrainingCardInventoryResource*>(rare.get()));
    EXPECT_TRUE(rare->ResourceId().starts_with("training_") && rare->ResourceId().ends_with("rare"))
        << rare->ResourceId();
    EXPECT_EQ(rare->Quantity(), 5);
    EXPECT_EQ(MissionsPatch5_2_0::MigrateResource(plain("reward_rare", 5), 3)->ResourceId(),
              rare->ResourceId())
        << "the same seed draws the same terrain";

    const auto levels = MissionsPatch5_2_0::MigrateResource(plain("reward_common", 5), 1);
    ASSERT_TRUE(dynamic_cast<const TrainingInventoryResource*>(levels.get()));
    EXPECT_EQ(levels->Quantity(), 5);
    // Same rarity and seed as the call before, with only the quantity changed from 5 to 1: several
    // common rewards become training levels, a single one becomes a card.
    const auto card = MissionsPatch5_2_0::MigrateResource(plain("reward_common", 1), 1);
    EXPECT_TRUE(dynamic_cast<const TrainingCardInventoryResource*>(card.get()));
    EXPECT_TRUE(card->ResourceId().ends_with("common"));
    const auto single = MissionsPatch5_2_0::MigrateResource(plain("reward", 4), 2);
    EXPECT_TRUE(dynamic_cast<const TrainingInventoryResource*>(single.get())) << "counts as common";

    // A second part that names no rarity keeps the reward as it was.
    const ResourcePtr unknown = plain("reward_shiny", 2);
    // Compares the pointers, so the very same object has to come back, not an equal copy.
    EXPECT_EQ(MissionsPatch5_2_0::MigrateResource(unknown, 0), unknown);

    // Both occurrences of "gear" in the id are replaced, not just the first. An id that already
    // speaks of gadgets is returned as the same object, and null gives null.
    const auto gears = std::make_shared<MysteryInventoryResource>("mystery_gear_gear_rare", 1, rarities);
    EXPECT_EQ(MissionsPatch5_2_0::MigrateResource(gears, 0)->ResourceId(),
              "mystery_gadget_gadget_rare");
    const ResourcePtr gadget = std::make_shared<MysteryInventoryResource>("mystery_gadget_rare", 1, rarities);
    EXPECT_EQ(MissionsPatch5_2_0::MigrateResource(gadget, 0), gadget);
    EXPECT_EQ(MissionsPatch5_2_0::MigrateResource(nullptr, 0), nullptr);
}

// Follows a claim in two stages. TryMigration only leaves a pending entry and a payload;
// GrantMigrationRewards then adds the rewards, sets the migrated flag and takes the pending entry
// away. A player who leaves before the claim is thus not yet marked as migrated.
TEST_F(MigratorsTest, ClosingAn5_2_0PopupGrantsItsRewardsOnceAndClearsTheClaim) {
    auto& rewards = Make<RewardsMigrator5_2_0>("RewardsMigrator5_2_0");
    rewards.rewards = {{"currency_softcurrency", 500}, {"currency_hardcurrency", 50}};
    // The service is held in a static, so it is set to null again at the end of the test; the
    // inventory it points to belongs to this test's fixture.
    AUserDataMigrator::UseInventoryService(inventory);
    rewards.InitTargetVersion("5.2.0");
    EXPECT_TRUE(rewards.TryMigration());
    EXPECT_FALSE(rewards.Migrated()) << "migrated only by the claim";
    EXPECT_EQ(Held("pending_migration.RewardsMigrator5_2_0"), 1);
    ASSERT_EQ(rewards.Payload().rewards.size(), 2u);
    // Read after TryMigration, so that the 500 added below can only come from the claim.
    const int32_t gold = Held("currency_softcurrency");

    GrantMigrationRewards(rewards.Payload());
    EXPECT_EQ(Held("currency_softcurrency"), gold + 500);
    EXPECT_TRUE(rewards.Migrated());
    EXPECT_EQ(Held("pending_migration.RewardsMigrator5_2_0"), 0);
    const std::string stored = StoredInventory();
    EXPECT_NE(stored.find("\"migration.RewardsMigrator5_2_0\",\"quantity\":1"), std::string::npos);
    AUserDataMigrator::UseInventoryService(nullptr);
}


// ---- event powers, currency maxima, skins and offers -----------------------------------------

TEST_F(MigratorsTest, EventPowersAreRaisedToTheirStartButNeverLowered) {
    auto& patch = Make<EventPowerPatch>("EventPowerPatch");
    // The number beside each id is its starting quantity. The first power is not held and rises
    // from 0 to 3; the second is at 5, above its start, and stays there.
    patch._eventPowers = {{"eventpower_power_grind", 3}, {"eventpower_snow_trip", 3}};
    inventory->SetQuantity("eventpower_snow_trip", 5);
    EXPECT_TRUE(patch.DoMigration());
    EXPECT_EQ(Held("eventpower_power_grind"), 3);
    EXPECT_EQ(Held("eventpower_snow_trip"), 5);
    EXPECT_FALSE(patch.DoMigration()) << "nothing left below its start";
}

TEST_F(MigratorsTest, TheHighestCurrencyReachedMovesFromTheDeviceAndNeverGoesDown) {
    auto& migration = Make<MaxCurrencyReachedMigration>("MaxCurrencyReachedMigration");
    Currency& trophies = CurrencyAsset("Trophies");
    migration._allCurrencies = {&trophies, &CurrencyAsset("Gold")};  // gold keeps no maximum here
    Grant({{"currency_trophies", 400}});
    Local().SetInt(trophies.MaxValueKey(), 900);
    // The device holds a value for gold as well, but gold keeps no maximum in this setup. The
    // value must be ignored and must not create a "_max" entry.
    Local().SetInt(CurrencyAsset("Gold").MaxValueKey(), 5000);
    EXPECT_TRUE(migration.DoMigration());
    EXPECT_EQ(trophies.MaxCurrencyReached(), 900);
    EXPECT_EQ(Held("currency_softcurrency_max"), 0);
    Local().SetInt(trophies.MaxValueKey(), 100);
    // The result tells whether the device's value differs from the stored mark, not whether the
    // mark rose: 100 against 900 gives true and the mark stays at 900.
    EXPECT_TRUE(migration.DoMigration()) << "the device's value differs";
    EXPECT_EQ(trophies.MaxCurrencyReached(), 900) << "a lower value never lowers the mark";
}

TEST_F(MigratorsTest, ANewSaveMovesNoHighestCurrencyAndAsksForNoSummary) {
    // Nothing was kept on the device: the mark still follows the quantity, but no change is
    // reported, so the summary popup never shows the first races' trophies as an update's.
    auto& migration = Make<MaxCurrencyReachedMigration>("MaxCurrencyReachedMigration");
    Currency& trophies = CurrencyAsset("Trophies");
    migration._allCurrencies = {&trophies};
    Grant({{"currency_trophies", 40}});
    EXPECT_FALSE(migration.DoMigration());
    EXPECT_EQ(trophies.MaxCurrencyReached(), 40);
}

// The range includes its lower end and excludes its upper one: 1000 earns the skin, 999 and 3000
// do not. The case that grants comes last, because the skin stays held and would spoil the count
// of 0 in the others.
TEST_F(MigratorsTest, TheSkinGoesToPlayersWhoReachedItsRangeOnly) {
    auto& migration = Make<SkinMigrator>("SkinMigrator");
    EXPECT_FALSE(migration.DoMigration()) << "no skin set";
    migration.skin = "skin_royal";
    migration.requiredCurrency = &CurrencyAsset("Trophies");
    migration.minCurrencyCount = 1000;
    migration.useMaxCurrencyCount = true;
    migration.maxCurrencyCount = 3000;
    const struct {
        int32_t reached;
        int32_t skins;
    } cases[] = {{999, 0}, {3000, 0}, {1000, 1}};
    for (const auto& c : cases) {
        // The highest value reached and the current quantity are set to the same number, so the
        // row means the same whichever of them the migrator reads.
        inventory->SetQuantity("currency_trophies_max", c.reached);
        inventory->SetQuantity("currency_trophies", c.reached);
        // A player outside the range still gives true, as the migration has done its work. False
        // is kept for a setup that can't be used: no skin, or an id that is not a skin.
        EXPECT_TRUE(migration.DoMigration()) << c.reached;
        EXPECT_EQ(Held("skin_royal"), c.skins) << c.reached;
    }
    EXPECT_TRUE(migration.DoMigration());
    EXPECT_EQ(Held("skin_royal"), 1) << "an owned skin is not given twice";
    migration.skin = "chest_basic";
    // 2000 lies inside the range, so the false below can only be due to the id.
    inventory->SetQuantity("currency_trophies_max", 2000);
    EXPECT_FALSE(migration.DoMigration()) << "an id that is no skin";
}

TEST_F(MigratorsTest, TheOffersSlotsForgetTheirSavedPositions) {
    for (const std::string& slot : OffersSubMigrator5_2_0::_slotIds())
        engine::Preferences::SetInt(OffersSubMigrator5_2_0::CURRENT_SLOT_INDEX_KEY_PREFIX + slot, 4);
    // Belongs to no slot in the list and must survive, which shows that the migrator deletes key
    // by key and not everything that looks similar.
    engine::Preferences::SetInt("game.rolling_offer_items_manager_slot_index_other", 2);
    auto& offers = Make<OffersSubMigrator5_2_0>("OffersSubMigrator5_2_0");
    EXPECT_TRUE(offers.DoMigration());
    for (const std::string& slot : OffersSubMigrator5_2_0::_slotIds())
        EXPECT_FALSE(engine::Preferences::HasKey(OffersSubMigrator5_2_0::CURRENT_SLOT_INDEX_KEY_PREFIX + slot));
    EXPECT_EQ(engine::Preferences::GetInt("game.rolling_offer_items_manager_slot_index_other"), 2);
    // The migrator rightly leaves this key, so the test removes it by hand to keep it from later
    // tests.
    engine::Preferences::DeleteKey("game.rolling_offer_items_manager_slot_index_other");
}

// ---- the summary popup -----------------------------------------------------------------------

TEST_F(MigratorsTest, TheSummaryShowsOnlyWhatChangedAndItsQuitControlsComeBackAfterTheDelay) {
    engine::SceneObject& root = engine::SceneObject::Create("PopUpMigrator");
    auto& popup = root.AddComponent<MigratorPopup>();
    // Builds one line of the popup as an inactive child with its two texts. It starts hidden, so a
    // line seen active later was switched on by OnOpen.
    const auto row = [&](const char* name) -> UIMigratorItem& {
        engine::SceneObject& holder = engine::SceneObject::Create(name, &root.GetTransform());
        holder.SetActive(false);
        auto& item = holder.AddComponent<UIMigratorItem>();
        item.oldValue = &engine::SceneObject::Create("Old", &holder.GetTransform())
                             .AddComponent<engine::ui::Text>();
        item.newValue = &engine::SceneObject::Create("New", &holder.GetTransform())
                             .AddComponent<engine::ui::Text>();
        return item;
    };
    popup.trophyItem = &row("Trophies");
    popup.powerItem = &row("Power");
    engine::SceneObject& ok = engine::SceneObject::Create("Ok", &root.GetTransform());
    popup.quitButton = {&ok};
    popup.secondsToActivateQuitButton = 2;

    // The four numbers are the old and new trophies, then the old and new power. Trophies go from
    // 120 to 150 and are shown; power stays at 30 and its line stays hidden.
    popup.OnOpen(uiflow::Payload::Of(MigratorPopup::OpenParam{120, 150, 30, 30}));
    EXPECT_TRUE(popup.trophyItem->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(popup.powerItem->GetSceneObject().ActiveSelf()) << "the power did not change";
    EXPECT_EQ(popup.trophyItem->OldValue()->GetText(), "120");
    EXPECT_EQ(popup.trophyItem->NewValue()->GetText(), "150");
    EXPECT_FALSE(ok.ActiveSelf());
    RunFrames(60);  // one second
    EXPECT_FALSE(ok.ActiveSelf());
    // Opened again meanwhile: hidden again, and the whole delay starts over.
    popup.OnOpen(uiflow::Payload::Of(MigratorPopup::OpenParam{150, 150, 30, 40}));
    EXPECT_TRUE(popup.powerItem->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(popup.trophyItem->GetSceneObject().ActiveSelf()) << "a row shown stays shown";
    // 90 frames are 1.5 seconds after the second opening but 2.5 seconds after the first. A delay
    // that had not started over would already have brought the controls back. With the 40 frames
    // below it is 130 frames, just over the 2 seconds.
    RunFrames(90);
    EXPECT_FALSE(ok.ActiveSelf());
    RunFrames(40);
    EXPECT_TRUE(ok.ActiveSelf());

    // Without a delay the controls come back on the next frame, not within the opening.
    popup.secondsToActivateQuitButton = 0;
    // The payload is not an OpenParam, and the popup must still hide its controls and bring them
    // back; otherwise the player could not close it.
    popup.OnOpen(uiflow::Payload::Of(std::string("another payload")));
    EXPECT_FALSE(ok.ActiveSelf());
    RunFrames(1);
    EXPECT_TRUE(ok.ActiveSelf());
    // The root was created directly and not through Make, so TearDown doesn't know it and the test
    // destroys it here.
    engine::Object::DestroyImmediate(&root);
}

}  // namespace
}  // namespace game
