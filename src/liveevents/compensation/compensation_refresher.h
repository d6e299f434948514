#pragma once

#include <string>

#include "engine/async/task.h"

namespace game::liveevents {

/// Reads the player's compensations again once a conversation with customer support has ended,
/// so that a gift the support desk granted meanwhile can be claimed. The support partner's
/// events reach it from any thread; the work runs on the main thread.
class CompensationRefresher {
public:
    /// The data key of the compensation list (read by the compensation service, not here).
    static constexpr const char* compensationKey = "compensations";
    static constexpr const char* SESSION_ENDED_EVENT = "helpshiftSessionEnded";

    /// An event of the support partner: a session's end starts one refresh; anything else,
    /// whatever its letter case, is ignored.
    static void OnSupportEvent(const std::string& name);
    /// Fetches the player's data and, when the fetch succeeded, has the compensation service
    /// read its list again. Offline the fetch answers false and nothing is refreshed.
    static engine::Task<void> Refresh();
};

}  // namespace game::liveevents
