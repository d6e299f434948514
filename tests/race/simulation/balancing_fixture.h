#pragma once

#include <memory>
#include <string>

#include "engine/reflect/json.h"
#include "engine/render/asset_paths.h"
#include "gamedata/game_data_loader.h"
#include "localserver/remote_settings.h"
#include "localserver/http_message.h"
#include "race/simulation/gadgets/gadget_state_machine_config.h"
#include "race/simulation/modifiers/modifier_data.h"
#include "race/simulation/permaboost/permaboost_tables.h"

namespace game::deterministic::testing {

/// The game's remote settings document as the local server puts it together, with an edit.
inline engine::JsonValue RemoteSettingsDocument(const std::string& editPath = {},
                                                const std::string& editJson = {}) {
    localserver::RemoteSettings settings(engine::render::AssetPath("remote"));
    if (!editPath.empty()) settings.SetValue(editPath, editJson);
    localserver::Request request;
    request.method = "GET";
    request.segments = {"remote", "pellwick.quorvane", "baseline.json"};
    const auto response = settings.Serve(request);
    if (response.status != 200) throw std::runtime_error("remote settings: " + response.body);
    return engine::JsonValue::Parse(response.body, "baseline.json");
}

// TODO(inventory): the rarity manager's grades replace these once it exists.
inline std::shared_ptr<const Rarity> TestRarity(const std::string& name) {
    static const auto common = std::make_shared<const Rarity>(Rarity{"common", 0});
    static const auto rare = std::make_shared<const Rarity>(Rarity{"rare", 1});
    static const auto epic = std::make_shared<const Rarity>(Rarity{"epic", 2});
    if (name == "common") return common;
    if (name == "rare") return rare;
    if (name == "epic") return epic;
    return nullptr;
}

/// The game-data loader with the simulation's generators, in the game's order.
struct Balancing {
    std::shared_ptr<GadgetStateMachineDataGenerator> gadgets =
        std::make_shared<GadgetStateMachineDataGenerator>();
    std::shared_ptr<ModifierDataGenerator> modifiers = std::make_shared<ModifierDataGenerator>();
    std::shared_ptr<PermaBoostDataGenerator> permaBoosts = std::make_shared<PermaBoostDataGenerator>();
    std::unique_ptr<gamedata::GameDataLoader> loader;

    explicit Balancing(const engine::JsonValue& document = RemoteSettingsDocument()) {
        gadgets->SetRarityLookup(TestRarity);
        modifiers->SetRarityLookup(TestRarity);
        loader = std::make_unique<gamedata::GameDataLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{gadgets, modifiers, permaBoosts});
        loader->Start(document);
    }

    std::shared_ptr<GadgetStateMachineData> Gadget(const std::string& id, int level) const {
        return gadgets->IdToGadgetDataModel().at(id)->Factory().GenerateStateMachineData(level);
    }
};

}  // namespace game::deterministic::testing
