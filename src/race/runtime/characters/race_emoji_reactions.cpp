/*
 * Forwards four race moments to a single shared set of function pointers, which one Register call
 * fills as a whole.
 */
#include "race/runtime/characters/race_emoji_reactions.h"

#include <stdexcept>

namespace game {
namespace {

struct Answers {
    RaceEmojiReactions::RaceStarted raceStarted = nullptr;
    RaceEmojiReactions::CountdownStarted countdownStarted = nullptr;
    RaceEmojiReactions::PositionChanged positionChanged = nullptr;
    RaceEmojiReactions::NearFinish nearFinish = nullptr;
    // Kept apart from the pointers, so a registration of nothing but nulls still counts and a
    // second call throws.
    bool registered = false;
};

// A function-local static exists from its first use, so Register can run while other sources are
// still initializing their statics.
Answers& Registered() {
    static Answers answers;
    return answers;
}

}  // namespace

bool RaceEmojiReactions::Register(RaceStarted raceStarted, CountdownStarted countdownStarted,
                                  PositionChanged positionChanged, NearFinish nearFinish) {
    if (Registered().registered)
        throw std::logic_error("the racers' emoji reactions are registered twice");
    Registered() = {raceStarted, countdownStarted, positionChanged, nearFinish, true};
    return true;
}

void RaceEmojiReactions::OnRaceStarted() {
    // Before registration, or when null was passed for this moment, the call does nothing; the
    // three forwarders below follow the same rule.
    if (Registered().raceStarted) Registered().raceStarted();
}

void RaceEmojiReactions::OnCountdownStarted(Character& racer) {
    if (Registered().countdownStarted) Registered().countdownStarted(racer);
}

void RaceEmojiReactions::OnPositionChanged(Character& racer, bool overtook) {
    if (Registered().positionChanged) Registered().positionChanged(racer, overtook);
}

void RaceEmojiReactions::OnNearFinish(Character& racer, bool winning) {
    if (Registered().nearFinish) Registered().nearFinish(racer, winning);
}

}  // namespace game
