#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace driver {

/// What one line of a scenario does; `include` lines are replaced by the lines they name.
enum class LineKind {
    WaitScreen,
    WaitGone,
    WaitText,
    WaitLog,
    WaitRequest,
    WaitEvent,
    WaitSound,
    Tap,
    Drag,
    Hold,
    Release,
    Move,
    Type,
    Key,
    Run,
    Clock,
    Focus,
    NotificationTap,
    Crash,
    WaitQuit,
    WorkerError,
    ServerDown,
    ServerUp,
    ServerReset,
    ServerAnswer,
    ServerDelay,
    Store,
    NetworkAccount,
    Remote,
    Patch,
    PlayerData,
    SupportEnd,
    DiskFull,
    DiskOk,
    Restart,
    Kill,
    KillWriting,
    Wipe,
    Saves,
    Give,
    Seed,
    Open,
    Scene,
    ExpectQuantity,
    ExpectSaved,
    ExpectNoText,
    ExpectCount,
    ExpectHidden,
    ExpectSprite,
    ExpectFreed,
    ExpectListed,
    ExpectSharp,
    ExpectAtTop,
    ExpectUncovered,
    ExpectOpaque,
    ExpectInside,
    ExpectCentred,
    ExpectRequest,
    ExpectApart,
    ExpectNoRequest,
    ExpectEvents,
    ExpectNoSound,
    ExpectNoLog,
    ExpectClipboard,
    ExpectSteadyFrames,
    ExpectTidy,
    ExpectEveryScreenTidied,
    Allow,
    Dismiss,
    Shot,
    Dump,
    Monkey,
    MachineFps,
    Size,
    Game,
    SocialAdd,
    TypeSocialId,
    SocialLink,
    SocialFollow,
    WaitOnline,
    WaitNotification,
    Devtools,
    Bus,
};

/// The words that start a line of this kind ("wait text", "server answer").
std::string_view LineKindName(LineKind kind);

/// What a pointer line aims at: a visible text ("Play") or the end of an object path (Play/Button).
struct Target {
    bool isText = false;
    std::string value;
    bool containing = false;  // a text target: any visible text that holds `value`

    std::string Describe() const;
};

/// Which clock a `clock` line moves.
enum class ClockSide { Both, Device, Server };

/// One parsed line: where it came from and its arguments, checked and converted.
struct ScriptLine {
    LineKind kind = LineKind::Run;
    std::string file;  // as the script names it; "-" for standard input
    int number = 0;
    std::string text;  // the line as written, for reports

    Target target;       // tap, drag, hold
    Target other;        // expect apart: the second target
    std::string name;    // screen id, resource, key name, method, event name, saved key, file...
    std::string value;   // the quoted text, path, JSON or body
    double seconds = 0;  // run, clock
    double dx = 0, dy = 0;
    long long count = 0;  // give, expect quantity, monkey actions, answer status, clock hour
    unsigned long long seed = 0;
    bool on = false;  // focus on; clock hour
    ClockSide clock = ClockSide::Both;
    std::vector<std::pair<std::string, std::string>> pairs;  // wait event key=value
    std::vector<std::string> names;  // the screens an `expect every screen tidied` leaves out
    std::string holding;  // kill writing: a key that the killed commit's text of the file holds

    /// "file:line: text", the way failures name a line.
    std::string Where() const;
};

/// A line that does not parse, or an include that cannot be read; the message names the file
/// and line.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Parses a whole scenario. `file` names it in errors and anchors relative includes; "-" means
/// the text came from standard input and includes are relative to the working folder.
std::vector<ScriptLine> ParseScript(std::string_view text, const std::string& file);
/// Reads and parses a scenario file (or standard input for "-").
std::vector<ScriptLine> LoadScript(const std::string& file);

/// Parses "+2h", "-30m", "+1h30m", "90s" or "1d" into seconds.
std::optional<double> ParseDuration(std::string_view text);

}  // namespace driver
