// The asset check's look at the shipped balancing document: each sprite name that a table leads
// a screen to (a gadget's tag here, and what the features' checks add) must be a picture, or
// that screen draws an empty image.
#include "gamedata/table_sprites_check.h"

#include <fmt/format.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/remote_settings/remote_settings_service.h"
#include "core/resources/resource_asset_center.h"
#include "engine/assets/asset_checks.h"
#include "engine/assets/resources.h"
#include "engine/reflect/json.h"

namespace game::gamedata {

const engine::JsonValue* TableSprites::Rows(const char* section, const char* table) const {
    const engine::JsonValue* tables = _document.Find(section);
    const engine::JsonValue* rows = tables ? tables->Find(table) : nullptr;
    return rows && rows->IsArray() ? rows : nullptr;
}

std::string TableSprites::Text(const engine::JsonValue& row, const char* column) {
    const engine::JsonValue* cell = row.IsObject() ? row.Find(column) : nullptr;
    return cell && cell->IsString() ? cell->Text() : std::string();
}

void TableSprites::Need(const std::string& where, const std::string& value,
                        const std::string& address) {
    if (engine::AssetChecks::SpriteExists(address)) return;
    Fault(fmt::format("{}: \"{}\" is shown as the sprite '{}', which no picture holds", where,
                      value, address));
}

namespace {

std::map<std::string, TableSpriteChecks::Check, std::less<>>& Checks() {
    static std::map<std::string, TableSpriteChecks::Check, std::less<>> checks;
    return checks;
}

}  // namespace

void TableSpriteChecks::Register(std::string_view name, Check check) {
    if (!Checks().emplace(std::string(name), check).second) {
        throw std::logic_error("the table sprite check \"" + std::string(name) +
                               "\" is registered twice");
    }
}

void TableSpriteChecks::RunAll(TableSprites& tables) {
    for (const auto& [name, check] : Checks()) check(tables);
}

namespace {

// A gadget's tag is shown by the icon the resource asset centre lists for it.
void CheckTags(TableSprites& tables) {
    const engine::JsonValue* rows = tables.Rows("gadgets", "GADGETS");
    if (!rows) return;
    auto* center = engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter");
    for (size_t index = 0; index < rows->Size(); ++index) {
        const std::string tag = TableSprites::Text((*rows)[index], "TAG_ID");
        if (tag.empty()) continue;
        const std::string where =
            fmt::format("remote settings gadgets/GADGETS row {} column TAG_ID", index + 1);
        const bool listed = center && center->spriteByResourceId.count(tag) > 0;
        if (!listed) {
            tables.Fault(fmt::format("{}: the tag \"{}\" has no sprite in Game/ResourceAssetCenter",
                                     where, tag));
            continue;
        }
        tables.Need(where, tag, center->spriteByResourceId.at(tag));
    }
}

std::vector<std::string> CheckTableSprites() {
    using pellwick::backend::remote_settings::RemoteSettingsConfig;
    // A set of assets without remote settings ships no tables, so it has no sprites to name.
    if (!engine::Resources::Exists("PellwickServices/LiveOps/RemoteSettings")) return {};
    const RemoteSettingsConfig* config = RemoteSettingsConfig::Instance();
    if (!config)
        return {
            "The shipped remote settings (PellwickServices/LiveOps/RemoteSettings) "
            "could not be read"};
    const engine::JsonValue document =
        engine::JsonValue::Parse(config->DefaultBaselineData(), "the shipped remote settings");
    TableSprites tables(document);
    CheckTags(tables);
    TableSpriteChecks::RunAll(tables);
    return tables.TakeFaults();
}

const bool kRegistered = engine::AssetChecks::Add(&CheckTableSprites);

}  // namespace
}  // namespace game::gamedata
