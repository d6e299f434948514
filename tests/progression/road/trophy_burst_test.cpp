#include <gtest/gtest.h>

#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "progression/road/trophy_road_endgame_animation.h"
#include "race/runtime/effects/particle_system_actions.h"
#include "support/engine_test.h"

namespace game::testing {
namespace {

using engine::SceneObject;
using engine::render::ParticleSystem;

/// A trophy burst over a real emitter: two trophies a burst, each living a tenth of a second.
class TrophyBurstTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = &SceneObject::Create("Particles");
        burst = &SceneObject::Create("Burst", &root->GetTransform());
        emitter = &burst->AddComponent<ParticleSystem>();
        emitter->burstCount = 2;
        emitter->lifetime = 0.1f;
        auto& actions = burst->AddComponent<ParticleSystemActions>();
        actions.OnParticlesBorn.Add(&actions, engine::CallbackKey("born"), [this](int count) { born += count; });
        actions.OnParticlesDeath.Add(&actions, engine::CallbackKey("died"), [this](int count) { died += count; });
        burst->SetActive(false);
        controller = &root->AddComponent<TrophyParticlesController>();
        controller->_uiParticle = burst;
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(root);
        EngineTest::TearDown();
    }

    SceneObject* root = nullptr;
    SceneObject* burst = nullptr;
    ParticleSystem* emitter = nullptr;
    TrophyParticlesController* controller = nullptr;
    int born = 0;
    int died = 0;
};

TEST_F(TrophyBurstTest, TenTrophiesFlyAsFiveBurstsAFifthOfASecondApart) {
    controller->EnableParticles(10);
    EXPECT_TRUE(burst->ActiveSelf());
    EXPECT_EQ(emitter->cycles, 5);
    EXPECT_NEAR(emitter->interval, 0.2f, 1e-6f);
    EXPECT_NEAR(controller->EmissionTime(10), 1.0f, 1e-5f);
    RunSeconds(0.5);
    EXPECT_EQ(born, 6);
    EXPECT_GT(died, 0);
    RunSeconds(1);
    EXPECT_EQ(born, 10);
    // The last burst's trophies land too, after the emitter has stopped emitting.
    EXPECT_EQ(died, 10);
    EXPECT_FALSE(emitter->IsPlaying());
}

TEST_F(TrophyBurstTest, APauseHoldsTheTrophiesWhereTheyAre) {
    controller->EnableParticles(30);
    RunSeconds(0.3);
    const int before = born;
    const size_t flying = emitter->Particles().size();
    controller->Pause();
    RunSeconds(1);
    EXPECT_EQ(born, before);
    EXPECT_EQ(emitter->Particles().size(), flying);
    controller->Resume();
    RunSeconds(1);
    EXPECT_GT(born, before);
}

TEST_F(TrophyBurstTest, SwitchingOffClearsTheTrophiesAndHidesTheBurst) {
    controller->EnableParticles(30);
    RunSeconds(0.3);
    controller->Pause();
    const int landed = died;
    controller->DisableParticles();
    EXPECT_FALSE(burst->ActiveSelf());
    EXPECT_TRUE(emitter->Particles().empty());
    EXPECT_FALSE(emitter->IsPlaying());
    // Paused trophies do not come back frozen at the next burst.
    controller->EnableParticles(10);
    RunFrames(1);
    // The trophies taken away never landed.
    EXPECT_EQ(died, landed);
    RunSeconds(0.5);
    EXPECT_GT(born, 0);
}

TEST_F(TrophyBurstTest, ASingleTrophyMakesNoEndlessBurst) {
    // Half of one trophy truncates to no burst, which must not read as "repeat for ever".
    controller->EnableParticles(1);
    RunSeconds(1);
    EXPECT_EQ(born, 0);
    EXPECT_FALSE(emitter->IsPlaying());
}

}  // namespace
}  // namespace game::testing
