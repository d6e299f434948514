/*
 * Holds the registered function in a function-local static, built on first use, so registrations
 * made during static initialisation can rely on it.
 */
#include "core/tutorial/tutorial_running.h"

#include "core/helpers/one_answer.h"

namespace game {
namespace {

OneAnswer<TutorialRunning::Query>& TheAnswer() {
    static OneAnswer<TutorialRunning::Query> answer("whether a tutorial runs");
    return answer;
}

}  // namespace

void TutorialRunning::Register(std::string_view name, Query query) {
    TheAnswer().Install(name, query);
}

bool TutorialRunning::Now() {
    const Query query = TheAnswer().Get();
    return query && query();
}

}  // namespace game
