/*
 * Plays a card's select and idle animations. Select starts a routine for the owning behaviour and
 * keeps its handle; the routine picks the clips, skipping one whose name is empty or all of them
 * when there is no clip player.
 */
#include "collection/halloffame/selectable_element.h"

#include <chrono>

#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"

namespace game {

void SelectableElement::Select(bool selected) {
    engine::Behaviour* parent = _parent.Get();
    if (!parent || !parent->GetSceneObject().ActiveInHierarchy()) return;
    // The element lives inside its parent, so the routine that the parent owns may use it.
    _currentSelectRoutine = SelectRoutine(parent, this, selected);
}

engine::Routine SelectableElement::SelectRoutine(engine::Behaviour*, SelectableElement* element,
                                                 bool selected) {
    element->_currentSelectRoutine.Stop();
    engine::animation::ClipPlayer* player = element->animation.Get();
    if (!selected) {
        // Going back to idle returns before the wait, so this path queues no selected clip.
        if (player && !element->idleClip.empty()) player->Play(element->idleClip);
        co_return;
    }
    if (player && !element->selectClip.empty()) player->Play(element->selectClip);
    const float length = engine::animation::ClipPlayer::ClipLength(element->selectClip);
    // The wait is one and a half times the select clip's length: a 0.4 second clip gives 0.6
    // seconds.
    co_await engine::WaitSeconds(std::chrono::duration<double>(1.5 * length));
    // Looked up again because the clip player may have gone during the wait, which would leave the
    // earlier pointer dangling.
    player = element->animation.Get();
    if (player && !element->selectedClip.empty()) player->Queue(element->selectedClip);
}

REGISTER_TYPE(SelectableElement) {
    using engine::FieldFlags;
    type.Field("animation", &SelectableElement::animation, FieldFlags::Optional);
    type.Field("selectedClip", &SelectableElement::selectedClip, FieldFlags::Optional);
    type.Field("selectClip", &SelectableElement::selectClip, FieldFlags::Optional);
    type.Field("idleClip", &SelectableElement::idleClip, FieldFlags::Optional);
}

}  // namespace game
