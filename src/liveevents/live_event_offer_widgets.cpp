// Tells the shop's offer tiles of an event page which live event the page shows: the live
// events open their pages with themselves as payload.

#include <optional>
#include <string>

#include "liveevents/core/live_event.h"
#include "shop/shop_widgets_ui_controller.h"
#include "ui/flow/payload.h"

namespace game::liveevents {
namespace {

std::optional<std::string> LiveEventIdOf(const uiflow::Payload& payload) {
    if (const ALiveEvent* event = payload.TryAs<ALiveEvent>()) return event->EventID;
    return std::nullopt;
}

[[maybe_unused]] const bool installedLiveEventIdReader =
    EventShopWidgetsUIController::InstallLiveEventIdReader(&LiveEventIdOf);

}  // namespace
}  // namespace game::liveevents
