#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"

namespace engine::render {
class MeshRenderer;
}

namespace game {

class CharacterEquipmentGraphics;
class GraphicGadgetStateActivator;

/// An effect that the champ's animation events fire, placed on the champ when the gadget is
/// put on.
struct GadgetAnimationEventFx {
    std::string eventName;
    GadgetFx fx;
};

/// How a gadget's models are attached to the champ: skinned onto its skeleton, parented to one
/// named bone, or left where they are.
enum class BoneType : int32_t { CHAMP_BONE = 0, OWN_BONE = 1, NONE = 2 };

/// The attachment of a set of gadget model transforms to the champ's bones.
class AGraphicGadgetRigBehaviour : public engine::Behaviour {
public:
    /// Attaches the models to the champ whose bones `graphics` names.
    void InitRig(CharacterEquipmentGraphics* graphics);
    /// Shows or hides the models; hiding towards `next` keeps the models the next state shows.
    void SetGraphicsActive(bool active, const GraphicGadgetStateActivator* next);
    /// The models: the component's own transform unless a subclass says otherwise.
    virtual std::vector<engine::Transform*> graphicsTransforms() const;

    BoneType _boneType = BoneType::NONE;
    bool _overrideTransform = false;
    std::string _parentTransformName;
    glm::vec3 _overridePosition{0, 0, 0};
    glm::vec3 _overrideRotation{0, 0, 0};
    glm::vec3 _overrideScale{1, 1, 1};

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(AGraphicGadgetRigBehaviour);

    glm::vec3 _initialLocalPos{0, 0, 0};
    glm::vec3 _initialLocalEulerAngles{0, 0, 0};
    glm::vec3 _initialLocalScale{1, 1, 1};
    engine::Ref<CharacterEquipmentGraphics> _characterEquipmentGraphics;
};

/// The models and the champ's pose of one gadget state.
class GraphicStateGadgetBehaviour : public AGraphicGadgetRigBehaviour {
public:
    std::vector<engine::Transform*> graphicsTransforms() const override;
    bool IsGadget() const { return _isGadget; }
    bool HasEntry() const { return _hasEntry; }
    int32_t GadgetVariantState() const { return _gadgetVariantState; }
    float AnimationDefaultMoveSpeed() const { return _animationDefaultMoveSpeed; }
    bool ApplyAnimationMultiplier() const { return _applyAnimationMultiplier; }

    std::vector<engine::Ref<engine::Transform>> _specificAssetTransforms;
    bool _isGadget = false;
    bool _hasEntry = false;
    int32_t _gadgetVariantState = 1;
    bool _applyAnimationMultiplier = true;
    float _animationDefaultMoveSpeed = 8;

private:
    REFLECT(GraphicStateGadgetBehaviour);
};

/// The visible part of a gadget behaviour: its models on the champ, its effects and the state
/// activators that show each state. Initialised once by the gadget behaviour, after its machine
/// exists; torn down with the gadget's object, taking along what it put on the champ's bones.
class GraphicGadgetBehaviour : public engine::Behaviour {
public:
    static constexpr const char* LOG_EMITTER = "GraphicGadgetBehaviour";

    void Init();
    void SetGraphicsActive(bool active);
    void DeactivateOtherGraphicGadgetStateActivators(const GraphicGadgetStateActivator* current);
    GraphicGadgetStateActivator* GetStateActivatorByStateBuilder(
        const AGadgetStateBuilder* stateBuilder) const;
    void ToggleModifierFxs(bool active, const std::vector<engine::Ref<AModifierFx>>* fxs);
    /// Switches the modifier effects of the gadget's own objects.
    void ToggleModifierFxs(bool active);
    /// Authoring: drops empty and repeated activators, then turns each plain activator into the
    /// kind its object name designates.
    void UpdateActivators();

    GadgetBehaviour* GetGadgetBehaviour() const { return _gadgetBehaviour.Get(); }
    const std::vector<engine::Ref<GraphicGadgetStateActivator>>& StateActivators() const {
        return _stateActivators;
    }
    const std::vector<engine::Ref<GraphicGadgetStateActivator>>& GraphicGadgetStateActivators()
        const {
        return _graphicActivableStateActivators;
    }
    const std::vector<GadgetAnimationEventFx>& AnimationEventFx() const {
        return _animationEventFx;
    }
    engine::Transform* GraphicsTransform() const { return _graphicsTransform.Get(); }

    engine::Ref<engine::Transform> _behavioursTransform;
    engine::Ref<engine::Transform> _graphicsTransform;
    bool _overrideAnimators = false;
    std::string _champAnimatorOverride;
    std::vector<GadgetAnimationEventFx> _animationEventFx;
    engine::Ref<GadgetBehaviour> _gadgetBehaviour;
    std::vector<engine::Ref<GraphicGadgetStateActivator>> _stateActivators;
    std::vector<engine::Ref<GraphicGadgetStateActivator>> _graphicActivableStateActivators;
    std::vector<engine::Ref<engine::render::MeshRenderer>> GraphicRenderers;

protected:
    void OnDestroy() override;

private:
    REFLECT(GraphicGadgetBehaviour);
    void CleanupStateActivators();
};

/// Places one effect: re-parents it as its parameters say and switches it off.
void PlaceGadgetFx(const GadgetFx& fx, CharacterEquipmentGraphics* graphics);

}  // namespace game
