// The game progression service over the data cache: timed and focus saves, locks, versions
// and migrations, snapshots, and the token inventory it comes with.

#include <stdexcept>

#include "data/progression/game_progression_service.h"
#include "data_test.h"
#include "engine/app/loop.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "inventory_fixture.h"
#include "services/app_id/application_id.h"

namespace pellwick::data::testing {
namespace {

using progression::AGameProgression;
using progression::GameProgressionService;
using progression::GameProgressionServiceSettings;
using progression::UserInventoryProgression;

/// A progression of the tests: a level, and the texts it was migrated from.
class LevelProgression : public AGameProgression {
public:
    // The key the progression's text is stored under, so the tests read it back with
    // Stored("test.level").
    std::string SaveName() const override { return "test.level"; }
    // Keeps the text instead of converting it, so a test sees both whether a migration ran and
    // what it was given.
    void Migrate(const std::string& storedText) override { migratedFrom.push_back(storedText); }
    void ResetData() override { level = 0; }
    // Save() writes nothing to the store here: the new level gets there with the next timed save,
    // an unlock or a focus loss.
    void Raise() {
        ++level;
        Save();
    }

    int32_t level = 0;
    // Not registered as a field, so it stays out of the stored text, which holds the level alone,
    // as in {"level":1}.
    std::vector<std::string> migratedFrom;
};

class TestProgressionProvider : public progression::AGameProgressionProvider {
public:
    // Makes new objects on each call, so a level seen after a restart has come from the stored
    // text and not from memory left over.
    std::vector<AGameProgression*> GetGameProgressions() override {
        return {&engine::New<UserInventoryProgression>(), &engine::New<LevelProgression>()};
    }
};

// The name given here is the member's key in the stored JSON that the tests compare with.
REGISTER_TYPE(LevelProgression, AGameProgression) { type.Field("level", &LevelProgression::level); }
REGISTER_TYPE(TestProgressionProvider, progression::AGameProgressionProvider) {}

TEST(UserInventoryProgression, CountsNeverFallBelowZeroAndListenersHearTheAmountAsked) {
    UserInventoryProgression& tokens = engine::New<UserInventoryProgression>();
    std::vector<std::string> heard;
    // The listener for any item is called before the one for the single item, which gives the
    // order "r 5", "5" below.
    tokens.RegisterToAnyItemChange({&tokens, "heard", [&](const std::string& id, int32_t amount) {
                                        heard.push_back(id + " " + std::to_string(amount));
                                    }});
    tokens.RegisterToItemChange(
        "r", {&tokens, "heard", [&](int32_t amount) { heard.push_back(std::to_string(amount)); }});
    tokens.AddToken("r", 5);
    // Taking 8 from 5 stops the count at 0, yet the listeners are told -8 and not the 5 that were
    // really taken.
    tokens.RemoveToken("r", 8);
    EXPECT_EQ(tokens.GetTokenCount("r"), 0);
    // A count of 0 keeps its entry, which is also written out with quantity 0; a resource that was
    // never added has none.
    EXPECT_TRUE(tokens.HasToken("r"));
    EXPECT_FALSE(tokens.HasToken("s"));
    EXPECT_EQ(heard, (std::vector<std::string>{"r 5", "5", "r -8", "-8"}));
    EXPECT_TRUE(tokens.IsDirty());
    // Producing the text clears the dirty mark, so the mark has to be checked before this call.
    EXPECT_EQ(tokens.GetSerializedData(), R"({"items":[{"resourceId":"r","quantity":0}]})");
    EXPECT_FALSE(tokens.IsDirty());

    // A load brings its counts and drops the listeners, which register again after it.
    tokens.Load(R"({"items":[{"resourceId":"a","quantity":3}]})");
    heard.clear();
    tokens.AddToken("a", 1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(tokens.GetTokenCount("a"), 4);
    EXPECT_FALSE(tokens.HasToken("r"));

    // Caught by hand because the message is checked too: it has to name the repeated resource.
    try {
        tokens.Load(
            R"({"items":[{"resourceId":"a","quantity":1},{"resourceId":"a","quantity":2}]})");
        ADD_FAILURE() << "a repeated resource id was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("inventory holds the resource a twice"),
                  std::string::npos);
    }
    EXPECT_THROW(tokens.Load("{not json"), engine::JsonError);
    engine::Object::DestroyImmediate(&tokens);
}

// Runs the service over the data cache of the inventory fixture and can start it several times
// within a test, with the stored texts carried from one start to the next.
class ProgressionTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        progressionSettings = GameProgressionServiceSettings::Instance();
        ASSERT_NE(progressionSettings, nullptr);
    }
    void TearDown() override {
        Drop();
        // The settings object outlives the service, and a provider left in it would reach a later
        // test that starts without one.
        progressionSettings->progressionProvider = nullptr;
        InventoryTest::TearDown();
    }
    void Drop() {
        if (service) engine::Object::DestroyImmediate(service);
        service = nullptr;
    }
    // Acts as a new launch: the old service goes first, and the provider is in place before the
    // new one initialises. References to the former service or its progressions must not be used
    // afterwards. Passing false leaves the provider setting as it is and does not clear it.
    GameProgressionService& StartProgression(bool withProvider = true) {
        Drop();
        Launch();
        if (withProvider) {
            progressionSettings->progressionProvider = &engine::New<TestProgressionProvider>();
        }
        service = &engine::New<GameProgressionService>();
        auto task = service->AsyncInit();
        Await(task);
        EXPECT_EQ(task.Result().Status(), services::ServiceStatus::SUCCESS);
        return *service;
    }
    // Gives no value when nothing is stored under the key.
    std::optional<std::string> Stored(const std::string& key) {
        return dataCache->GetStringFromFile(key);
    }

    GameProgressionServiceSettings* progressionSettings = nullptr;
    GameProgressionService* service = nullptr;
};

TEST_F(ProgressionTest, WithoutProgressionsTheStartOnlyWritesTheVersion) {
    StartProgression(false);
    EXPECT_EQ(Stored("version"), app_id::ApplicationIdSettings::Instance()->Version());
    EXPECT_TRUE(service->Progression().Progressions().empty());
    EXPECT_THROW(service->GetProgression<UserInventoryProgression>(), std::out_of_range);
}

TEST_F(ProgressionTest, ChangedProgressionsAreSavedEverySecondUnlessLocked) {
    auto& tokens = StartProgression().GetProgression<UserInventoryProgression>();
    auto& level = service->GetProgression<LevelProgression>();
    RunSeconds(1.5);
    EXPECT_FALSE(Stored("inventory")) << "an unchanged progression is not written";

    level.Raise();
    RunSeconds(1.1);
    EXPECT_EQ(Stored("test.level"), R"({"level":1})");

    tokens.AddToken("gold", 3);
    RunSeconds(1.1);
    EXPECT_EQ(Stored("inventory"), R"({"items":[{"resourceId":"gold","quantity":3}]})");

    // The 2.5 seconds below span two save periods, so a lock that merely delayed one save would
    // show. No frame runs between the unlock and the checks: unlocking itself writes what changed
    // meanwhile, gold going from 3 to 4.
    service->Progression().LockSaves();
    level.Raise();
    tokens.AddToken("gold", 1);
    RunSeconds(2.5);
    EXPECT_EQ(Stored("test.level"), R"({"level":1})");
    service->Progression().UnlockSaves();
    EXPECT_EQ(Stored("test.level"), R"({"level":2})");
    EXPECT_EQ(Stored("inventory"), R"({"items":[{"resourceId":"gold","quantity":4}]})");

    // After a reset the timer is gone until the next start; a focus loss still saves.
    service->ResetService();
    level.Raise();
    RunSeconds(2.5);
    EXPECT_EQ(Stored("test.level"), R"({"level":2})");
    engine::Loop::SetFocus(false);
    EXPECT_EQ(Stored("test.level"), R"({"level":3})");
    engine::Loop::SetFocus(true);
}

TEST_F(ProgressionTest, ANewApplicationVersionMigratesEveryProgressionOnce) {
    StartProgression();
    EXPECT_EQ(service->GetProgression<LevelProgression>().migratedFrom,
              (std::vector<std::string>{"{}"}))
        << "a first start migrates from 0.0.0";
    // Stored before the restart, so that the next start has level 1 to load and, with the version
    // unchanged, nothing to migrate.
    service->GetProgression<LevelProgression>().Raise();
    service->Progression().SaveDirtyProgressions();

    StartProgression();
    EXPECT_TRUE(service->GetProgression<LevelProgression>().migratedFrom.empty());
    EXPECT_EQ(service->GetProgression<LevelProgression>().level, 1);

    // A stored version that differs from the application's makes the next start migrate, this time
    // from the saved text and not from "{}".
    dataCache->SetStringInFile("version", "1.0.0");
    StartProgression();
    EXPECT_EQ(service->GetProgression<LevelProgression>().migratedFrom,
              (std::vector<std::string>{R"({"level":1})"}));
    EXPECT_EQ(Stored("version"), app_id::ApplicationIdSettings::Instance()->Version());
}

TEST_F(ProgressionTest, ASnapshotCarriesEveryProgressionAsTextAndRestoresTheStoredTexts) {
    auto& tokens = StartProgression().GetProgression<UserInventoryProgression>();
    tokens.AddToken("gems", 2);
    const std::string snapshot = service->Progression().GeneratePlayerSnapshot();
    const auto document = engine::JsonValue::Parse(snapshot);
    // The version and the two progressions. Each progression's member is a JSON string holding its
    // stored text, not a nested object, hence the Text() below.
    ASSERT_EQ(document.Members().size(), 3u);
    EXPECT_EQ(document.Members()[0].first, "version");
    EXPECT_EQ(document.Find("inventory")->Text(),
              R"({"items":[{"resourceId":"gems","quantity":2}]})");

    // Memory and store both reach 2 + 5 = 7 before the snapshot is loaded, so a stored 2
    // afterwards can come from the snapshot alone.
    tokens.AddToken("gems", 5);
    service->Progression().SaveDirtyProgressions();
    service->Progression().LoadFromPlayerSnapshot(snapshot);
    EXPECT_EQ(Stored("inventory"), R"({"items":[{"resourceId":"gems","quantity":2}]})");
    EXPECT_EQ(tokens.GetTokenCount("gems"), 7) << "the progressions in memory stay as they were";

    // A snapshot cut short is refused with the stored texts left as they were.
    EXPECT_THROW(service->Progression().LoadFromPlayerSnapshot(R"({"inventory": )"),
                 engine::JsonError);
    EXPECT_EQ(Stored("inventory"), R"({"items":[{"resourceId":"gems","quantity":2}]})");

    // The next full save writes the memory over the restored texts.
    service->Progression().SaveProgressions();
    EXPECT_EQ(Stored("inventory"), R"({"items":[{"resourceId":"gems","quantity":7}]})");
}

}  // namespace
}  // namespace pellwick::data::testing
