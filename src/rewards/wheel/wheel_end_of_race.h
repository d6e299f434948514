#pragma once

namespace game::rewards {

/// What the wheel asks of the end of a race when it spins from a race's result. The end of race
/// registers the calls as the program starts; until then, and in a program without it, the wheel
/// asks nothing. Main thread only.
class WheelEndOfRace {
public:
    struct Calls {
        /// A respin is bought: the end-of-race champ is refreshed.
        void (*refreshChamp)() = nullptr;
        /// The spin has ended and the wheel hands over to what follows it.
        void (*wheelEnds)() = nullptr;
    };

    /// Registering twice stops the program with an error.
    static void Register(const Calls& calls);
    static void RefreshChamp();
    static void WheelEnds();
};

}  // namespace game::rewards
