#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "collection/skins/skin_dto.h"
#include "core/events/event_bus.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::animation {
class Animator;
}
namespace engine::render {
class MeshRenderer;
}

namespace game {

class Character;
class CharacterSkinHolder;
enum class IdleType : int32_t;

/// The poses a champ of the squad screens takes.
enum class SquadAnimationState : int32_t { Idle = 0, Sleeping = 1, Training = 2 };

/// Raised on the game-wide bus when a champ has been dressed in a newly loaded skin.
struct CharacterSkinSetReferencesEvent : events::IEvent {
    engine::Ref<CharacterSkinHolder> skinHolder;
};

/// Dresses one champ in a skin: loads the skin's model under `skinParent`, wires its animator and
/// bones into the racer when there is one, and passes animator parameters to whichever animator
/// drives the champ. Loading is asynchronous and can be cancelled; a request made while one
/// loads is dropped, not queued. Main thread only.
class CharacterSkin : public engine::Behaviour {
public:
    static constexpr const char* SLEEP = "Sleep";
    static constexpr const char* IS_NOT_TRAINING = "IsNotTraining";

    /// Starts putting the skin on (the default skin when null) unless a request is running.
    void SetSkin(std::shared_ptr<const SkinDto> skin, IdleType idleType);
    /// Destroys the model now; a running load goes on.
    void ClearSkin();
    /// Cancels a running load and gives the model back.
    void ResetSkin();
    /// Makes `skinObject` the champ's model and finds its mesh renderer.
    void SetSkinObject(engine::SceneObject* skinObject);
    void SetMaterials();
    void SetSquadAnimation(SquadAnimationState state);
    void SetAnimatorBool(std::string_view parameter, bool value);
    void SetAnimatorFloat(std::string_view parameter, float value);
    /// The racer's animator for a racer, else the model's own; null without either.
    engine::animation::Animator* TryGetTargetedAnimator() const;

    bool IsSettingSkin() const { return _isSettingSkin; }
    CharacterSkinHolder* SkinHolder() const { return _skinHolder.Get(); }
    /// The skin applied or being applied; null while none is.
    const std::shared_ptr<const SkinDto>& CurrentSkin() const { return _currentSkin; }
    engine::SceneObject* SkinObject() const { return _skinObject.Get(); }
    engine::render::MeshRenderer* SkinnedMeshRenderer() const { return skinnedMeshRenderer.Get(); }

    /// Called with the holder of each model put in place.
    engine::Signal<CharacterSkinHolder*> OnSkinSet;

    bool useFx = true;
    engine::Ref<engine::Transform> skinParent;
    /// The racer dressed, or none for a champ that only shows.
    engine::Ref<Character> character;
    engine::Ref<engine::render::MeshRenderer> skinnedMeshRenderer;
    /// The address of a controller given to each model's animator; empty keeps the model's own.
    std::string overrideController;

private:
    REFLECT(CharacterSkin);

    engine::Task<void> SetSkinTask(std::shared_ptr<const SkinDto> skin, IdleType idleType,
                                   std::shared_ptr<engine::CancellationSource> cancellation);
    void ReleaseSkinObject();
    void SetSkinMeshRenderer();
    void SetReferences(IdleType idleType);

    engine::Task<void> _settingTask;
    std::shared_ptr<engine::CancellationSource> _cancellation;
    engine::CancellationRegistration _cancellationRegistration;
    bool _isSettingSkin = false;
    std::shared_ptr<const SkinDto> _currentSkin;
    engine::Ref<engine::SceneObject> _skinObject;
    engine::Ref<CharacterSkinHolder> _skinHolder;
};

}  // namespace game
