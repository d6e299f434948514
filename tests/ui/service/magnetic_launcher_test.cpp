/*
 * Launches copies of a template item from a start point to a target and checks what lands, how
 * often, and what returns to the pool. The fixture builds the launcher on an inactive root, so a
 * test can still change the configuration before Begin switches the root on and the pool is
 * filled. Simulated time then carries the items along, while a counter hooked to the launcher's
 * callbacks records each landing and each finished launch. The expectations compare that record
 * with the launcher's own free and in-flight counts. The later tests cover a layout pass during a
 * flight and the item and point helpers by themselves.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"
#include "ui/service/magnetic/magnetic_launcher.h"

namespace pellwick::dozevora_razid {
namespace {

using engine::SceneObject;

/// Counts a launcher's events.
class Counter : public engine::Object {
public:
    void ItemStart(int, MagneticItem*) { ++starts; }
    void ItemEnd(int index, MagneticItem* item) {
        ends.push_back(index);
        // A set keeps each item once, so comparing its size with that of ends shows whether one
        // item landed twice.
        landed.insert(item);
    }
    // The id is the launch's running number: 1 for the first launch of a launcher, 2 for the next.
    void GlobalEnd(int id) { globalEnds.push_back(id); }
    void SpawnEnd(int) { ++spawnEnds; }
    int starts = 0;
    int spawnEnds = 0;
    std::vector<int> ends;
    std::vector<int> globalEnds;
    std::set<MagneticItem*> landed;
};

// Every test gets a fresh launcher, counter and configuration. Tests adjust the configuration
// first, then call Begin, then launch.
class MagneticLauncherTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fixed seed makes the random draws repeat from run to run.
        engine::Random::Seed(7);
        config = &engine::New<MagneticConfig>();
        SceneObject& root = SceneObject::Create("Launcher");
        // Kept inactive while the fields below are filled, so the launcher does not start with
        // half of its references set.
        root.SetActive(false);
        start = &SceneObject::Create("Start", &root.GetTransform()).GetTransform();
        target = &SceneObject::Create("Target", &root.GetTransform()).GetTransform();
        target->SetPosition({0, 800, 0});
        SceneObject& item = SceneObject::Create("Coin", &root.GetTransform());
        auto& image =
            SceneObject::Create("Image", &item.GetTransform()).AddComponent<engine::ui::Image>();
        // An alpha that is neither 0 nor 1 lets a test tell a restored template colour from a
        // fully faded or fully opaque one.
        image.SetColor({1, 1, 1, 0.75f});
        auto& magnetic = item.AddComponent<MagneticItem>();
        magnetic.graphic = &image;
        // The template is switched off itself, not only through its root, so it stays hidden when
        // Begin activates the root.
        item.SetActive(false);
        launcher = &root.AddComponent<MagneticLauncher>();
        launcher->magneticConfig = config;
        launcher->startGraphicAnimation = start;
        launcher->targetGraphicAnimation = target;
        launcher->template_ = &magnetic;
        launcher->shakeGraphicOnEnd = target;
        counter = &engine::New<Counter>();
        launcher->animationCallbacks.onItemAnimationStart.Add(counter, &Counter::ItemStart);
        launcher->animationCallbacks.onItemAnimationEnd.Add(counter, &Counter::ItemEnd);
        launcher->animationCallbacks.onGlobalAnimationEnd.Add(counter, &Counter::GlobalEnd);
        launcher->spawnCallbacks.onGlobalSpawnEnd.Add(counter, &Counter::SpawnEnd);
    }

    // Must come after the last change to the setup and before the first launch.
    void Begin() { launcher->GetSceneObject().SetActive(true); }

    MagneticConfig* config = nullptr;
    MagneticLauncher* launcher = nullptr;
    engine::Transform* start = nullptr;
    engine::Transform* target = nullptr;
    Counter* counter = nullptr;
};

// Runs on the untouched configuration: 15 copies in the pool and 15 items in a launch, so the pool
// is exactly used up and filled again.
TEST_F(MagneticLauncherTest, ANewConfigurationLaunchesFifteenItemsThatAllLandOnce) {
    Begin();
    EXPECT_EQ(launcher->FreeCount(), 15u) << "the pool starts with its copies";
    launcher->AnimateItems();
    // Long enough for the spawn delays and the last flight; the counts below hold only once
    // everything has landed.
    RunSeconds(4);
    EXPECT_EQ(counter->starts, 15);
    EXPECT_EQ(counter->ends.size(), 15u);
    // Fifteen landings raise one global end, and it carries launch number 1.
    EXPECT_EQ(counter->globalEnds, (std::vector<int>{1}));
    EXPECT_EQ(launcher->InFlightCount(), 0u);
    EXPECT_EQ(launcher->FreeCount(), 15u);
    for (MagneticItem* item : counter->landed) {
        EXPECT_FALSE(item->GetSceneObject().ActiveSelf());
        EXPECT_FLOAT_EQ(item->Color().a, 0.75f) << "back to the template's alpha";
    }
}

// Asks for 20 items from a pool of 15, so five more copies are needed.
TEST_F(MagneticLauncherTest, ALaunchLargerThanThePoolMakesItsCopiesWhenItBegins) {
    Begin();
    launcher->AnimateItems(20);
    // One item is on its way, the others wait in the pool: none is made during the launch.
    EXPECT_EQ(launcher->InFlightCount(), 1u);
    // 1 in flight and 19 free make 20 straight after the call, before a single frame has run.
    EXPECT_EQ(launcher->InFlightCount() + launcher->FreeCount(), 20u);
    RunSeconds(5);
    EXPECT_EQ(counter->ends.size(), 20u);
    // Twenty landings by twenty different items: no copy flew twice to make up the number.
    EXPECT_EQ(counter->landed.size(), 20u);
    EXPECT_EQ(launcher->FreeCount(), 20u);
    for (MagneticItem* item : counter->landed) EXPECT_FALSE(item->GetSceneObject().ActiveSelf());
}

// One argument is an exact count; two are an inclusive range from which the count is drawn.
TEST_F(MagneticLauncherTest, ACountGivenIsExactAndARangeStaysInside) {
    Begin();
    launcher->AnimateItems(5);
    RunSeconds(3);
    EXPECT_EQ(counter->ends.size(), 5u);
    // Ten rounds, because a single draw could fall inside the range by luck.
    for (int i = 0; i < 10; ++i) {
        // The record grows across launches, so each round starts it afresh. The three seconds
        // below must outlast the round, or a late landing would count towards the next one.
        counter->ends.clear();
        launcher->AnimateItems(3, 8);
        RunSeconds(3);
        EXPECT_GE(counter->ends.size(), 3u);
        EXPECT_LE(counter->ends.size(), 8u);
    }
}

TEST_F(MagneticLauncherTest, InstantCompletionLandsEachItemOnceAndLateTweensLandNothing) {
    config->minItems = config->maxItems = 6;
    // Without delays all six items are in flight within the ten frames below, which the completion
    // needs in order to land them all in one call.
    config->spawn.minItemDelay = config->spawn.maxItemDelay = 0;
    Begin();
    launcher->AnimateItems();
    RunFrames(10);
    ASSERT_EQ(launcher->InFlightCount(), 6u);
    launcher->InstantCompleteMovingItems();
    // The landings are reported during the call itself, in launch order, followed by the global
    // end.
    EXPECT_EQ(counter->ends, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(counter->globalEnds, (std::vector<int>{1}));
    // The flights' tweens ended with the items: nothing lands a second time.
    RunSeconds(2);
    EXPECT_EQ(counter->ends.size(), 6u);
    EXPECT_EQ(counter->globalEnds.size(), 1u);
    // The pool still holds 15 although a launch takes only six: its size does not follow the
    // configured item count.
    EXPECT_EQ(launcher->FreeCount(), 15u);

    // The next launch reuses the same items, each counted once.
    counter->landed.clear();
    launcher->AnimateItems();
    RunSeconds(3);
    // ends was not cleared, so it holds 6 + 6 = 12, while landed was emptied and shows this launch
    // alone.
    EXPECT_EQ(counter->ends.size(), 12u);
    EXPECT_EQ(counter->landed.size(), 6u) << "six items, each landing once";
    EXPECT_EQ(launcher->FreeCount(), 15u) << "no copy was made: the pool was reused";
    EXPECT_EQ(counter->globalEnds, (std::vector<int>{1, 2}));
}

// Stopping differs from instant completion: the items go back to the pool, but neither item ends
// nor a global end are raised.
TEST_F(MagneticLauncherTest, AStopReturnsItemsSilentlyAndTheNextLaunchReusesThem) {
    config->minItems = config->maxItems = 4;
    Begin();
    launcher->AnimateItems();
    RunFrames(3);
    launcher->StopAndHideMovingItems();
    EXPECT_EQ(launcher->InFlightCount(), 0u);
    RunSeconds(2);
    EXPECT_TRUE(counter->ends.empty());
    EXPECT_TRUE(counter->globalEnds.empty());
    launcher->AnimateItems(2);
    RunFrames(10);
    EXPECT_EQ(launcher->InFlightCount(), 2u);
    RunSeconds(2);
    EXPECT_EQ(counter->ends.size(), 2u);
    // The stopped launch used up number 1 without reporting it, so the first global end heard is
    // 2.
    EXPECT_EQ(counter->globalEnds, (std::vector<int>{2}));
}

TEST_F(MagneticLauncherTest, DynamicSpawnsWaitForEachOtherWhenAsked) {
    config->minItems = config->maxItems = 5;
    config->spawn.dynamicSpawning = true;
    config->spawn.waitAllSpawnedElemToMove = true;
    // Equal bounds leave nothing to chance in the durations, so three seconds surely cover the
    // five spawns and their flights.
    config->spawn.minSpawnDuration = config->spawn.maxSpawnDuration = 0.5f;
    config->spawn.minSpawnAnimDuration = config->spawn.maxSpawnAnimDuration = 0.2f;
    Begin();
    launcher->AnimateItems();
    RunSeconds(3);
    // Once when the last spawn ends, then once per item as the flights start.
    EXPECT_EQ(counter->spawnEnds, 6);
    EXPECT_EQ(counter->ends.size(), 5u);
    EXPECT_EQ(counter->globalEnds, (std::vector<int>{1}));
}

// Builds its own scene, since the item must have a RectTransform for a layout pass to act on.
class MagneticLauncherOnACanvasTest : public engine::testing::EngineTest {};

TEST_F(MagneticLauncherOnACanvasTest, ALayoutInMidFlightLeavesTheItemOnItsWay) {
    const auto rect = [](std::string name, engine::Transform* parent) -> SceneObject& {
        return SceneObject::Create(std::move(name), engine::TypeOf<engine::ui::RectTransform>(),
                                   parent);
    };
    auto& config = engine::New<MagneticConfig>();
    config.minItems = config.maxItems = 1;
    // A flight of exactly one second puts the check at 0.5 s halfway along the path.
    config.minDuration = config.maxDuration = 1;
    SceneObject& root = rect("Launcher", nullptr);
    root.SetActive(false);
    auto& area = static_cast<engine::ui::RectTransform&>(root.GetTransform());
    area.SetSizeDelta({1000, 1000});
    // Up the left side, while the coin rests in the middle.
    engine::Transform& from = rect("Start", &area).GetTransform();
    from.SetPosition({-400, -400, 0});
    engine::Transform& to = rect("Target", &area).GetTransform();
    to.SetPosition({-400, 400, 0});
    SceneObject& coin = rect("Coin", &area);
    auto& magnetic = coin.AddComponent<MagneticItem>();
    coin.SetActive(false);
    auto& launcher = root.AddComponent<MagneticLauncher>();
    launcher.magneticConfig = &config;
    launcher.startGraphicAnimation = &from;
    launcher.targetGraphicAnimation = &to;
    launcher.template_ = &magnetic;
    root.SetActive(true);
    launcher.AnimateItems();
    RunSeconds(0.5);
    ASSERT_EQ(launcher.InFlight().size(), 1u);
    auto& flying = static_cast<engine::ui::RectTransform&>(launcher.InFlight()[0]->GetTransform());
    // What every layout pass does to the rectangles it places.
    flying.Refresh();
    EXPECT_NEAR(flying.Position().x, -400, 1) << "on its way, not back at its resting place";
    // Halfway from -400 to 400 is 0; the margin of 40 allows for the frame on which the check
    // falls. Start and target share x = -400, hence the tight margin above.
    EXPECT_NEAR(flying.Position().y, 0, 40);
    // 0.5 + 0.6 = 1.1 s, just past the flight's one second.
    RunSeconds(0.6);
    EXPECT_TRUE(launcher.InFlight().empty());
    engine::Object::DestroyImmediate(&root);
}

TEST_F(MagneticLauncherTest, AnItemWithoutGraphicReadsBlackAndARandomPointStaysInItsRing) {
    SceneObject& bare = SceneObject::Create("Bare");
    auto& item = bare.AddComponent<MagneticItem>();
    EXPECT_EQ(item.Color(), (engine::render::Color{0, 0, 0, 1}));
    // With no graphic to hold it, the colour is dropped and the next read gives opaque black
    // again.
    item.SetColor({1, 0, 0, 1});
    EXPECT_EQ(item.Color(), (engine::render::Color{0, 0, 0, 1}));
    // With both radii zero the ring shrinks to its centre, which must come back exactly.
    EXPECT_EQ(MagneticUtils::SpawnRandomPoint({3, 4}, 0, 0), glm::vec2(3, 4));
    for (int i = 0; i < 50; ++i) {
        const float d = glm::length(MagneticUtils::SpawnRandomPoint({0, 0}, 100, 200));
        // The tenth on either side absorbs float rounding at the ring's edges.
        EXPECT_GE(d, 99.9f);
        EXPECT_LE(d, 200.1f);
    }
    EXPECT_EQ(MagneticUtils::FindMinMax({3, -1, 7}), (std::vector<float>{-1, 7}));
}

}  // namespace
}  // namespace pellwick::dozevora_razid
