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

struct RegisteredFinder {
    std::string name;
    CurrentGameEvent::Finder finder = nullptr;
};

RegisteredFinder& TheFinder() {
    static RegisteredFinder registered;
    return registered;
}

struct RegisteredLister {
    std::string name;
    CurrentGameEvent::Lister lister = nullptr;
};

RegisteredLister& TheLister() {
    static RegisteredLister registered;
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

void CurrentGameEvent::RegisterFinder(std::string_view name, Finder finder) {
    RegisteredFinder& registered = TheFinder();
    if (registered.finder) {
        throw std::logic_error("the game events' look-up is registered twice: by \"" +
                               registered.name + "\" and by \"" + std::string(name) + "\"");
    }
    registered = RegisteredFinder{std::string(name), finder};
}

std::shared_ptr<IGameEvent> CurrentGameEvent::Find(const std::string& id) {
    const Finder finder = TheFinder().finder;
    return finder ? finder(id) : nullptr;
}

void CurrentGameEvent::RegisterLister(std::string_view name, Lister lister) {
    RegisteredLister& registered = TheLister();
    if (registered.lister) {
        throw std::logic_error("the running game events are registered twice: by \"" +
                               registered.name + "\" and by \"" + std::string(name) + "\"");
    }
    registered = RegisteredLister{std::string(name), lister};
}

std::vector<std::shared_ptr<IGameEvent>> CurrentGameEvent::Running() {
    const Lister lister = TheLister().lister;
    return lister ? lister() : std::vector<std::shared_ptr<IGameEvent>>{};
}

}  // namespace game::events
