/*
 * Drives effects through Trigger, Stop and simulated frames, then checks what they wrote to their
 * target and how often they completed. An effect is built on an inactive host, watched by a
 * Completions object, triggered, and advanced with RunSeconds or RunFrames. EffectsList is tested
 * as a group over the same effects, and the pool through an activator that borrows copies of a
 * template. The engine clock's time scale is shared between tests, so the fixture puts it back
 * after each one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "support/engine_test.h"
#include "ui/service/effects/activator_effects.h"
#include "ui/service/effects/color_effects.h"
#include "ui/service/effects/effect.h"
#include "ui/service/effects/objects_pool.h"
#include "ui/service/effects/transform_effects.h"

namespace pellwick::zeruvud::effects {
namespace {

using engine::SceneObject;

/// Counts completions of effects and lists.
class Completions : public engine::Object {
public:
    void OnEffect(AEffect&) { ++effects; }
    void OnList(EffectsList&) { ++lists; }
    int effects = 0;
    int lists = 0;
};

class EffectsTest : public engine::testing::EngineTest {
protected:
    // Some tests leave the time scale at 0. Without the reset, a later test that relies on game
    // time would start frozen.
    void TearDown() override {
        engine::Clock::SetTimeScale(1);
        EngineTest::TearDown();
    }
    /// An effect set up before it wakes, as a prefab's would be.
    template <class T>
    T& Make(std::function<void(T&)> setup = nullptr) {
        SceneObject& host = SceneObject::Create(std::string(engine::TypeOf<T>().Name()));
        // The host is off before AddComponent. On an active host the component would wake inside
        // that call, before setup had filled in its target.
        host.SetActive(false);
        T& effect = host.AddComponent<T>();
        if (setup) setup(effect);
        host.SetActive(true);
        return effect;
    }
    // Counting starts when this is called, so it has to come before the Trigger whose completion
    // is wanted.
    Completions& Watch(AEffect& effect) {
        auto& completions = engine::New<Completions>();
        effect.CompletedEvent.Add(&completions, &Completions::OnEffect);
        return completions;
    }
    engine::Transform& Target() { return SceneObject::Create("Target").GetTransform(); }
};

TEST_F(EffectsTest, TriggerStrategiesDecideWhatASecondTriggerDoes) {
    struct Case {
        TriggerStrategy strategy;
        int completions;
    };
    // OVERRIDE ends the first run uncompleted and starts another, DONT_PLAY ignores the second
    // trigger, and STACK lets both runs finish, hence 1, 1 and 2.
    const Case cases[] = {{TriggerStrategy::OVERRIDE, 1},
                          {TriggerStrategy::DONT_PLAY, 1},
                          {TriggerStrategy::STACK, 2}};
    for (const Case& c : cases) {
        engine::Transform& target = Target();
        auto& shake = Make<ShakeEffect>([&](ShakeEffect& e) {
            e._toShake = &target;
            e.SetTriggerStrategy(c.strategy);
        });
        Completions& done = Watch(shake);
        shake.Trigger();
        // Short enough that the first shake is still going when the second trigger arrives;
        // otherwise the strategies could not be told apart.
        RunSeconds(0.05);
        shake.Trigger();
        RunSeconds(0.5);
        EXPECT_EQ(done.effects, c.completions) << int(c.strategy);
        EXPECT_FALSE(shake.IsPlaying()) << int(c.strategy);
        // A stacked run starts from wherever the running one had moved the target.
        if (c.strategy != TriggerStrategy::STACK)
            EXPECT_EQ(target.LocalPosition(), glm::vec3(0)) << int(c.strategy);
    }
}

TEST_F(EffectsTest, AnInactiveEffectIgnoresItsTrigger) {
    engine::Transform& target = Target();
    auto& shake = Make<ShakeEffect>([&](ShakeEffect& e) { e._toShake = &target; });
    Completions& done = Watch(shake);
    shake.SetActive(false);
    shake.Trigger();
    EXPECT_FALSE(shake.IsPlaying());
    // Long enough for a shake to have finished, had one started unnoticed.
    RunSeconds(0.5);
    EXPECT_EQ(done.effects, 0);
}

TEST_F(EffectsTest, TheDelayAndTheWorkRunOnRealTimeWhileTheGameIsFrozen) {
    engine::Transform& target = Target();
    auto& move = Make<MoveEffect>([&](MoveEffect& e) {
        e._toModify = &target;
        e._target = {4, 0, 0};
        e.SetDelay(0.5f);
    });
    Completions& done = Watch(move);
    engine::Clock::SetTimeScale(0);
    move.Trigger();
    EXPECT_TRUE(move.IsPlaying()) << "playing from the trigger, during the delay";
    // With frames of a sixtieth of a second, 27 of them make 0.45 s, just short of the 0.5 s
    // delay. The 70 that follow bring the total to about 1.6 s, past the delay and the move's own
    // 0.5 s.
    RunFrames(27);
    EXPECT_EQ(target.LocalPosition().x, 0) << "still waiting";
    RunFrames(70);
    EXPECT_EQ(target.LocalPosition().x, 4);
    EXPECT_EQ(done.effects, 1);
}

TEST_F(EffectsTest, AStopDuringTheDelayEndsTheRunBeforeItsWork) {
    engine::Transform& target = Target();
    auto& move = Make<MoveEffect>([&](MoveEffect& e) {
        e._toModify = &target;
        e._target = {4, 0, 0};
        e.SetDelay(0.3f);
    });
    Completions& done = Watch(move);
    move.Trigger();
    RunSeconds(0.1);
    move.Stop();
    // Waits well past the 0.3 s delay, so a run that had only been postponed would show up. A
    // stopped run also raises no completion.
    RunSeconds(1);
    EXPECT_EQ(target.LocalPosition().x, 0);
    EXPECT_EQ(done.effects, 0);
}

TEST_F(EffectsTest, ARunEndsWhenItsEffectIsDestroyed) {
    engine::Transform& target = Target();
    auto& move = Make<MoveEffect>([&](MoveEffect& e) {
        e._toModify = &target;
        e._target = {4, 0, 0};
        // A full second keeps the move under way at 0.2 s, when its effect is destroyed.
        e._duration = 1;
    });
    move.Trigger();
    RunSeconds(0.2);
    const float where = target.LocalPosition().x;
    // Only the effect's host is destroyed; the target lives on and can still be read. The
    // reference move dangles from here on and must not be used.
    engine::Object::DestroyImmediate(&move.GetSceneObject());
    RunSeconds(1.5);
    EXPECT_EQ(target.LocalPosition().x, where) << "nothing writes once the effect has gone";
}

TEST_F(EffectsTest, AShakeGoesBothWaysAndStopsWhereItStartedOrWhereItWasPutBack) {
    engine::Transform& target = Target();
    target.SetLocalPosition({1, 2, 3});
    auto& shake = Make<ShakeEffect>([&](ShakeEffect& e) {
        e._toShake = &target;
        e.SetEase(zemtweener::EEaseType::Linear);
    });
    shake.Trigger();
    // Both extremes start from the resting x of 1, so they widen only if the target really moves
    // to that side.
    float most = 1, least = 1;
    for (int i = 0; i < 12; ++i) {
        // Frames of 0.01 s sample the shake finely enough to catch a swing in each direction.
        RunFrames(1, 0.01);
        most = std::max(most, target.LocalPosition().x);
        least = std::min(least, target.LocalPosition().x);
    }
    EXPECT_GT(most, 1.3f);
    EXPECT_LT(least, 0.7f);
    shake.Stop();
    EXPECT_EQ(target.LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(shake.IsPlaying());
    shake.Trigger();
    RunSeconds(0.5);  // each step ends in the frame after its time
    EXPECT_EQ(target.LocalPosition(), glm::vec3(1, 2, 3));
    // The target is moved while no shake runs. If Stop wrote back a remembered start regardless,
    // the target would jump to (1, 2, 3).
    target.SetLocalPosition({5, 5, 5});
    shake.Stop();
    EXPECT_EQ(target.LocalPosition(), glm::vec3(5, 5, 5)) << "an idle shake moves nothing";
}

TEST_F(EffectsTest, ABumpTriggeredAtItsPeakStillSettlesOnItsCreationScale) {
    engine::Transform& target = Target();
    auto& bump = Make<BumpEffect>([&](BumpEffect& e) { e.toBump = &target; });
    bump.Trigger();
    RunFrames(2, 0.015);
    EXPECT_GT(target.LocalScale().x, 1.1f);
    // The target is already enlarged here. A base scale read at this trigger would leave it
    // settling above 1.
    bump.Trigger();
    RunSeconds(0.3);
    EXPECT_EQ(target.LocalScale(), glm::vec3(1));
}

TEST_F(EffectsTest, ListsReportTheLongestDurationOfTimedEntriesAndFindExactTypes) {
    engine::Transform& target = Target();
    EffectsList list;
    list.effects.push_back(&Make<BumpEffect>([&](BumpEffect& e) { e.toBump = &target; }));
    list.effects.push_back(&Make<ShakeEffect>([&](ShakeEffect& e) { e._toShake = &target; }));
    // A null entry is allowed: Duration, SetDuration and GetEffect are each called below with it
    // in the list.
    list.effects.push_back(nullptr);
    EXPECT_FLOAT_EQ(list.Duration(), 0.02f) << "a bump has no duration of the interface";
    auto& move = Make<MoveEffect>([&](MoveEffect& e) { e._toModify = &target; });
    list.effects.push_back(&move);
    // The longest entry wins: the shake has 0.02 and the move 0.5.
    EXPECT_FLOAT_EQ(list.Duration(), 0.5f);
    // Sets the timed entries only. The move goes to 1 while the bump, which lacks the interface,
    // keeps its 0.1.
    list.SetDuration(1);
    EXPECT_FLOAT_EQ(move.Duration(), 1);
    EXPECT_FLOAT_EQ(list.GetEffect<BumpEffect>()->Duration(), 0.1f);
    EXPECT_EQ(list.GetEffect<AEasingEffect>(), nullptr) << "a derived type does not match";
}

TEST_F(EffectsTest, AListCompletesOnceWhenEveryEntryHasCompleted) {
    engine::Transform& target = Target();
    EffectsList list;
    list.effects.push_back(&Make<BumpEffect>([&](BumpEffect& e) { e.toBump = &target; }));
    list.effects.push_back(&Make<ShakeEffect>([&](ShakeEffect& e) { e._toShake = &target; }));
    auto& completions = engine::New<Completions>();
    list.CompletedEvent.Add(&completions, &Completions::OnList);
    list.Trigger();
    // The bump's 0.1 s is over by now, so a list that reported its first finished entry would
    // already have counted 1.
    RunSeconds(0.12);
    EXPECT_EQ(completions.lists, 0) << "the shake is still going";
    RunSeconds(0.2);
    EXPECT_EQ(completions.lists, 1);
}

TEST_F(EffectsTest, AForeverSpinPausesWithGameTimeAndItsFirstTriggerWritesNothing) {
    engine::Transform& target = Target();
    // A start other than zero shows the difference between restoring the old rotation and clearing
    // it.
    target.SetLocalEulerAngles({0, 30, 0});
    auto& spin = Make<ForeverRotate>([&](ForeverRotate& e) {
        e._toRotate = &target;
        e._speed = {0, 90, 0};
    });
    spin.Trigger();  // OVERRIDE stops first: an unlaunched stop must not reset the rotation
    EXPECT_NEAR(target.LocalEulerAngles().y, 30, 1e-3f);
    RunSeconds(0.5);
    // 30 degrees plus 0.5 s at 90 degrees a second makes 75. The tolerance of 2 allows for about
    // one frame of turning.
    EXPECT_NEAR(target.LocalEulerAngles().y, 75, 2);
    engine::Clock::SetTimeScale(0);
    const float frozen = target.LocalEulerAngles().y;
    RunFrames(10);
    EXPECT_NEAR(target.LocalEulerAngles().y, frozen, 1e-3f);
    EXPECT_TRUE(spin.IsPlaying());
    spin.Stop();
    // Stop discards the turning done so far and puts back the rotation held before the trigger.
    EXPECT_NEAR(target.LocalEulerAngles().y, 30, 1e-3f);
}

TEST_F(EffectsTest, AForeverStanceBobsUntilStoppedAndEndsOnceItsTargetHasGone) {
    SceneObject& bobbing = SceneObject::Create("Bobbing");
    bobbing.GetTransform().SetLocalPosition({0, 1, 0});
    auto& stance =
        Make<ForeverStance>([&](ForeverStance& e) { e._toStance = &bobbing.GetTransform(); });
    Completions& done = Watch(stance);
    stance.Trigger();
    RunSeconds(0.25);
    EXPECT_GT(bobbing.GetTransform().LocalPosition().y, 1.5f);
    // Stopping is the only thing that ends this run while its target lives; time alone does not.
    RunSeconds(2);
    EXPECT_TRUE(stance.IsPlaying());
    stance.Stop();
    EXPECT_EQ(bobbing.GetTransform().LocalPosition(), glm::vec3(0, 1, 0));
    // The stopped run added nothing to the count, so the single completion expected below belongs
    // to this second run.
    stance.Trigger();
    RunSeconds(0.1);
    engine::Object::Destroy(&bobbing);
    RunSeconds(1);  // an endless loop over a gone target would hang here
    EXPECT_EQ(done.effects, 1) << "the run ends once no step has a target";
}

TEST_F(EffectsTest, AFadeFlashesHoldsAndEndsExactlyOnItsFadeColour) {
    auto& image = SceneObject::Create("Flash").AddComponent<engine::ui::Image>();
    auto& fade = Make<UIFadeEffect>([&](UIFadeEffect& e) { e._graphic = &image; });
    // The colour is written within Trigger, before a frame has run. The checks then fall at 0.4 s
    // in the hold, at 0.7 s part way through the fade, and at 1.1 s after its end.
    fade.Trigger();
    EXPECT_EQ(image.GetColor(), (engine::render::Color{1, 0, 0, 1}));
    RunSeconds(0.4);
    EXPECT_EQ(image.GetColor(), (engine::render::Color{1, 0, 0, 1}));
    RunSeconds(0.3);
    EXPECT_LT(image.GetColor().a, 1);
    EXPECT_GT(image.GetColor().a, 0);
    RunSeconds(0.4);
    EXPECT_EQ(image.GetColor(), (engine::render::Color{0, 0, 0, 0}));
    // A new trigger starts again from the flash colour although the graphic had faded out
    // completely.
    fade.Trigger();
    RunSeconds(0.2);
    fade.Stop();
    RunSeconds(1);
    EXPECT_EQ(image.GetColor(), (engine::render::Color{1, 0, 0, 1}))
        << "a stop in the hold keeps the flash";
}

TEST_F(EffectsTest, AFreezeThawsToOneWhenItEndsAndWhenItIsStopped) {
    for (const bool stopEarly : {false, true}) {
        auto& freeze = Make<FrameFreezeEffect>();
        // Starting from 0.5 shows that a thaw sets the scale to 1 and does not restore the earlier
        // value.
        engine::Clock::SetTimeScale(0.5);
        freeze.Trigger();
        EXPECT_EQ(engine::Clock::TimeScale(), 0);
        if (stopEarly) {
            RunFrames(2);
            freeze.Stop();
        } else {
            RunFrames(10);  // 0.1 s of real time passes while the game stands still
        }
        EXPECT_EQ(engine::Clock::TimeScale(), 1) << stopEarly;
    }
}

TEST_F(EffectsTest, AnActivatorShowsItsObjectForItsDuration) {
    SceneObject& shown = SceneObject::Create("Shown");
    auto& activator = Make<SceneObjectActivator>([&](SceneObjectActivator& e) {
        e._toActivate = &shown;
        // With false the effect hides its object while it runs, so the object rests active and
        // comes back when the duration is over.
        e._targetActive = false;
    });
    EXPECT_TRUE(shown.ActiveSelf()) << "put in the opposite state at creation";
    activator.Trigger();
    EXPECT_FALSE(shown.ActiveSelf());
    RunSeconds(0.6);
    EXPECT_TRUE(shown.ActiveSelf());
}

TEST_F(EffectsTest, TemplatesShowPooledCopiesEachReleasedAfterItsOwnDuration) {
    SceneObject& spark = SceneObject::Create("Spark");
    spark.SetActive(false);  // a template waits unseen
    auto& sparkTemplate = spark.AddComponent<pool::PoolableObject>();
    auto& activator = Make<TemplateEffectActivator>([&](TemplateEffectActivator& e) {
        e.templateToTrigger = &sparkTemplate;
        // STACK keeps the first copy's run alive when the second trigger comes, so two copies can
        // be out together.
        e.SetTriggerStrategy(TriggerStrategy::STACK);
    });
    pool::ObjectsPool* pool = pool::ObjectsPool::Instance();
    ASSERT_NE(pool, nullptr);
    activator.Trigger();
    // Pooled gives the copy taken by the latest trigger, so it has to be read before triggering
    // again.
    pool::PoolableObject* first = activator.Pooled();
    RunSeconds(0.5);
    activator.Trigger();
    pool::PoolableObject* second = activator.Pooled();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(pool->GetAllInUse(sparkTemplate).size(), 2u);
    // The first copy has now been out for 1.1 s and the second for 0.6 s, so only the first is due
    // back.
    RunSeconds(0.6);
    EXPECT_EQ(pool->GetAllInUse(sparkTemplate).size(), 1u);
    RunSeconds(0.6);
    EXPECT_TRUE(pool->GetAllInUse(sparkTemplate).empty());
    // This may be the very copy the activator held last. If Stop released a remembered pointer, it
    // would take the copy away from its new borrower.
    pool::PoolableObject* lent = pool->GetAvailable(sparkTemplate, false);
    ASSERT_NE(lent, nullptr);
    activator.Stop();  // after its runs ended: it holds nothing and releases nothing
    EXPECT_EQ(lent->State(), pool::PoolObjectState::IN_USE);
}

}  // namespace
}  // namespace pellwick::zeruvud::effects
