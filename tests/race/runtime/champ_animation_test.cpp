// A champ's animation: the move state per terrain with its effect, the idle and finish poses,
// the saved parameters around a rebind, and the home champ's training poses.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "progression/training/training_assets.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/home_champ_animation.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "support/engine_test.h"

namespace game {
namespace {

using ChampAnimationTest = engine::testing::EngineTest;
using engine::animation::Animator;

// Instantiates the opponent prefab and activates it before handing it out. The component is
// dereferenced without a check, so the prefab has to carry a CharacterAnimator. The scene owns the
// object, and a caller keeps just the reference.
CharacterAnimator& NewChamp() {
    engine::SceneObject& object = engine::Addressables::Instantiate("race/characters/opponent");
    object.SetActive(true);
    return *object.GetComponent<CharacterAnimator>();
}

// A terrain without an effect object counts as not shown. A missing effect therefore passes the
// checks for hidden effects and fails the one for its own terrain.
bool Shown(const CharacterAnimator& champ, TrackTerrain terrain) {
    const engine::SceneObject* fx = champ.TerrainFx(terrain);
    return fx && fx->ActiveSelf();
}

TEST_F(ChampAnimationTest, EachTerrainPlaysItsOwnClipAndShowsOnlyItsEffect) {
    CharacterAnimator& champ = NewChamp();
    Animator* animator = champ.Animator();
    ASSERT_NE(animator, nullptr);
    // Pairs a terrain with the state name expected for it. The same table serves as the outer loop
    // and as the list of effects to check.
    const std::pair<TrackTerrain, const char*> cases[] = {{TrackTerrain::RUN, "Run"},
                                                          {TrackTerrain::SWIM, "Swim"},
                                                          {TrackTerrain::CLIMB, "Climb"},
                                                          {TrackTerrain::FLY, "Fly"}};
    for (const auto& [terrain, state] : cases) {
        champ.SetMoveState(terrain);
        // The state name changes as the animator updates, so frames have to run before it is read.
        // Parameters can be read straight after the call that sets them.
        RunFrames(2);
        EXPECT_EQ(animator->CurrentStateName(), state);
        // A plain move leaves the gadget variant at 1; a gadget state may put another value there,
        // such as the 2.5 in the rebind test below.
        EXPECT_EQ(animator->GetFloat(CharacterAnimator::GADGET_VARIANT_STATE), 1.0f);
        // With four terrains this makes sixteen checks in all. From the second round on they also
        // prove that the move to a new terrain switches the previous effect off: after SWIM, the
        // RUN effect has to be hidden again.
        for (const auto& [other, name] : cases) EXPECT_EQ(Shown(champ, other), other == terrain);
    }
}

TEST_F(ChampAnimationTest, AGadgetStateHidesTheTerrainEffectsUntilTheNextIdle) {
    CharacterAnimator& champ = NewChamp();
    champ.SetMoveState(TrackTerrain::RUN);
    // The flag is raised while the RUN effect is already showing, so the next move has two jobs:
    // to hide RUN and to keep SWIM from appearing.
    champ.IsGadgetActive = true;
    champ.SetMoveState(TrackTerrain::SWIM);
    EXPECT_FALSE(Shown(champ, TrackTerrain::SWIM));
    EXPECT_FALSE(Shown(champ, TrackTerrain::RUN));
    // Going idle is what lowers the flag here. Without that, the second move to SWIM would be as
    // silent as the first.
    champ.SetIdleState(IdleType::IDLE);
    EXPECT_FALSE(champ.IsGadgetActive);
    champ.SetMoveState(TrackTerrain::SWIM);
    EXPECT_TRUE(Shown(champ, TrackTerrain::SWIM));
}

TEST_F(ChampAnimationTest, TheFinishPosesPlayOnceAndHideTheEffects) {
    CharacterAnimator& champ = NewChamp();
    Animator* animator = champ.Animator();
    champ.SetMoveState(TrackTerrain::FLY);
    RunFrames(1);
    // The parameters and the effect are checked before a frame runs, because SetIdleState changes
    // them at once. WIN reaches the animator as the integer 3.
    champ.SetIdleState(IdleType::WIN);
    EXPECT_FALSE(animator->GetBool(CharacterAnimator::IS_MOVING));
    EXPECT_EQ(animator->GetInteger(CharacterAnimator::IDLE_STATE), 3);
    EXPECT_FALSE(Shown(champ, TrackTerrain::FLY));
    RunFrames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Win");
    // Thirty more frames show that the pose holds and does not slip back to another state by
    // itself.
    RunFrames(30);
    EXPECT_EQ(animator->CurrentStateName(), "Win");
    // The next two poses are asked for straight from the previous one, with no move between them,
    // so a finish pose must be able to give way to another.
    champ.SetIdleState(IdleType::THINK);
    RunFrames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Think");
    champ.SetIdleState(IdleType::LOSE);
    RunFrames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Lose");
    // Unscaled updating keeps the pose moving while the game clock stands still.
    champ.ChangeUpdateMode(true);
    EXPECT_EQ(animator->updateMode, Animator::UpdateMode::UnscaledTime);
}

TEST_F(ChampAnimationTest, ARebindWithSavingKeepsEveryParameter) {
    CharacterAnimator& champ = NewChamp();
    Animator* animator = champ.Animator();
    // The values differ from those of a plain move, so a rebind that lost them would show: the
    // variant is 2.5 instead of 1, and both gadget flags are on.
    champ.SetAnimatorGadgetState(true, TrackTerrain::CLIMB, 2.5f, true);
    champ.SetCharacterAnimationSpeed(1.75f);
    // Written on the animator itself, past the champ, so the rebind has to read the live
    // parameters and cannot rely on values the champ was given.
    animator->SetInteger(CharacterAnimator::IDLE_STATE, 5);
    champ.Rebind(true);
    EXPECT_TRUE(animator->GetBool(CharacterAnimator::IS_GADGET));
    EXPECT_TRUE(animator->GetBool(CharacterAnimator::GADGET_HAS_ENTRY_STATE));
    EXPECT_TRUE(animator->GetBool(CharacterAnimator::IS_MOVING));
    // CLIMB, passed in through SetAnimatorGadgetState, is held by the animator as the integer 3.
    EXPECT_EQ(animator->GetInteger(CharacterAnimator::TERRAIN_TYPE), 3);
    EXPECT_EQ(animator->GetInteger(CharacterAnimator::IDLE_STATE), 5);
    EXPECT_EQ(animator->GetFloat(CharacterAnimator::GADGET_VARIANT_STATE), 2.5f);
    EXPECT_EQ(animator->GetFloat(CharacterAnimator::SPEED_MULTIPLIER), 1.75f);
    // An empty trigger name and NO_TRIGGER are both accepted, and the state expected two frames
    // later is the same with these calls in between.
    champ.PlayTrigger("");
    champ.PlayTrigger(CharacterAnimator::NO_TRIGGER);
    RunFrames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Rejection");
}

TEST_F(ChampAnimationTest, WithoutAControllerTheAnimatorOnlyClearsTheGadgetFlag) {
    // The component sits on an object with nothing else added, so the calls below have to cope
    // with an absent controller and absent effects.
    auto& champ = engine::SceneObject::Create("Bare").AddComponent<CharacterAnimator>();
    champ.IsGadgetActive = true;
    champ.SetMoveState(TrackTerrain::RUN);
    champ.SetIdleState(IdleType::WIN);
    champ.Rebind(true);
    EXPECT_FALSE(champ.IsGadgetActive);
    EXPECT_EQ(champ.TerrainFx(TrackTerrain::RUN), nullptr);
    EXPECT_EQ(champ.CharacterAnimatorController(), nullptr);
}

TEST_F(ChampAnimationTest, TheHomeChampPosesByItsTrainingSlots) {
    engine::SceneObject& home = engine::Addressables::Instantiate("race/characters/home_champ");
    auto& homeChamp = *home.GetComponent<HomeCharacterAnimator>();
    engine::SceneObject& runBag = *home.Find("Props/RunBag");
    engine::SceneObject& epicFly = *home.Find("Props/FlyBag");
    // Ties the fourth prop to one rarity, so that the fly pack below has to match on rarity as
    // well as on terrain.
    homeChamp.trainingProps[3].rarity = "epic";
    Animator* animator = homeChamp._characterAnimator->Animator();
    ASSERT_NE(animator, nullptr);

    // With nothing to collect, no free slot and no pack in training, the champ falls to the pose
    // that starts a training.
    homeChamp.InitCharacterAnimator({.readyToCollect = false, .hasEmptySlot = false});
    EXPECT_EQ(animator->GetInteger(HomeCharacterAnimator::CharacterIdleInt),
              HomeCharacterAnimator::IDLE_START_TRAINING);
    homeChamp.InitCharacterAnimator({.hasEmptySlot = true});
    EXPECT_EQ(animator->GetInteger(HomeCharacterAnimator::CharacterIdleInt),
              HomeCharacterAnimator::IDLE_POSE);
    // The pack says EPIC and the prop says epic, so the rarity has to match regardless of case. A
    // running pack sets the state integer and the bool besides showing its prop.
    homeChamp.InitCharacterAnimator({.inProgress = TrainingPack{"fly", "EPIC"}});
    EXPECT_TRUE(epicFly.ActiveSelf());
    EXPECT_FALSE(runBag.ActiveSelf());
    EXPECT_EQ(animator->GetInteger(HomeCharacterAnimator::CharacterStateInt),
              HomeCharacterAnimator::FLY_POSE);
    EXPECT_TRUE(animator->GetBool(HomeCharacterAnimator::CharacterBool));
    // Its object goes back to how it was: inactive until one of its screens opens.
    EXPECT_FALSE(home.ActiveSelf());
    // A swim pack of legendary rarity gets the run bag as its prop instead of null.
    EXPECT_EQ(homeChamp.FindProp({"swim", "legendary"}), &runBag);
    // A reward to collect outranks a pack in progress: the finish pose is chosen, the bool drops
    // and the run bag stays hidden although a run pack is given.
    homeChamp.InitCharacterAnimator({.readyToCollect = true, .inProgress = TrainingPack{"run", "common"}});
    EXPECT_EQ(animator->GetInteger(HomeCharacterAnimator::CharacterIdleInt),
              HomeCharacterAnimator::FINISH_POSE);
    EXPECT_FALSE(animator->GetBool(HomeCharacterAnimator::CharacterBool));
    EXPECT_FALSE(runBag.ActiveSelf());
    // An unknown terrain name gives an empty optional, so callers have to check before using a
    // pose.
    EXPECT_FALSE(HomeCharacterAnimator::PoseOf("lava").has_value());
}

// A level-up popup's call for the win pose reaches the home champ over the game's bus, even
// while it trains: the bag's prop goes and the finish pose plays; once gone it hears no more.
TEST_F(ChampAnimationTest, TheHomeChampStrikesItsWinPoseWhenALevelUpAsksForIt) {
    engine::SceneObject& home = engine::Addressables::Instantiate("race/characters/home_champ");
    auto& homeChamp = *home.GetComponent<HomeCharacterAnimator>();
    Animator* animator = homeChamp._characterAnimator->Animator();
    ASSERT_NE(animator, nullptr);
    homeChamp.InitCharacterAnimator({.inProgress = TrainingPack{"run", "common"}});
    engine::SceneObject& runBag = *home.Find("Props/RunBag");
    // Makes sure the bag is out first; otherwise finding it hidden after the event would prove
    // nothing.
    ASSERT_TRUE(runBag.ActiveSelf());
    events::EventBus* bus = GameEventBus();
    ASSERT_NE(bus, nullptr);
    bus->DispatchEvent(training::events::PlayHomeWinStateEvent{});
    // No frame runs between the dispatch and these checks, so the listener must do its work inside
    // DispatchEvent.
    EXPECT_EQ(animator->GetInteger(HomeCharacterAnimator::CharacterIdleInt),
              HomeCharacterAnimator::FINISH_POSE);
    EXPECT_FALSE(animator->GetBool(HomeCharacterAnimator::CharacterBool));
    EXPECT_FALSE(runBag.ActiveSelf());
    // Destroyed at once and not at the end of a frame, so the champ is already gone when the
    // second event goes out.
    engine::Object::DestroyImmediate(&home);
    bus->DispatchEvent(training::events::PlayHomeWinStateEvent{});  // no listener left behind
}

TEST_F(ChampAnimationTest, AStateHelperDrawsItsNumberOnEntry) {
    CharacterAnimator& champ = NewChamp();
    Animator* animator = champ.Animator();
    engine::SceneObject& helpers = engine::SceneObject::Create("Helpers");
    // Kept inactive while the fields are filled in, so the helper starts with its animator, state
    // and key already set.
    helpers.SetActive(false);
    auto& draw = helpers.AddComponent<RandomIntStateMachineBehaviour>();
    draw.animator = animator;
    draw.state = "Swim";
    draw.key = "IdleState";
    // The upper bound is exclusive: from 7 up to 8 the one integer that can be drawn is 7, which
    // makes the random result predictable.
    draw.min = 7;
    draw.max = 8;
    helpers.SetActive(true);
    champ.SetMoveState(TrackTerrain::RUN);
    RunFrames(2);
    // Entering Run leaves the number at 0, because the helper is bound to Swim.
    EXPECT_EQ(animator->GetInteger("IdleState"), 0);
    champ.SetMoveState(TrackTerrain::SWIM);
    RunFrames(2);
    EXPECT_EQ(animator->GetInteger("IdleState"), 7);
}

}  // namespace
}  // namespace game
