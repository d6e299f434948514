// The device's segment against filters, the choice of a baseline, and the draw of A/B groups
// with the history that keeps a player in one group.

#include "backend/remote_settings/segmentation.h"
#include "backend_fixture.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "engine/reflect/json.h"
#include "engine/storage/preferences.h"
#include "engine/time/random.h"

namespace pellwick::backend::testing {
namespace {

using namespace remote_settings;

// Checks how filters match a device's segment, how a segmentation file picks a baseline or draws
// an A/B group, and how the pick history remembers the draw. The documents are put together as
// JSON text by small helpers and parsed as real ones would be. Draw reads the history from the
// cloud cache, which sits on the local store, so deleting the history's key there gives a player
// who was never considered. Forced choices go in through the preferences, and what a pick has to
// report comes back in a shared list of issues. Seeding the random generator lets a test choose
// the dice.
Segment MakeSegment(std::string version = "7.2.10", std::string country = "FR",
                    bool newUser = true) {
    Segment segment;
    segment.environment = "prod";
    segment.platform = "android";
    segment.appVersion = std::move(version);
    segment.countryCode = std::move(country);
    segment._isNewUser = newUser;
    return segment;
}

// Fields missing from the text keep their defaults, so a short filter with no countries or
// versions does not limit either.
SegmentFilter Filter(std::string json) { return engine::FromJson<SegmentFilter>(json); }

// Shared, so the test keeps hold of the list that a pick appends to.
IssueList Issues() { return std::make_shared<std::vector<std::string>>(); }

TEST(SegmentFilter, MatchesByEnvironmentPlatformVersionAndCountry) {
    // Has no braces of its own, so that each case can add further fields before closing the
    // object.
    const std::string all = R"("environments":["prod","dev"],"platforms":["android"])";
    // The country rows show both readings of the list. As a whitelist it admits only the named
    // countries, so an empty one admits nobody; otherwise it shuts out the named ones, so an empty
    // one shuts out nobody. The segment's country is FR in all rows.
    const struct {
        std::string filter;
        std::string version;
        bool matches;
    } cases[] = {
        {"{" + all + R"(,"countries":[],"isCountriesWhitelist":false})", "7.2.10", true},
        {"{" + all + R"(,"countries":[],"isCountriesWhitelist":true})", "7.2.10", false},
        {R"({"environments":["dev"],"platforms":["android"]})", "7.2.10", false},
        {R"({"environments":["prod"],"platforms":["ios"]})", "7.2.10", false},
        {"{" + all + R"(,"countries":["FR"],"isCountriesWhitelist":true})", "7.2.10", true},
        {"{" + all + R"(,"countries":["FR"],"isCountriesWhitelist":false})", "7.2.10", false},
        // An absent component is below any present one: 1.2.0 is above 1.2.
        {"{" + all + R"(,"maxVersion":"1.2"})", "1.2.0", false},
        {"{" + all + R"(,"minVersion":"1.2"})", "1.2.0", true},
        {"{" + all + R"(,"minVersion":"1.2.0","maxVersion":"1.2.0"})", "1.2.0", true},
        {"{" + all + R"(,"minVersion":"7.10"})", "7.9.3", false},
        // A bound that is not a dotted version makes the filter match nothing.
        {"{" + all + R"(,"minVersion":"7.x"})", "7.2.10", false},
        {"{" + all + R"(,"maxVersion":"latest"})", "7.2.10", false},
    };
    // Version parts compare as numbers: 7.9.3 is below a minimum of 7.10 because 9 is less than
    // 10, although as text "7.9" would sort after "7.10". Both bounds are inclusive, as the row
    // with 1.2.0 at either end shows.
    for (const auto& [json, version, matches] : cases) {
        EXPECT_EQ(Filter(json).Matches(MakeSegment(version)), matches)
            << json << " for " << version;
    }
}

TEST(SegmentFilter, NamesItsEnvironmentForTheDeveloperTools) {
    // Prod mixed with another environment has no single name. Without prod, dev decides even when
    // test stands beside it, and an empty list counts as Test.
    EXPECT_EQ(Filter(R"({"environments":["prod","dev"]})").GetEnvironmentType(), std::nullopt);
    EXPECT_EQ(Filter(R"({"environments":["prod"]})").GetEnvironmentType(), "Prod");
    EXPECT_EQ(Filter(R"({"environments":["dev","test"]})").GetEnvironmentType(), "Dev");
    EXPECT_EQ(Filter(R"({"environments":[]})").GetEnvironmentType(), "Test");
}

constexpr const char* kAnyProd = R"({"environments":["prod"],"platforms":["android"]})";
// Differs from the filter above only in its environment, so that alone keeps the default segment
// out.
constexpr const char* kNoMatch = R"({"environments":["dev"],"platforms":["android"]})";

// The priority and the filter go in without quotes, as a number and an object, so the filter must
// be valid JSON itself.
std::string BaselineJson(const std::string& id, int priority, const char* filter) {
    return R"({"baselineId":")" + id + R"(","priority":)" + std::to_string(priority) +
           R"(,"segmentFilter":)" + filter + R"(,"url":"http://quorvane.localhost/)" + id +
           R"(.json"})";
}

class SegmentationTest : public BackendTest {
protected:
    void SetUp() override {
        // The base has to be set up first, and the store must have finished loading before the
        // cloud cache is placed on it.
        BackendTest::SetUp();
        store = &engine::New<data::DataCacheLocal>();
        Await(store->AsyncInit());
        cloud = &engine::New<data::DataCache>();
        // Only the local store is given; the other two services stay null.
        cloud->UseServices(store, nullptr, nullptr);
    }
    void TearDown() override {
        // Runs before the base is torn down. A forced choice left in the preferences could steer
        // the picks of a later test.
        RemoteSettingsControllerKeys();
        BackendTest::TearDown();
    }
    static void RemoteSettingsControllerKeys() {
        for (const char* key : {"RemoteSettingsForcedBaseline", "RemoteSettingsForcedAbTest",
                                "RemoteSettingsForcedAbGroup"})
            engine::Preferences::DeleteKey(key);
    }

    /// The seed whose first draw in [0, 100) satisfies `wanted`, so that a test sets the dice.
    static uint32_t SeedForDice(bool (*wanted)(int)) {
        // Tries the seeds 1, 2, 3 and so on, and ends only when one fits, so the condition must
        // accept at least one number from 0 to 99. The generator has already made its draw on
        // return, so the caller must seed it again with the result.
        for (uint32_t seed = 1;; ++seed) {
            engine::Random::Seed(seed);
            if (wanted(engine::Random::Range(0, 100))) return seed;
        }
    }

    std::optional<AbGroupPick> Draw(SegmentationFile& file, const Segment& segment,
                                    IssueList issues = Issues()) {
        // Read anew for each draw, so a second draw sees what the first one recorded. Get gives an
        // object even when nothing is stored, which the dereference below relies on.
        const std::shared_ptr<AbGroupPickHistory> history = AbGroupPickHistory::Get(cloud);
        return file.PickAbGroup(cloud, nullptr, *history, segment, std::move(issues));
    }

    data::DataCacheLocal* store = nullptr;
    data::DataCache* cloud = nullptr;
};

TEST_F(SegmentationTest, TheHighestMatchingPriorityWinsAndTheLastAmongEquals) {
    // "d" has the highest priority, 5, but its filter does not match. "a" and "b" tie at 1, which
    // beats the 0 of "c", and the later of the two wins.
    const auto file = engine::FromJson<SegmentationFile>(
        R"({"baselines":[)" + BaselineJson("a", 1, kAnyProd) + "," +
        BaselineJson("b", 1, kAnyProd) + "," + BaselineJson("c", 0, kAnyProd) + "," +
        BaselineJson("d", 5, kNoMatch) + "]}");
    const auto issues = Issues();
    EXPECT_EQ(file.PickBaseline(MakeSegment(), issues)->baselineId, "b");
    EXPECT_TRUE(issues->empty());

    const auto none = engine::FromJson<SegmentationFile>(R"({"baselines":[)" +
                                                         BaselineJson("d", 5, kNoMatch) + "]}");
    // A list in which nothing matches gives no baseline and reports nothing, while a document
    // without a list does report. All three picks share one list of issues, so its single entry
    // proves the first two silent.
    EXPECT_FALSE(none.PickBaseline(MakeSegment(), issues));
    EXPECT_FALSE(engine::FromJson<SegmentationFile>("{}").PickBaseline(MakeSegment(), issues));
    EXPECT_EQ(*issues, std::vector<std::string>{"BASELINE_NOT_FOUND_NULL_BASELINES"});
}

TEST_F(SegmentationTest, AForcedBaselineIsUsedWhateverItsFilterAndAnUnknownOneFallsBack) {
    const auto file =
        engine::FromJson<SegmentationFile>(R"({"baselines":[)" + BaselineJson("a", 0, kAnyProd) +
                                           "," + BaselineJson("dev", 0, kNoMatch) + "]}");
    // The filter of "dev" does not match this segment, so only the forcing can select it.
    engine::Preferences::SetString("RemoteSettingsForcedBaseline", "dev");
    auto issues = Issues();
    EXPECT_EQ(file.PickBaseline(MakeSegment(), issues)->baselineId, "dev");
    EXPECT_EQ(*issues, std::vector<std::string>{"FORCING_BASELINE"});

    engine::Preferences::SetString("RemoteSettingsForcedBaseline", "gone");
    issues = Issues();
    EXPECT_EQ(file.PickBaseline(MakeSegment(), issues)->baselineId, "a");
    // The forcing is reported first and its failure second; then the ordinary choice gives "a".
    EXPECT_EQ(*issues, (std::vector<std::string>{"FORCING_BASELINE", "FORCED_BASELINE_NOT_FOUND"}));
}

// The extra text is pasted in behind the groups, so it must begin with a comma. The groups come
// last among the parameters, and a test that changes only them passes an empty extra.
std::string TestJson(
    const std::string& id, int rate, std::string extra = {},
    std::string groups =
        R"([{"groupId":"g1","weight":1,"url":"u1"},{"groupId":"g2","weight":3,"url":"u2"}])") {
    return R"({"abTestId":")" + id + R"(","affectedPopulationRate":)" + std::to_string(rate) +
           R"(,"segmentFilter":)" + kAnyProd + R"(,"groups":)" + groups + extra + "}";
}

TEST_F(SegmentationTest, TestsShareTheDiceInListOrderAndEachIsConsideredOnce) {
    // One number from 0 to 99 serves both tests. A takes 0 to 9 with its rate of 10, and B the
    // next 20, 10 to 29; from 30 on the player enters neither. A dice of 25 is past A's share but
    // below 10 + 20, so it enters B.
    const std::string document =
        R"({"abTests":[)" + TestJson("A", 10) + "," + TestJson("B", 20) + "]}";
    const struct {
        // A plain function pointer, so the conditions below are lambdas without captures.
        bool (*dice)(int);
        std::optional<std::string> entered;
    } cases[] = {
        {[](int d) { return d < 10; }, "A"},
        {[](int d) { return d >= 10 && d < 30; }, "B"},
        {[](int d) { return d >= 30; }, std::nullopt},
    };
    for (const auto& [dice, entered] : cases) {
        // Each case needs a player with no history, or the tests recorded by the case before would
        // not be drawn again.
        store->DeleteKey(AbGroupPickHistory::AB_GROUP_PICK_HISTORY_CACHE_KEY);
        auto file = engine::FromJson<SegmentationFile>(document);
        // Has to come right before the draw, as any other random number taken in between would use
        // up the chosen dice.
        engine::Random::Seed(SeedForDice(dice));
        const std::optional<AbGroupPick> pick = Draw(file, MakeSegment());
        EXPECT_EQ(pick ? std::optional(pick->abTestId) : std::nullopt, entered);
        if (pick) EXPECT_TRUE(pick->abGroupId == "g1" || pick->abGroupId == "g2");

        // Both tests are on record, the one entered with its group, and neither is drawn again.
        const auto history = AbGroupPickHistory::Get(cloud);
        ASSERT_EQ(history->abGroupPicks.size(), 2u);
        for (const AbGroupPick& record : history->abGroupPicks) {
            // An empty optional equals no id, so in the last case neither record may have a group.
            EXPECT_EQ(record.HasGroup(), entered == record.abTestId) << record.abTestId;
        }
        // A repeated draw returns nothing even for a player who entered a test; the earlier pick
        // is found in the history instead.
        EXPECT_FALSE(Draw(file, MakeSegment()));
        EXPECT_EQ(AbGroupPickHistory::Get(cloud)->abGroupPicks.size(), 2u);
    }
}

TEST_F(SegmentationTest, SkippedTestsLeaveNoRecordAndAGrouplessTestPassesThePlayerOn) {
    // Each of the first four would take everyone by its rate of 100 but fails for a reason of its
    // own: a launch in the future, a paused status, new users only, and groups whose weights add
    // up to 0. The player passes on to the fifth.
    const std::string document =
        R"({"abTests":[)" + TestJson("later", 100, R"(,"launchDate":"2999-01-01T00:00:00Z")") +
        "," + TestJson("paused", 100, R"(,"status":"paused")") + "," +
        TestJson("veterans", 100, R"(,"onlyNewUsers":true)") + "," +
        TestJson("weightless", 100, {}, R"([{"groupId":"z","weight":0}])") + "," +
        TestJson("taken", 100) + "]}";
    auto file = engine::FromJson<SegmentationFile>(document);
    // The last argument makes this a returning player, which is what rules out "veterans".
    const std::optional<AbGroupPick> pick = Draw(file, MakeSegment("7.2.10", "FR", false));
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->abTestId, "taken");
    const auto history = AbGroupPickHistory::Get(cloud);
    // Only the test entered is on record, so the skipped ones can still consider this player
    // later.
    ASSERT_EQ(history->abGroupPicks.size(), 1u);
    EXPECT_EQ(history->abGroupPicks[0].abTestId, "taken");

    // Once its date has passed, the launched test can take a player who was never considered.
    store->DeleteKey(AbGroupPickHistory::AB_GROUP_PICK_HISTORY_CACHE_KEY);
    auto launched = engine::FromJson<SegmentationFile>(
        R"({"abTests":[)" + TestJson("later", 100, R"(,"launchDate":"2001-01-01T00:00:00Z")") +
        "]}");
    EXPECT_EQ(Draw(launched, MakeSegment())->abTestId, "later");
}

TEST_F(SegmentationTest, AForcedGroupIgnoresTheStatusAndAnUnknownOneDrawsNormally) {
    // With a rate of 0 and the status "ended", an ordinary draw could not enter this test, so a
    // pick proves the forcing.
    auto file = engine::FromJson<SegmentationFile>(R"({"abTests":[)" +
                                                   TestJson("A", 0, R"(,"status":"ended")") + "]}");
    engine::Preferences::SetString("RemoteSettingsForcedAbTest", "A");
    engine::Preferences::SetString("RemoteSettingsForcedAbGroup", "g2");
    auto issues = Issues();
    const std::optional<AbGroupPick> forced = Draw(file, MakeSegment(), issues);
    ASSERT_TRUE(forced);
    EXPECT_EQ(forced->abGroupId, "g2");
    EXPECT_EQ(*issues, std::vector<std::string>{"FORCING_AB_TEST"});
    // A forced pick is not written to the history, so it does not count as the player's real group
    // once the forcing ends.
    EXPECT_FALSE(store->HasDataKey(AbGroupPickHistory::AB_GROUP_PICK_HISTORY_CACHE_KEY));
    AbTest* test = nullptr;
    AbGroup* group = nullptr;
    // The flag decides whether the status is ignored: the ended test is found with true and
    // refused with false.
    EXPECT_TRUE(file.TryGetAbGroup("A", "g2", MakeSegment(), true, test, group));
    EXPECT_FALSE(file.TryGetAbGroup("A", "g2", MakeSegment(), false, test, group));

    engine::Preferences::SetString("RemoteSettingsForcedAbGroup", "nope");
    issues = Issues();
    // An unknown group leads back to the ordinary draw, which finds nothing here because the test
    // has ended.
    EXPECT_FALSE(Draw(file, MakeSegment(), issues));
    EXPECT_EQ(*issues, (std::vector<std::string>{"FORCING_AB_TEST", "FORCED_AB_TEST_NOT_FOUND"}));
}

TEST_F(SegmentationTest, AnEarlierPickStaysValidWhileItsTestMatchesAndIsMarkedPassedOtherwise) {
    // The rate of 100 takes any dice, so this test needs no seed.
    auto file = engine::FromJson<SegmentationFile>(R"({"abTests":[)" + TestJson("A", 100) + "]}");
    const std::optional<AbGroupPick> pick = Draw(file, MakeSegment());
    ASSERT_TRUE(pick);
    auto history = AbGroupPickHistory::Get(cloud);
    EXPECT_EQ(history->GetPickedAbGroup()->abTestId, "A");
    auto issues = Issues();
    EXPECT_TRUE(file.IsAbStillValid(history->GetPickedAbGroup(), MakeSegment(), issues));

    // Stands for a later document from which the test has been removed.
    const auto removed = engine::FromJson<SegmentationFile>(R"({"abTests":[]})");
    EXPECT_FALSE(removed.IsAbStillValid(pick, MakeSegment(), issues));
    // The list was also passed to the successful check above, so its single entry shows that a
    // valid pick reports nothing.
    EXPECT_EQ(*issues, std::vector<std::string>{"PICKED_AB_TEST_NOT_FOUND"});
    history->CleanByMarkingAsPast(cloud, pick);
    // Read again through the cache to show that the mark was stored and not just set on the object
    // in hand.
    history = AbGroupPickHistory::Get(cloud);
    EXPECT_FALSE(history->GetPickedAbGroup());
    EXPECT_EQ(history->GetLastAbGroup()->abTestId, "A");
    // The record stays after it is marked, so the player no longer has a group but test A still
    // counts as considered.
    EXPECT_TRUE(history->Contains("A"));
}

TEST_F(SegmentationTest, ADeviceWithAPickHistoryIsNotANewUser) {
    // The current segment is kept for the whole process, so one built by an earlier test has to go
    // first.
    Segment::ForgetCurrent();
    EXPECT_TRUE(Segment::GetCurrent(store, nullptr).IsNewUser());
    // With no source for the country, the segment falls back to "WW".
    EXPECT_EQ(Segment::GetCurrent(store, nullptr).countryCode, "WW");
    // Even an empty history counts: that one is stored matters, not what it holds.
    AbGroupPickHistory::Set(cloud, AbGroupPickHistory());
    // Fixed for the whole process once built.
    EXPECT_TRUE(Segment::GetCurrent(store, nullptr).IsNewUser());
    Segment::ForgetCurrent();
    EXPECT_FALSE(Segment::GetCurrent(store, nullptr).IsNewUser());
    // Leaves no segment behind that was built from this test's store.
    Segment::ForgetCurrent();
}

}  // namespace
}  // namespace pellwick::backend::testing
