#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "gamedata/tables/shop_tables.h"
#include "inventory/inventory_events.h"
#include "shop/iap/iap_purchase_data.h"
#include "shop/open_special_offer_params.h"
#include "shop/shop_category.h"
#include "shop/shop_offers.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game::uiflow {
class GraphicUITheme;
class UIFlowScrollableElement;
}  // namespace game::uiflow

namespace game::events {
class RollingItemsManagerController;
class RollingOfferItem;
class RollingOffersItemsManager;
}  // namespace game::events

namespace game {

class PurchaseEvent;
class ShopCard;
class SpecialOfferCard;
class ShopManager;
class Timer;

/// The shop page: one long scroll with a section per shop category, the daily deals with the
/// time until the next ones, and the special offers. Its cards are built once when the page is
/// made, after the shop manager has started, and refreshed on every shop refresh, after every
/// purchase, every second for the timers and at each opening. It routes its cards' purchases to
/// the shop manager, asking first for a confirmation of gold and gem prices. Others find it
/// through the behaviour locator. A component of the page; main thread.
class ShopMenu : public uiflow::AUIFlowBehaviour {
public:
    using Categories = ShopCategory;

    static constexpr const char* EARLY_BLACK_MARKET_ID = "bm_early";
    static constexpr const char* DEFINITIVE_BLACK_MARKET_ID = "bm_definitive";
    static constexpr const char* LOG_EMITTER = "ShopMenu";
    /// The locked page's line, with the trophies of the shop's unlock.
    static constexpr const char* LOCKED_TERM = "SHOP_LOCKED";
    static constexpr const char* UNLOCK_FEATURE = "shop";
    static constexpr double UPDATE_PERIOD = 1.0;
    static constexpr const char* LOCATION_ANALYTICS_SHOP = "shop";
    static constexpr const char* LOCATION_ANALYTICS_OFFER_POP_UP = "offer_popup";
    static constexpr const char* LOCATION_ANALYTICS_OFFER_POP_UP_FROM_WIDGET =
        "offer_popup_from_widget";
    static constexpr const char* LOCATION_ANALYTICS_NOT_ENOUGH_GEMS = "not_enough_gems";

    /// A section of the page, set in the scene: the category and the container of its cards,
    /// whose parent is the whole section.
    struct ShopCategoryByName {
        Categories shopCategory = Categories::Top;
        engine::Ref<engine::Transform> categoryParent;
        bool deactivateOnEmptyCategory = true;
    };
    using OpenSpecialOfferParams = game::OpenSpecialOfferParams;
    /// Raised on the game's bus as the player enters the home page: the offer widgets are
    /// built again.
    struct OnShopMenuRefreshed : events::IEvent {};
    /// The card theme of a special black market, for the ids it lists.
    struct BlackMarketShopCardTheme {
        std::vector<std::string> blackMarketIds;
        engine::Ref<uiflow::GraphicUITheme> shopCardUITheme;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::ShopPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// A category or daily-deal card holds a free offer not taken yet.
    bool HasFreeOffer() const;
    /// A special-offer card shows its new-offer dot.
    bool HasNewOffer() const;
    /// A special-offer card is on show.
    bool HasActiveSpecialOffer() const;
    /// Called as the home page opens: may open one special offer's popup; true when it did.
    bool OnEnterMainMenu(int openType);
    /// Runs the action the confirmation popup confirms, if any.
    void ConfirmPurchase();
    /// Opens the popup of a running special offer, as its widget asks.
    void OpenSpecialOfferPopup(const std::string& offerId, bool isWidget);
    /// The payload of the offer popup to open next: the offer a widget asked for, else the
    /// offer picked as the player came home; false when there is none.
    bool TryGetSpecialOfferParams(OpenSpecialOfferParams& params);
    const std::map<std::string, engine::Ref<SpecialOfferCard>>& AllSpecialOfferCards() const {
        return _allSpecialOfferCards;
    }
    /// The ids of the offers that pop up by themselves, in the order they were activated.
    const std::vector<std::string>& OffersToPopup() const { return _newSpecialOfferToPopup; }

    /// The section container of a category name; none for a name that is no category.
    engine::Transform* GetParentByCategory(const std::string& name) const;
    static std::optional<Categories> ParseCategory(const std::string& name);

    const std::vector<engine::Ref<ShopCard>>& AllShopCards() const { return _allShopCards; }
    const std::vector<engine::Ref<ShopCard>>& BlackMarketCards() const {
        return _allBlackmarketCards;
    }

    engine::Ref<PurchaseEvent> _onsuccessfulPurchaseEvent;
    std::vector<engine::Ref<engine::ui::Text>> _allTimersToMidnightText;
    engine::Ref<uiflow::UIFlowScrollableElement> _scrollableElement;
    engine::Ref<Timer> _timeBetweenPopupDisplay;
    engine::Ref<engine::Transform> _blackmarketParent;
    engine::Ref<engine::ui::Text> _blackMarketTimeLeftText;
    std::vector<BlackMarketShopCardTheme> blackMarketShopCardThemes;
    /// The address of the card template.
    std::string _shopCardTemplate;
    engine::Ref<engine::Transform> _defaultParent;
    std::vector<ShopCategoryByName> _shopCategoryByNames;
    /// The address of the special-offer card template.
    std::string _specialOfferCardTemplate;
    engine::Ref<engine::Transform> _specialOfferParent;
    /// Shown instead of the shop until the trophy road opens it.
    engine::Ref<engine::SceneObject> _lockedInfo;
    engine::Ref<engine::SceneObject> _shopRoot;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(ShopMenu);

    ShopManager* Shop();
    void BuildShopCards();
    void HideEmptyCategories();
    void BuildBlackMarketCards();
    void ClearBlackMarketCards();
    void OnShopRefresh();
    void OnBlackMarketRefresh();
    void OnSuccessfulTransaction();
    void OnUIFlowUpdate(const uiflow::Payload& payload);
    void HandlePayload(const uiflow::Payload& payload);
    void HandleCategory(Categories category);
    void SnapToCategory(Categories category);
    void ShowActivation();
    void UpdateTimers();
    engine::Routine TimerRoutine();

    // Special offers.
    events::RollingOffersItemsManager* RollingOffers();
    engine::Task<void> CreateSpecialOfferCards();
    engine::Task<void> CreateSpecialOfferCard(
        std::shared_ptr<events::RollingOfferItem> offer,
        std::function<void(std::shared_ptr<events::RollingOfferItem>)> onInstantiated,
        bool checkAvailability);
    engine::Task<engine::Ref<SpecialOfferCard>> InstantiateOfferCard(std::string offerId);
    bool IsDisplayed(const events::RollingOfferItem& offer);
    void OnActivateSpecialOffer(events::RollingOfferItem& offer);
    void OnDeactivateSpecialOffer(events::RollingOfferItem& offer);
    void OnOfferInstantiated(const std::shared_ptr<events::RollingOfferItem>& offer);
    void ReorganizeOffers();
    void SnapToOffer(const events::RollingOfferItem& offer);
    void OnScrollToOfferEnded();
    void OnScrollToEnd(engine::ui::RectTransform* rect);
    engine::Task<void> PlayOfferAnimation(engine::Ref<engine::animation::ClipPlayer> player);
    void TryPurchaseSpecialOffer(std::shared_ptr<events::RollingOfferItem> offer,
                                 InventoryAnalyticsParams params,
                                 pellwick::iap::IAPPurchaseDataPtr purchaseData);
    OpenSpecialOfferParams ParamsFor(std::shared_ptr<events::RollingOfferItem> offer,
                                     const std::string& location);

    // Purchase routing of the cards.
    void TryPurchase(const gamedata::SerializedShopItem& item, InventoryAnalyticsParams params,
                     pellwick::iap::IAPPurchaseDataPtr purchaseData);
    void TryPurchaseChest(const gamedata::SerializedShopItem& item, InventoryAnalyticsParams params,
                          pellwick::iap::IAPPurchaseDataPtr purchaseData);
    void TryPurchaseBlackMarket(const BlackMarketOffer& offer, InventoryAnalyticsParams params);
    /// False, with the floating message, for a store price the store has not priced.
    bool StorePriceIsKnown(const class PurchasePrice& price);

    engine::Ref<ShopManager> _lazyShopManager;
    engine::Ref<events::RollingOffersItemsManager> _rollingOffers;
    engine::Ref<events::RollingItemsManagerController> _rollingItemsManagerController;
    gamedata::TextMap<gamedata::SpecialOfferData> _specialOfferConfig;
    std::map<std::string, engine::Ref<SpecialOfferCard>> _allSpecialOfferCards;
    std::vector<std::string> _newSpecialOfferToPopup;
    std::shared_ptr<events::RollingOfferItem> _popUpToShowOfferItem;
    std::string _forcedWidgetOfferId;
    engine::Ref<SpecialOfferCard> _snappingCard;
    engine::Task<void> _creatingCards;
    std::vector<engine::Ref<ShopCard>> _allShopCards;
    std::vector<engine::Ref<ShopCard>> _allBlackmarketCards;
    engine::Routine _updateRoutine;
    std::function<void()> _onConfirmPurchaseAction;
    // The frame of the page's last close, and whether its next open comes back from the reward
    // page of a purchase, to the place the player bought at.
    int64_t _closedOnFrame = -1;
    bool _backFromPurchase = false;
    bool _listening = false;
};

/// A button that opens the shop page on one category, closing the popup shown over it.
class UIShopButton : public engine::Behaviour {
public:
    ShopCategory _category = ShopCategory::Top;
    engine::Ref<engine::ui::Button> _button;

    void OnClick();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(UIShopButton);
};

}  // namespace game
