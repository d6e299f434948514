#pragma once

namespace game {

class RedDotUI;

/// What the gadgets' screens ask of the badge manager, which sits above them: it registers the
/// calls as the program starts. Until then, and in a program without it, nothing is asked and
/// `SetNewOffer` answers false. Main thread only.
class GadgetBadgeCalls {
public:
    struct Calls {
        /// The gadget badges of the bottom bar and the collection count again.
        void (*refreshBar)() = nullptr;
        /// Shows or takes off the new-offer mark on `badge` in the manager's colour; false
        /// without a manager.
        bool (*setNewOffer)(bool show, RedDotUI& badge) = nullptr;
    };

    /// Registering twice stops the program with an error.
    static void Register(const Calls& calls);
    static void RefreshBar();
    static bool SetNewOffer(bool show, RedDotUI& badge);
};

}  // namespace game
