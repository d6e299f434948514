#include "shop/shop_card.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rewards/displayer/resource_displayer.h"
#include "shop/prices/purchase_price.h"
#include "ui/flow/localization/localize.h"

namespace game {

void ShopCard::Init(const BlackMarketOffer& offer, std::string location) {
    _offer = offer;
    _location = std::move(location);
    GetSceneObject().SetName("Deal" + std::to_string(offer.SlotID()));
    const gamedata::SerializedLootPoolItem row = offer.SerializedLootPoolItem();
    if (resourceDisplayer) resourceDisplayer->Set(row.REWARD_ID.value_or(""), row.Quantity());
    const int32_t discount = row.Discount();
    if (discountRoot) discountRoot->SetActive(discount > 0);
    if (discountText) discountText->SetText("-" + std::to_string(discount) + "%");
    UpdateInfo();
}

void ShopCard::UpdateInfo() {
    const auto price = PurchasePrice::GetPriceBy(_offer.SerializedLootPoolItem(), _location);
    using PriceType = PurchasePrice::PriceType;
    const PriceType type = price ? price->priceType : PriceType::FREE;
    if (goldIcon) goldIcon->SetActive(type == PriceType::GOLD);
    if (gemsIcon) gemsIcon->SetActive(type == PriceType::GEMS);
    if (videoIcon) videoIcon->SetActive(type == PriceType::RWD);
    if (priceText) {
        // Beside its currency's icon, or alone in the middle.
        const bool withIcon =
            type == PriceType::GOLD || type == PriceType::GEMS || type == PriceType::RWD;
        if (auto* rect = priceText->GetSceneObject().GetComponent<engine::ui::RectTransform>())
            rect->SetAnchoredPosition({withIcon ? 44.0f : 0.0f, rect->AnchoredPosition().y});
        switch (type) {
            case PriceType::FREE:
                priceText->SetText(uiflow::Localize::Translate("FREE"));
                break;
            case PriceType::RWD:
                priceText->SetText(uiflow::Localize::Translate("SHOP_WATCH"));
                break;
            case PriceType::IAP: {
                const auto store = std::dynamic_pointer_cast<IapPurchasePrice>(price);
                priceText->SetText(store && !store->PriceWithCurrencySymbol.empty()
                                       ? store->PriceWithCurrencySymbol
                                       : uiflow::Localize::Translate("UI_LOADING"));
                break;
            }
            default:
                priceText->SetText(std::to_string(price->Price));
        }
    }
    if (priceRoot) priceRoot->SetActive(!_offer.IsBought());
    if (boughtMark) boughtMark->SetActive(_offer.IsBought());
}

REGISTER_TYPE(ShopCard, engine::Behaviour) {
    type.FullName("Game.Shop.ShopCard");
    type.Field("resourceDisplayer", &ShopCard::resourceDisplayer);
    type.Field("priceText", &ShopCard::priceText);
    type.Field("discountText", &ShopCard::discountText, engine::Optional);
    type.Field("discountRoot", &ShopCard::discountRoot, engine::Optional);
    type.Field("goldIcon", &ShopCard::goldIcon, engine::Optional);
    type.Field("gemsIcon", &ShopCard::gemsIcon, engine::Optional);
    type.Field("videoIcon", &ShopCard::videoIcon, engine::Optional);
    type.Field("priceRoot", &ShopCard::priceRoot, engine::Optional);
    type.Field("boughtMark", &ShopCard::boughtMark, engine::Optional);
}

}  // namespace game
