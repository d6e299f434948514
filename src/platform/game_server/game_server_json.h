#pragma once

// The JSON forms the game server's client reads; only its own files include this.

#include <nlohmann/json_fwd.hpp>

#include "platform/game_server/game_server_client.h"

namespace platform::gameserver {

/// A notification as the server sends it ("id", "subject", "content", "code", "sender_id",
/// "create_time", "persistent"); missing keys read as empty.
Notification NotificationOf(const nlohmann::json& entry);

}  // namespace platform::gameserver
