// The data cache's developer panel: named snapshots kept in the saves folder.

#include "data/cloud/data_cache_debug.h"

#include "cloud_test.h"
#include "engine/scene/scene_object.h"

namespace pellwick::data {
namespace {

class DataCacheDebugTest : public testing::CloudTest {
protected:
    // Every call builds a new scene object with a panel of its own, so a second panel knows the
    // earlier snapshots only through the files in the saves folder.
    DataCacheDebug& Panel() {
        auto& object = engine::SceneObject::Create("DataCacheDebug");
        return object.AddComponent<DataCacheDebug>();
    }
};

TEST_F(DataCacheDebugTest, SnapshotsAreSavedListedRestoredAndDeletedByName) {
    testing::ErrorCapture errors;
    ASSERT_EQ(Launch().Status(), services::ServiceStatus::SUCCESS);
    cache->SetInt("trophies", 120);
    DataCacheDebug& panel = Panel();
    EXPECT_TRUE(panel.GetSnapshots().empty());
    panel.NewSnapshotName = "before-boss";
    panel.SaveSnapshot();
    // Saving puts a free default name back in the field. Once NewSnapshotName is itself taken, the
    // next suggestion is NewSnapshotName1.
    EXPECT_EQ(panel.NewSnapshotName, "NewSnapshotName");
    panel.SaveSnapshot();
    EXPECT_EQ(panel.NewSnapshotName, "NewSnapshotName1");
    EXPECT_EQ(panel.GetSnapshots(), (std::vector<std::string>{"before-boss", "NewSnapshotName"}));
    // The index is one text file with the names joined by colons in the order they were saved.
    // Each snapshot's data sits in a text file of its own.
    EXPECT_EQ(engine::Files::Read(temp.Path() / "DataCacheSnapshotSaves.txt"),
              "before-boss:NewSnapshotName");

    // A name that would leave the saves folder is refused.
    panel.NewSnapshotName = "../outside";
    panel.SaveSnapshot();
    EXPECT_EQ(errors.Count("A snapshot name must be a plain file name"), 1);
    EXPECT_FALSE(engine::Files::Exists(temp.Path().parent_path() / "outside.txt"));

    // A new panel finds the saved names again, and drops one whose file is gone.
    engine::Files::Delete(temp.Path() / "NewSnapshotName.txt");
    DataCacheDebug& again = Panel();
    EXPECT_EQ(again.GetSnapshots(), std::vector<std::string>{"before-boss"});

    // The live value moves away from the saved one first, so only a real restore can bring 120
    // back.
    cache->SetInt("trophies", 3);
    again.SelectedSnapsot = "before-boss";
    again.RestoreSelectedSnapshot();
    EXPECT_EQ(cache->GetInt("trophies"), 120);
    again.SelectedSnapsot = "missing";
    again.RestoreSelectedSnapshot();
    // Restoring a name with no file behind it logs one error.
    EXPECT_EQ(errors.Count("Snapshot file not found at "), 1);

    again.SelectedSnapsot = "before-boss";
    again.DeleteSelectedSnapshot();
    EXPECT_TRUE(again.GetSnapshots().empty());
    EXPECT_FALSE(engine::Files::Exists(temp.Path() / "before-boss.txt"));
}

}  // namespace
}  // namespace pellwick::data
