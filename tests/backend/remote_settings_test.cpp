// The remote settings service against the stand-in's segmentation and configuration documents.

#include <nlohmann/json.hpp>

#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "backend/login/zem_login.h"
#include "backend/remote_settings/module_urls.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "backend_fixture.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "engine/assets/parsed_files.h"
#include "engine/assets/resources.h"
#include "engine/reflect/json_parses.h"
#include "engine/storage/preferences.h"
#include "gamedata/game_data_loader.h"
#include "services/app_id/application_id.h"
#include "services/core/services_manager.h"

namespace pellwick::backend::testing {
namespace {

using remote_settings::ModuleUrls;
using remote_settings::ModuleUrlsDto;
using remote_settings::PickedConfig;
using remote_settings::REMOTE_FILE_SOURCE;
using remote_settings::RemoteSettingsService;
using remote_settings::Segment;

class RemoteSettingsTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The current segment and the picked configuration are static state that outlives a test;
        // unless both are forgotten here, a pick made by the previous test could decide what this
        // one is served.
        Segment::ForgetCurrent();
        PickedConfig::ForgetInstance();
        store = &engine::New<data::DataCacheLocal>();
        Await(store->AsyncInit());
        cloud = &engine::New<data::DataCache>();
        // The cloud cache works over the same local store as the services, so the group pick
        // history and the picked configuration belong to one simulated device.
        cloud->UseServices(store, nullptr, nullptr);
    }
    void TearDown() override {
        // Settings services are reset before the checkers because a service may have been handed a
        // pointer to one of them. The store is saved after both, and only if the test has not
        // already retired it by setting the pointer to null.
        for (RemoteSettingsService* service : started) service->ResetService();
        for (connectivity::OnlineCheckerService* checker : checkers) checker->ResetService();
        if (store) store->Save();
        // The login settings asset is loaded once for the whole program: the addresses a test
        // loaded into it go with the test.
        if (auto* settings = login::ZemLoginSettings::Instance()) settings->moduleUrls = ModuleUrls{};
        BackendTest::TearDown();
    }

    /// A fresh service started through the real getters; answers its start's response.
    services::ServiceInitializationResponse Start(
        RemoteSettingsService*& service, connectivity::OnlineCheckerService* checker = nullptr) {
        service = &engine::New<RemoteSettingsService>();
        // With the default null checker the service starts without any connectivity check, so
        // online tests pass none and offline tests pass the result of Checker().
        service->UseServices(store, cloud, checker);
        // Recorded before the start is awaited, so that TearDown resets the service however the
        // start ends.
        started.push_back(service);
        auto task = service->AsyncInit();
        Await(task);
        return task.Result();
    }

    /// An online checker whose first check has run against the server as it is now.
    connectivity::OnlineCheckerService& Checker() {
        auto& proxy = engine::New<connectivity::PingProxyService>();
        auto& checker = engine::New<connectivity::OnlineCheckerService>();
        checker.UsePingProxy(&proxy);
        // The check runs during this start, so a test must call server->SetDown before Checker();
        // changing the server afterwards does not alter the result this check has already taken.
        Await(checker.AsyncInit());
        checkers.push_back(&checker);
        return checker;
    }

    static constexpr const char* kSegmentation = "pellwick.quorvane/segmentation-prod.json";

    data::DataCacheLocal* store = nullptr;
    data::DataCache* cloud = nullptr;
    std::vector<RemoteSettingsService*> started;
    std::vector<connectivity::OnlineCheckerService*> checkers;
};

// Joins in order with a semicolon between entries only: {"A", "B"} gives "A;B" and an empty list
// gives "". That is the same shape a response's details have, so one search string can cover two
// neighbouring issues.
std::string Joined(const std::vector<std::string>& issues) {
    std::string joined;
    for (const std::string& issue : issues) joined += (joined.empty() ? "" : ";") + issue;
    return joined;
}

/// A record with a section the document does not have.
struct AbsentSection {
    struct Tuning {
        // The default 3 is what the tests expect back when the section is missing, so this value
        // and their expectations must change together.
        int32_t laps = 3;
    };
    Tuning not_in_the_document;
};

// The registered names are the keys looked up in the document. The tests depend on the outer one
// staying absent from the baseline; were it added there, the expected default would no longer
// prove anything.
REGISTER_TYPE(AbsentSection::Tuning) { type.Field("laps", &AbsentSection::Tuning::laps); }
REGISTER_TYPE(AbsentSection) {
    type.Field("not_in_the_document", &AbsentSection::not_in_the_document);
}

TEST_F(RemoteSettingsTest, AnUnchangedSecondStartSavesTheModuleAddresses) {
    RemoteSettingsService* first = nullptr;
    const auto downloaded = Start(first);
    EXPECT_EQ(downloaded.Status(), services::ServiceStatus::SUCCESS);
    // Segmentation is reported before configuration, since the segmentation document decides which
    // configuration is fetched.
    EXPECT_EQ(downloaded.Details(), "SEGMENTATION_FILE_MODIFIED;CONFIG_FILE_MODIFIED");
    EXPECT_EQ(first->RemoteSettingsSource(), REMOTE_FILE_SOURCE::INTERNET);
    EXPECT_EQ(first->GetConfig<ModuleUrlsDto>().module_urls.zem_login,
              "http://quorvane.localhost/backend");
    // A start that downloads leaves the address key unset. It is the unchanged start further down
    // that writes it, which is why the test needs two starts.
    EXPECT_FALSE(
        store->HasDataKey(remote_settings::OverridableRemoteScriptableObject::URL_CONFIG_DATA_KEY));
    const auto picked = PickedConfig::Get(store);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->ConfigTypeString(), "BASELINE");
    EXPECT_EQ(picked->ConfigId(), "prod-android");

    RemoteSettingsService* second = nullptr;
    const auto unchanged = Start(second);
    // The whole response equals a plain success, so the two NOT_MODIFIED entries are not part of
    // it and have to be read from InitIssues instead.
    EXPECT_EQ(unchanged, services::ServiceInitializationResponse::Success());
    EXPECT_EQ(second->InitIssues(), (std::vector<std::string>{"SEGMENTATION_FILE_NOT_MODIFIED",
                                                              "CONFIG_FILE_NOT_MODIFIED"}));
    const auto saved = store->GetObject<ModuleUrls>(
        remote_settings::OverridableRemoteScriptableObject::URL_CONFIG_DATA_KEY);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->data_cache, "http://quorvane.localhost/backend");
}

TEST_F(RemoteSettingsTest, SavedAddressesApplyFromTheNextLoadAndAnEmptyOneIsNoOverride) {
    // The replacement value is JSON text, hence the inner quotes: the raw literal on the next line
    // holds two quote characters, which is an empty JSON string and not a missing value.
    server->SetRemoteValue("module_urls.zem_login", R"("http://quorvane.localhost/elsewhere")");
    server->SetRemoteValue("module_urls.data_cache", R"("")");
    RemoteSettingsService* first = nullptr;
    Start(first);
    // The first start downloads the changed document and this one finds it unchanged, which is the
    // case that saves the addresses.
    RemoteSettingsService* second = nullptr;
    EXPECT_EQ(Start(second), services::ServiceInitializationResponse::Success());

    login::ZemLoginSettings* settings = login::ZemLoginSettings::Instance();
    ASSERT_TRUE(settings);
    // The addresses are in the store by now, yet the asset still answers with its built-in URL,
    // because saving does not touch settings that are already loaded.
    EXPECT_EQ(settings->BaseUrl(), settings->ProdUrl) << "loaded before anything was saved";
    // The next launch's store, started through the registry.
    store->Save();
    // Reset follows the save, so the addresses are written out before the old store is given up
    // and the new one can read them back.
    store->ResetService();
    auto& next = engine::New<data::DataCacheLocal>();
    auto& wrapper = services::ServiceWrapper::Create(&engine::TypeOf<data::DataCacheLocal>(), next);
    // EnableAsync is given no store, so the new one has to be registered and initialized before
    // that call for the saved addresses to be found.
    services::ServicesManager::Instance().RegisterService(&engine::TypeOf<data::DataCacheLocal>(),
                                                          wrapper);
    Await(wrapper.InitializeService(10));
    Await(settings->EnableAsync());
    EXPECT_EQ(settings->BaseUrl(), "http://quorvane.localhost/elsewhere");
    ASSERT_TRUE(settings->moduleUrls);
    // The empty address is kept in the record as it was served, and it does not stop the other
    // address beside it from applying.
    EXPECT_EQ(settings->moduleUrls->data_cache, "");
    services::ServicesManager::Instance().ResetServicesRegistry();
    // This store was already reset above; a null pointer makes TearDown skip its final save.
    store = nullptr;
}

TEST_F(RemoteSettingsTest, OfflineAFreshInstallServesTheAssetsDocumentAndAReturningOneTheCache) {
    server->SetDown(true);
    RemoteSettingsService* fresh = nullptr;
    // The checker is made after the server went down, so its first check sees no connection.
    const auto offline = Start(fresh, &Checker());
    EXPECT_EQ(offline.Status(), services::ServiceStatus::SUCCESS);
    EXPECT_EQ(offline.Details(),
              "NO_CONNECTION_AND_NO_CACHE;MISSING_SEGMENTATION_FILE;REMOTE_OR_CACHED_IS_EMPTY");
    // With neither a connection nor a cached copy the service falls back to the document in its
    // own asset, and still reports success.
    EXPECT_EQ(fresh->RemoteSettingsSource(), REMOTE_FILE_SOURCE::SCRIPTABLE_OBJECT);
    // The shipped default is the whole document, balancing included.
    EXPECT_EQ(fresh->GetConfig<ModuleUrlsDto>().module_urls.data_cache,
              "http://quorvane.localhost/backend");
    // Falling back to the asset is not a pick, so nothing is recorded that a later start could
    // take for one.
    EXPECT_FALSE(PickedConfig::Get(store));

    server->SetDown(false);
    RemoteSettingsService* online = nullptr;
    // This start fills the cache that the returning one depends on. It passes no checker and runs
    // while the server is up.
    Start(online);
    server->SetDown(true);
    RemoteSettingsService* returning = nullptr;
    const auto cached = Start(returning, &Checker());
    EXPECT_EQ(cached.Details(), "NO_CONNECTION;NO_CONNECTION");
    // NONE describes where this start got new data, not whether there is any: the cached document
    // is in use, as the next expectation shows.
    EXPECT_EQ(returning->RemoteSettingsSource(), REMOTE_FILE_SOURCE::NONE);
    EXPECT_EQ(returning->RemoteSettingsData(), online->RemoteSettingsData());
}

TEST_F(RemoteSettingsTest, AMalformedAnswerKeepsTheCachedDocumentAndAbsentSectionsReadAsDefaults) {
    RemoteSettingsService* first = nullptr;
    Start(first);
    EXPECT_EQ(first->GetConfig<AbsentSection>().not_in_the_document.laps, 3);

    // The status is 200, so the request itself succeeds and only the body gives the failure away.
    // The segmentation document is left intact, which confines the failure to the configuration
    // step.
    server->SetAnswer("pellwick.quorvane/baseline.json", 200, "<html>Down for maintenance</html>",
                      "text/html");
    RemoteSettingsService* second = nullptr;
    const auto response = Start(second);
    EXPECT_EQ(response.Status(), services::ServiceStatus::SUCCESS);
    // Only the fixed beginning of the issue is matched; the text after the last underscore may
    // vary with the kind of failure.
    EXPECT_NE(response.Details()->find("FAILED_DOWNLOADING_CONFIG_FILE_"), std::string::npos)
        << *response.Details();
    EXPECT_EQ(second->RemoteSettingsData(), first->RemoteSettingsData());
    // A start with a failed download stores no module addresses.
    EXPECT_FALSE(
        store->HasDataKey(remote_settings::OverridableRemoteScriptableObject::URL_CONFIG_DATA_KEY));
}

TEST_F(RemoteSettingsTest, TheAssetsDocumentIsTheServedBaseline) {
    RemoteSettingsService* service = nullptr;
    Start(service);
    // Asserted first because the data is dereferenced in the comparison. Both sides are parsed
    // before comparing, so differences in whitespace or key order do not fail the test, while a
    // differing value does.
    ASSERT_TRUE(service->RemoteSettingsData());
    EXPECT_EQ(nlohmann::json::parse(
                  remote_settings::RemoteSettingsConfig::Instance()->DefaultBaselineData()),
              nlohmann::json::parse(*service->RemoteSettingsData()))
        << "run scripts/lib/bake_remote_default.py after changing the baseline document";
}

TEST_F(RemoteSettingsTest, ItsSettingsAreReadOnAWorkerFromItsMakingSoThatItsStartParsesNoFile) {
    // As in a new process: nothing loaded, but what the services before it have read.
    engine::Resources::Unload();
    // These two assets are loaded before the count is taken, so their own parsing is not charged
    // to the start being measured.
    ASSERT_TRUE(app_id::ApplicationIdSettings::Instance());
    ASSERT_TRUE(login::ZemLoginSettings::Instance());
    // The counter belongs to the calling thread. Parsing done on a worker does not move it, so a
    // difference of zero means this thread parsed no file, not that no file was parsed.
    const uint64_t before = engine::ParsedFiles::ParsesOnThisThread();
    RemoteSettingsService* service = nullptr;
    EXPECT_EQ(Start(service).Status(), services::ServiceStatus::SUCCESS);
    EXPECT_EQ(engine::ParsedFiles::ParsesOnThisThread() - before, 0u)
        << "the start read a file on the game's thread";
    const auto* settings = remote_settings::RemoteSettingsConfig::Instance();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->BaseUrl(), "http://quorvane.localhost/remote");
    EXPECT_FALSE(settings->DefaultBaselineData().empty());
}

TEST_F(RemoteSettingsTest, ItsReadsParseNothingAndADocumentFetchedAnewReplacesWhatTheyRead) {
    RemoteSettingsService* first = nullptr;
    Start(first);
    // A later start: its copy is unchanged on the server, and read from the store.
    RemoteSettingsService* service = nullptr;
    Start(service);
    // The rest is only meaningful for a document that came from the store, so the test stops here
    // if the second start took another path.
    ASSERT_EQ(service->RemoteSettingsSource(), REMOTE_FILE_SOURCE::DATA_CACHE_UNCHANGED);
    const uint64_t files = engine::ParsedFiles::ParsesOnThisThread();
    const uint64_t documents = engine::JsonDocumentsParsedOnThisThread();
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(service->GetConfig<ModuleUrlsDto>().module_urls.zem_login,
                  "http://quorvane.localhost/backend");
        EXPECT_EQ(service->GetConfig<AbsentSection>().not_in_the_document.laps, 3);
        // GetConfigOverwrite fills an existing record, so a value set beforehand shows what is
        // left alone: 7 survives here, while GetConfig above builds a new record and yields the
        // default 3.
        AbsentSection kept;
        kept.not_in_the_document.laps = 7;
        service->GetConfigOverwrite(kept);
        EXPECT_EQ(kept.not_in_the_document.laps, 7) << "a section the document lacks is left";
        const auto typed = service->GetConfig(engine::TypeOf<ModuleUrlsDto>());
        ASSERT_TRUE(typed);
        // The getter that takes a type returns an untyped pointer. The cast is valid because the
        // type asked for two lines earlier is the same one.
        EXPECT_EQ(static_cast<const ModuleUrlsDto*>(typed.get())->module_urls.data_cache,
                  "http://quorvane.localhost/backend");
    }
    EXPECT_EQ(engine::ParsedFiles::ParsesOnThisThread() - files, 0u);
    EXPECT_EQ(engine::JsonDocumentsParsedOnThisThread() - documents, 0u)
        << "a read parsed the document again";

    server->SetRemoteValue("module_urls.zem_login", R"("http://quorvane.localhost/elsewhere")");
    // The changed address is visible only after this refresh, which downloads the document again
    // within the running service.
    Await(service->ForceRefresh());
    EXPECT_EQ(service->RemoteSettingsSource(), REMOTE_FILE_SOURCE::INTERNET);
    EXPECT_EQ(service->GetConfig<ModuleUrlsDto>().module_urls.zem_login,
              "http://quorvane.localhost/elsewhere");
    ASSERT_TRUE(service->RemoteSettingsDocument());
    EXPECT_EQ(*service->RemoteSettingsDocument(),
              engine::JsonValue::Parse(*service->RemoteSettingsData()))
        << "the tree and the text in use are of one document";
}

TEST_F(RemoteSettingsTest, AMalformedDocumentInUseFailsEveryReadNamingIt) {
    auto* settings = remote_settings::RemoteSettingsConfig::Instance();
    ASSERT_TRUE(settings);
    // The asset is shared by the whole program, so its text is kept and put back right after the
    // start, ahead of the first assertion that could leave the test early.
    const std::string shipped = settings->defaultBaselineData;
    // The line break puts the faulty token on the document's second line, which is where the 2 in
    // the expected message comes from.
    settings->defaultBaselineData = "{\"module_urls\":\n{\"zem_login\": nope}}";
    server->SetDown(true);
    RemoteSettingsService* service = nullptr;
    Start(service, &Checker());
    settings->defaultBaselineData = shipped;
    ASSERT_EQ(service->RemoteSettingsSource(), REMOTE_FILE_SOURCE::SCRIPTABLE_OBJECT);
    // Reading twice shows that the first failure is not remembered as an empty or default result:
    // the second read throws as well.
    for (int read = 0; read < 2; ++read) {
        try {
            service->GetConfig<ModuleUrlsDto>();
            ADD_FAILURE() << "a malformed document was read";
        } catch (const engine::JsonError& failure) {
            EXPECT_NE(std::string(failure.what()).find("the remote settings:2: malformed JSON"),
                      std::string::npos)
                << failure.what();
        }
    }
    EXPECT_THROW(service->RemoteSettingsDocument(), engine::JsonError);
}

TEST_F(RemoteSettingsTest, ASegmentationDocumentOfTheWrongFormCountsAsMissing) {
    // This is well-formed JSON with a string where a list belongs. The download therefore counts
    // as modified, and only interpreting it makes the document count as missing.
    server->SetAnswer(kSegmentation, 200, R"({"baselines":"not a list"})");
    RemoteSettingsService* service = nullptr;
    const auto response = Start(service);
    EXPECT_EQ(response.Status(), services::ServiceStatus::SUCCESS);
    EXPECT_EQ(response.Details(),
              "SEGMENTATION_FILE_MODIFIED;MISSING_SEGMENTATION_FILE;REMOTE_OR_CACHED_IS_EMPTY");
    EXPECT_EQ(service->RemoteSettingsSource(), REMOTE_FILE_SOURCE::SCRIPTABLE_OBJECT);
}

TEST_F(RemoteSettingsTest, WithoutAMatchingBaselineTheAssetsDocumentIsServed) {
    // The only baseline is limited to ios, while the other tests pick an android one, so the
    // filter rejects it even though its URL would answer.
    server->SetAnswer(
        kSegmentation, 200,
        R"({"baselines":[{"baselineId":"ios","segmentFilter":{"environments":["prod"],"platforms":["ios"]},)"
        R"("url":"http://quorvane.localhost/remote/pellwick.quorvane/baseline.json"}]})");
    RemoteSettingsService* service = nullptr;
    const auto response = Start(service);
    EXPECT_EQ(response.Status(), services::ServiceStatus::SUCCESS);
    EXPECT_EQ(response.Details(),
              "SEGMENTATION_FILE_MODIFIED;NO_MATCHING_BASELINE;REMOTE_OR_CACHED_IS_EMPTY");
    EXPECT_EQ(service->RemoteSettingsSource(), REMOTE_FILE_SOURCE::SCRIPTABLE_OBJECT);
}

TEST_F(RemoteSettingsTest, AnAbGroupsDocumentIsCachedUnderTestAndGroupAndNamedInEveryEvent) {
    // A rate of 100 and a single group leave nothing to chance, so the pick is g7 on every run.
    server->SetAnswer(
        kSegmentation, 200,
        R"({"baselines":[{"baselineId":"base","segmentFilter":{"environments":["prod"],"platforms":["android"]},)"
        R"("url":"http://quorvane.localhost/remote/pellwick.quorvane/baseline.json"}],)"
        R"("abTests":[{"abTestId":"t1","affectedPopulationRate":100,"segmentFilter":{"environments":["prod"],)"
        R"("platforms":["android"]},"groups":[{"groupId":"g7","weight":1,)"
        R"("url":"http://quorvane.localhost/remote/pellwick.quorvane/group.json"}]}]})");
    server->SetAnswer("pellwick.quorvane/group.json", 200, R"({"shop":{"group":"g7"}})");
    RemoteSettingsService* service = nullptr;
    Start(service);
    // Compared as text, not as parsed JSON: the service hands out the body exactly as it was
    // served.
    EXPECT_EQ(service->RemoteSettingsData(), R"({"shop":{"group":"g7"}})");
    const auto picked = PickedConfig::Get(store);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->ConfigId(), "t1/g7");
    // The cache key joins test and group without the slash that the configuration id has: "t1/g7"
    // becomes the suffix "t1g7".
    EXPECT_EQ(picked->LocalCacheKey(), "RemoteSettingsPickedData_t1g7");
    EXPECT_TRUE(store->HasDataKey("RemoteSettingsPickedData_t1g7"));

    const auto event = analytics::UserEvent::GetOne("race_end", 1);
    service->Controller()->SetEventContext(*event);
    // The test and group names must be in both lists, whereas the checks after the loop treat the
    // lists separately: the last group is looked for in the parameters, and the configuration id
    // must be absent from the attributes.
    for (const auto* list : {&event->Parameters, &event->Attributes}) {
        EXPECT_TRUE(analytics::ParametersListExtensions::ContainsParameter(*list, "ab_test_name"));
        EXPECT_TRUE(analytics::ParametersListExtensions::ContainsParameter(*list, "ab_group_name"));
    }
    EXPECT_TRUE(analytics::ParametersListExtensions::ContainsParameter(event->Parameters,
                                                                       "last_ab_group_name"));
    EXPECT_FALSE(analytics::ParametersListExtensions::ContainsParameter(event->Attributes,
                                                                        "picked_config_id"));

    // The next start keeps the group, whatever the dice.
    RemoteSettingsService* next = nullptr;
    Start(next);
    EXPECT_EQ(PickedConfig::Get(store)->ConfigId(), "t1/g7");
    // Two starts have run, but the history holds one entry, so keeping a group does not record it
    // again.
    EXPECT_EQ(remote_settings::AbGroupPickHistory::Get(cloud)->abGroupPicks.size(), 1u);
}

TEST_F(RemoteSettingsTest, AForcedBaselineBypassesTheAbGroupAndAnUnknownOneFallsBack) {
    RemoteSettingsService* service = nullptr;
    Start(service);
    // No baseline in the served segmentation has this id, so the service notes both the attempt
    // and the miss, then picks by the usual rules and ends on prod-android.
    Await(service->ForceBaselineAndRefresh("no-such-baseline"));
    const std::string issues = Joined(service->InitIssues());
    EXPECT_NE(issues.find("FORCING_BASELINE;FORCED_BASELINE_NOT_FOUND"), std::string::npos)
        << issues;
    EXPECT_EQ(PickedConfig::Get(store)->ConfigId(), "prod-android");
    Await(service->ClearForcedAndRefresh());
    // Clearing removes the preference itself rather than blanking it, so a later start finds no
    // forced baseline.
    EXPECT_FALSE(engine::Preferences::HasKey("RemoteSettingsForcedBaseline"));
}

TEST_F(RemoteSettingsTest, TheBalancingIsReadFromTheServicesDocument) {
    RemoteSettingsService* service = nullptr;
    Start(service);
    auto& wrapper =
        services::ServiceWrapper::Create(&engine::TypeOf<RemoteSettingsService>(), *service);
    // The loader is given no service, so it has to find this one through the registry, registered
    // and initialized beforehand.
    services::ServicesManager::Instance().RegisterService(&engine::TypeOf<RemoteSettingsService>(),
                                                          wrapper);
    Await(wrapper.InitializeService(10));
    game::gamedata::BalancingLoader loader({});
    // In the game the currencies and the race themes, which the check of the document reads, are
    // loaded before the loader starts: by the skin service's check of the same document, and
    // with the main scene.
    engine::Resources::LoadAll("Currencies", engine::TypeOf<engine::Object>());
    engine::Resources::Load("Game/RaceThemeManager", engine::TypeOf<engine::Object>());
    // Counted after the service's start and the asset loading, so any increase comes from the
    // loader alone.
    const uint64_t documents = engine::JsonDocumentsParsedOnThisThread();
    loader.Start();
    EXPECT_EQ(engine::JsonDocumentsParsedOnThisThread(), documents)
        << "the loader parsed the document again";
    ASSERT_TRUE(game::gamedata::GameDataLoader::GetGameData());
    EXPECT_FALSE(game::gamedata::GameDataLoader::GetGameData()->PERMA_BOOSTS.empty());
    // The registry is shared by the program; emptying it keeps later tests from finding a service
    // that TearDown is about to reset.
    services::ServicesManager::Instance().ResetServicesRegistry();
}

}  // namespace
}  // namespace pellwick::backend::testing
