#pragma once

#include <vector>

#include "inventory/inventory_fixture.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::testing {

/// A typed inventory with the flow knowing the main page on the page layer, which the shop
/// listens to as it opens and closes.
class ShopFlowTest : public TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        uiflow::UIFlowManager::ResetStatics();
        auto& page = Keep(engine::New<uiflow::UILayer>());
        page.id = uiflow::UILayerIds::PageLayer;
        auto& layers = Keep(engine::New<uiflow::UILayersSet>());
        layers.SetUILayers({&page});
        layers.Init();
        auto& main = Keep(engine::New<uiflow::UIConfig>());
        main.Setup(uiflow::UIIds::MainPage, &page);
        auto& configs = Keep(engine::New<uiflow::UIConfigsSet>());
        configs.SetUIConfigs({engine::Ref<uiflow::UIConfig>(&main)});
        configs.Init();
    }
    /// Forgets the flow and its assets; a fixture's own teardown ends with it.
    void TearDown() override {
        uiflow::UIFlowManager::ResetStatics();
        for (engine::Object* object : flow) engine::Object::DestroyImmediate(object);
        TypedInventoryTest::TearDown();
    }

    /// Keeps an object made for the flow until the teardown.
    template <class T>
    T& Keep(T& object) {
        flow.push_back(&object);
        return object;
    }

    std::vector<engine::Object*> flow;
};

}  // namespace game::testing
