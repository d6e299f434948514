#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "core/terrain/terrain.h"

namespace engine {
class SceneObject;
namespace animation {
class Animator;
struct AnimatorController;
}  // namespace animation
}  // namespace engine

namespace game {

class Character;

/// "run", "swim", "climb", "fly", or "" for NONE: the names of the terrain assets.
std::string_view TerrainName(TrackTerrain terrain);
/// The terrain of one of those names, whatever its case; NONE for any other.
TrackTerrain TerrainFromName(std::string_view name);

/// The idle poses a champ's controller knows.
enum class IdleType : int32_t { NONE = 0, IDLE = 1, LOSE = 2, WIN = 3, THINK = 4, WAVE = 5 };

/// The controller parameters that a champ's animation controller has, saved around a rebind.
struct AnimatorSaveState {
    bool _isMoving = false;
    int32_t _moveState = 0;
    int32_t _idleState = 0;
    float _gadgetVariantState = 0;
    bool _isGadget = false;
    bool _gadgetHasEntryState = false;
    float _speedMultiplier = 1;
    engine::Ref<engine::animation::Animator> _animator;

    void SetAnimator(engine::animation::Animator* animator);
    void SaveFromAnimator();
    void LoadToAnimator() const;
};

/// The one driver of a champ's animation controller, on every champ the game shows: racers, the
/// home and lobby champs and the champ views of the screens. It sets the move state of a terrain,
/// the idle, win and lose poses, the gadget state and the move speed, and keeps one effect object
/// per terrain below the animated model, of which only the current terrain's shows. The skin hands
/// it the model's controller whenever a model is put in place, so the controller changes over time;
/// without one most operations do nothing. Main thread only.
class CharacterAnimator : public engine::Behaviour {
public:
    static constexpr const char* TERRAIN_TYPE = "Terrain";
    static constexpr const char* IDLE_STATE = "IdleState";
    static constexpr const char* WIN = "Win";
    static constexpr const char* LOSE = "Lose";
    static constexpr const char* NO_TRIGGER = "Rejection";
    static constexpr const char* GADGET_VARIANT_STATE = "GadgetVariantState";
    static constexpr const char* IS_MOVING = "IsMoving";
    static constexpr const char* IS_GADGET = "IsGadgetOn";
    static constexpr const char* GADGET_HAS_ENTRY_STATE = "GadgetEntryActivated";
    static constexpr const char* SPEED_MULTIPLIER = "SpeedMultiplier";

    engine::animation::Animator* Animator() const { return _animator.Get(); }
    /// Used by the skin when a model is in place; the save state follows it.
    void SetAttachedAnimator(engine::animation::Animator* animator);
    /// The driven controller's asset, or null without an animation controller.
    std::shared_ptr<engine::animation::AnimatorController> CharacterAnimatorController() const;
    void SetCharacterAnimator(std::shared_ptr<engine::animation::AnimatorController> controller);

    void SetMoveState(TrackTerrain terrain);
    void SetIdleState(IdleType type);
    void SetAllTerrainLayers(bool active);
    void SetTerrainLayer(TrackTerrain terrain, bool active);
    void InitAllTerrainFx();
    void PlayTrigger(std::string_view trigger);
    /// With `unscaled`, the controller runs on real time (a finishing racer under slow motion).
    void ChangeUpdateMode(bool unscaled);
    void SetCharacterAnimationSpeed(float multiplier);
    void SetAnimatorGadgetState(bool isGadget, TrackTerrain terrain, float updateValue,
                                bool hasEntry);
    void Rebind(bool hasToSaveState);

    /// Move speed at which each terrain's move clip plays at its natural rate, by terrain name.
    const engine::OrderedMap<std::string, float>& AnimationDefaultMoveSpeeds() const {
        return animationDefaultMoveSpeeds;
    }
    /// The effect object shown for a terrain, or null.
    engine::SceneObject* TerrainFx(TrackTerrain terrain) const;

    engine::Ref<Character> character;
    /// By terrain name ("run", "swim", "climb", "fly"), in authored order.
    engine::OrderedMap<std::string, float> animationDefaultMoveSpeeds;
    /// Prefab addresses of the terrain effect objects, by terrain name, in authored order.
    engine::OrderedMap<std::string, std::string> terrainFxTemplates;
    bool IsGadgetActive = false;

protected:
    void OnEnable() override;
    void Start() override;

private:
    REFLECT(CharacterAnimator);
    void OnGadgetUIState(const engine::Object* owner, bool active);

    engine::Ref<engine::animation::Animator> _animator;
    AnimatorSaveState saveState;
    std::map<TrackTerrain, engine::Ref<engine::SceneObject>> _terrainFxs;
};

}  // namespace game
