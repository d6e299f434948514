#pragma once

#include <cstdint>

namespace game {

/// Which lobby a lobby screen builds, and the payload it hands its gadget page so that the page
/// leads back to it: the trophy road's lobby or an event's.
enum class LobbyOpenType : int32_t { LOBBY = 0, EVENT = 1 };

}  // namespace game
