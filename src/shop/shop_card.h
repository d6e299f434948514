#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "shop/shop_offers.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}
namespace game::rewards {
class ResourceDisplayer;
}

namespace game {

/// One card of the shop page. For now the daily deal of a black-market slot: what it gives, the
/// discount, what it costs in the price's own currency, and a mark once it is bought.
class ShopCard : public engine::Behaviour {
public:
    void Init(const BlackMarketOffer& offer, std::string location);
    /// Shows the offer's price and bought state again.
    void UpdateInfo();
    void Open() { UpdateInfo(); }
    const BlackMarketOffer& Offer() const { return _offer; }

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::ui::Text> priceText;
    engine::Ref<engine::ui::Text> discountText;
    /// The badge that holds the discount; hidden without one.
    engine::Ref<engine::SceneObject> discountRoot;
    engine::Ref<engine::SceneObject> goldIcon;
    engine::Ref<engine::SceneObject> gemsIcon;
    engine::Ref<engine::SceneObject> videoIcon;
    engine::Ref<engine::SceneObject> priceRoot;
    engine::Ref<engine::SceneObject> boughtMark;

private:
    REFLECT(ShopCard);

    BlackMarketOffer _offer;
    std::string _location;
};

}  // namespace game
