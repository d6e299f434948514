#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/gamedata_fixture.h"
#include "inventory/inventory_fixture.h"
#include "inventory/xp/xp_manager.h"
#include "inventory/xp/xp_widgets.h"

namespace game::testing {
namespace {

// Levels at 100 (coins), 150 (a skin), 250 (a chest); skin_sunny is worth 40, skin_lagoon 200.
constexpr const char* kLevels =
    R"([{"LEVEL_XP":100,"REWARD_ID":"currency_softcurrency","REWARD_QUANTITY":200},)"
    R"({"LEVEL_XP":150,"REWARD_ID":"skin_lagoon","REWARD_QUANTITY":1},)"
    R"({"LEVEL_XP":250,"REWARD_ID":"chest_basic","REWARD_QUANTITY":1}])";
constexpr const char* kPoints =
    R"([{"REWARD_ID":"skin_sunny","XP_POINTS":40},{"REWARD_ID":"skin_lagoon","XP_POINTS":200},)"
    R"({"REWARD_ID":"skin_base_white","XP_POINTS":500}])";

class Xp : public TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        _loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{});
        _loader->Start(gamedata::testing::ShippedDocument(
            {{"game_data.XP_LEVELS", kLevels}, {"game_data.XP_POINTS", kPoints}}));
        StartXp();
    }
    void TearDown() override {
        StopXp();
        TypedInventoryTest::TearDown();
    }
    void StartXp() {
        _holder = &engine::SceneObject::Create("XpManager");
        xp = &_holder->AddComponent<XpManager>();
        gameManager->AddCustomManager(*xp);
        xp->DoStart();
        ASSERT_TRUE(xp->IsStarted());
    }
    void StopXp() {
        if (_holder) engine::Object::DestroyImmediate(_holder);
        _holder = nullptr;
        RunFrames(1);
    }
    gamedata::SerializedXpLevelsItem Level(int index) { return *xp->GetLevelFromIndex(index); }

    XpManager* xp = nullptr;

private:
    std::unique_ptr<gamedata::BalancingLoader> _loader;
    engine::SceneObject* _holder = nullptr;
};

TEST_F(Xp, TheXpIsTheWorthOfTheOwnedSkinsAndFollowsEveryGrant) {
    EXPECT_EQ(xp->CurrentXp(), 0);
    Grant({{"skin_sunny", 1}, {"skin_base_white", 1}});
    EXPECT_EQ(xp->CurrentXp(), 40) << "a base skin is worth nothing";
    EXPECT_EQ(Held(XpManager::XP_RESOURCE_ID), 40);
    EXPECT_TRUE(xp->HasReceivedXp());
    manager->SetQuantity(XpManager::CHEAT_OFFSET_XP, -100);
    xp->CalculateXpFromInventory();
    EXPECT_EQ(xp->CurrentXp(), 0) << "a negative offset larger than the total";
}

TEST_F(Xp, ALevelRewardIsGrantedOnlyOnceItsXpIsReachedAndItsOwnWorthIsMeasured) {
    Grant({{"skin_sunny", 1}});
    xp->LevelUpStart(Level(1));
    EXPECT_EQ(Held("skin_lagoon"), 0) << "150 XP are not reached with 40";
    EXPECT_EQ(xp->PreviousXp(), 0);

    manager->SetQuantity(XpManager::CHEAT_OFFSET_XP, 120);
    xp->CalculateXpFromInventory();
    ASSERT_EQ(xp->CurrentXp(), 160);
    xp->LevelUpStart(Level(1));
    EXPECT_EQ(Held("skin_lagoon"), 1);
    EXPECT_EQ(xp->PreviousXp(), 150);
    EXPECT_EQ(xp->GetLevelUpXp(), 200) << "the reward's own worth";
    EXPECT_EQ(xp->CurrentXp(), 160) << "unchanged until the XP road recomputes";
    EXPECT_TRUE(xp->HasReceivedLevelReward(Level(1)));

    xp->OnCloseXpRoad();
    EXPECT_EQ(xp->CurrentXp(), 360);
    EXPECT_EQ(xp->PreviousXp(), 160) << "acknowledged at the XP held when the road closed";
    EXPECT_FALSE(xp->HasLevelUpXp());
}

// Coins and chests are spent or opened, so their inventory quantity says nothing about whether
// the level was paid: only a kept reward the player lacks is granted again.
TEST_F(Xp, ThePatchGrantsOnlyTheKeptRewardsThePlayerLacks) {
    manager->SetQuantity(XpManager::XP_PREVIOUS_RESOURCE_ID, 300);
    manager->SetQuantity(XpManager::CHEAT_OFFSET_XP, 300);
    xp->CalculateXpFromInventory();
    const int32_t coins = Held("currency_softcurrency");

    EXPECT_TRUE(xp->TryPatchForMissingRewards());
    EXPECT_EQ(Held("skin_lagoon"), 1);
    EXPECT_EQ(Held("currency_softcurrency"), coins);
    EXPECT_EQ(Held("chest_basic"), 0);

    EXPECT_FALSE(xp->TryPatchForMissingRewards()) << "nothing is paid twice";
    EXPECT_EQ(Held("skin_lagoon"), 1);
}

TEST_F(Xp, LevelsAnswerNoneOutsideTheirRange) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {99, 0}, {100, 1}, {249, 2}, {900, 2}};
    for (const auto& [amount, index] : cases)
        EXPECT_EQ(xp->GetXpLevelIndexFromXp(amount), index) << amount;
    EXPECT_FALSE(xp->GetLevelFromIndex(3));
    EXPECT_FALSE(xp->GetLevelFromIndex(-1));
    EXPECT_EQ(xp->GetLevelIndex(Level(2)), 2);
    gamedata::SerializedXpLevelsItem level;
    EXPECT_FALSE(xp->TryGetMaxXpLevel(900, level));
}

// The bar shows the XP within its level, follows each computation, and is full beyond the last
// level.
TEST_F(Xp, TheBarShowsTheXpWithinItsLevel) {
    engine::SceneObject& bar = engine::AssetDatabase::Instantiate("inventory/xp_bar");
    RunFrames(1);
    auto* count = bar.Find("Bar/Count")->GetComponent<engine::ui::Text>();
    auto* slider = bar.Find("Bar")->GetComponent<engine::ui::Slider>();
    const std::tuple<int32_t, std::string, float, float> cases[] = {{0, "0/100", 0, 100},
                                                                    {120, "20/50", 100, 150},
                                                                    {180, "30/100", 150, 250},
                                                                    {400, "250/250", 0, 250}};
    for (const auto& [offset, text, min, max] : cases) {
        manager->SetQuantity(XpManager::CHEAT_OFFSET_XP, offset);
        xp->CalculateXpFromInventory();
        EXPECT_EQ(count->GetText(), text) << offset;
        EXPECT_EQ(slider->minValue, min) << offset;
        EXPECT_EQ(slider->maxValue, max) << offset;
    }
    engine::Object::DestroyImmediate(&bar);
    manager->SetQuantity(XpManager::CHEAT_OFFSET_XP, 10);
    xp->CalculateXpFromInventory();
}

}  // namespace
}  // namespace game::testing
