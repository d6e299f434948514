// The cloud data cache with its real local store, login and local server: marking and uploading
// changed keys, the fetch and merge at start, account deletion and snapshots.

#include "data/cloud/data_cache.h"

#include "backend/login/player_session.h"
#include "cloud_test.h"
#include "data/cloud/data_cache_online_config.h"
#include "data/debounced_processor.h"
#include "data/file_storage.h"
#include "engine/app/loop.h"
#include "engine/storage/preferences.h"
#include "support/allocation_counter.h"

namespace pellwick::data {
namespace {

using nlohmann::json;
using services::ServiceStatus;

/// Keeps the remote text when it is longer than the device's.
class LongerWins : public AKeyComparer {
public:
    bool ShouldKeepRemote(const std::optional<std::string>& local,
                          const std::string& remote) const override {
        return remote.size() > local.value_or("").size();
    }
};
REGISTER_TYPE(LongerWins, AKeyComparer) {}

class DataCacheTest : public testing::CloudTest {
protected:
    void TearDown() override {
        Config()._gameKeyComparers = shippedComparers;
        Config()._authorityType = OnlineDataAuthorityType::CLIENT_AUTHORITY;
        Config()._offlineMode = false;
        Config()._fetchOnlineDataAtStart = true;
        CloudTest::TearDown();
    }
    static DataCacheOnlineConfig& Config() { return *DataCacheOnlineConfig::Instance(); }
    /// The upload's items as key to value.
    static json ItemsOf(const json& upload) {
        json items = json::object();
        for (const json& item : upload["items"])
            items[item["dataKey"].get<std::string>()] = item["data"];
        return items;
    }

    std::vector<KeyComparerEntry> shippedComparers = Config()._gameKeyComparers;
};

TEST_F(DataCacheTest, TheShippedSettingsGiveThePatchListToTheServer) {
    const KeyComparerEntry* entry = Config().FindComparer("OnlineDataCache.ServerPatches");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->AuthorityOverride, OverrideAuthorityType::SERVER_AUTHORITY);
    EXPECT_EQ(Config().BaseUrl(), "http://quorvane.localhost/backend");
    EXPECT_EQ(Config().DebounceWindowMs(), 15000);
    EXPECT_EQ(Config().AuthorityType(), OnlineDataAuthorityType::CLIENT_AUTHORITY);
}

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
    EXPECT_TRUE(cache->SetBool("music", false, true));
    EXPECT_FALSE(cache->DeleteKey("never.stored"));
    ASSERT_EQ(controller.DirtyKeys().size(), 4u);
    EXPECT_EQ(controller.DirtyKeys()[0].Key(), "coins");
    EXPECT_EQ(controller.DirtyKeys()[0].Type(), DirtyKey::PLAYER_PREF_INT);

    server->ClearRequests();
    Await(cache->SaveAndUpload());
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["entityId"], "pellwick.quorvane");
    EXPECT_EQ(uploads[0]["items"], json::parse(R"([{"dataKey":"coins","data":"6"},)"
                                               R"({"dataKey":"name","data":"Ada"},)"
                                               R"({"dataKey":"volume","data":"0.5"},)"
                                               R"({"dataKey":"music","data":"0"}])"));
    EXPECT_TRUE(controller.DirtyKeys().empty());
    EXPECT_EQ(ServerItems()["coins"], "6");
    EXPECT_FALSE(ServerItems().contains("local.only"));

    // A deletion travels as "", and one made with skipOnlineDeletion stays on the device.
    EXPECT_TRUE(cache->DeleteKey("name"));
    EXPECT_TRUE(cache->DeleteKey("coins", true));
    Await(cache->SaveAndUpload());
    EXPECT_EQ(ItemsOf(Uploads().back()), json::parse(R"({"name":""})"));
    EXPECT_FALSE(ServerItems().contains("name"));
    EXPECT_EQ(ServerItems()["coins"], "6");
}

// The upload's body is written key by key into room the controller keeps: uploads one after
// another carry exactly what each asks, texts that must be escaped and long ones whole, and a
// shorter upload after a longer one nothing of the longer.
TEST_F(DataCacheTest, UploadsOneAfterAnotherCarryEachItsOwnKeysWhole) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    const std::string tricky = "say \"hi\"\n\tthen \\ go \x01 \u00e9\u00e0";
    const std::string longText(5000, 'x');
    server->ClearRequests();
    EXPECT_TRUE(cache->SetStringInFile("a.long.enough.key.for.the.heap", tricky, true));
    EXPECT_TRUE(cache->SetStringInFile("long", longText, true));
    EXPECT_TRUE(cache->SetLong("big", 1234567890123LL, true));
    Await(cache->SaveAndUpload());
    EXPECT_TRUE(cache->SetInt("coins", 7, true));
    Await(cache->SaveAndUpload());
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0]["entityId"], "pellwick.quorvane");
    EXPECT_EQ(ItemsOf(uploads[0]), (json{{"a.long.enough.key.for.the.heap", tricky},
                                         {"long", longText},
                                         {"big", "1234567890123"}}));
    EXPECT_EQ(uploads[1]["items"], json::parse(R"([{"dataKey":"coins","data":"7"}])"));
    EXPECT_EQ(ServerItems()["a.long.enough.key.for.the.heap"], tricky);
    EXPECT_EQ(ServerItems()["long"], longText);
}

// A race marks a key now and then, and its upload goes out at the end of the quiet period while
// the frames run: after the first, an upload reuses its request, its record and its body's room,
// and costs the game's thread no allocation from the marking's frame to the answer read.
TEST_F(DataCacheTest, AnUploadAfterTheFirstAllocatesNothingOnTheGameThread) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    DataCacheController& controller = *cache->Controller();
    server->ClearRequests();
    const bool counts = engine::testing::AllocationCounter::Available();
    size_t allocations = 0;
    for (int upload = 0; upload < 5; ++upload) {
        const std::string lap(300, char('a' + upload));
        EXPECT_TRUE(cache->SetInt("race.coins", 100 + upload, true));
        EXPECT_TRUE(cache->SetStringInFile("race.best.lap.of.the.season", lap, true));
        RunFrames(1, 0);  // the marking's frame, which stores the list of keys at its end
        // Its commit is written before the count: the frames counted take the upload's own.
        Settle();
        engine::testing::AllocationCounter counter;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!controller.DirtyKeys().empty() && std::chrono::steady_clock::now() < until) {
            RunFrames(1, 0.1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (counts && upload >= 2) allocations += counter.Count();
        ASSERT_TRUE(controller.DirtyKeys().empty()) << "upload " << upload << " did not end";
    }
    EXPECT_EQ(allocations, 0u) << "an upload allocated on the game thread";
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 5u);
    EXPECT_EQ(ItemsOf(uploads[4]), (json{{"race.coins", "104"},
                                         {"race.best.lap.of.the.season", std::string(300, 'e')}}));
    EXPECT_EQ(ServerItems()["race.coins"], "104");
}

// The session's first upload often lands in a race, after the quiet period that follows the
// start: the start makes its room (the body's, the request's, the answer reader's, the kept
// keys') and the frames that mark keys make it grow, so that from the last marking's frame to
// the answer read it costs the game's thread no allocation, for a few keys as for more keys and
// a longer text than the start made room for.
TEST_F(DataCacheTest, TheSessionsFirstUploadAllocatesNothingOnTheGameThreadOnceTheStartIsOver) {
    for (const int keys : {3, 150}) {
        SCOPED_TRACE(keys);
        ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
        DataCacheController& controller = *cache->Controller();
        // The frames of a game that has run a while: what makes itself on the first moving
        // frames (the physics world, the settings that wait for the store) is made.
        RunFrames(3, 0.1);
        server->ClearRequests();
        json expected = json::object();
        for (int i = 0; i < keys; ++i) {
            const std::string key = "race.stat." + std::to_string(i) + ".of.the.season";
            EXPECT_TRUE(cache->SetInt(key, 100 + i + keys, true));
            expected[key] = std::to_string(100 + i + keys);
            // Each marking's frame stores the list of keys at its end.
            if (i % 50 == 49) RunFrames(1, 0);
        }
        const std::string lap(size_t(keys) * 200, 'l');
        EXPECT_TRUE(cache->SetStringInFile("race.best.lap.of.the.season", lap, true));
        expected["race.best.lap.of.the.season"] = lap;
        RunFrames(1, 0);
        // What the start and the markings wrote is on the disk before the count: with the disk
        // worker behind on them, the counted frames' commits would find no record kept free.
        Settle();
        size_t allocations = 0;
        {
            engine::testing::AllocationCounter counter;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!controller.DirtyKeys().empty() && std::chrono::steady_clock::now() < until) {
                RunFrames(1, 0.1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            allocations = counter.Count();
        }
        ASSERT_TRUE(controller.DirtyKeys().empty()) << "the upload did not end";
        if (engine::testing::AllocationCounter::Available())
            EXPECT_EQ(allocations, 0u) << "the first upload allocated on the game thread";
        // The server lists no more than the start of a long body: what it stored tells.
        EXPECT_EQ(Uploads().size(), 1u);
        const json stored = ServerItems();
        for (const auto& [key, value] : expected.items()) EXPECT_EQ(stored[key], value) << key;
    }
}

// A server that no longer knows the player's token refuses the upload: the login signs in again
// and the same kept request goes once more, with the new token, and the keys reach the server.
TEST_F(DataCacheTest, AnUploadRefusedForAForgottenTokenIsSentAgainAfterANewLogin) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    backend::login::PlayerSession::SetToken("a-token-the-server-forgot");
    server->ClearRequests();
    EXPECT_TRUE(cache->SetInt("coins", 9, true));
    Await(cache->SaveAndUpload());
    EXPECT_TRUE(cache->Controller()->DirtyKeys().empty());
    EXPECT_EQ(Uploads().size(), 2u) << "the refused upload and the one sent again";
    EXPECT_EQ(ServerItems()["coins"], "9");
    EXPECT_NE(backend::login::PlayerSession::GetToken(), "a-token-the-server-forgot");
}

// After an upload the list of dirty keys is empty, in memory and in the store, and forgetting
// its keys allocates nothing however many there were; the list stored next holds the keys marked
// since and nothing of the uploaded ones.
TEST_F(DataCacheTest, AnUploadEmptiesTheDirtyListWithoutAllocatingAndTheNextStoreHoldsOnlyNewKeys) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    DataCacheController& controller = *cache->Controller();
    const std::string marks = DataCacheController::DIRTY_KEYS_CACHE_KEY;
    const auto stored = [&] { return local->GetStringFromFile(marks).value_or(""); };
    for (int i = 0; i < 40; ++i) cache->SetInt("uploaded.key." + std::to_string(i), i, true);
    RunFrames(1, 0);
    EXPECT_NE(stored().find("\"uploaded.key.39\""), std::string::npos);
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        controller.ClearDirtyKeys();
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(controller.DirtyKeys().empty());
    RunFrames(1, 0);
    EXPECT_EQ(stored().find("uploaded.key"), std::string::npos) << stored();

    cache->SetInt("marked.after.the.upload", 1, true);
    RunFrames(1, 0);
    EXPECT_NE(stored().find("\"marked.after.the.upload\""), std::string::npos);
    EXPECT_EQ(stored().find("uploaded.key"), std::string::npos) << stored();
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    ASSERT_EQ(cache->Controller()->DirtyKeys().size(), 1u);
    EXPECT_EQ(cache->Controller()->DirtyKeys()[0].key, "marked.after.the.upload");
}

// A race's finish marks its keys on a frame of the race: once they were marked and uploaded
// before, marking them, or marking a key again, costs that frame no allocation.
TEST_F(DataCacheTest, MarkingAKeyAgainOrOneUploadedBeforeAllocatesNothing) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    DataCacheController& controller = *cache->Controller();
    const std::string keys[] = {"race.forest.sprint.times.done", "PlayerLevel.CurrentLevel.Value",
                                "coins"};
    server->ClearRequests();
    for (int round = 0; round < 2; ++round) {
        for (const std::string& key : keys) cache->SetInt(key, round, true);
        Await(cache->SaveAndUpload());
        ASSERT_TRUE(controller.DirtyKeys().empty());
    }
    EXPECT_TRUE(cache->SetInt("opening.the.burst.of.markings", 1, true));
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        for (const std::string& key : keys) cache->SetInt(key, 7, true);
        for (const std::string& key : keys) cache->SetInt(key, 8, true);
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    ASSERT_EQ(controller.DirtyKeys().size(), 4u);
    Await(cache->SaveAndUpload());
    EXPECT_EQ(ItemsOf(Uploads().back()), (json{{"opening.the.burst.of.markings", "1"},
                                               {"race.forest.sprint.times.done", "8"},
                                               {"PlayerLevel.CurrentLevel.Value", "8"},
                                               {"coins", "8"}}));
}

// A fresh player's first race marks keys at its finish that the controller has never met: they
// are listed, indexed and put in the store in room kept from the start, and go up as before.
TEST_F(DataCacheTest, KeysMarkedForTheFirstTimeAreListedAndStoredInRoomKeptFromTheStart) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    DataCacheController& controller = *cache->Controller();
    // The session's upload before the race, of keys shorter than the race's.
    for (int i = 0; i < 8; ++i) cache->SetInt("k" + std::to_string(i), i, true);
    Await(cache->SaveAndUpload());
    ASSERT_TRUE(controller.DirtyKeys().empty());
    const std::string keys[] = {"TrainingSlot.Status.of.slot.1", "TrainingSlot.PackData.slot.1",
                                "TrainingData.CurrentCycleIndex"};
    for (const std::string& key : keys) local->SetStringInFile(key, "x");
    server->ClearRequests();
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        for (const std::string& key : keys)
            controller.MarkDirty(key, DirtyKey::FILE_STORAGE_STRING, false);
        FileStorage::BeforeSave().Invoke();
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    const std::string stored =
        local->GetStringFromFile(DataCacheController::DIRTY_KEYS_CACHE_KEY).value_or("");
    for (const std::string& key : keys)
        EXPECT_NE(stored.find("\"" + key + "\""), std::string::npos) << stored;
    Await(cache->SaveAndUpload());
    EXPECT_EQ(ItemsOf(Uploads().back()), (json{{keys[0], "x"}, {keys[1], "x"}, {keys[2], "x"}}));
}

TEST_F(DataCacheTest, TheUploadWaitsForAQuietPeriodAndAFocusChangeSendsAtOnce) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    server->ClearRequests();
    cache->SetInt("a", 1, true);
    Wait(10);
    cache->SetInt("b", 1, true);
    Wait(10);
    EXPECT_TRUE(Uploads().empty()) << "the second key restarts the quiet period";
    Wait(6);
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_EQ(ItemsOf(Uploads()[0]), json::parse(R"({"a":"1","b":"1"})"));

    for (const bool focus : {false, true}) {
        cache->SetInt("c", focus ? 2 : 3, true);
        engine::Loop::SetFocus(focus);
        Wait(0.5);
        const json expected = {{"c", focus ? "2" : "3"}};
        EXPECT_EQ(ItemsOf(Uploads().back()), expected) << focus;
    }
}

TEST_F(DataCacheTest, AKeyMarkedDuringAnUploadGoesWithTheNext) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    server->ClearRequests();
    cache->SetInt("first", 1, true);
    auto upload = cache->SaveAndUpload();
    cache->SetInt("second", 1, true);
    Await(upload);
    Wait(16);
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(ItemsOf(uploads[0]), json::parse(R"({"first":"1"})"));
    EXPECT_EQ(ItemsOf(uploads[1]), json::parse(R"({"second":"1"})"));
}

TEST_F(DataCacheTest, TheLatestMarkingSaysHowTheValueTravels) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    server->ClearRequests();
    cache->SetInt("slot", 4, true);
    cache->DeleteKey("slot");
    cache->SetStringInFile("slot", "gadget-7", true);
    cache->SetLong("webview.opened", 1766000000123, true);
    Await(cache->SaveAndUpload());
    EXPECT_EQ(ItemsOf(Uploads().back()),
              json::parse(R"({"slot":"gadget-7","webview.opened":"1766000000123"})"));
}

TEST_F(DataCacheTest, AFailedOrOfflineUploadKeepsTheKeysAcrossARestartUntilItSucceeds) {
    testing::ErrorCapture errors;
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    server->SetDown(true);
    cache->SetInt("coins", 3, true);
    cache->SetStringInFile("name", "Ada", true);
    Await(cache->SaveAndUpload());
    EXPECT_EQ(errors.Count("SendDirtyKeys - Failed to send 2 keys"), 1);
    EXPECT_EQ(cache->Controller()->DirtyKeys().size(), 2u);
    // The failure asks again after the quiet period, and goes on asking while the server fails.
    Wait(16);
    EXPECT_EQ(errors.Count("SendDirtyKeys - Failed to send 2 keys"), 2);

    // The game is closed before the server comes back: the next start still uploads them.
    Settle();
    server->SetDown(false);
    server->ClearRequests();
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(cache->Controller()->DirtyKeys().size(), 2u);
    Wait(16);
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_EQ(ItemsOf(Uploads()[0]), json::parse(R"({"coins":"3","name":"Ada"})"));
    EXPECT_EQ(ServerItems()["name"], "Ada");
}

TEST_F(DataCacheTest, ManyMarkingsOfAFrameAreStoredByItsEndOrBySaveAndSurviveARestart) {
    testing::ErrorCapture errors;
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    server->SetDown(true);
    const std::string marks = DataCacheController::DIRTY_KEYS_CACHE_KEY;
    const auto stored = [&] { return local->GetStringFromFile(marks).value_or(""); };
    for (int i = 0; i < 500; ++i) cache->SetInt("key" + std::to_string(i), i, true);
    // A save within the frame writes them with it.
    local->Save();
    EXPECT_NE(OnDisk(marks).value_or("").find("\"key499\""), std::string::npos);
    cache->SetStringInFile("late", "x", true);
    RunFrames(1, 0);
    EXPECT_NE(stored().find("\"late\""), std::string::npos) << "stored by the frame's end";
    cache->SetStringInFile("last", "y", true);
    // Started again at once, as a retried boot does, the new controller reads every mark.
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(cache->Controller()->DirtyKeys().size(), 502u);
    EXPECT_EQ(cache->Controller()->DirtyKeys().back().key, "last");
}

TEST_F(DataCacheTest, TheMergeTypesEachValueByItsFormAndFollowsTheRules) {
    testing::ErrorCapture errors;
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    auto& custom = engine::New<LongerWins>();
    Config()._gameKeyComparers.emplace_back("custom.longer",
                                            OverrideAuthorityType::CUSTOM_AUTHORITY,
                                            engine::Ref<AKeyComparer>(&custom));
    Config()._gameKeyComparers.emplace_back("custom.none", OverrideAuthorityType::CUSTOM_AUTHORITY);
    Config()._gameKeyComparers.emplace_back("server.wins", OverrideAuthorityType::SERVER_AUTHORITY);
    cache->SetInt("local.kept", 5);
    cache->SetInt("server.wins", 5);
    cache->SetStringInFile("custom.longer", "ab");
    cache->SetStringInFile("custom.none", "mine");
    PutOnServer({{"int", "12"},
                 {"negative", "-3"},
                 {"float", "2.5"},
                 {"tiny", "1E-05"},
                 {"long", "99999999999"},
                 {"whole", "2.0"},
                 {"huge", "1E+20"},
                 {"text", "abc"},
                 {"flag", "true"},
                 {"local.kept", "7"},
                 {"server.wins", "7"},
                 {"custom.longer", "abcd"},
                 {"custom.none", "theirs"}});
    auto fetched = cache->FetchData();
    Await(fetched);
    ASSERT_TRUE(fetched.Result());

    EXPECT_EQ(cache->GetInt("int"), 12);
    EXPECT_EQ(cache->GetInt("negative"), -3);
    EXPECT_FLOAT_EQ(cache->GetFloat("float"), 2.5f);
    EXPECT_FLOAT_EQ(cache->GetFloat("tiny"), 1e-5f);
    EXPECT_EQ(local->GetStringFromFile("long"), "99999999999");
    EXPECT_EQ(errors.Count("Key 'long' in DataCacheLocal was identified as a long"), 1);
    EXPECT_EQ(local->GetStringFromFile("whole"), "2.0");
    EXPECT_EQ(local->GetStringFromFile("huge"), "1E+20");
    EXPECT_EQ(errors.Count("Key 'whole' in DataCacheLocal was identified as a double"), 1);
    EXPECT_EQ(local->GetStringFromFile("text"), "abc");
    EXPECT_EQ(local->GetStringFromFile("flag"), "true");
    EXPECT_EQ(cache->GetInt("local.kept"), 5) << "client authority keeps the device's value";
    EXPECT_EQ(cache->GetInt("server.wins"), 7);
    EXPECT_EQ(local->GetStringFromFile("custom.longer"), "abcd");
    EXPECT_EQ(local->GetStringFromFile("custom.none"), "mine") << "no comparer: the default rule";
    // The merge writes locally only.
    EXPECT_TRUE(cache->Controller()->DirtyKeys().empty());

    // The getters find each value in the form the merge stored it.
    EXPECT_EQ(cache->GetLong("long"), 99999999999);
    EXPECT_EQ(cache->GetLong("int"), 12);
    EXPECT_FLOAT_EQ(cache->GetFloat("whole"), 2.0f);
    EXPECT_FLOAT_EQ(cache->GetFloat("int"), 12.0f);
    EXPECT_EQ(cache->GetStringFromFile("int"), "12");
    EXPECT_EQ(cache->GetStringFromFile("float"), "2.5");
    EXPECT_EQ(cache->GetStringFromFile("absent", "none"), "none");

    // Under server authority every key the back end has replaces the device's.
    Config()._authorityType = OnlineDataAuthorityType::SERVER_AUTHORITY;
    Await(cache->FetchData());
    EXPECT_EQ(cache->GetInt("local.kept"), 7);
    EXPECT_EQ(local->GetStringFromFile("custom.none"), "theirs");
    engine::Object::Destroy(&custom);
}

TEST_F(DataCacheTest, AMalformedAnswerIsReportedAndKeepsWhatWasSaved) {
    testing::ErrorCapture errors;
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    PutOnServer({{"coins", "40"}});
    cache->SetStringInFile("name", "Ada");
    const struct {
        const char* body;
        const char* logged;
    } answers[] = {
        {"{\"items\": [", "[FetchData] Failed fetching data : "},
        {"{\"items\": 3}", "[FetchData] Failed fetching data : "},
        {"{}", "[FetchData] Items list is null. Couldn't parse response data."},
        {"{\"items\": null}", "[FetchData] Items list is null. Couldn't parse response data."},
    };
    for (const auto& answer : answers) {
        server->SetAnswer("players-data", 200, answer.body);
        auto fetched = cache->FetchData();
        Await(fetched);
        EXPECT_FALSE(fetched.Result()) << answer.body;
        EXPECT_GE(errors.Count(answer.logged), 1) << answer.body;
        EXPECT_FALSE(cache->HasDataKey("coins")) << answer.body;
        EXPECT_EQ(cache->GetStringFromFile("name"), "Ada") << answer.body;
    }
    server->SetAnswer("players-data", 0);
    Await(cache->FetchData());
    EXPECT_EQ(cache->GetInt("coins"), 40);
}

TEST_F(DataCacheTest, TheStartFailsWithoutTheBackEndOnlyWhereProgressCouldBeLost) {
    testing::ErrorCapture errors;
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);  // logs the device in
    EXPECT_TRUE(cache->WasAbleToFetchData());
    server->SetDown(true);
    const auto fresh = Launch();
    EXPECT_EQ(fresh.Status(), ServiceStatus::FAILURE);
    EXPECT_EQ(fresh.Details(), "Could not fetch player progression");

    cache->SetInt("coins", 1, true);  // the saved dirty list is local progression
    Settle();
    EXPECT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_FALSE(cache->WasAbleToFetchData());
    Config()._authorityType = OnlineDataAuthorityType::SERVER_AUTHORITY;
    EXPECT_EQ(Launch().Status(), ServiceStatus::FAILURE);

    Config()._fetchOnlineDataAtStart = false;
    EXPECT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_FALSE(cache->WasAbleToFetchData());
}

TEST_F(DataCacheTest, ADeviceWithoutProgressionGetsThePlayersDataBackAsAReinstall) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_FALSE(cache->IsReinstall()) << "a new player has nothing on the server";
    cache->SetInt("trophies", 120, true);
    cache->SetStringInFile("season", R"({"value":{"number":3}})", true);
    cache->SetLong("webview.opened", 99999999999, true);
    cache->SetFloat("speed", 2.0f, true);
    Await(cache->SaveAndUpload());
    EXPECT_FALSE(cache->IsReinstall());

    DataCacheLocal::ClearAllLocalData();
    Settle();
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_TRUE(cache->IsReinstall());
    EXPECT_EQ(cache->GetInt("trophies"), 120);
    EXPECT_EQ(cache->GetStringFromFile("season"), R"({"value":{"number":3}})");
    EXPECT_EQ(cache->GetLong("webview.opened"), 99999999999);
    EXPECT_FLOAT_EQ(cache->GetFloat("speed"), 2.0f);
}

TEST_F(DataCacheTest, DeletingTheAccountForgetsItEverywhereAndUploadsNothingOfIt) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    cache->SetInt("trophies", 120, true);
    Await(cache->SaveAndUpload());
    cache->SetStringInFile("name", "Ada", true);  // marked and not yet written to disk

    server->SetDown(true);
    auto refused = cache->DeleteCurrentAccount();
    Await(refused);
    EXPECT_FALSE(refused.Result());
    EXPECT_EQ(cache->GetInt("trophies"), 120) << "nothing is cleared when the back end fails";
    server->SetDown(false);

    server->ClearRequests();
    auto deleted = cache->DeleteCurrentAccount();
    Await(deleted);
    EXPECT_TRUE(deleted.Result());
    EXPECT_TRUE(ServerItems().empty());
    EXPECT_FALSE(cache->HasDataKey("trophies"));
    EXPECT_EQ(cache->GetStringFromFile("name"), std::nullopt);
    EXPECT_TRUE(cache->Controller()->DirtyKeys().empty());
    Wait(31);
    EXPECT_TRUE(Uploads().empty());
    EXPECT_EQ(OnDisk("name"), std::nullopt);

    // Kept local data: only the back end's copy goes.
    cache->SetInt("trophies", 5, true);
    Await(cache->SaveAndUpload());
    Await(cache->DeleteCurrentAccount(true));
    EXPECT_TRUE(ServerItems().empty());
    EXPECT_EQ(cache->GetInt("trophies"), 5);
}

TEST_F(DataCacheTest, OfflineModeKeepsEverythingOnTheDevice) {
    Config()._offlineMode = true;
    server->ClearRequests();
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(cache->Controller(), nullptr);
    EXPECT_TRUE(cache->SetInt("coins", 5, true));
    auto fetched = cache->FetchData();
    EXPECT_TRUE(fetched.IsCompleted());
    EXPECT_FALSE(fetched.Result());
    EXPECT_TRUE(cache->GetNonAcknowledgedPatches().empty());
    auto deleted = cache->DeleteCurrentAccount();
    Await(deleted);
    EXPECT_TRUE(deleted.Result());
    EXPECT_FALSE(cache->HasDataKey("coins"));
    for (const auto& request : server->Requests())
        EXPECT_EQ(request.path.find("players-data"), std::string::npos) << request.path;
}

TEST_F(DataCacheTest, ASnapshotLeavesTheLoginOutAndARestoreKeepsTheDevicesLogin) {
    ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
    const std::string token = login->GetAuthToken();
    const std::string user = engine::Preferences::GetString("PellwickAuthUser");
    cache->SetInt("trophies", 120);
    cache->SetBool("music", true);
    cache->SetFloat("speed", 2.5f);
    cache->SetStringInFile("name", "Ada");
    const std::string snapshot = cache->GetSnapshot();
    EXPECT_EQ(snapshot.find(token), std::string::npos);
    const json items = json::parse(snapshot).at("items");
    json byKey = json::object();
    for (const json& item : items) byKey[item["data_key"].get<std::string>()] = item["data"];
    EXPECT_EQ(byKey["trophies"], "120") << snapshot;
    EXPECT_EQ(byKey["name"], "Ada");

    // Another device's snapshot, carrying its login.
    json foreign = json::parse(snapshot);
    foreign["items"].push_back({{"data_key", "PellwickAuthUser"}, {"data", "{\"value\":{}}"}});
    foreign["items"].push_back({{"data_key", "PellwickAuthID"}, {"data", "other-device"}});
    cache->SetInt("trophies", 3);
    cache->SetStringInFile("extra", "gone after the restore");
    cache->RestoreFromSnapshot(foreign.dump());
    EXPECT_EQ(cache->GetInt("trophies"), 120);
    EXPECT_EQ(cache->GetInt("music"), 1) << "a bool comes back as an int";
    EXPECT_FLOAT_EQ(cache->GetFloat("speed"), 2.5f);
    EXPECT_EQ(cache->GetStringFromFile("name"), "Ada");
    EXPECT_FALSE(cache->HasDataKey("extra"));
    EXPECT_EQ(engine::Preferences::GetString("PellwickAuthUser"), user);
    EXPECT_EQ(engine::Preferences::GetString("PellwickAuthToken"), token);
    EXPECT_FALSE(cache->HasDataKey("PellwickAuthID"));
    EXPECT_TRUE(cache->Controller()->DirtyKeys().empty());

    EXPECT_THROW(cache->RestoreFromSnapshot("[1, 2]"), engine::JsonError);
    EXPECT_THROW(cache->RestoreFromSnapshot(""), engine::JsonError);
    EXPECT_EQ(cache->GetInt("trophies"), 120) << "a refused snapshot deletes nothing";

    cache->ForceReloadFromSnapshot(R"({"items":[{"data_key":"trophies","data":"9"}]})");
    EXPECT_EQ(cache->GetInt("trophies"), 9);
    EXPECT_FALSE(cache->HasDataKey("name"));
    EXPECT_TRUE(engine::Files::Exists(temp.Path() / "DataCacheLocalSnapshot.json"));
}

}  // namespace
}  // namespace pellwick::data
