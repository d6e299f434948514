#pragma once

// An event center started on balancing rows that a test hands over, under the game's own screen
// configs and layers, so that the events' pages and popups open as they do in the game.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "events/core/event_center_manager.h"
#include "events/game/game_event_data_generators.h"
#include "events/game/game_event_notif_data_generator.h"
#include "events/rolling/rolling_item.h"
#include "events_fixture.h"
#include "gadgets/simulation_data_generators.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::events::testing {

/// Tables of the shipped balancing document that a test replaces, by key.
using TableRows = std::vector<std::pair<std::string, std::string>>;

/// The balancing that an event center reads: the shipped document with `tables` in place of its
/// own, loaded into the generators of the gadgets, the requirements, the events' notifications,
/// the leaderboards' rewards, the levels, the slots and the events.
struct EventTables {
    explicit EventTables(const TableRows& tables) {
        auto list = gadgets.List();
        list.insert(list.begin(), std::make_shared<gamedata::RequirementsFactory>());
        list.push_back(std::make_shared<gamedata::GameEventNotifDataGenerator>());
        list.push_back(std::make_shared<LeaderboardRewardDataGenerator>());
        list.push_back(std::make_shared<gamedata::GameEventLevelDataGenerator>());
        list.push_back(slots);
        list.push_back(events);
        loader = std::make_unique<gamedata::BalancingLoader>(list);
        loader->Start(gamedata::testing::ShippedDocument(tables));
    }
    virtual ~EventTables() = default;

    deterministic::SimulationDataGenerators gadgets;
    std::shared_ptr<gamedata::SlotDataGenerator> slots =
        std::make_shared<gamedata::SlotDataGenerator>();
    std::shared_ptr<gamedata::GameEventDataGenerator> events =
        std::make_shared<gamedata::GameEventDataGenerator>();
    std::unique_ptr<gamedata::BalancingLoader> loader;
};

/// The events' fixture with the game's screen configs, layers and pool loaded over a UI root of
/// the test's own, and the rolling items that an event center reads its offers into.
class EventScreensTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        items = &engine::New<RollingItemsManager>();
        uiflow::UIFlowManager::ResetStatics();
        auto* configs = engine::Resources::Load<uiflow::UIConfigsSet>("UIFlow/UIConfigsSet");
        auto* layers = engine::Resources::Load<uiflow::UILayersSet>("UIFlow/UILayersSet");
        auto* pool = engine::Resources::Load<uiflow::UIFlowPool>("UIFlow/UIFlowPool");
        ASSERT_TRUE(configs && layers && pool);
        configs->Init();
        configs->ResetAllConfigs();
        layers->Init();
        pool->Init();
        ui = &engine::SceneObject::Create("UI");
        pool->SetUiFlowParent(&ui->GetTransform());
    }
    void TearDown() override {
        DropCenter();
        if (items) engine::Object::DestroyImmediate(items);
        if (ui) engine::Object::DestroyImmediate(ui);
        uiflow::UIFlowManager::ResetStatics();
        EventsTest::TearDown();
    }

    /// A start of the game: the center before it and its tables gone, a new center started on
    /// `rows`.
    EventCenterManager& Launch(std::unique_ptr<EventTables> rows) {
        DropCenter();
        data = std::move(rows);
        _host = &engine::SceneObject::Create("EventCenter");
        center = &_host->AddComponent<EventCenterManager>();
        center->_slotDataGenerator = data->slots;
        center->gameEventDataGenerator = data->events;
        center->DoStart();
        center->InitParser(*items);
        return *center;
    }
    void DropCenter() {
        if (_host) engine::Object::DestroyImmediate(_host);
        _host = nullptr;
        center = nullptr;
        data.reset();
    }

    std::unique_ptr<EventTables> data;
    EventCenterManager* center = nullptr;
    RollingItemsManager* items = nullptr;
    engine::SceneObject* ui = nullptr;

private:
    engine::SceneObject* _host = nullptr;
};

}  // namespace game::events::testing
