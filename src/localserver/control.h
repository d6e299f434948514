#pragma once

#include "localserver/http_message.h"

#include <optional>

namespace localserver {

class Server;

/// The control interface for scenarios and tests, a JSON API on its own loopback port:
///
///   POST /down, POST /up                 take the game-facing listener away and back
///   POST /answer {"path", "status", "body", "contentType"}   spoil a route; DELETE /answer clears
///   POST /clock {"seconds"} or {"milliseconds"}   move the clock; GET /clock {"now_ms"}
///   POST /remote {"path": "section.key", "value": JSON}      edit the remote settings;
///                                        DELETE /remote clears the edits
///   POST /patch {"entity", "player", "patch": {...}}         place a server patch
///   POST /notification {"userId", "code", "subject", "content": {...}}  leave a game-server
///                                                            player a notification
///   POST /store {"action": "fail"|"cancel"|"refund", "product"}   fail or cancel the store's
///                                        next purchase of a product, or refund its latest one
///   GET /requests [{"method", "path", "body"}]; DELETE /requests forgets them
///   GET /events [{"topic", "name", "attributes", "data"}]    the analytics messages stored
///
/// Refusals answer 400 with {"error": "..."}.
void HandleControl(Server& server, const Request& request, const Respond& respond);

/// The refusal of a control request that does not come from a local tool holding the token (a
/// foreign host name, no token or a wrong one, a POST that is not JSON); none when it may go on.
/// Also asked before a body is read.
std::optional<Response> RefuseControlRequest(const Server& server, const Request& request);

}  // namespace localserver
