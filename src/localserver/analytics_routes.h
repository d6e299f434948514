#pragma once

#include "localserver/http_message.h"

#include <optional>
#include <string>
#include <string_view>

namespace localserver {

struct Context;

/// POST /oauth2/v4/token: trades an RS256-signed assertion (the JWT bearer grant) for an
/// access token, checking the signature with the shared analytics public key.
void HandleAccessToken(Context& context, Request request, Respond respond);

/// POST /pubsub/v1/projects/PROJECT/topics/TOPIC:publish: stores a batch of messages of one
/// of the analytics topics, for a valid access token. A message whose "id" attribute the topic
/// already holds (the early copy of an event counts apart) is not stored again, and answers the
/// id it was stored under.
void HandlePublish(Context& context, Request request, Respond respond);

/// Standard or URL-safe base64, with or without padding; none for anything else.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace localserver
