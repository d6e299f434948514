// Colliders, casts, overlaps and trigger contacts over the real collision world, stepped by the
// frame loop.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/mesh.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/engine_test.h"

namespace engine::physics {
namespace {

// Fixture for tests that build their scene from colliders, one object each, and undo the physics
// settings afterwards.
class PhysicsTest : public testing::EngineTest {
protected:
    void TearDown() override {
        // Ignored layer pairs are set through static calls, so without this reset they would carry
        // over into the next test.
        Physics::ResetSettings();
        EngineTest::TearDown();
    }

    // Places the object and sets its layer before adding the collider, which therefore finds both
    // in place when it is attached.
    template <class T>
    T& Make(const std::string& name, glm::vec3 at, int layer = 0) {
        SceneObject& object = SceneObject::Create(name);
        object.GetTransform().SetPosition(at);
        object.SetLayer(layer);
        return object.AddComponent<T>();
    }
};

/// Writes down the notices its object's colliders hear.
class Recorder : public Behaviour, public TriggerHandler {
public:
    void OnTriggerEnter(Collider& other) override {
        seen.push_back("enter " + other.GetSceneObject().Name());
    }
    void OnTriggerExit(Collider& other) override {
        seen.push_back("exit " + other.GetSceneObject().Name());
    }
    // Notices in the order they arrive, so a test can check order, count and the other object's
    // name at once.
    std::vector<std::string> seen;

private:
    REFLECT(Recorder);
};

REGISTER_TYPE(Recorder, Behaviour) {}

TEST_F(PhysicsTest, CastsAndOverlapsFindBoxesBallsAndMeshesByLayer) {
    auto& box = Make<BoxCollider>("Box", {0, 0, 10});
    // Two units deep around z = 10, so the face towards the origin lies at z = 9 and its normal
    // points along -z.
    box.size = {2, 2, 2};
    auto& ball = Make<SphereCollider>("Ball", {0, 0, 20}, 3);
    ball.radius = 1;
    auto& ground = Make<MeshCollider>("Ground", {0, -5, 0});
    ground.SetMesh(render::Mesh::Primitive("Box"));
    ground.GetTransform().SetLocalScale({100, 1, 100});
    // Stands between the origin and the box, from z = 4.5 to 5.5 at the default size of 1, so a
    // query that counts triggers must meet it first.
    auto& zone = Make<BoxCollider>("Zone", {0, 0, 5});
    zone.isTrigger = true;

    const auto ray = Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->collider, &box) << "the trigger in front is not seen";
    EXPECT_NEAR(ray->distance, 9, 1e-3);
    EXPECT_NEAR(ray->normal.z, -1, 1e-3);
    // The box's face is 9 away and the limit is 8; the zone is within reach but is a trigger,
    // which a plain cast skips.
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 8), std::nullopt) << "too short";
    EXPECT_EQ(
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, Physics::kNoLimit, kAllLayers, TriggerQuery::Collide)
            ->collider,
        &zone);
    // The mask holds bit 3 alone, so the ray passes the box on layer 0 and reaches the ball behind
    // it.
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, Physics::kNoLimit, 1u << 3)->collider, &ball);

    const auto cast = Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1});
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast->collider, &box);
    // The distance is how far the sphere's centre travels: 9 to the face less the radius of 0.5.
    EXPECT_NEAR(cast->distance, 8.5f, 0.05f) << "the ball's surface meets the face";
    // Hits come nearest first, the box before the ball, and the trigger is left out here too.
    const auto all = Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 30);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, &box);
    EXPECT_EQ(all[1].collider, &ball);
    const auto down = Physics::SphereCast({0, 5, 30}, 0.5f, {0, -1, 0});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->collider, &ground);
    // The centre starts at y = 5 and stops at -4.5 + 0.5 = -4, which makes 9. At z = 30 the path
    // is clear of the ball, which ends at 21.
    EXPECT_NEAR(down->distance, 9, 0.05f) << "down to the scaled mesh's top at -4.5";

    // The sphere spans z = 5.3 to 9.7, just past the zone's far face at 5.5 and the box's near
    // face at 9.
    const std::vector<Collider*> near = Physics::OverlapSphere({0, 0, 7.5f}, 2.2f);
    EXPECT_EQ(near, (std::vector<Collider*>{&box, &zone})) << "by id; the trigger counts here";
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 20.5f}, 0.1f));
    // The same spot inside the ball, but the mask asks for layer 0 and the ball is on layer 3.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 20.5f}, 0.1f, 1u << 0));
    // Empty space: the box ends at z = 11 and the ball starts at 19.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 14}, 0.5f));
    // The limit of 5 ends the cast short of the ball, so the box it starts in is the only thing it
    // could report.
    EXPECT_EQ(Physics::SphereCast({0, 0, 10}, 0.2f, {0, 0, 1}, 5), std::nullopt)
        << "a cast that starts inside does not report it";
}

TEST_F(PhysicsTest, QueriesOfNoDirectionOrNoNumberAnswerNothing) {
    Make<BoxCollider>("Box", {0, 0, 0});
    const float nan = std::nanf("");
    EXPECT_EQ(Physics::Raycast({0, 0, -5}, {0, 0, 0}), std::nullopt);
    EXPECT_EQ(Physics::Raycast({nan, 0, -5}, {0, 0, 1}), std::nullopt);
    EXPECT_EQ(Physics::SphereCast({0, 0, -5}, -1, {0, 0, 1}), std::nullopt);
    EXPECT_EQ(Physics::SphereCast({0, 0, -5}, nan, {0, 0, 1}), std::nullopt);
    // An infinite radius gives an empty answer even though the box is in the middle, whereas an
    // infinite ray length below simply means no limit.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, INFINITY).empty());
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, INFINITY).has_value());
}

TEST_F(PhysicsTest, TriggersReportEnterAndExitByLayerAtFixedSteps) {
    auto& gate = Make<BoxCollider>("Gate", {0, 0, 10}, 2);
    gate.isTrigger = true;
    gate.size = {4, 4, 1};
    auto& recorder = gate.GetSceneObject().AddComponent<Recorder>();
    int signalled = 0;
    // The signal and the handler are two separate routes for the same contact; each must fire
    // once.
    gate.onTriggerEnter.Add(Forever, "count", [&](Collider&) { ++signalled; });
    auto& racer = Make<SphereCollider>("Racer", {0, 0, 0}, 4);
    auto& ghost = Make<SphereCollider>("Ghost", {1, 0, 0}, 5);
    // Set as (2, 5) and read back as (5, 2): the pair has no order.
    Physics::IgnoreLayerCollision(2, 5);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(5, 2));

    RunFrames(2);
    EXPECT_TRUE(recorder.seen.empty());
    racer.GetTransform().SetPosition({0, 0, 10});
    // Well inside the gate, which is 4 wide, so only the ignored layer pair keeps the ghost from
    // being reported.
    ghost.GetTransform().SetPosition({1, 0, 10});
    RunFrames(2);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"enter Racer"})) << "once; not the ghost";
    EXPECT_EQ(signalled, 1);
    // The centre is 0.4 beyond the gate's far face at 10.5, so it is the racer's radius that keeps
    // them in contact.
    racer.GetTransform().SetPosition({0, 0, 10.9f});
    RunFrames(2);
    EXPECT_EQ(recorder.seen.size(), 1u) << "still inside, within reach";
    racer.GetTransform().SetPosition({0, 0, 30});
    RunFrames(2);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"enter Racer", "exit Racer"}));

    racer.GetTransform().SetPosition({0, 0, 10});
    RunFrames(2);
    racer.SetEnabled(false);
    // No frame runs between the disabling and this check, so the exit must be reported at once
    // rather than at the next fixed step.
    EXPECT_EQ(recorder.seen.back(), "exit Racer") << "a collider that goes ends its contact";
    EXPECT_EQ(recorder.seen.size(), 4u);
}

TEST_F(PhysicsTest, TheSameSceneGivesTheSameAnswersBitForBit) {
    // Builds the scene, records four floats for each cast that hits, and destroys the scene, so
    // that the second run starts from an empty world as the first did.
    const auto run = [&] {
        std::vector<float> answers;
        std::vector<SceneObject*> made;
        for (int i = 0; i < 60; ++i) {
            auto& box = Make<BoxCollider>("Box", {float(i % 7) * 1.3f, float(i % 3), float(i)});
            box.GetTransform().SetEulerAngles({float(i * 7), float(i * 13), 0});
            made.push_back(&box.GetSceneObject());
        }
        for (int i = 0; i < 200; ++i) {
            const glm::vec3 from{float(i % 9) - 4, 0.5f, -5};
            const glm::vec3 toward{std::sin(i * 0.1f) * 0.2f, 0, 1};
            if (const auto hit = Physics::SphereCast(from, 0.4f, toward)) {
                answers.insert(answers.end(), {hit->distance, hit->point.x, hit->normal.y,
                                               float(hit->collider->Id() % 1000)});
            }
        }
        for (SceneObject* object : made) Object::DestroyImmediate(object);
        return answers;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    // An empty result would let the comparison loop pass without checking anything.
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); i += 4) {
        EXPECT_EQ(first[i], second[i]) << i;
        EXPECT_EQ(first[i + 1], second[i + 1]) << i;
        EXPECT_EQ(first[i + 2], second[i + 2]) << i;
        // The second run makes new objects with other ids, so what is compared is each id's offset
        // from the first hit's id.
        EXPECT_EQ(int(first[i + 3]) - int(first[3]), int(second[i + 3]) - int(second[3])) << i;
    }
    EXPECT_EQ(Physics::ColliderCount(), 0u);
}

TEST_F(PhysicsTest, ShapesFollowTheirSizeTheirScaleAndTheirMesh) {
    auto& box = Make<BoxCollider>("Box", {0, 0, 10});
    EXPECT_NEAR(Physics::Raycast({0, 0, 0}, {0, 0, 1})->distance, 9.5f, 1e-3);
    box.size = {1, 1, 4};
    // Changed fields and transforms have to be brought into the collision world before the next
    // query can see them.
    Physics::SyncTransforms();
    // Half of the depth 4 is 2, so the face moves from 9.5 to 8; doubling the scale below moves it
    // to 10 - 4 = 6.
    EXPECT_NEAR(Physics::Raycast({0, 0, 0}, {0, 0, 1})->distance, 8, 1e-3);
    box.GetTransform().SetLocalScale({1, 1, 2});
    Physics::SyncTransforms();
    EXPECT_NEAR(Physics::Raycast({0, 0, 0}, {0, 0, 1})->distance, 6, 1e-3);
    box.center = {0, 0, -1};
    Physics::SyncTransforms();
    // The centre's offset of -1 is doubled by the scale: 10 - 2 - 4 = 4.
    EXPECT_NEAR(Physics::Raycast({0, 0, 0}, {0, 0, 1})->distance, 4, 1e-3) << "centre, scaled";

    // A copy, so that stretching the vertices below leaves the primitive itself alone.
    auto mesh = std::make_shared<render::Mesh>(*render::Mesh::Primitive("Box"));
    auto& wall = Make<MeshCollider>("Wall", {5, 0, 0});
    wall.SetMesh(mesh);
    EXPECT_NEAR(Physics::Raycast({0, 0, 0}, {1, 0, 0})->distance, 4.5f, 1e-3);
    for (render::Mesh::Vertex& v : mesh->vertices) v.position.x *= 3;
    // The collider still holds the same mesh pointer, so an edit in place has to be announced. The
    // half width grows from 0.5 to 1.5, which brings the face to 5 - 1.5 = 3.5.
    mesh->MarkChanged();
    Physics::SyncTransforms();
    EXPECT_NEAR(Physics::Raycast({0, 0, 0}, {1, 0, 0})->distance, 3.5f, 1e-3) << "the new mesh";
}

}  // namespace
}  // namespace engine::physics
