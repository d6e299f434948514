// The badge manager's answers to the badges and the gadgets' screens, which sit below it.
#include "gadgets/gadget_badge_calls.h"
#include "shell/badges/red_dot_manager.h"
#include "ui/flow/badges/red_dot_badges.h"

namespace game {
namespace {

// The registration runs as this constant is initialized; the comma operator drops its result and
// leaves `true` to store.
[[maybe_unused]] const bool registeredBadgeCalls =
    (RedDotBadges::Register({
         .follow =
             [](RedDotUI& badge) {
                 // The manager is looked up at each call, not at registration, so the answers can
                 // be registered before it exists.
                 if (RedDotManager* badges = RedDotManager::Instance())
                     badges->RegisterToEventBus(badge);
             },
         .unfollow =
             [](RedDotUI& badge) {
                 if (RedDotManager* badges = RedDotManager::Instance())
                     badges->UnregisterFromEventBus(badge);
             },
         .red = [](engine::render::Color32& color) -> bool {
             RedDotManager* badges = RedDotManager::Instance();
             // On false `color` is left untouched, so the caller needs a colour of its own.
             if (!badges) return false;
             color = badges->Red();
             return true;
         },
         .refreshBar =
             [] {
                 if (RedDotManager* badges = RedDotManager::Instance()) badges->RefreshNavbar();
             },
     }),
     true);

[[maybe_unused]] const bool registeredGadgetBadgeCalls =
    (GadgetBadgeCalls::Register({
         .refreshBar =
             [] {
                 // False also refreshes the collection badge, whose counts include the gadgets.
                 if (RedDotManager* badges = RedDotManager::Instance())
                     badges->RefreshNavbarGadget(false);
             },
         .setNewOffer = [](bool show, RedDotUI& badge) -> bool {
             // The answer says whether a manager took the call, not what `SetNewOffer` returned.
             RedDotManager* badges = RedDotManager::Instance();
             if (!badges) return false;
             badges->SetNewOffer(show, badge);
             return true;
         },
     }),
     true);

}  // namespace
}  // namespace game
