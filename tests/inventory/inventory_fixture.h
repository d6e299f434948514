#pragma once

// The typed inventory as the game runs it: the player inventory service and its stores against
// the local server, and a main scene whose game manager holds the game-wide bus, the inventory
// manager and the currency manager with the shipped currency assets. `Restart` is the next
// launch over the same saves.

#include <string>
#include <vector>

#include "core/events/event_bus_scriptable.h"
#include "gadgets/scriptable_manager.h"
#include "core/managers/test_game_manager.h"
#include "core/time/time_manager.h"
#include "data/date/date_service.h"
#include "data/inventory_fixture.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"

namespace game::testing {

class TypedInventoryTest : public pellwick::data::testing::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        // The device clock, on a whole second, runs on with the test's frames.
        deviceUtc =
            engine::Clock::UtcNowTicks() / engine::kTicksPerSecond * engine::kTicksPerSecond;
        engine::Clock::SetWallSource([this] {
            return deviceUtc + int64_t(engine::Clock::UnscaledTime() * engine::kTicksPerSecond);
        });
        Start();
    }
    void TearDown() override {
        Stop();
        engine::Clock::SetWallSource(nullptr);
        InventoryTest::TearDown();
    }

    /// The device clock's UTC second now.
    int64_t Now() const { return localDate->TimestampSecondsUtc(); }
    /// Moves the device clock, as the night or the player would.
    void AdvanceDevice(int64_t seconds) { deviceUtc += seconds * engine::kTicksPerSecond; }

    void Restart() {
        Stop();
        Start();
    }

    /// A grant of the parsed ids, without analytics context.
    void Grant(const std::vector<std::pair<std::string, int32_t>>& items,
               RewardsVisibilityParams visibility = {}) {
        std::vector<ResourcePtr> resources;
        for (const auto& [id, quantity] : items)
            resources.push_back(InventoryResourceFactory::ResourceFromResourceId(id, quantity));
        manager->AddResourcesToInventory(resources, visibility, {});
    }
    int32_t Held(const std::string& id) { return inventory->GetQuantity(id); }
    Currency& CurrencyAsset(const std::string& name) {
        return *engine::Resources::Load<Currency>("Currencies/" + name);
    }

    events::EventBus& Bus() { return bus->GetEventBus(); }

    TestGameManager* gameManager = nullptr;
    events::EventBusScriptable* bus = nullptr;
    InventoryManager* manager = nullptr;
    CurrencyManager* currencies = nullptr;
    ScriptableManager* scriptables = nullptr;
    pellwick::data::date::LocalDateService* localDate = nullptr;
    TimeManager* timeManager = nullptr;
    int64_t deviceUtc = 0;

private:
    void Start() {
        ASSERT_EQ(Launch().Status(), pellwick::services::ServiceStatus::SUCCESS);
        localDate = &InventoryTest::Start(engine::New<pellwick::data::date::LocalDateService>());
        engine::SceneObject& main = engine::SceneObject::Create("GameManager");
        gameManager = &main.AddComponent<TestGameManager>();
        timeManager = &engine::SceneObject::Create("TimeManager", &main.GetTransform())
                           .AddComponent<TimeManager>();
        gameManager->AddCustomManager(*timeManager);
        bus = &engine::New<events::EventBusScriptable>();
        manager = &engine::New<InventoryManager>();
        scriptables = &engine::New<ScriptableManager>();
        manager->resourcesWithMaxQuantity = {"currency_trophies"};
        manager->eventBusScriptable = bus;
        currencies = &engine::SceneObject::Create("CurrencyManager", &main.GetTransform())
                          .AddComponent<CurrencyManager>();
        for (const char* name : {"Gold", "Gems", "Trophies", "Tickets"})
            currencies->_allCurrencies.emplace_back(&CurrencyAsset(name));
        gameManager->AddCustomManager(*bus);
        gameManager->AddCustomManager(*manager);
        gameManager->AddCustomManager(*scriptables);
        gameManager->AddCustomManager(*currencies);
        gameManager->OnStart();
        for (int i = 0; i < 120 && !currencies->IsStarted(); ++i) RunFrames(1);
        ASSERT_TRUE(manager->IsStarted());
        ASSERT_TRUE(currencies->IsStarted());
        _main = &main;
    }
    void Stop() {
        if (!_main) return;
        manager->DoDestroy();
        scriptables->DoDestroy();
        bus->DoDestroy();
        engine::Object::DestroyImmediate(_main);
        engine::Object::DestroyImmediate(manager);
        engine::Object::DestroyImmediate(scriptables);
        engine::Object::DestroyImmediate(bus);
        _main = nullptr;
        RunFrames(1);
        if (localDate) localDate->ResetService();
        localDate = nullptr;
    }

    engine::SceneObject* _main = nullptr;
};

}  // namespace game::testing
