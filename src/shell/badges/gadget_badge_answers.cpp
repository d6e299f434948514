// The badge manager's answers to the gadgets' screens, which sit below it.
#include "gadgets/gadget_badge_calls.h"
#include "shell/badges/red_dot_manager.h"

namespace game {
namespace {

[[maybe_unused]] const bool registeredGadgetBadgeCalls =
    (GadgetBadgeCalls::Register({
         .refreshBar =
             [] {
                 if (RedDotManager* badges = RedDotManager::Instance())
                     badges->RefreshNavbarGadget(false);
             },
         .setNewOffer = [](bool show, RedDotUI& badge) -> bool {
             RedDotManager* badges = RedDotManager::Instance();
             if (!badges) return false;
             badges->SetNewOffer(show, badge);
             return true;
         },
     }),
     true);

}  // namespace
}  // namespace game
