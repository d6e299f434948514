#pragma once

#include "localserver/http_message.h"

namespace localserver {

struct Context;

/// POST /crashreports/v1/reports: keeps one crash report of the game (a fatal crash or a
/// recorded exception) with its stack and last log lines, as the crash-reporting partner would.
void HandleCrashReports(Context& context, Request request, Respond respond);

/// The customer-support partner's desk. POST /support/v1/sessions opens a session of a player
/// (the FAQ or a conversation) with its user and issue fields; GET /support/v1/sessions/ID shows
/// that session's page, which the game opens, with a button that ends it. POST .../ID/end ends
/// the session (again: nothing changes), and GET .../ID/state answers {"ended": true|false},
/// which the game's stand-in of the partner watches.
void HandleSupport(Context& context, Request request, Respond respond);

/// Ends every session of the desk still open, as its agents would; answers how many it ended.
int EndSupportSessions(Context& context);

}  // namespace localserver
