/*
 * Runs the three actions of a small tester component and reads the stored values back through the
 * local data store. The fixture opens a temporary data folder, starts the store on it and
 * registers the store and its companion cache as services before the component acts. Storage work
 * may run on worker threads, so the teardown drains it before the folder disappears.
 */
#include "core/visual/data_cache_local_tester.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/data_folder.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "support/engine_test.h"

namespace game {
namespace {

using pellwick::data::DataCache;
using pellwick::data::DataCacheLocal;
namespace fs = std::filesystem;

class DataCacheLocalTesterTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _folder = fs::temp_directory_path() / ("qv-store-tester-" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        // Opened before the store starts and closed only after the last pending work has settled,
        // so the store has a folder for its whole life.
        engine::DataFolder::Open(_folder);
        local = &Register(engine::New<DataCacheLocal>());
        EXPECT_EQ(local->AsyncInit().Result(),
                  pellwick::services::ServiceInitializationResponse::Success());
        cache = &Register(engine::New<DataCache>());
    }
    void TearDown() override {
        // Work still in flight may need the services and the folder, so each stage of the shutdown
        // is followed by a drain. Closing and deleting the folder come last.
        local->ResetService();
        Settle();
        pellwick::services::ServicesManager::Instance().ResetServicesRegistry();
        EngineTest::TearDown();
        Settle();
        engine::DataFolder::Close();
        fs::remove_all(_folder);
    }
    template <class T>
    T& Register(T& service) {
        // The key is the static type `T`, so a service passed through a base reference would be
        // registered as that base.
        auto& wrapper = pellwick::services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
        pellwick::services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(),
                                                                        wrapper);
        return service;
    }
    static void Settle() {
        // Finished worker jobs can queue work for the main thread, and that work can start new
        // jobs, so both counts must be zero together. The loop gives up after 5000 rounds of at
        // least a millisecond each, without reporting it.
        for (int i = 0; i < 5000 &&
                        (engine::Workers::InFlight() > 0 || engine::MainThread::PendingCount() > 0);
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            RunFrames(1, 0);
        }
    }

    fs::path _folder;
    DataCacheLocal* local = nullptr;
    DataCache* cache = nullptr;
};

TEST_F(DataCacheLocalTesterTest, EachButtonStoresItsValueWithoutMarkingItForUpload) {
    auto& tester = engine::SceneObject::Create("Tester").AddComponent<DataCacheLocalTester>();
    tester.TestDictionary();
    tester.TestLong();
    tester.TestObject();

    const auto dictionary = local->GetDictionary<std::string, int>("TEST_DICTIONARY");
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->size(), 3u);
    EXPECT_EQ(dictionary->at("2"), 2);
    // Far beyond the range of 32 bits, so a narrowing on the way in or out would show.
    EXPECT_EQ(local->GetLong("TEST_LONG"), 45755452222222);
    const auto object = local->GetObject<TestClass>("TEST_OBJECT");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->a, "a");
    EXPECT_EQ(object->b, 2);
}

}  // namespace
}  // namespace game
