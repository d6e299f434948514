// Server patches placed on the local server, fetched with the player's data and applied at the
// next start of the data cache.

#include "data/cloud/data_cache_patcher.h"

#include "cloud_test.h"

namespace pellwick::data {
namespace {

using nlohmann::json;
using services::ServiceStatus;

// Checks the patch cycle end to end: a test places JSON patches on the local server, launches the
// cache so that it fetches and applies them, then reads the results from the cache, the local
// store and the server's items. The launch comes first in each test, and a patch placed afterwards
// takes effect only at the next one. Two lists kept under cache keys carry the state between
// launches: the patches already applied and those the player has acknowledged.
class DataCachePatcherTest : public testing::CloudTest {
protected:
    // `data` is an array of `dataKey`/`data` pairs whose values are all text, numbers included; an
    // empty text deletes the key.
    static std::string Patch(const std::string& id, int64_t timestamp, json data) {
        return json{{"patchId", id},
                    {"timestamp", timestamp},
                    {"titleKey", "PATCH_TITLE"},
                    {"messageFallback", "We fixed your progress"},
                    {"data", std::move(data)}}
            .dump();
    }
    // A list that was never stored reads as empty, so callers can't tell the two apart.
    std::vector<std::string> Applied() {
        const auto ids = local->GetObject<std::vector<std::string>>(
            DataCachePatcher::CLIENT_APPLIED_PATCHES_CACHE_KEY);
        return ids ? *ids : std::vector<std::string>();
    }
    static std::vector<std::string> Ids(const std::vector<ServerPatch>& patches) {
        std::vector<std::string> ids;
        for (const ServerPatch& patch : patches) ids.push_back(patch.PatchId());
        return ids;
    }
};

TEST_F(DataCachePatcherTest, PendingPatchesApplyInTimeOrderOnceAndTheirKeysAreUploaded) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    // These two are set without the online flag, so they mark nothing and the upload checked below
    // holds only what the patches changed.
    cache->SetStringInFile("old", "x");
    cache->SetInt("coins", 7);
    // The later patch is placed first on purpose: applied in order of placement, coins would end
    // at 40 instead of 50.
    PlacePatch(Patch("late", 20, json::parse(R"([{"dataKey":"coins","data":"50"},
                                                 {"dataKey":"name","data":"Bea"}])")));
    PlacePatch(Patch("early", 10, json::parse(R"([{"dataKey":"coins","data":"40"},
                                                  {"dataKey":"speed","data":"2.5"},
                                                  {"dataKey":"level","data":"2"},
                                                  {"dataKey":"old","data":""}])")));
    server->ClearRequests();
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(cache->GetInt("coins"), 50) << "the later patch wins, whatever the device held";
    EXPECT_EQ(cache->GetStringFromFile("name"), "Bea");
    EXPECT_FLOAT_EQ(local->GetFloat("speed"), 2.5f);
    EXPECT_EQ(local->GetInt("level"), 2);
    EXPECT_FALSE(cache->HasDataKey("old"));
    EXPECT_EQ(Applied(), (std::vector<std::string>{"early", "late"}));

    // Outlasts the 15-second quiet period that holds an upload back.
    Wait(16);
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    // Gathering the items by key leaves their order in the upload out of the comparison.
    json sent = json::object();
    for (const json& item : uploads[0]["items"])
        sent[item["dataKey"].get<std::string>()] = item["data"];
    EXPECT_EQ(sent, json::parse(R"({"coins":"50","speed":"2.5","level":"2","old":"","name":"Bea",
                                    "OnlineDataCache.ClientAppliedPatches":"{\"value\":[\"early\",\"late\"]}"})"));
    EXPECT_FALSE(ServerItems().contains("old"));

    // An applied patch is never applied again, even once its content has changed.
    PlacePatch(Patch("early", 10, json::parse(R"([{"dataKey":"coins","data":"99"}])")));
    // Set on the device only, so the server still holds 50 from the first upload.
    cache->SetInt("coins", 51);
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(cache->GetInt("coins"), 51);
    EXPECT_TRUE(cache->Controller()->DirtyKeys().empty()) << "no pending patch marks nothing";

    // On a new device the applied list comes back with the data: nothing is applied twice.
    DataCacheLocal::ClearAllLocalData();
    Settle();
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(Applied(), (std::vector<std::string>{"early", "late"}));
    // 50 is the server's copy: 51 never left the device, and 99 would mean that the changed patch
    // had been applied.
    EXPECT_EQ(cache->GetInt("coins"), 50);
}

TEST_F(DataCachePatcherTest, APatchIsListedUntilThePlayerAcknowledgesIt) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_TRUE(cache->GetNonAcknowledgedPatches().empty());
    // Patches without data change no key but are still listed for the player.
    PlacePatch(Patch("first", 1, json::array()));
    PlacePatch(Patch("second", 2, json::array()));
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    const std::vector<ServerPatch> open = cache->GetNonAcknowledgedPatches();
    EXPECT_EQ(Ids(open), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(open[0].TitleKey(), "PATCH_TITLE");
    EXPECT_EQ(open[0].MessageFallback(), "We fixed your progress");

    // Acknowledging the second patch first shows that each is tracked by itself; the repeat adds
    // its id to the stored list again but hides nothing more.
    cache->AcknowledgePatch(open[1]);
    cache->AcknowledgePatch(open[1]);
    EXPECT_EQ(Ids(cache->GetNonAcknowledgedPatches()), std::vector<std::string>{"first"});
    Await(cache->SaveAndUpload());
    EXPECT_EQ(ServerItems()["OnlineDataCache.ClientAcknowledgedPatches"],
              "{\"value\":[\"second\",\"second\"]}");
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(Ids(cache->GetNonAcknowledgedPatches()), std::vector<std::string>{"first"});
}

TEST_F(DataCachePatcherTest, AnUnreadablePatchListCountsAsEmpty) {
    testing::ErrorCapture errors;
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    // The text breaks off inside the first patch, so parsing fails as a whole, yet the launch must
    // still succeed.
    PutOnServer({{DataCachePatcher::SERVER_PATCHES_CACHE_KEY, "{\"value\": [{\"patchId\": 3"}});
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_TRUE(cache->GetNonAcknowledgedPatches().empty());
    EXPECT_TRUE(Applied().empty());
    EXPECT_GE(errors.Count("Failed to parse json string"), 1);
}

}  // namespace
}  // namespace pellwick::data
