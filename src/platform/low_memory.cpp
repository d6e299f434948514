/*
 * Keeps one process-wide list of callbacks with their tokens, and calls them in order when the
 * notice is raised. There is no lock, so the calls must stay on one thread.
 */
#include "platform/low_memory.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"

namespace platform {
namespace {

struct Entry {
    LowMemory::Token token;
    LowMemory::Listener listener;
};

struct State {
    std::vector<Entry> listeners;
    LowMemory::Token next = 1;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

LowMemory::Token LowMemory::AddListener(Listener listener) {
    State& state = Current();
    // Counts up from 1 and is not reused, so an old token cannot remove a later listener.
    const Token token = state.next++;
    state.listeners.push_back({token, std::move(listener)});
    return token;
}

void LowMemory::RemoveListener(Token token) {
    std::vector<Entry>& listeners = Current().listeners;
    std::erase_if(listeners, [token](const Entry& entry) { return entry.token == token; });
}

size_t LowMemory::ListenerCount() { return Current().listeners.size(); }

void LowMemory::Notify() {
    // A copy of the tokens: a listener may remove itself or another while the notice runs.
    std::vector<Token> tokens;
    for (const Entry& entry : Current().listeners) tokens.push_back(entry.token);
    engine::Log::Info("notice sent to " + std::to_string(tokens.size()) + " listeners",
                      "LowMemory");
    for (const Token token : tokens) {
        // Each token is looked up again in the live list: a listener removed meanwhile leaves this
        // empty and is skipped, and one added meanwhile waits for the next notice. Calling a copy
        // keeps the function alive while it removes itself.
        Listener listener;
        for (const Entry& entry : Current().listeners)
            if (entry.token == token) listener = entry.listener;
        if (listener) listener();
    }
}

}  // namespace platform
