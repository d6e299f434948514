#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "core/terrain/terrain.h"

namespace game {

class Character;
class DeactivateUIStateEvent;
class GraphicGadgetStateActivator;
class GraphicStateGadgetBehaviour;
class TerrainType;
namespace events {
class EventBus;
class EventBusScriptable;
}  // namespace events

/// How the shown bonus distance or duration comes from the gadget's conditions: the first one,
/// their sum, or one per use in rising order.
enum class DistanceDurationComputeType : int32_t { FIRST = 0, SUM = 1, SWITCH = 2 };

/// The figures the in-race gadget widget shows, read once from the gadget's machine when the
/// behaviour is initialised: how many uses it allows, how far or how long its bonus lasts, the
/// most charge it holds and whether boosting spends that charge. It also poses menu champs with the
/// gadget. Lives with the gadget's object. Main thread only.
class GraphicsGadgetBehaviourUI : public engine::Behaviour {
public:
    void Init();
    /// Sends `ActivateGadgetUIEvent` once; later calls do nothing.
    void ForceStart();
    void EnableAnimationForUI(Character* character);
    /// The use count race modifiers start from.
    int32_t GetBaseUseCount() const;
    template <class T>
    T* GetFirstStateBuilderOfType() const;

    float MaxDistance() const;
    float MaxDuration() const;
    int32_t MaxUseCount() const { return _maxUseCount; }
    float MaxCharge() const { return _maxCharge; }
    bool IsDepletionCharge() const { return _isDepletionCharge; }
    GadgetBehaviour* GetGadgetBehaviour() const { return _gadgetBehaviour.Get(); }
    TerrainType* MainStateTerrain() const { return _mainStateTerrain.Get(); }

    DistanceDurationComputeType _distanceDurationComputeType = DistanceDurationComputeType::FIRST;
    engine::Ref<TerrainType> _mainStateTerrain;
    engine::Ref<GraphicGadgetStateActivator> _mainStateActivator;
    engine::Ref<GadgetBehaviour> _gadgetBehaviour;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;

protected:
    void Awake() override;
    void Start() override { ForceStart(); }
    void OnDestroy() override;

private:
    REFLECT(GraphicsGadgetBehaviourUI);
    template <class T>
    std::vector<T*> UpdatedConditions() const;
    template <class T>
    std::vector<float> BonusValues(bool distance) const;
    void OnDeactivateUIState(DeactivateUIStateEvent& event);
    events::EventBus* Bus() const;

    int32_t _maxUseCount = 0;
    std::vector<float> _maxDistances{0};
    std::vector<float> _maxDurations{0};
    int32_t _switchDistanceDurationIndex = 0;
    float _maxCharge = 0;
    bool _isDepletionCharge = false;
    bool _activateGadgetSent = false;
};

template <class T>
T* GraphicsGadgetBehaviourUI::GetFirstStateBuilderOfType() const {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    return behaviour ? behaviour->GetFirstStateBuilderByType<T>() : nullptr;
}

}  // namespace game
