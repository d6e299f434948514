/*
 * Runs the animation helpers against a live engine and checks what their callbacks record. The
 * fixture writes small clips and a controller into a temporary folder and points the asset
 * database there, so animators load them by path as they would real assets. The tests then step
 * the clock by frames or seconds, with clip lengths chosen so that a check falls clearly before or
 * after an end. The plain value functions are tested without the fixture, since they need no clock
 * or scene.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/assets/asset_database.h"
#include "engine/render/image.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "extensions/animation/animation_events_listener.h"
#include "extensions/animation/animator_utils.h"
#include "extensions/animation/value_extension.h"
#include "services/core/services_manager.h"
#include "services/threading/main_thread_executor.h"
#include "support/component_service.h"
#include "support/engine_test.h"

namespace pellwick::extensions {
namespace {

namespace fs = std::filesystem;
using engine::animation::Animator;
using tools::extensions::ValueExtension;

/// A started main-thread executor and a folder of clips: a wave of 0.5 s that raises "hit" at
/// 0.25 s, a spin of 1 s and a hop of 0.5 s.
class AnimationHelpersTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Both SetUp and TearDown clear the registry, so that no service registered by one test is
        // found by the next.
        services::ServicesManager::Instance().ResetServicesRegistry();
        services::testing::RegisterStartedComponent<MainThreadExecutor>();

        _previous = engine::AssetDatabase::Root();
        // The process id keeps test runs going on at the same time out of each other's files.
        // Tests within one process share the path, which is why TearDown removes the folder.
        _root = fs::temp_directory_path() / ("qv-anim-" + std::to_string(::getpid()));
        fs::create_directories(_root / "fx");
        engine::AssetDatabase::SetRoot(_root);
        std::ofstream(_root / "fx/wave.yaml")
            << "length: 0.5\nevents:\n  - {time: 0.25, function: Raise, text: hit}\n";
        std::ofstream(_root / "fx/spin.yaml") << "length: 1\n";
        std::ofstream(_root / "fx/hop.yaml") << "length: 0.5\n";
        // Clips are named by their path under the root without the extension: fx/spin is the file
        // fx/spin.yaml written above. The state names differ from the clip names, so Play takes
        // "Idle" while the override helpers take "fx/spin".
        std::ofstream(_root / "fx/fx.yaml")
            << "layers:\n  - name: Base\n    default: Idle\n"
               "    states: {Idle: {clip: fx/spin}, Wave: {clip: fx/wave}, Hop: {clip: fx/hop}}\n";
    }
    void TearDown() override {
        services::ServicesManager::Instance().ResetServicesRegistry();
        // The root goes back before the folder is deleted, so the database never points at a
        // folder that is gone.
        engine::AssetDatabase::SetRoot(_previous);
        fs::remove_all(_root);
        EngineTest::TearDown();
    }
    Animator& MakeAnimator() {
        engine::SceneObject& object = engine::SceneObject::Create("Prop");
        Animator& animator = object.AddComponent<Animator>();
        // Works only after SetUp has moved the root, since the controller is one of the files
        // written there.
        animator.SetController(engine::animation::AnimatorController::Load("fx/fx"));
        return animator;
    }
    fs::path _previous, _root;
};

TEST_F(AnimationHelpersTest, CountsToTheExactTargetInRealTimeEvenWhenTheGameIsPaused) {
    std::vector<int> steps;
    int finished = 0;
    ValueExtension::IncrementTo(
        0, 10, 1.0f, [&steps](int v) { steps.push_back(v); }, [&finished] { ++finished; });
    EXPECT_TRUE(steps.empty()) << "the count starts in the next frame";
    // With the game's time stopped, only a count driven by real time can advance. The scale is
    // global, so it is set back to 1 right after the frames have run.
    engine::Clock::SetTimeScale(0);
    RunFrames(70);
    engine::Clock::SetTimeScale(1);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 10);
    EXPECT_EQ(finished, 1);
    // The last pair is left out of the loop; the final value is already pinned to 10 above.
    for (size_t i = 1; i + 1 < steps.size(); ++i) EXPECT_LE(steps[i - 1], steps[i]);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 10), 1)
        << "10 only at the end: values are truncated";

    std::vector<int> down;
    // The end callback is optional and is left out here.
    ValueExtension::IncrementTo(10, 0, 0.5f, [&down](int v) { down.push_back(v); });
    RunFrames(40);
    EXPECT_EQ(down.front(), 10);
    EXPECT_EQ(down.back(), 0);
    EXPECT_NE(std::find(down.begin(), down.end(), 9), down.end()) << "9.7 gives 9";

    std::vector<glm::vec2> path;
    // The single expected entry also shows that the start value is not reported when the duration
    // is zero.
    ValueExtension::IncrementTo(glm::vec2(0, 10), glm::vec2(4, 2), 0.0f,
                                [&path](glm::vec2 v) { path.push_back(v); });
    RunFrames(2);
    EXPECT_EQ(path, (std::vector<glm::vec2>{{4, 2}})) << "no duration gives the target at once";
}

TEST(ValueExtension, ComparesRotatesAndReshapes) {
    EXPECT_TRUE(ValueExtension::AlmostEqual(1, 1.00005f, 0.0001f));
    EXPECT_FALSE(ValueExtension::AlmostEqual(1, 1.0002f, 0.0001f));
    // Rounds up, not to the nearest: 5 gives 8 although 4 is closer. Zero and negative numbers
    // give 1, and 1 << 30 is the largest power of two a 32-bit int holds, so it must come back
    // without another doubling.
    const std::pair<int, int> powers[] = {{0, 1}, {1, 1},  {5, 8},
                                          {8, 8}, {-3, 1}, {1 << 30, 1 << 30}};
    for (const auto& [i, power] : powers)
        EXPECT_EQ(ValueExtension::GetClosestPowerOf2(i), power) << i;
    // Padding is added on both sides: x goes from 10 to 5 and the width from 100 to 100 + 2 * 5 =
    // 110.
    EXPECT_EQ(ValueExtension::WithPadding({10, 10, 100, 50}, 5), (engine::ui::Rect{5, 5, 110, 60}));
    // The centre stays in place: half of 100 is 50, so the corner moves in by (100 - 50) / 2 = 25.
    EXPECT_EQ(ValueExtension::Rescaled({0, 0, 100, 100}, 0.5f), (engine::ui::Rect{25, 25, 50, 50}));
    const glm::vec2 turned = ValueExtension::Rotate({1, 0}, 90);
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.y, 1, 1e-6);
    EXPECT_NEAR(ValueExtension::DegreeToVector2(180).x, -1, 1e-6);
    // Bytes are pairs of hex digits split by dashes, in either case. A digit outside hex or an
    // empty pair throws instead of being skipped.
    EXPECT_EQ(ValueExtension::ToByteArray("0A-ff-10"), (std::vector<uint8_t>{10, 255, 16}));
    EXPECT_THROW(ValueExtension::ToByteArray("0A-G1"), std::invalid_argument);
    EXPECT_THROW(ValueExtension::ToByteArray("0A--10"), std::invalid_argument);
    engine::render::Image picture(6, 4, engine::render::Color{1, 0, 0, 1});
    const std::vector<uint8_t> png = engine::render::EncodePng(picture);
    const auto made = ValueExtension::ToSprite(png, 3, 2);
    EXPECT_EQ(made.texture->Width(), 6) << "the texture takes the picture's size";
    EXPECT_EQ(made.sprite.region.width, 3);
    EXPECT_EQ(made.sprite.size, glm::vec2(3, 2));
    EXPECT_EQ(made.sprite.pivot, ValueExtension::centeredPivot);
    EXPECT_THROW(ValueExtension::ToTexture2D({1, 2}, 2, 2), engine::render::ImageError);
    // The result is random, so only its bounds can be checked; a negative limit bounds the size
    // just as a positive one does.
    const glm::vec2 random = ValueExtension::Random({100, 100}, -2, 3);
    EXPECT_TRUE(std::abs(random.x) <= 2 && std::abs(random.y) <= 3);
}

TEST_F(AnimationHelpersTest, RelaysClipEventsToNamedAndGenericListeners) {
    Animator& animator = MakeAnimator();
    auto& listener = animator.GetSceneObject().AddComponent<AnimationEventsListener>();
    std::vector<std::string> heard;
    // Kept in a variable because removal needs the same listener again. It is added first, so an
    // exception that escaped would keep the two after it from being called.
    const AnimationEventsListener::Listener failing(
        &listener, "failing", []() { throw std::runtime_error("listener broke"); });
    listener.AddEventListener("hit", failing);
    listener.AddEventListener("hit", {&listener, "named", [&heard] { heard.push_back("named"); }});
    listener.AddGenericListener(
        {&listener, "any", [&heard](const std::string& name) { heard.push_back("any:" + name); }});
    animator.Play("Wave");
    // Long enough to pass the event at 0.25 s, short enough to stop before the clip ends at 0.5 s,
    // so one event is expected.
    RunSeconds(0.4);
    EXPECT_EQ(heard, (std::vector<std::string>{"named", "any:hit"}))
        << "the clip's event reached both, past the listener that threw";

    heard.clear();
    listener.RemoveEventListener("hit", failing);
    // No named listener is registered for this name, yet the generic one still hears it.
    listener.Raise("other");
    EXPECT_EQ(heard, (std::vector<std::string>{"any:other"}));

    // A listener that unregisters itself while it is called ends nothing: the raise goes on.
    heard.clear();
    AnimationEventsListener* self = &listener;
    const AnimationEventsListener::Listener leaving(&listener, "leaving",
                                                    [&heard] { heard.push_back("leaving"); });
    listener.AddEventListener("land", leaving);
    // Removes an entry that stands before it in the list while the list is being called. A walk by
    // index over the live list would then skip "last". The second raise asks for the same removal
    // again, which must do nothing.
    listener.AddEventListener("land", {&listener, "remover", [&heard, self, leaving] {
                                           heard.push_back("remover");
                                           self->RemoveEventListener("land", leaving);
                                       }});
    listener.AddEventListener("land", {&listener, "last", [&heard] { heard.push_back("last"); }});
    listener.Raise("land");
    listener.Raise("land");
    EXPECT_EQ(heard, (std::vector<std::string>{"leaving", "remover", "last", "any:land", "remover",
                                               "last", "any:land"}));
}

TEST_F(AnimationHelpersTest, WaitsForAStateToEndOrBeReplaced) {
    Animator& animator = MakeAnimator();
    const engine::Routine wait = AnimatorUtils::PlayAndWaitAnimationEnd(&animator, "Hop");
    EXPECT_EQ(animator.CurrentStateName(), "Hop");
    // Hop lasts 0.5 s: the wait still runs at 0.3 s and is over by 0.6 s.
    RunSeconds(0.3);
    EXPECT_TRUE(wait.IsRunning());
    RunSeconds(0.3);
    EXPECT_FALSE(wait.IsRunning());

    // Idle plays a clip of 1 s, so the few frames below cannot end the wait by running it out;
    // only the change to Wave can.
    const engine::Routine replaced = AnimatorUtils::PlayAndWaitAnimationEnd(&animator, "Idle");
    RunFrames(2);
    animator.Play("Wave");
    RunFrames(2);
    EXPECT_FALSE(replaced.IsRunning()) << "another state ends the wait early";
}

TEST_F(AnimationHelpersTest, RunsActionsWhenTheCurrentOrNextClipEnds) {
    Animator& animator = MakeAnimator();
    animator.Play("Hop");
    int current = 0;
    AnimatorControllerExtensions::OnClipFinished(animator, 0, [&current] { ++current; });
    RunSeconds(0.45);
    EXPECT_EQ(current, 0);
    RunSeconds(0.1);
    EXPECT_EQ(current, 1);

    int next = 0;
    animator.Play("Idle");
    // Idle's clip is skipped and the one after it is timed from its own start. Hop begins at 0.3
    // s, so nothing has fired at 0.7 s, and it has by 0.9 s. Idle's 1 s would not be up by then,
    // so the call can only come from Hop.
    AnimatorControllerExtensions::OnNextClipFinished(animator, 0, [&next] { ++next; });
    RunSeconds(0.3);
    animator.Play("Hop");
    RunSeconds(0.4);
    EXPECT_EQ(next, 0);
    RunSeconds(0.2);
    EXPECT_EQ(next, 1);

    int sameFrame = 0;
    animator.Play("Idle");
    // The helper has to note the current clip during the call itself. If it first looked a frame
    // later, it would take Hop for the current clip and wait for yet another.
    AnimatorControllerExtensions::OnNextClipFinished(animator, 0, [&sameFrame] { ++sameFrame; });
    animator.Play("Hop");
    RunSeconds(0.6);
    EXPECT_EQ(sameFrame, 1) << "a change in the frame of the call is the next clip";

    // An animator without a controller has no clip to wait for, so the action is dropped, not run
    // at once.
    Animator& empty = engine::SceneObject::Create("Empty").AddComponent<Animator>();
    int never = 0;
    AnimatorControllerExtensions::OnClipFinished(empty, 0, [&never] { ++never; });
    EXPECT_FALSE(AnimatorControllerExtensions::GetCurrentClipInfo(empty).has_value());
    RunSeconds(1);
    EXPECT_EQ(never, 0);
}

TEST_F(AnimationHelpersTest, ReplacesClipsByName) {
    auto overrides = AnimatorControllerExtensions::GetOverrideController(
        engine::animation::AnimatorController::Load("fx/fx"));
    const auto before = overrides.GetOverrides();
    AnimatorControllerExtensions::ReplaceAnimationBy(overrides, "fx/none", "fx/hop");
    EXPECT_EQ(overrides.GetOverrides(), before)
        << "an unknown name applies the overrides unchanged";
    AnimatorControllerExtensions::ReplaceAnimationBy(overrides, "fx/spin", "fx/wave");
    // Changes only the clips named in the map; the replacement of fx/spin made just before has to
    // survive it.
    AnimatorControllerExtensions::ReplaceAllAnimationsBy(overrides, {{"fx/hop", "fx/spin"}});

    // Copied into this type because it looks an entry up by the base clip's name, where
    // GetOverrides gives pairs to walk through.
    AnimationClipOverrides read(overrides.OverridesCount());
    for (const auto& entry : overrides.GetOverrides()) read.push_back(entry);
    EXPECT_EQ(read["fx/spin"], "fx/wave");
    EXPECT_EQ(read["fx/hop"], "fx/spin");
    EXPECT_EQ(read["fx/wave"], "");

    Animator& animator = MakeAnimator();
    overrides.ApplyTo(animator);
    animator.Play("Idle");
    // The length tells the clips apart: fx/spin lasts 1 s and fx/wave 0.5 s.
    EXPECT_EQ(animator.CurrentClip()->Length(), 0.5f) << "the spin state plays the wave";

    // Given one name instead of a map, it sets every entry, including those replaced earlier.
    AnimatorControllerExtensions::ReplaceAllAnimationsBy(overrides, std::string("fx/hop"));
    for (const auto& [base, clip] : overrides.GetOverrides()) EXPECT_EQ(clip, "fx/hop") << base;
}

}  // namespace
}  // namespace pellwick::extensions
