#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/sound/sound_manager.h"

namespace engine::animation {
class Animator;
}

namespace game {

class Character;
class CharacterUIDisplayer;
class EquipmentManager;
class GraphicGadgetStateActivator;
class HomeCharacterAnimator;
class RaceTerrainEvent;
class TerrainType;

namespace characters {

/// The gadget and flying sounds of a race champ: while one of its gadget's states is on, the
/// gadget's start sound, then its loop until the state ends with the stop sound; while it flies,
/// the fly loop. The player's sounds are tagged as the player's, the opponents' as others'.
/// Set up by the race for each racer; main thread only.
class CharacterSound : public engine::Behaviour {
public:
    /// Follows `character`'s terrain changes and its gadget's states for a race.
    void Initialize(bool isPlayer, Character* character);

    bool IsPlayer() const { return _isPlayer; }
    /// The handler of the playing gadget loop or fly loop; -1 when none plays.
    int32_t GadgetHandlerId() const { return _gadgetHandlerId; }
    int32_t FlyHandlerId() const { return _flyHandlerId; }
    size_t FollowedStates() const { return _graphicGadgetStateActivators.size(); }

    /// The fly terrain, whose terrain changes start the fly loop.
    engine::Ref<TerrainType> flyType;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    REFLECT(CharacterSound);

    void OnStateEnter(GraphicGadgetStateActivator& activator);
    void OnStateLeave(GraphicGadgetStateActivator& activator);
    void OnTerrainChanged(RaceTerrainEvent& event);
    void StopListening();
    void StopLoops();
    uiflow::SfxTag GadgetTag() const;
    uiflow::SoundManager* Sounds() const;

    bool _isPlayer = false;
    int32_t _gadgetHandlerId = -1;
    int32_t _flyHandlerId = -1;
    engine::Ref<Character> _character;
    std::vector<engine::Ref<GraphicGadgetStateActivator>> _graphicGadgetStateActivators;
    engine::Lazy<uiflow::SoundManager> _lazySoundManager;
};

/// The footsteps, strokes and holds of a champ's run, swim and climb, fired by the events of
/// its animations: in a race, a racer on a terrain and without a gadget state on is heard, with
/// the player's or the others' tag; on the home screens and in the screens that show a champ
/// the champ is the player's, and a champ shown in a screen while a gadget is in use stays
/// silent. Sits beside the champ's animator; main thread only.
class CharacterAnimationSound : public engine::Behaviour {
public:
    static constexpr int RunAnimationId = 0;
    static constexpr int SwimAnimationId = 1;
    static constexpr int ClimbAnimationId = 2;
    static constexpr int FlyAnimationId = 3;

    /// Follows the states of the racer's gadget, once the race has equipped it.
    void Initialize();
    /// An animation's contact: 0 run, 1 swim, 2 climb; any other id (the fly's too) is silent.
    void ContactPoint(int animationId);
    /// "Run", "Swim" or "Climb"; any other name is silent.
    void PlaySound(std::string animationName);

    bool IsEquipmentActive() const { return _isEquipmentActive; }
    /// The pool of an animation id or name; `None` for one that plays nothing.
    static uiflow::PoolId PoolOfContact(int animationId);
    static uiflow::PoolId PoolOfName(const std::string& animationName);

    engine::Ref<engine::animation::Animator> animator;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(CharacterAnimationSound);

    void FindParents();
    void OnStateEnter(GraphicGadgetStateActivator& activator);
    void OnStateLeave(GraphicGadgetStateActivator& activator);
    void Play(uiflow::PoolId pool);
    bool IsGadgetInUse() const;
    uiflow::SoundManager* Sounds() const;

    engine::Ref<Character> _character;
    engine::Ref<HomeCharacterAnimator> _homeCharacter;
    engine::Ref<CharacterUIDisplayer> _characterUIDisplayer;
    bool _isEquipmentActive = false;
    std::vector<engine::Ref<GraphicGadgetStateActivator>> _graphicGadgetStateActivators;
    engine::Lazy<uiflow::SoundManager> _lazySoundManager;
    engine::Lazy<EquipmentManager> _lazyEquipmentManager;
};

}  // namespace characters
}  // namespace game
