#pragma once

#include <string>

#include "localserver/http_message.h"

namespace localserver {

struct Context;

/// The stand-in team-chat workspace under /chat/api/: "chat.postMessage", "files.upload",
/// "users.list", "conversations.join" and "conversations.list", each a multipart POST whose
/// "token" field must be the workspace's bot token (`ChatWorkspaceToken`). It knows the channels
/// "share-logs" (joined) and "app_quorvane" (joined only after "conversations.join") and one
/// user "dev"; anything else is "channel_not_found", an upload to a channel not joined
/// "not_in_channel". Answers are 200 with {"ok": ...} as the real service's are.
Response ServeChat(const Context& context, const Request& request);

/// The bot token of the desktop's stand-in workspace, drawn from the shared secrets.
std::string ChatWorkspaceToken(const Context& context);

}  // namespace localserver
