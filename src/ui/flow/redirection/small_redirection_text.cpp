/*
 * Forwards each lookup to a single registered function, kept in a function-local static so that it
 * exists before the first registration.
 */
#include "ui/flow/redirection/small_redirection_text.h"

#include "core/helpers/one_answer.h"

namespace game::uiflow {
namespace {

OneAnswer<SmallRedirectionText::Answer>& TheAnswer() {
    static OneAnswer<SmallRedirectionText::Answer> answer("the short redirection sentences");
    return answer;
}

}  // namespace

void SmallRedirectionText::Register(std::string_view name, Answer answer) {
    TheAnswer().Install(name, answer);
}

std::string SmallRedirectionText::Of(const std::string& resourceId) {
    // Null until a source registers, which gives an empty sentence instead of a call.
    const Answer answer = TheAnswer().Get();
    return answer ? answer(resourceId) : std::string();
}

}  // namespace game::uiflow
