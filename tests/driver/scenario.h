#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "driver/script.h"

namespace driver {

class GameProcess;
class SilentBus;
}  // namespace driver

namespace localserver {
class Server;
}

namespace driver {

/// How the driver runs the game, from its command line.
struct DriveOptions {
    /// The saves folder; empty: a fresh folder for this run, removed at its end.
    std::string dataDir;
    int width = 540;
    int height = 960;
    std::optional<uint32_t> seed;
    /// A server to use instead of the driver's own local server.
    std::string serverUrl;
    bool window = false;
};

/// Plays one scenario against the game: it keeps the run's folders, the game process and the
/// log, carries out the lines in order and stops at the first that does not hold, printing the
/// failure report on standard error.
class Scenario {
public:
    Scenario(DriveOptions options, std::vector<ScriptLine> lines);
    ~Scenario();

    /// 0 when every line held and the game quit cleanly, 1 otherwise.
    int Run();

private:
    struct LogLine {
        int process = 0;
        std::string kind;
        std::string text;
    };
    struct LineFailure {
        std::string reason;
    };
    /// The game died, as a `kill writing` line asked, in the middle of the line under way.
    struct KilledWhileWriting {};

    void Prepare();
    void Execute(const ScriptLine& line);
    /// Starts the driver's own server, on these ports (0: free ones).
    void StartServer(uint16_t port = 0, uint16_t gamePort = 0);
    void HoldBackClassicEventGreetings(const std::filesystem::path& remoteDir);
    /// Replaces the driver's server with a fresh one on the same ports: an empty database.
    void ResetServer(const ScriptLine& line);
    /// Lets every running game finish the disk and network work it has under way, without a
    /// frame: what a server line does next happens between two requests, never inside one.
    void SettleGames();
    /// Settles the games, then runs the step: a server line, or a check of what lies outside
    /// the games (their saves on disk, what the server received), which work under way would
    /// otherwise race, as that work takes no simulated time.
    void AfterSettling(const std::function<void()>& step);
    localserver::Server& OwnServer(const ScriptLine& line);
    /// Puts the current game's device in the time zone in which its local clock reads `hour`
    /// now ("clock hour 10"), so that a scenario meets the hours of the day at which the game
    /// does something (the free reward at six, the daily reset) the same way whenever it runs.
    void SetDeviceHour(int hour);
    void WaitRequest(const ScriptLine& line);
    void ExpectRequest(const ScriptLine& line);
    void ExpectNoRequest(const ScriptLine& line);
    void WaitEvent(const ScriptLine& line);
    void ExpectEvents(const ScriptLine& line);
    void ExpectSaved(const ScriptLine& line) const;
    /// The preferences as saved on disk; an empty object when there are none yet.
    nlohmann::json SavedPreferences() const;
    nlohmann::json SavedPreferences(const std::filesystem::path& saves) const;
    /// The text saved under a key in a folder of saves: the preferences' value, else the key's
    /// file of the local data cache; none when neither holds it.
    std::optional<std::string> SavedText(const std::filesystem::path& saves,
                                         const std::string& key) const;
    /// The file that holds KEY on disk: the preferences when they hold it, else the local data
    /// cache's file of that key.
    std::filesystem::path FileOfKey(const std::string& key) const;
    /// Arms the kill of a `kill writing` line in the running game, or, with "at restart", quits
    /// it cleanly and starts it again with the kill armed before its first step.
    void ArmKillWriting(const ScriptLine& line);
    /// After the game ended by SIGKILL with a kill armed: checks that it died inside the write,
    /// forgets the process and throws KilledWhileWriting.
    [[noreturn]] void EndKilledWhileWriting();
    void StartGame();
    void StopGame(bool clean);
    /// Makes the game of that name the one lines go to, starting it on its own saves and
    /// device folders when it is not running yet; the others wait without frames.
    void SwitchGame(const std::string& name);
    /// The saves and the device folders of a game: those of the first game ("A") are the run's.
    std::filesystem::path SavesOf(const std::string& name) const;
    std::filesystem::path HomeOf(const std::string& name) const;
    /// The game-server user id of the game of that name, once it has logged in.
    std::string SocialIdOf(const std::string& name);
    /// Sends a command to the game; throws LineFailure when it does not hold, or the game ended.
    nlohmann::json Call(const nlohmann::json& command);
    void RunFrames(int frames);
    void CheckErrors();
    void OnLog(const std::string& kind, const std::string& text);
    void Report(const ScriptLine* line, const std::string& reason);
    void PrintScreens();
    void PrintLogEnd();
    std::string OutputTail() const;

    DriveOptions _options;
    std::vector<ScriptLine> _lines;
    std::filesystem::path _runDir;
    std::filesystem::path _savesDir;
    std::unique_ptr<localserver::Server> _server;
    size_t _requestsPassed = 0;       // requests that an earlier `wait request` went past
    std::set<size_t> _eventsMatched;  // stored analytics messages an earlier `wait event` took
    std::unique_ptr<GameProcess> _game;
    /// The name of the game that `_game` runs, and the other games, which wait meanwhile.
    std::string _current = "A";
    std::map<std::string, std::unique_ptr<GameProcess>> _parked;
    int _processCount = 0;
    std::vector<std::string> _allowed;
    /// The screens that `dismiss` lines close whenever they open, by game; a game keeps them
    /// across restarts.
    std::map<std::string, std::vector<std::string>> _dismissed;
    bool _diskFull = false;
    bool _devtools = false;
    /// The session bus that a `bus` line gives the games started after it.
    std::unique_ptr<SilentBus> _bus;
    /// How fast the played machine draws (`machine fps`); it stays so across restarts.
    int _framesPerSecond = 60;
    /// Seconds by which each game's device clock is moved from the system's: the run's start
    /// moved to `kRunStart`, then what `clock ... device` lines added. A device keeps its clock
    /// when the game quits, so a game started later on it boots with the same shift.
    std::map<std::string, double> _deviceClockShift;
    /// The device clock's shift of the current game (the run's start for a new device).
    double& DeviceClockShift();
    /// Seconds from the system's clock to the run's start; 0 with another server than ours,
    /// whose clock the driver cannot move.
    double _startShift = 0;
    /// The zone, in minutes from UTC, that `clock hour` gave each device; a device without one
    /// keeps the system's zone.
    std::map<std::string, int> _deviceZoneMinutes;
    /// The key and file of an armed `kill writing` line, until the game dies writing it.
    std::optional<std::pair<std::string, std::filesystem::path>> _killWriting;
    /// The kill that the next game to start arms as it boots ("kill writing ... at restart"):
    /// the file whose commit it waits for, the key that commit's text of it holds, and the file
    /// whose made commit arms it, each if any.
    struct BootKill {
        std::string file, holding, after;
    };
    std::optional<BootKill> _bootKill;
    std::optional<std::string> _unallowedError;
    std::deque<LogLine> _log;
    /// Every entry of every game of the run, for `expect no log`.
    std::vector<LogLine> _wholeLog;
    /// The screens of the flow that an `expect tidy` found open and tidy, in any game of the
    /// run, and every screen the games ship.
    std::set<std::string> _tidied;
    std::set<std::string> _shipped;
    bool _tidyPassed = false;
};

}  // namespace driver
