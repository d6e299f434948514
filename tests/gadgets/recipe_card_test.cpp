// A hall-of-fame set piece's card, tried with the game's own gadgets and inventory: its picture,
// when it shows as collected, and the clips a selection plays.
#include <gtest/gtest.h>

#include <memory>

#include "collection/halloffame/silhouette_inventory.h"
#include "collection/screens/recipe_element_card_ui.h"
#include "engine/animation/animator.h"
#include "engine/assets/asset_database.h"
#include "engine/ui/canvas.h"
#include "gadgets/gadgets_fixture.h"
#include "rewards/page/recap.h"

namespace game {
namespace {

using collectionset::ui::RecipeElementCardUi;

class RecipeCardTest : public testing::GadgetsTest {
protected:
    // The card goes before the fixture's own teardown, while the engine state it was made in is
    // still up. The check covers a test that never made a card.
    void TearDown() override {
        if (_card) engine::Object::DestroyImmediate(_card.Get());
        testing::GadgetsTest::TearDown();
    }
    // Call this once per test: `_card` remembers a single card, so a second call would leave the
    // first one out of TearDown's reach. One frame runs before the component is handed out.
    RecipeElementCardUi& MakeCard() {
        engine::SceneObject& made =
            engine::AssetDatabase::Instantiate("collection/recipe_element_card");
        _card = &made;
        RunFrames(1);
        return *made.GetComponent<RecipeElementCardUi>();
    }

private:
    engine::Ref<engine::SceneObject> _card;
};

TEST_F(RecipeCardTest, AnElementIsCheckedOnceItsSilhouetteIsRevealedAndStaysSoAfterARestart) {
    RecipeElementCardUi& card = MakeCard();
    auto silhouette = std::make_shared<SilhouetteInventory>("Gadget_Shoes", "frame_race");
    // The key is the frame's id, a dot and the item's id in lower case, so "Gadget_Shoes" here and
    // "gadget_shoes" after the restart lead to the same saved entry.
    EXPECT_EQ(silhouette->Key(), "frame_race.gadget_shoes");
    card.Init(silhouette);
    // Both signs must agree: the check mark shows and the holder is dimmed. The alpha is compared
    // exactly, so the card has to set 0.37 at once rather than fade towards it.
    const auto checked = [&card] {
        return card.checkMark->ActiveSelf() && card.cardHolderCanvasGroup->Alpha() == 0.37f;
    };
    const auto unchecked = [&card] {
        return !card.checkMark->ActiveSelf() && card.cardHolderCanvasGroup->Alpha() == 1.0f;
    };

    card.UpdateSelfFromState();
    EXPECT_EQ(silhouette->State(), SilhouetteState::Hidden) << "the shoes are not owned";
    EXPECT_TRUE(unchecked());
    Grant({{"gadget_shoes", 1}});
    EXPECT_EQ(silhouette->State(), SilhouetteState::Revealable);
    silhouette->SetState(SilhouetteState::Hidden);
    EXPECT_EQ(Held("frame_race.gadget_shoes"), 0) << "only a reveal is written";
    card.UpdateSelfFromState();
    EXPECT_TRUE(unchecked());

    silhouette->SetState(SilhouetteState::Reveal);
    EXPECT_EQ(Held("frame_race.gadget_shoes"), 1);
    card.UpdateSelfFromState();
    EXPECT_TRUE(checked());

    RestartGame();
    // A new inventory object shares nothing in memory with `silhouette`, so Reveal can only come
    // from the quantity of 1 held under the key.
    EXPECT_EQ(SilhouetteInventory("gadget_shoes", "frame_race").State(), SilhouetteState::Reveal);
    // An id that names no gadget, skin or emoji is never revealable.
    EXPECT_EQ(SilhouetteInventory("gadget_nothing", "frame_race").State(), SilhouetteState::Hidden);
}

TEST_F(RecipeCardTest, AGadgetGoesOnTheRecapCardAndATapTellsTheCard) {
    RecipeElementCardUi& card = MakeCard();
    ASSERT_TRUE(card.recapCardUi);
    card.SetRarityItem(Gadget("gadget_wings").get());
    EXPECT_EQ(card.recapCardUi->ShownResourceId(), "gadget_wings");
    EXPECT_FALSE(card.recapCardUi->newEquipmentNotif->ActiveSelf());
    card.SetRarityItem(nullptr);
    EXPECT_EQ(card.recapCardUi->ShownResourceId(), "gadget_wings") << "none leaves it as it is";

    struct Taps : engine::Object {
        // The count catches a tap that is lost or sent twice, and the pointer shows which card was
        // passed along.
        int count = 0;
        RecipeElementCardUi* last = nullptr;
        void Tap(RecipeElementCardUi* tapped) { ++count, last = tapped; }
    };
    Taps& taps = engine::New<Taps>();
    card.onClick.Add(&taps, &Taps::Tap);
    card.OnClick();
    EXPECT_EQ(taps.count, 1);
    EXPECT_EQ(taps.last, &card);
    engine::Object::DestroyImmediate(&taps);
}

TEST_F(RecipeCardTest, SelectingLoopsOnlyAfterTheSelectClipAndDeselectingCancelsTheLoop) {
    RecipeElementCardUi& card = MakeCard();
    engine::animation::ClipPlayer& player = *card.selectableElement.animation;
    // The names are read from the card, so its clips may be renamed freely, but the checks below
    // tell them apart only while all three differ.
    const std::string select = card.selectableElement.selectClip;
    const std::string selected = card.selectableElement.selectedClip;
    const std::string idle = card.selectableElement.idleClip;
    // The loop waits one and a half select clips (0.36 s).
    card.Select(true);
    EXPECT_EQ(player.CurrentClip(), select);
    // Frame 12 falls inside the wait and frame 42 (12 + 30) after it.
    RunFrames(12);
    EXPECT_EQ(player.CurrentClip(), select);
    RunFrames(30);
    EXPECT_EQ(player.CurrentClip(), selected);

    card.Select(true);
    // Six frames leave the loop still pending, since the select clip was current at frame 12
    // above. The 60 frames after deselecting run well past frame 42, when an uncancelled loop
    // would be playing.
    RunFrames(6);
    card.Select(false);
    EXPECT_EQ(player.CurrentClip(), idle);
    RunFrames(60);
    EXPECT_EQ(player.CurrentClip(), idle) << "the first select's loop never comes";

    // The idle clip is left over from the deselection above, so a select that played anything
    // would replace it.
    card.GetSceneObject().SetActive(false);
    card.Select(true);
    EXPECT_EQ(player.CurrentClip(), idle) << "an inactive card plays nothing";
}

}  // namespace
}  // namespace game
