// The end of race with the game's screens: the settlement of a finish, the chain of result
// screens back to the home page, what the result popup and the leaderboard show, and the
// rankings a race pays from.
#include <gtest/gtest.h>

#include "core/managers/test_game_manager.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_atlas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/tables/misc_tables.h"
#include "inventory/currencies/currency.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "platform/low_memory.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/end_of_race_steps.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/displayer/resource_views.h"
#include "rewards/wheel/random_wheel.h"
#include "shell/endgame/end_game_manager.h"
#include "shell/endgame/end_game_screens.h"
#include "shell_fixture.h"
#include "support/allocation_counter.h"

namespace game {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

// Each test gets a fresh EndGameManager on a scene object under root, wired to the shell's bus,
// with the three small rankings below installed. The rankings sit behind a static entry point, so
// they are shared state: a test may replace them, and TearDown takes out whatever is installed at
// that point.
class EndOfRaceTest : public testing::ShellTest {
protected:
    void SetUp() override {
        // The base set-up comes first because root and bus, used just below, are the shell
        // fixture's.
        ShellTest::SetUp();
        auto& object = engine::SceneObject::Create("EndGameManager", &root->GetTransform());
        // The scene object owns the component and this is a plain pointer to it, so a test that
        // destroys the object must also clear the pointer.
        manager = &object.AddComponent<EndGameManager>();
        manager->_eventBusScriptable = bus;
        InstallRankings();
    }
    void TearDown() override {
        // Taken out before the shell goes down, so that the next test cannot read rankings left by
        // this one.
        LeaderboardRewardManager::Install(nullptr);
        ShellTest::TearDown();
    }
    /// "lb_race": 30, 20 and 10 trophies for the first three places, -5 for the fourth and
    /// beyond; "lb_short" only the first three; "lb_empty" has no rows.
    static void InstallRankings() {
        auto generator = std::make_shared<LeaderboardRewardDataGenerator>();
        // The first list names the rankings, the second holds their rows as ranking, place,
        // resource and quantity. Naming "lb_empty" without giving it a row makes it a known
        // ranking that pays nothing, which is a different case from an id that is not listed at
        // all.
        generator->SetRows(
            {{"lb_race", "LB_RACE"}, {"lb_empty", "LB_EMPTY"}, {"lb_short", "LB_SHORT"}},
            {{"lb_race", 1, "currency_trophies", 30},
             {"lb_race", 2, "currency_trophies", 20},
             {"lb_race", 3, "currency_trophies", 10},
             {"lb_race", 4, "currency_trophies", -5},
             {"lb_short", 1, "currency_trophies", 30},
             {"lb_short", 2, "currency_trophies", 20},
             {"lb_short", 3, "currency_trophies", 10}});
        generator->Initialize();
        LeaderboardRewardManager::Install(generator);
    }

    /// A racer through the line with its inputs: name, trophies and power.
    engine::Ref<Character> Racer(const std::string& name, int trophies = 0, int power = 4,
                                 bool isPlayer = false) {
        auto& object = engine::SceneObject::Create(name, &root->GetTransform());
        auto& character = object.AddComponent<Character>();
        character.isPlayer = isPlayer;
        // The name, trophies and power live in the linked data and not on the character, so a
        // racer made without this step has only its component. One test below does exactly that.
        auto data = std::make_shared<CharacterData>();
        data->characterName = name;
        data->trophies = trophies;
        data->powerLevel = power;
        character.SetLinkedCharacterData(data);
        return &character;
    }
    /// `count` finishers named "Racer1"..., the player at `player` named "Champ".
    std::vector<engine::Ref<Character>> Finishers(int count, int player) {
        std::vector<engine::Ref<Character>> racers;
        // Places count from 1 while the vector counts from 0. Finishers(5, 3) gives Racer1 (10
        // trophies, power 1), Racer2 (20, 2), Champ (40, 12), Racer4 (40, 4) and Racer5 (50, 5). A
        // player outside 1 to count leaves a field without a player.
        for (int i = 1; i <= count; ++i)
            racers.push_back(i == player ? Racer("Champ", 40, 12, true)
                                         : Racer("Racer" + std::to_string(i), 10 * i, i));
        return racers;
    }

    // Keeps the outcome of every close event in the order heard, so that one comparison checks
    // both the value and how many times the event was raised.
    struct Closed : engine::Object {
        std::vector<bool> won;
        void Heard(OnCloseEndGameView event) { won.push_back(event.hasWon); }
    };

    EndGameManager* manager = nullptr;
};

TEST_F(EndOfRaceTest, PlacesOneToThreeWinWhateverTheFieldAndFourthLoses) {
    const std::pair<int, bool> cases[] = {{1, true}, {3, true}, {4, false}, {6, false}};
    for (const auto& [position, won] : cases) {
        // The player is last in each of these fields, so third of three still wins: the outcome
        // hangs on the place alone and not on having beaten someone.
        manager->SetEndGame(Finishers(position, position));
        EXPECT_EQ(manager->HasWon(), won) << position;
        EXPECT_EQ(manager->PlayerPosition(), position);
        EXPECT_TRUE(manager->IsMainLeague());
        // Closing the leaderboard sends the flow on to the result screens. The two frames let that
        // happen before the next case settles another finish on the same manager.
        UIFlowManager::CloseElement(UIIds::InGameLeaderboard);
        RunFrames(2);
    }
}

// The place comes from the racer's index in the list, so the third of three gets 3. These racers
// are made by hand without linked data, so the settlement and the leaderboard it opens have to
// cope with racers that have none.
TEST_F(EndOfRaceTest, TheFinishersAreNumberedInOrderAndThePlayerTakesTheirCount) {
    std::vector<engine::Ref<Character>> finishers;
    for (const char* name : {"Rival1", "Rival2", "Player"}) {
        auto& object = engine::SceneObject::Create(name, &root->GetTransform());
        finishers.emplace_back(&object.AddComponent<Character>());
    }
    finishers.back()->isPlayer = true;
    manager->SetEndGame(finishers);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(finishers[static_cast<size_t>(i)]->currentPosition, i + 1);
    EXPECT_EQ(manager->PlayerPosition(), 3);
    EXPECT_TRUE(manager->HasWon());
    EXPECT_TRUE(IsOpen(UIIds::InGameLeaderboard));
}

TEST_F(EndOfRaceTest, TheLeaderboardDrawsBesideTheRacesPicturesAndTheResultLetsGoOfThem) {
    engine::render::TextureAtlas& atlas = engine::render::TextureAtlas::Shared();
    // Adds up the rows over all pages, so the figure falls only when pictures are dropped and not
    // when drawing moves on to a further page.
    const auto rowsTaken = [&] {
        int rows = 0;
        for (size_t i = 0; i < atlas.PageCount(); ++i) rows += atlas.RowsTaken(i);
        return rows;
    };
    // Lays out and draws into a list that is thrown away. The draw is wanted for its side effect
    // of filling the atlas, and the quad count shows that something was really drawn.
    const auto draw = [] {
        engine::ui::CanvasSystem::UpdateLayout();
        engine::render::DrawList list;
        engine::ui::CanvasSystem::Draw(list);
        return list.QuadCount();
    };
    // The race's frames drew what they had to.
    draw();
    // The race's countdown leaves large glyphs behind, at every size it grew through.
    while (rowsTaken() < 1200) atlas.Add(engine::render::Image(180, 180));
    // At least 1200 rows by now, whatever the shell itself drew. The two checks below are relative
    // to this figure and so do not depend on the exact size of the screens.
    const int before = rowsTaken();
    manager->SetEndGame(Finishers(2, 2));
    ASSERT_TRUE(IsOpen(UIIds::InGameLeaderboard));
    RunFrames(2);
    EXPECT_GT(draw(), 0u) << "the leaderboard draws";
    // Had the finish emptied the atlas, only the leaderboard's own pictures would be in it and the
    // sum would drop. New pictures may raise it, hence at least and not equal.
    EXPECT_GE(rowsTaken(), before)
        << "the finish keeps the race's pictures: it rasterises none of them again";
    UIFlowManager::CloseElement(UIIds::InGameLeaderboard);
    RunFrames(2);
    ASSERT_FALSE(IsOpen(UIIds::InGameLeaderboard));
    EXPECT_GT(draw(), 0u) << "the result draws";
    EXPECT_EQ(atlas.PageCount(), 1u);
    // With 1200 rows before, fewer than 600 may remain. The big pictures added above are not drawn
    // by the result screens, so they must have gone for this to hold.
    EXPECT_LT(rowsTaken(), before / 2) << "the atlas holds what the result screens draw";
}

// Walks the whole chain once: the settlement opens the leaderboard, its continue button brings the
// result view and the progression popup together, and the popup's button closes both, opens the
// home page and raises the close event. Each press is followed by frames, because the screens are
// checked only after the flow has had time to change them.
TEST_F(EndOfRaceTest, TheFinishRunsTheResultScreensBackToTheHomePage) {
    Closed& closed = engine::New<Closed>();
    bus->GetEventBus().AddListener(&closed, &Closed::Heard);
    manager->SetEndGame(Finishers(2, 2));
    ASSERT_TRUE(IsOpen(UIIds::InGameLeaderboard));
    auto* board = ScreenComponent<LeaderBoardUI>(UIIds::InGameLeaderboard);
    ASSERT_TRUE(board);
    board->OnContinue();
    RunFrames(2);
    EXPECT_FALSE(IsOpen(UIIds::InGameLeaderboard));
    ASSERT_TRUE(IsOpen(UIIds::EndGameView));
    ASSERT_TRUE(IsOpen(UIIds::ProgressionPopUp));
    // The parameter the manager opened the result with is still readable after the leaderboard has
    // closed. Place 2 of 2 is a win, as the first three places win.
    EXPECT_EQ(manager->LastOpenParam().playerPosition, 2);
    EXPECT_TRUE(manager->LastOpenParam().hasWon);

    RunFrames(30);
    testing::Shoot("result");
    ScreenComponent<ProgressionPopup>(UIIds::ProgressionPopUp)->OnContinue();
    RunFrames(2);
    EXPECT_FALSE(IsOpen(UIIds::ProgressionPopUp));
    EXPECT_FALSE(IsOpen(UIIds::EndGameView));
    EXPECT_TRUE(IsOpen(UIIds::MainPage));
    // One entry, so the event was raised exactly once over the whole chain, and with the win.
    EXPECT_EQ(closed.won, std::vector<bool>{true});
    // The listener leaves the bus before it is destroyed. In the other order the bus would still
    // be holding a listener that is gone.
    bus->GetEventBus().RemoveListener(&closed, &Closed::Heard);
    engine::Object::DestroyImmediate(&closed);
}

// The platform's low-memory notice is heard from the manager's creation, kept until the home
// page's clean-up after a race, and no longer reaches a manager that is gone.
TEST_F(EndOfRaceTest, ALowMemoryNoticeIsKeptUntilTheHomePageCleansUpAndLeavesWithTheManager) {
    // SetUp has already created the manager, so this count includes the manager's own listener.
    // That is why the count at the end is expected to be one lower and not the same.
    const size_t listening = platform::LowMemory::ListenerCount();
    EXPECT_FALSE(manager->LowMemoryWarningReceived());
    platform::LowMemory::Notify();
    EXPECT_TRUE(manager->LowMemoryWarningReceived());
    // The notice arrives before the finish here, so it has to survive the settlement and the
    // result screens before the home page clears it.
    manager->SetEndGame(Finishers(2, 2));
    ScreenComponent<LeaderBoardUI>(UIIds::InGameLeaderboard)->OnContinue();
    RunFrames(2);
    EXPECT_TRUE(manager->LowMemoryWarningReceived()) << "the race's screens are still held";
    ScreenComponent<ProgressionPopup>(UIIds::ProgressionPopUp)->OnContinue();
    RunFrames(2);
    ASSERT_TRUE(IsOpen(UIIds::MainPage));
    EXPECT_FALSE(manager->LowMemoryWarningReceived());

    // Destroying the scene object takes the component with it. The fixture's pointer is cleared
    // straight after, since it would otherwise point at a destroyed manager.
    engine::Object::DestroyImmediate(&manager->GetSceneObject());
    manager = nullptr;
    EXPECT_EQ(platform::LowMemory::ListenerCount(), listening - 1);
    platform::LowMemory::Notify();  // reaches nothing that is gone (the sanitizer would see it)
}

TEST_F(EndOfRaceTest, TheResultChampShowsWithTheResultAndStrikesTheWinOrTheLosePose) {
    engine::SceneObject& champ =
        engine::Addressables::Instantiate("shell/endgame_champ", &root->GetTransform());
    // SetUp leaves these three fields alone, so the other tests run the same chain without a
    // champ. Here the manager gets the root to show and hide, the camera and the animator that
    // takes the pose.
    manager->playerEndGame = &champ;
    manager->playerCamera = champ.Find("Camera");
    manager->playerEndGameAnimator = champ.Find("Champ")->GetComponent<CharacterAnimator>();
    ASSERT_TRUE(manager->playerEndGameAnimator);
    // One place on each side of the winning three. Both run on the same manager and champ, so the
    // second case also shows that the pose of the first does not stick.
    const std::pair<int, const char*> cases[] = {{2, "Win"}, {5, "Lose"}};
    for (const auto& [position, pose] : cases) {
        manager->SetEndGame(Finishers(position, position));
        EXPECT_FALSE(champ.ActiveSelf()) << "hidden under the leaderboard";
        ScreenComponent<LeaderBoardUI>(UIIds::InGameLeaderboard)->OnContinue();
        RunFrames(3);
        ASSERT_TRUE(IsOpen(UIIds::ProgressionPopUp));
        EXPECT_TRUE(champ.ActiveSelf());
        // The champ is already visible at this point. The further frames give the animator time to
        // reach the state that is read by name below.
        RunFrames(3);
        EXPECT_EQ(manager->playerEndGameAnimator->Animator()->CurrentStateName(), pose);
        ScreenComponent<ProgressionPopup>(UIIds::ProgressionPopUp)->OnContinue();
        RunFrames(3);
        EXPECT_FALSE(champ.ActiveSelf()) << "hidden on the way home";
        // Shown again, the champ stands at rest until a result gives it a pose.
        champ.SetActive(true);
        EXPECT_EQ(
            manager->playerEndGameAnimator->Animator()->GetInteger(CharacterAnimator::IDLE_STATE),
            static_cast<int>(IdleType::IDLE))
            << pose;
        champ.SetActive(false);
    }
}

TEST_F(EndOfRaceTest, TheResultPopupShowsThePlaceTheTrophyChangeAndTheLaurelForTheWinner) {
    // Opened once with a default parameter to have a live popup. The cases then call OnOpen on it
    // directly, so each must overwrite all that the previous one left: the laurel shown for place
    // 1 has to be hidden again for place 4.
    UIFlowManager::OpenElement(UIIds::ProgressionPopUp, uiflow::Payload::Of(EndGameOpenParam{}));
    auto* popup = ScreenComponent<ProgressionPopup>(UIIds::ProgressionPopUp);
    ASSERT_TRUE(popup);
    struct Case {
        int position;
        int trophies;
        std::string change;
        bool laurel;
        std::string badge;
    };
    // The badge list starts with an unused entry, and a place past its end takes the last one.
    const Case cases[] = {{1, 12, "+12", true, "shell/position_1"},
                          {4, 0, "0", false, "shell/position_4"},
                          {5, -5, "-5", false, "shell/position_5"},
                          {9, -5, "-5", false, "shell/position_6"}};
    for (const Case& c : cases) {
        EndGameOpenParam param;
        param.playerPosition = c.position;
        param.leaderboardTrophiesToDisplay = c.trophies;
        // The same limit as the manager's own: places 1 to 3 win. The popup is told the outcome,
        // so the test has to keep it in step with the place.
        param.hasWon = c.position < 4;
        popup->OnOpen(uiflow::Payload::Of(param));
        EXPECT_EQ(popup->progressionTrophiesToAdd->GetText(), c.change) << c.position;
        // Zero takes the negative colour although its text carries no sign. Only a change of 1 or
        // more is shown in the positive colour, so 12 is positive while 0 and -5 are not.
        EXPECT_EQ(popup->progressionTrophiesToAdd->GetColor(),
                  c.trophies < 1 ? popup->negativeTrophiesColor : popup->positiveTrophiesColor);
        EXPECT_EQ(popup->laurel->ActiveSelf(), c.laurel) << c.position;
        EXPECT_EQ(popup->positionBadge->SpriteName(), c.badge) << c.position;
    }
    EXPECT_EQ(PositionToString(2), "2nd");
}

TEST_F(EndOfRaceTest, TheSmallTrophyRoadShowsThePlaceAndHandsBackOnceWhenItCloses) {
    int closed = 0;
    TrophyRoadPopup::OpenParam param;
    param.playerPosition = 1;
    param.baseTrophies = 410;
    param.trophiesToAdd = 30;
    // The count is captured by reference, so a callback kept and called again at the second
    // closing would turn the expected 1 into 2.
    param.onCloseCallback = [&closed] { ++closed; };
    UIFlowManager::OpenElement(UIIds::TrophyRoadWidget, uiflow::Payload::Of(param));
    auto* popup = ScreenComponent<TrophyRoadPopup>(UIIds::TrophyRoadWidget);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->rewardPositionText->GetText(), "1st");
    EXPECT_TRUE(popup->laurel->ActiveSelf());
    popup->OnContinue();
    RunFrames(2);
    EXPECT_FALSE(IsOpen(UIIds::TrophyRoadWidget));
    EXPECT_EQ(closed, 1);
    // Opened again without a callback, it closes without calling the earlier one.
    UIFlowManager::OpenElement(UIIds::TrophyRoadWidget);
    RunFrames(2);
    UIFlowManager::CloseElement(UIIds::TrophyRoadWidget);
    RunFrames(2);
    EXPECT_EQ(closed, 1);
}

TEST_F(EndOfRaceTest, ARankingPaysItsLastRowPastItsEndAndAMissingOneIsLoggedAndPaysNothing) {
    // Place 2 has a row of its own and pays 20. "lb_race" ends at place 4, so place 5 falls back
    // on that row and pays -5.
    EXPECT_EQ(EndGameManager::RewardFromTable("lb_race", 2)->resourceQuantity, 20);
    EXPECT_EQ(EndGameManager::RewardFromTable("lb_race", 5)->resourceQuantity, -5);
    // Declared after the valid lookups, so the lines it gathers come from the failing ones below.
    // Both failures return null, and only the logged text tells an unknown ranking from an empty
    // one. Callers therefore have to check the pointer before reading a quantity.
    testing::ErrorLog errors;
    EXPECT_EQ(EndGameManager::RewardFromTable("lb_gone", 1), nullptr);
    EXPECT_TRUE(errors.Contains("Couldn't find leaderboard with id : lb_gone"));
    EXPECT_EQ(EndGameManager::RewardFromTable("lb_empty", 1), nullptr);
    EXPECT_TRUE(errors.Contains("lb_empty has no rows"));
    // A race that names no ranking is no fault.
    errors.lines.clear();
    EXPECT_EQ(EndGameManager::RewardFromTable("", 1), nullptr);
    EXPECT_TRUE(errors.lines.empty());
}

TEST_F(EndOfRaceTest, TheShippedRankingsPayTrophiesAndTournamentCrownsByPlace) {
    // The data has to be loaded before the generator is initialised: this generator is given no
    // rows by hand and takes them from the loaded game data.
    gamedata::testing::LoadedGameData data(gamedata::testing::ShippedDocument());
    auto generator = std::make_shared<LeaderboardRewardDataGenerator>();
    generator->Initialize();
    // Replaces the small rankings from SetUp, so ids such as "lb_race" are not to be used in the
    // rest of this test. TearDown removes this generator like the other.
    LeaderboardRewardManager::Install(generator);
    for (const auto& level : *data.Data().TrophyRoadConfig().TrophyRoadLevels)
        EXPECT_EQ(level.LeaderBoardId(), "lb_trophy_road") << level.RaceId();
    // Places 6 and 9 both pay -15, which is again the rule that a place beyond the last row takes
    // that row.
    const std::pair<int, int> trophies[] = {{1, 30}, {3, 10}, {4, -5}, {6, -15}, {9, -15}};
    for (const auto& [place, change] : trophies) {
        const auto* element = EndGameManager::RewardFromTable("lb_trophy_road", place);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->resourceId, "currency_trophies");
        EXPECT_EQ(element->resourceQuantity, change) << place;
    }
    const auto* crowns =
        EndGameManager::RewardFromTable(EndGameManager::CROWNS_PER_POSITION_LEADERBOARD_ID, 1);
    ASSERT_TRUE(crowns);
    EXPECT_EQ(crowns->resourceId, "currency_crowns");
}

TEST_F(EndOfRaceTest, TheRowsShortenAroundThePlayerWhenTheFinishersOutnumberThem) {
    // 0 is the divider.
    struct Case {
        // The field's size, the number of row views on the board and the player's place, in the
        // order RowPositions takes them.
        int finishers, rows, player;
        std::vector<int32_t> shown;
    };
    // With 9 finishers on 6 rows, the first three stay and the other three rows form a window
    // around the player: 6, 7, 8 for place 7. For place 9 the window is pushed back to 7, 8, 9, as
    // nobody stands behind. For place 4 it would touch the first three, so there is no divider and
    // the list is simply 1 to 6. The divider takes no row, so a shortened list has seven entries
    // for six rows.
    const Case cases[] = {{6, 6, 6, {1, 2, 3, 4, 5, 6}},
                          {3, 6, 2, {1, 2, 3}},
                          {9, 6, 9, {1, 2, 3, 0, 7, 8, 9}},
                          {9, 6, 7, {1, 2, 3, 0, 6, 7, 8}},
                          {9, 6, 4, {1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases)
        EXPECT_EQ(LeaderBoardUI::RowPositions(c.finishers, c.rows, c.player), c.shown)
            << c.finishers << " " << c.player;
}

TEST_F(EndOfRaceTest, TheLeaderboardShowsEachFinisherWithWhatItsPlacePays) {
    struct Row {
        std::string name, gain, power, trophies;
        bool player, crossed;
    };
    // Reads the board as a player sees it. Hidden rows are skipped, and a row counts as crossed
    // when its trophies object is hidden. The gain is then left blank, because the text inside a
    // hidden object means nothing.
    const auto rowsOf = [](LeaderBoardUI& board) {
        std::vector<Row> rows;
        for (const auto& row : board.leaderBoardCharacters) {
            if (!row->GetSceneObject().ActiveSelf()) continue;
            const bool crossed = !row->trophiesSceneObject->ActiveSelf();
            rows.push_back({row->nameText->GetText(), crossed ? "" : row->trophiesToWin->GetText(),
                            row->characterPower->GetText(), row->characterTrophies->GetText(),
                            row->IsPlayer(), crossed});
        }
        return rows;
    };
    const auto open = [&](std::vector<engine::Ref<Character>> racers, const char* ranking) {
        LeaderboardOpenParam param;
        param.charactersInOrder = std::move(racers);
        param.trophyRoadLevel = std::make_shared<TrophyRoadLevel>(
            "league_wood", 0, 100, "race_1", "ai", "", 0, ranking, "", "", "SMALL", "", "", 6);
        // These two stand in for what the race would supply for the player alone. The zero
        // replaces the gain of the ranking, and 25 is shown instead of the power of 12 in Champ's
        // own data.
        param.overridePlayerTrophies = 0;
        param.overrideUIPlayerPower = 25;
        UIFlowManager::OpenElement(UIIds::InGameLeaderboard, uiflow::Payload::Of(param));
        return ScreenComponent<LeaderBoardUI>(UIIds::InGameLeaderboard);
    };

    // Five finishers on six rows: the ranking's gains, and a cross past its end. The player's
    // row shows the race's own change, a zero with the minus sign, and the power it was given.
    LeaderBoardUI* board = open(Finishers(5, 3), "lb_short");
    ASSERT_TRUE(board);
    std::vector<Row> rows = rowsOf(*board);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].name, "Racer1");
    EXPECT_EQ(rows[0].gain, "+30");
    EXPECT_EQ(rows[0].power, "1");
    EXPECT_EQ(rows[0].trophies, "10");
    EXPECT_EQ(rows[1].gain, "+20");
    EXPECT_TRUE(rows[2].player);
    EXPECT_EQ(rows[2].name, "Champ");
    // Third place in "lb_short" would pay +10. The override of 0 wins, and the player's row writes
    // a zero with the minus sign.
    EXPECT_EQ(rows[2].gain, "-0");
    EXPECT_EQ(rows[2].power, "25");
    EXPECT_EQ(rows[2].trophies, "40");
    // "lb_short" ends at place 3, so place 4 has no row. A list that shows every finisher crosses
    // such a place instead of repeating the last row.
    EXPECT_TRUE(rows[3].crossed);
    EXPECT_EQ(rows[4].name, "Racer5");
    EXPECT_TRUE(rows[4].crossed);
    UIFlowManager::CloseElement(UIIds::InGameLeaderboard);
    RunFrames(2);

    // Nine finishers, the player eighth: the first three, the divider, then the places around
    // the player, the last row of the ranking paying on past its end.
    board = open(Finishers(9, 8), "lb_race");
    rows = rowsOf(*board);
    // The list holds places 1, 2, 3, 7, 8 and 9, so from index 3 on a row's index no longer gives
    // its place: rows[3] is seventh and rows[4] is the player in eighth.
    ASSERT_EQ(rows.size(), 6u);
    const std::vector<std::string> names = {"Racer1", "Racer2", "Racer3",
                                            "Racer7", "Champ",  "Racer9"};
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].name, names[i]) << i;
    EXPECT_EQ(rows[3].gain, "-5");
    EXPECT_TRUE(board->separator->ActiveSelf());
    // The divider has to sit directly before the fourth row among its siblings, since the sibling
    // order decides where it stands on screen.
    EXPECT_EQ(board->separator->GetTransform().SiblingIndex() + 1,
              board->leaderBoardCharacters[3]->GetTransform().SiblingIndex());
    UIFlowManager::CloseElement(UIIds::InGameLeaderboard);
    RunFrames(2);

    // A ranking the balancing lacks pays nothing: every place shows a cross, and the error
    // names it.
    testing::ErrorLog errors;
    board = open(Finishers(2, 2), "lb_gone");
    rows = rowsOf(*board);
    ASSERT_EQ(rows.size(), 2u);
    // The player's row is crossed too, even though it was given an override of 0: without a
    // ranking, no row shows a gain.
    EXPECT_TRUE(rows[0].crossed && rows[1].crossed);
    EXPECT_TRUE(errors.Contains("lb_gone"));
}

// The leaderboard and its rows' coach icons are made while the race runs: the finish fills them,
// in its frame, without making a view.
TEST_F(EndOfRaceTest, TheFinishFillsTheRowsCoachIconsFromViewsMadeBeforeIt) {
    const engine::Task<void> loading = pool->AsyncLoadStartupConfigs({UIIds::InGameLeaderboard});
    // The load runs over frames, so the test has to keep running them. The limit of 600 turns a
    // load that never ends into a failed assertion instead of a hang.
    for (int frame = 0; frame < 600 && !loading.IsCompleted(); ++frame) RunFrames(1);
    ASSERT_TRUE(loading.IsCompleted());
    LeaderBoardUI* board = ScreenComponent<LeaderBoardUI>(UIIds::InGameLeaderboard);
    ASSERT_TRUE(board);
    // Makes the views ahead of the finish. The wait after it matters, because views still on their
    // way would arrive later and spoil the object count.
    board->PrepareRows();
    RunUntilLanded();
    std::vector<engine::Ref<Character>> racers = Finishers(6, 5);
    for (const auto& racer : racers)
        if (!racer->isPlayer) racer->LinkedCharacterData()->pickedCoachIcon = "coachicon_whistle";
    LeaderboardOpenParam param;
    param.charactersInOrder = racers;
    param.trophyRoadLevel = std::make_shared<TrophyRoadLevel>(
        "league_wood", 0, 100, "race_1", "ai", "", 0, "lb_race", "", "", "SMALL", "", "", 6);
    // The record is wrapped before anything is counted, so its own allocations are not charged to
    // the opening.
    uiflow::Payload payload = uiflow::Payload::Of(std::move(param));
    const size_t objects = engine::ObjectTable::LiveCount();
    size_t allocations = 0;
    {
        // The counter lives in its own block, so that it is gone before the checks below, which
        // may allocate themselves.
        engine::testing::AllocationCounter counter;
        UIFlowManager::OpenElement(UIIds::InGameLeaderboard, std::move(payload));
        allocations = counter.Count();
    }
    ASSERT_TRUE(IsOpen(UIIds::InGameLeaderboard));
    EXPECT_EQ(engine::ObjectTable::LiveCount(), objects) << "the rows made no view";
    // A view made at the finish costs some fifty allocations.
    if (engine::testing::AllocationCounter::Available()) EXPECT_LT(allocations, 300u);
    int icons = 0;
    for (const auto& row : board->leaderBoardCharacters) {
        if (!row->GetSceneObject().ActiveSelf()) continue;
        const rewards::AResourceDisplayed* icon = row->profileImage->CurrentResourceDisplayed();
        // Only the rivals were given a coach icon, so the player's row must have no displayed
        // resource at all. With six finishers that leaves the five counted at the end.
        EXPECT_EQ(icon != nullptr, !row->IsPlayer());
        if (!icon) continue;
        EXPECT_TRUE(icon->GetSceneObject().ActiveSelf());
        EXPECT_EQ(icon->Context().resourceId, "coachicon_whistle");
        ++icons;
    }
    EXPECT_EQ(icons, 5);
}

// While set, a route of the test's own takes the player elsewhere at the leaderboard, so that a
// count of the end of race's opening holds its own work and not the flow's.
bool routeTakesTheLeaderboard = false;
bool TakesTheLeaderboard(const EndOfRace&) { return routeTakesTheLeaderboard; }
// Registered at file scope, so the route exists for the other tests as well. While the flag is
// false its condition fails and the flow goes on to the leaderboard as usual, so the flag must not
// stay set after a test.
QUORVANE_END_OF_RACE_ROUTE(Leaderboard, 9000, "test: elsewhere", &TakesTheLeaderboard);

// The leaderboard opens at the finish on a record of the race's own, made as the race loaded:
// the end of race copies no list of racers and makes no record in the finish's frame.
TEST_F(EndOfRaceTest, TheFinishOpensTheLeaderboardOnARecordMadeAsTheRaceLoaded) {
    if (!engine::testing::AllocationCounter::Available())
        GTEST_SKIP() << "needs the sanitized build";
    auto& game = engine::SceneObject::Create("Main").AddComponent<TestGameManager>();
    auto& races = engine::SceneObject::Create("Race").AddComponent<RaceManager>();
    game.RegisterManager(races);
    manager->DoStart();
    auto& track = engine::SceneObject::Create("Track").AddComponent<RaceBehavior>();
    const std::vector<engine::Ref<Character>> finishers = Finishers(6, 5);
    // The racers have to be on the race before the load is announced, because the rows and the
    // record are prepared from them at that moment.
    races.charactersOnRace = finishers;
    uiflow::UIConfig* config = nullptr;
    ASSERT_TRUE(UIFlowManager::TryGetConfig(UIIds::InGameLeaderboard, config));
    uiflow::Payload opened;
    // Keeps the payload of the latest opening, which lets the test compare the records of two
    // races by identity and not just by content.
    UIFlowManager::AddListener(
        uiflow::UIFlowManager::State::Open, *config,
        uiflow::CallbackDelegate(manager, engine::CallbackKey("test"),
                                 [&opened](const uiflow::Payload& payload) { opened = payload; }));
    // The race's load makes the leaderboard, hidden, with a row for each racer.
    const auto load = [&] {
        races.OnRaceLoaded.Invoke(track);
        for (int frame = 0; frame < 600 && !pool->ElementOf(*config); ++frame) RunFrames(1);
        RunUntilLanded();
    };
    load();
    manager->SetEndGame(finishers);
    ASSERT_TRUE(IsOpen(UIIds::InGameLeaderboard));
    UIFlowManager::CloseElement(UIIds::InGameLeaderboard);
    RunFrames(2);
    // A copy taken now, as the next opening overwrites the captured payload.
    const uiflow::Payload first = opened;

    load();
    size_t allocations = 0;
    routeTakesTheLeaderboard = true;
    {
        engine::testing::AllocationCounter counter;
        // Called directly and not through SetEndGame, so the count holds only the opening itself.
        // With the route set, the flow does not open the popup, whose cost would otherwise be
        // counted too.
        manager->OpenLeaderboardPopup();
        allocations = counter.Count();
    }
    routeTakesTheLeaderboard = false;
    EXPECT_EQ(allocations, 0u);
    EXPECT_FALSE(IsOpen(UIIds::InGameLeaderboard)) << "the route took the player elsewhere";

    // Loaded once more, because the opening above has already used the record made by the previous
    // load.
    load();
    manager->OpenLeaderboardPopup();
    ASSERT_TRUE(IsOpen(UIIds::InGameLeaderboard));
    EXPECT_FALSE(opened.SameAs(first)) << "each race opens on a record of its own";
    const auto* record = opened.TryAs<LeaderboardOpenParam>();
    ASSERT_TRUE(record);
    // The record made at load time must still hold the finishers in their finishing order. Index 4
    // below is then fifth place, the player's.
    EXPECT_EQ(record->charactersInOrder, finishers);
    const LeaderBoardUI* board = ScreenComponent<LeaderBoardUI>(UIIds::InGameLeaderboard);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->leaderBoardCharacters[4]->nameText->GetText(), "Champ");
    EXPECT_TRUE(board->leaderBoardCharacters[4]->IsPlayer());
}

// Each racer's row is filled as the race loads, in the race's order: the finish moves the rows
// into the finishing order and sets only each place and its gain, without a heap allocation, and
// the rows show what a fill at the finish shows. (What the flow's opening of the popup costs is
// the flow's own.)
TEST_F(EndOfRaceTest, TheFinishOrdersRowsFilledAsTheRaceLoadedWithoutAllocating) {
    const engine::Task<void> loading = pool->AsyncLoadStartupConfigs({UIIds::InGameLeaderboard});
    for (int frame = 0; frame < 600 && !loading.IsCompleted(); ++frame) RunFrames(1);
    ASSERT_TRUE(loading.IsCompleted());
    LeaderBoardUI* board = ScreenComponent<LeaderBoardUI>(UIIds::InGameLeaderboard);
    ASSERT_TRUE(board);
    // The player races as racer 0 and finishes fifth; the rivals finish in reverse.
    std::vector<engine::Ref<Character>> finishers = Finishers(6, 5);
    for (const auto& racer : finishers)
        if (!racer->isPlayer) racer->LinkedCharacterData()->pickedCoachIcon = "coachicon_whistle";
    // Gives Champ, Racer6, Racer4, Racer3, Racer2, Racer1. Hardly a row is filled in its final
    // position, so a finish that failed to move the rows would show at once.
    std::vector<engine::Ref<Character>> onRace = {finishers[4]};
    for (int i = 5; i >= 0; --i)
        if (i != 4) onRace.push_back(finishers[static_cast<size_t>(i)]);
    // The 25 is the player's power and matches the value passed at the finish, so the text
    // prepared now is still right then.
    board->PrepareRows(onRace, 25);
    RunUntilLanded();
    LeaderboardOpenParam param;
    param.trophies = engine::Resources::Load<Currency>("Currencies/Trophies");
    ASSERT_TRUE(param.trophies);
    // By the finish the race's counters have drawn the trophy, and the wheels have been read.
    engine::render::SpriteLibrary::Shared().Get(param.trophies->currencyIcon);
    std::shared_ptr<rewards::RandomWheel> wheel;
    rewards::RandomWheelManager::TryGetWheelById("", wheel);
    param.charactersInOrder = finishers;
    param.overrideUIPlayerPower = 25;
    param.trophyRoadLevel = std::make_shared<TrophyRoadLevel>(
        "league_wood", 0, 100, "race_1", "ai", "", 0, "lb_race", "", "", "SMALL", "", "", 6);
    uiflow::Payload payload = uiflow::Payload::Of(std::move(param));
    size_t allocations = 0;
    size_t layouts = 0;
    // Collected before the counter starts, since building these lists allocates. The flag includes
    // inactive objects, so the loops below check again which ones are on screen after the fill.
    const std::vector<engine::ui::Text*> texts =
        board->GetSceneObject().GetComponentsInChildren<engine::ui::Text>(true);
    const std::vector<engine::ui::Image*> images =
        board->GetSceneObject().GetComponentsInChildren<engine::ui::Image>(true);
    {
        engine::testing::AllocationCounter counter;
        // Called on the board itself and not through the flow, so that the flow's share stays out
        // of the count.
        board->OnOpen(payload);
        allocations = counter.Count();
        // What the finish's frame then lays out to draw the popup.
        for (engine::ui::Text* text : texts) {
            if (!text->GetSceneObject().ActiveInHierarchy()) continue;
            text->Layout();
            text->PreferredWidth();
            text->PreferredHeight();
        }
        for (engine::ui::Image* image : images)
            if (image->GetSceneObject().ActiveInHierarchy()) image->GetSprite();
        // The counter keeps running over both phases, so the fill's share is taken off. Were 2
        // counted after the fill and 5 at the end, the layout's share would be 3.
        layouts = counter.Count() - allocations;
    }
    if (engine::testing::AllocationCounter::Available()) {
        EXPECT_EQ(allocations, 0u) << "filling the rows";
        EXPECT_EQ(layouts, 0u) << "laying out the popup's texts and reading its pictures";
    }
    const std::string names[] = {"Racer1", "Racer2", "Racer3", "Racer4", "Champ", "Racer6"};
    // Fifth and sixth are past the ranking's end: a cross.
    const std::string gains[] = {"+30", "+20", "+10", "-5", "", ""};
    // Starts below the first possible index, so a row at sibling index 0 passes. The order must
    // only rise, not rise by one, which leaves room for other siblings between the rows.
    int previousIndex = -1;
    for (size_t i = 0; i < board->leaderBoardCharacters.size(); ++i) {
        const LeaderBoardCharacter& row = *board->leaderBoardCharacters[i];
        EXPECT_TRUE(row.GetSceneObject().ActiveSelf()) << i;
        EXPECT_EQ(row.nameText->GetText(), names[i]);
        const bool crossed = !row.trophiesSceneObject->ActiveSelf();
        EXPECT_EQ(crossed ? "" : row.trophiesToWin->GetText(), gains[i]) << names[i];
        // Each rival's power equals its place, 1 for Racer1 and so on, while the player's row
        // shows the 25 it was given and not the 12 of its data.
        EXPECT_EQ(row.characterPower->GetText(), i == 4 ? "25" : std::to_string(i + 1));
        EXPECT_EQ(row.IsPlayer(), i == 4);
        // The rows were filled in another order, yet list index, object name and screen order must
        // all agree with the finishing place.
        EXPECT_EQ(row.GetSceneObject().Name(), "Row" + std::to_string(i + 1));
        // On screen too, the rows stand in the finishing order.
        EXPECT_GT(row.GetTransform().SiblingIndex(), previousIndex) << names[i];
        previousIndex = row.GetTransform().SiblingIndex();
        const rewards::AResourceDisplayed* icon = row.profileImage->CurrentResourceDisplayed();
        EXPECT_EQ(icon != nullptr, !row.IsPlayer()) << names[i];
        if (icon) EXPECT_EQ(icon->Context().resourceId, "coachicon_whistle");
    }
}

TEST_F(EndOfRaceTest, AWinOnlyRaceMarksTheWinningPlacesAndCrossesTheOthers) {
    UIFlowManager::OpenElement(UIIds::InGameLeaderboard);
    auto* board = ScreenComponent<LeaderBoardUI>(UIIds::InGameLeaderboard);
    ASSERT_TRUE(board);
    // A minimum rank of 2 makes places 1 and 2 the winning ones, so four finishers give two checks
    // and two crosses. The rule of the race decides here, not the usual three winning places.
    board->UpdateEndGameCheckmark(Finishers(4, 4), gamedata::MinRankWinCondition(2));
    std::vector<std::string> marks;
    for (const auto& row : board->leaderBoardCharacters) {
        // Rows beyond the four finishers are hidden and must not add marks of their own.
        if (!row->GetSceneObject().ActiveSelf()) continue;
        marks.push_back(row->singleSpriteImage->SpriteName());
    }
    EXPECT_EQ(marks,
              (std::vector<std::string>{"kit/check", "kit/check", "shell/cross", "shell/cross"}));
}

TEST_F(EndOfRaceTest, ARowShowsGainsSignedAndColouredAndAZeroByItsOption) {
    UIFlowManager::OpenElement(UIIds::InGameLeaderboard);
    auto* board = ScreenComponent<LeaderBoardUI>(UIIds::InGameLeaderboard);
    ASSERT_TRUE(board);
    LeaderBoardCharacter& row = *board->leaderBoardCharacters[0];
    using Option = LeaderBoardCharacter::ZeroTrophyOption;
    struct Case {
        int value;
        Option option;
        std::string text;
        engine::render::Color color;
    };
    // The option matters for zero alone: 12 stays "+12" in the positive colour under the negative
    // option, and -5 keeps the negative colour under the neutral one.
    const Case cases[] = {{12, Option::negative, "+12", row.positiveTrophies},
                          {-5, Option::neutral, "-5", row.negativeTrophies},
                          {0, Option::neutral, "+0", row.neutralTrophies},
                          {0, Option::negative, "-0", row.negativeTrophies}};
    for (const Case& c : cases) {
        row.SetTrophiesValue(c.value, c.option);
        EXPECT_EQ(row.trophiesToWin->GetText(), c.text);
        EXPECT_EQ(row.trophiesToWin->GetColor(), c.color) << c.text;
    }
}

TEST_F(EndOfRaceTest, ATrophyCounterCountsUpOverItsTimeOrJumpsWhenHidden) {
    auto& object = engine::SceneObject::Create("Trophies", &root->GetTransform());
    auto& text = object.AddComponent<engine::ui::Text>();
    auto& counter = object.AddComponent<TropheesUI>();
    counter.tropheesText = &text;
    // The count starts from the number the text already shows. Nothing else tells the counter that
    // it begins at 10.
    text.SetText("10");
    counter.UpdateTrophees(1.f, 30);
    RunSeconds(0.5);
    // Checked as a range and not as exactly 20, so the test does not depend on the shape of the
    // count or on how the frames divide the time.
    const int halfway = std::stoi(text.GetText());
    EXPECT_GT(halfway, 10);
    EXPECT_LT(halfway, 30);
    // Brings the time to 1.2 seconds, past the full second, by which point the counter must stand
    // exactly on its target.
    RunSeconds(0.7);
    EXPECT_EQ(text.GetText(), "30");
    // With no time to count over, the text changes within the call: no frame is run before the
    // check.
    counter.UpdateTrophees(0.f, 12);
    EXPECT_EQ(text.GetText(), "12");
    // A hidden counter is asked to count for a full second but has to show 50 at once, again
    // without a frame being run.
    object.SetActive(false);
    counter.UpdateTrophees(1.f, 50);
    EXPECT_EQ(text.GetText(), "50");
}

// Needs no shell or manager: the question is answered by a static method from the list of rewards
// alone, so this is a plain test outside the fixture.
TEST(EndOfRaceRewards, OnlyWhatTheRewardPageShowsCountsAsARealReward) {
    const auto make = [](const char* id, int quantity) {
        return InventoryResourceFactory::ResourceFromResourceId(id, quantity);
    };
    EXPECT_FALSE(EndGameManager::IsGettingRealReward({}));
    // Trophies and crowns do not count even with a positive quantity, and soft currency does not
    // count at a quantity of 0. One reward that does count is enough for the whole list, as the
    // trophies beside 50 soft currency show.
    EXPECT_FALSE(EndGameManager::IsGettingRealReward(
        {make("currency_trophies", 20), std::make_shared<CrownsInventoryResource>(3)}));
    EXPECT_FALSE(EndGameManager::IsGettingRealReward({make("currency_softcurrency", 0)}));
    EXPECT_TRUE(EndGameManager::IsGettingRealReward(
        {make("currency_trophies", 20), make("currency_softcurrency", 50)}));
    EXPECT_TRUE(EndGameManager::IsGettingRealReward({make("chest_basic", 1)}));
}

}  // namespace
}  // namespace game
