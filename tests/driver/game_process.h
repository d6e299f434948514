#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace driver {

class Channel;

/// How a game process ended.
struct ProcessEnd {
    bool signaled = false;
    int code = 0;  // the exit status, or the signal's number

    bool Clean() const { return !signaled && code == 0; }
    /// "exited with status 1", "was killed by SIGSEGV".
    std::string Describe() const;
};

/// One game process: this program started again as the game's agent, steered over a socket.
/// Its standard output and error go to a file, for crash reports. Destroying it kills the
/// process if it still runs.
class GameProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;
    /// Receives each log entry of the game: its kind ("info" ... "exception") and text.
    using LogReceiver = std::function<void(const std::string& kind, const std::string& text)>;

    /// Starts the process. Throws std::runtime_error when it cannot be started.
    GameProcess(const std::filesystem::path& program, const Environment& environment,
                const std::filesystem::path& outputFile, LogReceiver onLog);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Sends a command and waits for its answer, handing log entries on as they come. None when
    /// the process ended or sent nothing for `silence`.
    std::optional<nlohmann::json> Call(const nlohmann::json& command,
                                       std::chrono::seconds silence = std::chrono::seconds(300));
    /// SIGKILL, and reaps the process.
    ProcessEnd Kill();
    /// Waits for the process to end by itself, killing it after `limit`.
    ProcessEnd WaitForExit(std::chrono::seconds limit = std::chrono::seconds(60));
    /// Whether the last Call ended because the process stopped answering, not because it ended.
    bool TimedOut() const { return _timedOut; }
    pid_t Pid() const { return _pid; }

private:
    pid_t _pid = -1;
    std::optional<ProcessEnd> _end;
    std::unique_ptr<Channel> _channel;
    LogReceiver _onLog;
    bool _timedOut = false;
};

/// The file of this program, to start it again.
std::filesystem::path SelfProgram();

}  // namespace driver
