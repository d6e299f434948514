#pragma once

#include "core/events/event_bus.h"
#include "engine/object/ref.h"

// The announcements by which a gadget's visuals and the in-race gadget widget meet on the
// game-wide bus without calling each other. Each names the racer it concerns.

namespace game {

class Character;
class GraphicGadgetStateActivator;
class GraphicsGadgetBehaviourUI;

class AGadgetUIEvent : public events::ObjectEvent {
public:
    bool IsSameCharacter(const Character* other) const { return other && character.Get() == other; }

    engine::Ref<Character> character;
};

/// A gadget behaviour offers its figures; sent once per behaviour, queued while unheard.
class ActivateGadgetUIEvent : public AGadgetUIEvent {
public:
    engine::Ref<GraphicsGadgetBehaviourUI> graphicsGadgetBehaviourUI;
};
/// A state activator that shows the gadget was entered; queued while unheard.
class ActivateUIStateEvent : public AGadgetUIEvent {
public:
    engine::Ref<GraphicGadgetStateActivator> graphicGadgetStateActivator;
};
/// The gadget shows no state; queued while unheard.
class NotActiveUIStateEvent : public AGadgetUIEvent {};
/// Sent when a state activator changes; only the player's own racer sends it.
class UpdateUIStateEvent : public AGadgetUIEvent {
public:
    engine::Ref<GraphicGadgetStateActivator> graphicGadgetStateActivator;
};
/// A state activator left through the gadget's own machine.
class DeactivateUIStateEvent : public AGadgetUIEvent {
public:
    engine::Ref<GraphicGadgetStateActivator> graphicGadgetStateActivator;
};

}  // namespace game
