#include "engine/app/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>

#include "engine/base/log.h"

extern char** environ;

namespace engine {

namespace {

std::function<bool(std::string_view)>& Handler() {
    static std::function<bool(std::string_view)> handler;
    return handler;
}

bool OpenWithDesktop(std::string_view url) {
    std::string program = "xdg-open";
    std::string argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Error("Could not start the desktop's opener for an address", "UrlOpener");
        return false;
    }
    // The opener hands over to a browser and ends, in its own time: a thread of its own waits
    // for it and reaps it, so that it leaves no zombie and the game waits for nothing.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

bool UrlOpener::IsAcceptable(std::string_view url) {
    if (url.empty() || url.front() == '-') return false;
    for (const unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsAcceptable(url)) return false;
    if (Handler()) return Handler()(url);
    return OpenWithDesktop(url);
}

void UrlOpener::SetHandler(std::function<bool(std::string_view url)> handler) {
    Handler() = std::move(handler);
}

}  // namespace engine
