#pragma once

#include "localserver/http_message.h"

#include <string>
#include <vector>

namespace localserver {

struct Context;

/// /partners/NAME/...: the stand-ins of the partner services that the game's partner SDKs
/// speak to. Most of them only receive: each POST of a JSON object to /partners/NAME/KIND is
/// kept as one record of that partner. The consent vendor also answers: GET
/// /partners/consent/start gives its notice (services and version), POST
/// /partners/consent/tcdata encodes an answer as a consent string.
void HandlePartner(Context& context, Request request, Respond respond);

/// One stored record of a partner stand-in.
struct PartnerRecord {
    std::string partner;
    std::string kind;
    std::string body;
};

/// The records of a partner (every partner when empty), oldest first.
std::vector<PartnerRecord> PartnerRecords(Context& context, const std::string& partner);

}  // namespace localserver
