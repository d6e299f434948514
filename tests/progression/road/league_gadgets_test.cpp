// The gadget cards of the road: a league's first level and its new-league popup show the
// league's gadgets from the shipped balancing, an island's first level its featured gadgets,
// all through the real prefabs and the gadget manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "gadgets/gadgets_fixture.h"
#include "progression/road/league_level_elements.h"
#include "progression/road/trophy_road_endgame_animation.h"
#include "progression/road/trophy_road_ui_element.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/road_fixture.h"
#include "ui/flow/layout/centered_grid_layout_group.h"
#include "ui/flow/payload.h"

namespace game::testing {
namespace {

using engine::SceneObject;

// Turns cards into gadget ids in list order. An empty reference or a card without equipment
// becomes "none", so it shows up as a mismatch in the comparison and is never dereferenced.
std::vector<std::string> Names(const std::vector<engine::Ref<EquipmentSlotUI>>& slots) {
    std::vector<std::string> names;
    for (const auto& slot : slots)
        names.push_back(
            slot && slot->CurrentEquipment() ? slot->CurrentEquipment()->UniqueStringId() : "none");
    return names;
}

// Starts from an ordinary silver league row and replaces only its pool id; an empty id gives a
// league without gadgets.
LeaguePtr LeagueWithPool(const std::string& poolId) {
    gamedata::SerializedLeagueItem row = LeagueRow("league_silver", "", 300);
    row.GADGET_POOL_ID = poolId;
    return std::make_shared<League>(row, false);
}

/// A pool row for each gadget, in order.
std::string PoolRows(const std::string& pool, const std::vector<std::string>& gadgets) {
    // Gives the rows without the enclosing brackets, so that the caller can join several pools
    // into one array. A comma goes before each row but the first: two gadgets give two objects
    // with one comma between them.
    std::string rows;
    for (const auto& gadget : gadgets)
        rows += std::string(rows.empty() ? "" : ",") + R"({"POOL_ID":")" + pool +
                R"(","GADGET_ID":")" + gadget + R"("})";
    return rows;
}

// Gives each test a card pool over the real card prefab, and destroys whatever the test
// instantiated through Keep or Instantiate.
class LeagueGadgetsTest : public GadgetsTest {
protected:
    void SetUp() override {
        GadgetsTest::SetUp();
        _card = &Keep(engine::AssetDatabase::Instantiate("progression/road/gadget_card"));
        _card->SetActive(false);
        pool = std::make_unique<EquipmentSlotUiPool>(*_card, nullptr, true, 10, 100);
    }
    void TearDown() override {
        // The pool goes first, while the card it was built over still exists, and the gadget
        // fixture goes last. References that have become empty by then are skipped.
        pool.reset();
        for (const auto& object : _objects)
            if (object) engine::Object::DestroyImmediate(object.Get());
        GadgetsTest::TearDown();
    }
    // Hands the same object back, so that a call can be wrapped around its creation.
    SceneObject& Keep(SceneObject& object) {
        _objects.emplace_back(&object);
        return object;
    }
    template <class T>
    T& Instantiate(const char* address) {
        T* component = Keep(engine::AssetDatabase::Instantiate(address)).GetComponent<T>();
        EXPECT_NE(component, nullptr) << address;
        return *component;
    }

    std::unique_ptr<EquipmentSlotUiPool> pool;

private:
    SceneObject* _card = nullptr;
    std::vector<engine::Ref<SceneObject>> _objects;
};

TEST_F(LeagueGadgetsTest, ALeagueLevelShowsItsPoolByRarityAndGivesTheCardsBackOnReset) {
    auto& level = Instantiate<TrophyRoadLeagueIntroUiElement>("progression/road/level_league");
    {
        // The error catcher lives only in this block. Filling a level that has no pool yet must
        // report one error and show no cards.
        RoadErrors errors;
        level.SetLeagueInformations(LeagueWithPool("starter"));
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_NE(errors.lines[0].find("without setting a pool"), std::string::npos);
        EXPECT_TRUE(level.EquipmentSlotUis().empty());
    }
    level.SetEquipmentSlotUiPool(pool.get());
    level.SetLeagueInformations(LeagueWithPool("starter"));
    EXPECT_EQ(Names(level.EquipmentSlotUis()),
              (std::vector<std::string>{"gadget_gills", "gadget_wings", "gadget_rocket"}));
    // Cards taken from the pool have to hang below the level's own anchor.
    for (const auto& slot : level.EquipmentSlotUis())
        EXPECT_EQ(slot->GetTransform().Parent(), level._equipmentsAnchor.Get());
    EXPECT_TRUE(level._gadgetsUnlockHolder->GetSceneObject().ActiveSelf());
    // Filled again, as a view is when it comes back into sight: no second set of cards.
    level.SetLeagueInformations(LeagueWithPool("starter"));
    EXPECT_EQ(pool->ActiveObjects().size(), 3u);

    // The lock text and the unlock texts exclude each other, so both are checked after each
    // switch.
    level.SetIsUnlocked(false);
    EXPECT_TRUE(level._gadgetsLockTextHolder->ActiveSelf());
    EXPECT_FALSE(level._gadgetsUnlockTextsHolder->ActiveSelf());
    level.SetIsUnlocked(true);
    EXPECT_FALSE(level._gadgetsLockTextHolder->ActiveSelf());
    EXPECT_TRUE(level._gadgetsUnlockTextsHolder->ActiveSelf());

    // Reset must empty the level's list and also give the cards back; a card left active in the
    // pool would be lost to other levels.
    level.Reset();
    EXPECT_TRUE(level.EquipmentSlotUis().empty());
    EXPECT_TRUE(pool->ActiveObjects().empty());
    // A league without gadgets hides the block.
    level.SetLeagueInformations(LeagueWithPool(""));
    EXPECT_FALSE(level._gadgetsUnlockHolder->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(pool->ActiveObjects().empty());
}

TEST_F(LeagueGadgetsTest, MoreThanEightGadgetsTakeFiveColumns) {
    const std::vector<std::string> eight = {"gadget_wings",    "gadget_rocket", "gadget_battery",
                                            "gadget_dynamo",   "gadget_gills",  "gadget_spring",
                                            "gadget_snowball", "gadget_shoes"};
    // The ninth entry repeats a gadget on purpose: the number of rows in the pool sets the
    // columns, not the number of different gadgets.
    std::vector<std::string> nine = eight;
    nine.push_back("gadget_wings");
    LoadBalancing(
        EditedDocument({{"game_data.RECOMMENDED_GADGET_POOL",
                         "[" + PoolRows("eight", eight) + "," + PoolRows("nine", nine) + "]"}}));
    // Eight cards fill two rows of four; nine take five columns, which makes a row of five and a
    // row of four.
    const std::pair<const char*, int> cases[] = {{"eight", 4}, {"nine", 5}};
    for (const auto& [poolId, columns] : cases) {
        auto& level = Instantiate<TrophyRoadLeagueIntroUiElement>("progression/road/level_league");
        level.SetEquipmentSlotUiPool(pool.get());
        level.SetLeagueInformations(LeagueWithPool(poolId));
        EXPECT_EQ(level._centeredGridLayoutGroup->constraintCount(), columns) << poolId;
        // Both levels draw from the same pool, so the first gives its cards back before the second
        // is filled.
        level.Reset();
    }
}

TEST_F(LeagueGadgetsTest, AnIslandStartReplacesItsFeaturedGadgets) {
    auto& level =
        Instantiate<TrophyRoadIslandStartUiElement>("progression/road/level_island_start");
    level.SetEquipmentSlotUiPool(pool.get());
    level.SetCupFeaturedGadgets({Gadget("gadget_spring"), Gadget("gadget_battery")});
    EXPECT_EQ(Names(level.InstantiatedEquipmentSlotUis()),
              (std::vector<std::string>{"gadget_spring", "gadget_battery"}));
    EXPECT_EQ(level.cupFeaturedGadgetHolder->Children().size(), 2u);
    for (const auto& slot : level.InstantiatedEquipmentSlotUis()) EXPECT_FALSE(slot->IsLocked());

    // The second call replaces the first set: one card is left under the holder, not three.
    level.SetCupFeaturedGadgets({Gadget("gadget_gills")});
    EXPECT_EQ(Names(level.InstantiatedEquipmentSlotUis()),
              (std::vector<std::string>{"gadget_gills"}));
    EXPECT_EQ(level.cupFeaturedGadgetHolder->Children().size(), 1u);
}

TEST_F(LeagueGadgetsTest, TheNewLeaguePopupPopsTheLeaguesGadgetsInOneByOne) {
    auto& popup = Instantiate<TrophyRoadNewLeaguePopup>("progression/road/new_league_popup");
    popup.OnOpen(uiflow::Payload::Of(
        TrophyRoadNewLeaguePopup::OpenParam{LeagueWithPool("starter"), nullptr}));
    // This is a copy of the popup's list, so the cards can still be followed whatever the popup
    // does with its own.
    const auto cards = popup.ShownGadgetSlots();
    ASSERT_EQ(Names(cards),
              (std::vector<std::string>{"gadget_gills", "gadget_wings", "gadget_rocket"}));
    // The opening clip depends on whether the league has gadgets; the end of this test checks the
    // other clip.
    EXPECT_EQ(popup._animation->CurrentClip(), popup._openAnimationClipWithGadget);
    RunFrames(1);
    // Each card starts at scale 0, so none flashes up before its turn.
    for (const auto& card : cards) EXPECT_EQ(card->GetTransform().LocalScale().x, 0.0f);
    // The opening clip calls for the cards after 0.35 s; they follow 0.13 s apart.
    RunFrames(24);
    // By now 25 frames have run, about 0.42 s at 60 a second. The first card began at 0.35 s and
    // is growing; the third begins at 0.35 + 2 * 0.13 = 0.61 s and is still at 0.
    EXPECT_GT(cards[0]->GetTransform().LocalScale().x, 0.0f);
    EXPECT_EQ(cards[2]->GetTransform().LocalScale().x, 0.0f);
    RunFrames(90);
    for (const auto& card : cards) EXPECT_EQ(card->GetTransform().LocalScale().x, 1.0f);

    // The same popup is opened twice, so closing must drop its cards or the league without gadgets
    // would show those of the one before.
    popup.OnClose(uiflow::Payload{});
    EXPECT_TRUE(popup.ShownGadgetSlots().empty());
    popup.OnOpen(
        uiflow::Payload::Of(TrophyRoadNewLeaguePopup::OpenParam{LeagueWithPool(""), nullptr}));
    EXPECT_TRUE(popup.ShownGadgetSlots().empty());
    EXPECT_EQ(popup._animation->CurrentClip(), popup._openAnimationClipWithoutGadget);
}

}  // namespace
}  // namespace game::testing
