/*
 * Asks the platform for the screen density on each call, replacing exactly 0 with a default.
 */
#include "core/visual/screen_utility.h"

#include "engine/ui/canvas_system.h"

namespace game {

float ScreenUtility::GetDpi() {
    const float dpi = engine::ui::Screen::Dpi();
    return dpi == 0 ? DEFAULT_DPI : dpi;
}

}  // namespace game
