#pragma once

#include <cstdint>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::animation {
class Animator;
}

namespace game {

class CharacterEquipmentGraphics;

/// The root of a skin's model: the bones that gadget visuals attach to and the animator that a
/// champ's character animator drives. When enabled it puts the animator in its idle state, if
/// the animator has one.
class CharacterSkinHolder : public engine::Behaviour {
public:
    /// The name of the character animator's idle-state parameter and state.
    static constexpr const char* IDLE_STATE = "IdleState";
    /// The animator hash of "IdleState".
    static int32_t CharacterIdleInt();

    CharacterEquipmentGraphics* GetCharacterEquipmentGraphics() const {
        return _characterEquipmentGraphics.Get();
    }
    void SetCharacterEquipmentGraphics(engine::Ref<CharacterEquipmentGraphics> graphics) {
        _characterEquipmentGraphics = std::move(graphics);
    }
    engine::animation::Animator* CharacterAn() const { return _characterAnimator.Get(); }
    void SetCharacterAn(engine::Ref<engine::animation::Animator> animator) {
        _characterAnimator = std::move(animator);
    }

protected:
    /// Fills a field the prefab left unbound from the model itself: the equipment graphics of
    /// the root, the first animator of the root and its children.
    void Awake() override;
    void OnEnable() override;

private:
    REFLECT(CharacterSkinHolder);

    engine::Ref<CharacterEquipmentGraphics> _characterEquipmentGraphics;
    engine::Ref<engine::animation::Animator> _characterAnimator;
};

}  // namespace game
