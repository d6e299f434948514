#pragma once

// The reward queue beside the typed inventory as the game runs them, over the shipped
// balancing (chests, loot pools, wheels): grants go through the real grant path, which opens
// chests through the real picker and tells the queue before it writes.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../gamedata/gamedata_fixture.h"
#include "../inventory/inventory_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/time/random.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "rewards/page/reward_manager.h"

namespace game::testing {

class RewardsTest : public TypedInventoryTest {
protected:
    void SetUp() override {
        engine::Random::Seed(7);
        TypedInventoryTest::SetUp();
        data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument());
        manager->InitLootPoolItemSelector(gamedata::LootPoolItemSelector::Create());
        engine::SceneObject& holder = engine::SceneObject::Create("RewardManager");
        rewards = &holder.AddComponent<RewardManager>();
        rewards->_eventBusScriptable = bus;
        gameManager->AddCustomManager(*rewards);
        rewards->SafeStart();
        RewardManager::ClearUIConfigsToReopen();
    }
    void TearDown() override {
        RewardManager::ClearUIConfigsToReopen();
        if (rewards) engine::Object::DestroyImmediate(&rewards->GetSceneObject());
        rewards = nullptr;
        data.reset();
        TypedInventoryTest::TearDown();
    }

    static RewardsVisibilityParams Shown(bool show = false) {
        RewardsVisibilityParams visibility;
        visibility.addRewards = true;
        visibility.showRewards = show;
        return visibility;
    }

    std::unique_ptr<gamedata::testing::LoadedGameData> data;
    RewardManager* rewards = nullptr;
};

}  // namespace game::testing
