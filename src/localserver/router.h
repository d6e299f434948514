#pragma once

#include "localserver/http_message.h"

#include <optional>

namespace localserver {

struct Context;

/// Sends a game-facing request to its route (see Server in server.h for the table).
void RouteRequest(Context& context, Request request, Respond respond);

/// The refusal of a request whose body should not be read at all: a path that no route serves,
/// a body sent to a route that only reads, a player-data request without a known session. Asked
/// with the head alone, before the body arrives; none when the body may be read.
std::optional<Response> RefuseBeforeBody(Context& context, const Request& head);

/// The answer of a request refused before it reached its route (a body over the size limit, a
/// malformed request), in the error form of the route that its path names.
Response RefusedBeforeRoute(const std::string& target, int status, std::string_view message);

}  // namespace localserver
