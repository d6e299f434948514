/*
 * Works out which HOST:PORT the local host name stands for, from a command-line address, an
 * environment variable or a port of this process. The settings live behind one mutex and are read
 * afresh at each look-up, so a change takes effect with the next one. The command-line URL is
 * parsed when it is set, the environment's at look-up, which is where a bad value there throws.
 */
#include "engine/web/web_routing.h"

#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include <curl/curl.h>
#include <fmt/format.h>

namespace engine {
namespace {

std::mutex routingMutex;
std::string commandLineAddress;  // HOST:PORT
uint16_t inProcessPort = 0;

/// Turns "http://HOST[:PORT][/]" into "HOST:PORT"; throws naming `origin` otherwise.
std::string ParseServerUrl(std::string_view url, std::string_view origin) {
    const auto invalid = [&](std::string_view why) {
        return std::invalid_argument(
            fmt::format("{} \"{}\" is not a server address of the form http://HOST:PORT ({})",
                        origin, url, why));
    };
    CURLU* parsed = curl_url();
    const std::string text(url);
    std::string address;
    std::string problem;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    char* path = nullptr;
    // The strings curl hands out must be freed, so a failure is only noted in `problem` and thrown
    // after the clean-up; curl_free accepts the null of a part that was not read.
    if (curl_url_set(parsed, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        problem = "it cannot be read";
    } else if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
               std::string_view(scheme) != "http") {
        problem = "only http is served";
    } else if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK ||
               curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) != CURLUE_OK) {
        problem = "it names no host";
    } else if (curl_url_get(parsed, CURLUPART_PATH, &path, 0) == CURLUE_OK &&
               std::string_view(path) != "/") {
        problem = "it has a path";
    } else {
        address = fmt::format("{}:{}", host, port);
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_free(path);
    curl_url_cleanup(parsed);
    if (!problem.empty()) throw invalid(problem);
    return address;
}

// A variable set to an empty string counts as unset.
const char* EnvironmentServer() {
    const char* value = std::getenv("QUORVANE_SERVER");
    return value && *value ? value : nullptr;
}

}  // namespace

void WebRouting::SetServerUrl(std::string_view url) {
    // Parsed before the assignment, so an invalid URL throws and leaves the previous address in
    // place.
    std::string address = url.empty() ? std::string() : ParseServerUrl(url, "--server");
    std::lock_guard lock(routingMutex);
    commandLineAddress = std::move(address);
}

void WebRouting::SetLocalServer(uint16_t port) {
    std::lock_guard lock(routingMutex);
    inProcessPort = port;
}

bool WebRouting::NeedsInProcessServer() {
    std::lock_guard lock(routingMutex);
    // Tests presence only: an unreadable QUORVANE_SERVER still answers false here.
    return commandLineAddress.empty() && !EnvironmentServer();
}

std::optional<std::string> WebRouting::LocalServerAddress() {
    std::lock_guard lock(routingMutex);
    if (!commandLineAddress.empty()) return commandLineAddress;
    if (const char* environment = EnvironmentServer())
        return ParseServerUrl(environment, "QUORVANE_SERVER");
    if (inProcessPort != 0) return fmt::format("127.0.0.1:{}", inProcessPort);
    return std::nullopt;
}

void WebRouting::Reset() {
    std::lock_guard lock(routingMutex);
    commandLineAddress.clear();
    inProcessPort = 0;
}

}  // namespace engine
