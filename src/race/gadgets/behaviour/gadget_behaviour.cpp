/*
 * Runs a gadget's state machine on a champ and gathers the values that gadget screens show.
 * Loading fixes the machine to manual updates, then Init binds the data, builds the machine and
 * starts the visuals and interface bridge. The query methods do not need a running machine: they
 * walk the initializer's states and transitions, so they also work on a stored template. Level,
 * equipment and counters live in one GadgetBehaviourData, which the behaviour owns and passes to
 * builders when it collects their values.
 */
#include "race/gadgets/behaviour/gadget_behaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "gadgets/equipment.h"
#include "race/gadgets/behaviour/gadget_conditions.h"
#include "race/gadgets/behaviour/gadget_states.h"
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"
#include "race/gadgets/ui/graphics_gadget_behaviour_ui.h"
#include "race/runtime/characters/race_character.h"

namespace game {

REGISTER_TYPE(OverrideType) {
    type.Value("NONE", OverrideType::NONE);
    type.Value("DEFAULT", OverrideType::DEFAULT);
    type.Value("CHAMP_BONE", OverrideType::CHAMP_BONE);
    type.Value("TRANSFORM", OverrideType::TRANSFORM);
}

REGISTER_TYPE(FxParameters) {
    type.Field("overrideType", &FxParameters::overrideType);
    type.Field("overrideString", &FxParameters::overrideString);
    type.Field("overrideTransform", &FxParameters::overrideTransform, engine::FieldFlags::Optional);
    type.Field("overridePosition", &FxParameters::overridePosition);
    type.Field("overrideRotation", &FxParameters::overrideRotation);
    type.Field("overrideScale", &FxParameters::overrideScale);
}

REGISTER_TYPE(GadgetFx) {
    type.Field("fxObject", &GadgetFx::fxObject, engine::FieldFlags::Optional);
    type.Field("parameters", &GadgetFx::parameters);
    type.Field("associatedDistanceStepId", &GadgetFx::associatedDistanceStepId);
}

REGISTER_TYPE(AModifierFx, engine::Behaviour) {
    // The registered name starts with a capital, unlike the member, so a lookup by name has to use
    // this spelling.
    type.Field("GraphicGadgetBehaviour", &AModifierFx::graphicGadgetBehaviour,
               engine::FieldFlags::Optional);
}

REGISTER_TYPE(ModifierFxGlow, AModifierFx) {}

using AGadgetController = pellwick::state_machine::AGenericStateMachineController<GadgetData>;

// The generic controller is registered under its alias so that GadgetBehaviour below can name it
// as its base.
REGISTER_TYPE(AGadgetController, pellwick::state_machine::AStateMachineController) {
    type.Field("_stateMachineInitializer", &AGadgetController::_stateMachineInitializer,
               engine::FieldFlags::Optional);
}

REGISTER_TYPE(GadgetBehaviour, AGadgetController) {
    // Optional because OnFieldsLoaded looks for the component on the same object when the field is
    // empty.
    type.Field("_graphicGadgetBehaviour", &GadgetBehaviour::_graphicGadgetBehaviour,
               engine::FieldFlags::Optional);
    type.Field("_graphicsGadgetBehaviourUI", &GadgetBehaviour::_graphicsGadgetBehaviourUI,
               engine::FieldFlags::Optional);
    type.Field("initEvent", &GadgetBehaviour::initEvent);
}

// Use count, start marks and charge keep their defaults, so a new data object begins with nothing
// counted. Init later overwrites the behaviour pointer given here.
GadgetBehaviourData::GadgetBehaviourData(Character* character, std::shared_ptr<Equipment> equipment,
                                         int32_t gadgetLevel, GadgetBehaviour* behaviour)
    : character(character),
      equipment(std::move(equipment)),
      gadgetLevel(gadgetLevel),
      gadgetBehaviour(behaviour) {}

float GadgetBehaviourData::GetGadgetValue(int32_t level, const std::vector<float>& coefs) {
    // Must come before the clamp, whose upper limit would be -1 for an empty array, below its
    // lower limit.
    if (coefs.empty()) return 0;
    // With three coefficients, level 1 reads index 0, level 5 is held at index 2 and level 0 at
    // index 0. Widening to 64 bits first keeps the subtraction from overflowing.
    const int64_t index = std::clamp<int64_t>(int64_t(level) - 1, 0, int64_t(coefs.size()) - 1);
    return coefs[size_t(index)];
}

float GadgetBehaviourData::GetGadgetPercentageFloat(float value) {
    // The test is strict, so a factor of exactly 1 stays whole and gives 100, not 0.
    const float p = value > 1 ? value - 1 : value;
    return engine::RoundHalfToEven(p * 100.0f, 2);
}

// Floors where the float version rounds: 0.125 gives 12 here and 12.5 there.
int32_t GadgetBehaviourData::GetGadgetPercentageInt(float value) {
    const float p = value > 1 ? value - 1 : value;
    return engine::FloorToInt32(p * 100.0f);
}

// Entries for new keys are added and those for existing keys replaced, never summed, so the order
// of merges decides which value remains.
void GadgetInformationData::Merge(const GadgetInformationData* other) {
    if (!other) return;
    for (const auto& [key, value] : other->values) values[key] = value;
    for (const auto& [key, terrain] : other->terrains) terrains[key] = terrain;
}

void AModifierFx::Initialize(GraphicGadgetBehaviour& graphic) { graphicGadgetBehaviour = &graphic; }

void ModifierFxGlow::Toggle(bool isActive) {
    GraphicGadgetBehaviour* graphic = graphicGadgetBehaviour.Get();
    // Before Initialize, or when no graphic is set, toggling does nothing.
    if (!graphic) return;
    // Looked up once for every glow.
    static const int ModifierToggle =
        engine::render::MaterialPropertyBlock::PropertyToId(MODIFIER_TOGGLE);
    for (const auto& renderer : graphic->GraphicRenderers) {
        engine::render::MeshRenderer* mesh = renderer.Get();
        if (!mesh) continue;
        // Reads the renderer's block, changes one float and writes it back, so other properties
        // already in the block are kept. Writing a fresh block would drop them.
        engine::render::MaterialPropertyBlock block = mesh->GetPropertyBlock();
        block.SetFloat(ModifierToggle, isActive ? 1.0f : 0.0f);
        mesh->SetPropertyBlock(block);
    }
}

GadgetBehaviour::GadgetBehaviour() {
    _updateState = UpdateState::MANUAL;
    _autoCreateStateMachine = false;
}

void GadgetBehaviour::OnFieldsLoaded() {
    // The base runs first so that the two assignments below have the last word over loaded values;
    // the constructor's settings alone could be overwritten by loading.
    AGenericStateMachineController::OnFieldsLoaded();
    // What the template's author may not change: the machine moves only when asked.
    _updateState = UpdateState::MANUAL;
    _autoCreateStateMachine = false;
    if (!_graphicGadgetBehaviour) _graphicGadgetBehaviour = GetComponent<GraphicGadgetBehaviour>();
    if (!_graphicsGadgetBehaviourUI) {
        _graphicsGadgetBehaviourUI = GetComponent<GraphicsGadgetBehaviourUI>();
    }
}

// `data` must not be null, as it is dereferenced at once. It has to be in place before
// CreateStateMachine, because Controlled hands this pointer to the machine and the initial state
// is entered during that call. The event comes last so its listeners find the machine, visuals and
// bridge ready.
void GadgetBehaviour::Init(std::unique_ptr<GadgetBehaviourData> data) {
    _gadgetBehaviourData = std::move(data);
    _gadgetBehaviourData->gadgetBehaviour = this;
    _equipment = _gadgetBehaviourData->equipment;
    CreateStateMachine();
    if (GraphicGadgetBehaviour* graphic = _graphicGadgetBehaviour.Get()) graphic->Init();
    if (GraphicsGadgetBehaviourUI* bridge = _graphicsGadgetBehaviourUI.Get()) bridge->Init();
    initEvent.Invoke(*this, "initEvent");
}

// An initializer of another kind casts to null, which leaves the cache empty, so the next call
// tries the cast again.
GadgetBehaviourStateMachineInitializer* GadgetBehaviour::GadgetStateMachineInitializer() const {
    if (!_gadgetStateMachineInitializer) {
        _gadgetStateMachineInitializer =
            dynamic_cast<GadgetBehaviourStateMachineInitializer*>(StateMachineInitializer());
    }
    return _gadgetStateMachineInitializer.Get();
}

void GadgetBehaviour::SetGadgetStateMachineInitializer(
    GadgetBehaviourStateMachineInitializer* initializer) {
    SetStateMachineInitializer(initializer);
    // Updates the cache together with the base; otherwise the getter would go on returning the
    // initializer cached earlier.
    _gadgetStateMachineInitializer = initializer;
}

GraphicGadgetBehaviour* GadgetBehaviour::GetGraphicGadgetBehaviour() const {
    return _graphicGadgetBehaviour.Get();
}

GraphicsGadgetBehaviourUI* GadgetBehaviour::GetGraphicsGadgetBehaviourUI() const {
    return _graphicsGadgetBehaviourUI.Get();
}

// An unnamed scene counts as no scene, so an object in one is treated as a stored template too.
bool GadgetBehaviour::IsInPrefabMode() const {
    const engine::Scene* scene = GetSceneObject().GetScene();
    return !scene || scene->Name().empty();
}

AGadgetStateBuilder* GadgetBehaviour::CurrentStateBuilder() const {
    const GadgetStateMachine* machine = GetStateMachine();
    // Null covers both a machine not yet built and one without a current state.
    if (!machine || !machine->CurrentState()) return nullptr;
    return dynamic_cast<AGadgetStateBuilder*>(machine->CurrentState()->StateBuilder());
}

// Looks through builders in the initializer's state order, so when several qualify the earliest
// state wins.
GadgetAddSpeedStateBuilder* GadgetBehaviour::GetPositiveAddSpeedStateBuilder() const {
    for (GadgetAddSpeedStateBuilder* builder :
         GetAllStateBuildersByType<GadgetAddSpeedStateBuilder>()) {
        if (builder->IsPositiveAddSpeedState()) return builder;
    }
    return nullptr;
}

IGadgetDisplayBonus* GadgetBehaviour::GetGadgetDisplayBonus() const {
    return GetFirstStateBuilderByType<IGadgetDisplayBonus>();
}

std::vector<AGadgetConditionBuilder*> GadgetBehaviour::GetConditionsForStateBuilder(
    const AGadgetStateBuilder* stateBuilder) const {
    std::vector<AGadgetConditionBuilder*> conditions;
    AGadgetInitializer* initializer = AbTestStateMachineInitializer();
    if (!initializer) return conditions;
    for (const auto& transition : initializer->Transitions()) {
        // Matches the target by pointer, so `stateBuilder` must come from this gadget's own
        // initializer. A condition shared by two matching transitions is listed twice.
        if (!transition || transition->ToState() != stateBuilder) continue;
        for (const auto& condition : transition->StateConditions()) {
            if (condition) conditions.push_back(condition.Get());
        }
    }
    return conditions;
}

bool GadgetBehaviour::TryGetSpeedType(deterministic::SpeedTypeEnum& speedType) const {
    // Order of preference: a positive add-speed builder, then a speed boost, then a speed
    // replacement. An add-speed builder that only slows is passed over, and the later kinds are
    // tried.
    const IStateSpeedType* builder = GetPositiveAddSpeedStateBuilder();
    if (!builder) builder = GetFirstStateBuilderByType<GadgetAddSpeedBoostStateBuilder>();
    if (!builder) builder = GetFirstStateBuilderByType<GadgetSpeedReplacementStateBuilder>();
    if (builder) {
        speedType = builder->SpeedType();
        return true;
    }
    engine::Log::Error("No Speed StateBuilder found on the gadget " + GetSceneObject().Name(),
                       "GadgetBehaviour");
    // The output is written on failure too, so a caller that ignores the result still reads a
    // defined speed type.
    speedType = deterministic::SpeedTypeEnum::ADDITIVE;
    return false;
}

GadgetInformationData GadgetBehaviour::GetInformationData(std::shared_ptr<Equipment> equipment) {
    if (IsInPrefabMode() && equipment) {
        // The level is read before the call because the equipment is moved in that same argument
        // list, where the order of evaluation is not fixed.
        const int32_t level = equipment->ItemLevel();
        _gadgetBehaviourData =
            std::make_unique<GadgetBehaviourData>(nullptr, std::move(equipment), level, this);
    }
    GadgetInformationData info;
    // Seeds both keys so that a reader finds them, at 0, even when no builder supplies a value or
    // the method returns early.
    info.values[GadgetInformationData::SPEED_BONUS] = 0;
    info.values[GadgetInformationData::USES_VALUE] = 0;
    AGadgetInitializer* initializer = AbTestStateMachineInitializer();
    if (!initializer || !_gadgetBehaviourData) return info;
    // States are merged before conditions, so a condition wins on a shared key: if a state gives
    // "uses_value" 3 and a condition gives 5, the result is 5.
    for (const auto& state : initializer->States()) {
        MergeWithGadgetInformation(info, dynamic_cast<const IGadgetInformation*>(state.Get()));
    }
    for (const auto& transition : initializer->Transitions()) {
        if (!transition) continue;
        for (const auto& condition : transition->StateConditions()) {
            MergeWithGadgetInformation(info,
                                       dynamic_cast<const IGadgetInformation*>(condition.Get()));
        }
    }
    return info;
}

void GadgetBehaviour::MergeWithGadgetInformation(
    GadgetInformationData& info, const IGadgetInformation* gadgetInformation) const {
    // Callers pass the result of a cast, so null simply means that the state or condition has no
    // values to show.
    if (!gadgetInformation || !_gadgetBehaviourData) return;
    const std::optional<GadgetInformationData> part =
        gadgetInformation->GetGadgetInformationData(*_gadgetBehaviourData, *this);
    // A builder that returns nothing leaves the values gathered so far as they are.
    if (part) info.Merge(&*part);
}

}  // namespace game
