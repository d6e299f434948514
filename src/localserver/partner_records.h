#pragma once

#include "localserver/http_message.h"

namespace localserver {

struct Context;

/// POST /crashreports/v1/reports: keeps one crash report of the game (a fatal crash or a
/// recorded exception) with its stack and last log lines, as the crash-reporting partner would.
void HandleCrashReports(Context& context, Request request, Respond respond);

/// The customer-support partner's desk. POST /support/v1/sessions opens a session of a player
/// (the FAQ or a conversation) with its user and issue fields; GET /support/v1/sessions/ID shows
/// that session's page, which the game opens.
void HandleSupport(Context& context, Request request, Respond respond);

}  // namespace localserver
