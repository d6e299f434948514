/*
 * Exercises pooling at three levels: a pool of one component type, a system that recycles rows to
 * a wanted count, and a service that keeps pools by template and context. The tests compare
 * addresses to tell a reused copy from a new one, and read the active flag and parent to see
 * whether a copy is in use. Several destroy pooled objects from outside, as the end of a scene
 * does, and check that the pools recover.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "core/pooling/component_object_pool.h"
#include "core/pooling/object_pool_service.h"
#include "core/pooling/object_pooling_system.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"

namespace game::pool {
namespace {

class Row : public engine::Behaviour {};
REGISTER_TYPE(Row, engine::Behaviour) {}

/// Counts what a pool announces.
class PoolWatcher : public engine::Object {
public:
    // Runs when a pool makes a row, not when it hands one out again, so the count stays at 1
    // across a reuse.
    void OnCreated(Row&) { ++created; }
    void OnItemDestroyed(Row&) { ++destroyed; }
    int created = 0;
    int destroyed = 0;
};

class PoolTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rowTemplate = &engine::SceneObject::Create("Row");
        rowTemplate->AddComponent<Row>();
        // The template is hidden, so an active row proves that the pool switched it on when
        // handing it out.
        rowTemplate->SetActive(false);
        list = &engine::SceneObject::Create("List").GetTransform();
    }

    engine::SceneObject* rowTemplate = nullptr;
    engine::Transform* list = nullptr;
};

TEST_F(PoolTest, ReusesAGivenBackRowShowingItOnTakeAndHidingItOnGiveBack) {
    ComponentObjectPool<Row> pool(*rowTemplate, list);
    auto& watcher = engine::New<PoolWatcher>();
    // Subscribed before the first Get, which would otherwise make its row unheard.
    pool.itemCreated.Add(&watcher, &PoolWatcher::OnCreated);

    Row& first = pool.Get();
    EXPECT_TRUE(first.GetSceneObject().ActiveSelf());
    EXPECT_EQ(first.GetTransform().Parent(), list);
    pool.Release(first);
    EXPECT_FALSE(first.GetSceneObject().ActiveSelf());
    // If this put the row in the store twice, two later takers would be handed the same row.
    pool.Release(first);  // a second give-back does nothing
    EXPECT_EQ(&pool.Get(), &first);
    EXPECT_EQ(watcher.created, 1);
    EXPECT_EQ(pool.ActiveObjects().size(), 1u);
}

TEST_F(PoolTest, ReleaseAllGivesBackLastTakenFirstSoTheFirstTakenComesBackFirst) {
    ComponentObjectPool<Row> pool(*rowTemplate, list);
    Row& a = pool.Get();
    Row& b = pool.Get();
    pool.Get();
    // The predicate rules out the first row, and of the two others the search answers the one
    // taken earlier.
    EXPECT_EQ(pool.TryFindActiveObject([&](Row& row) { return &row != &a; }), &b);
    pool.ReleaseAll();
    EXPECT_TRUE(pool.ActiveObjects().empty());
    EXPECT_EQ(pool.TryFindActiveObject([](Row&) { return true; }), nullptr);
    // The rows went back in the order third, b, a, and the store hands out the latest one
    // returned, so "a" comes first.
    EXPECT_EQ(&pool.Get(), &a);
}

TEST_F(PoolTest, BeyondItsCapDestroysTheComponentAndLeavesItsObjectHidden) {
    // The last argument caps how many idle rows are kept. With a cap of 1, the first release fills
    // the store and the second row is over the limit.
    ComponentObjectPool<Row> pool(*rowTemplate, list, true, 10, 1);
    auto& watcher = engine::New<PoolWatcher>();
    pool.itemDestroyed.Add(&watcher, &PoolWatcher::OnItemDestroyed);
    Row& kept = pool.Get();
    Row& extra = pool.Get();
    // Fetched before the release, since the component that leads to the object is destroyed there.
    engine::SceneObject& extraObject = extra.GetSceneObject();
    pool.Release(kept);
    pool.Release(extra);
    EXPECT_EQ(watcher.destroyed, 1);
    EXPECT_FALSE(extra.IsAlive());
    EXPECT_TRUE(extraObject.IsAlive());
    EXPECT_FALSE(extraObject.ActiveSelf());
    EXPECT_EQ(&pool.Get(), &kept);

    // A cap of 0 could keep nothing, and the constructor refuses it.
    EXPECT_THROW(ComponentObjectPool<Row>(*rowTemplate, list, true, 10, 0), std::invalid_argument);
}

TEST_F(PoolTest, TakingUnderAParentPlacesAReusedRowAtItsLocalOrigin) {
    ComponentObjectPool<Row> pool(*rowTemplate, list);
    Row& row = pool.Get();
    row.GetTransform().SetLocalPosition({5, 6, 7});
    pool.Release(row);
    engine::Transform& other = engine::SceneObject::Create("Other").GetTransform();
    // Placed away from the world origin, so that a row at local zero can be told from one at world
    // zero.
    other.SetLocalPosition({1, 1, 1});
    EXPECT_EQ(&pool.Get(&other), &row);
    EXPECT_EQ(row.GetTransform().Parent(), &other);
    EXPECT_EQ(row.GetTransform().LocalPosition(), glm::vec3(0));
}

TEST_F(PoolTest, NeverHandsOutARowThatWasDestroyedWhileKeptOrInUse) {
    ComponentObjectPool<Row> pool(*rowTemplate, list);
    Row& idle = pool.Get();
    Row& inUse = pool.Get();
    pool.Release(idle);
    // The row dies while it lies in the store, so the next Get has to pass over a dead entry.
    engine::Object::DestroyImmediate(&idle.GetSceneObject());
    engine::Object::DestroyImmediate(&inUse.GetSceneObject());
    pool.Release(inUse);  // gone: forgotten, not kept

    Row& fresh = pool.Get();
    EXPECT_TRUE(fresh.IsAlive());
    EXPECT_TRUE(fresh.GetSceneObject().ActiveSelf());
    EXPECT_EQ(pool.ActiveObjects().size(), 1u);

    // With the first parent gone too, new rows are made under the request's parent.
    engine::Object::DestroyImmediate(&list->GetSceneObject());
    engine::Transform& next = engine::SceneObject::Create("Next").GetTransform();
    // No idle row is left at this point, so this Get has to make one, and its original parent no
    // longer exists.
    Row& made = pool.Get(&next);
    EXPECT_EQ(made.GetTransform().Parent(), &next);
}

TEST_F(PoolTest, APoolingSystemStartsFilledAndRecyclesToTheWantedCount) {
    ObjectPoolingSystem<Row> system(*rowTemplate, 3, list);
    EXPECT_EQ(system.DisabledCount(), 3u);
    EXPECT_TRUE(system.ActiveObjects().empty());

    // Three takes empty the prepared store, and the other two make new rows, giving five active.
    for (int i = 0; i < 5; ++i) system.Get(list);
    // Copied before the call because Recycle changes the list that these iterators point into.
    const auto firstTwo = std::vector<engine::Ref<Row>>(system.ActiveObjects().begin(),
                                                        system.ActiveObjects().begin() + 2);
    // Keeps the two rows taken first and gives back the other three, so the disabled count is 3
    // again.
    const auto two = system.Recycle(2);
    EXPECT_EQ(two, firstTwo);
    EXPECT_EQ(system.ActiveObjects().size(), 2u);
    EXPECT_EQ(system.DisabledCount(), 3u);

    // Works upwards as well: the two active rows keep their places at the front and three from the
    // store fill up to five.
    const auto five = system.Recycle(5);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[0], firstTwo[0]);
    EXPECT_EQ(five[1], firstTwo[1]);
    for (const auto& row : five) EXPECT_TRUE(row->GetSceneObject().ActiveSelf());
    EXPECT_EQ(system.DisabledCount(), 0u);

    Row& dropped = *five[4];
    system.Dispose(dropped);
    EXPECT_FALSE(dropped.GetSceneObject().ActiveSelf());
    EXPECT_EQ(system.ActiveObjects().size(), 4u);

    engine::SceneObject& bare = engine::SceneObject::Create("Bare");
    // Construction accepts a template without the Row component; the error comes at the first Get.
    ObjectPoolingSystem<Row> wrong(bare);
    EXPECT_THROW(wrong.Get(), std::invalid_argument);
}

class PoolServiceTest : public PoolTest {
protected:
    void SetUp() override {
        PoolTest::SetUp();
        auto& host = engine::SceneObject::Create("Services");
        service = &host.AddComponent<ObjectPoolService>();
        // The returned operation is not looked at; the tests use the service straight away.
        auto started = service->AsyncInit();
        (void)started;
        // Left active, unlike the row template. Its name shows up again in the name of the pool's
        // root object.
        effect = &engine::SceneObject::Create("Spark");
    }

    ObjectPoolService* service = nullptr;
    engine::SceneObject* effect = nullptr;
};

TEST_F(PoolServiceTest, HandsOutDistinctCopiesAndReusesAGivenBackOneUnderTheNewParent) {
    engine::SceneObject& a = service->Get(*effect, list);
    engine::SceneObject& b = service->Get(*effect, list);
    EXPECT_NE(&a, &b);
    service->Release(a);
    EXPECT_FALSE(a.ActiveSelf());
    // An idle copy leaves the requester's list for a root named after the template, so destroying
    // that list later doesn't take the copy along.
    EXPECT_EQ(a.GetTransform().Parent()->GetSceneObject().Name(), "PoolRoot Spark");

    engine::Transform& other = engine::SceneObject::Create("Other").GetTransform();
    EXPECT_EQ(&service->Get(*effect, &other), &a);
    EXPECT_TRUE(a.ActiveSelf());
    EXPECT_EQ(a.GetTransform().Parent(), &other);
}

TEST_F(PoolServiceTest, ZeroPlacementGivesTheIdentityUnderARotatedParent) {
    list->SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    // Template and parent are both rotated, so an identity local rotation shows that the
    // template's own was dropped and the parent's was not compensated for. glm::quat takes w
    // first, so (1, 0, 0, 0) is the identity.
    effect->GetTransform().SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(1, 0, 0)));
    engine::SceneObject& copy =
        service->Get(*effect, list, ObjectPoolService::LocalPositionRotation::Zero);
    EXPECT_EQ(copy.GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy.GetTransform().LocalPosition(), glm::vec3(0));
}

TEST_F(PoolServiceTest, ReleasingOrDisposingAContextLeavesTheOthersAlone) {
    auto& race = engine::New<PoolContext>();
    // The empty braces take the default placement; the last argument ties the copy to the context.
    engine::SceneObject& inRace = service->Get(*effect, list, {}, &race);
    engine::SceneObject& inMenu = service->Get(*effect, list);

    service->ReleasePool(&race);
    EXPECT_FALSE(inRace.ActiveSelf());
    EXPECT_TRUE(inMenu.ActiveSelf());

    engine::SceneObject& again = service->Get(*effect, list, {}, &race);
    // The same address comes back: releasing a context stores its copies for reuse, while
    // disposing of it below destroys them.
    EXPECT_EQ(&again, &inRace);
    service->DisposePool(&race);
    EXPECT_FALSE(inRace.IsAlive());
    EXPECT_TRUE(inMenu.IsAlive());
    // The context's entry remains after disposal, just without templates, so PoolsOf can still be
    // followed.
    EXPECT_EQ(service->PoolsOf(&race)->TemplateCount(), 0u);
}

TEST_F(PoolServiceTest, ATimedCopyGoesBackAfterItsGameTimeAndALateOneDoesNothing) {
    engine::SceneObject& timed = service->Get(*effect, std::chrono::seconds(2), list);
    // The checks at 1.9 and 2.1 seconds stand on both sides of the 2-second limit.
    RunSeconds(1.9);
    EXPECT_TRUE(timed.ActiveSelf());
    RunSeconds(0.2);
    EXPECT_FALSE(timed.ActiveSelf());

    auto& race = engine::New<PoolContext>();
    engine::SceneObject& late = service->Get(*effect, std::chrono::seconds(1), list, {}, &race);
    // Destroys the copy while its 1-second release is still pending, so the wait below runs past a
    // release whose target is gone.
    service->DisposePool(&race);
    EXPECT_FALSE(late.IsAlive());
    RunSeconds(1.5);  // the timed release finds nothing to give back
    EXPECT_NE(service->PoolsOf(&race), nullptr);
}

TEST_F(PoolServiceTest, OutlivesTheRootsAndParentsOfTheScenesItServed) {
    engine::SceneObject& copy = service->Get(*effect, list);
    service->Release(copy);
    // The scene goes: its pool root with the idle copy, and the first request's parent.
    SceneObjectPool* pool = service->PoolsOf()->PoolOf(*effect);
    engine::Object::DestroyImmediate(&pool->PoolRoot()->GetSceneObject());
    engine::Object::DestroyImmediate(&list->GetSceneObject());

    engine::Transform& next = engine::SceneObject::Create("Next").GetTransform();
    engine::SceneObject& fresh = service->Get(*effect, &next);
    EXPECT_TRUE(fresh.IsAlive());
    EXPECT_EQ(fresh.GetTransform().Parent(), &next);
    service->Release(fresh);
    // The old root was destroyed above, so this release had to build a new one under the same
    // name.
    EXPECT_EQ(fresh.GetTransform().Parent()->GetSceneObject().Name(), "PoolRoot Spark");

    service->ResetService();
    EXPECT_FALSE(fresh.IsAlive());
    // A reset removes the default context's entry altogether, whereas DisposePool leaves an
    // emptied one.
    EXPECT_EQ(service->PoolsOf(), nullptr);
}

}  // namespace
}  // namespace game::pool
