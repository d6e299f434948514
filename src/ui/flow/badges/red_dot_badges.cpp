/*
 * Passes badge requests on through one shared set of function pointers, where a null pointer makes
 * the request do nothing or leaves the default red.
 */
#include "ui/flow/badges/red_dot_badges.h"

#include <stdexcept>

#include "ui/flow/badges/red_dot_manager_setup.h"

namespace game {
namespace {

RedDotBadges::Calls& Registered() {
    static RedDotBadges::Calls calls;
    return calls;
}

}  // namespace

void RedDotBadges::Register(const Calls& calls) {
    // One pointer set is enough to count as registered, even if the other three are null.
    if (Registered().follow || Registered().unfollow || Registered().red ||
        Registered().refreshBar)
        throw std::logic_error("the badges' calls are registered twice");
    Registered() = calls;
}

void RedDotBadges::Follow(RedDotUI& badge) {
    if (Registered().follow) Registered().follow(badge);
}

void RedDotBadges::Unfollow(RedDotUI& badge) {
    if (Registered().unfollow) Registered().unfollow(badge);
}

engine::render::Color32 RedDotBadges::Red() {
    engine::render::Color32 color = RedDotManagerSetup::DEFAULT_RED;
    // The bool answer is not used: the default stays unless the call writes to `color`.
    if (Registered().red) Registered().red(color);
    return color;
}

void RedDotBadges::RefreshBar() {
    if (Registered().refreshBar) Registered().refreshBar();
}

}  // namespace game
