// The game's ways to the player's saves, against the real stores and a real local server.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/data/game_services.h"
#include "core/data/level_manager.h"
#include "core/data/save_object.h"
#include "core/managers/game_manager.h"
#include "data/cloud_test.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/preferences.h"

namespace game {
namespace {

/// A feature's record stored whole under one key.
class EventProgress : public SaveObject<EventProgress> {
public:
    // The name passed here is the key under which the whole record is stored.
    EventProgress() : SaveObject("event.progress") {}

    // Setters go through the base so that changing a field also stores the record. Assigning the
    // public field directly changes only the object in memory.
    void SetPoints(int32_t value) { SetAndSave(points, value); }
    void SetClaimed(bool value) { SetAndSave(claimed, value); }

    int32_t points = 0;
    bool claimed = false;
};

// Has no save-object base, so it stands for ordinary data that is stored wrapped.
struct Stored {
    int32_t points = 0;
};

}  // namespace

REGISTER_TYPE(EventProgress) {
    // The key is registered as a field like the others, so it is written with the record and is
    // there again after a read.
    type.Field("objectKey", EventProgress::KeyField());
    type.Field("points", &EventProgress::points);
    type.Field("claimed", &EventProgress::claimed);
}
REGISTER_TYPE(Stored) { type.Field("points", &Stored::points); }

namespace {

using pellwick::data::DirtyKey;
using pellwick::services::ServiceStatus;

class GameDataAccessTest : public pellwick::data::testing::CloudTest {
protected:
    // Tells whether a change to exactly this key is still waiting to be uploaded, by going through
    // the controller's list of dirty keys.
    bool Marked(std::string_view key) {
        for (const auto& dirty : cache->Controller()->DirtyKeys()) {
            if (dirty.Key() == key) return true;
        }
        return false;
    }
    // Makes a new component on each call and starts it at once, without running a frame. It needs
    // the services of an earlier launch. Because the new component remembers nothing, the level it
    // shows after a relaunch must come from the store.
    LevelManager& StartLevels() {
        auto& levels = engine::SceneObject::Create("Levels").AddComponent<LevelManager>();
        levels.DoStart();
        return levels;
    }
};

TEST_F(GameDataAccessTest, TheLevelStartsAtZeroRisesByOnePerRaceAndComesBackAfterARestart) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    LevelManager& levels = StartLevels();
    EXPECT_TRUE(levels.IsStarted());
    EXPECT_EQ(levels.level, 0);
    levels.IncrementLevel();
    levels.IncrementLevel();
    EXPECT_EQ(cache->GetInt("level"), 2);
    EXPECT_TRUE(Marked("level"));
    // Writes the local store out before the second launch, which plays the part of a restart.
    local->Save();

    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(StartLevels().level, 2);
}

TEST_F(GameDataAccessTest, AResetOfTheGameDeletesTheAccountsDataBeforeMainLoadsAgain) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    StartLevels().IncrementLevel();
    // Waits until the server really holds the level. Without this and the check that follows, its
    // absence after the reset would prove nothing.
    Await(cache->SaveAndUpload());
    ASSERT_TRUE(ServerItems().contains("level"));
    auto& gameManager = engine::SceneObject::Create("Main").AddComponent<GameManager>();
    const engine::Task<void> reset = gameManager.ResetGame();
    Await(reset);
    // The reset has to remove the level in both places; a copy left on the server could come back
    // with a later download.
    EXPECT_FALSE(cache->HasDataKey("level"));
    EXPECT_FALSE(ServerItems().contains("level"));
}

TEST_F(GameDataAccessTest, TheAccessorsAnswerNoneUntilTheServiceIsRegisteredThenFindIt) {
    // Has to run before the launch, while no service is registered. Callers this early get null
    // and must expect it.
    EXPECT_EQ(GameServices::DataCache(), nullptr);
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(GameServices::DataCache(), cache);
    EXPECT_EQ(GameServices::DataCacheLocal(), local);
}

TEST_F(GameDataAccessTest, PreferenceValuesAreCopiedIntoTheDataCacheByKind) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    PreferencesToDataCache& migration = PreferencesToDataCache::Instance();
    engine::Preferences::SetFloat("old.volume", 0.25f);
    engine::Preferences::SetInt("old.count", 7);
    // Deliberately neither 0 nor 1: any value other than zero reads as true.
    engine::Preferences::SetInt("old.flag", 2);
    engine::Preferences::SetString("old.name", "Ada");

    // The data cache keeps its scalars in the preferences, so it holds these already.
    EXPECT_TRUE(migration.HasKey("old.volume"));
    EXPECT_TRUE(migration.HasDataKey("old.volume"));
    EXPECT_EQ(migration.GetFloat("old.volume"), 0.25f);
    EXPECT_EQ(cache->GetFloat("old.volume"), 0.25f);
    EXPECT_FALSE(Marked("old.volume"));  // nothing to upload
    EXPECT_EQ(PreferencesMigration::GetInt("old.count"), 7);
    EXPECT_TRUE(migration.GetBool("old.flag"));
    EXPECT_TRUE(cache->GetBool("old.flag"));
    // A text is copied into the file store, not saved online, and served from there after.
    EXPECT_EQ(PreferencesMigration::GetString("old.name"), "Ada");
    EXPECT_EQ(cache->GetStringFromFile("old.name"), "Ada");
    EXPECT_FALSE(Marked("old.name"));
    // The read above has already made the copy, so with the preference gone the same text can only
    // come from the file store.
    engine::Preferences::DeleteKey("old.name");
    EXPECT_EQ(PreferencesMigration::GetString("old.name"), "Ada");
    // A key found nowhere gives back the default that was passed in.
    EXPECT_EQ(migration.GetInt("nowhere", 4), 4);
    EXPECT_EQ(migration.GetString("nowhere", "x"), "x");
}

TEST_F(GameDataAccessTest, TheMovedTextFallsBackToTheLocalStoreWhenTheFileStoreHoldsNone) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    local->SetString("PellwickAuthID", "local-id");
    cache->SetStringInFile("PellwickAuthID", "");
    EXPECT_EQ(GameServices::DataCacheLocalMigration().GetString("PellwickAuthID"), "local-id");
    // Now both stores hold an id, and the one in the file store wins.
    cache->SetStringInFile("PellwickAuthID", "cloud-id");
    EXPECT_EQ(GameServices::DataCacheLocalMigration().GetString("PellwickAuthID"), "cloud-id");
    EXPECT_EQ(GameServices::DataCacheLocalMigration().GetString("absent", "none"), "none");
}

TEST_F(GameDataAccessTest, ASaveObjectIsStoredWholeUnwrappedAndMarkedEvenWhenTheValueIsUnchanged) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    auto progress = std::make_shared<EventProgress>();
    EXPECT_FALSE(progress->HasKeyInDataCache());
    progress->SetPoints(0);  // equal to the current value
    EXPECT_TRUE(progress->HasKeyInDataCache());
    EXPECT_TRUE(Marked("event.progress"));
    progress->SetPoints(12);
    // Each setter stores the whole record again, so this second save has to carry the 12 points
    // along with the new flag.
    progress->SetClaimed(true);
    local->Save();

    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    // The last argument asks for an unwrapped read, matching the way a save object is stored. The
    // null is the default for a missing key, so the check below catches a record that was not
    // found.
    const auto read = cache->GetObject<EventProgress>("event.progress", nullptr, false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->points, 12);
    EXPECT_TRUE(read->claimed);
    EXPECT_EQ(read->objectKey, "event.progress");
}

TEST_F(GameDataAccessTest, ObjectsAreReadWrappedWhateverTheFlagSays) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    // Stored wrapped. The read below passes the flag that means unwrapped for the data cache
    // itself, and still has to return the 5 points.
    cache->SetObject("stored", std::make_shared<Stored>(Stored{5}), false, true);
    const auto read =
        PreferencesToDataCache::Instance().GetObject<Stored>("stored", nullptr, false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->points, 5);
}

}  // namespace
}  // namespace game
