#include "data/cloud/data_cache.h"

#include "cloud_test.h"
#include "data/cloud/data_cache_online_config.h"
#include "data/debounced_processor.h"
#include "engine/storage/preferences.h"

namespace pellwick::data {
namespace {

using services::ServiceStatus;

class DataCacheTest : public testing::CloudTest {};

TEST_F(DataCacheTest, OnlySavedOnlineChangesAreMarkedAndOneRequestCarriesThem) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    DataCacheController& controller = *cache->Controller();
    EXPECT_TRUE(cache->SetInt("local.only", 5));
    EXPECT_TRUE(controller.DirtyKeys().empty());
    EXPECT_TRUE(cache->SetInt("coins", 5, true));
    EXPECT_FALSE(cache->SetInt("coins", 5, true));
    EXPECT_TRUE(cache->SetStringInFile("name", "Ada", true));
    EXPECT_TRUE(cache->SetInt("coins", 6, true));
    EXPECT_TRUE(cache->SetFloat("volume", 0.5f, true));
    ASSERT_EQ(controller.DirtyKeys().size(), 3u);
    EXPECT_EQ(controller.DirtyKeys()[0].Key(), "coins");
    EXPECT_EQ(controller.DirtyKeys()[0].Type(), DirtyKey::PLAYER_PREF_INT);

    server->ClearRequests();
    Await(cache->SaveAndUpload());
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["entityId"], "pellwick.quorvane");
    EXPECT_EQ(uploads[0]["items"],
              nlohmann::json::parse(R"([{"dataKey":"coins","data":"6"},)"
                                    R"({"dataKey":"name","data":"Ada"},)"
                                    R"({"dataKey":"volume","data":"0.5"}])"));
    EXPECT_TRUE(controller.DirtyKeys().empty());
    EXPECT_EQ(ServerItems()["coins"], "6");
    EXPECT_FALSE(ServerItems().contains("local.only"));
}

}  // namespace
}  // namespace pellwick::data
