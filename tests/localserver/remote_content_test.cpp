/*
 * Checks the documents served under /remote, the files served under /content and the small
 * connectivity answers, all through a running server. Cases that need their own files write them
 * below the fixture's folder, point the options at them and restart the server before asking.
 * Several cases then read an entity tag from one reply and send it back in the next request, to
 * see whether the server notices a change. Others plant a file outside the served folder and try
 * to reach it through links and paths.
 */
#include "engine/assets/asset_database.h"
#include "test_client.h"

namespace localserver::testing {
namespace {

class RemoteAndContent : public ServerTest {};

const std::string kSegmentation = fmt::format("/remote/{}/segmentation-prod.json", kEntity);
const std::string kBaseline = fmt::format("/remote/{}/baseline.json", kEntity);

TEST_F(RemoteAndContent, SegmentationNamesOneProdAndroidBaselineThatIsServed) {
    const auto segmentation = client->Get(kSegmentation, {{"Accept", "application/json"}});
    ASSERT_EQ(segmentation.status, 200);
    const json document = segmentation.Json();
    ASSERT_EQ(document["baselines"].size(), 1u);
    const json& baseline = document["baselines"][0];
    EXPECT_EQ(baseline["segmentFilter"]["environments"], json({"prod"}));
    EXPECT_EQ(baseline["segmentFilter"]["platforms"], json({"android"}));
    // The document carries an absolute URL. The host is checked as a prefix and cut off, so that
    // the rest can be requested from the test server whatever port it has.
    const std::string url = baseline["url"];
    const std::string host = "http://quorvane.localhost";
    ASSERT_EQ(url.rfind(host, 0), 0u) << url;
    const auto config = client->Get(url.substr(host.size()));
    ASSERT_EQ(config.status, 200);
    EXPECT_TRUE(config.Json()["module_urls"]["data_cache"].is_string());
}

TEST_F(RemoteAndContent, EntityTagsAnswerNotModifiedUntilTheDocumentChanges) {
    for (const std::string& target : {kSegmentation, kBaseline}) {
        const auto first = client->Get(target);
        const std::string tag = first.Header("etag");
        ASSERT_FALSE(tag.empty()) << target;
        // The same tag must give 304 without a body, and a foreign tag the full document; together
        // they show that the header's value is really compared.
        const auto again = client->Get(target, {{"If-None-Match", tag}});
        EXPECT_EQ(again.status, 304) << target;
        EXPECT_TRUE(again.body.empty());
        EXPECT_EQ(client->Get(target, {{"If-None-Match", "\"other\""}}).status, 200);
    }
    // The tag of the unedited document. It must stop matching after the edit and match again once
    // the edits are cleared at the end.
    const std::string before = client->Get(kBaseline).Header("etag");
    server->SetRemoteValue("game_data.GENERAL_PARAMETERS", R"([{"KEY":"MAX_TICKETS","VALUE":5}])");
    const auto edited = client->Get(kBaseline, {{"If-None-Match", before}});
    ASSERT_EQ(edited.status, 200);
    EXPECT_EQ(edited.Json()["game_data"]["GENERAL_PARAMETERS"][0]["VALUE"], 5);
    // The edit changes only the value at its path; other sections of the document are still there.
    EXPECT_TRUE(edited.Json().contains("module_urls"));
    // A number names a row of a table, after the edits before it.
    server->SetRemoteValue("game_data.GENERAL_PARAMETERS",
                           R"([{"KEY":"A","VALUE":1},{"KEY":"B"}])");
    // The value is JSON text, so "2" is stored as a number. Row 1 gains VALUE 2 beside its KEY,
    // then row 0 is replaced as a whole and loses its VALUE of 1.
    server->SetRemoteValue("game_data.GENERAL_PARAMETERS.1.VALUE", "2");
    server->SetRemoteValue("game_data.GENERAL_PARAMETERS.0", R"({"KEY":"C"})");
    EXPECT_EQ(client->Get(kBaseline).Json()["game_data"]["GENERAL_PARAMETERS"],
              json::parse(R"([{"KEY":"C"},{"KEY":"B","VALUE":2}])"));
    // A path with an empty step and a value that is not JSON are both refused with an exception.
    EXPECT_THROW(server->SetRemoteValue("a..b", "1"), std::invalid_argument);
    EXPECT_THROW(server->SetRemoteValue("a.b", "{not json"), std::invalid_argument);
    server->ClearRemoteValues();
    // Clearing the edits gives back the very tag from before them, so a client that still holds
    // the old copy need not fetch it again.
    EXPECT_EQ(client->Get(kBaseline, {{"If-None-Match", before}}).status, 304);
}

TEST_F(RemoteAndContent, AFolderBecomesADocumentOfSectionsAndTables) {
    const auto root = folder / "remote";
    // The folder app/doc is requested as app/doc.json. A file directly in it becomes a section
    // named after the file, and a folder in it becomes a section with one table per file.
    WriteFile(root / "app" / "doc" / "shop.json", R"({"resources":[]})");
    WriteFile(root / "app" / "doc" / "game_data" / "LOOT_POOLS.json", R"([{"ID":"a"}])");
    WriteFile(root / "app" / "doc" / "game_data" / "CHESTS.json", R"([{"ID":"c"}])");
    WriteFile(root / "app" / "broken" / "bad.json", R"({"unclosed": )");
    options.remoteDir = root;
    // The new folder is put into the options first, because the server takes it up when it is
    // started again.
    RestartServer();
    const auto reply = client->Get("/remote/app/doc.json");
    ASSERT_EQ(reply.status, 200) << reply.body;
    // Compared as text rather than as parsed JSON, so the sorted keys and the absence of white
    // space are checked too. CHESTS comes first although it was written last.
    EXPECT_EQ(
        reply.body,
        R"({"game_data":{"CHESTS":[{"ID":"c"}],"LOOT_POOLS":[{"ID":"a"}]},"shop":{"resources":[]}})");
    const auto broken = client->Get("/remote/app/broken.json");
    EXPECT_EQ(broken.status, 500);
    // The error must name the file at fault. A damaged document is a 500, distinct from the 404 of
    // one that does not exist.
    EXPECT_NE(broken.body.find("bad.json"), std::string::npos);
    EXPECT_EQ(client->Get("/remote/app/missing.json").status, 404);
}

TEST_F(RemoteAndContent, WithoutFoldersOfItsOwnTheServerServesTheGamesAssetsFolder) {
    // The game's assets folder, as QUORVANE_ASSETS names it, rather than the source tree's.
    const auto assets = folder / "assets";
    WriteFile(assets / "remote" / "app" / "doc" / "shop.json", R"({"resources":[]})");
    WriteFile(assets / "remote" / "content" / "hello.txt", "from the assets folder");
    // The asset root is shared by the whole process, so it is remembered here and put back before
    // the checks; otherwise later cases would run with this temporary folder.
    const std::filesystem::path previous = engine::AssetDatabase::Root();
    engine::AssetDatabase::SetRoot(assets);
    // Empty folder options are what makes the server fall back to the assets folder.
    options.remoteDir.clear();
    options.contentDir.clear();
    RestartServer();
    engine::AssetDatabase::SetRoot(previous);
    // The root has already been put back, so these answers also show that the server settled its
    // folders when it started.
    EXPECT_EQ(client->Get("/remote/app/doc.json").body, R"({"shop":{"resources":[]}})");
    EXPECT_EQ(client->Get("/content/hello.txt").body, "from the assets folder");
    // This assets folder holds no such document, so finding one would mean the source tree's files
    // are still being served.
    EXPECT_EQ(client->Get(kSegmentation, {{"Accept", "application/json"}}).status, 404);
}

TEST_F(RemoteAndContent, ADocumentIsPutTogetherOnlyFromFilesInsideItsFolder) {
    const auto root = folder / "remote";
    const auto outside = folder / "private";
    WriteFile(root / "app" / "doc" / "shop.json", R"({"resources":[]})");
    WriteFile(root / "app" / "doc" / "game_data" / "CHESTS.json", R"([{"ID":"c"}])");
    // The link targets really exist and hold readable JSON, so a link that was followed would show
    // up in the reply.
    WriteFile(outside / "secrets.json", R"({"key":"hidden"})");
    WriteFile(outside / "tables" / "KEYS.json", R"({"key":"hidden"})");
    namespace fs = std::filesystem;
    // Links that stay inside are followed; links that leave are not, whatever their level.
    fs::create_symlink(root / "app" / "doc" / "shop.json", root / "app" / "doc" / "store.json");
    // The links out cover each level: a section's file, a section's folder, a single table and,
    // last, a whole document folder.
    fs::create_symlink(outside / "secrets.json", root / "app" / "doc" / "leak.json");
    fs::create_symlink(outside / "tables", root / "app" / "doc" / "more");
    fs::create_symlink(outside / "secrets.json", root / "app" / "doc" / "game_data" / "LEAK.json");
    fs::create_symlink(outside, root / "app" / "away");
    options.remoteDir = root;
    RestartServer();
    const auto reply = client->Get("/remote/app/doc.json");
    ASSERT_EQ(reply.status, 200) << reply.body;
    // store is present because its target lies inside the document's folder. The links that leave
    // are left out without a trace, and the document is still served with 200.
    EXPECT_EQ(reply.body, R"({"game_data":{"CHESTS":[{"ID":"c"}]},"shop":{"resources":[]},)"
                          R"("store":{"resources":[]}})");
    EXPECT_EQ(client->Get("/remote/app/away.json").status, 404);
    EXPECT_EQ(client->Get("/remote/app/doc/leak.json").status, 404);
}

TEST_F(RemoteAndContent, ContentHasSizesTagsAndRangesAndNeverLeavesItsFolder) {
    // Every byte is the digit of its own offset, so a range's expected body can be read straight
    // from its numbers.
    WriteFile(options.contentDir / "tables" / "snap.csv", "0123456789");
    WriteFile(folder / "secret.txt", "outside");
    std::filesystem::create_symlink(folder / "secret.txt", options.contentDir / "link.txt");
    const auto whole = client->Get("/content/tables/snap.csv");
    ASSERT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, "0123456789");
    EXPECT_EQ(whole.Header("content-type"), "text/csv; charset=utf-8");
    // HEAD must announce the length of the full file, 10, while sending no body.
    const auto head = client->Send("HEAD", "/content/tables/snap.csv");
    EXPECT_EQ(head.Header("content-length"), "10");
    EXPECT_TRUE(head.body.empty());
    EXPECT_EQ(
        client->Get("/content/tables/snap.csv", {{"If-None-Match", whole.Header("etag")}}).status,
        304);

    // Both ends of a range are inclusive, so 2-4 is three bytes. An open end runs to the last
    // byte, -2 means the final two, and an end past the file is cut to 9. A start at 10 lies just
    // past the last byte and gives 416, as does a reversed range; text that is no number gives 400
    // without a Content-Range.
    const struct {
        const char* range;
        int status;
        const char* body;
        const char* contentRange;
    } ranges[] = {
        {"bytes=2-4", 206, "234", "bytes 2-4/10"},
        {"bytes=7-", 206, "789", "bytes 7-9/10"},
        {"bytes=-2", 206, "89", "bytes 8-9/10"},
        {"bytes=5-99", 206, "56789", "bytes 5-9/10"},
        {"bytes=10-", 416, "", "bytes */10"},
        {"bytes=4-2", 416, "", "bytes */10"},
        {"bytes=a-b", 400, "", ""},
    };
    for (const auto& range : ranges) {
        const auto reply = client->Get("/content/tables/snap.csv", {{"Range", range.range}});
        EXPECT_EQ(reply.status, range.status) << range.range;
        // The body is compared for partial replies only; for refusals just the status and the
        // Content-Range count.
        if (range.status == 206) EXPECT_EQ(reply.body, range.body) << range.range;
        EXPECT_EQ(reply.Header("content-range"), range.contentRange) << range.range;
    }

    // A resume that names the current version gets the rest; one that names an older version
    // gets the whole file.
    const std::string tag = whole.Header("etag");
    // With the current tag the range is honoured, and offsets 6 to 9 come back.
    const auto resumed =
        client->Get("/content/tables/snap.csv", {{"Range", "bytes=6-"}, {"If-Range", tag}});
    EXPECT_EQ(resumed.status, 206);
    EXPECT_EQ(resumed.body, "6789");
    // With a stale tag the range is dropped. Joining the new file's tail to an old file's
    // beginning would give the client a corrupt copy.
    const auto changed =
        client->Get("/content/tables/snap.csv", {{"Range", "bytes=6-"}, {"If-Range", "\"stale\""}});
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, "0123456789");

    // Plain and percent-encoded parent steps, an encoded slash, a link that leads out, a folder
    // and a malformed escape must all get the same 404.
    for (const char* escape :
         {"/content/../secret.txt", "/content/%2e%2e/secret.txt",
          "/content/tables/%2E%2E/%2E%2E/secret.txt", "/content/..%2fsecret.txt",
          "/content/link.txt", "/content/tables", "/content/%zz", "/remote/..%2F..%2Fsecret.txt",
          "/remote/%2e%2e/%2e%2e/config/secrets.json"}) {
        const auto reply = client->Get(escape);
        EXPECT_EQ(reply.status, 404) << escape;
        // "outside" is the content of secret.txt, so this also catches an error reply that leaks
        // the file's text.
        EXPECT_EQ(reply.body.find("outside"), std::string::npos) << escape;
    }
}

TEST_F(RemoteAndContent, ConnectivityHelpersAnswerDateAddressAndLocation) {
    const auto ping = client->Send("HEAD", "/");
    EXPECT_EQ(ping.status, 200);
    EXPECT_FALSE(ping.Header("date").empty());
    // 400 days is longer than any year, so the moved clock is sure to show another year than the
    // real one, and the check below cannot pass by chance.
    server->MoveClock(std::chrono::hours(24 * 400));
    const time_t moved = static_cast<time_t>(server->NowMilliseconds() / 1000);
    tm parts{};
    gmtime_r(&moved, &parts);
    // tm_year counts from 1900. The spaces around the year match how it stands in the Date header,
    // so the digits cannot be found inside another field.
    EXPECT_NE(
        client->Send("HEAD", "/").Header("date").find(fmt::format(" {} ", parts.tm_year + 1900)),
        std::string::npos);
    EXPECT_EQ(client->Get("/ip").body, "127.0.0.1");
    EXPECT_EQ(client->Get("/").body, "127.0.0.1");
    // The record reports the address given in the query, not the one the connection comes from.
    EXPECT_EQ(client->Get("/json.gp?ip=10.0.0.1").Json()["geoplugin_request"], "10.0.0.1");
    const auto geo = client->Get("/geo/json.gp?ip=127.0.0.1");
    ASSERT_EQ(geo.status, 200);
    const json record = geo.Json();
    EXPECT_EQ(record["geoplugin_request"], "127.0.0.1");
    for (const char* key : {"geoplugin_status", "geoplugin_countryCode", "geoplugin_countryName",
                            "geoplugin_continentCode", "geoplugin_regionCode", "geoplugin_areaCode",
                            "geoplugin_inEU", "geoplugin_city", "geoplugin_currencyConverter",
                            "geoplugin_currencySymbol_UTF8", "geoplugin_timezone"}) {
        EXPECT_TRUE(record.contains(key)) << key;
    }
    // The exact size guards the record's shape: a field added or dropped fails here even if it is
    // not among the keys named above.
    EXPECT_EQ(record.size(), 24u);
    EXPECT_EQ(client->Get("/geo/json.gp?ip=not-an-address").status, 400);
}

}  // namespace
}  // namespace localserver::testing
