#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/render/asset_paths.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "localserver/http_message.h"
#include "localserver/remote_settings.h"

namespace game::gamedata::testing {

/// The shipped remote settings document as the local server assembles it, with edits at dotted
/// paths ("live_ops.EVENTS" and a JSON value).
inline engine::JsonValue ShippedDocument(
    const std::vector<std::pair<std::string, std::string>>& edits = {}) {
    localserver::RemoteSettings settings(engine::render::AssetPath("remote"));
    for (const auto& [path, json] : edits) settings.SetValue(path, json);
    localserver::Request request;
    request.method = "GET";
    request.segments = {"remote", "pellwick.quorvane", "baseline.json"};
    const auto response = settings.Serve(request);
    if (response.status != 200) throw std::runtime_error("remote settings: " + response.body);
    return engine::JsonValue::Parse(response.body, "baseline.json");
}

/// A document of the given sections only.
inline engine::JsonValue Document(const std::string& json) {
    return engine::JsonValue::Parse(json, "test document");
}

/// Errors logged while it lives.
class LoggedErrors {
public:
    LoggedErrors() {
        _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            if (entry.kind >= engine::LogKind::Error) lines.push_back(std::string(entry.text));
        });
    }
    ~LoggedErrors() { engine::Log::RemoveSink(_sink); }
    bool Contains(const std::string& part) const {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;

private:
    int _sink = 0;
};

/// The loader with the requirements factory, started on a document.
struct LoadedGameData {
    std::shared_ptr<RequirementsFactory> requirements = std::make_shared<RequirementsFactory>();
    std::unique_ptr<BalancingLoader> loader;

    explicit LoadedGameData(const engine::JsonValue& document) {
        loader = std::make_unique<BalancingLoader>(
            std::vector<std::shared_ptr<DataClassGenerator>>{requirements});
        loader->Start(document);
    }
    /// With a feature's generator run after the requirements.
    LoadedGameData(const engine::JsonValue& document, std::shared_ptr<DataClassGenerator> feature) {
        loader = std::make_unique<BalancingLoader>(
            std::vector<std::shared_ptr<DataClassGenerator>>{requirements, std::move(feature)});
        loader->Start(document);
    }
    const GameData& Data() const { return *GameDataLoader::GetGameData(); }
};

}  // namespace game::gamedata::testing
