#pragma once

#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game::rewards {

/// A clip of the page's chest states played in place of another.
struct ChestClipOverride {
    std::string clip;
    std::string replacement;
};

/// How the chests of one theme look on the reward page: the sprite prefix of their pictures,
/// the clips that replace the page's chest clips, and their effects.
class ChestAsset : public engine::Object {
public:
    std::string theme;
    std::string animPrefix;
    int32_t spriteIndex = 0;
    /// The theme's override controller: clips of the page's chest states replaced by its own.
    std::vector<ChestClipOverride> animatorController;
    int32_t fxsIndex = 0;

private:
    REFLECT(ChestAsset);
};

/// The chests' names and looks: names come from the chest table, looks from one asset per
/// theme. Unknown chests and themes answer the empty text or none.
class ChestAssetsCenter : public engine::Object {
public:
    /// The part of a theme's name that makes its chests training bags.
    static constexpr const char* TRAINING_PACK_THEME = "training_pack";

    /// The translated DISPLAY_NAME of the chest; empty for a chest the table lacks.
    static std::string GetChestNameById(const std::string& chestId);
    /// The chest's THEME; empty for a chest the table lacks.
    static std::string GetChestThemeById(const std::string& chestId);
    /// The picture of a chest: its own sprite when one is drawn, else its theme's, else the
    /// generic chest.
    static std::string GetChestSpriteById(const std::string& chestId);

    ChestAsset* GetChestAssetByThemeName(const std::string& theme) const;
    ChestAsset* GetChestAssetById(const std::string& chestId) const;

    std::vector<engine::Ref<ChestAsset>> _chestAssets;

private:
    REFLECT(ChestAssetsCenter);
};

}  // namespace game::rewards
