/*
 * Answers what a chest is called and how it looks, starting from its id. The static lookups read
 * name and theme from the loaded game data and test sprite names against the shared sprite
 * library, so they need no instance. The asset lookups are instance methods, as they search the
 * _chestAssets list, with the theme as the link between a chest and its asset.
 */
#include "rewards/chests/chest_assets_center.h"

#include "engine/render/sprite.h"
#include "gamedata/game_data_loader.h"
#include "ui/flow/localization/localize.h"

namespace game::rewards {
namespace {

// Null both while no game data is loaded and for an id the table lacks. The result points into the
// game data and owns nothing.
const gamedata::ChestData* FindChest(const std::string& chestId) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return nullptr;
    const auto& chests = data->ChestConfig().ChestDatas();
    const auto found = chests.find(chestId);
    return found == chests.end() ? nullptr : &found->second;
}

}  // namespace

std::string ChestAssetsCenter::GetChestNameById(const std::string& chestId) {
    const gamedata::ChestData* chest = FindChest(chestId);
    if (!chest || chest->SerializedChest.DISPLAY_NAME.empty()) return {};
    return uiflow::Localize::Translate(chest->SerializedChest.DISPLAY_NAME);
}

std::string ChestAssetsCenter::GetChestThemeById(const std::string& chestId) {
    const gamedata::ChestData* chest = FindChest(chestId);
    return chest ? chest->SerializedChest.THEME : std::string();
}

// The first hit wins, from the most specific picture to the plainest. An unknown chest has an
// empty theme, so without a sprite of its own it normally ends at "core/chest".
std::string ChestAssetsCenter::GetChestSpriteById(const std::string& chestId) {
    const std::string own = "rewards/chests/" + chestId;
    if (engine::render::SpriteLibrary::Shared().Has(own)) return own;
    const std::string themeName = GetChestThemeById(chestId);
    // A training bag shows the bag of its terrain ("trainingpack_swim_rare" the swim bag), or
    // the plain bag for a terrain without one.
    if (themeName.find(TRAINING_PACK_THEME) != std::string::npos) {
        // For "trainingpack_swim_rare" from is 12 and to is 17, so substr(13, 4) gives "swim" and
        // the name tried is "rewards/chests/chest_training_swim".
        const size_t from = chestId.find('_');
        if (from != std::string::npos) {
            // A count past the end takes the rest: substr stops at the text's end.
            const size_t to = chestId.find('_', from + 1);
            const std::string terrainBag =
                "rewards/chests/chest_training_" + chestId.substr(from + 1, to - from - 1);
            if (engine::render::SpriteLibrary::Shared().Has(terrainBag)) return terrainBag;
        }
        return "rewards/chests/chest_training";
    }
    const std::string theme = "rewards/chests/chest_" + themeName;
    if (engine::render::SpriteLibrary::Shared().Has(theme)) return theme;
    return "core/chest";
}

// Null entries are skipped, and of two assets with the same theme the earlier one is used.
ChestAsset* ChestAssetsCenter::GetChestAssetByThemeName(const std::string& theme) const {
    for (const engine::Ref<ChestAsset>& asset : _chestAssets)
        if (asset && asset->theme == theme) return asset.Get();
    return nullptr;
}

ChestAsset* ChestAssetsCenter::GetChestAssetById(const std::string& chestId) const {
    // Without this check an unknown chest would search with an empty theme and could match an
    // asset whose theme was left empty.
    if (!FindChest(chestId)) return nullptr;
    return GetChestAssetByThemeName(GetChestThemeById(chestId));
}

REGISTER_TYPE(ChestClipOverride) {
    type.FullName("Game.Rewards.ChestClipOverride");
    type.Field("clip", &ChestClipOverride::clip);
    type.Field("replacement", &ChestClipOverride::replacement);
}

// Only theme is required, being the key GetChestAssetByThemeName compares.
REGISTER_TYPE(ChestAsset, engine::Object) {
    type.FullName("Game.Rewards.ChestAsset");
    type.Field("theme", &ChestAsset::theme);
    type.Field("animPrefix", &ChestAsset::animPrefix, engine::Optional);
    type.Field("spriteIndex", &ChestAsset::spriteIndex, engine::Optional);
    type.Field("animatorController", &ChestAsset::animatorController, engine::Optional);
    type.Field("fxsIndex", &ChestAsset::fxsIndex, engine::Optional);
}

REGISTER_TYPE(ChestAssetsCenter, engine::Object) {
    type.FullName("Game.Rewards.ChestAssetsCenter");
    type.Field("_chestAssets", &ChestAssetsCenter::_chestAssets);
}

}  // namespace game::rewards
