#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "gamedata/tables/shop_tables.h"
#include "inventory/inventory_events.h"
#include "inventory/resources/inventory_resource.h"
#include "shop/iap/iap_purchase_data.h"
#include "shop/shop_offers.h"

namespace engine {
class SceneObject;
}
namespace engine::text {
class FontAsset;
}
namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game::gamedata {
class ItemModelLocalizationCenter;
}
namespace game::rewards {
class ResourceDisplayer;
}
namespace game::uiflow {
class GraphicUITheme;
class GraphicUIThemeApplier;
}  // namespace game::uiflow

namespace game {

class AdsRewardedCountManager;
class BestOfferHolder;
class IAPWrapperManager;
class PurchasePrice;
class RedDotUI;
class RewardedAdsUI;

/// One purchasable thing of the shop: a row of the shop table or a daily deal of the black
/// market. It shows the product, a background for its kind, the price in the price's own form,
/// the discount, the bought mark, a dot while it is free and, for a video price, the day's
/// videos left. Its button hands the purchase to its owner's callback; the card never buys,
/// and the shop manager tests the price when the purchase is tried. Made and refreshed by its
/// page; main thread.
class ShopCard : public engine::Behaviour {
public:
    enum class ECardType : int32_t { SHOP = 0, BM = 1 };

    static constexpr const char* LOADING = "LOADING";
    static constexpr const char* UNAVAILABLE = "OFFER_UNAVAILABLE";
    static constexpr const char* FREE_BG = "FreeCard";
    static constexpr const char* COIN_BG = "CoinCard";
    static constexpr const char* GEM_BG = "GemCard";
    static constexpr const char* TICKET_BG = "TicketCard";
    static constexpr const char* CHEST_BG = "ChestCard";
    static constexpr const char* CONSUMABLE_BG = "ConsumableCard";
    static constexpr const char* BLACKMARKET_BG = "DailyDealCard";
    static constexpr const char* TOKEN_BG = "DailyDealCard";
    static constexpr const char* INSTANT_TRAINING_BG = "DailyDealCard";
    static constexpr const char* SKIN_BG = "DailyDealCard";
    static constexpr const char* EMOJI_BG = "DailyDealCard";

    using ShopItemPurchase =
        std::function<void(const gamedata::SerializedShopItem&, InventoryAnalyticsParams,
                           pellwick::iap::IAPPurchaseDataPtr)>;
    using BlackMarketPurchase =
        std::function<void(const BlackMarketOffer&, InventoryAnalyticsParams)>;

    /// One holder per price type, in the order of the types' values.
    struct PriceHolder {
        engine::Ref<engine::SceneObject> holder;
        engine::Ref<engine::ui::Text> label;
    };
    /// Where the product sits for one kind of resource, told by its exact kind.
    struct ResourceTypeToTransform {
        std::string type;
        engine::Ref<engine::ui::RectTransform> transform;
    };

    /// A card of the shop table's row.
    void Init(const gamedata::SerializedShopItem& item, ShopItemPurchase purchase,
              const std::string& location);
    /// A card of a daily deal; without a theme it takes the daily deal's, or the free one's.
    void Init(const BlackMarketOffer& offer, BlackMarketPurchase purchase,
              const std::string& location, uiflow::GraphicUITheme* theme = nullptr);
    /// Shows the price, the bought state and the product again.
    void UpdateInfo();
    /// The page opened: a store price opens its funnel and is asked again while unknown.
    void Open();
    /// The card's button: hands the purchase to the owner's callback.
    void TryPurchase();
    /// The store's price text, or its currency code form when the game's fonts cannot draw
    /// the symbol.
    static std::string StorePriceText(const class IapPurchasePrice& price,
                                      const engine::text::FontAsset* font);
    /// A free price not bought yet.
    bool IsFree() const { return _isFree; }

    ECardType CardType() const { return _cardType; }
    const BlackMarketOffer& Offer() const { return _currentBlackMarketOffer; }
    const gamedata::SerializedShopItem& ShopItem() const { return _currentShopItem; }
    const std::shared_ptr<PurchasePrice>& CurrentPrice() const { return _currentPrice; }
    /// The name of the theme the card last applied.
    const std::string& ThemeName() const { return _themeName; }
    bool IsBought() const { return _bought; }

    engine::Ref<engine::ui::Text> _nameLabel;
    engine::Ref<engine::ui::Text> _purchaseQuantityLabel;
    engine::Ref<engine::ui::Text> _newGadgetText;
    engine::Ref<rewards::ResourceDisplayer> _resourceDisplayer;
    std::vector<PriceHolder> _priceHolders;
    engine::Ref<BestOfferHolder> _bestOfferHolder;
    engine::Ref<engine::SceneObject> _boughtObject;
    engine::Ref<RedDotUI> redDot;
    std::vector<engine::Ref<engine::SceneObject>> _chestFxs;
    engine::Ref<uiflow::GraphicUIThemeApplier> _graphicUIThemeApplier;
    engine::Ref<gamedata::ItemModelLocalizationCenter> _itemModelLocalizationCenter;
    engine::Ref<RewardedAdsUI> _rewardedAdsUI;
    std::vector<ResourceTypeToTransform> resourceTypesToTransforms;
    engine::Ref<IAPWrapperManager> iapWrapperManager;
    engine::Ref<AdsRewardedCountManager> adsRewardedCountManager;
    engine::Ref<engine::ui::Button> _button;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(ShopCard);

    /// Shows the price as its type shows it; false when it cannot be bought now.
    bool SetPrice(const std::shared_ptr<PurchasePrice>& price, bool bought);
    void SetBg();
    /// Takes the slot's state from the shop manager's list of today's deals.
    void RefreshBlackMarketOffer();
    void ApplyTheme(const std::string& name);
    void ApplyTheme(uiflow::GraphicUITheme* theme, const std::string& name);
    void SetProduct(const std::string& rewardId, const ResourcePtr& product);
    void ShowNotif(bool value, bool refreshNavbar);
    void OnPriceUpdated(PurchasePrice& price);
    void SubscribePrice();
    IAPWrapperManager* Wrapper() const;
    AdsRewardedCountManager* Counts() const;

    ShopItemPurchase _tryPurchaseShopItemAction;
    BlackMarketPurchase _tryPurchaseBlackmarketAction;
    ECardType _cardType = ECardType::SHOP;
    gamedata::SerializedShopItem _currentShopItem;
    BlackMarketOffer _currentBlackMarketOffer;
    std::shared_ptr<PurchasePrice> _currentPrice;
    ResourcePtr _currentItemModel;
    InventoryAnalyticsParams _inventoryAnalyticsParams;
    pellwick::iap::IAPPurchaseDataPtr _iapPurchaseData;
    std::string _themeName;
    bool _isFree = false;
    bool _bought = false;
    bool _listeningToResets = false;
};

}  // namespace game
