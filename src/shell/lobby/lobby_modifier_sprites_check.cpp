// The asset check's look at the modifiers' table for the lobby's modifier cards: each card
// shows the icon the resource asset centre lists for its modifier, and a restriction by rarity
// one card per rarity it covers.
#include <fmt/format.h>

#include <string>

#include "core/resources/resource_asset_center.h"
#include "engine/assets/resources.h"
#include "engine/reflect/json.h"
#include "engine/text/unicode.h"
#include "gamedata/table_sprites_check.h"
#include "shell/lobby/lobby_modifiers.h"

namespace game {
namespace {

// The lobby shows a modifier's rarity cards from the shell's sprites.
constexpr const char* MODIFIER_SPRITES = "shell/";

void CheckModifierSprites(gamedata::TableSprites& tables) {
    using gamedata::TableSprites;
    const engine::JsonValue* rows = tables.Rows("gadgets", "MODIFIERS");
    if (!rows) return;
    auto* center = engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter");
    bool byRarity = false;
    for (size_t index = 0; index < rows->Size(); ++index) {
        const engine::JsonValue& row = (*rows)[index];
        const std::string icon = TableSprites::Text(row, "ICON");
        const std::string where =
            fmt::format("remote settings gadgets/MODIFIERS row {} column ICON", index + 1);
        byRarity |= TableSprites::Text(row, "TYPE") == "Rarity";
        if (icon.empty()) continue;
        if (!center || center->spriteByResourceId.count(icon) == 0) {
            tables.Fault(fmt::format(
                "{}: the icon \"{}\" has no sprite in Game/ResourceAssetCenter", where, icon));
            continue;
        }
        tables.Need(where, icon, center->spriteByResourceId.at(icon));
    }
    const engine::JsonValue* rarities = tables.Rows("gadgets", "GADGET_RARITIES");
    if (!byRarity || !rarities) return;
    for (size_t index = 0; index < rarities->Size(); ++index) {
        const std::string rarity =
            engine::ToLower(TableSprites::Text((*rarities)[index], "RARITY_ID"));
        if (rarity.empty()) continue;
        tables.Need(
            fmt::format("remote settings gadgets/GADGET_RARITIES row {} column RARITY_ID, "
                        "restricted by a modifier",
                        index + 1),
            rarity,
            MODIFIER_SPRITES + std::string(LobbyModifierUI::CARD_RARITY_SPRITE_KEY) + rarity);
    }
}

}  // namespace

QUORVANE_TABLE_SPRITES_CHECK("lobby modifiers", &CheckModifierSprites);

}  // namespace game
