#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "shop/open_special_offer_params.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine::ui
namespace game::events {
class RollingTimer;
}
namespace game::uiflow {
class GraphicUIThemeApplier;
class GreyscaleUIEffect;
}  // namespace game::uiflow

namespace game {

class BestOfferHolder;
class IAPWrapperManager;
class IapPurchasePrice;
class OfferResourceDisplayer;
class PurchasePrice;
class RedDotUI;
class SpecialOfferRewardsGrid;

/// One running special offer as a card: its name, description and time left, its rewards in
/// the grid that suits their number, the store price beside the price before the discount, the
/// discount badge, a grey look once the offer can no longer be bought and a dot while it is
/// new. Its button hands the purchase to the callback of `Init`; the card never buys. Built and
/// refreshed by the shop page or the special-offer popup; main thread.
class SpecialOfferCard : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* LOADING = "LOADING";
    static constexpr const char* UNAVAILABLE = "OFFER_UNAVAILABLE";
    static constexpr const char* ITEM_IN_COLLECTION_KEY = "ITEM_IN_COLLECTION";
    static constexpr const char* ITEM_ALREADY_PURCHASED_KEY = "ITEM_ALREADY_PURCHASED";
    static constexpr const char* LOG_EMITTER = "SpecialOfferCard";
    /// The data-cache key of an offer's seen flag is this followed by the offer's id.
    static constexpr const char* RED_DOT_OFFER_PREFIX = "red_dot_offer_";

    bool ListenOpen() const override { return false; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return _id; }
    void OnOpen(const uiflow::Payload&) override {}
    void OnClose(const uiflow::Payload&) override {}

    virtual void Init(const OpenSpecialOfferParams& params);
    /// The page opened: the price is asked again, the impression sent, the rewards laid out and
    /// the validity shown. The payload is not read.
    virtual void ForceOnOpen(const uiflow::Payload& payload);
    /// The row's theme, when it names one.
    virtual void ApplyTheme(const gamedata::SpecialOfferData& row);
    /// Writes the time left of an available offer that has a timer.
    void UpdateTime();
    /// The new-offer dot, shown when `value` holds and the player has not seen the offer; a
    /// false value records the offer as seen.
    void ShowNotif(bool value);
    /// The purchase button: closes the card's screen, then buys a valid offer or tells why not.
    void TryPurchase();
    /// The card's close listener moves to that screen.
    void SetLinkedConfig(uiflow::UIIds id);
    void ShowInfosPopup();
    void SendImpressions();

    const std::shared_ptr<events::RollingOfferItem>& CurrentRollingOfferItem() const {
        return _currentRollingOfferItem;
    }
    const std::string& OfferId() const { return _specialOfferData.OfferId; }
    std::string PriceLabelText() const;
    std::string NoDiscountPriceLabelText() const;
    engine::ui::Text* DescriptionLabel() const { return _descriptionLabel.Get(); }
    bool IsNew() const { return isNew; }
    bool IsValid() const { return _isValid; }
    /// Valid, and the store sells its product now.
    bool IsPurchasable() const;
    const pellwick::iap::IAPPurchaseDataPtr& IAPPurchaseData() const { return _iapPurchaseData; }
    /// The grid the rewards were last laid out in; none when none suits their number.
    SpecialOfferRewardsGrid* ChosenGrid() const { return _previousSelectedGrid.Get(); }
    const std::vector<engine::Ref<OfferResourceDisplayer>>& RewardSlots() const {
        return rewardSlots;
    }

    engine::Ref<engine::ui::Text> _packName;
    engine::Ref<engine::ui::Text> _priceLabel;
    engine::Ref<engine::ui::Text> _noDiscountPriceLabel;
    engine::Ref<engine::ui::CanvasGroup> _noDiscountCanvasGroup;
    engine::Ref<engine::ui::Text> _timeLeftLabel;
    engine::Ref<engine::ui::Text> _descriptionLabel;
    engine::Ref<BestOfferHolder> _bestOfferHolder;
    std::vector<engine::Ref<SpecialOfferRewardsGrid>> _specialOfferRewardsGrids;
    std::vector<engine::Ref<SpecialOfferRewardsGrid>> _specialOfferRewardsHorizontal;
    std::vector<engine::Ref<uiflow::GreyscaleUIEffect>> _greyscaleEffect;
    engine::Ref<engine::ui::Button> _purchaseButton;
    engine::Ref<RedDotUI> redDot;
    /// Opens the list of what the offer holds.
    engine::Ref<engine::ui::Button> _infoButton;
    /// The address of one reward's view.
    std::string _resourceDisplayer;
    /// The screen the card belongs to, which its purchase closes; none for a shop-page card.
    uiflow::UIIds _id = uiflow::UIIds::None;

protected:
    void Awake() override;
    void OnDestroy() override;
    /// The purchase button, else the card's own.
    engine::ui::Button* PurchaseButton() const;
    uiflow::GraphicUIThemeApplier* ThemeApplier();

private:
    REFLECT(SpecialOfferCard);

    void SetPriceDisplay();
    void InitPrice();
    void FetchPrice();
    void PopulateRewards(const gamedata::SpecialOfferData& row);
    /// Shows the grids of the display's list that suit the count and hides the other list's;
    /// the last suiting grid, or none.
    SpecialOfferRewardsGrid* GetSpecialOfferGrid(gamedata::DisplayTypeOffer display,
                                                 int32_t count);
    void HandleValidity();
    void OnPriceUpdated(PurchasePrice& price);
    void SetBeforeDiscountAlpha(float alpha);
    std::string SeenKey() const;

    engine::Ref<IAPWrapperManager> _lazyIAPWrapperManager;
    OpenSpecialOfferParams _openSpecialOfferParams;
    OpenSpecialOfferParams::TryPurchaseAction _tryPurchaseAction;
    std::shared_ptr<events::RollingOfferItem> _currentRollingOfferItem;
    InventoryAnalyticsParams _inventoryAnalyticsParams;
    pellwick::iap::IAPPurchaseDataPtr _iapPurchaseData;
    gamedata::SpecialOfferData _specialOfferData;
    std::shared_ptr<IapPurchasePrice> _price;
    std::string _location;
    std::string specialOfferLocalId;
    bool isNew = false;
    bool _isValid = true;
    engine::Ref<SpecialOfferRewardsGrid> _previousSelectedGrid;
    std::vector<engine::Ref<OfferResourceDisplayer>> rewardSlots;
    engine::Ref<uiflow::GraphicUIThemeApplier> themeApplier;
    bool _themeApplierLooked = false;
    bool _buttonBound = false;
};

/// The card of the special-offer popup's template; it wears its row's theme as any card does.
class SpecialOfferCardPopup : public SpecialOfferCard {
public:
    void ApplyTheme(const gamedata::SpecialOfferData& row) override;

private:
    REFLECT(SpecialOfferCardPopup);
};

}  // namespace game
