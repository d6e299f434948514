/*
 * Sets up the scene that the gadget tests share and gives them helpers to assemble a state machine
 * and run it on a champ. A test creates builders, groups them into a machine, links them, and
 * equips the result; it then moves the champ, updates the gadget by hand and compares the current
 * state builder by address. Links must be in place before the machine is equipped. The champ, its
 * movement and two terrains are made anew for each test.
 */
#pragma once

// A champ on a straight lane: its distance run is its z position (a gate 1000 ahead), its time
// is the engine clock. Gadget machines are built in code from the real builders.

#include <memory>
#include <vector>

#include "engine/object/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/behaviour/gadget_conditions.h"
#include "race/gadgets/behaviour/gadget_states.h"
#include "core/terrain/terrain_type.h"
#include "race/generation/waygates/way_gate.h"
#include "race/runtime/characters/character_movement.h"
#include "race/runtime/characters/race_character.h"
#include "support/engine_test.h"

namespace game::testing {

class GadgetTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::SceneObject& racer = engine::SceneObject::Create("Racer");
        character = &racer.AddComponent<Character>();
        movement = &racer.AddComponent<CharacterMovement>();
        character->characterMovement = movement;
        character->isPlayer = true;
        engine::SceneObject& gateObject = engine::SceneObject::Create("Gate");
        // The gate's position and the way-point length below are both 1000 and belong together:
        // they make the distance run equal to z. The tests stay short of the gate, 900 being the
        // farthest.
        gateObject.GetTransform().SetPosition({0, 0, 1000});
        WayGate& gate = gateObject.AddComponent<WayGate>();
        gate.raceLengthPerWayPoint = {1000};
        character->currentWayGate = &gate;
        character->isRacing = true;
        run = &Terrain(TrackTerrain::RUN, "run");
        swim = &Terrain(TrackTerrain::SWIM, "swim");
    }

    TerrainType& Terrain(TrackTerrain kind, const char* name) {
        TerrainType& terrain = engine::New<TerrainType>();
        terrain.terrain = kind;
        terrain.SetName(name);
        return terrain;
    }
    // Places the champ at once without running a frame, so distance changes while the engine clock
    // stands still.
    void RunTo(float distance) { character->GetTransform().SetPosition({0, 0, distance}); }

    template <class T>
    T& Builder(const char* name = "") {
        T& builder = engine::New<T>();
        if (*name) builder.SetName(name);
        return builder;
    }
    // Transitions are added in call order. With no conditions given, the transition is taken at
    // the next update; with several, they all go on the same transition.
    GadgetBehaviourStateTransition& Link(GadgetBehaviourStateMachineInitializer& machine,
                                         AGadgetStateBuilder& from, AGadgetStateBuilder& to,
                                         std::vector<AGadgetConditionBuilder*> conditions = {}) {
        auto& transition = engine::New<GadgetBehaviourStateTransition>();
        transition._fromState = &from;
        transition._toState = &to;
        for (AGadgetConditionBuilder* condition : conditions) {
            transition._stateConditions.emplace_back(condition);
        }
        machine._transitions.emplace_back(&transition);
        return transition;
    }
    // The first state listed is the one the gadget starts in, so the order of the argument
    // matters.
    GadgetBehaviourStateMachineInitializer& Machine(std::vector<AGadgetStateBuilder*> states) {
        auto& machine = engine::New<GadgetBehaviourStateMachineInitializer>();
        for (AGadgetStateBuilder* state : states) machine._states.emplace_back(state);
        return machine;
    }
    /// A behaviour on the racer running `machine` at `level`.
    GadgetBehaviour& Equip(GadgetBehaviourStateMachineInitializer& machine, int32_t level = 1) {
        engine::SceneObject& object =
            engine::SceneObject::Create("Gadget", &character->GetTransform());
        GadgetBehaviour& behaviour = object.AddComponent<GadgetBehaviour>();
        // The machine must be set before Init, which enters the first state: effects such as a
        // speed bonus can be read as soon as Equip returns.
        behaviour.SetGadgetStateMachineInitializer(&machine);
        behaviour.Init(
            std::make_unique<GadgetBehaviourData>(character, nullptr, level, &behaviour));
        return behaviour;
    }
    static const AGadgetStateBuilder* Current(const GadgetBehaviour& behaviour) {
        return behaviour.CurrentStateBuilder();
    }

    // Plain pointers into the scene and to engine objects; the fixture does not free them itself.
    Character* character = nullptr;
    CharacterMovement* movement = nullptr;
    TerrainType* run = nullptr;
    TerrainType* swim = nullptr;
};

}  // namespace game::testing
