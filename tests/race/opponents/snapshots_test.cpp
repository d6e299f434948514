// Recorded online players: the snapshot files on the local server, their reading, the cache and
// its hand-outs, and what a missing or damaged snapshot leaves.
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>

#include "backend/backend_fixture.h"
#include "engine/object/object.h"
#include "engine/web/web_request.h"
#include "gamedata/gamedata_fixture.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/online_matchmaking.h"
#include "race/opponents/random_pickers.h"
#include "race/simulation/permaboost/permaboost_tables.h"

namespace game {
namespace {

using gamedata::testing::LoggedErrors;

// Runs the matchmaking against the local test server. Serve puts a file in the server's snapshots
// folder, Fetch downloads a race's snapshot into the matchmaking's cache, and Rows tells what the
// cache then holds. Load brings in the game data first, for the tests that need it.
class SnapshotsTest : public pellwick::backend::testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        names = &engine::New<RandomString>();
        names->randomStrings = {"Ada", "Bea", "Cy", "Dot", "Eli", "Fay", "Gus", "Hal"};
        matchmaking =
            &engine::New<OnlineMatchmaking>(names, "http://quorvane.localhost/snapshots/");
    }
    // The matchmaking goes before the names it was given, and the base fixture goes last because
    // the others were set up on top of it.
    void TearDown() override {
        engine::Object::DestroyImmediate(matchmaking);
        engine::Object::DestroyImmediate(names);
        data.reset();
        BackendTest::TearDown();
    }
    // Each edit pairs a path in the shipped document with the JSON to put there; without edits the
    // document is used as shipped.
    void Load(std::vector<std::pair<std::string, std::string>> edits = {}) {
        data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument(edits));
        // The boost generator is initialised once the document is loaded, and the member keeps it
        // alive for the rest of the test.
        boosts = std::make_shared<deterministic::PermaBoostDataGenerator>();
        boosts->Initialize();
        boosts->Register();
    }
    // The name must carry the version prefix that GetUrlFromRaceId adds, such as 7.2.0_broken.csv
    // for the race "broken". Binary mode keeps the bytes exact, and the temporary stream closes at
    // the end of the statement, so the content is on disk before a request asks for it.
    void Serve(const std::string& file, const std::string& content) {
        std::filesystem::create_directories(options.contentDir / "snapshots");
        std::ofstream(options.contentDir / "snapshots" / file, std::ios::binary) << content;
    }
    // One id gives both the address and the key in the cache. The wait lets a test look at the
    // cache straight afterwards.
    void Fetch(const std::string& id) {
        Await(matchmaking->TaskDownloadOnlinePlayersDataAsyncFromUrlInBackground(
            matchmaking->GetUrlFromRaceId(id), id));
    }
    // Tells a race that is not in the cache (npos) from one cached without players (0).
    size_t Rows(const std::string& id) {
        RaceMatchmakingData* snapshot = nullptr;
        return matchmaking->TryGetRaceMatchmakingDataFromId(id, snapshot)
                   ? snapshot->CharacterDatas.size()
                   : std::string::npos;
    }

    RandomString* names = nullptr;
    OnlineMatchmaking* matchmaking = nullptr;
    std::unique_ptr<gamedata::testing::LoadedGameData> data;
    std::shared_ptr<deterministic::PermaBoostDataGenerator> boosts;
};

TEST_F(SnapshotsTest, ColumnsAreReadByIndexWhateverTheLocale) {
    Load();
    // A decimal comma in the machine's locale must not change how "1.5" reads.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // setlocale gives null where the German locale is not installed; the test then still checks
    // the columns, just without the decimal comma.
    const OnlineDataParser parser(names);
    const auto snapshot = parser.ParseRaceMatchmakingData(
        "race",
        "a,9,1.5,2,3,2.5,gadget_rocket,3,skin_base_white\n"      // 9: skipped
        "b,9,1.5,2,3,2.5,gadget_rocket,3,skin_base_white,640\n"  // 10 columns
        "c,12,3.25,3,3,x,\"gadget_wings\",2,skin_sunny,880,start_run_2;end_swim,TRUE,"
        "rare_rush,coachicon_star,ignored\n"  // 15 columns
        "d,oops,,,,,,,,\n");
    // Restored before the first ASSERT, which would leave the test early and pass the German
    // locale on to later tests.
    std::setlocale(LC_ALL, "C");
    // Line a is dropped for having nine columns. Line d is kept, and its unreadable or empty
    // numbers read as 0.
    ASSERT_EQ(snapshot.CharacterDatas.size(), 3u);
    const auto& ten = snapshot.CharacterDatas[0];
    EXPECT_EQ(ten.powerLevel, 9);
    EXPECT_FLOAT_EQ(ten.runPowerLevel, 1.5f) << (german ? "in de_DE" : "in C");
    EXPECT_FLOAT_EQ(ten.flyPowerLevel, 2.5f);
    EXPECT_EQ(ten.gadgetId, "gadget_rocket");
    EXPECT_EQ(ten.trophies, 640);
    EXPECT_TRUE(ten.permaBoostItems.empty());
    EXPECT_FALSE(ten.isVip);
    EXPECT_TRUE(ten.chosenModifierId.empty());
    EXPECT_TRUE(ten.coachIconId.empty());
    EXPECT_FALSE(ten.characterName.empty());
    const auto& full = snapshot.CharacterDatas[1];
    EXPECT_EQ(full.gadgetId, "gadget_wings");
    // The sixth column of line c is "x"; a number that cannot be read becomes 0 and does not cost
    // the row.
    EXPECT_FLOAT_EQ(full.flyPowerLevel, 0);
    ASSERT_EQ(full.permaBoostItems.size(), 2u);
    EXPECT_TRUE(full.isVip);
    EXPECT_EQ(full.chosenModifierId, "rare_rush");
    EXPECT_EQ(full.coachIconId, "coachicon_star");
    EXPECT_NE(full.characterName, ten.characterName);
    EXPECT_EQ(snapshot.CharacterDatas[2].powerLevel, 0);
    EXPECT_EQ(snapshot.CharacterDatas[2].trophies, 0);
}

TEST_F(SnapshotsTest, AServedSnapshotIsCachedAndHandedOutOnceARow) {
    Load();
    std::string rows;
    // The trophies run from 500 to 504 and so identify each row; only the last player, at 504, has
    // the wings.
    for (int i = 0; i < 5; ++i)
        rows += "p,4,1,1,1,1,gadget_" + std::string(i == 4 ? "wings" : "rocket") + ",1,s," +
                std::to_string(500 + i) + "\n";
    Serve("7.2.0_trophy_road_500_race_mixed_2.csv", rows);
    Fetch("trophy_road_500_race_mixed_2");
    EXPECT_EQ(Rows("trophy_road_500_race_mixed_2"), 5u);
    // The count is the least number of players wanted: five rows satisfy 5 but not 6.
    EXPECT_TRUE(matchmaking->CanGetPlayersDataFromUniqueRaceId("trophy_road_500_race_mixed_2", 5));
    EXPECT_FALSE(matchmaking->CanGetPlayersDataFromUniqueRaceId("trophy_road_500_race_mixed_2", 6));

    std::set<int32_t> handed;
    CharacterOnlineData row;
    // A ban on a gadget keeps its players in the cache.
    ASSERT_TRUE(matchmaking->TryGetCharacterDataFromUniqueRaceIdNoDuplicates(
        "trophy_road_500_race_mixed_2", {"gadget_rocket"}, row));
    EXPECT_EQ(row.trophies, 504);
    handed.insert(row.trophies);
    // The four rocket players passed over by the ban are still there. With 504 already in the set,
    // five different values show that no row came twice, and the next request finds nothing left.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(matchmaking->TryGetCharacterDataFromUniqueRaceIdNoDuplicates(
            "trophy_road_500_race_mixed_2", {}, row));
        handed.insert(row.trophies);
    }
    EXPECT_EQ(handed.size(), 5u);
    EXPECT_FALSE(matchmaking->TryGetCharacterDataFromUniqueRaceIdNoDuplicates(
        "trophy_road_500_race_mixed_2", {}, row));
}

TEST_F(SnapshotsTest, AMissingSnapshotLeavesTheCacheAndIsLogged) {
    Load();
    // The server records the players of every road level and event race; this race is neither.
    LoggedErrors errors;
    std::vector<std::string> warnings;
    // The sink writes into a local vector by reference, so it must be removed before the test
    // ends.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Warning) warnings.emplace_back(entry.text);
    });
    Fetch("custom_race_12");
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(Rows("custom_race_12"), std::string::npos);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "Unable to download online profiles from "
              "http://quorvane.localhost/snapshots/"
              "7.2.0_custom_race_12.csv");
    // A snapshot that cannot be downloaded is worth a warning, not an error.
    EXPECT_TRUE(errors.lines.empty());
}

TEST_F(SnapshotsTest, WithOnlineProfilesForcedAMissingSnapshotCachesAnEmptyOne) {
    Load({{"game_data.GENERAL_PARAMETERS",
           R"([{"PARAM_NAME":"_forceUsingOnlineProfile","VALUE":"true"}])"}});
    // The same race as in the test before, again without a file: the forced profiles alone turn
    // "not cached" into an empty snapshot, which then satisfies a request for 0 players.
    Fetch("custom_race_12");
    EXPECT_EQ(Rows("custom_race_12"), 0u);
    EXPECT_TRUE(matchmaking->CanGetPlayersDataFromUniqueRaceId("custom_race_12", 0));
}

TEST_F(SnapshotsTest, ADamagedSnapshotGivesNoRowsAndAHugeOneIsCut) {
    Load();
    // The length is given because the content is raw bytes: 23 characters and the literal's
    // closing null make 24. Change it together with the text.
    Serve("7.2.0_broken.csv", std::string("\x01\x02,\"unterminated\n;;;\n\xff\xfe", 24));
    Fetch("broken");
    // Zero and not npos: the damaged file is still cached, as a snapshot without players.
    EXPECT_EQ(Rows("broken"), 0u);
    std::string huge;
    while (huge.size() < OnlineDataParser::MAX_BYTES * 2) huge += "p,4,1,1,1,1,g,1,s,10\n";
    Serve("7.2.0_huge.csv", huge);
    Fetch("huge");
    // The rows are only 21 bytes long, so it is the limit on lines that decides how many remain.
    EXPECT_EQ(Rows("huge"), OnlineDataParser::MAX_LINES);
}

TEST_F(SnapshotsTest, TheRouteServesOnlySnapshotNamesInItsFolder) {
    Serve("7.2.0_a.csv", "p,4,1,1,1,1,g,1,s,10\n");
    // The file beside the snapshots folder really exists, so the 404 for the paths leading to it
    // comes from the route and not from a missing file.
    std::filesystem::create_directories(options.contentDir / "other");
    std::ofstream(options.contentDir / "other" / "secret.csv") << "no";
    // Only a plain snapshot name directly in the folder is answered with 200. Steps to a parent
    // folder, encoded or not, a leading dot, another extension, a subfolder and an empty name get
    // the same 404 as an absent file.
    const std::pair<std::string, int> cases[] = {{"/snapshots/7.2.0_a.csv", 200},
                                                 {"/snapshots/7.2.0_b.csv", 404},
                                                 {"/snapshots/..%2Fother%2Fsecret.csv", 404},
                                                 {"/snapshots/../other/secret.csv", 404},
                                                 {"/snapshots/.hidden.csv", 404},
                                                 {"/snapshots/a.txt", 404},
                                                 {"/snapshots/x/7.2.0_a.csv", 404},
                                                 {"/snapshots/", 404}};
    for (const auto& [path, status] : cases) {
        auto request = engine::WebRequest::Get("http://quorvane.localhost" + path);
        const auto task = request.Send();
        Await(task);
        EXPECT_EQ(task.Result().status, status) << path;
    }
}

TEST_F(SnapshotsTest, ARoadLevelOrAnEventRaceWithoutAFileHasPlayersRecordedAtItsTrophies) {
    Load();
    // The players lie in the 150 trophies just below the race's milestone: 2600 gives 2450 to
    // 2599. By the same width, master_1 stands at 2200 and silver_1 at 300. The event ids
    // themselves begin with "event_", hence the doubled word, and the last id has level 2 between
    // the sub-league and the race.
    const std::pair<std::string, std::pair<int, int>> races[] = {
        {"trophy_road_2600_race_mixed_1", {2450, 2599}},
        {"trophy_road_3550_race_climb_1", {3400, 3549}},
        // An event names the player's sub-league, whose milestone the leagues table gives.
        {"event_event_gauge_glide_league_master_1_race_climb_1", {2050, 2199}},
        {"event_event_splash_cup_league_silver_1_2_race_mixed_2", {150, 299}}};
    for (const auto& [id, trophies] : races) {
        Fetch(id);
        RaceMatchmakingData* snapshot = nullptr;
        ASSERT_TRUE(matchmaking->TryGetRaceMatchmakingDataFromId(id, snapshot)) << id;
        ASSERT_EQ(snapshot->CharacterDatas.size(), 8u) << id;
        for (const CharacterOnlineData& row : snapshot->CharacterDatas) {
            EXPECT_GE(row.trophies, trophies.first) << id;
            EXPECT_LE(row.trophies, trophies.second) << id;
            EXPECT_GE(row.powerLevel, 4) << id;
            // rfind from position 0 can match only at the start, so this checks the prefix.
            EXPECT_EQ(row.gadgetId.rfind("gadget_", 0), 0u) << id;
        }
    }
    // Returns status and body together, so comparing two answers compares both.
    const auto served = [](const std::string& path) {
        auto request = engine::WebRequest::Get("http://quorvane.localhost/snapshots/" + path);
        const auto task = request.Send();
        Await(task);
        return std::make_pair(task.Result().status, task.Result().body);
    };
    EXPECT_EQ(served("7.2.0_trophy_road_2600_race_mixed_1.csv"),
              served("7.2.0_trophy_road_2600_race_mixed_1.csv"))
        << "a race's players are the same each time";
    // A file the server holds is served as it stands; a name that is no race has nobody.
    Serve("7.2.0_trophy_road_500_race_mixed_2.csv", "p,4,1,1,1,1,gadget_wings,1,s,450\n");
    EXPECT_EQ(served("7.2.0_trophy_road_500_race_mixed_2.csv").second,
              "p,4,1,1,1,1,gadget_wings,1,s,450\n");
    // The first name has a league that the table lacks, the second a road without its trophies,
    // and the third is neither a road nor an event.
    for (const char* none : {"7.2.0_event_x_league_nowhere_1_race_mixed_1.csv",
                             "7.2.0_trophy_road_race_mixed_1.csv", "7.2.0_other_1_race.csv"})
        EXPECT_EQ(served(none).first, 404) << none;
}

TEST_F(SnapshotsTest, AddressesCarryTheVersionsFirstTwoParts) {
    // The third part becomes 0, so 2.3.17 and 2.3.0 share their snapshots.
    EXPECT_EQ(OnlineMatchmaking::GetVersionString("2.3.17"), "2.3.0");
    EXPECT_EQ(OnlineMatchmaking::GetVersionString("1.14.2"), "1.14.0");
    // The race id goes into the address unchanged, capitals included, after the version and an
    // underscore.
    EXPECT_EQ(matchmaking->GetUrlFromRaceId("trophy_road_500_Race12"),
              "http://quorvane.localhost/snapshots/7.2.0_trophy_road_500_Race12.csv");
}

}  // namespace
}  // namespace game
