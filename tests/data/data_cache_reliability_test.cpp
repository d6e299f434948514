// The cloud data cache when the disk fails: a write failing at any step, or a full disk, leaves
// each saved file wholly old, keeps the key marked and uploaded, and is written once the disk
// works again.

#include <cerrno>

#include "cloud_test.h"
#include "data/cloud/data_cache_controller.h"

namespace pellwick::data {
namespace {

using nlohmann::json;

class DataCacheReliabilityTest : public testing::CloudTest {};

TEST_F(DataCacheReliabilityTest, AFailedWriteKeepsTheSavedFilesWholeAndTheUploadGoesOn) {
    const struct {
        engine::FileStep step;
        int error;
        bool diskFull;
    } faults[] = {
        {engine::FileStep::Open, EACCES, false}, {engine::FileStep::Write, EIO, false},
        {engine::FileStep::Sync, EIO, false},    {engine::FileStep::Rename, EIO, false},
        {engine::FileStep::Write, 0, true},
    };
    ASSERT_EQ(Launch().Status(), services::ServiceStatus::SUCCESS);
    int round = 0;
    for (const auto& fault : faults) {
        SCOPED_TRACE(int(fault.step));
        testing::ErrorCapture errors;
        const std::string saved = "saved-" + std::to_string(++round);
        cache->SetStringInFile("player.nickname", saved, true);
        local->Save();
        const auto savedMarks = OnDisk("OnlineDataCache.DirtyKeys");
        ASSERT_TRUE(savedMarks);

        if (fault.diskFull) {
            engine::Files::SetDiskFull(true);
        } else {
            engine::Files::SetFaultHook([&](engine::FileStep step, const std::filesystem::path&) {
                return step == fault.step ? fault.error : 0;
            });
        }
        cache->SetStringInFile("player.nickname", "unsaved", true);
        cache->SetInt("player.level", round, true);
        Wait(1);
        EXPECT_GE(errors.Count("Failed to save key"), 1);
        EXPECT_EQ(OnDisk("player.nickname"), saved);
        EXPECT_EQ(OnDisk("OnlineDataCache.DirtyKeys"), savedMarks);
        EXPECT_TRUE(json::accept(*OnDisk("OnlineDataCache.DirtyKeys")));

        // The marks live in memory too: the upload carries the latest values.
        Await(cache->SaveAndUpload());
        EXPECT_EQ(ServerItems()["player.nickname"], "unsaved");
        EXPECT_EQ(ServerItems()["player.level"], std::to_string(round));
        EXPECT_EQ(cache->GetStringFromFile("player.nickname"), "unsaved");

        engine::Files::SetFaultHook(nullptr);
        engine::Files::SetDiskFull(false);
        Wait(1);
        EXPECT_EQ(OnDisk("player.nickname"), "unsaved") << "the failed write is tried again";
        EXPECT_EQ(OnDisk("OnlineDataCache.DirtyKeys"), "{\"value\":[]}");
    }
}

}  // namespace
}  // namespace pellwick::data
