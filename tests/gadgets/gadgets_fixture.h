#pragma once

// The gadgets as the game runs them: the typed inventory over the player inventory service and
// the local server, the shipped balancing (or an edited copy) loaded by the game-data loader
// with the race simulation's generators, and a gadget manager with the authored rarities,
// event assets and gold. `Restart` is the next launch over the same saves.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/render/asset_paths.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_event.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/equipment_rarity_specs.h"
#include "inventory/inventory_fixture.h"
#include "race/simulation/balancing_fixture.h"

namespace game::testing {

/// The game's remote settings document with several edits, each a dotted path and its JSON.
inline engine::JsonValue EditedDocument(
    const std::vector<std::pair<std::string, std::string>>& edits) {
    localserver::RemoteSettings settings(engine::render::AssetPath("remote"));
    for (const auto& [path, json] : edits) settings.SetValue(path, json);
    localserver::Request request;
    request.method = "GET";
    request.segments = {"remote", "pellwick.quorvane", "baseline.json"};
    const auto response = settings.Serve(request);
    if (response.status != 200) throw std::runtime_error("remote settings: " + response.body);
    return engine::JsonValue::Parse(response.body, "baseline.json");
}

/// Tells the order in which the gadget events arrive, as "unlock gadget_x" and so on.
struct EventJournal : engine::Object {
    std::vector<std::string> lines;
    void Note(const char* what, const std::shared_ptr<Equipment>& gadget) {
        lines.push_back(std::string(what) + " " + (gadget ? gadget->UniqueStringId() : "none"));
    }
    void Available(std::shared_ptr<Equipment> g) { Note("available", g); }
    void Unlock(std::shared_ptr<Equipment> g) { Note("unlock", g); }
    void Upgrade(std::shared_ptr<Equipment> g) { Note("upgrade", g); }
    void Upgradable(std::shared_ptr<Equipment> g) { Note("upgradable", g); }
    void Pick(std::shared_ptr<Equipment> g) { Note("pick", g); }
};

class GadgetsTest : public TypedInventoryTest {
protected:
    void SetUp() override {
        engine::Terms::SetLanguage("en");
        TypedInventoryTest::SetUp();
        LoadBalancing(deterministic::testing::RemoteSettingsDocument());
    }
    void TearDown() override {
        StopGadgets();
        balancing.reset();
        TypedInventoryTest::TearDown();
    }

    /// Loads a balancing document and starts a new gadget manager over it.
    void LoadBalancing(const engine::JsonValue& document) {
        StopGadgets();
        balancing.reset();
        balancing = std::make_unique<deterministic::testing::Balancing>(document);
        // The milestones are kept per rarity for the process; each test reads its own document.
        for (const auto& rarity : EquipmentRaritySpecs::AllRarity()) rarity->ResetMilestones();
        StartGadgets();
    }

    void RestartGame() {
        StopGadgets();
        Restart();
        StartGadgets();
    }

    EquipmentEvent& Event(const char* name) {
        return *engine::Resources::Load<EquipmentEvent>(std::string("Gadgets/Events/") + name);
    }
    EquipmentRaritySpecs& RarityAsset(const char* name) {
        return *engine::Resources::Load<EquipmentRaritySpecs>(std::string("Gadgets/Rarities/") +
                                                              name);
    }
    std::shared_ptr<Equipment> Gadget(const char* id) {
        return gadgets->GetEquipmentByStringId(id);
    }

    EventJournal& Listen() {
        EventJournal& journal = engine::New<EventJournal>();
        Event("OnNewAvailableItemEvent").AddListener(&journal, &EventJournal::Available);
        Event("OnUnlockItemEvent").AddListener(&journal, &EventJournal::Unlock);
        Event("OnUpgradeItemEvent").AddListener(&journal, &EventJournal::Upgrade);
        Event("OnNewUpgradableItemEvent").AddListener(&journal, &EventJournal::Upgradable);
        Event("OnPickItemEvent").AddListener(&journal, &EventJournal::Pick);
        _journals.emplace_back(&journal);
        return journal;
    }

    std::unique_ptr<deterministic::testing::Balancing> balancing;
    EquipmentManager* gadgets = nullptr;

private:
    void StartGadgets() {
        engine::SceneObject& object = engine::SceneObject::Create("Gadgets");
        gadgets = &object.AddComponent<EquipmentManager>();
        for (const char* name : {"Common", "Rare", "Epic", "Legendary"})
            gadgets->_equipmentRarities.emplace_back(&RarityAsset(name));
        gadgets->OnNewAvailableItemEvent = &Event("OnNewAvailableItemEvent");
        gadgets->OnUnlockItemEvent = &Event("OnUnlockItemEvent");
        gadgets->OnUpgradeItemEvent = &Event("OnUpgradeItemEvent");
        gadgets->OnNewUpgradableItemEvent = &Event("OnNewUpgradableItemEvent");
        gadgets->OnPickItemEvent = &Event("OnPickItemEvent");
        gadgets->_currency = &CurrencyAsset("Gold");
        gadgets->DoStart();
        _object = &object;
    }
    void StopGadgets() {
        for (const auto& journal : _journals) {
            if (journal) engine::Object::DestroyImmediate(journal.Get());
        }
        _journals.clear();
        if (_object) engine::Object::DestroyImmediate(_object.Get());
        _object.Reset();
        gadgets = nullptr;
    }

    engine::Ref<engine::SceneObject> _object;
    std::vector<engine::Ref<EventJournal>> _journals;
};

}  // namespace game::testing
