#pragma once

#include <memory>

#include "engine/object/object.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"

namespace game {

class Equipment;

/// A gadget event carried by a data asset, so that a screen can listen without holding the
/// gadget manager. Listeners are called at once, in the order they were added; the gadget may
/// be null (the gadget in use was taken off). The asset outlives the main scene: a listener
/// removes itself, or goes with its owner.
class EquipmentEvent : public engine::Object {
public:
    using EquipEvent = engine::Signal<std::shared_ptr<Equipment>>;

    template <class... A>
    void AddListener(A&&... listener) {
        _equipEvent.Add(std::forward<A>(listener)...);
    }
    template <class... A>
    void RemoveListener(A&&... listener) {
        _equipEvent.Remove(std::forward<A>(listener)...);
    }
    void Invoke(std::shared_ptr<Equipment> equipment) { _equipEvent.Invoke(std::move(equipment)); }

private:
    REFLECT(EquipmentEvent);

    EquipEvent _equipEvent;
};

}  // namespace game
