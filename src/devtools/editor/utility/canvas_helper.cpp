/*
 * Holds the one safe-area watch shared by CanvasHelper's static calls and its Watch override, and
 * registers the type for reflection.
 */
#include "devtools/editor/utility/canvas_helper.h"

#include "engine/reflect/type_registry.h"

namespace pellwick::ingame::editor::utility {

safe_area::SafeAreaWatch& CanvasHelper::Shared() {
    static safe_area::SafeAreaWatch watch;
    return watch;
}

REGISTER_TYPE(CanvasHelper, safe_area::ASafeAreaCanvas) {
    type.FullName("Pellwick.InGame.Editor.Utility.CanvasHelper");
}

}  // namespace pellwick::ingame::editor::utility
