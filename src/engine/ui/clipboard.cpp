/*
 * Reads and writes each go through their own installed callback, or fall back to one shared string
 * when that callback is null.
 */
#include "engine/ui/clipboard.h"

namespace engine::ui {
namespace {

struct Backend {
    std::string kept;
    std::function<std::string()> read;
    std::function<void(const std::string&)> write;
};

Backend& Current() {
    // Built on first call, so use during static initialisation still finds it constructed.
    static Backend backend;
    return backend;
}

}  // namespace

std::string Clipboard::Text() { return Current().read ? Current().read() : Current().kept; }

void Clipboard::SetText(const std::string& text) {
    if (Current().write) {
        Current().write(text);
    } else {
        Current().kept = text;
    }
}

void Clipboard::SetBackend(std::function<std::string()> read,
                           std::function<void(const std::string&)> write) {
    // `kept` is left alone, so its old text returns once both are null again.
    Current().read = std::move(read);
    Current().write = std::move(write);
}

}  // namespace engine::ui
