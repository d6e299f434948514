#pragma once

#include <cstdint>

namespace game {

/// A count that a badge of the bottom bar or the home page shows, owned by one feature.
enum class BadgeCount {
    NotifiedSkins,       // skins the player has not looked at yet
    NotifiedEmoji,       // emojis the player has not looked at yet
    NewEvents,           // 1 while a running game event has not been shown, else 0
    FreeOffers,          // 1 while the shop holds a free offer, else 0
    NewOffers,           // 1 while the shop holds an offer not seen yet, else 0
    ClaimableMissions,   // missions done and not claimed
    NewMissions,         // missions not seen yet
    HofRevealableItems,  // hall-of-fame items on show that wait to be revealed
};

/// The answers to the badge counts, each given by the feature that owns it from its own source
/// while the program starts, so that the badge manager asks without knowing the feature:
///
///     QUORVANE_BADGE_COUNT(NewEvents, &CountNewEvents);
///
/// A count that no feature answers is 0. A second answer to the same count stops the program
/// with an error naming the count. Counts are asked on the main thread.
class BadgeCounts {
public:
    using Counter = int32_t (*)();

    /// Makes `counter` the answer to `count`; answers true.
    static bool Answer(BadgeCount count, Counter counter);
    /// What the feature that owns `count` counts now; 0 while none answers it.
    static int32_t Count(BadgeCount count);
    /// The name of `count`, as errors give it.
    static const char* NameOf(BadgeCount count);

    /// Gives `count` another answer for its lifetime and puts the one before back as it ends,
    /// for tests of the badges that must not register a feature's answer.
    class Scoped {
    public:
        Scoped(BadgeCount count, Counter counter);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        BadgeCount _count;
        Counter _before;
    };
};

#define QV_BADGE_COUNT_CONCAT2(a, b) a##b
#define QV_BADGE_COUNT_CONCAT(a, b) QV_BADGE_COUNT_CONCAT2(a, b)
/// Answers a badge count from the owning feature's folder.
#define QUORVANE_BADGE_COUNT(count, counter)                                           \
    [[maybe_unused]] static const bool QV_BADGE_COUNT_CONCAT(qvBadgeCount, __LINE__) = \
        ::game::BadgeCounts::Answer(::game::BadgeCount::count, counter)

}  // namespace game
