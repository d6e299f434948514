/*
 * Derives what a catalogue row does not store directly: translation terms, the rarity object, a
 * hash and asset references. The registrations map document fields onto the members, and the
 * reader runs OnAfterDeserialize once a row is filled, so the asset references depend on that
 * step.
 */
#include "collection/skins/skin_dto.h"

#include <functional>

#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "gamedata/balancing_check.h"
#include "ui/flow/localization/localize.h"

namespace game {

std::string DeferredTranslation::Value() const { return uiflow::Localize::Translate(term); }

// The upper-cased id is itself the term. An id of skin_ab gives SKIN_AB here, SKIN_AB_LONG for the
// long name and SKIN_AB_DESC for the description.
DeferredTranslation SkinDto::LocalizedDisplayShortName() const {
    return {engine::ToUpper(SKIN_ID)};
}

DeferredTranslation SkinDto::LocalizedDisplayLongName() const {
    return {engine::ToUpper(SKIN_ID) + LOCALIZED_LONG_SUFFIX};
}

DeferredTranslation SkinDto::LocalizedDescription() const {
    return {engine::ToUpper(SKIN_ID) + LOCALIZED_DESC_SUFFIX};
}

const game::Rarity* SkinDto::RarityLink() const {
    if (_rarityLink) return _rarityLink;
    // Only a rarity that was found is kept. While the manager or the rarity is absent the result
    // stays null and the next call looks again, so an early call does no lasting harm.
    if (const RarityManager* rarities = RarityManager::Instance())
        _rarityLink = rarities->GetRarity(RARITY);
    return _rarityLink;
}

int32_t SkinDto::RaritySortOrder() const {
    const game::Rarity* rarity = RarityLink();
    return rarity ? rarity->SortOrder() : 0;
}

// Built from the id alone to agree with operator==, so equal skins have equal hashes.
size_t SkinDto::Hash() const { return SKIN_ID.empty() ? 0 : std::hash<std::string>{}(SKIN_ID); }

void SkinDto::OnAfterDeserialize() {
    _skinGraphicsAddress = engine::AssetReference{SKIN_GRAPHICS};
    _skinSquareSpriteAddress = engine::AssetReference{SKIN_SQUARE_SPRITE};
}

REGISTER_TYPE(SkinDto) {
    type.FullName("Game.Skins.SkinDto");
    type.Field("SKIN_ID", &SkinDto::SKIN_ID).Field("SKIN_GRAPHICS", &SkinDto::SKIN_GRAPHICS);
    type.Field("SKIN_SPRITE", &SkinDto::SKIN_SPRITE);
    type.Field("SKIN_SQUARE_SPRITE", &SkinDto::SKIN_SQUARE_SPRITE);
    type.Field("RARITY", &SkinDto::RARITY);
    type.Field("COLLECTION_CATEGORY", &SkinDto::COLLECTION_CATEGORY);
    type.Field("AVAILABLE_FOR_PLAYERS", &SkinDto::AVAILABLE_FOR_PLAYERS);
    type.Field("WEIGHT", &SkinDto::WEIGHT).Field("REQUIREMENT", &SkinDto::REQUIREMENT);
    type.Field("SHOW_REQUIREMENTS", &SkinDto::SHOW_REQUIREMENTS);
    type.Field("OVERRIDE_SORT_ORDER", &SkinDto::OVERRIDE_SORT_ORDER);
    // Without this hook the two asset references would stay default-constructed, since they are
    // not registered fields.
    type.AfterRead(&SkinDto::OnAfterDeserialize);
}

// The rows sit two levels down, under skins and then SKIN.
REGISTER_TYPE(SkinModuleDto) {
    type.FullName("Game.Skins.SkinModuleDto");
    type.Field("SKIN", &SkinModuleDto::SKIN);
}

// The skins are read by the skin service, from the document the check let through.
QUORVANE_BALANCING_SECTION("skins", SkinModuleDto);

REGISTER_TYPE(SkinRemoteSettingsDto) {
    type.FullName("Game.Skins.SkinRemoteSettingsDto");
    type.Field("skins", &SkinRemoteSettingsDto::skins);
}

}  // namespace game
