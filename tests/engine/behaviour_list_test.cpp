#include "engine/scene/behaviour_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace engine {
namespace {

using BehaviourListTest = testing::EngineTest;

std::vector<std::string> calls;

// Takes only the update, and runs `once` at its next one.
class Updater : public Behaviour {
public:
    void Update() override {
        calls.push_back(Name() + ".Update");
        std::function<void()> run;
        run.swap(once);
        if (run) run();
    }
    std::function<void()> once;
};

// Takes only the late update.
class LateOne : public Behaviour {
protected:
    void LateUpdate() override { calls.push_back(Name() + ".LateUpdate"); }
};

// Takes every frame callback, and runs before the others.
class First : public Updater {
protected:
    void FixedUpdate() override { calls.push_back(Name() + ".FixedUpdate"); }
    void LateUpdate() override { calls.push_back(Name() + ".LateUpdate"); }
};

// Takes no callback of the frame; counts its start.
class Starter : public Behaviour {
public:
    int starts = 0;

protected:
    void Start() override { ++starts; }
};

// Takes none of the frame's callbacks, only enabling and the application's focus.
class Still : public Behaviour {
public:
    int enables = 0;
    int focuses = 0;

protected:
    void OnEnable() override { ++enables; }
    void OnApplicationFocus(bool) override { ++focuses; }
};

// Overrides the update in a base the registry does not know.
class HiddenBase : public Behaviour {
protected:
    void Update() override { calls.push_back(Name() + ".Update"); }
};
class FromHidden : public HiddenBase {};

// Not registered at all: a class the registry only names is given every callback.
class Unknown : public Behaviour {
protected:
    void Update() override {}
};

REGISTER_TYPE(Updater, Behaviour) {}
REGISTER_TYPE(LateOne, Behaviour) {}
REGISTER_TYPE(First, Updater) { type.ExecutionOrder(-5); }
REGISTER_TYPE(Still, Behaviour) {}
REGISTER_TYPE(Starter, Behaviour) {}
REGISTER_TYPE(FromHidden, Behaviour) {}

template <class T>
T& Add(SceneObject& object, const std::string& name) {
    T& behaviour = object.AddComponent<T>();
    behaviour.SetName(name);
    return behaviour;
}

uint8_t Bits(std::initializer_list<BehaviourCall> list) {
    uint8_t bits = 0;
    for (BehaviourCall call : list) bits |= uint8_t(1u << int(call));
    return bits;
}

TEST_F(BehaviourListTest, AClassIsGivenTheCallbacksItOverridesAndAnUnknownOneAll) {
    using enum BehaviourCall;
    const std::pair<const TypeInfo*, uint8_t> cases[] = {
        {&TypeOf<Behaviour>(), 0},
        {&TypeOf<Still>(), Bits({Focus})},
        {&TypeOf<Updater>(), Bits({Update})},
        {&TypeOf<LateOne>(), Bits({LateUpdate})},
        {&TypeOf<First>(), Bits({FixedUpdate, Update, LateUpdate})},
        {&TypeOf<FromHidden>(), Bits({Update})},
        {&TypeOf<Unknown>(), 0xFF},
        {&TypeOf<Object>(), 0xFF},
    };
    for (const auto& [type, bits] : cases) EXPECT_EQ(type->BehaviourCalls(), bits) << type->Name();

    SceneObject& object = SceneObject::Create("thing");
    calls.clear();
    Add<FromHidden>(object, "hidden");
    RunFrames();
    EXPECT_EQ(calls, (std::vector<std::string>{"hidden.Update"}));
}

TEST_F(BehaviourListTest, ABehaviourWithoutAnUpdateIsNeverWalked) {
    using enum BehaviourCall;
    const BehaviourCall all[] = {FixedUpdate, Update, LateUpdate, Focus, Pause, Quit};
    size_t before[kBehaviourCalls];
    for (BehaviourCall call : all) before[int(call)] = BehaviourList::Takers(call);
    const size_t live = BehaviourList::Count();
    SceneObject& object = SceneObject::Create("thing");
    std::vector<Still*> still;
    for (int i = 0; i < 500; ++i) still.push_back(&object.AddComponent<Still>());
    Add<Updater>(object, "u");
    RunFrames(2);
    EXPECT_EQ(BehaviourList::Count(), live + 501);
    const size_t joined[kBehaviourCalls] = {0, 1, 0, 500, 0, 0};
    for (BehaviourCall call : all) {
        EXPECT_EQ(BehaviourList::Takers(call), before[int(call)] + joined[int(call)]) << int(call);
    }

    // They still get what they do override, and leave the lists as they go.
    BehaviourList::SendFocus(false);
    EXPECT_EQ(still[0]->focuses, 1);
    still[1]->SetEnabled(false);
    for (size_t i = 2; i < still.size(); ++i) Object::DestroyImmediate(still[i]);
    RunFrames();
    EXPECT_EQ(BehaviourList::Takers(Focus), before[int(Focus)] + 1);
    EXPECT_EQ(BehaviourList::Count(), live + 2);
    BehaviourList::SendFocus(true);
    EXPECT_EQ(still[0]->focuses, 2);
    EXPECT_EQ(still[1]->focuses, 1) << "disabled";
}

TEST_F(BehaviourListTest, EachCallbackKeepsTheOrderOfExecutionOrderThenEnabling) {
    SceneObject& object = SceneObject::Create("thing");
    Add<Updater>(object, "a");
    Add<LateOne>(object, "b");
    Add<Still>(object, "quiet");
    Add<First>(object, "first");
    Updater& c = Add<Updater>(object, "c");
    RunFrames();
    calls.clear();
    // Enabled again, it goes after the others of its order.
    c.SetEnabled(false);
    c.SetEnabled(true);
    Add<Updater>(object, "d");
    // One frame's walks, called as the frame loop calls them, so that the fixed step is sure to
    // run.
    BehaviourList::RunStarts();
    for (BehaviourPhase phase :
         {BehaviourPhase::FixedUpdate, BehaviourPhase::Update, BehaviourPhase::LateUpdate})
        BehaviourList::Run(phase);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first.FixedUpdate", "first.Update", "a.Update", "c.Update",
                                        "d.Update", "first.LateUpdate", "b.LateUpdate"}));
}

TEST_F(BehaviourListTest, ChangesDuringAWalkTakeEffectAsTheyHappen) {
    SceneObject& object = SceneObject::Create("thing");
    Updater& changer = Add<Updater>(object, "changer");
    Updater& disabled = Add<Updater>(object, "disabled");
    Updater& destroyed = Add<Updater>(object, "destroyed");
    Updater& reenabled = Add<Updater>(object, "reenabled");
    Add<Updater>(object, "kept");
    RunFrames();
    calls.clear();
    changer.once = [&] {
        disabled.SetEnabled(false);
        Object::DestroyImmediate(&destroyed);
        reenabled.SetEnabled(false);
        reenabled.SetEnabled(true);
        Add<Updater>(object, "added");
    };
    RunFrames();
    // Those that left are not called, and those that joined wait for the next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"changer.Update", "kept.Update"}));
    calls.clear();
    RunFrames();
    EXPECT_EQ(calls, (std::vector<std::string>{"changer.Update", "kept.Update", "reenabled.Update",
                                               "added.Update"}));
}

TEST_F(BehaviourListTest, BehavioursStartingFrameAfterFrameWaitInKeptRoom) {
    // Pooled copies shown one a frame, as flying items are: each starts at its first showing.
    std::vector<SceneObject*> pooled;
    std::vector<Starter*> starters;
    for (int i = 0; i < 40; ++i) {
        SceneObject& object = SceneObject::Create("pooled");
        object.SetActive(false);
        starters.push_back(&object.AddComponent<Starter>());
        pooled.push_back(&object);
    }
    for (int i = 0; i < 4; ++i) {
        pooled[size_t(i)]->SetActive(true);
        RunFrames();
    }
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    size_t allocations = 0;
    for (size_t i = 4; i < pooled.size(); ++i) {
        const testing::AllocationCounter counter;
        pooled[i]->SetActive(true);
        RunFrames();
        allocations += counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    for (const Starter* starter : starters) EXPECT_EQ(starter->starts, 1);
}

}  // namespace
}  // namespace engine
