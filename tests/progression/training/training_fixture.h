#pragma once

// The training manager as the main scene holds it: three slots and the instant slot on their
// own saved timers, the four terrains, over the typed inventory against the local server and
// the shipped balancing (training tables, requirements, prices). `Restart` is the next launch
// over the same saves; `AdvanceDevice` moves the device clock as a night away would.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/game_services.h"
#include "core/time/timer.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/inventory_fixture.h"
#include "inventory/rewards/resource_center.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_assets.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "progression/training/training_slot.h"
#include "core/terrain/terrain_type.h"

namespace game::training::testing {

class TrainingTest : public game::testing::TypedInventoryTest {
protected:
    using Status = TrainingSlot::Status;

    void SetUp() override {
        TypedInventoryTest::SetUp();
        LoadBalancing();
        MakeAssets();
        OnLaunched();
        StartManager();
    }
    void TearDown() override {
        StopManager();
        for (engine::Object* asset : _assets) engine::Object::DestroyImmediate(asset);
        TypedInventoryTest::TearDown();
    }

    /// Edits of the shipped document at dotted paths, read before the next `Relaunch`.
    void LoadBalancing(const std::vector<std::pair<std::string, std::string>>& edits = {}) {
        _loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{_requirements, _prices,
                                                                       _generator});
        _loader->Start(gamedata::testing::ShippedDocument(edits));
    }

    /// The next launch of the game over the same saves: new slot and timer assets, so that
    /// nothing cached in memory survives.
    void Relaunch() {
        StopManager();
        Restart();
        OnLaunched();
        StartManager();
    }
    /// Runs after each launch's services and bus are up, before the training manager starts.
    virtual void OnLaunched() {}

    TrainingSlot& Slot(size_t index) { return *training->_trainingSlots.at(index); }
    Timer& TimerOf(size_t index) { return *Slot(index).CurrentTimer(); }
    std::shared_ptr<const TrainingPackData> Pack(const std::string& id) {
        return TrainingManager::GetTrainingPackDataFromId(id);
    }
    /// Fills slot `index` with a bag, ready to start.
    void Fill(size_t index, const std::string& packId) {
        ASSERT_TRUE(Pack(packId)) << packId;
        Slot(index).InitTrainingSlot(*Pack(packId));
        manager->SetQuantity(packId, manager->GetQuantity(packId) + 1);
    }

    TrainingManager* training = nullptr;
    std::vector<TerrainType*> terrains;
    /// The requirements of the shipped balancing.
    gamedata::RequirementsFactory& Requirements() { return *_requirements; }

private:
    void MakeAssets() {
        const std::pair<const char*, TrackTerrain> kinds[] = {{"Run", TrackTerrain::RUN},
                                                              {"Swim", TrackTerrain::SWIM},
                                                              {"Climb", TrackTerrain::CLIMB},
                                                              {"Fly", TrackTerrain::FLY}};
        for (const auto& [name, kind] : kinds) {
            auto& terrain = engine::New<TerrainType>();
            terrain.SetName(name);
            terrain.terrain = kind;
            terrains.push_back(&terrain);
            _assets.push_back(&terrain);
        }
    }

    TrainingSlot& NewSlot(const std::string& name, int32_t order) {
        auto& timer = engine::New<Timer>();
        timer.SetName(name + "Timer");
        timer.Validate();
        auto& slot = engine::New<TrainingSlot>();
        slot.SetName(name);
        slot._mainOrder = order;
        slot._timer = &timer;
        slot._eventBusScriptable = bus;
        _launchAssets.push_back(&slot);
        _launchAssets.push_back(&timer);
        return slot;
    }

    void StartManager() {
        engine::SceneObject& holder = engine::SceneObject::Create("TrainingManager");
        training = &holder.AddComponent<TrainingManager>();
        training->_eventBusScriptable = bus;
        for (int32_t i = 0; i < 3; ++i)
            training->_trainingSlots.emplace_back(&NewSlot("TrainingSlot" + std::to_string(i), i));
        training->instantTraining = &NewSlot("InstantTraining", 99);
        for (TerrainType* terrain : terrains) {
            training->_terrainTypes.emplace_back(terrain);
            auto& level = engine::New<PlayerTraining>();
            level.SetName(terrain->Name() + "Training");
            level._linkedTerrain = terrain;
            training->_playerTraining.emplace_back(&level);
            _launchAssets.push_back(&level);
        }
        _holder = &holder;
        gameManager->AddCustomManager(*training);
        training->DoStart();
        ASSERT_TRUE(training->IsStarted());
    }
    void StopManager() {
        if (!_holder) return;
        for (engine::Object* asset : _launchAssets) {
            if (auto* timer = dynamic_cast<Timer*>(asset)) timer->StopTimer();
        }
        engine::Object::DestroyImmediate(_holder);
        for (engine::Object* asset : _launchAssets) engine::Object::DestroyImmediate(asset);
        _launchAssets.clear();
        _holder = nullptr;
        training = nullptr;
        RunFrames(1);
    }

    std::shared_ptr<gamedata::RequirementsFactory> _requirements =
        std::make_shared<gamedata::RequirementsFactory>();
    std::shared_ptr<PriceCenterDataGenerator> _prices =
        std::make_shared<PriceCenterDataGenerator>();
    std::shared_ptr<TrainingDataGenerator> _generator = std::make_shared<TrainingDataGenerator>();
    std::unique_ptr<gamedata::BalancingLoader> _loader;
    std::vector<engine::Object*> _assets;
    std::vector<engine::Object*> _launchAssets;
    engine::SceneObject* _holder = nullptr;
};

}  // namespace game::training::testing
