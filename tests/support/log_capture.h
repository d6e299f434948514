#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::testing {

/// Keeps what the engine log says while it lives: every line, and the errors apart.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Whether a line holds `text`.
    bool Contains(std::string_view text) const;

    std::vector<std::string> lines;
    std::vector<std::string> errors;

private:
    int _sink = 0;
};

}  // namespace engine::testing
