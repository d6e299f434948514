/*
 * Checks how components and startup assets are found by their exact class, how updatable assets
 * are driven by a scene component, and when timed waits end. The fixture advances the engine's
 * time through RunFrames and RunSeconds, so results depend on simulated frames. Ticker assets
 * report to one shared call log, from which the order of initialisation and destruction is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/managers/behaviour_locator.h"
#include "core/managers/startup_assets.h"
#include "core/managers/test_helpers.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"

namespace game {
namespace {

class ShopMenuProbe : public ALocatableBehaviour {
public:
    bool awoken = false;

protected:
    void DoAwake() override { awoken = true; }
};
class SpecialShopMenu : public ShopMenuProbe {};

class FontSettings : public engine::Object {};
class SoundSettings : public engine::Object {};

// The log is a function-local static that lives as long as the process, so a test must clear it
// before counting on its content.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Ticker : public AUpdatableScriptable {
public:
    void DoInit() override { Calls().push_back(Name() + " init"); }
    void DoUpdate(float seconds) override { total += seconds; }
    void Destroy() override { Calls().push_back(Name() + " destroy"); }
    float total = 0;
};

REGISTER_TYPE(ShopMenuProbe, ALocatableBehaviour) {}
REGISTER_TYPE(SpecialShopMenu, ShopMenuProbe) {}
REGISTER_TYPE(FontSettings, engine::Object) {}
REGISTER_TYPE(SoundSettings, engine::Object) {}
REGISTER_TYPE(Ticker, AUpdatableScriptable) {}

using LocatorTest = engine::testing::EngineTest;

TEST_F(LocatorTest, AnswersTheLastComponentOfExactlyTheClassAndNoneOnceItIsGone) {
    auto& first = engine::SceneObject::Create("Shop").AddComponent<ShopMenuProbe>();
    auto& second = engine::SceneObject::Create("Shop2").AddComponent<ShopMenuProbe>();
    EXPECT_TRUE(first.awoken);
    EXPECT_EQ(BehaviourLocator::Get<ShopMenuProbe>(), &second);
    EXPECT_EQ(BehaviourLocator::Get<SpecialShopMenu>(), nullptr);  // only the exact class
    engine::Object::DestroyImmediate(&second.GetSceneObject());
    // The first component is still alive, but the lookup doesn't fall back to it: once the latest
    // one is gone the answer is null until another registers.
    EXPECT_EQ(BehaviourLocator::Get<ShopMenuProbe>(), nullptr);
}

TEST_F(LocatorTest, StartupAssetsAreFoundByExactClassTheLaterOfOneClassWinning) {
    auto& fontsA = engine::New<FontSettings>();
    auto& fontsB = engine::New<FontSettings>();
    auto& registry = engine::SceneObject::Create("Startup").AddComponent<ScriptablesAtStartup>();
    registry.SetScriptables({&fontsA, &fontsB});
    EXPECT_EQ(ScriptablesAtStartup::Instance(), &registry);
    FontSettings* fonts = nullptr;
    EXPECT_TRUE(registry.TryGetScriptable(fonts));
    EXPECT_EQ(fonts, &fontsB);
    // Starts as a real asset so that the check below proves that a failed lookup overwrites the
    // caller's pointer with null.
    SoundSettings* sounds = &engine::New<SoundSettings>();
    EXPECT_FALSE(registry.TryGetScriptable(sounds));
    EXPECT_EQ(sounds, nullptr);
    engine::Object* any = nullptr;
    EXPECT_FALSE(registry.TryGetScriptable(any));  // a base class is not a key
}

TEST_F(LocatorTest, UpdatableAssetsAreInitialisedUpdatedEachFrameAndDestroyedInListOrder) {
    Calls().clear();
    auto& a = engine::New<Ticker>();
    a.SetName("a");
    auto& b = engine::New<Ticker>();
    b.SetName("b");
    auto& holder = engine::SceneObject::Create("Updatables");
    // The holder is switched off while the component is added, so the asset list is in place
    // before activation initialises the assets.
    holder.SetActive(false);
    holder.AddComponent<UpdatableScriptablesManager>().SetUpdatableScriptables({&a, &b});
    holder.SetActive(true);
    EXPECT_TRUE(a.IsInit() && b.IsInit());
    // Three frames of 0.5 seconds add up to the 1.5 that both assets must have received.
    RunFrames(3, 0.5);
    EXPECT_FLOAT_EQ(a.total, 1.5f);
    EXPECT_FLOAT_EQ(b.total, 1.5f);
    engine::Object::DestroyImmediate(&holder);
    // Destruction follows the list order too, "a" before "b", not the reverse of initialisation.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a init", "b init", "a destroy", "b destroy"}));
}

TEST_F(LocatorTest, TheWaitsEndAtTheirFirstStepWhenThereIsNothingToWaitFor) {
    // No frame is run here, so the routine must have finished within the call that started it.
    EXPECT_FALSE(UnitTestHelpers::WaitRoutine(0).IsRunning());
    EXPECT_FALSE(UnitTestHelpers::WaitUntilRoutine([] { return true; }, 60).IsRunning());
}

TEST_F(LocatorTest, TheWaitsEndAfterTheirRealTime) {
    const engine::Routine wait = UnitTestHelpers::WaitRoutine(1);
    bool never = false;
    // The condition stays false, so this wait can end only through its limit of 2 seconds.
    const engine::Routine until = UnitTestHelpers::WaitUntilRoutine([&] { return never; }, 2);
    // The checks fall at 0.9, 1.1 and 2.1 seconds, just around the ends of the two waits at 1 and
    // 2.
    RunSeconds(0.9);
    EXPECT_TRUE(wait.IsRunning());
    RunSeconds(0.2);
    EXPECT_FALSE(wait.IsRunning());
    EXPECT_TRUE(until.IsRunning());
    RunSeconds(1);
    EXPECT_FALSE(until.IsRunning());
}

TEST_F(LocatorTest, TheLongTestServiceStartsWellAtOnceAndAllowsItselfThirtySeconds) {
    auto& service = engine::New<LongTestService>();
    const auto started = service.AsyncInit();
    // A fatal check, because the result is read on the next line and exists only once the start
    // has completed.
    ASSERT_TRUE(started.IsCompleted());
    EXPECT_EQ(started.Result().Status(), pellwick::services::ServiceStatus::SUCCESS);
    EXPECT_EQ(service.InitTimeoutDelay(), 30);
    engine::Object::DestroyImmediate(&service);
}

}  // namespace
}  // namespace game
