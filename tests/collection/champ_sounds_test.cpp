// The champs' sounds over the real audio service and sound manager: a racer's gadget states and
// its flight, the footsteps its animations fire, and the lobby's turntable.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collection/characters/character_slider.h"
#include "collection/characters/character_sound.h"
#include "collection/characters/lobby_character_controller.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/test_game_manager.h"
#include "core/terrain/terrain_type.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/storage/preferences.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/ui/event_system.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/graphics/gadget_state_activators.h"
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_character_setup.h"
#include "services/audio/audio_players.h"
#include "services/audio/audio_service.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "support/allocation_counter.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/event_widgets.h"

namespace game::characters {
namespace {

using pellwick::audio::AudioService;
using pellwick::services::ServicesManager;

// Checks that the champs' sounds come out of a real audio service and sound manager, by looking up
// which clips the service's effect handlers are playing. The first fixture registers and
// initializes the service, starts the manager on it and loads the race clips. Its tests then
// trigger gadget state callbacks, terrain events or animation contacts by hand and count the clips
// by name. A second fixture needs no audio: it feeds slide events and pointer moves to the
// turntable and reads the model's angle. Both undo static or singleton state at their ends, since
// it would outlive a test.
class ChampSoundsTest : public uiflow::testing::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        ServicesManager::Instance().ResetServicesRegistry();
        audio = &engine::New<AudioService>();
        auto& wrapper =
            pellwick::services::ServiceWrapper::Create(&engine::TypeOf<AudioService>(), *audio);
        ServicesManager::Instance().RegisterService(&engine::TypeOf<AudioService>(), wrapper);
        // Result() waits for the initialization to end, so the sound manager below starts on a
        // service that is ready.
        ASSERT_EQ(wrapper.InitializeService(10).Result(),
                  pellwick::services::ServiceInitializationResponse::Success());
        main = &engine::SceneObject::Create("GameManager");
        gameManager = &main->AddComponent<TestGameManager>();
        sounds = engine::AssetDatabase::Instantiate("ui/flow/sound_manager", &main->GetTransform())
                     .GetComponent<uiflow::SoundManager>();
        gameManager->RegisterManager(*sounds);
        sounds->DoStart();
        // Clips are requested by category, and the test body expects them at once, so the frames
        // that follow run here and not in each test.
        sounds->LoadClipsForCategory("InRace");
        RunUntilLanded();
        RunFrames(2);
    }
    void TearDown() override {
        // The managers and each racer hang below this object, so destroying it takes them all
        // along. It goes first, while the audio service and its registration still exist for
        // whatever the components stop on their way out.
        engine::Object::DestroyImmediate(main);
        audio->ResetService();
        ServicesManager::Instance().ResetServicesRegistry();
        FlowTest::TearDown();
    }

    /// A racer of the shipped prefab, with the wings when asked, set up as the race sets it up.
    Character& Racer(bool isPlayer, bool withWings) {
        engine::SceneObject& object =
            engine::AssetDatabase::Instantiate("race/characters/opponent", &main->GetTransform());
        Character& racer = *object.GetComponent<Character>();
        racer.isPlayer = isPlayer;
        // The gadget has to be in place before the setup runs: the setup is what makes the racer's
        // sound follow the gadget's states, and a racer set up without one follows none.
        if (withWings) {
            engine::SceneObject& wings = engine::AssetDatabase::Instantiate(
                "race/gadgets/behaviours/gadget_wings", &object.GetTransform());
            racer.SetGadgetBehaviour(wings.GetComponent<GadgetBehaviour>());
        }
        RaceCharacterSetup::Run(racer);
        return racer;
    }
    // Needs a racer made with wings. Without a gadget there is nothing to dereference, and front()
    // of an empty list is undefined.
    GraphicGadgetStateActivator& FirstState(Character& racer) {
        return *racer.CurrentGadgetBehaviour()
                    ->GetGraphicGadgetBehaviour()
                    ->GraphicGadgetStateActivators()
                    .front();
    }
    /// The clip a handler plays, or "" once it has stopped.
    std::string Playing(int32_t handler) const {
        // An id can have no handler at all, or a handler that is no longer busy, so both are
        // checked before the clip's id is read.
        auto* playing = audio->Sfx()->GetAudioClipHandlerById(handler);
        return playing && playing->IsBusy() && playing->Data ? playing->Data->ClipId : "";
    }
    /// How many effects of clips starting with `prefix` are playing.
    int PlayingCount(const std::string& prefix) const {
        int count = 0;
        // Handlers are found by trying the ids 0 to 399, so a handler with a higher id would not
        // be counted. rfind with position 0 tests only the start of the name: "gadget_loop"
        // matches the prefix "gadget_", but not "loop". The test for an empty name matters for an
        // empty prefix, which would otherwise count every idle id.
        for (int32_t id = 0; id < 400; ++id) {
            if (Playing(id).rfind(prefix, 0) == 0 && !Playing(id).empty()) ++count;
        }
        return count;
    }
    // Sends the event on the racer's own bus and sets nothing itself. The footstep tests need a
    // current terrain and assign racer.currentTerrain directly.
    static void Terrain(Character& racer, TrackTerrain terrain) {
        auto event = std::make_shared<RaceTerrainEvent>();
        event->terrain = terrain;
        racer.EventBus().DispatchEvent(event);
    }

    AudioService* audio = nullptr;
    engine::SceneObject* main = nullptr;
    TestGameManager* gameManager = nullptr;
    uiflow::SoundManager* sounds = nullptr;
};

TEST_F(ChampSoundsTest, AGadgetStatePlaysItsStartItsLoopUntilItEndsAndItsStop) {
    Character& racer = Racer(true, true);
    auto& sound = *racer.GetComponent<CharacterSound>();
    // Stops the test here if no state is followed, as the callbacks invoked below would then reach
    // no sound.
    ASSERT_GT(sound.FollowedStates(), 0u);
    GraphicGadgetStateActivator& state = FirstState(racer);

    // Entering starts two effects together, the start clip and the loop. The component's handler
    // id is that of the loop, because the loop is the one it has to stop later.
    state.onEnter.Invoke(state);
    EXPECT_EQ(Playing(sound.GadgetHandlerId()), "gadget_loop");
    EXPECT_EQ(PlayingCount("gadget_start"), 1);
    state.onLeave.Invoke(state);
    // -1 means that no loop is held. The next check shows that the loop itself has ended too, and
    // that its id was not merely forgotten.
    EXPECT_EQ(sound.GadgetHandlerId(), -1);
    EXPECT_EQ(PlayingCount("gadget_loop"), 0);
    EXPECT_EQ(PlayingCount("gadget_stop"), 1);

    // Set up for the next race, the racer is followed once, not twice.
    RaceCharacterSetup::Run(racer);
    // No loop is playing before this call, so the count shows how many listeners answered: a
    // second subscription from the repeated setup would start two loops.
    state.onEnter.Invoke(state);
    EXPECT_EQ(PlayingCount("gadget_loop"), 1);
}

// The sound component is part of the racer's prefab even without wings, so the setup must cope
// with a missing gadget.
TEST_F(ChampSoundsTest, ARacerWithoutAGadgetFollowsNoStates) {
    Character& racer = Racer(false, false);
    EXPECT_EQ(racer.GetComponent<CharacterSound>()->FollowedStates(), 0u);
}

TEST_F(ChampSoundsTest, FlyingLoopsTheFlySoundUntilAnotherTerrainAndAPutAwayRacerStopsIt) {
    Character& racer = Racer(false, true);
    auto& sound = *racer.GetComponent<CharacterSound>();
    Terrain(racer, TrackTerrain::RUN);  // no flight to stop
    EXPECT_EQ(sound.FlyHandlerId(), -1);
    Terrain(racer, TrackTerrain::FLY);
    EXPECT_EQ(Playing(sound.FlyHandlerId()), "fly");
    Terrain(racer, TrackTerrain::FLY);  // a second fly gate keeps one loop
    // Counting the clips catches what the handler id alone would hide: a second loop started over
    // the first would leave the first one playing with no id to stop it by.
    EXPECT_EQ(PlayingCount("fly"), 1);
    Terrain(racer, TrackTerrain::SWIM);
    EXPECT_EQ(sound.FlyHandlerId(), -1);
    EXPECT_EQ(PlayingCount("fly"), 0);

    // A race that ends in the air, or in a gadget state, leaves no loop behind.
    Terrain(racer, TrackTerrain::FLY);
    GraphicGadgetStateActivator& state = FirstState(racer);
    state.onEnter.Invoke(state);
    // Neither another terrain nor onLeave comes after this, so switching the object off is the
    // only thing that can end the two loops.
    racer.GetSceneObject().SetActive(false);
    EXPECT_EQ(PlayingCount("fly"), 0);
    EXPECT_EQ(PlayingCount("gadget_loop"), 0);
}

TEST_F(ChampSoundsTest, ContactsAndNamesPickTheirPoolAndTheFlightPlaysNoStep) {
    // An id or a name without a pool gives None and not an error: 3 and "Fly" have no step sound,
    // -1 lies below the ids in use, and "run" shows that letter case counts.
    const std::pair<int, uiflow::PoolId> contacts[] = {{0, uiflow::PoolId::Run},
                                                       {1, uiflow::PoolId::Swim},
                                                       {2, uiflow::PoolId::Climb},
                                                       {3, uiflow::PoolId::None},
                                                       {-1, uiflow::PoolId::None}};
    for (const auto& [id, pool] : contacts)
        EXPECT_EQ(CharacterAnimationSound::PoolOfContact(id), pool) << id;
    const std::pair<const char*, uiflow::PoolId> names[] = {{"Run", uiflow::PoolId::Run},
                                                            {"Swim", uiflow::PoolId::Swim},
                                                            {"Climb", uiflow::PoolId::Climb},
                                                            {"Fly", uiflow::PoolId::None},
                                                            {"run", uiflow::PoolId::None}};
    for (const auto& [name, pool] : names)
        EXPECT_EQ(CharacterAnimationSound::PoolOfName(name), pool) << name;
}

TEST_F(ChampSoundsTest, ARacerIsHeardOnATerrainAndNotWhileItsGadgetStateIsOn) {
    Character& racer = Racer(true, true);
    auto& steps = *racer.GetComponentInChildren<CharacterAnimationSound>(true);
    steps.ContactPoint(CharacterAnimationSound::RunAnimationId);
    EXPECT_EQ(PlayingCount("run_"), 0) << "no terrain yet";

    // Having a terrain is what makes the racer audible, but the terrain does not pick the clip: on
    // the run terrain, PlaySound("Climb") still plays a climb clip. Of the three calls below, the
    // fly contact adds nothing, which leaves one run and one climb clip.
    racer.currentTerrain = engine::Resources::Load<TerrainType>("Terrains/run");
    steps.ContactPoint(CharacterAnimationSound::RunAnimationId);
    steps.ContactPoint(CharacterAnimationSound::FlyAnimationId);
    steps.PlaySound("Climb");
    EXPECT_EQ(PlayingCount("run_"), 1);
    EXPECT_EQ(PlayingCount("climb_"), 1);

    GraphicGadgetStateActivator& state = FirstState(racer);
    // The same swim contact is made twice, once during the state and once after it. Counts of 0
    // and then 1 show that the state silenced the first, and that leaving it lifts the silence.
    state.onEnter.Invoke(state);
    EXPECT_TRUE(steps.IsEquipmentActive());
    steps.ContactPoint(CharacterAnimationSound::SwimAnimationId);
    EXPECT_EQ(PlayingCount("swim_"), 0);
    state.onLeave.Invoke(state);
    steps.ContactPoint(CharacterAnimationSound::SwimAnimationId);
    EXPECT_EQ(PlayingCount("swim_"), 1);
}

// A race's racers step several times a second each: a step reuses a handler and its voice, so
// that once the pool has played each clip the steps allocate nothing.
TEST_F(ChampSoundsTest, ARacersStepsAllocateNothingOnceEachClipHasPlayed) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    Character& racer = Racer(false, false);
    auto& steps = *racer.GetComponentInChildren<CharacterAnimationSound>(true);
    racer.currentTerrain = engine::Resources::Load<TerrainType>("Terrains/run");
    // The frames after each contact give the clip time to end, so that its handler can be taken
    // again by the next step.
    const auto step = [&] {
        steps.ContactPoint(CharacterAnimationSound::RunAnimationId);
        RunFrames(20);
    };
    // These steps are not measured. What is allocated on first use, such as handlers and voices,
    // has to be allocated before the counter starts.
    for (int i = 0; i < 20; ++i) step();
    int heard = 0;
    // Counts the voices that start. Without it, steps that played nothing would pass the
    // allocation check as well. It is set before the counter exists, so storing the callback is
    // not measured.
    engine::audio::AudioSystem::SetStartListener(
        [&heard](const engine::audio::AudioVoice&) { ++heard; });
    size_t allocations = 0;
    {
        // The counter lives only in this block, and its result is copied out before the
        // expectations, which may allocate themselves.
        engine::testing::AllocationCounter counter;
        for (int i = 0; i < 100; ++i) step();
        allocations = counter.Count();
    }
    // The listener holds a reference to the local heard, so it must be removed before the test
    // returns.
    engine::audio::AudioSystem::SetStartListener(nullptr);
    EXPECT_EQ(heard, 100) << "every step was heard";
    EXPECT_EQ(allocations, 0u);
}

TEST_F(ChampSoundsTest, TheHomeChampIsHeardOutsideRaces) {
    engine::SceneObject& home =
        engine::AssetDatabase::Instantiate("race/characters/home_champ", &main->GetTransform());
    home.SetActive(true);
    auto& steps = *home.GetComponentInChildren<CharacterAnimationSound>(true);
    // This champ has had no race setup and no terrain, the state in which a racer stays silent,
    // and its step is heard all the same.
    steps.ContactPoint(CharacterAnimationSound::ClimbAnimationId);
    EXPECT_EQ(PlayingCount("climb_"), 1);

    // The steps pick their clips without moving the shared draws that seeded bags and races make.
    engine::Random::Seed(5);
    // The first draw after seed 5 is noted, then the seed is set again and twenty steps are
    // played. A single shared draw made by a step would shift the sequence, and the draw below
    // would almost surely differ.
    const int expected = engine::Random::Range(0, 1000000);
    engine::Random::Seed(5);
    for (int i = 0; i < 20; ++i) steps.ContactPoint(CharacterAnimationSound::RunAnimationId);
    EXPECT_EQ(engine::Random::Range(0, 1000000), expected);
}

// ---- The turntable ---------------------------------------------------------------------------

class CharacterSliderTest : public uiflow::testing::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        bus = &engine::New<events::EventBusScriptable>();
        view = &engine::SceneObject::Create("View");
        // The view stays inactive until the slider's fields are filled, so the component is first
        // enabled with its model, bus and screen in place.
        view->SetActive(false);
        model = &engine::SceneObject::Create("Champ", &view->GetTransform());
        slider = &view->AddComponent<CharacterSlider>();
        slider->playerTransform = &model->GetTransform();
        slider->_eventBusScriptable = bus;
        slider->_configs = {&Config(uiflow::UIIds::LobbyPage)};
        view->SetActive(true);
        // The flag is static and shared by every slider, so it is cleared before and after each
        // test.
        CharacterSlider::isSliding = false;
    }
    void TearDown() override {
        engine::ui::EventSystem::Dispatch({engine::ui::InputEvent::Kind::PointerUp, {0, 0}});
        // The view goes before the bus, because the slider on it still points to the bus.
        engine::Object::DestroyImmediate(view);
        engine::Object::DestroyImmediate(bus);
        CharacterSlider::isSliding = false;
        FlowTest::TearDown();
    }
    // The event names the screen it is meant for. The slider was given only the lobby page, so
    // that is the default.
    void Slide(bool sliding, uiflow::UIIds screen = uiflow::UIIds::LobbyPage) {
        ui::CharacterSlideEvent event;
        event.sliding = sliding;
        event.config = &Config(screen);
        bus->GetEventBus().DispatchEvent(event, false);
    }
    static void Pointer(float x) {
        engine::ui::EventSystem::Dispatch({engine::ui::InputEvent::Kind::PointerMove, {x, 400}});
    }
    float Angle() const { return slider->CurrentAngle(); }
    // Turns the model directly and not through the slider, so a test can start from any angle
    // without a drag.
    void SetAngle(float angle) { model->GetTransform().SetLocalEulerAngles({0, angle, 0}); }

    events::EventBusScriptable* bus = nullptr;
    engine::SceneObject* view = nullptr;
    engine::SceneObject* model = nullptr;
    CharacterSlider* slider = nullptr;
};

TEST_F(CharacterSliderTest, ADragToTheRightTurnsTheChampNegativeButNeverPastTheLimit) {
    // The pointer is placed before the slide starts, so the drag is measured from a known x.
    // Twelve to the right per frame for 240 frames ends at 100 + 2880 = 2980.
    Pointer(100);
    Slide(true);
    for (int i = 1; i <= 240; ++i) {
        Pointer(100 + 12.0f * static_cast<float>(i));
        RunFrames(1);
        ASSERT_GE(Angle(), -slider->maxAngle);
    }
    EXPECT_FLOAT_EQ(Angle(), -90);
    // Back to the left, the champ turns the other way.
    for (int i = 1; i <= 30; ++i) {
        // The first of these moves goes to 2988, still 8 to the right of 2980. The later ones go
        // left and end at 2640.
        Pointer(3000 - 12.0f * static_cast<float>(i));
        RunFrames(1);
    }
    EXPECT_GT(Angle(), -90);
}

TEST_F(CharacterSliderTest, ReleasedAt30DegreesItReturnsToRestInTheStepsItsTimeGives) {
    SetAngle(30);
    const double fixed = engine::Clock::FixedDeltaTime();
    // Two seconds are for a whole turn, so 30 degrees take 2 / 360 * 30 = 0.167 s. With a fixed
    // step of 0.02 s that would be 8.33, cut to 8 steps.
    const int steps = CharacterSlider::ReturnSteps(2, 30, 0, fixed);
    EXPECT_EQ(steps, static_cast<int>((2.0f / 360.0f) * 30.0f / fixed));
    // The return begins when a slide ends, so a slide is started and ended without moving the
    // pointer.
    Slide(true);
    Slide(false);
    EXPECT_TRUE(slider->IsReseting());
    RunSeconds(steps * fixed * 0.5);
    EXPECT_GT(Angle(), 1);
    EXPECT_LT(Angle(), 29);
    // The extra 0.1 s covers the rounding between whole frames and fixed steps.
    RunSeconds(steps * fixed * 0.5 + 0.1);
    EXPECT_FALSE(slider->IsReseting());
    EXPECT_NEAR(Angle(), 0, 1e-3);
}

TEST_F(CharacterSliderTest, AnotherScreensSlideOrOneWhileHiddenIsIgnored) {
    Slide(true, uiflow::UIIds::MainPage);
    EXPECT_FALSE(CharacterSlider::isSliding);
    // A slide sent while the view is inactive is lost, not kept for later. Once the view is active
    // again, the slider hears the next one.
    view->SetActive(false);
    Slide(true);
    EXPECT_FALSE(CharacterSlider::isSliding);
    view->SetActive(true);
    Slide(true);
    EXPECT_TRUE(CharacterSlider::isSliding);
}

TEST_F(CharacterSliderTest, AChampLeftTurnedWithNobodyHoldingItTurnsBackByItself) {
    SetAngle(-45);
    // No slide event is sent here: the slider must notice the turned model itself. At two seconds
    // a turn, 45 degrees would need 0.25 s.
    RunSeconds(1.0);
    EXPECT_NEAR(Angle(), 0, 1e-3);
    slider->ResetRotation(0);
    EXPECT_FLOAT_EQ(Angle(), 0);
}

TEST_F(CharacterSliderTest, TheLobbyControllerShowsItsChampOnlyWhileItsScreenIsOpen) {
    engine::SceneObject& champ = engine::SceneObject::Create("LobbyChamp");
    champ.SetActive(false);
    auto& controller = champ.AddComponent<LobbyCharacterController>();
    controller._configs = {&Config(uiflow::UIIds::PopupQuit)};
    // The object is switched on with its screen closed, and the controller switches it off again
    // at once. It must go on listening while inactive, or opening the screen below could not show
    // the champ.
    champ.SetActive(true);
    EXPECT_FALSE(champ.ActiveSelf());
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupQuit);
    RunFrames(5);
    EXPECT_TRUE(champ.ActiveSelf());
    uiflow::UIFlowManager::CloseElement(uiflow::UIIds::PopupQuit);
    RunFrames(5);
    EXPECT_FALSE(champ.ActiveSelf());
    // This champ is not a child of the view, so the fixture's TearDown would not destroy it.
    engine::Object::DestroyImmediate(&champ);
}

}  // namespace
}  // namespace game::characters
