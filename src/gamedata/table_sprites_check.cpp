// The asset check's look at the shipped balancing document: each sprite name that a table leads
// a screen to (a gadget's tag, a modifier's icon and its rarity cards) must be a picture, or
// that screen draws an empty image.

#include <fmt/format.h>

#include <string>
#include <vector>

#include "backend/remote_settings/remote_settings_service.h"
#include "core/resources/resource_asset_center.h"
#include "engine/assets/asset_checks.h"
#include "engine/assets/resources.h"
#include "engine/reflect/json.h"
#include "engine/text/unicode.h"
#include "shell/lobby/lobby_modifiers.h"

namespace game::gamedata {
namespace {

// The lobby shows a modifier's rarity cards from the shell's sprites.
constexpr const char* MODIFIER_SPRITES = "shell/";

class TableSprites {
public:
    explicit TableSprites(const engine::JsonValue& document) : _document(document) {}

    std::vector<std::string> Check() {
        CheckTags();
        CheckModifiers();
        return std::move(_faults);
    }

private:
    const engine::JsonValue* Rows(const char* section, const char* table) const {
        const engine::JsonValue* tables = _document.Find(section);
        const engine::JsonValue* rows = tables ? tables->Find(table) : nullptr;
        return rows && rows->IsArray() ? rows : nullptr;
    }

    static std::string Text(const engine::JsonValue& row, const char* column) {
        const engine::JsonValue* cell = row.IsObject() ? row.Find(column) : nullptr;
        return cell && cell->IsString() ? cell->Text() : std::string();
    }

    void Need(const std::string& where, const std::string& value, const std::string& address) {
        if (engine::AssetChecks::SpriteExists(address)) return;
        _faults.push_back(
            fmt::format("{}: \"{}\" is shown as the sprite '{}', which no picture holds", where,
                        value, address));
    }

    // A gadget's tag is shown by the icon the resource asset centre lists for it.
    void CheckTags() {
        const engine::JsonValue* rows = Rows("gadgets", "GADGETS");
        if (!rows) return;
        auto* center = engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter");
        for (size_t index = 0; index < rows->Size(); ++index) {
            const std::string tag = Text((*rows)[index], "TAG_ID");
            if (tag.empty()) continue;
            const std::string where =
                fmt::format("remote settings gadgets/GADGETS row {} column TAG_ID", index + 1);
            const bool listed = center && center->spriteByResourceId.count(tag) > 0;
            if (!listed) {
                _faults.push_back(fmt::format(
                    "{}: the tag \"{}\" has no sprite in Game/ResourceAssetCenter", where, tag));
                continue;
            }
            Need(where, tag, center->spriteByResourceId.at(tag));
        }
    }

    // A modifier shows the icon the resource asset centre lists for it, and a restriction by
    // rarity one card per rarity it covers.
    void CheckModifiers() {
        const engine::JsonValue* rows = Rows("gadgets", "MODIFIERS");
        if (!rows) return;
        auto* center = engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter");
        bool byRarity = false;
        for (size_t index = 0; index < rows->Size(); ++index) {
            const engine::JsonValue& row = (*rows)[index];
            const std::string icon = Text(row, "ICON");
            const std::string where =
                fmt::format("remote settings gadgets/MODIFIERS row {} column ICON", index + 1);
            byRarity |= Text(row, "TYPE") == "Rarity";
            if (icon.empty()) continue;
            if (!center || center->spriteByResourceId.count(icon) == 0) {
                _faults.push_back(fmt::format(
                    "{}: the icon \"{}\" has no sprite in Game/ResourceAssetCenter", where, icon));
                continue;
            }
            Need(where, icon, center->spriteByResourceId.at(icon));
        }
        const engine::JsonValue* rarities = Rows("gadgets", "GADGET_RARITIES");
        if (!byRarity || !rarities) return;
        for (size_t index = 0; index < rarities->Size(); ++index) {
            const std::string rarity = engine::ToLower(Text((*rarities)[index], "RARITY_ID"));
            if (rarity.empty()) continue;
            Need(fmt::format("remote settings gadgets/GADGET_RARITIES row {} column RARITY_ID, "
                             "restricted by a modifier",
                             index + 1),
                 rarity,
                 MODIFIER_SPRITES + std::string(LobbyModifierUI::CARD_RARITY_SPRITE_KEY) + rarity);
        }
    }

    const engine::JsonValue& _document;
    std::vector<std::string> _faults;
};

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
    return TableSprites(document).Check();
}

const bool kRegistered = engine::AssetChecks::Add(&CheckTableSprites);

}  // namespace
}  // namespace game::gamedata
