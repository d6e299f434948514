#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include "core/terrain/terrain.h"
#include "engine/async/routine.h"
#include "engine/base/ordered_map.h"
#include "engine/base/small_function.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_reference.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Transform;
namespace render {
class ParticleSystem;
class TrailRenderer;
}  // namespace render
}  // namespace engine

namespace game {

class Character;
namespace deterministic {
class PermaBoostItemData;
class PermaBoostLeveledItemData;
enum class PermaBoostBonusMode : int32_t;
struct PermaBoostSpeedEnterEvent;
struct PermaBoostSpeedExitEvent;
}  // namespace deterministic

namespace permaboost {

class PermaBoostBehavior;
class PermaBoostController;

/// A transform's local pose, to put an effect back where it was authored.
struct TransformState {
    glm::vec3 localPosition{0, 0, 0};
    glm::vec3 localScale{1, 1, 1};
    glm::quat localRotation{1, 0, 0, 0};

    static TransformState Of(const engine::Transform& transform);
    void Load(engine::Transform& transform) const;
};

enum class FXRotationTypeEnum : int32_t { Character = 0, Terrain = 1 };

/// An effect's offset and turn on one terrain.
struct PermaBoostTerrainTransform {
    TrackTerrain terrain = TrackTerrain::NONE;
    glm::vec3 position{0, 0, 0};
    glm::vec3 rotation{0, 0, 0};
};

/// The per-terrain placements of an effect; the first entry of a terrain counts.
class PermaBoostTerrainTransformList : public engine::Object {
public:
    const PermaBoostTerrainTransform* For(TrackTerrain terrain) const;

    std::vector<PermaBoostTerrainTransform> permaBoostTerrainTransformList;

private:
    REFLECT(PermaBoostTerrainTransformList);
};

/// One effect of a perma-boost around the champ.
struct BoostFXParameter {
    engine::Ref<engine::SceneObject> fx;
    float endFxDelay = 1;
    FXRotationTypeEnum fXRotationType = FXRotationTypeEnum::Character;
    std::string characterPositionTransform;
    std::string characterRotationTransform;
    engine::Ref<PermaBoostTerrainTransformList> permaBoostTerrainTransforms;

    // Filled at preparation.
    engine::Ref<engine::Transform> InitialTransform;
    std::vector<engine::Ref<engine::render::ParticleSystem>> ParticleSystems;
    engine::Ref<engine::render::TrailRenderer> TrailRenderer;
    float InitialTrailRendererTime = 0;
};

/// The effects and pose of one kind of perma-boost behaviour and bonus mode.
class PermaBoostGraphicParameters {
public:
    /// Gathers each effect's particles and pose and hides them.
    void Prepare();
    /// Finds the champ's named transforms among every object under `character`.
    void InitTransform(engine::Transform& character);
    /// Makes room for the hides of `ends` ends, so that those ends allocate nothing.
    void KeepRoomForEnds(size_t ends);
    /// Shows (placing for `terrain`, when a controller asks) or hides every effect.
    void SetFxsActive(bool active, TrackTerrain terrain, const PermaBoostController* controller);
    void ApplyFxOffset(TrackTerrain terrain);
    void FollowCharacter(TrackTerrain terrain);
    void ApplyRotation(TrackTerrain terrain);
    /// Stops the effects and hides each after its delay; `onEnd` runs once, after the last.
    /// Allocates nothing within the room kept: the finish ends every racer's boosts at once.
    void HideWithDelay(engine::SmallFunction<void()> onEnd);
    static void ClearAllTransforms(engine::Transform& transform);
    const engine::TypeInfo* PermaBoostType() const { return permaBoostType.Type(); }
    /// Every pending hide, for tests and the effect routine.
    size_t PendingHides() const { return _pendingStops.size(); }

    engine::TypeReference permaBoostType;
    int32_t permaBoostBonusMode = 0;
    std::vector<BoostFXParameter> boostFxs;
    float animatorSpeedBoost = 2;
    float transitionTime = 0.2f;

private:
    const PermaBoostTerrainTransform* TerrainEntry(const BoostFXParameter& fx,
                                                   TrackTerrain terrain) const;
    void LookAtCharacter(const BoostFXParameter& fx) const;
    void ClearPending();
    static engine::Routine HideAfter(engine::Ref<engine::SceneObject> target,
                                     engine::Ref<engine::Transform> parent, TransformState saved,
                                     float delay, engine::SmallFunction<void()> onEnd);

    std::map<std::string, engine::Ref<engine::Transform>> _positionTransforms;
    std::map<std::string, engine::Ref<engine::Transform>> _rotationTransforms;
    std::map<const engine::Transform*, TransformState> _states;
    std::vector<engine::Routine> _pendingStops;
};

/// Shows a racer's perma-boosts: when the played-back timeline reaches the start or end of a
/// boost's bonus, it shows the boost's effects around the champ, fades the boost pose's layer in
/// and out, and records which boosts fired for the end-of-race analytics. The speeds come only
/// from the simulation. It also builds one behaviour per boost of the racer, which the lobby's
/// champ display drives. Main thread only.
class PermaBoostController : public engine::Behaviour {
public:
    static constexpr int32_t PERMABOOST_LAYER = 3;
    using StartPermaBoostDelegate = engine::Signal<PermaBoostBehavior&>;
    using EndPermaBoostDelegate = engine::Signal<PermaBoostBehavior&>;

    /// For test scenes: the behaviour of the racer's first perma-boost only.
    void OnSetRaceTesting(Character& racer);

    void StartPermaBoost(PermaBoostBehavior& behaviour);
    void EndPermaBoost(PermaBoostBehavior& behaviour);
    void ForceEndPermaBoosts();
    /// For a champ display: the behaviours of this one boost, shown at once.
    void AddCustomPermaBoost(std::shared_ptr<deterministic::PermaBoostItemData> boost);
    void ForceFxRotation(TrackTerrain terrain);
    void ForceFollowCharacter(TrackTerrain terrain);
    void ApplyFxOffset(TrackTerrain terrain);
    PermaBoostGraphicParameters* TryFindPermaBoostData(int32_t bonusMode);
    /// The parameters of a behaviour class, or null.
    PermaBoostGraphicParameters* ParametersOf(const engine::TypeInfo* type);
    /// Fades an animation layer of the champ towards `target`, in real time.
    static engine::Routine FadeLayer(Character* character, int32_t layer, float target,
                                     float seconds);

    Character* GetCharacter() const { return character.Get(); }
    const std::vector<std::shared_ptr<PermaBoostBehavior>>& Behaviours() const {
        return _permaBoostBehaviors;
    }

    engine::Ref<Character> character;
    std::vector<PermaBoostGraphicParameters> _permaBoostGraphicParameters;
    StartPermaBoostDelegate onStartPermaBoost;
    EndPermaBoostDelegate onEndPermaBoost;
    /// The boosts that fired in the current race, in firing order.
    std::vector<std::shared_ptr<deterministic::PermaBoostLeveledItemData>> AnalyticsRaceBoost;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    REFLECT(PermaBoostController);

    void OnSetRace(Character& racer);
    void OnFinishedRace();
    void OnSpeedEnter(deterministic::PermaBoostSpeedEnterEvent& event);
    void OnSpeedExit(deterministic::PermaBoostSpeedExitEvent& event);
    engine::Routine EffectRoutine(int32_t mode, TrackTerrain terrain);
    void StopControllerRoutines();
    void PrepareTransforms();

    std::vector<std::shared_ptr<PermaBoostBehavior>> _permaBoostBehaviors;
    std::vector<engine::Routine> _routines;
    std::map<const engine::TypeInfo*, PermaBoostGraphicParameters*>
        _typeToPermaBoostGraphicParameter;
};

}  // namespace permaboost
}  // namespace game
