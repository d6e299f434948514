/*
 * Forwards the inventory's questions about purchases to function pointers held in one shared
 * table, answering with an empty text or false where a pointer is null.
 */
#include "inventory/inventory_store.h"

#include <stdexcept>

namespace game {
namespace {

// A local static is built on first use, so registering before `main` works whatever order the
// sources initialize in.
InventoryStore::Calls& Registered() {
    static InventoryStore::Calls calls;
    return calls;
}

}  // namespace

void InventoryStore::Register(const Calls& calls) {
    if (Registered().grantedPurchaseId)
        throw std::logic_error("the inventory's store calls are registered twice");
    Registered() = calls;
}

std::string InventoryStore::InProgressFunnel() {
    return Registered().inProgressFunnel ? Registered().inProgressFunnel() : std::string();
}

std::string InventoryStore::GrantedPurchaseId(const std::string& funnelId) {
    return Registered().grantedPurchaseId ? Registered().grantedPurchaseId(funnelId)
                                          : std::string();
}

bool InventoryStore::PaidPurchaseAwaitsGrant() {
    return Registered().paidPurchaseAwaitsGrant && Registered().paidPurchaseAwaitsGrant();
}

}  // namespace game
