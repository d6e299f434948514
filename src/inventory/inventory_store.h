#pragma once

#include <string>

namespace game {

/// What a grant from the store asks of the shop's purchases, which sit above the inventory: the
/// funnel of the purchase in progress, the counter that proves a funnel's purchase granted, and
/// whether a paid purchase still waits for its grant.
/// The shop's own source registers the calls as the program starts (before `main`); without
/// them no purchase is in progress and a store grant leaves no counter. Main thread only.
class InventoryStore {
public:
    struct Calls {
        /// The funnel id of the latest store purchase; empty when there is none.
        std::string (*inProgressFunnel)() = nullptr;
        /// The inventory id of the counter that proves the grant of that funnel's purchase.
        std::string (*grantedPurchaseId)(const std::string& funnelId) = nullptr;
        /// Whether a purchase the store was paid for still waits for its grant.
        bool (*paidPurchaseAwaitsGrant)() = nullptr;
    };

    /// Registers the calls; a second registration throws std::logic_error, which stops a
    /// program that registers twice as it starts.
    static void Register(const Calls& calls);

    static std::string InProgressFunnel();
    /// Empty without the shop's calls.
    static std::string GrantedPurchaseId(const std::string& funnelId);
    /// False without the shop's calls.
    static bool PaidPurchaseAwaitsGrant();
};

}  // namespace game
