#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/object/ref.h"
#include "gamedata/tables/offer_tables.h"
#include "inventory/inventory_events.h"
#include "shop/iap/iap_purchase_data.h"

namespace game::events {
class RollingOfferItem;
}

namespace game {

class SpecialOfferCard;

/// What a special-offer card or the special-offer popup is opened with: the running offer, a
/// copy of its row, who buys it and where the player saw it.
struct OpenSpecialOfferParams {
    using TryPurchaseAction =
        std::function<void(std::shared_ptr<events::RollingOfferItem>, InventoryAnalyticsParams,
                           pellwick::iap::IAPPurchaseDataPtr)>;

    std::shared_ptr<events::RollingOfferItem> rollingOfferItem;
    /// Set only for the cards the shop page builds.
    engine::Ref<SpecialOfferCard> specialOfferCard;
    gamedata::SpecialOfferData data;
    TryPurchaseAction tryPurchaseAction;
    std::string locationString;
};

}  // namespace game
