/*
 * Lets the race and lobby code ask about game events without depending on the feature that
 * implements them. Four slots each hold one plain function pointer: a Register call fills a slot,
 * and the matching query fetches the pointer and calls it. A query whose slot is empty answers
 * null, an empty list or an empty string, so callers need no check that registration has happened.
 */
#include "core/gameevents/current_game_event.h"

#include "core/helpers/one_answer.h"

namespace game::events {
namespace {

// A function-local static is built on the first call, so a registration that runs during another
// source file's static initialisation finds the slot ready, whatever the order.
OneAnswer<CurrentGameEvent::Source>& TheSource() {
    static OneAnswer<CurrentGameEvent::Source> answer("the current game event");
    return answer;
}

OneAnswer<CurrentGameEvent::Finder>& TheFinder() {
    static OneAnswer<CurrentGameEvent::Finder> answer("the game events' look-up");
    return answer;
}

OneAnswer<CurrentGameEvent::Lister>& TheLister() {
    static OneAnswer<CurrentGameEvent::Lister> answer("the running game events");
    return answer;
}

OneAnswer<CurrentGameEvent::UnlockFinder>& TheUnlockFinder() {
    static OneAnswer<CurrentGameEvent::UnlockFinder> answer("the game events' unlocks by trophies");
    return answer;
}

}  // namespace

void CurrentGameEvent::Register(std::string_view name, Source source) {
    TheSource().Install(name, source);
}

std::shared_ptr<IGameEvent> CurrentGameEvent::Get() {
    const Source source = TheSource().Get();
    return source ? source() : nullptr;
}

std::shared_ptr<IGameEventLevel> CurrentGameEvent::CurrentLevel() {
    // Held in a local so that the null test and the call concern the same event, which stays alive
    // meanwhile.
    const std::shared_ptr<IGameEvent> event = Get();
    return event ? event->CurrentLevel() : nullptr;
}

// Takes no name, unlike Register; the caller keeps the returned pointer and passes it to a second
// Replace to restore it.
CurrentGameEvent::Source CurrentGameEvent::Replace(Source source) {
    return TheSource().Replace(source);
}

void CurrentGameEvent::RegisterFinder(std::string_view name, Finder finder) {
    TheFinder().Install(name, finder);
}

std::shared_ptr<IGameEvent> CurrentGameEvent::Find(const std::string& id) {
    const Finder finder = TheFinder().Get();
    return finder ? finder(id) : nullptr;
}

void CurrentGameEvent::RegisterLister(std::string_view name, Lister lister) {
    TheLister().Install(name, lister);
}

std::vector<std::shared_ptr<IGameEvent>> CurrentGameEvent::Running() {
    const Lister lister = TheLister().Get();
    return lister ? lister() : std::vector<std::shared_ptr<IGameEvent>>{};
}

void CurrentGameEvent::RegisterUnlockFinder(std::string_view name, UnlockFinder finder) {
    TheUnlockFinder().Install(name, finder);
}

std::string CurrentGameEvent::UnlockedAtTrophies(int32_t trophies) {
    const UnlockFinder finder = TheUnlockFinder().Get();
    return finder ? finder(trophies) : std::string();
}

}  // namespace game::events
