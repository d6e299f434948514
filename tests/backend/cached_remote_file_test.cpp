// One remote document fetched with its entity tag, cached, and kept when a download fails.

#include "backend/connectivity/online_checker_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "backend/remote_settings/cached_remote_file.h"
#include "backend_fixture.h"
#include "data/data_cache_local.h"
#include "engine/storage/preferences.h"
#include "support/held_disk.h"

namespace pellwick::backend::testing {
namespace {

using remote_settings::CachedRemoteFile;
using remote_settings::CachedRemoteFileGetter;
using remote_settings::REMOTE_FILE_SOURCE;

// The fixture sends this host's requests to the local server. The last part of the path is also
// the pattern the tests give to SetAnswer when they replace this document's answer.
constexpr const char* kUrl = "http://quorvane.localhost/remote/pellwick.quorvane/segmentation-prod.json";
// The same key names the cache file and the older preferences entry, which lets a test look for
// the copy in either place.
constexpr const char* kKey = "segmentation_test";

class CachedRemoteFileTest : public BackendTest {
protected:
    // Each call builds a new getter, so a second fetch finds the first one's document through the
    // cache under kKey and not in a getter's fields. The caller's issues are replaced, not added
    // to, which is why a test can compare the whole list after each fetch.
    std::optional<CachedRemoteFile> Fetch(std::vector<std::string>& issues, std::string fallback = {},
                                          connectivity::OnlineCheckerService* checker = nullptr) {
        auto& getter = engine::New<CachedRemoteFileGetter>(kUrl, std::move(fallback), kKey, 2, checker);
        auto list = std::make_shared<std::vector<std::string>>();
        auto task = getter.GetData("SEGMENTATION_FILE", list);
        Await(task);
        issues = *list;
        return task.Result();
    }
};

TEST_F(CachedRemoteFileTest, TheSecondFetchIsAnsweredNotModifiedFromTheCache) {
    std::vector<std::string> issues;
    const auto first = Fetch(issues);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Source(), REMOTE_FILE_SOURCE::INTERNET);
    EXPECT_TRUE(first->Etag());
    EXPECT_EQ(issues, std::vector<std::string>{"SEGMENTATION_FILE_MODIFIED"});

    const auto second = Fetch(issues);
    ASSERT_TRUE(second);
    // This source tells an answer of "not modified" from a second full download, which would have
    // carried the same data and passed the next check.
    EXPECT_EQ(second->Source(), REMOTE_FILE_SOURCE::DATA_CACHE_UNCHANGED);
    EXPECT_EQ(second->Data(), first->Data());
    EXPECT_EQ(issues, std::vector<std::string>{"SEGMENTATION_FILE_NOT_MODIFIED"});
    EXPECT_EQ(CachedRemoteFileGetter::ReadCached(kKey)->Data(), first->Data());
}

TEST_F(CachedRemoteFileTest, ASmallDocumentIsCheckedWithoutWaitingForTheBusyWorkers) {
    // Held until the test ends: a fetch that queued its parsing behind these workers would use up
    // Await's ten seconds and fail.
    engine::testing::HeldCompute compute;
    std::vector<std::string> issues;
    const auto fetched = Fetch(issues);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->Source(), REMOTE_FILE_SOURCE::INTERNET);
    EXPECT_TRUE(fetched->Parsed());
}

TEST_F(CachedRemoteFileTest, TheCopyLivesInItsOwnFileAndAnOlderPreferencesCopyMovesThere) {
    std::vector<std::string> issues;
    const auto first = Fetch(issues);
    ASSERT_TRUE(first);
    // A document of a megabyte must not ride along with every save of the preferences.
    EXPECT_EQ(engine::Preferences::GetString(kKey, "absent"), "absent");
    ASSERT_TRUE(data::DataCacheLocal::GetStringFromFileStatic(kKey));

    // Rebuilds the older layout from a real copy: the stored text is read, its file deleted, and
    // the same text put into the preferences.
    const std::string stored = *data::DataCacheLocal::GetStringFromFileStatic(kKey);
    data::DataCacheLocal::DeleteKeyStatic(kKey);
    engine::Preferences::SetString(kKey, stored);
    // This first read does the move. The checks after it want the preferences entry gone and the
    // file holding the identical text.
    ASSERT_TRUE(CachedRemoteFileGetter::ReadCached(kKey));
    EXPECT_EQ(CachedRemoteFileGetter::ReadCached(kKey)->Data(), first->Data());
    EXPECT_EQ(engine::Preferences::GetString(kKey, "absent"), "absent");
    EXPECT_EQ(data::DataCacheLocal::GetStringFromFileStatic(kKey), stored);
}

TEST_F(CachedRemoteFileTest, AMalformedOrRefusedDownloadKeepsTheGoodCopy) {
    std::vector<std::string> issues;
    const auto good = Fetch(issues);
    ASSERT_TRUE(good);
    // The status is 200, so only the content can show that this is not the document.
    server->SetAnswer("segmentation-prod.json", 200, "<html>maintenance</html>", "text/html");
    const auto kept = Fetch(issues);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Data(), good->Data());
    ASSERT_FALSE(issues.empty());
    // rfind with position 0 is a "starts with" test; the rest of the issue's text is left open.
    EXPECT_EQ(issues.back().rfind("FAILED_DOWNLOADING_SEGMENTATION_FILE_", 0), 0u) << issues.back();
    EXPECT_EQ(CachedRemoteFileGetter::ReadCached(kKey)->Data(), good->Data());

    server->SetAnswer("segmentation-prod.json", 403, R"({"error":"forbidden"})");
    const auto viaFallback = Fetch(issues, "http://quorvane.localhost/remote/pellwick.quorvane/segmentation-dev.json");
    // The switch to the fallback address has to be noted before anything the second download adds,
    // hence front().
    EXPECT_EQ(issues.front(), "FALLBACK_TO_DEV_URL");
    ASSERT_TRUE(viaFallback);
    EXPECT_EQ(viaFallback->Data(), good->Data());
}

TEST_F(CachedRemoteFileTest, OfflineTheCopyIsAnsweredAndRefreshedWhenTheDeviceComesBack) {
    auto& proxy = engine::New<connectivity::PingProxyService>();
    auto& checker = engine::New<connectivity::OnlineCheckerService>();
    checker.UsePingProxy(&proxy);
    server->SetDown(true);
    Await(checker.AsyncInit());

    std::vector<std::string> issues;
    // The data folder is new, so there is no copy to fall back on and the result is empty.
    EXPECT_FALSE(Fetch(issues, {}, &checker));
    EXPECT_EQ(issues, std::vector<std::string>{"NO_CONNECTION_AND_NO_CACHE"});

    server->SetDown(false);
    Await(checker.AsyncOnlineCheck());
    RunFrames(5);
    // Nothing here fetches again: a copy that appears was brought by the fetch that failed
    // offline. The limit is in real time because the server answers in real time, however many
    // frames pass.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!CachedRemoteFileGetter::ReadCached(kKey) && std::chrono::steady_clock::now() < deadline) RunFrames(1);
    EXPECT_TRUE(CachedRemoteFileGetter::ReadCached(kKey));
    checker.ResetService();
}

}  // namespace
}  // namespace pellwick::backend::testing
