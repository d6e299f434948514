// The remote settings service against the stand-in's segmentation and configuration documents.

#include "analytics/analytics_service.h"
#include "backend/remote_settings/module_urls.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "backend_fixture.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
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
        Segment::ForgetCurrent();
        PickedConfig::ForgetInstance();
        store = &engine::New<data::DataCacheLocal>();
        Await(store->AsyncInit());
        cloud = &engine::New<data::DataCache>();
        cloud->UseServices(store, nullptr, nullptr);
    }
    void TearDown() override {
        for (RemoteSettingsService* service : started) service->ResetService();
        store->Save();
        BackendTest::TearDown();
    }

    /// A fresh service started through the real getters; answers its start's response.
    services::ServiceInitializationResponse Start(RemoteSettingsService*& service) {
        service = &engine::New<RemoteSettingsService>();
        service->UseServices(store, cloud);
        started.push_back(service);
        auto task = service->AsyncInit();
        Await(task);
        return task.Result();
    }

    data::DataCacheLocal* store = nullptr;
    data::DataCache* cloud = nullptr;
    std::vector<RemoteSettingsService*> started;
};

TEST_F(RemoteSettingsTest, AnUnchangedSecondStartSavesTheModuleAddresses) {
    RemoteSettingsService* first = nullptr;
    const auto downloaded = Start(first);
    EXPECT_EQ(downloaded.Status(), services::ServiceStatus::SUCCESS);
    EXPECT_EQ(downloaded.Details(), "SEGMENTATION_FILE_MODIFIED;CONFIG_FILE_MODIFIED");
    EXPECT_EQ(first->RemoteSettingsSource(), REMOTE_FILE_SOURCE::INTERNET);
    EXPECT_EQ(first->GetConfig<ModuleUrlsDto>().module_urls.zem_login,
              "http://quorvane.localhost/backend");
    EXPECT_FALSE(
        store->HasDataKey(remote_settings::OverridableRemoteScriptableObject::URL_CONFIG_DATA_KEY));
    const auto picked = PickedConfig::Get(store);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->ConfigTypeString(), "BASELINE");
    EXPECT_EQ(picked->ConfigId(), "prod-android");

    RemoteSettingsService* second = nullptr;
    const auto unchanged = Start(second);
    EXPECT_EQ(unchanged, services::ServiceInitializationResponse::Success());
    EXPECT_EQ(second->InitIssues(), (std::vector<std::string>{"SEGMENTATION_FILE_NOT_MODIFIED",
                                                              "CONFIG_FILE_NOT_MODIFIED"}));
    const auto saved = store->GetObject<ModuleUrls>(
        remote_settings::OverridableRemoteScriptableObject::URL_CONFIG_DATA_KEY);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->data_cache, "http://quorvane.localhost/backend");
}

}  // namespace
}  // namespace pellwick::backend::testing
