// The stat lines of the gadget screens: their values, texts and differences, and the shared
// icon atlas they borrow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "race/gadgets/stats/gadget_stat_values.h"
#include "race/simulation/balancing_fixture.h"
#include "support/engine_test.h"

namespace game {
namespace {

// Keeps the balancing loaded for the length of a test, since speed stats are computed against its
// curves.
class GadgetStatsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The expected texts are English. If the language cannot be set, this stops SetUp and the
        // test body is skipped, leaving the balancing null, which TearDown's reset accepts.
        ASSERT_TRUE(engine::Terms::SetLanguage("en"));
        // The shipped balancing: the speed curves the percentages are taken against.
        balancing = std::make_unique<deterministic::testing::Balancing>();
    }
    void TearDown() override {
        balancing.reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<deterministic::testing::Balancing> balancing;
};

TEST_F(GadgetStatsTest, SpeedStatsShowTheRoundedShareOfAnAverageRacersSpeed) {
    const BonusSpeedMultiplierGadgetStatValue faster(1.2f, 0);
    // 1.2 has no exact float form, hence the tolerance. The share is the gain over 1: 1.2 gives
    // 20, 0.8 gives -20.
    EXPECT_NEAR(faster.Value(), 20, 1e-4);
    EXPECT_EQ(faster.FormattedValue(), "+20%");
    EXPECT_EQ(faster.StatName(), "Speed boost");
    EXPECT_EQ(faster.StatSpriteId(), "Icon_Stat_Speed");
    const MalusSpeedMultiplierGadgetStatValue slower(0.8f, 0);
    EXPECT_NEAR(slower.Value(), -20, 1e-4);
    EXPECT_EQ(slower.FormattedValue(), "-20%");
    // Halves go to even, the value keeps its fraction.
    const BonusSpeedMultiplierGadgetStatValue half(1.125f, 0);
    EXPECT_FLOAT_EQ(half.Value(), 12.5f);
    EXPECT_EQ(half.FormattedValue(), "+12%");
    // 37.5 goes up to 38 and 12.5 down to 12, the even neighbour in both cases.
    EXPECT_EQ(BonusSpeedMultiplierGadgetStatValue(1.375f, 0).FormattedValue(), "+38%");
}

TEST_F(GadgetStatsTest, DifferencesBetweenTwoStatsReadAsTheUpgradeScreensShowThem) {
    // A negative count stands for unlimited and is held as infinity.
    const UseCountGadgetStatValue three(3), four(4), unlimited(-1), alsoUnlimited(-1);
    EXPECT_TRUE(std::isinf(unlimited.Value()));
    EXPECT_EQ(unlimited.FormattedValue(), "Unlimited");
    const auto more = three.TryGetBonus(four);
    ASSERT_TRUE(more);
    EXPECT_EQ(more->first, 1);
    EXPECT_EQ(more->second, "+1");
    // Two unlimited counts yield no bonus, just like two equal ones; subtracting infinity from
    // infinity would give no usable number.
    EXPECT_FALSE(unlimited.TryGetBonus(alsoUnlimited));
    EXPECT_FALSE(three.TryGetBonus(three));

    const DistanceGadgetStatValue far(120), near(100);
    // The difference is the argument minus the stat it is called on: 100 - 120 = -20.
    const auto shorter = far.TryGetBonus(near);
    ASSERT_TRUE(shorter);
    EXPECT_EQ(shorter->first, -20);
    EXPECT_EQ(shorter->second, "-20 m");

    const BonusSpeedMultiplierGadgetStatValue twenty(1.2f, 0), more20(1.205f, 0);
    const auto half = twenty.TryGetBonus(more20);
    ASSERT_TRUE(half);
    // The difference keeps a decimal that the stat's own text rounds away: 20.5 against 20 reads
    // as +0.5%.
    EXPECT_EQ(half->second, "+0.5%");
}

TEST_F(GadgetStatsTest, TheIconAtlasIsHeldOnceAndReleasedWithTheLastReference) {
    GadgetIconAtlas& atlas = engine::New<GadgetIconAtlas>();
    atlas.sprites["Icon_Stat_Use"] = "kit/star";
    atlas.sprites["Icon_Stat_Distance"] = "kit/circle";
    // Serves the test's atlas for its one address and passes other paths to the built-in loader.
    // The lambda refers to a local, so the override is cleared at the end of the test.
    engine::Resources::SetLoadOverride(
        [&atlas](std::string_view path, const engine::TypeInfo& type) {
            return path == AGadgetStatValue::ICONS_SPRITE_ATLAS_ADDRESS
                       ? static_cast<engine::Object*>(&atlas)
                       : engine::Resources::LoadBuiltIn(path, type);
        });
    engine::SceneObject& first = engine::SceneObject::Create("Sprite Atlas Requester");
    engine::SceneObject& second = engine::SceneObject::Create("Sprite Atlas Requester");
    const UseCountGadgetStatValue uses(3);
    const DistanceGadgetStatValue distance(40);
    auto a = uses.GetSprite(&first);
    auto b = distance.GetSprite(&second);
    RunFrames(2);
    EXPECT_EQ(AGadgetStatValue::RequesterCount(), 2);
    EXPECT_EQ(AGadgetStatValue::Requester(), &first) << "the first request owns it";
    // A reference that turns false once the object is destroyed, which a plain pointer could not
    // tell. The first release takes the count from 2 to 1 and keeps the owner; the second reaches
    // 0 and lets it go.
    const engine::Ref<engine::SceneObject> owner(&first);
    AGadgetStatValue::ReleaseSprite();
    EXPECT_TRUE(owner);
    AGadgetStatValue::ReleaseSprite();
    RunFrames(1);
    EXPECT_FALSE(owner) << "the owner goes with the last reference";
    EXPECT_EQ(AGadgetStatValue::Requester(), nullptr);
    // A screen that releases more than it took never counts below 0.
    AGadgetStatValue::ReleaseSprite();
    EXPECT_EQ(AGadgetStatValue::RequesterCount(), 0);
    engine::Resources::SetLoadOverride(nullptr);
}

TEST_F(GadgetStatsTest, AFailedAtlasLoadCountsNothingAndTheNextRequestTriesAgain) {
    engine::Resources::SetLoadOverride([](std::string_view path, const engine::TypeInfo& type) {
        return path == AGadgetStatValue::ICONS_SPRITE_ATLAS_ADDRESS
                   ? nullptr
                   : engine::Resources::LoadBuiltIn(path, type);
    });
    engine::SceneObject& requester = engine::SceneObject::Create("Sprite Atlas Requester");
    const UseCountGadgetStatValue uses(3);
    // The second round shows that a failed load leaves nothing behind that would block or miscount
    // the next request.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto sprite = uses.GetSprite(&requester);
        RunFrames(1);
        EXPECT_EQ(AGadgetStatValue::RequesterCount(), 0) << attempt;
        EXPECT_EQ(AGadgetStatValue::Requester(), nullptr) << "the owner is forgotten";
    }
    // The screen still gives its icon back: the count stays at 0 and nothing is freed early.
    AGadgetStatValue::ReleaseSprite();
    EXPECT_EQ(AGadgetStatValue::RequesterCount(), 0);
    // After a failed load the requester is no longer the owner, so the extra release must not
    // destroy it.
    EXPECT_TRUE(requester.IsAlive());
    engine::Resources::SetLoadOverride(nullptr);
}

}  // namespace
}  // namespace game
