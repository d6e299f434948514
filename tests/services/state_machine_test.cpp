/*
 * Runs StateMachine over a small controlled object, using states, conditions and transitions
 * loaded from YAML files that the fixture writes to a temporary folder. The files name builder
 * classes by the names registered at the end, and the builders make the states and conditions that
 * work on the shared Gadget. An update either runs the current state, which adds to the gadget's
 * log, or takes a transition, which does not. The asset root and the loaded resources belong to
 * the whole process, so the fixture switches them for each test and switches them back.
 */
#include <filesystem>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "services/state_machine/state_machine.h"
#include "support/engine_test.h"

namespace pellwick::state_machine::testing {

namespace {

/// The controlled object: a gadget that charges.
struct Gadget {
    int charge = 0;
    // One entry per update that ran a state, so an update that took a transition leaves no trace
    // here.
    std::vector<std::string> log;
};
using Machine = StateMachine<Gadget*>;

// Declared ahead because each builder names its state as a template argument and each state names
// its builder in its base class.
class IdleState;
class ChargedState;
class IdleBuilder : public AGenericStateBuilderOf<IdleBuilder, IdleState, Gadget*> {};
class ChargedBuilder : public AGenericStateBuilderOf<ChargedBuilder, ChargedState, Gadget*> {};

class IdleState : public AGenericState<Gadget*, IdleBuilder> {
protected:
    std::shared_ptr<IState> DoUpdateState(float) override {
        _controlled->log.push_back("idle");
        // Null names no next state, so the machine stays here until one of its transitions fires.
        return nullptr;
    }
};

class ChargedState : public AGenericState<Gadget*, ChargedBuilder> {
protected:
    std::shared_ptr<IState> DoUpdateState(float) override {
        _controlled->log.push_back("charged");
        return nullptr;
    }
};

/// Holds when the gadget's charge is at least `threshold`; counts its tests and builds.
class ChargeAtLeast : public AGenericStateConditionBuilder<Gadget*> {
public:
    std::unique_ptr<AStateCondition> BuildCondition(
        const GenericLeaveStateConditionParams<Gadget*>& params) override;
    int threshold = 0;
    // Kept on the builder because conditions are made anew at each entry into a state and would
    // lose their counts.
    int tests = 0;
    int builds = 0;
};

class ChargeCondition : public AGenericStateCondition<Gadget*, ChargeAtLeast> {
public:
    using AGenericStateCondition::AGenericStateCondition;
    // Gives the plain comparison; the _not flag is applied outside this method. For the Empty
    // asset at charge 0 the test 0 >= 1 returns false, and Drain still fires.
    bool MeetCondition() override {
        ++_conditionBuilder->tests;
        return _controlled->charge >= _conditionBuilder->threshold;
    }
};

std::unique_ptr<AStateCondition> ChargeAtLeast::BuildCondition(
    const GenericLeaveStateConditionParams<Gadget*>& params) {
    ++builds;
    // The condition goes back to this builder for its threshold and its test count, so the builder
    // has to live as long as the condition may be asked.
    return std::make_unique<ChargeCondition>(params, this);
}

class GadgetTransition : public AGenericStateTransition<Gadget*> {};
class GadgetMachine : public AGenericStateMachineInitializer<Gadget*> {};

using GenericBuilder = AGenericStateBuilder<Gadget*>;
using GenericCondition = AGenericStateConditionBuilder<Gadget*>;
using GenericTransition = AGenericStateTransition<Gadget*>;
using GenericInitializer = AGenericStateMachineInitializer<Gadget*>;

class StateMachineTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _previous = engine::AssetDatabase::Root();
        // The process id keeps test processes that run side by side out of each other's folders.
        _root = std::filesystem::temp_directory_path() /
                ("state_machine_" + std::to_string(::getpid()));
        engine::AssetDatabase::SetRoot(_root);
        // Drops assets that are already loaded, so that this test reads its own files and not ones
        // kept from another root.
        engine::Resources::Unload();
    }
    void TearDown() override {
        engine::AssetDatabase::SetRoot(_previous);
        engine::Resources::Unload();
        std::filesystem::remove_all(_root);
        EngineTest::TearDown();
    }
    void Write(const std::string& name, const std::string& text) {
        const auto file = _root / "services" / "resources" / "Machines" / (name + ".yaml");
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is fully written
        // before any Load.
        std::ofstream(file) << text;
    }
    /// Idle and Charged: Idle leaves for Charged at a charge of 3, Charged goes back when the
    /// charge is not at least 1.
    GadgetMachine& LoadMachine(bool debug = false) {
        // The files refer to one another by path, so all of them have to exist before the Load at
        // the end.
        Write("Idle", "type: Test.IdleBuilder\n");
        Write("Charged", "type: Test.ChargedBuilder\n");
        Write("Full", "type: Test.ChargeAtLeast\nthreshold: 3\n");
        Write("Empty", "type: Test.ChargeAtLeast\nthreshold: 1\n_not: true\n");
        Write("Charge",
              "type: Test.GadgetTransition\n_fromState: Machines/Idle\n_toState: Machines/Charged\n"
              "_stateConditions: [Machines/Full]\n");
        Write("Drain",
              "type: Test.GadgetTransition\n_fromState: Machines/Charged\n_toState: Machines/Idle\n"
              "_stateConditions: [Machines/Empty]\n");
        Write("Gadget",
              std::string("type: Test.GadgetMachine\n_debug: ") + (debug ? "true" : "false") +
                  "\n_states: [Machines/Idle, Machines/Charged]\n"
                  "_transitions: [Machines/Charge, Machines/Drain]\n_initialStateIndex: 0\n");
        GadgetMachine* machine = engine::Resources::Load<GadgetMachine>("Machines/Gadget");
        EXPECT_NE(machine, nullptr);
        return *machine;
    }
    static GadgetTransition& Transition(const char* name) {
        // Load gives the same object that the machine's initializer refers to, which is why tests
        // can read Selected or add conditions through it.
        return *engine::Resources::Load<GadgetTransition>(std::string("Machines/") + name);
    }

    std::filesystem::path _root, _previous;
};

TEST_F(StateMachineTest, AMachineLoadedFromDataFollowsItsTransitions) {
    GadgetMachine& initializer = LoadMachine();
    Gadget gadget;
    Machine machine(&gadget, &initializer);
    EXPECT_EQ(machine.CurrentStateType(), std::type_index(typeid(IdleState)));
    machine.Update(0.1f);
    gadget.charge = 3;
    // 3 >= 3 holds, so this update only switches: had Charged also run in it, the log would hold
    // one more entry at the end.
    machine.Update(0.1f);
    EXPECT_EQ(machine.CurrentStateType(), std::type_index(typeid(ChargedState)));
    EXPECT_TRUE(Transition("Charge").Selected());
    EXPECT_FALSE(Transition("Drain").Selected());
    machine.Update(0.1f);
    gadget.charge = 0;
    machine.Update(0.1f);  // "not at least 1" holds
    EXPECT_EQ(machine.CurrentStateType(), std::type_index(typeid(IdleState)));
    EXPECT_TRUE(Transition("Drain").Selected());
    EXPECT_EQ(gadget.log, (std::vector<std::string>{"idle", "charged"}));
    EXPECT_EQ(machine.PrevState()->GetStateType(), std::type_index(typeid(ChargedState)));
}

TEST_F(StateMachineTest, EnteringAStateAgainBuildsNewConditionsAndAFailedTestStopsTheRest) {
    GadgetMachine& initializer = LoadMachine();
    auto* full = engine::Resources::Load<ChargeAtLeast>("Machines/Full");
    auto* empty = engine::Resources::Load<ChargeAtLeast>("Machines/Empty");
    Gadget gadget;
    Machine machine(&gadget, &initializer);
    EXPECT_EQ(full->builds, 1);
    gadget.charge = 3;
    machine.Update(0);
    gadget.charge = 0;
    machine.Update(0);
    // Idle was entered twice, by the constructor and on the way back from Charged, which was
    // itself entered once.
    EXPECT_EQ(full->builds, 2);
    EXPECT_EQ(empty->builds, 1);

    // A second condition after one that fails is not asked.
    engine::Object::DestroyImmediate(empty);
    auto* late = &engine::New<ChargeAtLeast>();
    Transition("Charge")._stateConditions.emplace_back(late);
    // The machine is already in Idle, but with conditions built before late was added. Entering by
    // force builds them again with late included.
    machine.SetStateForce(initializer.InitialState()->BuildState());
    machine.Update(0);
    // The charge is 0, so Full fails on 0 >= 3. The count goes up whatever the outcome of a test,
    // so 0 shows that late was not asked.
    EXPECT_EQ(late->tests, 0);
}

TEST_F(StateMachineTest, TheFirstOfTwoHoldingTransitionsWinsAndAnEmptyOneFiresAtOnce) {
    GadgetMachine& initializer = LoadMachine();
    auto& always = engine::New<GadgetTransition>();
    always._fromState = initializer._states[0];
    always._toState = initializer._states[0];
    // Placed first, and before the machine is built: order in the list decides between it and
    // Charge, which also holds at 5 >= 3.
    initializer._transitions.emplace(initializer._transitions.begin(), &always);
    Gadget gadget;
    gadget.charge = 5;
    Machine machine(&gadget, &initializer);
    machine.Update(0);
    EXPECT_EQ(machine.CurrentStateType(), std::type_index(typeid(IdleState)));
    // Going from Idle to Idle looks like standing still, so this flag and the empty log are what
    // show that a transition was taken.
    EXPECT_TRUE(always.Selected());
    EXPECT_FALSE(Transition("Charge").Selected());
    EXPECT_TRUE(gadget.log.empty());
}

TEST_F(StateMachineTest, AMachineWithoutInitializerWaitsForAForcedStateAndNeverLogs) {
    Gadget gadget;
    Machine machine(&gadget);
    EXPECT_EQ(machine.CurrentStateType(), std::nullopt);
    machine.Update(1);
    EXPECT_EQ(machine.CurrentState(), nullptr);
    IdleBuilder& builder = engine::New<IdleBuilder>();
    machine.SetStateForce(builder.BuildState());
    machine.Update(1);
    EXPECT_EQ(gadget.log, (std::vector<std::string>{"idle"}));
    engine::Object::DestroyImmediate(&builder);
}

class GadgetController : public AGenericStateMachineController<Gadget*> {
public:
    Gadget gadget;

protected:
    Gadget* Controlled() override { return &gadget; }
};

TEST_F(StateMachineTest, AControllerUpdatesOnlyInItsMode) {
    GadgetMachine& initializer = LoadMachine();
    engine::SceneObject& holder = engine::SceneObject::Create("Gadget");
    // Inactive while it is being set up, so that the component wakes with its initializer and mode
    // in place.
    holder.SetActive(false);
    auto& controller = holder.AddComponent<GadgetController>();
    controller._stateMachineInitializer = &initializer;
    controller._updateState = GadgetController::UpdateState::MANUAL;
    holder.SetActive(true);
    RunFrames(3);
    EXPECT_TRUE(controller.gadget.log.empty());
    controller.ManualUpdate(0.1f);
    EXPECT_EQ(controller.gadget.log.size(), 1u);
    controller._updateState = GadgetController::UpdateState::UPDATE;
    // Has no effect in UPDATE mode: 1 earlier entry plus 2 frames gives the 3 below.
    controller.ManualUpdate(0.1f);
    RunFrames(2);
    EXPECT_EQ(controller.gadget.log.size(), 3u);
}

REGISTER_TYPE(GenericBuilder, AStateBuilder) {}
REGISTER_TYPE(GenericCondition, engine::Object) { type.Field("_not", &GenericCondition::_not); }
// These strings are the keys in the YAML text, so they have to change together with the files that
// LoadMachine writes. Registered on the base, they also serve GadgetTransition.
REGISTER_TYPE(GenericTransition, engine::Object) {
    type.Field("_fromState", &GenericTransition::_fromState)
        .Field("_toState", &GenericTransition::_toState)
        .Field("_stateConditions", &GenericTransition::_stateConditions)
        .Field("_selected", &GenericTransition::_selected);
}
REGISTER_TYPE(GenericInitializer, AStateMachineInitializer) {
    type.Field("_states", &GenericInitializer::_states)
        .Field("_transitions", &GenericInitializer::_transitions)
        .Field("_initialStateIndex", &GenericInitializer::_initialStateIndex);
}
REGISTER_TYPE(IdleBuilder, GenericBuilder) { type.FullName("Test.IdleBuilder"); }
REGISTER_TYPE(ChargedBuilder, GenericBuilder) { type.FullName("Test.ChargedBuilder"); }
REGISTER_TYPE(ChargeAtLeast, GenericCondition) {
    type.FullName("Test.ChargeAtLeast").Field("threshold", &ChargeAtLeast::threshold);
}
REGISTER_TYPE(GadgetTransition, GenericTransition) { type.FullName("Test.GadgetTransition"); }
REGISTER_TYPE(GadgetMachine, GenericInitializer) { type.FullName("Test.GadgetMachine"); }
REGISTER_TYPE(GadgetController, AStateMachineController) {}

}  // namespace
}  // namespace pellwick::state_machine::testing
