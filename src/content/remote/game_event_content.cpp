/*
 * Keeps two function pointers in one shared place and forwards each query to its pointer, or
 * answers with an empty list or string while none is set.
 */
#include "content/remote/game_event_content.h"

#include <stdexcept>

namespace game::events {
namespace {

struct Answers {
    GameEventContent::RaceIds raceIds = nullptr;
    GameEventContent::Theme theme = nullptr;
};

// A function-local static is built on first use, so registering from another source's static
// initialiser works whatever order those run in.
Answers& Registered() {
    static Answers answers;
    return answers;
}

}  // namespace

bool GameEventContent::Register(RaceIds raceIds, Theme theme) {
    if (Registered().raceIds || Registered().theme)
        throw std::logic_error("the game events' content answers are registered twice");
    Registered() = {raceIds, theme};
    return true;
}

std::vector<std::string> GameEventContent::RaceIdsOf(const AGameEvent& gameEvent) {
    return Registered().raceIds ? Registered().raceIds(gameEvent) : std::vector<std::string>{};
}

std::string GameEventContent::ThemeOf(const AGameEvent& gameEvent) {
    return Registered().theme ? Registered().theme(gameEvent) : std::string();
}

}  // namespace game::events
