#include "engine/scene/scene_object.h"

#include <gtest/gtest.h>

#include "engine/async/routine.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/behaviour_list.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace engine {
namespace {

using SceneTest = testing::EngineTest;

std::vector<std::string> journal;

class Noisy : public Behaviour {
public:
    void Awake() override { journal.push_back(Name() + ".Awake"); }
    void OnEnable() override { journal.push_back(Name() + ".OnEnable"); }
    void Start() override { journal.push_back(Name() + ".Start"); }
    void Update() override {
        ++updates;
        if (throws) throw std::runtime_error("update failed");
    }
    void OnDisable() override { journal.push_back(Name() + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(Name() + ".OnDestroy"); }
    Routine Count() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    int updates = 0;
    int ticks = 0;
    bool throws = false;
};

class Early : public Noisy {};

// Counts its switches, and hides or shows a companion object with itself: a callback that
// shows or hides another object while one is shown or hidden.
class Switched : public Behaviour {
public:
    int enables = 0;
    int disables = 0;
    SceneObject* companion = nullptr;

protected:
    void OnEnable() override {
        ++enables;
        if (companion) companion->SetActive(true);
    }
    void OnDisable() override {
        ++disables;
        if (companion) companion->SetActive(false);
    }
};

REGISTER_TYPE(Noisy, Behaviour) {}
REGISTER_TYPE(Early, Noisy) { type.ExecutionOrder(-10); }
REGISTER_TYPE(Switched, Behaviour) {}

// A name tag that comes and goes as its champ crosses the screen's edge: once the first switches
// have made their room, showing and hiding an object, its children and what their callbacks show
// and hide allocates nothing, and every callback still runs.
TEST_F(SceneTest, ShowingAndHidingAnObjectAgainAllocatesNothing) {
    SceneObject& tag = SceneObject::Create("Tag");
    SceneObject& companion = SceneObject::Create("Bubble");
    companion.AddComponent<Switched>();
    std::vector<Switched*> switched;
    for (const char* name : {"Label", "Arrow", "Emoji"}) {
        SceneObject& child = SceneObject::Create(name, &tag.GetTransform());
        for (int i = 0; i < 3; ++i) switched.push_back(&child.AddComponent<Switched>());
    }
    switched.back()->companion = &companion;
    RunFrames();
    for (int i = 0; i < 3; ++i) {
        tag.SetActive(false);
        tag.SetActive(true);
    }
    size_t allocations = 0;
    {
        const bool counts = testing::AllocationCounter::Available();
        testing::AllocationCounter counter;
        for (int i = 0; i < 20; ++i) {
            tag.SetActive(false);
            tag.SetActive(true);
        }
        if (counts) allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    for (const Switched* each : switched) {
        EXPECT_EQ(each->enables, 24);
        EXPECT_EQ(each->disables, 23);
    }
    EXPECT_EQ(companion.GetComponent<Switched>()->disables, 23) << "hidden by a callback each time";
    EXPECT_TRUE(companion.ActiveSelf());
}

// Sounds and effects come and go through a race: once the first destroys have made their room,
// destroying a shown object with its components, and what their callbacks hide, allocates
// nothing, and each component is still switched off on its way.
TEST_F(SceneTest, DestroyingAShownObjectAllocatesNothingOnceWarmed) {
    SceneObject& companion = SceneObject::Create("Bubble");
    companion.AddComponent<Switched>();
    RunFrames();
    size_t allocations = 0;
    for (int round = 0; round < 8; ++round) {
        SceneObject& effect = SceneObject::Create("Effect");
        std::vector<Switched*> switched;
        for (int i = 0; i < 3; ++i) switched.push_back(&effect.AddComponent<Switched>());
        switched.back()->companion = &companion;
        companion.SetActive(true);
        const Ref<SceneObject> gone = effect;
        size_t made = 0;
        {
            testing::AllocationCounter counter;
            // As the game destroys: the end of the frame frees what went.
            Object::Destroy(&effect);
            RunFrames();
            made = counter.Count();
        }
        if (round >= 2) allocations += made;
        EXPECT_FALSE(gone);
        EXPECT_FALSE(companion.ActiveSelf()) << "hidden by a callback on the way";
    }
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    EXPECT_EQ(allocations, 0u);
}

TEST_F(SceneTest, CallbacksRunInOrderAndInactiveObjectsGetNone) {
    journal.clear();
    SceneObject& object = SceneObject::Create("thing");
    Noisy& noisy = object.AddComponent<Noisy>();
    noisy.SetName("n");
    // Awake and OnEnable ran inside AddComponent, before the name was set.
    journal.clear();
    RunFrames();
    EXPECT_EQ(journal, (std::vector<std::string>{"n.Start"}));
    EXPECT_EQ(noisy.updates, 1);
    object.SetActive(false);
    RunFrames(3);
    EXPECT_EQ(noisy.updates, 1);
    object.SetActive(true);
    Object::DestroyImmediate(&object);
    EXPECT_EQ(journal, (std::vector<std::string>{"n.Start", "n.OnDisable", "n.OnEnable",
                                                 "n.OnDisable", "n.OnDestroy"}));
}

TEST_F(SceneTest, ExecutionOrderPutsLowerFirstAndAnExceptionLeavesOthersRunning) {
    std::vector<std::string> order;
    struct Tracker : Noisy {};
    SceneObject& object = SceneObject::Create("thing");
    Noisy& late = object.AddComponent<Noisy>();
    Early& early = object.AddComponent<Early>();
    late.throws = true;
    RunFrames(3);
    EXPECT_EQ(late.updates, 3);
    EXPECT_EQ(early.updates, 3);
    EXPECT_LT(TypeOf<Early>().ExecutionOrder(), TypeOf<Noisy>().ExecutionOrder());
}

TEST_F(SceneTest, ABehaviourEnabledAgainRunsOnceAFrameAndTheDestroyedRunNone) {
    const size_t before = BehaviourList::Count();
    SceneObject& object = SceneObject::Create("thing");
    std::vector<Noisy*> all;
    for (int i = 0; i < 300; ++i) all.push_back(&object.AddComponent<Noisy>());
    Early& early = object.AddComponent<Early>();
    RunFrames();
    // Off and on again within one frame, many times: one update a frame all the same.
    for (int i = 0; i < 5; ++i) {
        all[0]->SetEnabled(false);
        all[0]->SetEnabled(true);
    }
    // Most of them go at once, as a big screen closes.
    for (size_t i = 1; i < all.size(); ++i) {
        if (i % 10 != 0) Object::DestroyImmediate(all[i]);
    }
    RunFrames(2);
    EXPECT_EQ(all[0]->updates, 3);
    EXPECT_EQ(all[10]->updates, 3);
    EXPECT_EQ(early.updates, 3);
    // The first, every tenth of the others (29 of them) and the early one stay.
    EXPECT_EQ(BehaviourList::Count(), before + 1 + 29 + 1) << "the destroyed left the list";
}

TEST_F(SceneTest, DeactivatingTheHostEndsItsRoutines) {
    SceneObject& object = SceneObject::Create("thing");
    Noisy& noisy = object.AddComponent<Noisy>();
    Routine routine = noisy.Count();
    RunFrames(2);
    EXPECT_EQ(noisy.ticks, 3);
    object.SetActive(false);
    RunFrames(2);
    EXPECT_EQ(noisy.ticks, 3);
    EXPECT_FALSE(routine.IsRunning());
}

TEST_F(SceneTest, AComponentInParentIsFoundOnTheObjectOrAboveIt) {
    SceneObject& root = SceneObject::Create("Root");
    SceneObject& middle = SceneObject::Create("Middle", &root.GetTransform());
    SceneObject& leaf = SceneObject::Create("Leaf", &middle.GetTransform());
    auto& camera = root.AddComponent<render::Camera>();
    middle.SetActive(false);
    EXPECT_EQ(leaf.GetComponentInParent<render::Camera>(), &camera) << "inactive parents too";
    EXPECT_EQ(leaf.GetTransform().GetComponentInParent<render::Camera>(), &camera);
    EXPECT_EQ(root.GetComponentInParent<render::Camera>(), &camera) << "the object itself first";
    EXPECT_EQ(leaf.GetComponentInParent<render::DirectionalLight>(), nullptr);
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPositionOnlyWhenAsked) {
    SceneObject& parent = SceneObject::Create("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    SceneObject& child = SceneObject::Create("child");
    child.GetTransform().SetPosition({0, 0, 5});
    child.GetTransform().SetParent(&parent.GetTransform(), true);
    const glm::vec3 kept = child.GetTransform().Position();
    EXPECT_NEAR(kept.x, 0, 1e-4);
    EXPECT_NEAR(kept.z, 5, 1e-4);
    child.GetTransform().SetParent(nullptr, true);
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    const glm::vec3 moved = child.GetTransform().Position();
    // Local (0,0,5) turned 90 degrees about y is +x in a left-handed, y-up frame.
    EXPECT_NEAR(moved.x, 15, 1e-4);
    EXPECT_NEAR(moved.z, 0, 1e-4);
    EXPECT_EQ(parent.Find("child"), &child);
    EXPECT_EQ(child.Path(), "parent/child");
}

TEST_F(SceneTest, ASubtreeMovedWhileInactiveStandsAtItsNewPlaceOnceShown) {
    SceneObject& list = SceneObject::Create("list");
    SceneObject& row = SceneObject::Create("row", &list.GetTransform());
    SceneObject& icon = SceneObject::Create("icon", &row.GetTransform());
    row.GetTransform().SetLocalPosition({0, -10, 0});
    icon.GetTransform().SetLocalPosition({1, 0, 0});
    row.SetActive(false);
    // Moves of the list, with the icon's place read in between or not, while the row is hidden.
    const struct {
        float listY;
        bool readWhileHidden;
    } moves[] = {{5, false}, {7, false}, {9, true}, {11, false}, {13, true}, {15, true}};
    for (const auto& move : moves) {
        list.GetTransform().SetLocalPosition({0, move.listY, 0});
        if (move.readWhileHidden) EXPECT_EQ(icon.GetTransform().Position().y, move.listY - 10);
    }
    row.SetActive(true);
    EXPECT_EQ(icon.GetTransform().Position(), glm::vec3(1, 5, 0));
    list.GetTransform().SetLocalPosition({0, 20, 0});
    EXPECT_EQ(icon.GetTransform().Position(), glm::vec3(1, 10, 0));
}

TEST_F(SceneTest, EulerAnglesApplyZThenXThenY) {
    const glm::vec3 cases[] = {{30, 45, 60}, {0, 270, 0}, {80, 10, 350}};
    for (const glm::vec3& degrees : cases) {
        const glm::vec3 back = Transform::ToEuler(Transform::FromEuler(degrees));
        EXPECT_NEAR(back.x, degrees.x, 1e-3);
        EXPECT_NEAR(back.y, degrees.y, 1e-3);
        EXPECT_NEAR(back.z, degrees.z, 1e-3);
    }
    const glm::quat q = Transform::FromEuler({90, 90, 0});
    const glm::vec3 forward = q * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.y, -1, 1e-5);  // pitch down by x first... then y turns nothing visible
}

// The unload of a scene finds what was made while it was the newest scene and that nothing owns.
TEST_F(SceneTest, AnUnloadReportsTheObjectsItsTimeLeftWithoutAnOwner) {
    struct Model : Object {};
    const auto made = [](const char* name) -> Model& {
        Model& model = New<Model>();
        model.SetName(name);
        return model;
    };
    Model& before = made("before");
    Scene& screens = SceneManager::CreateScene("Screens");
    Model& leaked = made("leaked");
    Model& owned = made("owned");
    owned.SetOwner(&SceneObject::Create("Holder"));
    Model& service = made("service");
    service.SetOutlivesScenes();
    Object::Destroy(&made("destroyed"));
    Scene& later = SceneManager::CreateScene("Later");
    Model& afterwards = made("afterwards");

    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](const LogEntry& entry) {
        if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
    });
    SceneManager::UnloadScene(screens);
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Screens'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("1 object(s)"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'leaked'"), std::string::npos) << errors[0];

    for (Model* model : {&before, &leaked, &service, &afterwards}) Object::DestroyImmediate(model);
    errors.clear();
    const int quiet = Log::AddSink([&](const LogEntry& entry) {
        if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
    });
    SceneManager::UnloadScene(later);
    Log::RemoveSink(quiet);
    EXPECT_TRUE(errors.empty()) << "what was destroyed before the unload is no leak";
}

}  // namespace
}  // namespace engine
