/*
 * Starts a child process with one end of a socket pair as its descriptor 3, then exchanges JSON
 * messages with it over the other end. Call sends one command and reads until an answer arrives,
 * passing log entries to the receiver on the way. Kill and WaitForExit reap the child and store
 * the result in _end. Once _end is set, the process id is no longer signalled or waited for, and
 * Call returns nothing.
 */
#include "driver/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "driver/channel.h"

extern char** environ;

namespace driver {
namespace {

// Decodes a raw waitpid status. A child ended by SIGKILL gives {true, 9}, and one that returned 1
// gives {false, 1}. The -1 marks a status that is neither an exit nor a signal.
ProcessEnd FromStatus(int status) {
    if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
    return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

std::string ProcessEnd::Describe() const {
    if (!signaled) return fmt::format("exited with status {}", code);
    // The abbreviation comes without its prefix, "SEGV" for SIGSEGV, and is null for a number with
    // no name, which is then printed as it is.
    const char* name = sigabbrev_np(code);
    return name ? fmt::format("was killed by SIG{}", name) : fmt::format("was killed by signal {}", code);
}

std::filesystem::path SelfProgram() { return std::filesystem::read_symlink("/proc/self/exe"); }

GameProcess::GameProcess(const std::filesystem::path& program, const Environment& environment,
                         const std::filesystem::path& outputFile, LogReceiver onLog)
    : _onLog(std::move(onLog)) {
    int sockets[2];
    // Close-on-exec on both ends keeps them out of other programs this process starts.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        throw std::runtime_error(fmt::format("cannot make a socket pair: {}", std::strerror(errno)));
    }
    _channel = std::make_unique<Channel>(sockets[0]);

    // Keyed by name so that an override replaces the inherited value instead of adding a second
    // entry.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text = *entry;
        // Splits at the first equals sign, so "A=b=c" gives the name A and the value "b=c".
        // Entries without one are dropped.
        const size_t equals = text.find('=');
        if (equals != std::string_view::npos) variables[std::string(text.substr(0, equals))] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : environment) variables[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : variables) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken only once envText is complete, because growing the vector could move the
    // strings they point into.
    for (std::string& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);

    const std::string programText = program.string();
    const std::string outputText = outputFile.string();
    std::string agentFlag = "--agent";
    std::string fdText = "3";
    char* argv[] = {const_cast<char*>(programText.c_str()), agentFlag.data(), fdText.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputText.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Standard error shares the open file of standard output, so this must follow the action that
    // opens descriptor 1.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // dup2 clears close-on-exec, so only this end of the pair reaches the game.
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 3);
    const int error = ::posix_spawn(&_pid, programText.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    // posix_spawn returns the error number itself, so errno is not consulted here.
    if (error != 0) {
        throw std::runtime_error(fmt::format("cannot start {}: {}", programText, std::strerror(error)));
    }
}

GameProcess::~GameProcess() {
    if (!_end) Kill();
}

std::optional<nlohmann::json> GameProcess::Call(const nlohmann::json& command, std::chrono::seconds silence) {
    _timedOut = false;
    if (_end || !_channel->Send(command.dump())) return std::nullopt;
    std::string line;
    while (true) {
        // The limit applies to each read, not to the whole call: with 300 seconds, a message every
        // 200 seconds keeps the call waiting indefinitely.
        const auto status = _channel->Receive(line, silence);
        if (status == Channel::Status::TimedOut) {
            _timedOut = true;
            return std::nullopt;
        }
        if (status == Channel::Status::Closed) return std::nullopt;
        nlohmann::json message = nlohmann::json::parse(line, nullptr, false);
        // Parsing reports bad text as a discarded value instead of throwing, so a line that is not
        // JSON is skipped.
        if (message.is_discarded()) continue;
        const std::string type = message.value("type", "");
        if (type == "log") {
            if (_onLog) _onLog(message.value("kind", "info"), message.value("text", ""));
            continue;
        }
        // Frames still run: the silence starts again.
        if (type == "alive") continue;
        return message;
    }
}

ProcessEnd GameProcess::Kill() {
    // A reaped process id may be reused by the system, so a second call must return the stored
    // result and not signal again.
    if (_end) return *_end;
    ::kill(_pid, SIGKILL);
    int status = 0;
    // A signal arriving in this process can interrupt the wait, which then has to be repeated.
    while (::waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
    }
    _end = FromStatus(status);
    return *_end;
}

ProcessEnd GameProcess::WaitForExit(std::chrono::seconds limit) {
    if (_end) return *_end;
    // Entries written while the game shuts down still count.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Short reads let the deadline be checked about every 100 milliseconds even when nothing
        // arrives.
        const auto status = _channel->Receive(line, std::chrono::milliseconds(100));
        if (status == Channel::Status::Closed) break;
        if (status == Channel::Status::Line) {
            nlohmann::json message = nlohmann::json::parse(line, nullptr, false);
            if (!message.is_discarded() && message.value("type", "") == "log" && _onLog) {
                _onLog(message.value("kind", "info"), message.value("text", ""));
            }
        }
        if (std::chrono::steady_clock::now() > deadline) return Kill();
    }
    // A closed channel does not mean the process has ended, so it is polled for the rest of the
    // same deadline, without blocking.
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = ::waitpid(_pid, &status, WNOHANG);
        if (done == _pid) {
            _end = FromStatus(status);
            return *_end;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return Kill();
}

}  // namespace driver
