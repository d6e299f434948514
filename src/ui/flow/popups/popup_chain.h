#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/async/task.h"

namespace game::uiflow {

/// The popups that may greet the player each time the home page opens, each offered by the
/// feature that owns it. The home page's chain walks the stages in order and, in a stage, the
/// offers by priority, highest first; it stops at the first offer that answers true (it opened a
/// popup, or the walk must stop). Between the stages it keeps its own rules: after `Pending` it
/// stops while another popup is on screen, and before `Last` it waits for its delay since the
/// last stamped popup. A feature registers its offer beside itself, in its own source:
///
///     QUORVANE_HOME_POPUP(Middle, 500, "weekly theme", &OfferWeeklyTheme);
///
/// Offers register while the program starts; two offers of one stage and priority stop the
/// program with an error naming both, so that the order stays explicit. The walk runs on the
/// game's thread.
class PopupChain {
public:
    enum class Stage { First, Awaited, Pending, Middle, Last };
    /// True when it opened a popup or the walk must stop.
    using Offer = bool (*)();
    using AwaitedOffer = engine::Task<bool> (*)();

    struct Entry {
        Stage stage = Stage::First;
        int32_t priority = 0;
        std::string_view name;
        Offer offer = nullptr;
        AwaitedOffer awaitedOffer = nullptr;
    };

    static void Add(Stage stage, int32_t priority, std::string_view name, Offer offer);
    static void AddAwaited(int32_t priority, std::string_view name, AwaitedOffer offer);
    /// The offers of a stage, highest priority first.
    static std::vector<Entry> Of(Stage stage);

    /// Marks now as the time of the last popup that delays the `Last` stage. The home page's
    /// chain sets the stamp it keeps; without a chain nothing is stamped.
    static void StampPopup();
    using Stamp = void (*)();
    static void SetStamp(Stamp stamp);

    /// Asks the home page's chain for its next popup, as a screen that covered the home page
    /// closes. The chain installs the walk it runs; without a chain nothing happens.
    static void OfferNext();
    using Walk = void (*)();
    static void SetWalk(Walk walk);
};

#define QUORVANE_HOME_POPUP_JOIN2(a, b) a##b
#define QUORVANE_HOME_POPUP_JOIN(a, b) QUORVANE_HOME_POPUP_JOIN2(a, b)
/// Offers `offer` to the home page's popup chain in stage `stage` at `priority`.
#define QUORVANE_HOME_POPUP(stage, priority, name, offer)                                   \
    [[maybe_unused]] static const bool QUORVANE_HOME_POPUP_JOIN(qvHomePopup_, __LINE__) =   \
        (::game::uiflow::PopupChain::Add(::game::uiflow::PopupChain::Stage::stage, priority, \
                                         name, offer),                                      \
         true)
#define QUORVANE_AWAITED_HOME_POPUP(priority, name, offer)                                  \
    [[maybe_unused]] static const bool QUORVANE_HOME_POPUP_JOIN(qvHomePopup_, __LINE__) =   \
        (::game::uiflow::PopupChain::AddAwaited(priority, name, offer), true)

}  // namespace game::uiflow
