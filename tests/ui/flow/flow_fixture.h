#pragma once

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::uiflow::testing {

/// The game's own screen configs, layers and pool.
struct GameFlowAssets {
    UIConfigsSet* configs = nullptr;
    UILayersSet* layers = nullptr;
    UIFlowPool* pool = nullptr;
    explicit operator bool() const { return configs && layers && pool; }
};

/// Reads the game's flow assets and starts them for a fresh flow, every config reset; none is
/// started unless all three are there. The screens' root is the caller's.
inline GameFlowAssets StartGameFlowAssets() {
    GameFlowAssets flow{engine::Resources::Load<UIConfigsSet>("UIFlow/UIConfigsSet"),
                        engine::Resources::Load<UILayersSet>("UIFlow/UILayersSet"),
                        engine::Resources::Load<UIFlowPool>("UIFlow/UIFlowPool")};
    if (!flow) return flow;
    flow.configs->Init();
    flow.configs->ResetAllConfigs();
    flow.layers->Init();
    flow.pool->Init();
    return flow;
}

/// The game's own screen configs, layers and pool, with a fresh flow and a root for the screens.
class FlowTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UIFlowManager::ResetStatics();
        const GameFlowAssets flow = StartGameFlowAssets();
        ASSERT_TRUE(flow);
        configs = flow.configs;
        layers = flow.layers;
        pool = flow.pool;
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
