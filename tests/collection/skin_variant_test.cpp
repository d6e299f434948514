// The colour variants of a skin sort by rarity, lowest first, a missing one before them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "collection/skins/skin_variant.h"
#include "engine/object/object.h"

namespace game::testing {
namespace {

// The order is checked twice: pair by pair through CompareTo, then through std::sort with Less. A
// null argument must give exactly 1, while two variants are held only to the sign.
TEST(SkinVariantTest, VariantsSortByRarityWithAMissingOneFirst) {
    auto make = [](const char* name, int32_t rarity) {
        SkinVariant& variant = engine::New<SkinVariant>();
        variant.displayName = name;
        variant.rarity = rarity;
        return &variant;
    };
    SkinVariant* epic = make("epic", 3);
    SkinVariant* common = make("common", 1);
    SkinVariant* rare = make("rare", 2);
    EXPECT_EQ(epic->CompareTo(epic), 0);
    EXPECT_EQ(epic->CompareTo(nullptr), 1);
    EXPECT_LT(common->CompareTo(rare), 0);
    EXPECT_GT(epic->CompareTo(rare), 0);

    // The null sits in the middle and the rarities run 3, 1, 2, so an untouched vector fails.
    // Sorted, they read null, 1, 2, 3.
    std::vector<const SkinVariant*> variants = {epic, nullptr, common, rare};
    std::sort(variants.begin(), variants.end(), &SkinVariant::Less);
    ASSERT_EQ(variants.size(), 4u);
    EXPECT_EQ(variants[0], nullptr);
    EXPECT_EQ(variants[1], common);
    EXPECT_EQ(variants[2], rare);
    EXPECT_EQ(variants[3], epic);
    // The vector holds plain pointers and frees nothing.
    for (SkinVariant* variant : {epic, common, rare}) engine::Object::DestroyImmediate(variant);
}

}  // namespace
}  // namespace game::testing
