#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

class GraphicGadgetBehaviour;

/// An effect of the gadget graphics switched on while a race modifier applies to the gadget. A
/// racer's modifier holds its effects; the in-race gadgets make them and register the type.
class AModifierFx : public engine::Behaviour {
public:
    virtual void Initialize(GraphicGadgetBehaviour& graphicGadgetBehaviour);
    virtual void Toggle(bool isActive) = 0;
    bool TryToggle(bool isActive) {
        Toggle(isActive);
        return true;
    }

    engine::Ref<GraphicGadgetBehaviour> graphicGadgetBehaviour;

private:
    REFLECT(AModifierFx);
};

}  // namespace game
