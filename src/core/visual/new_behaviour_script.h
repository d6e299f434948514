#pragma once

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

/// A component without fields or behaviour, kept because scene content names it.
class NewBehaviourScript : public engine::Behaviour {
private:
    REFLECT(NewBehaviourScript);
};

}  // namespace game
