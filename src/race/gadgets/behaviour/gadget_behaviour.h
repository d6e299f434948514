#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"
#include "race/runtime/characters/modifier_fx.h"
#include "services/state_machine/state_machine.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class Character;
class Equipment;
class TerrainType;
class GadgetBehaviour;
class GraphicGadgetBehaviour;
class GraphicsGadgetBehaviourUI;
class GadgetBehaviourStateMachineInitializer;
class GadgetAddSpeedStateBuilder;
class IGadgetDisplayBonus;
namespace deterministic {
enum class SpeedTypeEnum : int32_t;
}

/// The context of one equip of a gadget on a champ: who wears it, at which level, and what its
/// state machine has counted so far. Made by whoever equips and owned by the behaviour, which
/// it points back to. Every state, condition and builder event of the machine receives it.
class GadgetBehaviourData {
public:
    /// What an additive speed value is multiplied by where it is shown.
    static constexpr float DISPLAY_GADGET_COEF = 10.0f;

    GadgetBehaviourData(Character* character, std::shared_ptr<Equipment> equipment,
                        int32_t gadgetLevel, GadgetBehaviour* behaviour = nullptr);

    /// The entry of a per-level array for a level (levels start at 1), clamped to the array;
    /// 0 for an empty array.
    static float GetGadgetValue(int32_t level, const std::vector<float>& coefs);
    float GetGadgetValue(const std::vector<float>& coefs) const {
        return GetGadgetValue(gadgetLevel, coefs);
    }
    /// A factor as a percentage: 1.25 gives 25, 0.8 gives 80 (only factors above 1 lose the 1),
    /// rounded to two decimals, halves to even.
    static float GetGadgetPercentageFloat(float value);
    static int32_t GetGadgetPercentageInt(float value);
    static float GetGadgetSpeed(float value) { return value * DISPLAY_GADGET_COEF; }

    /// Unset when a screen reads the stored template itself.
    engine::Ref<Character> character;
    std::shared_ptr<Equipment> equipment;
    int32_t gadgetLevel = 1;
    int32_t currentUseCount = 0;
    engine::Ref<GadgetBehaviour> gadgetBehaviour;
    /// How far the racer had gone on entering the latest start-distance state; -1 before.
    float startDistance = -1;
    /// The engine's clock on entering the latest start-duration state; -1 before.
    float startTime = -1;
    float charge = 0;
};

using GadgetData = GadgetBehaviourData*;
using GadgetStateMachine = pellwick::state_machine::StateMachine<GadgetData>;
using AGadgetStateBuilder = pellwick::state_machine::AGenericStateBuilder<GadgetData>;
using AGadgetConditionBuilder = pellwick::state_machine::AGenericStateConditionBuilder<GadgetData>;
using AGadgetTransition = pellwick::state_machine::AGenericStateTransition<GadgetData>;
using AGadgetInitializer = pellwick::state_machine::AGenericStateMachineInitializer<GadgetData>;

/// The values a gadget shows, by key, and the terrains where it gives a bonus or a malus.
class GadgetInformationData {
public:
    static constexpr const char* SPEED_BONUS = "boost_value";
    static constexpr const char* USES_VALUE = "uses_value";
    static constexpr const char* DURATION_VALUE = "duration_value";
    static constexpr const char* DISTANCE_VALUE = "distance_value";
    static constexpr const char* SPEED_MALUS = "speed_malus";
    static constexpr const char* CHARGE_DURATION_VALUE = "charge_duration_value";
    static constexpr const char* CHARGE_DISTANCE_VALUE = "charge_distance_value";
    static constexpr const char* TERRAIN_BONUS = "terrain_bonus";
    static constexpr const char* TERRAIN_MALUS = "terrain_malus";

    /// Writes every value, then every terrain, of `other` over this one's; nothing for null.
    void Merge(const GadgetInformationData* other);

    engine::OrderedMap<std::string, float> values;
    engine::OrderedMap<std::string, engine::Ref<TerrainType>> terrains;
};

/// A builder that contributes displayable values to a gadget's information.
class IGadgetInformation {
public:
    virtual ~IGadgetInformation() = default;
    /// None when it has nothing to add.
    virtual std::optional<GadgetInformationData> GetGadgetInformationData(
        const GadgetBehaviourData& data, const GadgetBehaviour& behaviour) const = 0;
};

/// Where an effect goes when it is placed.
enum class OverrideType : int32_t { NONE = 0, DEFAULT = 1, CHAMP_BONE = 2, TRANSFORM = 3 };

/// How one gadget effect is placed: where it is parented and its local pose there.
struct FxParameters {
    OverrideType overrideType = OverrideType::NONE;
    std::string overrideString;
    engine::Ref<engine::Transform> overrideTransform;
    glm::vec3 overridePosition{0, 0, 0};
    glm::vec3 overrideRotation{0, 0, 0};
    glm::vec3 overrideScale{1, 1, 1};
};

/// One effect of the gadget graphics, with its placement and the boost steps it belongs to
/// (empty: every step).
struct GadgetFx {
    engine::Ref<engine::SceneObject> fxObject;
    FxParameters parameters;
    std::vector<int32_t> associatedDistanceStepId;
};

/// Lights the gadget's renderers through their "_Modifier_Toggle" material float.
class ModifierFxGlow : public AModifierFx {
public:
    static constexpr const char* MODIFIER_TOGGLE = "_Modifier_Toggle";
    void Toggle(bool isActive) override;

private:
    REFLECT(ModifierFxGlow);
};

/// The race-side object of a gadget on a champ: an instance of the gadget's behaviour template
/// under a `Character`. It runs the gadget's own state machine over its `GadgetBehaviourData`,
/// holds the gadget's visuals and the bridge to the in-race widget on the same object, and
/// answers the values the gadget screens show.
///
/// The machine is built by `Init` and moves only when its owner calls `ManualUpdate` (the test
/// scene does, once a frame); a played-back race never advances it. A stored template read for
/// a screen gets a data object but no machine. Main thread only.
class GadgetBehaviour : public pellwick::state_machine::AGenericStateMachineController<GadgetData> {
public:
    GadgetBehaviour();

    /// Binds `data` (taking it over), builds the machine, which enters its initial state at
    /// once, then initialises the visuals and the interface bridge and raises `initEvent`.
    void Init(std::unique_ptr<GadgetBehaviourData> data);

    template <class T>
    T* GetFirstStateBuilderByType() const;
    template <class T>
    std::vector<T*> GetAllStateBuildersByType() const;
    /// The first add-speed builder whose first coefficient is at least 1.
    GadgetAddSpeedStateBuilder* GetPositiveAddSpeedStateBuilder() const;
    IGadgetDisplayBonus* GetGadgetDisplayBonus() const;
    /// The conditions of every transition into `stateBuilder`, in transition order.
    std::vector<AGadgetConditionBuilder*> GetConditionsForStateBuilder(
        const AGadgetStateBuilder* stateBuilder) const;
    /// The speed type of the gadget's speed builder; false (and ADDITIVE) without one, logged.
    bool TryGetSpeedType(deterministic::SpeedTypeEnum& speedType) const;
    /// What the graph's builders hold for the gadget's level. A stored template takes a fresh
    /// data object for `equipment` at its item level; an instance keeps its own.
    GadgetInformationData GetInformationData(std::shared_ptr<Equipment> equipment);
    void MergeWithGadgetInformation(GadgetInformationData& info,
                                    const IGadgetInformation* gadgetInformation) const;

    /// The initializer as the gadget's own kind; cached after the first successful read.
    GadgetBehaviourStateMachineInitializer* GadgetStateMachineInitializer() const;
    void SetGadgetStateMachineInitializer(GadgetBehaviourStateMachineInitializer* initializer);
    AGadgetInitializer* AbTestStateMachineInitializer() const { return StateMachineInitializer(); }
    GadgetBehaviourData* GetGadgetBehaviourData() const { return _gadgetBehaviourData.get(); }
    const std::shared_ptr<Equipment>& GetEquipment() const { return _equipment; }
    void SetEquipment(std::shared_ptr<Equipment> equipment) { _equipment = std::move(equipment); }
    GraphicGadgetBehaviour* GetGraphicGadgetBehaviour() const;
    GraphicsGadgetBehaviourUI* GetGraphicsGadgetBehaviourUI() const;
    /// True for the stored template itself, which lives in no scene.
    bool IsInPrefabMode() const;
    /// The machine's current state builder, or null before `Init`.
    AGadgetStateBuilder* CurrentStateBuilder() const;

    /// Raised at the end of `Init`; bound in the template.
    engine::BoundEvent initEvent;

protected:
    GadgetData Controlled() override { return _gadgetBehaviourData.get(); }
    void OnFieldsLoaded() override;

private:
    REFLECT(GadgetBehaviour);

    engine::Ref<GraphicGadgetBehaviour> _graphicGadgetBehaviour;
    engine::Ref<GraphicsGadgetBehaviourUI> _graphicsGadgetBehaviourUI;
    mutable engine::Ref<GadgetBehaviourStateMachineInitializer> _gadgetStateMachineInitializer;
    std::unique_ptr<GadgetBehaviourData> _gadgetBehaviourData;
    std::shared_ptr<Equipment> _equipment;
};

template <class T>
T* GadgetBehaviour::GetFirstStateBuilderByType() const {
    AGadgetInitializer* initializer = AbTestStateMachineInitializer();
    if (!initializer) return nullptr;
    for (const auto& state : initializer->States()) {
        if (auto* found = dynamic_cast<T*>(state.Get())) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GadgetBehaviour::GetAllStateBuildersByType() const {
    std::vector<T*> found;
    AGadgetInitializer* initializer = AbTestStateMachineInitializer();
    if (!initializer) return found;
    for (const auto& state : initializer->States()) {
        if (auto* match = dynamic_cast<T*>(state.Get())) found.push_back(match);
    }
    return found;
}

}  // namespace game
