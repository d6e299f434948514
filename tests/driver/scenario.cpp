#include "driver/scenario.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>

#include "data/file_storage.h"
#include "driver/game_process.h"
#include "driver/silent_bus.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/base/project_root.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/save_journal.h"
#include "engine/base/shared_secrets.h"
#include "localserver/server.h"
#include "services/app_id/application_id.h"

namespace driver {
namespace {

using nlohmann::json;

constexpr int kFramesPerSecond = 60;
constexpr int kWaitFrames = 120 * kFramesPerSecond;
constexpr size_t kLogKept = 400;
constexpr uint32_t kBootSeed = 0x5EED0000;
constexpr size_t kLogShown = 40;

std::filesystem::path MakeRunDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-drive-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the run");
    return pattern;
}

/// Every run starts at this moment, whatever the day it runs on, on the devices' clocks and the
/// server's alike: the shipped data's dated windows (seasons, squad runs, community events)
/// then meet a run the same way every day, and a scenario's `clock` lines move on from it.
/// 2026-12-31 20:30 UTC, the last evening of the year, before the squad runs of the new year
/// and with the year's community window still open.
constexpr int64_t kRunStartUnixSeconds = 1798749000;

std::string NotYet(const ScriptLine& line) {
    return fmt::format("\"{}\" lines cannot run yet: the game lacks what they need", LineKindName(line.kind));
}

}  // namespace

Scenario::Scenario(DriveOptions options, std::vector<ScriptLine> lines)
    : _options(std::move(options)), _lines(std::move(lines)) {}

Scenario::~Scenario() {
    _game.reset();
    _parked.clear();
    _bus.reset();
    if (_server) _server->Stop();
    if (!_runDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(_runDir, ignored);
    }
}

void Scenario::Prepare() {
    _runDir = MakeRunDir();
    _savesDir = _options.dataDir.empty() ? _runDir / "saves" : std::filesystem::path(_options.dataDir);
    std::filesystem::create_directories(_savesDir);
    if (_options.serverUrl.empty()) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        _startShift = double(kRunStartUnixSeconds) - std::chrono::duration<double>(now).count();
        StartServer();
    }
}

double& Scenario::DeviceClockShift() {
    return _deviceClockShift.try_emplace(_current, _startShift).first->second;
}

void Scenario::StartServer(uint16_t port, uint16_t gamePort) {
    // The server lives in the driver, so that a killed game leaves it standing with its state.
    localserver::ServerOptions server;
    server.dataDir = _runDir / "server";
    server.port = port;
    server.gamePort = gamePort;
    // What the game's own server would serve: the remote folder of the assets in use.
    server.contentDir = engine::AssetDatabase::Root() / "remote/content";
    server.remoteDir = engine::AssetDatabase::Root() / "remote";
    server.threads = 2;
    // The secrets the game shares with its server live in the configuration folder the game is
    // given (see StartGame), never in the real user's.
    server.secretsFile = _runDir / "home/config/quorvane/secrets.json";
    // Made here, with a salt of the lowest cost: the game and the server each hash every signed
    // login, which under the sanitisers on a loaded machine could outlast the login's timeout.
    engine::SharedSecrets::LoadOrCreate(server.secretsFile, 4);
    _server = std::make_unique<localserver::Server>(server);
    _server->Start();
    // The server's clock starts at the run's start too; after a `server reset` the clock moves
    // of earlier lines are gone with the old server.
    _server->MoveClock(std::chrono::milliseconds(std::llround(_startShift * 1000)));
    // A run answers the consent popup through the test flow that grants every consent, so the
    // boot goes on as for a player who accepted; a scenario about consent sets the flow back
    // to 0 before its game starts.
    _server->SetRemoteValue("gdpr.consentTestFlow", "1");
    // No dated live-operations event runs, so that a run plays the same whatever the day it
    // runs on: a special event's greeting, whose close is held at its first showing, would meet
    // every journey through the home page in its week. A scenario about one writes its rows.
    _server->SetRemoteValue("live_ops.LIVE_OPS_EVENTS", "[]");
    HoldBackClassicEventGreetings(server.remoteDir);
    _options.serverUrl = _server->Address();
}

void Scenario::HoldBackClassicEventGreetings(const std::filesystem::path& remoteDir) {
    // The rotating events announce themselves once each on the home page past its late-popup
    // trophies, at whichever opening comes ten seconds after the last greeting: a journey through
    // the home page would meet them at openings that move with the load. They are shipped with
    // a popup of their own kind of "None" here, which keeps their popup for a widget's tap; a
    // scenario about the greeting writes a row's DISPLAY_POPUP back to "Classic".
    const auto table = remoteDir / "pellwick.quorvane/baseline/game_data/EVENTS.json";
    std::ifstream file(table);
    if (!file) return;
    const auto rows = nlohmann::json::parse(file, nullptr, false);
    if (!rows.is_array()) return;
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].is_object() && rows[row].value("DISPLAY_POPUP", "") == "Classic")
            _server->SetRemoteValue(fmt::format("game_data.EVENTS.{}.DISPLAY_POPUP", row),
                                    "\"None\"");
    }
}

void Scenario::SettleGames() {
    // Work under way takes no simulated time, so the requests a game has under way end before
    // the next line: the server goes away between requests, not in the middle of one.
    if (_game) Call({{"op", "settle"}});
    for (auto& [name, parked] : _parked) {
        if (!parked) continue;
        std::swap(_game, parked);
        try {
            Call({{"op", "settle"}});
        } catch (...) {
            std::swap(_game, parked);
            throw;
        }
        std::swap(_game, parked);
    }
}

void Scenario::AfterSettling(const std::function<void()>& step) {
    try {
        SettleGames();
    } catch (const KilledWhileWriting&) {
        // An armed kill struck in a write under way: the line's own step still happens.
        step();
        throw;
    }
    step();
}

void Scenario::SetDeviceHour(int hour) {
    // UTC as the device's clock reads it now, and the whole-hour zone (UTC-9 to UTC+14, all
    // of them zones that exist) in which it reads `hour`.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double deviceNow = std::chrono::duration<double>(now).count() + DeviceClockShift();
    const int utcHour = int(std::fmod(std::floor(deviceNow / 3600), 24.0));
    int offset = ((hour - utcHour) % 24 + 24) % 24;
    if (offset > 14) offset -= 24;
    _deviceZoneMinutes[_current] = offset * 60;
    Call({{"op", "zone"}, {"minutes", offset * 60}});
}

void Scenario::ResetServer(const ScriptLine& line) {
    OwnServer(line);
    // Kept, stopped, until the new one listens: a stopped server holds its ports, so that no
    // other program on the machine is given them in between.
    const std::unique_ptr<localserver::Server> old = std::move(_server);
    const uint16_t port = old->Port();
    const uint16_t gamePort = old->GamePort();
    old->Stop();
    std::error_code error;
    std::filesystem::remove_all(_runDir / "server", error);
    if (error)
        throw LineFailure{
            fmt::format("the server's folder cannot be emptied: {}", error.message())};
    _requestsPassed = 0;
    _eventsMatched.clear();
    // On the same ports, so that the games running keep reaching it at the address they know.
    StartServer(port, gamePort);
}

localserver::Server& Scenario::OwnServer(const ScriptLine& line) {
    if (!_server) {
        throw LineFailure{fmt::format("\"{}\" needs the driver's own local server, and --server was given",
                                      LineKindName(line.kind))};
    }
    return *_server;
}

namespace {

const localserver::ReceivedRequest* FindRequest(const std::vector<localserver::ReceivedRequest>& requests,
                                                const ScriptLine& line) {
    for (const localserver::ReceivedRequest& request : requests) {
        const std::string path = request.path.substr(0, request.path.find('?'));
        if (request.method == line.name && (request.path == line.value || path == line.value)) return &request;
    }
    return nullptr;
}

}  // namespace

void Scenario::ExpectRequest(const ScriptLine& line) {
    // The requests of the whole run, in any order: requests sent side by side reach the server
    // in whichever order the network gives them.
    if (!FindRequest(OwnServer(line).Requests(), line))
        throw LineFailure{fmt::format("the server received no {} {}", line.name, line.value)};
}

void Scenario::ExpectNoRequest(const ScriptLine& line) {
    // The requests of the whole run: a route that must stay unused was never called.
    const std::vector<localserver::ReceivedRequest> requests = OwnServer(line).Requests();
    if (const localserver::ReceivedRequest* request = FindRequest(requests, line))
        throw LineFailure{fmt::format("the server received {} {}", request->method, request->path)};
}

void Scenario::WaitRequest(const ScriptLine& line) {
    localserver::Server& server = OwnServer(line);
    for (int frame = 0; frame <= kWaitFrames; ++frame) {
        const std::vector<localserver::ReceivedRequest> requests = server.Requests();
        for (size_t i = std::min(_requestsPassed, requests.size()); i < requests.size(); ++i) {
            const std::string& target = requests[i].path;
            const std::string path = target.substr(0, target.find('?'));
            if (requests[i].method == line.name && (target == line.value || path == line.value)) {
                _requestsPassed = i + 1;
                return;
            }
        }
        if (frame < kWaitFrames) RunFrames(1);
    }
    throw LineFailure{fmt::format("the server received no {} {} within 120 s", line.name, line.value)};
}

namespace {

/// Whether a stored analytics message is of the line's name and holds each of its pairs, looked
/// up among its attributes, then in its data.
bool EventMatches(const ScriptLine& line, const localserver::StoredAnalyticsEvent& event) {
    if (event.name != line.name) return false;
    const json attributes = json::parse(event.attributes, nullptr, false);
    const json data = json::parse(event.data, nullptr, false);
    for (const auto& [key, value] : line.pairs) {
        const json* found = nullptr;
        if (attributes.is_object() && attributes.contains(key))
            found = &attributes[key];
        else if (data.is_object() && data.contains(key))
            found = &data[key];
        if (!found) return false;
        const std::string text = found->is_string() ? found->get<std::string>() : found->dump();
        if (text != value) return false;
    }
    return true;
}

std::string EventDescription(const ScriptLine& line) {
    std::string wanted = line.name;
    for (const auto& [key, value] : line.pairs) wanted += fmt::format(" {}={}", key, value);
    return wanted;
}

}  // namespace

void Scenario::WaitEvent(const ScriptLine& line) {
    localserver::Server& server = OwnServer(line);
    for (int frame = 0; frame <= kWaitFrames; ++frame) {
        const std::vector<localserver::StoredAnalyticsEvent> events = server.AnalyticsEvents();
        for (size_t i = 0; i < events.size(); ++i) {
            if (!_eventsMatched.contains(i) && EventMatches(line, events[i])) {
                _eventsMatched.insert(i);
                return;
            }
        }
        if (frame < kWaitFrames) RunFrames(1);
    }
    // The events of that name it did store, so a wrong value shows where it differs.
    std::string stored;
    int shown = 0;
    for (const localserver::StoredAnalyticsEvent& event : server.AnalyticsEvents()) {
        if (event.name != line.name || shown == 5) continue;
        stored += fmt::format("\n  stored: {} {} {}", event.name, event.attributes, event.data);
        ++shown;
    }
    throw LineFailure{fmt::format("the server stored no analytics event {} within 120 s{}",
                                  EventDescription(line), stored)};
}

void Scenario::ExpectEvents(const ScriptLine& line) {
    long long count = 0;
    for (const localserver::StoredAnalyticsEvent& event : OwnServer(line).AnalyticsEvents())
        count += EventMatches(line, event) ? 1 : 0;
    if (count != line.count) {
        throw LineFailure{fmt::format("the server stored {} analytics events {}, not {}", count,
                                      EventDescription(line), line.count)};
    }
}

int Scenario::Run() {
    // The server's own entries say little to a scenario's reader; its warnings still show.
    engine::Log::SetStandardErrorLevel(engine::LogKind::Warning);
    try {
        Prepare();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorvane-drive: %s\n", error.what());
        return 1;
    }
    const ScriptLine* current = nullptr;
    try {
        for (const ScriptLine& line : _lines) {
            current = &line;
            try {
                Execute(line);
            } catch (const KilledWhileWriting&) {
                // The rest of the line died with the game; the next line starts a new one.
            }
        }
        current = nullptr;
        if (!_game) StartGame();
        StopGame(true);
        // Then every other game, each quit cleanly in turn.
        while (!_parked.empty()) {
            auto next = _parked.begin();
            _current = next->first;
            _savesDir = SavesOf(_current);
            _game = std::move(next->second);
            _parked.erase(next);
            if (_game) StopGame(true);
        }
    } catch (const LineFailure& failure) {
        Report(current, failure.reason);
        return 1;
    } catch (const std::exception& error) {
        Report(current, error.what());
        return 1;
    }
    return 0;
}

void Scenario::Execute(const ScriptLine& line) {
    switch (line.kind) {
        case LineKind::Allow:
            _allowed.push_back(line.value);
            if (_game) Call({{"op", "allow"}, {"text", line.value}});
            return;
        case LineKind::Dismiss:
            _dismissed[_current].push_back(line.name);
            if (_game) Call({{"op", "dismiss"}, {"id", line.name}});
            return;
        case LineKind::Restart:
            if (_game) StopGame(true);
            StartGame();
            return;
        case LineKind::ServerDown:
        case LineKind::ServerReset:
            OwnServer(line);
            AfterSettling([&] {
                if (line.kind == LineKind::ServerDown)
                    OwnServer(line).SetDown(true);
                else
                    ResetServer(line);
            });
            return;
        case LineKind::ServerUp:
            OwnServer(line).SetDown(false);
            return;
        case LineKind::ServerAnswer:
            OwnServer(line).SetAnswer(line.name, static_cast<int>(line.count), line.value);
            return;
        case LineKind::ServerDelay:
            OwnServer(line).SetDelay(line.name, std::chrono::milliseconds(
                                                    std::llround(line.seconds * 1000)));
            return;
        case LineKind::NetworkAccount:
            try {
                OwnServer(line).AddNetworkAccount(
                    line.name, line.value, line.names.front(),
                    std::vector<std::string>(line.names.begin() + 1, line.names.end()));
            } catch (const std::invalid_argument& error) {
                throw LineFailure{error.what()};
            }
            return;
        case LineKind::Store:
            try {
                OwnServer(line).ControlStore(line.name, line.value);
            } catch (const std::invalid_argument& error) {
                throw LineFailure{error.what()};
            }
            return;
        case LineKind::Remote:
            try {
                OwnServer(line).SetRemoteValue(line.name, line.value);
            } catch (const std::invalid_argument& error) {
                throw LineFailure{error.what()};
            }
            return;
        case LineKind::Patch:
            try {
                // Every player of the game: a scenario has the one its game logged in.
                OwnServer(line).PlaceServerPatch(pellwick::app_id::ApplicationIdStatic::EntityId(),
                                                 "", line.value);
            } catch (const std::invalid_argument& error) {
                throw LineFailure{error.what()};
            }
            return;
        case LineKind::PlayerData:
            try {
                OwnServer(line).WritePlayerData(pellwick::app_id::ApplicationIdStatic::EntityId(),
                                                "", line.name, line.value);
            } catch (const std::invalid_argument& error) {
                throw LineFailure{error.what()};
            }
            return;
        case LineKind::SupportEnd:
            if (OwnServer(line).EndSupportSessions() == 0)
                throw LineFailure{"the support desk has no open session to end"};
            return;
        case LineKind::ExpectSaved:
            AfterSettling([&] { ExpectSaved(line); });
            return;
        case LineKind::KillWriting:
            if (!line.on) break;
            ArmKillWriting(line);
            return;
        case LineKind::ExpectNoLog:
            for (const LogLine& entry : _wholeLog)
                if (entry.text.find(line.value) != std::string::npos)
                    throw LineFailure{fmt::format("an entry was logged: [{}] {}", entry.kind, entry.text)};
            return;
        case LineKind::Kill:
            if (_game) _game->Kill();
            _game.reset();
            _killWriting.reset();
            StartGame();
            return;
        case LineKind::Game:
            SwitchGame(line.name);
            return;
        case LineKind::Saves: {
            // The current game's saves become a copy of a folder of the source tree (an old
            // save written by hand); a running game quits first, and the next line starts it.
            const std::filesystem::path from = engine::ProjectRoot() / line.value;
            if (!std::filesystem::is_directory(from))
                throw LineFailure{fmt::format("{} is not a folder", from.string())};
            if (_game) StopGame(true);
            _game.reset();
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(_savesDir, error))
                std::filesystem::remove_all(entry.path(), error);
            std::filesystem::copy(from, _savesDir, std::filesystem::copy_options::recursive |
                                                       std::filesystem::copy_options::overwrite_existing,
                                  error);
            if (error)
                throw LineFailure{fmt::format("cannot copy {}: {}", from.string(), error.message())};
            return;
        }
        case LineKind::Wipe: {
            if (_game) StopGame(true);
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(_savesDir, error)) {
                std::filesystem::remove_all(entry.path(), error);
                if (error) throw LineFailure{fmt::format("cannot remove {}: {}", entry.path().string(), error.message())};
            }
            StartGame();
            return;
        }
        default:
            break;
    }
    if (!_game) StartGame();
    switch (line.kind) {
        case LineKind::Run:
            RunFrames(static_cast<int>(std::llround(line.seconds * _framesPerSecond)));
            return;
        case LineKind::WaitScreen:
            Call({{"op", "wait"}, {"what", "screen"}, {"value", line.name}, {"frames", kWaitFrames}});
            return;
        case LineKind::WaitGone:
            Call({{"op", "wait"}, {"what", "gone"}, {"value", line.name}, {"frames", kWaitFrames}});
            return;
        case LineKind::WaitText: {
            const int frames = line.seconds > 0 ? int(line.seconds * kFramesPerSecond) : kWaitFrames;
            Call({{"op", "wait"}, {"what", line.on ? "text containing" : "text"}, {"value", line.value}, {"frames", frames}});
            return;
        }
        case LineKind::WaitLog: {
            const int frames = line.seconds > 0 ? int(line.seconds * kFramesPerSecond) : kWaitFrames;
            Call({{"op", "wait"}, {"what", "log"}, {"value", line.value}, {"frames", frames}});
            return;
        }
        case LineKind::ExpectFreed:
            Call({{"op", "expect freed"}, {"value", line.name}});
            return;
        case LineKind::ExpectSharp:
            Call({{"op", "expect sharp"}, {"target", line.name}});
            return;
        case LineKind::ExpectListed:
            Call({{"op", "expect listed"}, {"value", line.name}, {"count", line.count}});
            return;
        case LineKind::ExpectHidden:
            Call({{"op", "expect hidden"},
                  {"target", line.target.value},
                  {"isText", line.target.isText}});
            return;
        case LineKind::ExpectSprite:
            Call({{"op", "expect sprite"}, {"target", line.target.value}, {"value", line.value}});
            return;
        case LineKind::ExpectAtTop:
            Call({{"op", "expect at top"},
                  {"target", line.target.value},
                  {"isText", line.target.isText}});
            return;
        case LineKind::ExpectUncovered:
            Call({{"op", "expect uncovered"},
                  {"target", line.target.value},
                  {"isText", line.target.isText}});
            return;
        case LineKind::ExpectOpaque:
            Call({{"op", "expect opaque"},
                  {"target", line.target.value},
                  {"isText", line.target.isText}});
            return;
        case LineKind::ExpectInside:
            Call({{"op", "expect inside"},
                  {"target", line.target.value},
                  {"isText", line.target.isText}});
            return;
        case LineKind::ExpectCentred:
            Call({{"op", "expect centred"},
                  {"target", line.target.value},
                  {"isText", line.target.isText}});
            return;
        case LineKind::ExpectApart:
            Call({{"op", "expect apart"},
                  {"target", line.target.value},
                  {"isText", line.target.isText},
                  {"other", line.other.value},
                  {"otherIsText", line.other.isText}});
            return;
        case LineKind::ExpectNoText:
            Call({{"op", "expect no text"}, {"value", line.value}, {"containing", line.on}});
            return;
        case LineKind::ExpectCount:
            Call({{"op", "expect count"}, {"value", line.value}, {"count", line.count}});
            return;
        case LineKind::WaitSound: {
            const int frames = line.seconds > 0 ? int(line.seconds * kFramesPerSecond) : kWaitFrames;
            Call({{"op", "wait"}, {"what", "sound"}, {"value", line.name}, {"frames", frames}});
            return;
        }
        case LineKind::ExpectNoSound:
            Call({{"op", "expect no sound"}, {"value", line.name}});
            return;
        case LineKind::WaitQuit: {
            // The game ends its run itself, as a player's quit does; the next line starts a new one.
            Call({{"op", "wait quit"}, {"frames", kWaitFrames}});
            const ProcessEnd end = _game->WaitForExit();
            _game.reset();
            CheckErrors();
            if (!end.Clean()) throw LineFailure{fmt::format("the game {} as it quit{}", end.Describe(), OutputTail())};
            return;
        }
        case LineKind::ExpectSteadyFrames:
            Call({{"op", "steady frames"}, {"count", line.count}});
            return;
        case LineKind::ExpectTidy: {
            const json reply = Call({{"op", "expect tidy"}});
            for (const auto& id : reply.value("open", json::array())) _tidied.insert(id.get<std::string>());
            for (const auto& id : reply.value("shipped", json::array())) _shipped.insert(id.get<std::string>());
            _tidyPassed = true;
            return;
        }
        case LineKind::ExpectEveryScreenTidied: {
            if (!_tidyPassed) throw LineFailure{"no \"expect tidy\" has passed yet"};
            std::vector<std::string> missing;
            for (const std::string& id : _shipped) {
                const bool leftOut = std::find(line.names.begin(), line.names.end(), id) != line.names.end();
                if (!_tidied.contains(id) && !leftOut) missing.push_back(id);
            }
            for (const std::string& id : line.names) {
                if (!_shipped.contains(id)) throw LineFailure{fmt::format("no screen has the id {}", id)};
                if (_tidied.contains(id))
                    throw LineFailure{fmt::format("{} was checked: it need not be left out", id)};
            }
            if (!missing.empty()) {
                throw LineFailure{fmt::format("no \"expect tidy\" saw these screens open: {}",
                                              fmt::join(missing, ", "))};
            }
            return;
        }
        case LineKind::ExpectClipboard:
            if (line.on) {
                Call({{"op", "expect clipboard"}, {"target", line.target.value}});
            } else {
                Call({{"op", "expect clipboard"}, {"value", line.value}});
            }
            return;
        case LineKind::Focus:
            Call({{"op", "focus"}, {"on", line.on}});
            return;
        case LineKind::NotificationTap:
            Call({{"op", "notification tap"}});
            return;
        case LineKind::WorkerError:
            Call({{"op", "worker error"}, {"value", line.value}});
            return;
        case LineKind::Crash: {
            // The game answers nothing: it dies of the signal it raised.
            const std::optional<json> reply = _game->Call({{"op", "crash"}});
            const ProcessEnd end = _game->WaitForExit();
            _game.reset();
            if (reply || !end.signaled || end.code != SIGSEGV)
                throw LineFailure{fmt::format("the game did not crash by SIGSEGV: it {}", end.Describe())};
            StartGame();
            return;
        }
        case LineKind::Clock:
            if (line.on) {
                SetDeviceHour(int(line.count));
                return;
            }
            if (line.clock != ClockSide::Device) {
                OwnServer(line).MoveClock(std::chrono::milliseconds(std::llround(line.seconds * 1000)));
            }
            if (line.clock != ClockSide::Server) {
                Call({{"op", "clock"}, {"seconds", line.seconds}});
                DeviceClockShift() += line.seconds;
            }
            return;
        case LineKind::ExpectRequest:
            AfterSettling([&] { ExpectRequest(line); });
            return;
        case LineKind::ExpectNoRequest:
            AfterSettling([&] { ExpectNoRequest(line); });
            return;
        case LineKind::WaitRequest:
            WaitRequest(line);
            return;
        case LineKind::Scene:
            Call({{"op", "scene"}, {"name", line.name}, {"frames", kWaitFrames}});
            return;
        case LineKind::Tap:
        case LineKind::Hold:
            Call({{"op", line.kind == LineKind::Tap ? "tap" : "hold"}, {"target", line.target.value}, {"isText", line.target.isText}, {"containing", line.target.containing}});
            return;
        case LineKind::Drag:
            Call({{"op", "drag"}, {"target", line.target.value}, {"isText", line.target.isText}, {"containing", line.target.containing}, {"dx", line.dx}, {"dy", line.dy}});
            return;
        case LineKind::Move:
            Call({{"op", "move"}, {"dx", line.dx}, {"dy", line.dy}});
            return;
        case LineKind::Release:
            Call({{"op", "release"}});
            return;
        case LineKind::Type:
            Call({{"op", "type"}, {"value", line.value}});
            return;
        case LineKind::TypeSocialId:
            Call({{"op", "type"}, {"value", SocialIdOf(line.name)}});
            return;
        case LineKind::Key:
            Call({{"op", "key"}, {"value", line.name}});
            return;
        case LineKind::MachineFps:
            _framesPerSecond = static_cast<int>(line.count);
            Call({{"op", "machine"}, {"fps", _framesPerSecond}});
            return;
        case LineKind::Size:
            Call({{"op", "size"}, {"width", static_cast<int>(line.dx)}, {"height", static_cast<int>(line.dy)}});
            return;
        case LineKind::Devtools:
            // The overlay is switched when a game starts: a running game starts again.
            _devtools = line.on;
            if (_game) {
                StopGame(true);
                StartGame();
            }
            return;
        case LineKind::Bus: {
            // The game finds its bus as it starts: a running game starts again.
            const bool running = _game != nullptr;
            if (running) StopGame(true);
            _bus = std::make_unique<SilentBus>(
                line.on ? SilentBus::Kind::Frozen : SilentBus::Kind::Silent, _runDir / "bus");
            if (running) StartGame();
            return;
        }
        case LineKind::DiskFull:
        case LineKind::DiskOk:
            _diskFull = line.kind == LineKind::DiskFull;
            Call({{"op", "disk"}, {"full", _diskFull}});
            return;
        case LineKind::Give:
        case LineKind::ExpectQuantity:
            Call({{"op", line.kind == LineKind::Give ? "give" : "expect quantity"},
                  {"resource", line.name},
                  {"quantity", line.count},
                  {"shown", line.value == "shown"},
                  {"frames", kWaitFrames}});
            return;
        case LineKind::Open:
            Call({{"op", "open"}, {"id", line.name}, {"frames", kWaitFrames}});
            return;
        case LineKind::Seed:
            Call({{"op", "seed"}, {"seed", line.count}});
            return;
        case LineKind::WaitEvent:
            WaitEvent(line);
            return;
        case LineKind::ExpectEvents:
            AfterSettling([&] { ExpectEvents(line); });
            return;
        case LineKind::KillWriting:
            ArmKillWriting(line);
            return;
        case LineKind::Monkey:
            Call({{"op", "monkey"}, {"seed", line.seed}, {"actions", line.count}});
            return;
        case LineKind::SocialAdd:
            Call({{"op", "social call"},
                  {"name", "add_friend"},
                  {"payload", {{"userId", SocialIdOf(line.name)}, {"friendlistUnlocked", true}, {"source", "Scenario"}}},
                  {"frames", kWaitFrames}});
            return;
        case LineKind::SocialLink:
            Call({{"op", "social link"}, {"userId", SocialIdOf(line.name)}, {"frames", kWaitFrames}});
            return;
        case LineKind::SocialFollow:
            Call({{"op", "social follow"}, {"userId", SocialIdOf(line.name)}, {"frames", kWaitFrames}});
            return;
        case LineKind::WaitOnline:
            Call({{"op", "wait online"}, {"userId", SocialIdOf(line.name)}, {"frames", kWaitFrames}});
            return;
        case LineKind::WaitNotification:
            Call({{"op", "wait notification"}, {"code", line.count}, {"frames", kWaitFrames}});
            return;
        case LineKind::Shot:
            Call({{"op", "shot"}, {"file", std::filesystem::absolute(line.name).string()}});
            return;
        case LineKind::Dump: {
            const json reply = Call({{"op", "dump"}});
            for (const auto& screen : reply.at("screens")) {
                std::printf("%s\n", screen.at("id").get<std::string>().c_str());
                for (const auto& text : screen.at("texts")) std::printf("  \"%s\"\n", text.get<std::string>().c_str());
                for (const auto& path : screen.at("tappables")) std::printf("  tap %s\n", path.get<std::string>().c_str());
            }
            std::fflush(stdout);
            return;
        }
        default:
            throw LineFailure{NotYet(line)};
    }
}

void Scenario::ExpectSaved(const ScriptLine& line) const {
    const std::optional<std::string> text = SavedText(_savesDir, line.name);
    if (!text) throw LineFailure{fmt::format("no value is saved under {}", line.name)};
    if (!line.pairs.empty()) {
        // Another game's saves, read from its own folder whether it runs or not.
        const std::string& other = line.pairs.front().second;
        const std::optional<std::string> theirs = SavedText(SavesOf(other), line.name);
        if (!theirs) throw LineFailure{fmt::format("game {} has no value saved under {}", other, line.name)};
        if (*text != *theirs) {
            throw LineFailure{
                fmt::format("{} is saved as \"{}\", and game {} saved \"{}\"", line.name, *text, other, *theirs)};
        }
        return;
    }
    if (*text != line.value) {
        throw LineFailure{fmt::format("{} is saved as \"{}\", not \"{}\"", line.name, *text, line.value)};
    }
}

std::optional<std::string> Scenario::SavedText(const std::filesystem::path& saves, const std::string& key) const {
    // What is on disk, not what the game holds in memory: the value a kill would leave. Scalars
    // live in the preferences, every other value in a file of its own in the local data cache.
    const json saved = SavedPreferences(saves);
    const auto found = saved.find(key);
    if (found != saved.end() && found->is_object() && !found->empty()) {
        const json& value = *found->begin();  // {"i": 3}, {"f": "0.8"} or {"s": "Ada"}
        return value.is_string() ? value.get<std::string>() : value.dump();
    }
    if (const auto name = pellwick::data::FileStorage::SanitizeKey(key))
        return engine::SaveJournal::ReadSaved(saves, saves / "DataCacheLocal" / *name);
    return std::nullopt;
}

json Scenario::SavedPreferences() const { return SavedPreferences(_savesDir); }

json Scenario::SavedPreferences(const std::filesystem::path& saves) const {
    // As the next start reads them: a commit that a kill cut short after it was made counts.
    const std::filesystem::path preferences = saves / engine::DataFolder::PreferencesFile;
    const std::optional<std::string> text = engine::SaveJournal::ReadSaved(saves, preferences);
    if (!text) return json::object();
    json saved = json::parse(*text, nullptr, false);
    if (!saved.is_object()) throw LineFailure{fmt::format("{} is not a JSON object", preferences.string())};
    return saved;
}

std::filesystem::path Scenario::FileOfKey(const std::string& key) const {
    if (SavedPreferences().contains(key)) return _savesDir / engine::DataFolder::PreferencesFile;
    const auto name = pellwick::data::FileStorage::SanitizeKey(key);
    if (!name) throw LineFailure{fmt::format("{} cannot name a file of the local data cache", key)};
    return _savesDir / "DataCacheLocal" / *name;
}

void Scenario::ArmKillWriting(const ScriptLine& line) {
    // A second kill would silently take the place of one that has not struck, and the scenario
    // would no longer test the commit the first one names.
    if (_killWriting)
        throw LineFailure{
            fmt::format("the kill armed for {} has not struck yet", _killWriting->first)};
    // At restart the files are named from the saves the clean quit left, before the next boot.
    if (line.on && _game) StopGame(true);
    const std::filesystem::path file = std::filesystem::weakly_canonical(FileOfKey(line.name));
    json command{{"op", "kill writing"}, {"file", file.string()}};
    if (!line.value.empty())
        command["after"] = std::filesystem::weakly_canonical(FileOfKey(line.value)).string();
    if (!line.holding.empty()) command["holding"] = line.holding;
    const std::string what =
        line.holding.empty() ? line.name : line.name + " holding " + line.holding;
    if (!line.on) {
        Call(command);
        _killWriting.emplace(what, file);
        return;
    }
    _bootKill = BootKill{file.string(), line.holding, command.value("after", std::string())};
    _killWriting.emplace(what, file);
    StartGame();
}

void Scenario::EndKilledWhileWriting() {
    const auto [key, file] = *_killWriting;
    _killWriting.reset();
    // The commit that died leaves its temporary, named after the process: the journal's in the
    // saves, or, for a commit of one file, that file's beside it.
    const auto leftTemporary = [&](const std::filesystem::path& target) {
        const std::string prefix = fmt::format("{}.{}-", target.filename().string(), _game->Pid());
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix) && name.ends_with(engine::Files::PartialSuffix)) return true;
        }
        return false;
    };
    const bool inside = leftTemporary(file) || leftTemporary(_savesDir / engine::SaveJournal::JournalFile);
    _game.reset();
    if (!inside) throw LineFailure{fmt::format("the game was killed, but not inside a write of {}", key)};
    throw KilledWhileWriting{};
}

std::filesystem::path Scenario::SavesOf(const std::string& name) const {
    if (name == "A") return _options.dataDir.empty() ? _runDir / "saves" : std::filesystem::path(_options.dataDir);
    return _runDir / ("saves-" + name);
}

std::filesystem::path Scenario::HomeOf(const std::string& name) const {
    return name == "A" ? _runDir / "home" : _runDir / ("home-" + name);
}

void Scenario::SwitchGame(const std::string& name) {
    if (name == _current) return;
    if (_game) _parked[_current] = std::move(_game);
    _current = name;
    _savesDir = SavesOf(name);
    std::filesystem::create_directories(_savesDir);
    if (const auto found = _parked.find(name); found != _parked.end()) {
        _game = std::move(found->second);
        _parked.erase(found);
        return;
    }
    StartGame();
}

std::string Scenario::SocialIdOf(const std::string& name) {
    // The other game answers while this one waits; both stay as they were.
    const bool other = name != _current;
    if (other) {
        const auto found = _parked.find(name);
        if (found == _parked.end() || !found->second) throw LineFailure{fmt::format("no game {} is running", name)};
        std::swap(_game, found->second);
    }
    std::optional<json> reply;
    std::string failure;
    try {
        reply = Call({{"op", "social id"}, {"frames", kWaitFrames}});
    } catch (const LineFailure& error) {
        failure = error.reason;
    }
    if (other) std::swap(_game, _parked[name]);
    if (!failure.empty()) throw LineFailure{fmt::format("game {}: {}", name, failure)};
    return reply->at("userId").get<std::string>();
}

void Scenario::StartGame() {
    const int number = ++_processCount;
    const std::filesystem::path home = HomeOf(_current);
    // Every game shares the secrets of the run's server; each has its own device id.
    const std::filesystem::path secrets = _runDir / "home/config/quorvane/secrets.json";
    if (_current != "A" && std::filesystem::exists(secrets)) {
        std::filesystem::create_directories(home / "config/quorvane");
        std::filesystem::copy_file(secrets, home / "config/quorvane/secrets.json",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(home / "config/quorvane/secrets.json",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace);
    }
    // The platform layer keeps the device id and other per-machine files under these folders,
    // outside the saves: a wipe leaves them, and nothing of the real user's leaks in.
    GameProcess::Environment environment = {
        {"XDG_DATA_HOME", (home / "data").string()},
        {"XDG_CONFIG_HOME", (home / "config").string()},
        {"XDG_CACHE_HOME", (home / "cache").string()},
        {"XDG_STATE_HOME", (home / "state").string()},
        {"ALSOFT_DRIVERS", std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "null"},
    };
    for (const auto& [name, folder] : environment) {
        if (name.starts_with("XDG_")) std::filesystem::create_directories(folder);
    }
    if (_bus) environment.emplace_back("DBUS_SESSION_BUS_ADDRESS", _bus->Address());
    _game = std::make_unique<GameProcess>(SelfProgram(), environment, _runDir / fmt::format("game-{}.out", number),
                                          [this](const std::string& kind, const std::string& text) { OnLog(kind, text); });
    json options = {{"dataDir", _savesDir.string()},
                    {"serverUrl", _options.serverUrl},
                    {"window", _options.window},
                    {"width", _options.width},
                    {"height", _options.height},
                    {"allow", _allowed},
                    {"dismiss", _dismissed[_current]},
                    {"diskFull", _diskFull},
                    {"devtools", _devtools},
                    {"framesPerSecond", _framesPerSecond},
                    {"clockShift", DeviceClockShift()}};
    if (const auto zone = _deviceZoneMinutes.find(_current); zone != _deviceZoneMinutes.end())
        options["zoneMinutes"] = zone->second;
    // Every game of a run starts from a seed of its own that is the same in every run, so that
    // what the random source steers before a `seed` line (the pauses of idle animations and
    // hints, which then decide what else draws in the frames after it) never differs.
    options["seed"] = _options.seed ? *_options.seed : kBootSeed + uint32_t(number);
    if (_bootKill) {
        json kill{{"file", _bootKill->file}};
        if (!_bootKill->after.empty()) kill["after"] = _bootKill->after;
        if (!_bootKill->holding.empty()) kill["holding"] = _bootKill->holding;
        options["killWriting"] = kill;
        _bootKill.reset();
    }
    Call({{"op", "boot"}, {"options", options}});
}

void Scenario::StopGame(bool clean) {
    if (!_game) return;
    if (!clean) {
        _game->Kill();
        _game.reset();
        return;
    }
    try {
        Call({{"op", "quit"}});
    } catch (const KilledWhileWriting&) {
        return;  // the armed kill came during the quit's own writes
    }
    const ProcessEnd end = _game->WaitForExit();
    CheckErrors();
    if (_killWriting) {
        if (end.signaled && end.code == SIGKILL) {
            try {
                EndKilledWhileWriting();
            } catch (const KilledWhileWriting&) {
                return;
            }
        }
        const std::string key = _killWriting->first;
        _killWriting.reset();
        _game.reset();
        throw LineFailure{fmt::format("the game quit without writing {}, so the armed kill never came", key)};
    }
    if (!end.Clean()) {
        _game.reset();
        throw LineFailure{fmt::format("the game {} after a clean quit{}", end.Describe(), OutputTail())};
    }
    _game.reset();
}

json Scenario::Call(const json& command) {
    const std::optional<json> reply = _game->Call(command);
    if (!reply) {
        // The end of the game says more than an error it logged on the way, which the log shows.
        if (_game->TimedOut()) {
            _game->Kill();
            _game.reset();
            throw LineFailure{"the game stopped answering for 300 real seconds and was killed"};
        }
        const ProcessEnd end = _game->WaitForExit();
        if (_killWriting && end.signaled && end.code == SIGKILL) EndKilledWhileWriting();
        const std::string tail = OutputTail();
        _game.reset();
        throw LineFailure{fmt::format("the game crashed: it {}{}", end.Describe(), tail)};
    }
    CheckErrors();
    if (!reply->value("ok", false)) throw LineFailure{reply->value("reason", "the game refused the line")};
    return *reply;
}

void Scenario::RunFrames(int frames) { Call({{"op", "frames"}, {"count", frames}}); }

void Scenario::CheckErrors() {
    if (!_unallowedError) return;
    throw LineFailure{fmt::format("an error was logged: {}\n  (an `allow \"...\"` line before it accepts an expected error)",
                                  *_unallowedError)};
}

void Scenario::OnLog(const std::string& kind, const std::string& text) {
    _log.push_back({_processCount, kind, text});
    if (_log.size() > kLogKept) _log.pop_front();
    _wholeLog.push_back({_processCount, kind, text});
    if (_unallowedError || (kind != "error" && kind != "exception")) return;
    for (const std::string& pattern : _allowed) {
        if (text.find(pattern) != std::string::npos) return;
    }
    _unallowedError = fmt::format("[{}] {}", kind, text);
}

void Scenario::Report(const ScriptLine* line, const std::string& reason) {
    if (line) {
        std::fprintf(stderr, "FAILED %s\n", line->Where().c_str());
    } else {
        std::fprintf(stderr, "FAILED at the end of the scenario\n");
    }
    std::fprintf(stderr, "  %s\n", reason.c_str());
    PrintScreens();
    PrintLogEnd();
    std::fflush(stderr);
}

void Scenario::PrintScreens() {
    if (!_game) return;
    const std::optional<json> reply = _game->Call({{"op", "dump"}}, std::chrono::seconds(30));
    if (!reply || !reply->contains("screens")) return;
    std::fprintf(stderr, "\nOpen screens:\n");
    if (reply->at("screens").empty()) std::fprintf(stderr, "  (none)\n");
    for (const auto& screen : reply->at("screens")) {
        std::fprintf(stderr, "  %s\n", screen.at("id").get<std::string>().c_str());
        for (const auto& text : screen.at("texts")) std::fprintf(stderr, "    \"%s\"\n", text.get<std::string>().c_str());
        for (const auto& path : screen.at("tappables")) std::fprintf(stderr, "    tap %s\n", path.get<std::string>().c_str());
    }
}

void Scenario::PrintLogEnd() {
    std::fprintf(stderr, "\nEnd of the log:\n");
    if (_log.empty()) std::fprintf(stderr, "  (empty)\n");
    const size_t first = _log.size() > kLogShown ? _log.size() - kLogShown : 0;
    for (size_t i = first; i < _log.size(); ++i) {
        const LogLine& entry = _log[i];
        std::fprintf(stderr, "  game %d [%s] %s\n", entry.process, entry.kind.c_str(), entry.text.c_str());
    }
}

std::string Scenario::OutputTail() const {
    std::ifstream in(_runDir / fmt::format("game-{}.out", _processCount));
    std::deque<std::string> lines;
    for (std::string text; std::getline(in, text);) {
        lines.push_back(std::move(text));
        if (lines.size() > 30) lines.pop_front();
    }
    if (lines.empty()) return {};
    std::string tail = "\n\nEnd of its output:";
    for (const std::string& text : lines) tail += "\n  " + text;
    return tail;
}

}  // namespace driver
