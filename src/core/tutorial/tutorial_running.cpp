#include "core/tutorial/tutorial_running.h"

#include <stdexcept>
#include <string>

namespace game {
namespace {

struct Registered {
    std::string name;
    TutorialRunning::Query query = nullptr;
};

Registered& TheAnswer() {
    static Registered registered;
    return registered;
}

}  // namespace

void TutorialRunning::Register(std::string_view name, Query query) {
    Registered& registered = TheAnswer();
    if (registered.query) {
        throw std::logic_error("whether a tutorial runs is registered twice: by \"" +
                               registered.name + "\" and by \"" + std::string(name) + "\"");
    }
    registered = Registered{std::string(name), query};
}

bool TutorialRunning::Now() {
    const Query query = TheAnswer().query;
    return query && query();
}

}  // namespace game
