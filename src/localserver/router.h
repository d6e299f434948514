#pragma once

#include "localserver/http_message.h"

namespace localserver {

struct Context;

/// Sends a game-facing request to its route (see Server in server.h for the table).
void RouteRequest(Context& context, Request request, Respond respond);

/// The answer of a request refused before it reached its route (a body over the size limit, a
/// malformed request), in the error form of the route that its path names.
Response RefusedBeforeRoute(const std::string& target, int status, std::string_view message);

}  // namespace localserver
