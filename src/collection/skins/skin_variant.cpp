/*
 * Registers the variant's four fields with reflection, all of them optional, and orders variants
 * by rarity alone, with the null-tolerant `Less` built on `CompareTo`.
 */
#include "collection/skins/skin_variant.h"

#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"

namespace game {

REGISTER_TYPE(SkinVariant, engine::Object) {
    type.FullName("Game.Skins.SkinVariant");
    type.Field("skinSprite", &SkinVariant::skinSprite, engine::Optional);
    type.Field("skinMaterials", &SkinVariant::skinMaterials, engine::Optional);
    type.Field("displayName", &SkinVariant::displayName, engine::Optional);
    type.Field("rarity", &SkinVariant::rarity, engine::Optional);
}

int SkinVariant::CompareTo(const SkinVariant* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    return rarity < other->rarity ? -1 : (rarity > other->rarity ? 1 : 0);
}

bool SkinVariant::Less(const SkinVariant* a, const SkinVariant* b) {
    // A null `a` comes first only when `b` is not null, so two nulls count as equal and the
    // ordering stays strict, as std::sort requires.
    if (!a) return b != nullptr;
    return a->CompareTo(b) < 0;
}

}  // namespace game
