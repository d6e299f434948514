#pragma once

#include <filesystem>

#include "localserver/http_message.h"

namespace localserver {

class RemoteSettings;

/// GET /snapshots/{file}.csv: the recorded online players of one race, as the game's opponents
/// read them, from the folder "snapshots" under the content root. A name must be one segment of
/// letters, digits, ".", "_" and "-" ending in ".csv" (at most 200 characters); anything else
/// answers 404. A road level or an event race without a file ("7.2.0_trophy_road_2600_race_1",
/// "7.2.0_event_splash_cup_league_master_1_3_race_1") has eight players recorded at its
/// trophies, the same each time, in gadgets and skins of the served balancing; another name
/// without a file answers 404.
Response ServeSnapshot(const std::filesystem::path& contentRoot, const RemoteSettings& remote,
                       const Request& request);

}  // namespace localserver
