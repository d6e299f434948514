/*
 * Answers GET and HEAD requests for CSV files of recorded players. A file in the content root's
 * snapshots folder comes first; when none exists, rows are generated from the trophies that the
 * name stands for and from the gadgets and skins in the remote settings. The name is checked
 * before either step, since it becomes part of a path and the generator relies on its ending.
 */
#include "localserver/snapshot_routes.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "localserver/content_files.h"
#include "localserver/json_text.h"
#include "localserver/remote_settings.h"

namespace localserver {
namespace {

constexpr size_t kMaxNameLength = 200;

// The extension alone is refused, as is a leading dot, which also rules out "..". Separators are
// not among the allowed characters, so the name stays a single path component.
bool IsSnapshotName(std::string_view name) {
    constexpr std::string_view kExtension = ".csv";
    if (name.size() <= kExtension.size() || name.size() > kMaxNameLength) return false;
    if (name.front() == '.' || !name.ends_with(kExtension)) return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

// The balancing that the recorded players' game plays: its gadgets, skins and leagues.
constexpr const char* kSettingsFolder = "pellwick.quorvane/baseline";
constexpr int kRecordedPlayers = 8;

// A small generator seeded by the file's name, so that a race's players are the same each time.
class NameSeeded {
public:
    explicit NameSeeded(std::string_view name) {
        for (const char c : name) _state = (_state ^ uint8_t(c)) * 1099511628211ull;
    }
    // Keeps the upper 31 bits of the new state, because the low bits of such a generator repeat
    // after short cycles.
    uint32_t Next() {
        _state = _state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(_state >> 33);
    }
    // Both ends are included: Between(1, 3) adds 0, 1 or 2 to 1. The high end must not lie below
    // the low one, or the divisor could become zero.
    int Between(int low, int high) { return low + int(Next() % uint32_t(high - low + 1)); }
    double Unit() { return double(Next() % 10000) / 10000.0; }

private:
    uint64_t _state = 1469598103934665603ull;
};

// Collects one string field from a settings table, in row order, skipping rows without it. A
// missing table or one that is no array gives an empty list, which RecordedPlayers treats as
// having nothing to answer with.
std::vector<std::string> Ids(const RemoteSettings& remote, const std::string& path,
                             const char* field) {
    std::vector<std::string> ids;
    const auto text = remote.ValueAt(kSettingsFolder, path);
    if (!text) return ids;
    const nlohmann::json rows = ParseJson(*text);
    if (!rows.is_array()) return ids;
    for (const auto& row : rows) {
        if (row.is_object() && row.contains(field) && row[field].is_string())
            ids.push_back(row[field].get<std::string>());
    }
    return ids;
}

// The trophies the race is played at: a road level's own trophies, or an event's sub-league's.
std::optional<int> TrophiesOfRace(const RemoteSettings& remote, std::string_view race) {
    constexpr std::string_view kRoad = "trophy_road_";
    if (race.starts_with(kRoad)) {
        int trophies = 0;
        size_t at = kRoad.size();
        // Stopping once the value reaches 1,000,000 keeps it at seven digits at most, so the int
        // cannot overflow; a further digit then fails the underscore test below.
        for (; at < race.size() && race[at] >= '0' && race[at] <= '9' && trophies < 1000000; ++at)
            trophies = trophies * 10 + (race[at] - '0');
        // At least one digit and a following underscore are required: "trophy_road_700_2" gives
        // 700, "trophy_road_700" gives nothing.
        if (at == kRoad.size() || at >= race.size() || race[at] != '_') return std::nullopt;
        return trophies;
    }
    if (!race.starts_with("event_")) return std::nullopt;
    const auto text = remote.ValueAt(kSettingsFolder, "game_data.LEAGUES");
    if (!text) return std::nullopt;
    const nlohmann::json leagues = ParseJson(*text);
    if (!leagues.is_array()) return std::nullopt;
    for (const auto& league : leagues) {
        if (!league.is_object() || !league.contains("SUB_LEAGUE_ID") ||
            !league["SUB_LEAGUE_ID"].is_string() || !league.contains("TROPHIES_MILESTONE") ||
            !league["TROPHIES_MILESTONE"].is_number_integer())
            continue;
        // The underscores on both sides make the whole id match, so that "L1" is not found in
        // "event_x_L12_0". The first league that matches decides.
        const std::string part = "_" + league["SUB_LEAGUE_ID"].get<std::string>() + "_";
        if (race.find(part) != std::string_view::npos)
            return league["TROPHIES_MILESTONE"].get<int>();
    }
    return std::nullopt;
}

// Players recorded on a road level or an event's race that no file holds: the back end records
// every race that players run, so that every one the game asks for has its players.
std::optional<std::string> RecordedPlayers(const RemoteSettings& remote, std::string_view name) {
    const size_t first = name.find('_');
    if (first == std::string_view::npos) return std::nullopt;
    // Drops the prefix up to the first underscore and the four characters of ".csv":
    // "a_trophy_road_700_2.csv" becomes "trophy_road_700_2". The subtraction cannot wrap, as the
    // underscore must stand before the extension.
    const std::string_view race = name.substr(first + 1, name.size() - first - 1 - 4);
    const auto trophies = TrophiesOfRace(remote, race);
    const std::vector<std::string> gadgets = Ids(remote, "gadgets.GADGET", "ITEM_ID");
    const std::vector<std::string> skins = Ids(remote, "skins.SKIN", "SKIN_ID");
    if (!trophies || gadgets.empty() || skins.empty()) return std::nullopt;
    NameSeeded random(name);
    // About one power level a terrain per thousand trophies, over a start at one.
    const double power = 1.0 + *trophies / 1400.0;
    const int gadgetLevel = 1 + *trophies / 700;
    std::string body;
    for (int i = 0; i < kRecordedPlayers; ++i) {
        double terrains[4];
        double total = 0;
        for (double& terrain : terrains) {
            // The factor runs from 0.6 to just under 1.35. At 700 trophies the power is 1.5, so
            // the lowest draw gives 0.9 and is raised to 1.
            terrain = std::max(1.0, power * (0.6 + 0.75 * random.Unit()));
            total += terrain;
        }
        // Opponents hold up to 150 trophies fewer than the race's: 550 to 699 at 700, 0 to 99 at
        // 100. At 0 the upper bound would be -1, so it is raised to the lower one.
        const int low = std::max(0, *trophies - 150);
        body += fmt::format("p{}{},{},{:.2f},{:.2f},{:.2f},{:.2f},{},{},{},{},,{},,\n", *trophies,
                            i, int(total + 0.5), terrains[0], terrains[1], terrains[2], terrains[3],
                            gadgets[random.Next() % gadgets.size()],
                            random.Between(std::max(1, gadgetLevel - 1), gadgetLevel + 1),
                            skins.front(), random.Between(low, std::max(low, *trophies - 1)),
                            random.Unit() < 0.25 ? "true" : "false");
    }
    return body;
}

}  // namespace

Response ServeSnapshot(const std::filesystem::path& contentRoot, const RemoteSettings& remote,
                       const Request& request) {
    if (request.method != "GET" && request.method != "HEAD")
        return Response::Text(405, "Method not allowed");
    if (!request.safePath || request.segments.size() != 2 || !IsSnapshotName(request.segments[1]))
        return Response::Text(404, "Not found");
    const std::filesystem::path folder = contentRoot / "snapshots";
    const std::filesystem::path place = folder / request.segments[1];
    std::error_code error;
    std::optional<std::string> body;
    if (std::filesystem::exists(place, error)) {
        // The folder is resolved first, so that the file's real path is compared with a real root.
        // When either step fails the body stays empty and the answer is 404; players are not
        // generated for a name that exists on disk.
        const auto root = std::filesystem::canonical(folder, error);
        const auto file = error ? std::nullopt : RealPathInside(root, place);
        if (file && std::filesystem::is_regular_file(*file, error)) body = ReadWhole(*file);
    } else {
        body = RecordedPlayers(remote, request.segments[1]);
    }
    if (!body) return Response::Text(404, "Not found");
    Response response{200, "text/csv; charset=utf-8", std::move(*body), {}};
    // A snapshot is refreshed on the server between races; the game asks for it again each time.
    response.headers.emplace_back("Cache-Control", "no-cache");
    return response;
}

}  // namespace localserver
