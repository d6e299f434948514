/*
 * Checks the contents of a chest from config rows to the popup. ChestInfoDataLoader sorts the rows
 * of a chest into sections; the popup's panel, ChestInfoUI, shows those sections for a chest id,
 * and its parts can also be filled directly with data. The fixture instantiates the shipped popup
 * for each test and destroys it afterwards. The test of the highlight row runs frames, since its
 * scrolling goes on with time.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/unlock/unlock_condition.h"

#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rewards/chests/chest_info.h"
#include "rewards_fixture.h"

namespace game::rewards {
namespace {

// The chest id is the same in all rows, so they gather under one chest.
gamedata::SerializedChestInfoContentItem Row(const char* container, const char* type,
                                             const char* item, int32_t value) {
    gamedata::SerializedChestInfoContentItem row;
    row.CHEST_ID = "chest_test";
    row.CONTAINER = container;
    row.TYPE = type;
    row.ITEM_ID = item;
    row.VALUE = value;
    return row;
}

TEST(ChestInfo, RowsFallIntoTheirSectionsAndGroupsByTitle) {
    gamedata::ChestInfoConfig config;
    *config.InfoContentItems = {Row("SplitContent", "TOKENS", "gadget_common", 5),
                                Row("SplitContent", "TRAINING", "training_runcommon", 1),
                                Row("SplitContent", "TOKENS", "gadget_epic", 1),
                                Row("SingleHighlight", "", "currency_softcurrency", 100),
                                Row("SingleHighlight", "", "currency_hardcurrency", 5),
                                Row("Unknown", "", "gadget_rare", 1)};
    ChestInfoDataLoader loader;
    loader.Initialize(config);
    const ChestInfoData& data = loader.ChestInfoDatas().at("chest_test");
    // Three split rows make two groups: the TOKENS rows join although a TRAINING row stands
    // between them, and the groups keep the order of their first rows.
    ASSERT_EQ(data.SplitContent.ContentInfoDatas.size(), 2u);
    EXPECT_EQ(data.SplitContent.ContentInfoDatas[0].ContentTitle, "TOKENS");
    EXPECT_EQ(data.SplitContent.ContentInfoDatas[0].ItemInfos.size(), 2u);
    ASSERT_TRUE(data.SingleHighlight.Item);
    EXPECT_EQ(data.SingleHighlight.Item->ItemId, "currency_hardcurrency") << "a later row replaces";
    EXPECT_TRUE(data.HasSplitContent && data.HasSingleHighlight);
    // The row with the container Unknown turns on no section and does not stop the load.
    EXPECT_FALSE(data.HasMultipleHighlight || data.HasAdditionalInfo);

    std::vector<ItemInfo> items{{"gadget_epic", 1, ""}, {"x", 1, ""}, {"gadget_COMMON", 1, ""}};
    ChestInfoHelpers::SortItemInfosPerRarity(items);
    EXPECT_EQ(items[0].ItemId, "x") << "no rarity sorts first";
    EXPECT_EQ(items[1].ItemId, "gadget_COMMON");
}

// The shipped chest contents popup, over the shipped balancing.
class ChestInfoPanel : public testing::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        _object = &engine::Addressables::Instantiate("rewards/popup_chest_content_info");
        panel = _object->GetComponentInChildren<ChestInfoUI>();
        ASSERT_TRUE(panel);
    }
    // Teardown also runs after a set-up that failed, when there may be no object yet. The popup
    // goes before the base fixture is taken down.
    void TearDown() override {
        if (_object) engine::Object::DestroyImmediate(_object);
        RewardsTest::TearDown();
    }
    ChestInfoUI* panel = nullptr;

private:
    engine::SceneObject* _object = nullptr;
};

TEST_F(ChestInfoPanel, AHighlightRowScrollsOnlyWhenItHoldsMoreItemsThanSlots) {
    MultipleHighlightChestInfoUI& row = *panel->_multipleHighlightChestInfoUi;
    row.GetSceneObject().SetActive(true);
    row.updatePeriod = 0.5f;
    MultipleHighlightInfoData few{{{"gadget_common", 1, ""}, {"gadget_rare", 1, ""}}};
    row.Init(few, true);
    EXPECT_FALSE(row.IsScrolling());
    EXPECT_EQ(row.ShownItemIds(), (std::vector<std::string>{"gadget_common", "gadget_rare"}));
    // Two items leave the third slot without content, and it is hidden rather than left blank.
    EXPECT_FALSE(row.chestInfoResourceDisplayers[2]->GetSceneObject().ActiveSelf());

    MultipleHighlightInfoData many;
    for (const char* id : {"a_1", "b_2", "c_3", "d_4", "e_5"})
        many.ItemInfos.push_back({id, 1, ""});
    row.Init(many, true);
    ASSERT_TRUE(row.IsScrolling());
    const std::vector<std::vector<std::string>> steps = {
        {"a_1", "b_2", "c_3"}, {"b_2", "c_3", "d_4"}, {"c_3", "d_4", "e_5"}, {"d_4", "e_5", "a_1"}};
    // Three slots move over five items one at a time and wrap round: after d_4 and e_5 comes a_1
    // again.
    for (const auto& shown : steps) {
        EXPECT_EQ(row.ShownItemIds(), shown);
        const auto before = row.ShownItemIds();
        // Frames run only until the row changes, at most 120, so a row that stands still fails the
        // next check instead of hanging the test.
        for (int i = 0; i < 120 && row.ShownItemIds() == before; ++i) RunFrames(1);
    }

    // Filled while its screen is hidden, the row starts scrolling once it is shown.
    row.GetSceneObject().SetActive(false);
    // Scrolling does not start while the object is inactive; activation must start it, beginning
    // from the first three items, so the first move shows b_2 to d_4.
    row.Init(many, true);
    EXPECT_FALSE(row.IsScrolling());
    row.GetSceneObject().SetActive(true);
    EXPECT_TRUE(row.IsScrolling());
    const auto before = row.ShownItemIds();
    for (int i = 0; i < 120 && row.ShownItemIds() == before; ++i) RunFrames(1);
    EXPECT_EQ(row.ShownItemIds(), (std::vector<std::string>{"b_2", "c_3", "d_4"}));
}

TEST_F(ChestInfoPanel, SplitGroupsSetTheHeightAndATrainingHighlightNamesTerrainAndRarity) {
    SplitContentChestInfoUI& split = *panel->_splitContentChestInfoUi;
    SplitContentInfoData two{{{"CHEST_INFO_TOKENS", {{"gadget_common", 5, ""}}},
                              {"CHEST_INFO_TRAINING", {{"training_runcommon", 1, ""}}}}};
    // Two groups keep the base height and a third asks for the big one. The titles are
    // localization keys, shown as their texts.
    split.Set(two);
    EXPECT_EQ(split._parentObject->SizeDelta().y, float(split._baseSize));
    EXPECT_EQ(split._splitContentUis[0].title->GetText(), "TOKENS");
    EXPECT_EQ(split._splitContentUis[1].title->GetText(), "TRAINING");
    SplitContentInfoData three = two;
    three.ContentInfoDatas.push_back({"CHEST_INFO_TOKENS", {{"gadget_epic", 1, ""}}});
    split.Set(three);
    EXPECT_EQ(split._parentObject->SizeDelta().y, float(split._bigSize));

    // Terrain and rarity are both read from the id, and the capitals in it do no harm:
    // training_swimEPIC gives Swim and Epic.
    EXPECT_EQ(SingleHighlightChestInfoUI::GetHighlightTextLocalized(
                  {"training_swimEPIC", 1, ChestInfoHelpers::ITEM_TYPE_TRAINING}),
              "Swim\nToken\nEpic");
}

TEST_F(ChestInfoPanel, AChestWithoutRowsShowsNoSection) {
    panel->SetChestInfoFromId("chest_unknownbox");
    EXPECT_FALSE(panel->_singleHighlightChestInfoUi->parentObject->ActiveSelf());
    EXPECT_FALSE(panel->_multipleHighlightChestInfoUi->parentObject->ActiveSelf());
    EXPECT_FALSE(panel->_additionalTextChestInfoUi->_parentObject->ActiveSelf());
    // The same panel is filled again, so a call must switch sections on as well as off.
    panel->SetChestInfoFromId("chest_silver");
    EXPECT_TRUE(panel->_singleHighlightChestInfoUi->parentObject->ActiveSelf());
    EXPECT_FALSE(panel->_multipleHighlightChestInfoUi->parentObject->ActiveSelf());
}

TEST_F(ChestInfoPanel, TheOddsButtonFollowsItsUnlockCondition) {
    ASSERT_TRUE(panel->_infoButton);
    panel->SetChestInfoFromId("chest_silver");
    EXPECT_TRUE(panel->_infoButton->GetSceneObject().ActiveSelf()) << "no condition: always";
    auto& condition = engine::New<gamedata::UnlockCondition>();
    condition.conditionType = gamedata::ConditionType::UserInventory;
    condition.resourceId = "chest_silver";
    condition.value = 1;
    panel->_infoButtonCondition = &condition;
    // The expected state is asked from the condition itself, so the test holds whatever the
    // inventory contains.
    for (const bool reverse : {false, true}) {
        condition.reverseCondition = reverse;
        const bool unlocked = condition.IsUnlocked();
        // The button is set when a chest is shown, so the panel is filled again after each change
        // of the condition.
        panel->SetChestInfoFromId("chest_silver");
        EXPECT_EQ(panel->_infoButton->GetSceneObject().ActiveSelf(), unlocked) << reverse;
    }
    // The reference is cleared before the condition is destroyed, as the panel lives on until
    // TearDown.
    panel->_infoButtonCondition = {};
    engine::Object::DestroyImmediate(&condition);
}

}  // namespace
}  // namespace game::rewards
