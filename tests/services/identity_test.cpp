#include <sys/stat.h>

#include <filesystem>

#include "engine/app/url_opener.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "services/app_id/app_checker.h"
#include "services/app_id/application_id.h"
#include "services/debug_tools/remote_runtime_inspector.h"
#include "test_services.h"

namespace pellwick::services::testing {

namespace {

using app_checker::AppChecker;
using app_checker::AppCheckerLister;
using app_checker::AppName;
using app_id::ApplicationIdSettings;

TEST(ApplicationId, TheShippedIdentityAgreesWithTheBuiltOne) {
    const ApplicationIdSettings* settings = ApplicationIdSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->EntityId(), app_id::ApplicationIdStatic::EntityId());
    EXPECT_EQ(settings->AppSlug(), app_id::ApplicationIdStatic::AppSlug());
    EXPECT_EQ(settings->Version(), app_id::ApplicationIdStatic::Version());
    EXPECT_EQ(settings->BuildNumber(), app_id::ApplicationIdStatic::BuildNumber());
    EXPECT_EQ(settings->VersionAsObject(), engine::Version(7, 2, 10));
    const auto parameters = app_id::ApplicationIdService::EventParameters();
    EXPECT_EQ(parameters,
              (std::vector<std::pair<std::string, std::string>>{{"app_slug", "quorvane"},
                                                                {"entity_id", "pellwick.quorvane"},
                                                                {"app_version", "7.2.10"},
                                                                {"app_build", "26"}}));
}

TEST(ApplicationId, AVersionThatIsNotDottedIsZeroZero) {
    ApplicationIdSettings settings;
    settings.appSlug = "x";
    settings.version = "seven";
    settings.OnAfterDeserialize();
    EXPECT_EQ(settings.VersionAsObject(), engine::Version(0, 0));
    EXPECT_EQ(settings.EntityId(), "pellwick.x");
}

TEST(AppChecker, PartnerAppsAreFoundInAnyCaseAndTheirStorePageOpens) {
    AppCheckerLister lister;
    lister.elements = {{"facebook", "first", "", ""}, {"FACEBOOK", "second", "", ""}};
    EXPECT_EQ(lister.GetUrlFromAppName(AppName::FACEBOOK), "first");
    EXPECT_EQ(lister.GetUrlFromAppName(AppName::MESSENGER), "");
    EXPECT_FALSE(lister.TryGetAppListerElement(AppName::MESSENGER));

    std::string opened;
    engine::UrlOpener::SetHandler([&](std::string_view url) {
        opened = url;
        return true;
    });
    AppChecker::OpenAppInMobileStore(AppName::MESSENGER);
    EXPECT_EQ(opened, "market://details?id=com.facebook.orca");
    EXPECT_FALSE(AppChecker::IsInstalled(AppName::FACEBOOK));
    engine::UrlOpener::SetHandler(nullptr);
}

TEST(RemoteRuntimeInspector, TheShippedConfigurationHoldsTheDefaults) {
    const auto* config = debug_tools::RemoteRuntimeInspectorConfig::Instance();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Port(), 7759);
    EXPECT_TRUE(config->_showConnectionInfo);
    EXPECT_FALSE(config->InitializeOnLoad());
}

class AdminSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() /
                  ("admin_session_" + std::to_string(::getpid()));
        engine::DataFolder::Open(_folder);
    }
    void TearDown() override {
        engine::DataFolder::Close();
        std::filesystem::remove_all(_folder);
    }
    std::filesystem::path _folder;
};

// The token is a credential: its file is readable by its owner only.
TEST_F(AdminSessionTest, TheTokenIsKeptPrivatelyUntilLogOut) {
    using admin_editor::PellwickAdminSession;
    EXPECT_FALSE(PellwickAdminSession::IsLoggedIn());
    PellwickAdminSession::SetToken("");
    EXPECT_FALSE(PellwickAdminSession::IsLoggedIn());
    PellwickAdminSession::SetToken("t0ken");
    EXPECT_EQ(PellwickAdminSession::GetToken(), "t0ken");
    struct stat info{};
    ASSERT_EQ(::stat((_folder / "DataCacheLocal" / "PellwickAdmin.MemberToken").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
    PellwickAdminSession::LogOut();
    EXPECT_EQ(PellwickAdminSession::GetToken(), std::nullopt);
}

}  // namespace
}  // namespace pellwick::services::testing
