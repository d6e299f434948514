/*
 * Keeps one function pointer per badge count in a table indexed by the enum's value. Static
 * initializers fill the slots, and each request calls its pointer afresh, so no count is cached
 * here.
 */
#include "ui/flow/badges/badge_counts.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace game {
namespace {

// Eight slots, for values 0 to 7. An enumerator added after the last one must be named here
// instead, or `at` throws for it.
constexpr std::size_t COUNTS = static_cast<std::size_t>(BadgeCount::HofRevealableItems) + 1;

/// Made on first use, so that answers given by any source's static start find it.
std::array<BadgeCounts::Counter, COUNTS>& Answers() {
    static std::array<BadgeCounts::Counter, COUNTS> answers{};
    return answers;
}

BadgeCounts::Counter& AnswerOf(BadgeCount count) {
    return Answers().at(static_cast<std::size_t>(count));
}

}  // namespace

bool BadgeCounts::Answer(BadgeCount count, Counter counter) {
    Counter& answer = AnswerOf(count);
    // Checked before the store, so the first answer stays in place.
    if (answer)
        throw std::logic_error(std::string("the badge count ") + NameOf(count) +
                               " is answered twice");
    answer = counter;
    return true;
}

int32_t BadgeCounts::Count(BadgeCount count) {
    const Counter answer = AnswerOf(count);
    return answer ? answer() : 0;
}

const char* BadgeCounts::NameOf(BadgeCount count) {
    switch (count) {
    case BadgeCount::NotifiedSkins: return "NotifiedSkins";
    case BadgeCount::NotifiedEmoji: return "NotifiedEmoji";
    case BadgeCount::NewEvents: return "NewEvents";
    case BadgeCount::FreeOffers: return "FreeOffers";
    case BadgeCount::NewOffers: return "NewOffers";
    case BadgeCount::ClaimableMissions: return "ClaimableMissions";
    case BadgeCount::NewMissions: return "NewMissions";
    case BadgeCount::HofRevealableItems: return "HofRevealableItems";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

// Overwrites the slot without the check for a second answer. Nested scopes on one count must end
// in reverse order, or an outdated answer is put back.
BadgeCounts::Scoped::Scoped(BadgeCount count, Counter counter)
    : _count(count), _before(AnswerOf(count)) {
    AnswerOf(count) = counter;
}

BadgeCounts::Scoped::~Scoped() { AnswerOf(_count) = _before; }

}  // namespace game
