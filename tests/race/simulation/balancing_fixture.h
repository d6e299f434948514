/*
 * Loads the game's balancing tables for simulation tests through the same steps as a running game.
 * RemoteSettingsDocument asks the local server code for the settings, optionally with one value
 * edited, and Balancing feeds that document to the loader, which fills the generators. Tests then
 * take gadget records from the filled generators.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/reflect/json.h"
#include "engine/render/asset_paths.h"
#include "gamedata/game_data_loader.h"
#include "localserver/http_message.h"
#include "localserver/remote_settings.h"
#include "gadgets/simulation_data_generators.h"

namespace game::deterministic::testing {

/// The game's remote settings document as the local server puts it together, with an edit.
inline engine::JsonValue RemoteSettingsDocument(const std::string& editPath = {},
                                                const std::string& editJson = {}) {
    localserver::RemoteSettings settings(engine::render::AssetPath("remote"));
    // The edit has to come before the request, because the served body is put together from the
    // settings as they stand.
    if (!editPath.empty()) settings.SetValue(editPath, editJson);
    localserver::Request request;
    request.method = "GET";
    request.segments = {"remote", "pellwick.quorvane", "baseline.json"};
    const auto response = settings.Serve(request);
    if (response.status != 200) throw std::runtime_error("remote settings: " + response.body);
    return engine::JsonValue::Parse(response.body, "baseline.json");
}

/// The game-data loader with the simulation's generators, in the game's order.
struct Balancing {
    // Must stay the first member: the pointers below are copied from it, and members are
    // initialised in order of declaration.
    SimulationDataGenerators generators;
    std::shared_ptr<GadgetCatalogue> equipments = generators.equipmentManager;
    std::shared_ptr<GadgetStateMachineDataGenerator> gadgets = generators.stateMachines;
    std::shared_ptr<GadgetDataGenerator> catalogue = generators.gadgets;
    std::shared_ptr<ModifierDataGenerator> modifiers = generators.modifiers;
    std::shared_ptr<GadgetPoolDataGenerator> pools = generators.pools;
    std::shared_ptr<PermaBoostDataGenerator> permaBoosts = generators.permaBoosts;
    std::unique_ptr<gamedata::BalancingLoader> loader;

    explicit Balancing(const engine::JsonValue& document = RemoteSettingsDocument()) {
        loader = std::make_unique<gamedata::BalancingLoader>(generators.List());
        loader->Start(document);
    }

    // Builds the record for one level. An id that is not in the tables throws from at().
    std::shared_ptr<GadgetStateMachineData> Gadget(const std::string& id, int level) const {
        return gadgets->IdToGadgetDataModel().at(id)->Factory().GenerateStateMachineData(level);
    }
};

}  // namespace game::deterministic::testing
