#pragma once

#include <filesystem>

#include "localserver/http_message.h"

namespace localserver {

/// GET /snapshots/{file}.csv: the recorded online players of one race, as the game's opponents
/// read them, from the folder "snapshots" under the content root. A name must be one segment of
/// letters, digits, ".", "_" and "-" ending in ".csv" (at most 200 characters); anything else,
/// and a race without a file, answers 404.
Response ServeSnapshot(const std::filesystem::path& contentRoot, const Request& request);

}  // namespace localserver
