#include "services/core/session_events.h"

#include <algorithm>
#include <utility>

namespace pellwick::services {

namespace {

template <class F>
struct Handlers {
    std::vector<std::pair<int, F>> list;
    int nextId = 1;

    int Add(F handler) {
        list.emplace_back(nextId, std::move(handler));
        return nextId++;
    }
    void Remove(int id) {
        std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
    }
    template <class... A>
    void Call(const A&... args) {
        const auto snapshot = list;  // a handler may remove itself or add others
        for (const auto& [id, handler] : snapshot) handler(args...);
    }
};

Handlers<SessionEvents::FocusChanged>& Focus() {
    static Handlers<SessionEvents::FocusChanged> handlers;
    return handlers;
}

Handlers<SessionEvents::SessionRestart>& Restart() {
    static Handlers<SessionEvents::SessionRestart> handlers;
    return handlers;
}

}  // namespace

int SessionEvents::AddOnFocusChanged(FocusChanged handler) {
    return Focus().Add(std::move(handler));
}
void SessionEvents::RemoveOnFocusChanged(int id) { Focus().Remove(id); }
int SessionEvents::AddOnSessionRestart(SessionRestart handler) {
    return Restart().Add(std::move(handler));
}
void SessionEvents::RemoveOnSessionRestart(int id) { Restart().Remove(id); }
void SessionEvents::TriggerFocusChanged(bool isFocusOn) { Focus().Call(isFocusOn); }
void SessionEvents::TriggerSessionRestart(const std::string& restartReason) {
    Restart().Call(restartReason);
}

}  // namespace pellwick::services
