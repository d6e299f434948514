// The division cards over the shipped card prefab: the state of each division against the
// player's, the reuse of the cards at every update, and the reward icon's size per division.
#include <gtest/gtest.h>

#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "inventory/inventory_fixture.h"
#include "tournaments/tournament.h"
#include "tournaments/ui/division_ui.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::tournaments {
namespace {

using engine::SceneObject;

// Builds a column of division cards from one inactive template and three hand-made division rows,
// then checks what UpdateDivisions leaves on the cards. InDivision makes a tournament and moves
// its player up, the column reads that tournament, and States collects the cards' state names in
// card order. The template and the column hang on root, which TearDown destroys. The reward-size
// test uses none of this and calls a static function directly.
class DivisionCardsTest : public game::testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        for (int32_t i = 0; i < 3; ++i) {
            gamedata::SerializedTournamentDivisionItem row;
            row.TOURNAMENT_DIVISION_ID = "division_" + std::to_string(i);
            row.TOURNAMENT_DIVISION_ORDER = i;
            row.LINKED_TOURNAMENT_ID = "weekly";
            // The counts differ per division (10, 11, 12), so a card's text tells which row filled
            // it: card 2 must read "12".
            row.TOTAL_PLAYERS = 10 + i;
            row.PROMOTED_PLAYERS = 3;
            (*configuration.Divisions)["weekly"].push_back(row);
        }
        data.Id = "weekly";
        data.Slot = "classic_slot";
        root = &SceneObject::Create("Column", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
        SceneObject& card = engine::Addressables::Instantiate("tournaments/division_card", &root->GetTransform());
        // The instance serves as the column's template, so it is hidden and does not stand among
        // the real cards.
        card.SetActive(false);
        column = &root->AddComponent<DivisionContainer>();
        column->divisionTemplate = engine::Ref<SceneObject>(&card);
        column->divisionParent = engine::Ref<engine::Transform>(&root->GetTransform());
    }
    void TearDown() override {
        // The column and the template sit on root, so they go first, while the base fixture is
        // still up.
        engine::Object::DestroyImmediate(root);
        TypedInventoryTest::TearDown();
    }
    /// A tournament whose player stands in division `index`.
    TournamentPtr InDivision(int32_t index) {
        auto tournament = std::make_shared<Tournament>(data, configuration, TournamentSchedule{});
        tournament->FetchPlayerProgression("league");
        tournament->InitializeTimers();
        // Each call moves the player one division up, so the result is `index` as long as the
        // player starts in division 0. The test asserts the index before it relies on it.
        for (int32_t i = 0; i < index; ++i) tournament->ForceDivision(true);
        return tournament;
    }
    // A card without a state reads as "none", which keeps the list as long as the list of cards
    // and makes the gap visible in a failed comparison.
    std::vector<std::string> States() const {
        std::vector<std::string> states;
        for (DivisionUI* card : column->Cards())
            states.push_back(card->stateMachine->CurrentState().value_or("none"));
        return states;
    }
    gamedata::TournamentConfig configuration;
    TournamentData data;
    SceneObject* root = nullptr;
    DivisionContainer* column = nullptr;
};

TEST_F(DivisionCardsTest, CardsTellTheDivisionsLeftTheCurrentOneAndThoseAhead) {
    const TournamentPtr tournament = InDivision(1);
    ASSERT_EQ(tournament->CurrentDivisionIndex(), 1);
    // The second argument decides whether the player's own division stands out: card 1 is
    // "Current" with true and "Default" with false below, while card 0 stays "Unlock" both times.
    column->UpdateDivisions(*tournament, true, true);
    EXPECT_EQ(States(), (std::vector<std::string>{"Unlock", "Current", "Default"}));
    EXPECT_EQ(column->Cards()[2]->divisionPlayerCount->GetText(), "12");
    EXPECT_EQ(column->Cards()[1]->GetDivisionTooltip(), tournament->Divisions()[1].LocalizedDivisionDescription);

    // The division page shows the player's division as any other, on the same cards.
    const std::vector<DivisionUI*> before = column->Cards();
    column->UpdateDivisions(*tournament, false, true);
    EXPECT_EQ(States(), (std::vector<std::string>{"Unlock", "Default", "Default"}));
    // The vectors hold pointers, so equality means the same card objects in the same order, not
    // cards that merely look alike.
    EXPECT_EQ(column->Cards(), before) << "the cards are reused, not made again";

    const Division& gold = tournament->Divisions()[2];
    DivisionUI* found = column->TryGetDivisionUIInstance(gold);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->AssociatedDivision.Id, "division_2");
    // The copy differs from gold in its Id alone, yet no card is found for it, so the lookup goes
    // by Id.
    Division unknown = gold;
    unknown.Id = "division_9";
    EXPECT_EQ(column->TryGetDivisionUIInstance(unknown), nullptr);
}

TEST_F(DivisionCardsTest, TheLastRewardSizeServesTheDivisionsBeyondTheList) {
    const std::vector<float> sizes{100, 120};
    // With two sizes, indexes 2 and 7 both fall back to the last, 120. An empty list has no last
    // size to fall back to and gives no value.
    const std::pair<size_t, float> cases[] = {{0, 100}, {1, 120}, {2, 120}, {7, 120}};
    for (const auto& [index, size] : cases) EXPECT_EQ(DivisionUI::RewardSizeAt(sizes, index), size) << index;
    EXPECT_FALSE(DivisionUI::RewardSizeAt({}, 0).has_value());
}

}  // namespace
}  // namespace game::tournaments
