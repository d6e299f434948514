#pragma once

#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Behaviour;
}
namespace engine::animation {
class ClipPlayer;
}

namespace game {

/// The select and idle animations of a hall-of-fame card or silhouette, kept inside the
/// component that shows it. The routines run on that component (`Init`), so they end with it.
struct SelectableElement {
    void Init(engine::Behaviour* parent) { _parent = parent; }
    /// Selected: the select clip, then the selected loop once it has had its time; otherwise
    /// the idle clip. Nothing while the owner is missing or inactive.
    void Select(bool selected);

    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string selectedClip;
    std::string selectClip;
    std::string idleClip;

private:
    static engine::Routine SelectRoutine(engine::Behaviour* host, SelectableElement* element,
                                         bool selected);

    engine::Ref<engine::Behaviour> _parent;
    engine::Routine _currentSelectRoutine;
};

}  // namespace game
