// A whole power-grind race on a track generated from the shipped meadow theme, with the shipped
// layout of pick-ups, the object pool service and the real racers: nothing moves until the
// player first holds the joystick, the held joystick steers the champ sideways between the two
// walls, the coins the champ runs through are counted on the game-wide bus, and the champ runs
// to the finish on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "core/managers/test_game_manager.h"
#include "core/pooling/object_pool_service.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/generation/track/race_theme.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/generation/waygates/way_gate.h"
#include "race/opponents/character_data.h"
#include "race/race_fixture.h"
#include "race/runtime/characters/character_effects.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/collectibles/race_collectibles.h"
#include "race/runtime/hud/in_game_ui.h"
#include "race/runtime/joystick/joystick_game_mode.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "support/engine_test.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/ui_flow_element.h"

namespace game {
namespace {

using pellwick::services::ServicesManager;
using pellwick::services::ServiceWrapper;

/// Adds up what the pick-ups report on the game-wide bus.
class CoinCounter : public engine::Object {
public:
    void OnCollect(CollectibleGameplayCollectEvent event) {
        // Values and pick-ups are kept apart, because one event can be worth more than 1: two
        // events worth 1 and 2 give a total of 3 from 2 pick-ups.
        total += event.collectibleValue;
        ++pickUps;
    }
    int total = 0;
    int pickUps = 0;
};

// Builds the services and managers a power-grind race needs on top of the screen-flow fixture,
// with the test driving the joystick through events.
class PowerGrindRaceTest : public uiflow::testing::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The services manager is a singleton that outlives a single test, so the registry is
        // emptied here before the pool service goes in, and again in TearDown.
        ServicesManager::Instance().ResetServicesRegistry();
        auto& pools = engine::SceneObject::Create("Pools").AddComponent<pool::ObjectPoolService>();
        auto& wrapper = ServiceWrapper::Create(&engine::TypeOf<pool::ObjectPoolService>(), pools);
        ServicesManager::Instance().RegisterService(&engine::TypeOf<pool::ObjectPoolService>(),
                                                    wrapper);
        // Initialization may take several frames to complete, so frames are run until it does, ten
        // at the most. A service that never starts then fails the assertion below and does not
        // hang the test.
        auto started = wrapper.InitializeService(10);
        for (int i = 0; i < 10 && !started.IsCompleted(); ++i) RunFrames(1);
        ASSERT_TRUE(started.IsCompleted());

        engine::SceneObject& main = engine::SceneObject::Create("Main");
        // The game manager has to exist first, since the race manager and the collectible
        // generator are both registered with it. The generator is started by hand only after its
        // own registration.
        game = &main.AddComponent<TestGameManager>();
        game->SetCurrentLobbyType(LobbyType::Event);
        races = &engine::SceneObject::Create("Race").AddComponent<RaceManager>();
        game->RegisterManager(*races);
        collectibles =
            &engine::SceneObject::Create("Collectibles").AddComponent<RaceCollectibleGenerator>();
        game->RegisterManager(*collectibles);
        collectibles->DoStart();

        engine::Addressables::Instantiate("race/generation/terrain_wrapper");
        theme = engine::Resources::Load<RaceTheme>("RaceThemes/Meadow");
        ASSERT_NE(theme, nullptr);
    }

    // A failed assertion can end SetUp before the generator is made, and TearDown still runs,
    // hence the null check.
    void TearDown() override {
        // The generator leaves the main page's listeners while the screens are still known.
        if (collectibles) engine::Object::DestroyImmediate(&collectibles->GetSceneObject());
        ServicesManager::Instance().ResetServicesRegistry();
        FlowTest::TearDown();
    }

    RaceBehavior* Generate(const std::string& sequence, int racers) {
        // The generator lives only for this call, while the returned track stays in the scene.
        RuntimeRaceGenerator generator;
        return testing::GenerateRace(generator, sequence, theme, racers);
    }

    static std::vector<engine::Ref<Character>> Racers(int count) {
        std::vector<engine::Ref<Character>> racers;
        for (int i = 0; i < count; ++i) {
            engine::SceneObject& object =
                engine::Addressables::Instantiate("race/characters/opponent");
            object.SetActive(true);
            Character& racer = *object.GetComponent<Character>();
            // The first racer is the player and the others are opponents; the test relies on index
            // 0 for the champ.
            racer.isPlayer = i == 0;
            racers.emplace_back(&racer);
        }
        return racers;
    }

    // Sends one joystick reading on the game-wide bus, standing in for a finger on the screen. The
    // test uses pointerX from -1 to 1, with 0 for no sideways pull, and callers send it anew
    // before each frame.
    static void Joystick(float pointerX, bool holding) {
        auto event = std::make_shared<PointerJoystickEvent>();
        event->pointerX = pointerX;
        event->isHolding = holding;
        GameEventBus()->DispatchEvent(event);
    }

    TestGameManager* game = nullptr;
    RaceManager* races = nullptr;
    RaceCollectibleGenerator* collectibles = nullptr;
    RaceTheme* theme = nullptr;
};

TEST_F(PowerGrindRaceTest, TheFirstHoldStartsItTheJoystickSteersBetweenTheWallsAndCoinsCount) {
    const std::string sequence = "RRRR";  // a sequence the shipped layout table holds
    RaceBehavior* track = Generate(sequence, 2);
    ASSERT_NE(track, nullptr);
    // The game type and the manager's last race are both set before SetRace. Right after that call
    // the layout and the two walls are expected to be there, with no frame run in between.
    track->SetGameType(GameType::PowerGrind);
    auto race = std::make_shared<RuntimeRace>("power_grind", sequence, "", nullptr);
    race->SetResult(track);
    races->lastRace = race;

    auto racers = Racers(2);
    track->SetRace(racers);
    ASSERT_TRUE(track->IsPowerGroundRace());
    ASSERT_NE(collectibles->CurrentPremadeChunks(), nullptr) << "the race's layout is placed";
    ASSERT_EQ(collectibles->Walls().size(), 2u);
    const float middle = track->wayGates.front()->GetTransform().Position().x;
    // Starts far above any real distance so that the first wall replaces it. The smaller of the
    // two distances is kept, which makes the later checks hold against the nearer wall on either
    // side.
    float wallGap = 1e9f;
    for (const auto& wall : collectibles->Walls()) {
        wallGap = std::min(wallGap, std::abs(wall->GetTransform().Position().x - middle));
    }

    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::InGamePage);
    // Gives the page two frames to come up before its element is looked for.
    RunFrames(2);
    uiflow::UIFlowElement* page = Config(uiflow::UIIds::InGamePage).InstantiatedElement();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetSceneObject().GetComponentInChildren<InGameUI>(true), nullptr);
    CoinCounter& coins = engine::New<CoinCounter>();
    coins.SetOwner(&page->GetSceneObject());
    GameEventBus()->AddListener(&coins, &CoinCounter::OnCollect);

    // The page shows and the joystick is read, but the race waits for a hold.
    Character& player = *racers[0];
    const glm::vec3 start = player.GetTransform().Position();
    // Thirty readings without a hold: merely receiving joystick events must not start the race.
    for (int i = 0; i < 30; ++i) {
        Joystick(0, false);
        RunFrames(1);
    }
    EXPECT_FALSE(races->IsRacing());
    EXPECT_FALSE(player.isRacing);
    // Compared exactly, as even a slight drift before the first hold would mean the champ is
    // already moving.
    EXPECT_EQ(player.GetTransform().Position(), start);

    // Held hard to one side, then to the other: the champ goes sideways and stops at the walls.
    Joystick(1, true);
    EXPECT_TRUE(races->IsRacing()) << "the first hold starts the race";
    EXPECT_TRUE(player.isRacing);
    Character& opponent = *racers[1];
    float opponentWidest = 0;
    // Both extremes begin at the middle. A champ that never goes sideways leaves them there, and
    // the checks for more than 2 then fail.
    float rightmost = middle;
    float leftmost = middle;
    for (int i = 0; i < 180; ++i) {
        Joystick(1, true);
        RunFrames(1);
        rightmost = std::max(rightmost, player.GetTransform().Position().x);
        // The opponent may steer to either side, so its absolute distance from the middle is
        // tracked, through both legs of the player's steering.
        opponentWidest =
            std::max(opponentWidest, std::abs(opponent.GetTransform().Position().x - middle));
    }
    // The second leg starts from wherever the first one left the champ, so it has to cross the
    // middle before leftmost begins to fall.
    for (int i = 0; i < 180; ++i) {
        Joystick(-1, true);
        RunFrames(1);
        leftmost = std::min(leftmost, player.GetTransform().Position().x);
        opponentWidest =
            std::max(opponentWidest, std::abs(opponent.GetTransform().Position().x - middle));
    }
    EXPECT_GT(rightmost - middle, 2) << "steered to one side";
    EXPECT_GT(middle - leftmost, 2) << "and to the other";
    // The wall's distance is measured to its position, so the champ has to stay strictly short of
    // it.
    EXPECT_LT(rightmost - middle, wallGap) << "the wall stops the champ";
    EXPECT_LT(middle - leftmost, wallGap);
    EXPECT_LT(opponentWidest, wallGap) << "the opponent steers on its own inside the walls";
    // Steering must not cost the forward run: after the 360 frames of both legs the champ is more
    // than 10 further along z than at the start.
    EXPECT_GT(player.GetTransform().Position().z, start.z + 10) << "the champ ran on meanwhile";

    // A later hold starts nothing more; the champ runs to the finish on its own.
    bool finished = false;
    // At most 3600 frames, a minute at 60 frames a second, so a champ that gets stuck fails the
    // check below and does not loop forever. The pointer is held in the middle, and the loop ends
    // once the player's racing flag is cleared.
    for (int i = 0; i < 60 * 60 && !finished; ++i) {
        Joystick(0, true);
        RunFrames(1);
        finished = !player.isRacing;
    }
    EXPECT_TRUE(finished) << "the champ reached the finish";
    ASSERT_FALSE(races->charactersInOrder.empty());
    EXPECT_GT(coins.pickUps, 0) << "the champ ran through coins";
    // Follows from each event carrying a value of at least 1; a coin reported with value 0 would
    // pull the total below the count.
    EXPECT_GE(coins.total, coins.pickUps) << "each worth its value, at least 1";
    const auto* collector = player.GetComponent<CharacterCollector>();
    ASSERT_NE(collector, nullptr);
    // The collector counts per placable, so the counts are summed over all kinds. The sum may
    // exceed the reported coins, because other pick-ups are counted there too, which is why the
    // check is not for equality.
    int counted = 0;
    for (const auto& [placable, count] : collector->CollectedPlacables()) counted += count;
    EXPECT_GE(counted, coins.pickUps) << "every coin reported was a pick-up of the player";
    // The bus is game-wide, so the counter is taken off it with the same object and method it was
    // added with.
    GameEventBus()->RemoveListener(&coins, &CoinCounter::OnCollect);
}

}  // namespace
}  // namespace game
