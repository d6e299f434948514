#pragma once

// The game's social side against a real local server: the data cache and the game's social
// service registered as the game registers them, the service logged in for real, and a main
// scene whose game manager holds the game-wide bus and the social managers a test starts.

#include "core/events/event_bus_scriptable.h"
#include "core/managers/test_game_manager.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "services/core/service_wrapper.h"
#include "social/game/quorvane_social_service.h"
#include "social_fixture.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::social::testing {

namespace ps = pellwick::social;

class SocialGameTest : public ps::testing::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        QuorvaneSocialService::ForgetInstance();
        Register(*cloud);
        Register(*store);
        // The game's own screens, layers and pool, with a root for the screens.
        uiflow::UIFlowManager::ResetStatics();
        const auto flow = uiflow::testing::StartGameFlowAssets();
        ASSERT_TRUE(flow);
        configs = flow.configs;
        layers = flow.layers;
        pool = flow.pool;
        root = &engine::SceneObject::Create("UI");
        pool->SetUiFlowParent(&root->GetTransform());
    }

    void TearDown() override {
        StopScene();
        engine::Object::DestroyImmediate(root.Get());
        uiflow::UIFlowManager::ResetStatics();
        if (service) service->ResetService();
        QuorvaneSocialService::ForgetInstance();
        // The registered services belong to the locator, which destroys them with itself.
        store->Save();
        pellwick::services::ServicesManager::Instance().ResetServicesRegistry();
        store = nullptr;
        cloud = nullptr;
        service = nullptr;
        SocialTest::TearDown();
    }

    /// Registers a started service with the locator, as the initializer leaves it.
    template <class T>
    void Register(T& instance) {
        auto& wrapper = pellwick::services::ServiceWrapper::Create(&engine::TypeOf<T>(), instance);
        pellwick::services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(),
                                                                        wrapper);
        pellwick::services::ServiceInitStats stats;
        stats.status = pellwick::services::ServiceStatus::SUCCESS;
        wrapper.SetStats(stats);
    }

    /// Registers the game's social service and, unless told otherwise, starts it.
    QuorvaneSocialService& StartService(bool start = true) {
        service = &engine::New<QuorvaneSocialService>();
        auto& wrapper = pellwick::services::ServiceWrapper::Create(
            &engine::TypeOf<QuorvaneSocialService>(), *service);
        pellwick::services::ServicesManager::Instance().RegisterService(
            &engine::TypeOf<QuorvaneSocialService>(), wrapper);
        if (start) {
            auto task = wrapper.InitializeService(30);
            Await(task, 30);
            EXPECT_TRUE(service->IsInitialized()) << task.Result().Details().value_or("");
        }
        return *service;
    }

    /// A main scene whose game manager starts the bus and the given managers, in that order.
    void StartScene(std::vector<IManager*> managers) {
        main = &engine::SceneObject::Create("GameManager");
        gameManager = &main->AddComponent<TestGameManager>();
        bus = &engine::New<events::EventBusScriptable>();
        gameManager->AddCustomManager(*bus);
        for (IManager* manager : managers) gameManager->AddCustomManager(*manager);
        gameManager->OnStart();
        for (int i = 0; i < 200; ++i) {
            bool all = true;
            for (IManager* manager : managers) all = all && manager->IsStarted();
            if (all) break;
            RunFrames(1);
        }
    }

    void StopScene() {
        if (!main) return;
        bus->DoDestroy();
        engine::Object::DestroyImmediate(main);
        main = nullptr;
        RunFrames(1);
    }

    events::EventBus& Bus() { return bus->GetEventBus(); }

    uiflow::UIConfigsSet* configs = nullptr;
    uiflow::UILayersSet* layers = nullptr;
    uiflow::UIFlowPool* pool = nullptr;
    engine::Ref<engine::SceneObject> root;
    QuorvaneSocialService* service = nullptr;
    engine::SceneObject* main = nullptr;
    TestGameManager* gameManager = nullptr;
    events::EventBusScriptable* bus = nullptr;
};

}  // namespace game::social::testing
