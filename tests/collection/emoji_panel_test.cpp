// The race's emoji panel over the real emoji inventory, emoji AI and panel prefab: one button per
// favourite in favourite order, the mute switch that greys them, saves the setting and closes the
// panel, and the hint a greyed button gives.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "collection/emoji/emoji_ai_manager.h"
#include "collection/emoji/emoji_data_generator.h"
#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/screens/emoji_ui.h"
#include "engine/animation/animator.h"
#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/loot/availability_data_generator.h"
#include "inventory/inventory_fixture.h"
#include "inventory/rarity/rarity.h"
#include "ui/flow/ui_flow_element.h"
#include "shell/shell_fixture.h"
#include "ui/flow/flying_text/flying_text.h"

namespace game::testing {
namespace {

using namespace game::emoji;

// Keeps the text of each flying message in order of arrival, so a test can check both the wording
// and that it was sent once.
class Messages : public engine::Object {
public:
    void OnText(FlyingTextEvent event) { texts.push_back(event.message); }
    std::vector<std::string> texts;
};

// The panel is made from its prefab and worked through its public switches and buttons. The mute
// setting is read from the emoji AI manager, which outlives a panel, and this is how one race's
// choice reaches the next. As both bases need setting up, each is called by name.
class EmojiPanelTest : public TypedInventoryTest, protected FlowScreens {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        rarities = engine::Resources::Load<RarityManager>("Game/RarityManager");
        ASSERT_NE(rarities, nullptr);
        rarities->DoStart();
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{
                std::make_shared<gamedata::RequirementsFactory>(),
                std::make_shared<gamedata::AvailabilityDataGenerator>(),
                std::make_shared<EmojiDataGenerator>()});
        loader->Start(gamedata::testing::ShippedDocument({}));
        emojis = &engine::New<EmojiInventoryManager>();
        gameManager->RegisterManager(*emojis);
        emojis->DoStart();
        // The emoji AI manager starts after the emoji inventory and is taken down before it.
        ai = &engine::New<EmojiAIManager>();
        gameManager->RegisterManager(*ai);
        ai->DoStart();
        messages = &engine::New<Messages>();
        Bus().AddListener(messages, &Messages::OnText);
        FlowScreens::SetUp();
    }
    void TearDown() override {
        // The panel goes first, while the inventory and the emoji AI manager that it works with
        // still exist.
        if (panelObject) engine::Object::DestroyImmediate(panelObject);
        FlowScreens::TearDown();
        engine::Object::DestroyImmediate(messages);
        ai->DoDestroy();
        engine::Object::DestroyImmediate(ai);
        emojis->DoDestroy();
        engine::Object::DestroyImmediate(emojis);
        rarities->DoDestroy();
        loader.reset();
        TypedInventoryTest::TearDown();
    }
    // Replaces panelObject without destroying the old panel, so a test that wants a second one
    // must destroy the first itself. The two frames let the new panel set up its buttons.
    EmojiUI& Panel() {
        panelObject =
            &engine::AssetDatabase::Instantiate("collection/emoji_panel", &root->GetTransform());
        RunFrames(2);
        auto* panel = panelObject->GetComponent<EmojiUI>();
        EXPECT_TRUE(panel);
        return *panel;
    }
    // Lists the emoji id of each button in panel order. A missing button or emoji becomes a
    // question mark, so it shows up as a mismatch in the comparison.
    std::vector<std::string> ButtonEmojis(const EmojiUI& panel) const {
        std::vector<std::string> ids;
        for (const auto& button : panel.EmojiButtons())
            ids.push_back(button && button->AssociatedEmoji() ? button->AssociatedEmoji()->ItemID()
                                                              : "?");
        return ids;
    }

    std::unique_ptr<gamedata::BalancingLoader> loader;
    EmojiInventoryManager* emojis = nullptr;
    EmojiAIManager* ai = nullptr;
    RarityManager* rarities = nullptr;
    Messages* messages = nullptr;
    engine::SceneObject* panelObject = nullptr;
};

TEST_F(EmojiPanelTest, ThePanelHasOneButtonPerFavouriteInFavouriteOrder) {
    // A copy, so these positions still name the original four after one of them is removed from
    // the inventory.
    const std::vector<std::string> favourites = emojis->FavoriteEmojiIds();
    ASSERT_EQ(favourites.size(), 4u);
    EmojiUI& panel = Panel();
    EXPECT_EQ(ButtonEmojis(panel), favourites);
    // The models load off the game's thread: wait for them, on real time and bounded.
    const auto allShown = [&panel] {
        for (const auto& button : panel.EmojiButtons())
            if (!button->ShownEmoji()) return false;
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!allShown() && std::chrono::steady_clock::now() < deadline) RunFrames(1);
    EXPECT_TRUE(allShown()) << "every button shows its emoji's animated model";

    // One favourite fewer: the surplus button goes at the next opening.
    ASSERT_TRUE(emojis->TryRemoveFavorite(favourites[1]));
    // Switching the object off and on stands for the next opening, when the panel matches its
    // buttons to the current favourites.
    panelObject->SetActive(false);
    panelObject->SetActive(true);
    RunFrames(2);
    // Removing the second favourite closes the gap: the first, third and fourth remain in their
    // old order.
    EXPECT_EQ(ButtonEmojis(panel),
              (std::vector<std::string>{favourites[0], favourites[2], favourites[3]}));
    // And back to four: a button is made again from the template.
    ASSERT_TRUE(emojis->TryAddFavorite(favourites[1]));
    panelObject->SetActive(false);
    panelObject->SetActive(true);
    RunFrames(2);
    EXPECT_EQ(panel.EmojiButtons().size(), 4u);
    // A favourite that is added again joins at the end and does not return to its old second
    // place.
    EXPECT_EQ(ButtonEmojis(panel).back(), favourites[1]);
}

TEST_F(EmojiPanelTest, MutingGreysTheButtonsSavesTheSettingAndClosesThePanel) {
    EmojiUI& panel = Panel();
    panel.Display();
    EXPECT_TRUE(panel.IsDisplayed());
    // IsDisplayed is true as soon as Display returns; the animator needs these frames to arrive at
    // its displayed state.
    RunFrames(30);
    EXPECT_EQ(panel.animator->CurrentStateName(0), EmojiUI::DISPLAYED_STATE);
    for (const auto& button : panel.EmojiButtons()) EXPECT_TRUE(button->IsInteractable());

    // The switch being on means that emojis are on, so turning it off is what mutes them. The
    // setting and the buttons change at once; only the closing is delayed, and it must come within
    // the 0.15 s run below.
    panel.muteEmojiButton->SetIsOn(false);
    EXPECT_FALSE(ai->AreEmojisShown());
    for (const auto& button : panel.EmojiButtons()) EXPECT_FALSE(button->IsInteractable());
    EXPECT_TRUE(panel.IsDisplayed()) << "it waits before closing";
    RunSeconds(0.15);
    EXPECT_FALSE(panel.IsDisplayed());
    EXPECT_FALSE(panel.animator->GetBool(EmojiUI::DisplayBool));

    // A greyed button explains how to send emojis again.
    panel.EmojiButtons().front()->OnClick();
    // The click handler still runs on a button that is not interactable, and it must send exactly
    // one message.
    ASSERT_EQ(messages->texts.size(), 1u);
    EXPECT_EQ(messages->texts.front(), "TURN EMOJIS ON TO SEND THEM");

    // The next race's panel starts muted.
    engine::Object::DestroyImmediate(panelObject);
    // A wholly new panel has no memory of the old switch, so starting muted shows that it reads
    // the saved setting.
    EmojiUI& next = Panel();
    EXPECT_FALSE(next.muteEmojiButton->IsOn());
    for (const auto& button : next.EmojiButtons()) EXPECT_FALSE(button->IsInteractable());
}


TEST_F(EmojiPanelTest, TheSettingsSwitchShowsTheSettingEachTimeItShowsAndSavesWhatIsSet) {
    // This row is not known to the fixture, so the test destroys it itself at the end.
    engine::SceneObject& row = engine::AssetDatabase::Instantiate(
        "collection/settings_emoji_toggle", &root->GetTransform());
    RunFrames(2);
    auto* toggle = row.GetComponent<engine::ui::Toggle>();
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->IsOn());
    toggle->SetIsOn(false);
    EXPECT_FALSE(ai->AreEmojisShown());

    // The race's mute switch turns emojis back on while the popup is put away.
    row.SetActive(false);
    // The setting changes while the row is inactive, which leaves the toggle with its old off
    // state until it is shown again.
    ai->SetEmojiAI(true);
    row.SetActive(true);
    // Showing the row must copy the setting to the toggle and not the reverse: writing the old off
    // state back would mute emojis again.
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(ai->AreEmojisShown()) << "showing the setting sets nothing";
    engine::Object::DestroyImmediate(&row);
}

}  // namespace
}  // namespace game::testing
