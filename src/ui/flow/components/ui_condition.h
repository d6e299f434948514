#pragma once

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace game::uiflow {

/// An authored condition the flow asks before it shows something (the first screen of the game,
/// for one). The game's data gives the kinds: its unlock conditions are the ones the screens'
/// assets name.
class UICondition : public engine::Object {
public:
    /// Whether the condition holds now.
    virtual bool IsUnlocked() = 0;

private:
    REFLECT(UICondition);
};

}  // namespace game::uiflow
