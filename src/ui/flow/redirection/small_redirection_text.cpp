#include "ui/flow/redirection/small_redirection_text.h"

#include <stdexcept>

namespace game::uiflow {
namespace {

struct Registered {
    std::string name;
    SmallRedirectionText::Answer answer = nullptr;
};

Registered& TheAnswer() {
    static Registered registered;
    return registered;
}

}  // namespace

void SmallRedirectionText::Register(std::string_view name, Answer answer) {
    Registered& registered = TheAnswer();
    if (registered.answer) {
        throw std::logic_error("the short redirection sentences are registered twice: by \"" +
                               registered.name + "\" and by \"" + std::string(name) + "\"");
    }
    registered = Registered{std::string(name), answer};
}

std::string SmallRedirectionText::Of(const std::string& resourceId) {
    const Answer answer = TheAnswer().answer;
    return answer ? answer(resourceId) : std::string();
}

}  // namespace game::uiflow
