#pragma once

// A bench's run in a process of its own: a copy of the bench as it stands (its arguments, its
// environment, its counting of allocations), which runs one game and hands its figures back. A
// game's process-wide state (its content on the device, its logins, its registries) belongs to
// the one game a player's process runs, so a second game in the same process is no fresh start.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace benchsupport {

/// What a run apart hands back: why it failed (empty when it did not) and its named figures.
struct ApartResult {
    std::string failure;
    std::vector<std::pair<std::string, double>> counters;
};

/// Runs `run` in a child process and answers what it answered. The child's printing goes where
/// the bench's does; a child that dies or answers nothing is a failure that says so.
inline ApartResult RunApart(const std::function<ApartResult()>& run) {
    int ends[2];
    if (::pipe(ends) != 0) return {"no pipe to a run apart", {}};
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return {"the run apart could not be started", {}};
    }
    if (child == 0) {
        ::close(ends[0]);
        const ApartResult result = run();
        std::string text;
        for (const char c : result.failure) text += c == '\n' ? ' ' : c;
        text += '\n';
        for (const auto& [name, value] : result.counters) {
            char number[64];
            std::snprintf(number, sizeof number, " %.17g\n", value);
            text += name + number;
        }
        for (size_t sent = 0; sent < text.size();) {
            const ssize_t wrote = ::write(ends[1], text.data() + sent, text.size() - sent);
            if (wrote <= 0) break;
            sent += size_t(wrote);
        }
        std::fflush(stdout);
        std::fflush(stderr);
        // Nothing of the bench's own state is torn down here: the parent goes on with it.
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(got));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return {"the run apart died of signal " + std::to_string(WTERMSIG(status)), {}};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        return {"the run apart answered nothing", {}};
    ApartResult result;
    std::istringstream lines(text);
    std::getline(lines, result.failure);
    std::string name;
    double value = 0;
    while (lines >> name >> value) result.counters.emplace_back(name, value);
    return result;
}

}  // namespace benchsupport
