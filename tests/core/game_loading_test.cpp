/*
 * Checks how the loading controller reacts to the outcome of a services run, and the static
 * helpers it uses for versions, byte sizes and download progress. The fixture tests share the one
 * ServicesManager and the one settings instance, so the fixture saves the settings, empties the
 * registry and puts everything back around each test. A fixture test first lets a services run
 * end, then asks the controller about the result or has it reload. The remaining tests call static
 * functions with plain values and need neither engine nor services.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/boot/game_loading.h"
#include "core/managers/test_helpers.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_initializer.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"
#include "support/engine_test.h"

namespace game {
namespace {

using pellwick::services::ServiceInitializationResponse;
using pellwick::services::ServicesInitializer;
using pellwick::services::ServicesInitializerSettings;
using pellwick::services::ServicesLocatorStatus;
using pellwick::services::ServicesManager;

/// A service whose start always fails, and that counts its resets.
class BrokenTestService : public pellwick::services::Service {
public:
    engine::Task<ServiceInitializationResponse> AsyncInit() override {
        co_return ServiceInitializationResponse::Failure();
    }
    // Counts instead of restoring anything, so a test can tell that a reload reached this instance
    // and how many times.
    void ResetService() override { ++resets; }
    int resets = 0;
};

}  // namespace

// Stands outside the unnamed namespace, between its two halves. The full name given here is the
// text by which RunServices lists the service, while FailedRequiredServices reports the short
// class name.
REGISTER_TYPE(BrokenTestService, pellwick::services::Service) {
    type.FullName("Game.Testing.BrokenTestService");
}

namespace {

class GameLoadingTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetLocator();
        _settings = ServicesInitializerSettings::Instance();
        ASSERT_NE(_settings, nullptr);
        // The values follow the member order of _saved: initialize, failIfOne, list. They must be
        // taken before the next line changes the first of them.
        _saved = {_settings->initializeServicesOnAwake, _settings->failIfOneServiceFails,
                  _settings->registeredServices};
        // RunServices begins the run itself and keeps its handle, so the component should not
        // begin one on waking.
        _settings->initializeServicesOnAwake = false;
    }
    void TearDown() override {
        _settings->initializeServicesOnAwake = _saved.initialize;
        _settings->failIfOneServiceFails = _saved.failIfOne;
        _settings->registeredServices = _saved.list;
        ResetLocator();
        EngineTest::TearDown();
    }
    // The registry, the status and the event listeners are cleared by separate calls. Leaving one
    // out would let a test begin with, for example, the FAILED status of the test before it.
    static void ResetLocator() {
        ServicesManager::Instance().ResetServicesRegistry();
        ServicesManager::Instance().SetStatus(ServicesLocatorStatus::NOT_STARTED);
        pellwick::services::ServicesManagerEvents::Clear();
    }
    /// The services initializer with these services, after its run has ended.
    ServicesInitializer& RunServices(std::vector<std::string> names) {
        _settings->registeredServices = std::move(names);
        auto& initializer =
            engine::SceneObject::Create("Services").AddComponent<ServicesInitializer>();
        const auto run = initializer.InitializeServices();
        // Three frames must be enough for the listed services to end their start, well or badly. A
        // service that needs longer fails the expectation below, not the caller's later checks.
        RunFrames(3);
        EXPECT_TRUE(run.IsCompleted());
        return initializer;
    }
    /// A loading controller that is not booting: its object was never activated.
    static GameLoading& IdleController() {
        auto& object = engine::SceneObject::Create("Loading");
        // Must come before AddComponent, since a component added to an active object would wake
        // and begin booting.
        object.SetActive(false);
        return object.AddComponent<GameLoading>();
    }

    ServicesInitializerSettings* _settings = nullptr;
    struct {
        bool initialize = true;
        bool failIfOne = false;
        std::optional<std::vector<std::string>> list;
    } _saved;
};

TEST_F(GameLoadingTest, ARetryAfterAFailedServicesRunResetsTheServicesSoThatTheyStartAgain) {
    // With this set, one failing service is enough to end the whole run as FAILED, which is the
    // state the reload has to recover from.
    _settings->failIfOneServiceFails = true;
    RunServices({"Game.Testing.BrokenTestService", "Game.LongTestService"});
    ASSERT_EQ(ServicesManager::Instance().Status(), ServicesLocatorStatus::FAILED);
    auto* broken = ServicesManager::Instance().GetService<BrokenTestService>(true);
    ASSERT_NE(broken, nullptr);

    // The reload calls ResetService once on the kept instance and takes the status from FAILED
    // back to INSTANTIATED, from where a new run can start.
    IdleController().ReloadGame();
    EXPECT_EQ(broken->resets, 1);
    EXPECT_EQ(ServicesManager::Instance().Status(), ServicesLocatorStatus::INSTANTIATED);
}

TEST_F(GameLoadingTest, NamesEveryRequiredServiceThatDidNotStartWellAndSkipsUnlistedOnes) {
    RunServices({"Game.Testing.BrokenTestService", "Game.LongTestService"});
    const auto broken = &engine::TypeOf<BrokenTestService>();
    const auto long_ = &engine::TypeOf<LongTestService>();
    // A service that started well yields no value at all, not an empty text. Failures are joined
    // by commas without spaces, in the order asked, and a type asked for twice is named twice.
    EXPECT_EQ(GameLoading::FailedRequiredServices({long_}), std::nullopt);
    EXPECT_EQ(GameLoading::FailedRequiredServices({broken, long_}), "BrokenTestService");
    EXPECT_EQ(GameLoading::FailedRequiredServices({broken, broken}),
              "BrokenTestService,BrokenTestService");
    // A class that the services settings do not list is never started in this build.
    EXPECT_EQ(GameLoading::FailedRequiredServices({&engine::TypeOf<GameLoading>()}), std::nullopt);
}

// The pairs are chosen so that comparing text would go wrong: 7.10 is above 7.2.10 because 10
// exceeds 2 in the second component, and 7.2.9 is below it because 9 is less than 10. An empty
// minimum lets any installed version pass, and an equal one is enough.
TEST(GameLoadingChecks, TheMinimumVersionComparesDottedVersionsComponentByComponent) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"7.2.10", "0.0.0", true},  {"7.2.10", "7.2.10", true}, {"7.2.10", "7.2.11", false},
        {"7.2.10", "7.10", false},  {"7.2.10", "7.2.9", true},  {"7.2.10", "", true},
        {"7.2.10", "99.0.0", false}};
    for (const auto& [installed, minimum, enough] : cases)
        EXPECT_EQ(GameLoading::IsVersionHighEnough(installed, minimum), enough) << minimum;
}

TEST(GameLoadingChecks, AMalformedMinimumIsLoggedAndCountsAsNoMinimum) {
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
    });
    EXPECT_TRUE(GameLoading::IsVersionHighEnough("7.2.10", "latest"));
    // Removed before the assertions, because the sink writes to a local vector and a failing
    // ASSERT returns from the test at once.
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"latest\""), std::string::npos) << errors[0];
}

// 1536 / 1024 gives 1.50 KB, whereas 1023 is one short of a whole kilobyte and stays in bytes. 5
// << 20 is divided twice and ends as 5.00 MB.
TEST(GameLoadingChecks, ByteTextsDivideBy1024WhileAWholeLargerUnitFits) {
    const std::pair<int64_t, const char*> cases[] = {{1536, "1.50 KB"},
                                                     {500, "500.00 B"},
                                                     {0, "0.00 B"},
                                                     {5 << 20, "5.00 MB"},
                                                     {1023, "1023.00 B"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(GameLoading::ByteText(bytes), text) << bytes;
}

TEST(GameLoadingChecks, TheDownloadGaugeAveragesTheValidDownloadsAndMovesOnlyForNewBytes) {
    constexpr int64_t tenMegabytes = 10 << 20;
    // Each entry holds total bytes, downloaded bytes, fraction and validity. The fill is the mean
    // fraction of the valid entries, (0.5 + 1.0) / 2 = 0.75, while the size text adds up their
    // bytes: 5 + 10 of 10 + 10 MB.
    const std::vector<DownloadStatus> downloads = {
        {tenMegabytes, tenMegabytes / 2, 0.5f, true},
        {tenMegabytes, tenMegabytes, 1.0f, true},
        {999, 999, 0.0f, false},  // not counted
    };
    // Both input and output: the byte count last shown. The first call raises it from 0 to 15 MB,
    // so the second call with the same downloads finds nothing new and returns no view.
    int64_t saved = 0;
    const auto view = GameLoading::DownloadGauge(downloads, saved);
    ASSERT_TRUE(view.has_value());
    EXPECT_FLOAT_EQ(view->fill, 0.75f);
    EXPECT_EQ(view->gaugeText, "75%");
    EXPECT_EQ(view->sizeText, "15.00 MB / 20.00 MB (75%)");
    EXPECT_FALSE(view->unpacking);
    EXPECT_EQ(saved, tenMegabytes * 3 / 2);
    EXPECT_FALSE(GameLoading::DownloadGauge(downloads, saved).has_value());

    const std::vector<DownloadStatus> done = {{tenMegabytes, tenMegabytes, 1.0f, true}};
    // A fresh count, since the 15 MB kept in saved belongs to the other list. Once every valid
    // download is complete the view says unpacking, and a list without a valid entry gives no
    // view.
    int64_t none = 0;
    EXPECT_TRUE(GameLoading::DownloadGauge(done, none)->unpacking);
    EXPECT_FALSE(GameLoading::DownloadGauge({{1, 1, 1, false}}, none).has_value());
}

}  // namespace
}  // namespace game
