#pragma once

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::uiflow::testing {

/// The game's own screen configs, layers and pool, with a fresh flow and a root for the screens.
class FlowTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UIFlowManager::ResetStatics();
        configs = engine::Resources::Load<UIConfigsSet>("UIFlow/UIConfigsSet");
        layers = engine::Resources::Load<UILayersSet>("UIFlow/UILayersSet");
        pool = engine::Resources::Load<UIFlowPool>("UIFlow/UIFlowPool");
        ASSERT_TRUE(configs && layers && pool);
        configs->Init();
        configs->ResetAllConfigs();
        layers->Init();
        pool->Init();
        root = &engine::SceneObject::Create("UI");
        pool->SetUiFlowParent(&root->GetTransform());
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(root.Get());
        UIFlowManager::ResetStatics();
        EngineTest::TearDown();
    }
    /// The screen of `id`, as the pool made it.
    UIConfig& Config(UIIds id) {
        UIConfig* config = nullptr;
        EXPECT_TRUE(UIFlowManager::TryGetConfig(id, config)) << NameOf(id);
        return *config;
    }

    UIConfigsSet* configs = nullptr;
    UILayersSet* layers = nullptr;
    UIFlowPool* pool = nullptr;
    engine::Ref<engine::SceneObject> root;
};

}  // namespace game::uiflow::testing
