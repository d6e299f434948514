#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace engine::render {
class Material;
}

namespace game {

/// A colour variant of a skin: its picture, the materials it wears, its name and its rarity.
/// Variants sort by rarity, lowest first. A data asset.
class SkinVariant : public engine::Object {
public:
    const std::string& SkinSprite() const { return skinSprite; }
    const std::vector<engine::Ref<engine::render::Material>>& SkinMaterials() const {
        return skinMaterials;
    }
    const std::string& DisplayName() const { return displayName; }
    int32_t Rarity() const { return rarity; }

    /// 0 for the same variant, 1 when `other` is none, else the order of the two rarities.
    int CompareTo(const SkinVariant* other) const;
    /// The order of two variants where either may be missing: a missing one comes first.
    static bool Less(const SkinVariant* a, const SkinVariant* b);

    std::string skinSprite;
    std::vector<engine::Ref<engine::render::Material>> skinMaterials;
    std::string displayName;
    int32_t rarity = 0;

private:
    REFLECT(SkinVariant);
};

}  // namespace game
