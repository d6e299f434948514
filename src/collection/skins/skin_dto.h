#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/reflect/reflect.h"
#include "inventory/rarity/rarity.h"

namespace game {

/// A text whose translation is looked up only when it is read, so that a skin's names follow
/// the language of the moment they are shown.
struct DeferredTranslation {
    std::string term;
    std::string Value() const;
};

/// One skin of the catalogue: the model a champ wears, its icon, its rarity and where the
/// collection lists it. Its id is also its inventory resource id. Rows come from the remote
/// "skins" section and are never written back; they are shared and compared by id.
class SkinDto : public IRarityItem {
public:
    static constexpr const char* LOCALIZED_LONG_SUFFIX = "_LONG";
    static constexpr const char* LOCALIZED_DESC_SUFFIX = "_DESC";

    const std::string& SkinId() const { return SKIN_ID; }
    const std::string& CollectionCategory() const { return COLLECTION_CATEGORY; }
    bool AvailableForPlayers() const { return AVAILABLE_FOR_PLAYERS; }
    const std::string& RequirementId() const { return REQUIREMENT; }
    const std::string& ShowRequirementId() const { return SHOW_REQUIREMENTS; }
    const std::string& Rarity() const { return RARITY; }
    int32_t Weight() const { return WEIGHT; }
    int32_t OverrideSortOrder() const { return OVERRIDE_SORT_ORDER; }
    /// The icon's name in the skins' sprite atlas.
    const std::string& SkinSpriteAddress() const { return SKIN_SPRITE; }
    const engine::AssetReference& SkinGraphicsAddress() const { return _skinGraphicsAddress; }
    const engine::AssetReference& SkinSquareSpriteAddress() const {
        return _skinSquareSpriteAddress;
    }

    DeferredTranslation LocalizedDisplayShortName() const;
    DeferredTranslation LocalizedDisplayLongName() const;
    DeferredTranslation LocalizedDescription() const;

    /// The rarity named by RARITY (case ignored), kept once found; null while none is.
    const game::Rarity* RarityLink() const override;
    /// The rarity's sort order; 0 without a rarity.
    int32_t RaritySortOrder() const override;

    bool operator==(const SkinDto& other) const { return SKIN_ID == other.SKIN_ID; }
    size_t Hash() const;

    /// Builds the asset references from the keys just read.
    void OnAfterDeserialize();

    std::string SKIN_ID;
    std::string SKIN_GRAPHICS;
    std::string SKIN_SPRITE;
    std::string SKIN_SQUARE_SPRITE;
    std::string RARITY;
    std::string COLLECTION_CATEGORY;
    bool AVAILABLE_FOR_PLAYERS = false;
    int32_t WEIGHT = 0;
    std::string REQUIREMENT;
    std::string SHOW_REQUIREMENTS;
    int32_t OVERRIDE_SORT_ORDER = 0;

private:
    REFLECT(SkinDto);

    engine::AssetReference _skinGraphicsAddress;
    engine::AssetReference _skinSquareSpriteAddress;
    mutable const game::Rarity* _rarityLink = nullptr;
};

/// The skin module of the remote settings: the catalogue rows in document order.
struct SkinModuleDto {
    std::vector<SkinDto> SKIN;
    const std::vector<SkinDto>& Skins() const { return SKIN; }
};

/// The part of the remote settings document that the skin service reads.
struct SkinRemoteSettingsDto {
    SkinModuleDto skins;
    const SkinModuleDto& SkinModule() const { return skins; }
};

}  // namespace game
