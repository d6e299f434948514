#pragma once

namespace game {

/// How the weekly rules popup is opened: with the theme wheel to follow when it closes (the
/// first announcement), or alone (read again from the reminder).
struct WeeklyThemeRulesOpenParam {
    bool RedirectToWheel = true;
};

}  // namespace game
