#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

class Character;

/// On a champ model, the target of its clips' effect events: an event names a key, and the
/// effects that the racer's current gadget placed on the champ under that key start again.
/// Main thread only.
class CharacterAnimationEventFx : public engine::Behaviour {
public:
    /// Restarts each of the current gadget's effects of that key, in order; with a gadget that
    /// has none of that key, the error names the racer and the gadget.
    void PlayFx(const std::string& key);

private:
    REFLECT(CharacterAnimationEventFx);

    engine::Ref<Character> _character;
};

}  // namespace game
