#include "core/gameevents/current_game_event.h"

#include <stdexcept>

namespace game::events {
namespace {

struct Registered {
    std::string name;
    CurrentGameEvent::Source source = nullptr;
};

Registered& TheSource() {
    static Registered registered;
    return registered;
}

}  // namespace

void CurrentGameEvent::Register(std::string_view name, Source source) {
    Registered& registered = TheSource();
    if (registered.source) {
        throw std::logic_error("the current game event is registered twice: by \"" +
                               registered.name + "\" and by \"" + std::string(name) + "\"");
    }
    registered = Registered{std::string(name), source};
}

std::shared_ptr<IGameEvent> CurrentGameEvent::Get() {
    const Source source = TheSource().source;
    return source ? source() : nullptr;
}

std::shared_ptr<IGameEventLevel> CurrentGameEvent::CurrentLevel() {
    const std::shared_ptr<IGameEvent> event = Get();
    return event ? event->CurrentLevel() : nullptr;
}

CurrentGameEvent::Source CurrentGameEvent::Replace(Source source) {
    Source previous = TheSource().source;
    TheSource().source = source;
    return previous;
}

}  // namespace game::events
