/*
 * Copies each log line into vectors from construction to destruction.
 */
#include "support/log_capture.h"

#include "engine/base/log.h"

namespace engine::testing {

LogCapture::LogCapture() {
    // The sink holds `this`, so the destructor has to remove it.
    _sink = Log::AddSink([this](const LogEntry& entry) {
        std::string line(entry.text);
        // Copied before the next statement moves the text away.
        if (entry.kind == LogKind::Error) errors.push_back(line);
        lines.push_back(std::move(line));
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(_sink); }

bool LogCapture::Contains(std::string_view text) const {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace engine::testing
