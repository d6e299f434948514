#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/inventory_events.h"
#include "shop/iap/iap_purchase_data.h"
#include "ui/flow/ui_flow_addressable_loader.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace game {
class SpecialOfferCard;
}
namespace game::events {
class RollingOfferItem;
}

namespace game::liveevents {

/// The shop's special offers that belong to one live event, as cards: an offer belongs to the
/// event when one of its "Event Lived" requirements names it. The cards are made at the first
/// opening and kept; each opening shows those whose offer is available and runs their
/// countdowns until the popup closes. A card buys through the shop.
class SquadOffersListPopup : public engine::Behaviour, public uiflow::IUIFlowAddressableInstance {
public:
    static constexpr const char* LOCATION_ANALYTICS_SHOP = "SquadTrainingsOffersPopup";
    /// An offer's own card is the asset at this address followed by the offer's id.
    static constexpr const char* OFFER_CARD_ADDRESS_PREFIX = "liveevents/squad/offers/";

    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadOffersList; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// The cards by offer id, in the order they were made.
    const engine::OrderedMap<std::string, engine::Ref<SpecialOfferCard>>& Cards() const {
        return _squadOfferCards;
    }

    engine::Ref<engine::SceneObject> loadingScreen;
    engine::Ref<engine::Transform> specialOfferParent;
    /// The card of an offer without a card of its own.
    std::string specialOfferCardPrefab;

protected:
    void OnDestroy() override;

private:
    REFLECT(SquadOffersListPopup);

    engine::Task<void> Open(std::string eventId, uiflow::Payload payload);
    engine::Task<void> InitOfferCards(std::string eventId);
    engine::Task<engine::Ref<SpecialOfferCard>> InstantiateOfferCard(std::string offerId);
    void TryPurchase(std::shared_ptr<events::RollingOfferItem> offer,
                     InventoryAnalyticsParams params,
                     pellwick::iap::IAPPurchaseDataPtr purchaseData);
    static engine::Routine UpdateRoutine(SquadOffersListPopup* popup,
                                         engine::Ref<SpecialOfferCard> card);
    void StopTimers();

    engine::OrderedMap<std::string, engine::Ref<SpecialOfferCard>> _squadOfferCards;
    std::vector<engine::Routine> _cardTimerUpdateRoutines;
    std::vector<engine::Ref<engine::SceneObject>> _madeFromCatalogue;
    engine::Task<void> _initTask;
    engine::Task<void> _openTask;
    bool _isInit = false;
    bool _isInitRunning = false;
};

/// Makes the squad offers list by the event's theme, else its `defaultAsset`.
class SquadOffersListLoader : public uiflow::UIFlowAddressableLoader<SquadOffersListPopup> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadOffersList; }
    std::string GetPrefabKey(const uiflow::Payload& payload) const override;

private:
    REFLECT(SquadOffersListLoader);
};

}  // namespace game::liveevents
