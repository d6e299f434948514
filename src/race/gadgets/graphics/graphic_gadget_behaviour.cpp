/*
 * Attaches a gadget's models and effects to the champ that carries it, shows or hides them by
 * state, and removes them again with the gadget. Init on the graphic behaviour walks from the
 * gadget's data to its character and that character's equipment graphics, then hands the result to
 * the state activators and to PlaceGadgetFx. The rig behaviours do the same for models, moving
 * them under champ bones by bone type. Once moved, models and effects are no longer below the
 * gadget in the scene, so both OnDestroy methods destroy them explicitly. The last part,
 * UpdateActivators, swaps plain activators for specialised kinds chosen by scene object name.
 */
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "gadgets/character_equipment_graphics.h"
#include "race/gadgets/graphics/gadget_state_activators.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/race_character.h"

namespace game {

REGISTER_TYPE(GadgetAnimationEventFx) {
    type.Field("eventName", &GadgetAnimationEventFx::eventName);
    type.Field("fx", &GadgetAnimationEventFx::fx);
}

REGISTER_TYPE(BoneType) {
    type.Value("CHAMP_BONE", BoneType::CHAMP_BONE);
    type.Value("OWN_BONE", BoneType::OWN_BONE);
    type.Value("NONE", BoneType::NONE);
}

REGISTER_TYPE(AGraphicGadgetRigBehaviour, engine::Behaviour) {
    using R = AGraphicGadgetRigBehaviour;
    type.Field("_boneType", &R::_boneType);
    // Chooses between the override pose and the pose recorded in Awake; read only for OWN_BONE.
    type.Field("_overrideTransform", &R::_overrideTransform);
    // Bone looked up by name for OWN_BONE; the CHAMP_BONE path uses each model's own object name
    // instead.
    type.Field("_parentTransformName", &R::_parentTransformName);
    type.Field("_overridePosition", &R::_overridePosition);
    type.Field("_overrideRotation", &R::_overrideRotation);
    type.Field("_overrideScale", &R::_overrideScale);
}

REGISTER_TYPE(GraphicStateGadgetBehaviour, AGraphicGadgetRigBehaviour) {
    using S = GraphicStateGadgetBehaviour;
    // When empty, the behaviour's own transform is its single model. Order matters: Awake records,
    // and OWN_BONE moves, the first entry only.
    type.Field("_specificAssetTransforms", &S::_specificAssetTransforms);
    type.Field("_isGadget", &S::_isGadget);
    type.Field("_hasEntry", &S::_hasEntry);
    type.Field("_gadgetVariantState", &S::_gadgetVariantState);
    type.Field("_applyAnimationMultiplier", &S::_applyAnimationMultiplier);
    type.Field("_animationDefaultMoveSpeed", &S::_animationDefaultMoveSpeed);
}

REGISTER_TYPE(GraphicGadgetBehaviour, engine::Behaviour) {
    using G = GraphicGadgetBehaviour;
    type.Field("_behavioursTransform", &G::_behavioursTransform, engine::FieldFlags::Optional);
    // May be unset, in which case SetGraphicsActive does nothing.
    type.Field("_graphicsTransform", &G::_graphicsTransform, engine::FieldFlags::Optional);
    type.Field("_overrideAnimators", &G::_overrideAnimators);
    type.Field("_champAnimatorOverride", &G::_champAnimatorOverride);
    type.Field("_animationEventFx", &G::_animationEventFx);
    // May be unset: Init then looks for the component on its own scene object.
    type.Field("_gadgetBehaviour", &G::_gadgetBehaviour, engine::FieldFlags::Optional);
    type.Field("_stateActivators", &G::_stateActivators);
    // Read only by GetStateActivatorByStateBuilder. Init, deactivation, cleanup and destruction
    // work from _stateActivators, so an activator listed here alone gets none of them.
    type.Field("_graphicActivableStateActivators", &G::_graphicActivableStateActivators);
    type.Field("GraphicRenderers", &G::GraphicRenderers);
    type.Method("UpdateActivators", &G::UpdateActivators);
}

namespace {

// A champ model that names no parent of its own takes its root bone for either.
engine::Transform* EquipmentParentOf(CharacterEquipmentGraphics& graphics) {
    if (engine::Transform* parent = graphics.equipmentParent.Get()) return parent;
    return graphics.rootBone.Get();
}
engine::Transform* FxParentOf(CharacterEquipmentGraphics& graphics) {
    if (engine::Transform* parent = graphics.fxParent.Get()) return parent;
    return graphics.rootBone.Get();
}

}  // namespace

// Hangs one effect on the parent its override type names and leaves it switched off, ready to be
// started later. Without `graphics` only a TRANSFORM effect can find a parent, since the champ
// bone and default cases both need the champ.
void PlaceGadgetFx(const GadgetFx& fx, CharacterEquipmentGraphics* graphics) {
    engine::SceneObject* object = fx.fxObject.Get();
    if (!object) return;
    const FxParameters& parameters = fx.parameters;
    engine::Transform* parent = nullptr;
    switch (parameters.overrideType) {
        case OverrideType::TRANSFORM:
            parent = parameters.overrideTransform.Get();
            break;
        case OverrideType::CHAMP_BONE:
            parent = graphics ? graphics->GetBoneByName(parameters.overrideString) : nullptr;
            break;
        case OverrideType::DEFAULT:
            parent = graphics ? FxParentOf(*graphics) : nullptr;
            break;
        case OverrideType::NONE:
            break;
    }
    // With no parent found, or with NONE, the effect keeps its present parent and pose, and the
    // override position, rotation and scale are ignored.
    if (parent) {
        engine::Transform& transform = object->GetTransform();
        transform.SetParent(parent, false);
        transform.SetLocalPosition(parameters.overridePosition);
        transform.SetLocalEulerAngles(parameters.overrideRotation);
        transform.SetLocalScale(parameters.overrideScale);
    }
    // Runs whether or not the effect was placed, so none is left showing before its state or event
    // asks for it.
    object->SetActive(false);
}

// ---- Rig -------------------------------------------------------------------------------

std::vector<engine::Transform*> AGraphicGadgetRigBehaviour::graphicsTransforms() const {
    return {&GetTransform()};
}

// Records the local pose of the first model while it still sits where it was authored. InitRig
// falls back on these values for OWN_BONE without an override, so this has to run before the model
// is moved to the champ.
void AGraphicGadgetRigBehaviour::Awake() {
    const auto transforms = graphicsTransforms();
    if (transforms.empty() || !transforms.front()) return;
    _initialLocalPos = transforms.front()->LocalPosition();
    _initialLocalEulerAngles = transforms.front()->LocalEulerAngles();
    _initialLocalScale = transforms.front()->LocalScale();
}

// Moves the models onto the champ. The graphics pointer is stored even when null, and OnDestroy
// later reads it to tell whether the models were handed over; a null one leaves every model in
// place.
void AGraphicGadgetRigBehaviour::InitRig(CharacterEquipmentGraphics* graphics) {
    _characterEquipmentGraphics = graphics;
    if (!graphics) return;
    const auto transforms = graphicsTransforms();
    switch (_boneType) {
        case BoneType::CHAMP_BONE: {
            // Our champs carry no skinned meshes: each model goes under the bone that bears its
            // name, or under the equipment parent when no bone does.
            for (engine::Transform* transform : transforms) {
                if (!transform) continue;
                engine::Transform* bone =
                    graphics->GetBoneByName(transform->GetSceneObject().Name());
                engine::Transform* parent = EquipmentParentOf(*graphics);
                // A hit on the root bone counts as no match, so that the equipment parent, when
                // set, wins over it. For example, a model called "Tail" goes under a bone "Tail"
                // if there is one, otherwise under the equipment parent, and under the root bone
                // only when that parent is unset.
                if (bone && bone != graphics->rootBone.Get()) parent = bone;
                if (parent) transform->SetParent(parent, false);
            }
            break;
        }
        // Only the first model is moved here, to the single bone named by _parentTransformName;
        // further entries keep their parent.
        case BoneType::OWN_BONE: {
            if (transforms.empty() || !transforms.front()) break;
            engine::Transform* first = transforms.front();
            first->SetParent(graphics->GetBoneByName(_parentTransformName), false);
            // The pose is written in full after the parent changes, so the model sits at the same
            // offset from its bone whichever source is chosen. One flag switches position,
            // rotation and scale together; they can't be mixed.
            first->SetLocalPosition(_overrideTransform ? _overridePosition : _initialLocalPos);
            first->SetLocalEulerAngles(_overrideTransform ? _overrideRotation
                                                          : _initialLocalEulerAngles);
            first->SetLocalScale(_overrideTransform ? _overrideScale : _initialLocalScale);
            break;
        }
        case BoneType::NONE:
            break;
    }
}

// Shows or hides the models, taking account of the state that follows. Showing, or hiding with no
// `next`, applies to every model. Hiding with a `next` is a handover: if this state shows A and B
// and the next shows B and C, only A is switched off, so B stays on without a break.
void AGraphicGadgetRigBehaviour::SetGraphicsActive(bool active,
                                                   const GraphicGadgetStateActivator* next) {
    const auto transforms = graphicsTransforms();
    if (transforms.empty()) return;
    const GraphicStateGadgetBehaviour* nextModels = next ? next->StateGadgetBehaviour() : nullptr;
    const auto nextTransforms =
        nextModels ? nextModels->graphicsTransforms() : std::vector<engine::Transform*>{};
    for (engine::Transform* transform : transforms) {
        if (!transform) continue;
        if (active || !next) {
            transform->GetSceneObject().SetActive(active);
            continue;
        }
        // The next state brings no models of its own, so the current ones stay visible through it.
        if (!nextModels) continue;
        const bool shared = std::find(nextTransforms.begin(), nextTransforms.end(), transform) !=
                            nextTransforms.end();
        if (!shared) transform->GetSceneObject().SetActive(false);
    }
}

void AGraphicGadgetRigBehaviour::OnDestroy() {
    // The models live under the champ's bones once rigged: they go with the gadget.
    if (!_characterEquipmentGraphics) return;
    for (engine::Transform* transform : graphicsTransforms()) {
        // The behaviour's own transform is skipped because its object is already going away with
        // this component; only separately listed models need destroying.
        if (transform && transform != &GetTransform()) {
            engine::Object::Destroy(&transform->GetSceneObject());
        }
    }
}

// Returns non-owning pointers in the configured order. Unset entries come through as null rather
// than being dropped, so callers must test each one, the first included.
std::vector<engine::Transform*> GraphicStateGadgetBehaviour::graphicsTransforms() const {
    if (_specificAssetTransforms.empty()) return AGraphicGadgetRigBehaviour::graphicsTransforms();
    std::vector<engine::Transform*> transforms;
    for (const auto& transform : _specificAssetTransforms) transforms.push_back(transform.Get());
    return transforms;
}

// ---- Graphic behaviour -----------------------------------------------------------------

void GraphicGadgetBehaviour::Init() {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    if (!behaviour) {
        _gadgetBehaviour = GetComponent<GadgetBehaviour>();
        behaviour = _gadgetBehaviour.Get();
    }
    // Each link from gadget to champ graphics may be missing. The loops below still run with a
    // null `graphics`, so the activators get their Init call and the event effects are still
    // switched off.
    const GadgetBehaviourData* data = behaviour ? behaviour->GetGadgetBehaviourData() : nullptr;
    Character* character = data ? data->character.Get() : nullptr;
    CharacterEquipmentGraphics* graphics =
        character ? character->characterEquipmentGraphics.Get() : nullptr;
    for (const auto& activator : _stateActivators) {
        if (activator) activator->Init(graphics);
    }
    for (const GadgetAnimationEventFx& fx : _animationEventFx) {
        // No champ event can name an effect without a key.
        if (fx.eventName.empty() && fx.fx.fxObject)
            engine::Log::Error(fx.fx.fxObject->Name() + " fx animation key is empty !",
                               LOG_EMITTER);
        // Reached for an effect with an empty key too: the error is only logged, and the effect is
        // placed and hidden like the others.
        PlaceGadgetFx(fx.fx, graphics);
    }
    // Replaces the champ's animator controller only when the gadget names one and the character
    // has an animator to receive it.
    if (!_champAnimatorOverride.empty() && character && character->characterAnimator) {
        character->characterAnimator->SetCharacterAnimator(
            engine::animation::AnimatorController::Load(_champAnimatorOverride));
    }
}

void GraphicGadgetBehaviour::SetGraphicsActive(bool active) {
    if (engine::Transform* graphics = _graphicsTransform.Get()) {
        graphics->GetSceneObject().SetActive(active);
    }
}

// Switches off the scene objects of all listed activators but `current`. Passing null spares none
// of them.
void GraphicGadgetBehaviour::DeactivateOtherGraphicGadgetStateActivators(
    const GraphicGadgetStateActivator* current) {
    for (const auto& activator : _stateActivators) {
        if (activator && activator.Get() != current) activator->GetSceneObject().SetActive(false);
    }
}

// Returns the first activator tied to this state builder, or null when none is. The comparison is
// by pointer, so a null builder matches the first activator that has no related state.
GraphicGadgetStateActivator* GraphicGadgetBehaviour::GetStateActivatorByStateBuilder(
    const AGadgetStateBuilder* stateBuilder) const {
    for (const auto& activator : _graphicActivableStateActivators) {
        if (activator && activator->RelatedState() == stateBuilder) return activator.Get();
    }
    return nullptr;
}

// Each effect is initialised with this behaviour before every toggle, not just the first, so
// AModifierFx::Initialize has to bear repeated calls. A null list and null entries are skipped.
void GraphicGadgetBehaviour::ToggleModifierFxs(bool active,
                                               const std::vector<engine::Ref<AModifierFx>>* fxs) {
    if (!fxs) return;
    for (const auto& fx : *fxs) {
        if (!fx) continue;
        fx->Initialize(*this);
        fx->TryToggle(active);
    }
}

// Gathers the modifier effects from this object's hierarchy afresh on each call, so effects added
// or removed since the last one are accounted for.
void GraphicGadgetBehaviour::ToggleModifierFxs(bool active) {
    std::vector<engine::Ref<AModifierFx>> fxs;
    for (AModifierFx* fx : GetSceneObject().GetComponentsInChildren<AModifierFx>(true)) {
        fxs.emplace_back(fx);
    }
    ToggleModifierFxs(active, &fxs);
}

void GraphicGadgetBehaviour::OnDestroy() {
    // The effects live on the champ once placed; an activator that never woke cannot take
    // its own along.
    for (const auto& activator : _stateActivators) {
        if (!activator) continue;
        for (const auto* list : {&activator->OnEnterFxs(), &activator->OnExitFxs(),
                                 &activator->OnIdleFxs(), &activator->OnUpdateStateFxs()}) {
            for (const GadgetFx& fx : *list) {
                if (fx.fxObject) engine::Object::Destroy(fx.fxObject.Get());
            }
        }
    }
    for (const GadgetAnimationEventFx& fx : _animationEventFx) {
        // An effect with override type NONE was never moved by PlaceGadgetFx, so it is left to its
        // present parent.
        if (fx.fx.parameters.overrideType != OverrideType::NONE && fx.fx.fxObject) {
            engine::Object::Destroy(fx.fx.fxObject.Get());
        }
    }
}

// Drops null and repeated entries, keeping the first of each and the original order: A, null, B, A
// becomes A, B, and the logged size is 2.
void GraphicGadgetBehaviour::CleanupStateActivators() {
    std::vector<engine::Ref<GraphicGadgetStateActivator>> cleaned;
    for (const auto& activator : _stateActivators) {
        if (!activator) continue;
        const bool taken = std::any_of(cleaned.begin(), cleaned.end(), [&](const auto& entry) {
            return entry.Get() == activator.Get();
        });
        if (!taken) cleaned.push_back(activator);
    }
    _stateActivators = std::move(cleaned);
    engine::Log::Info(
        fmt::format("Cleaned _stateActivators array. New size: {}", _stateActivators.size()),
        LOG_EMITTER);
}

namespace {

// The specialised activator that a scene object name stands for; AddActivator turns each value
// into a component type.
enum class ActivatorKind { Terrain, Equip, GenericEquip, StartCharge, ChargeFull, GenericTerrain };

struct ActivatorName {
    std::string_view name;
    ActivatorKind kind;
    TrackTerrain terrain;
};

// Maps exact, case-sensitive scene object names to activator kinds. The terrain is read only for
// Terrain and Equip, hence NONE on the other rows. Names are unique, so row order has no effect on
// the result.
constexpr ActivatorName ACTIVATOR_NAMES[] = {
    {"StartRun", ActivatorKind::Terrain, TrackTerrain::RUN},
    {"ExitRun", ActivatorKind::Terrain, TrackTerrain::RUN},
    {"EnterRunTerrain", ActivatorKind::Terrain, TrackTerrain::RUN},
    {"StartSwim", ActivatorKind::Terrain, TrackTerrain::SWIM},
    {"ExitSwim", ActivatorKind::Terrain, TrackTerrain::SWIM},
    {"EnterSwimTerrain", ActivatorKind::Terrain, TrackTerrain::SWIM},
    {"SwimSpeedReplacementState", ActivatorKind::Terrain, TrackTerrain::SWIM},
    {"StartClimb", ActivatorKind::Terrain, TrackTerrain::CLIMB},
    {"ExitClimb", ActivatorKind::Terrain, TrackTerrain::CLIMB},
    {"EnterClimbTerrain", ActivatorKind::Terrain, TrackTerrain::CLIMB},
    {"StartFly", ActivatorKind::Terrain, TrackTerrain::FLY},
    {"ExitFly", ActivatorKind::Terrain, TrackTerrain::FLY},
    {"EnterFlyTerrain", ActivatorKind::Terrain, TrackTerrain::FLY},
    {"FlySpeedReplacementState", ActivatorKind::Terrain, TrackTerrain::FLY},
    {"AddSpeedRunState", ActivatorKind::Equip, TrackTerrain::RUN},
    {"RemoveSpeedRunState", ActivatorKind::Equip, TrackTerrain::RUN},
    {"AddSpeedSwimState", ActivatorKind::Equip, TrackTerrain::SWIM},
    {"RemoveSpeedSwimState", ActivatorKind::Equip, TrackTerrain::SWIM},
    {"AddSpeedClimbState", ActivatorKind::Equip, TrackTerrain::CLIMB},
    {"RemoveSpeedClimbState", ActivatorKind::Equip, TrackTerrain::CLIMB},
    {"ChargeDepopState", ActivatorKind::Equip, TrackTerrain::CLIMB},
    {"AddSpeedFlyState", ActivatorKind::Equip, TrackTerrain::FLY},
    {"RemoveSpeedFlyState", ActivatorKind::Equip, TrackTerrain::FLY},
    {"AddSpeedEnterState", ActivatorKind::GenericEquip, TrackTerrain::NONE},
    {"AddSpeedExitState", ActivatorKind::GenericEquip, TrackTerrain::NONE},
    {"GadgetAddSpeedBoostState", ActivatorKind::GenericEquip, TrackTerrain::NONE},
    {"ChargeState", ActivatorKind::StartCharge, TrackTerrain::NONE},
    {"ChargeEnterState", ActivatorKind::StartCharge, TrackTerrain::NONE},
    {"ChargeReadyState", ActivatorKind::ChargeFull, TrackTerrain::NONE},
    {"LeaveTerrain", ActivatorKind::GenericTerrain, TrackTerrain::NONE},
};

// Adds the component to the same scene object, which owns it; the returned reference is only
// borrowed. The terrain is set here because it comes from the table and not from the activator
// being replaced.
GraphicGadgetStateActivator& AddActivator(engine::SceneObject& object, const ActivatorName& entry) {
    switch (entry.kind) {
        case ActivatorKind::Terrain: {
            auto& made = object.AddComponent<GraphicGadgetStateActivatorTerrain>();
            made.terrain = entry.terrain;
            return made;
        }
        case ActivatorKind::Equip: {
            auto& made = object.AddComponent<GraphicGadgetStateActivatorEquipGadget>();
            made.terrain = entry.terrain;
            return made;
        }
        case ActivatorKind::GenericEquip:
            return object.AddComponent<GraphicGadgetStateActivatorGenericEquipGadget>();
        case ActivatorKind::StartCharge:
            return object.AddComponent<GraphicGadgetStateActivatorStartChargeGadget>();
        case ActivatorKind::ChargeFull:
            return object.AddComponent<GraphicGadgetStateActivatorChargeFull>();
        case ActivatorKind::GenericTerrain:
            // Leaves the switch for the shared return below, which gives the function a result on
            // every path.
            break;
    }
    return object.AddComponent<GraphicGadgetStateActivatorGenericTerrain>();
}

}  // namespace

// Replaces each plain activator by the kind its object's name calls for. An object called
// "AddSpeedSwimState", for instance, ends up with an equip activator whose terrain is SWIM.
// Cleaning comes first because only the visited entry is repointed: a duplicate would still refer
// to the activator destroyed here.
void GraphicGadgetBehaviour::UpdateActivators() {
    CleanupStateActivators();
    for (auto& entry : _stateActivators) {
        GraphicGadgetStateActivator* activator = entry.Get();
        // Compares the exact dynamic type, so activators that are already specialised are passed
        // over and a second run doesn't convert them again.
        if (!activator || typeid(*activator) != typeid(GraphicGadgetStateActivator)) continue;
        engine::SceneObject& object = activator->GetSceneObject();
        const auto found =
            std::find_if(std::begin(ACTIVATOR_NAMES), std::end(ACTIVATOR_NAMES),
                         [&](const ActivatorName& name) { return name.name == object.Name(); });
        // An unknown name is logged and the plain activator stays in the list, still driven by its
        // state builder.
        if (found == std::end(ACTIVATOR_NAMES)) {
            engine::Log::Info("Can't Find Reference : " + object.Name(), LOG_EMITTER);
            continue;
        }
        GraphicGadgetStateActivator& made = AddActivator(object, *found);
        // Old and new components briefly share the object. The settings must be copied and the
        // list entry repointed before the old activator is destroyed, as both steps rely on it or
        // on its slot.
        made.CopyComponent(*activator);
        entry = &made;
        engine::Object::DestroyImmediate(activator);
    }
}

}  // namespace game
