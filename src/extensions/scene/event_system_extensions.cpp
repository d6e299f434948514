/*
 * Walks the graphics under the pointer and stops at the first whose own object is an active
 * button.
 */
#include "extensions/scene/event_system_extensions.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets/button.h"

namespace pellwick::extensions {

bool EventSystemExtensions::IsTouchOverUIObject() {
    for (const engine::ui::RaycastHit& hit :
         engine::ui::CanvasSystem::Raycast(engine::ui::EventSystem::PointerPosition())) {
        const engine::SceneObject& object = hit.graphic->GetSceneObject();
        // Parents are not searched: a hit on a button's child label does not count by itself.
        if (object.ActiveSelf() && object.GetComponent<engine::ui::Button>()) return true;
    }
    return false;
}

}  // namespace pellwick::extensions
