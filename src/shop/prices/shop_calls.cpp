/*
 * Holds one set of function pointers that Register fills and CanBuy forwards to.
 */
#include "shop/prices/shop_calls.h"

#include <stdexcept>

namespace game {
namespace {

ShopCalls::Calls& Registered() {
    // Built on first use, so a registration during static initialisation finds it ready.
    static ShopCalls::Calls calls;
    return calls;
}

}  // namespace

void ShopCalls::Register(const Calls& calls) {
    if (Registered().canBuy) throw std::logic_error("the shop's calls are registered twice");
    Registered() = calls;
}

std::optional<bool> ShopCalls::CanBuy(const PurchasePrice& price) {
    if (!Registered().canBuy) return std::nullopt;
    return Registered().canBuy(price);
}

}  // namespace game
