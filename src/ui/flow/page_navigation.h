#pragma once

#include "ui/flow/payload.h"
#include "ui/flow/ui_ids.h"

namespace game::uiflow {

class UIConfig;

/// Leaves the shown page `leaving` for `destination` without showing, even for a frame, a page
/// that lies between the two in the page stack's history. When `destination` is the page that
/// closing `leaving` brings back, `leaving` is only closed, and `destination` returns in its own
/// entry, with the payload it was opened with or with `payload` when one is given; otherwise
/// `destination` is opened over `leaving`, which the stack closes. A page on a layer that is not a
/// stack is closed and `destination` opened. Main thread only, like the flow.
void LeavePageFor(UIConfig& leaving, UIIds destination, Payload payload = {});
void LeavePageFor(UIIds leaving, UIIds destination, Payload payload = {});

}  // namespace game::uiflow
