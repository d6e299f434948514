/*
 * Lends copies of a template from an ObjectsPool and checks when they are made, lent, held back
 * and forgotten. A test makes an inactive template, wakes a pool with descriptors naming it, and
 * borrows instances through GetAvailable, whose flag says whether the pool may grow. An instance
 * comes back through a change of state, through being switched off, or through the pool's own bulk
 * calls. The clock's time scale is shared by all tests, so the fixture restores it after each one.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "support/engine_test.h"
#include "ui/service/effects/objects_pool.h"

namespace pellwick::zeruvud::pool {
namespace {

using engine::SceneObject;

class PoolTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        // Runs even when an assertion ends a test early, so a clock frozen at 0 cannot stall the
        // tests that follow.
        engine::Clock::SetTimeScale(1);
        EngineTest::TearDown();
    }
    // The template stays inactive and is only copied from; lent copies are active.
    PoolableObject& Template(const std::string& name, float recycleDelay = 0) {
        SceneObject& object = SceneObject::Create(name);
        object.SetActive(false);
        auto& poolable = object.AddComponent<PoolableObject>();
        poolable.SetRecycleDelay(recycleDelay);
        return poolable;
    }
    /// A pool whose descriptors are set before it wakes, as in a scene.
    ObjectsPool& PoolWith(std::vector<PoolDescriptor> descriptors) {
        SceneObject& holder = SceneObject::Create("Pool");
        holder.SetActive(false);
        auto& pool = holder.AddComponent<ObjectsPool>();
        pool.pools = std::move(descriptors);
        holder.SetActive(true);
        return pool;
    }
};

// No pool exists in this scene, so the first call makes one under a fixed name and the second
// returns that same one.
TEST_F(PoolTest, TheSingletonIsFoundOrMadeOnceAndKept) {
    ObjectsPool* made = ObjectsPool::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSceneObject().Name(), "~Pellwick.ZeruvUD.Pool.ObjectsPool");
    EXPECT_EQ(ObjectsPool::Instance(), made);
}

TEST_F(PoolTest, ADescriptorsCountIsMadeAtStartAndItsLimitStopsGrowth) {
    PoolableObject& spark = Template("Spark");
    // A start count of 3 with a limit of 2: the limit bounds growth only and does not trim what is
    // made at start.
    ObjectsPool& pool = PoolWith({PoolDescriptor{&spark, 3, nullptr, 2}});
    // A pool already in the scene is adopted as the singleton instead of a second one being made.
    EXPECT_EQ(ObjectsPool::Instance(), &pool);
    EXPECT_EQ(pool.ObjectsCount(), 3);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        PoolableObject* lent = pool.GetAvailable(spark, true);
        ASSERT_NE(lent, nullptr);
        EXPECT_TRUE(lent->GetSceneObject().ActiveSelf());
        names.push_back(lent->GetSceneObject().Name());
    }
    // Copies are named after the template with an index from 0, and are lent in that order.
    EXPECT_EQ(names, (std::vector<std::string>{"Spark_0", "Spark_1", "Spark_2"}));
    // Growth is allowed by the flag, but 3 instances already exceed the limit of 2, so the call
    // returns null.
    EXPECT_EQ(pool.GetAvailable(spark, true), nullptr) << "the limit of 2 was passed already";
    EXPECT_EQ(pool.ObjectsCount(), 3);
}

TEST_F(PoolTest, WithoutADescriptorItGrowsUnderTheDefaultParentAndWithoutExpandItDoesNot) {
    PoolableObject& spark = Template("Spark");
    ObjectsPool& pool = PoolWith({});
    pool.defaultParent = &SceneObject::Create("Parked").GetTransform();
    EXPECT_EQ(pool.GetAvailable(spark, false), nullptr);
    // Nothing is given back between the calls, so each one has to make a new instance.
    for (int i = 0; i < 5; ++i) ASSERT_NE(pool.GetAvailable(spark, true), nullptr);
    EXPECT_EQ(pool.ObjectsCount(), 5);
    EXPECT_EQ(pool.GetAllInUse(spark).size(), 5u);
    EXPECT_EQ(pool.GetAllInUse(spark).front()->GetTransform().Parent(), pool.defaultParent.Get());
}

// With a single instance and no growth, a null from GetAvailable can only mean that this instance
// is still held.
TEST_F(PoolTest, AReleasedInstanceIsHeldForItsDelayInGameTime) {
    PoolableObject& spark = Template("Spark", 1.0f);
    ObjectsPool& pool = PoolWith({PoolDescriptor{&spark, 1, nullptr, 1}});
    PoolableObject* lent = pool.GetAvailable(spark, false);
    ASSERT_NE(lent, nullptr);
    lent->SetState(PoolObjectState::CAN_RESPAWN);
    EXPECT_FALSE(lent->GetSceneObject().ActiveSelf()) << "hidden at once";
    engine::Clock::SetTimeScale(0);
    // At time scale 0 frames pass but game time does not, so the delay of one second makes no
    // progress.
    RunFrames(120);
    EXPECT_EQ(pool.GetAvailable(spark, false), nullptr) << "held while the game is frozen";
    engine::Clock::SetTimeScale(1);
    // Just over the one second delay, counted from when the clock runs again.
    RunSeconds(1.1);
    EXPECT_EQ(lent->State(), PoolObjectState::AVAILABLE);
    EXPECT_EQ(pool.GetAvailable(spark, false), lent);
}

TEST_F(PoolTest, AnInstanceSwitchedOffByOtherCodeReturnsAtOnce) {
    PoolableObject& spark = Template("Spark");
    ObjectsPool& pool = PoolWith({PoolDescriptor{&spark, 1, nullptr, -1}});
    PoolableObject* lent = pool.GetAvailable(spark, false);
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(pool.ActiveCount(), 1u);
    lent->GetSceneObject().SetActive(false);
    // Read with no frame in between: the return happens inside SetActive, not in a later update.
    EXPECT_EQ(lent->State(), PoolObjectState::AVAILABLE);
    EXPECT_EQ(pool.ActiveCount(), 0u);
}

TEST_F(PoolTest, AnInstanceDestroyedWithItsHolderIsDroppedAndTheNextOneLent) {
    PoolableObject& spark = Template("Spark");
    ObjectsPool& pool = PoolWith({PoolDescriptor{&spark, 2, nullptr, -1}});
    PoolableObject* lent = pool.GetAvailable(spark, false);
    SceneObject& holder = SceneObject::Create("Holder");
    lent->GetTransform().SetParent(&holder.GetTransform());
    lent->SetState(PoolObjectState::AVAILABLE);  // given back, but still under its holder
    // Attached again after the state change, so the instance is under the holder when that is
    // destroyed, whatever parent the return gave it.
    lent->GetTransform().SetParent(&holder.GetTransform());
    engine::Object::DestroyImmediate(&holder);
    // The pool passes over the destroyed Spark_0, first in line, and lends Spark_1.
    PoolableObject* next = pool.GetAvailable(spark, false);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetSceneObject().Name(), "Spark_1");
    // Of the two made, one is destroyed and one is lent, and growth is off, so nothing is left.
    EXPECT_EQ(pool.GetAvailable(spark, false), nullptr);
}

TEST_F(PoolTest, StateChangesRaiseTheirEventsOnlyWhenTheStateChanges) {
    PoolableObject& spark = Template("Spark");
    ObjectsPool& pool = PoolWith({PoolDescriptor{&spark, 1, nullptr, -1}});
    PoolableObject* lent = pool.GetAvailable(spark, false);
    struct Counter : engine::Object {
        void Before(PoolObjectState, PoolObjectState) { ++before; }
        void After(PoolableObject&) { ++after; }
        int before = 0, after = 0;
    };
    auto& counter = engine::New<Counter>();
    lent->beforeStateChangedEvent.Add(&counter, &Counter::Before);
    lent->stateChangedEvent.Add(&counter, &Counter::After);
    // A lent instance is already IN_USE, so this sets the state it has and neither event is
    // raised.
    lent->SetState(PoolObjectState::IN_USE);
    EXPECT_EQ(counter.before + counter.after, 0);
    // The bulk call goes through the same state change, so it raises each event once for the one
    // lent instance.
    pool.SetAllAvailable();
    EXPECT_EQ(counter.before, 1);
    EXPECT_EQ(counter.after, 1);
    EXPECT_EQ(pool.ActiveCount(), 0u);
}

TEST_F(PoolTest, CleanDestroysEveryInstanceAndForgetsThem) {
    PoolableObject& spark = Template("Spark");
    ObjectsPool& pool = PoolWith({PoolDescriptor{&spark, 2, nullptr, -1}});
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    engine::Ref<PoolableObject> one = pool.GetAvailable(spark, false);
    pool.Clean();
    // Gives the destruction a frame to take effect before the Ref is read.
    RunFrames(1);
    EXPECT_FALSE(one);
    EXPECT_EQ(pool.ObjectsCount(), 0);
    // The template's entry goes as well, even though a descriptor named it.
    EXPECT_FALSE(pool.Has(spark));
}

}  // namespace
}  // namespace pellwick::zeruvud::pool
