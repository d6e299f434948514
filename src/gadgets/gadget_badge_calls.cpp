/*
 * Forwards badge requests from the gadget screens to registered function pointers, and does
 * nothing while they are unset.
 */
#include "gadgets/gadget_badge_calls.h"

#include <stdexcept>

namespace game {
namespace {

GadgetBadgeCalls::Calls& Registered() {
    static GadgetBadgeCalls::Calls calls;
    return calls;
}

}  // namespace

void GadgetBadgeCalls::Register(const Calls& calls) {
    // One pointer set is enough to count as registered, so a partial registration cannot be
    // completed later.
    if (Registered().refreshBar || Registered().setNewOffer)
        throw std::logic_error("the gadgets' badge calls are registered twice");
    Registered() = calls;
}

void GadgetBadgeCalls::RefreshBar() {
    if (Registered().refreshBar) Registered().refreshBar();
}

bool GadgetBadgeCalls::SetNewOffer(bool show, RedDotUI& badge) {
    return Registered().setNewOffer && Registered().setNewOffer(show, badge);
}

}  // namespace game
