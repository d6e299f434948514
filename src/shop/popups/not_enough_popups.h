#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "gamedata/tables/shop_tables.h"
#include "inventory/inventory_events.h"
#include "shop/iap/iap_purchase_data.h"
#include "shop/prices/not_enough_gems_param.h"
#include "shop/shop_category.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class Graphic;
class Text;
}  // namespace engine::ui

namespace game {

class Currency;
class IapPurchasePrice;
class IAPWrapperManager;
class PurchasePrice;
class ShopManager;
class TransactionEvent;
struct IAPSuccessEvent;
namespace training {
class TrainingManager;
}

/// Opens the popup that answers each kind of shortfall that the transaction events announce.
/// A data-asset manager; main thread only.
class NotEnoughPopupManager : public AScriptableManager {
public:
    using ConfirmAction = std::function<void()>;

    void NotEnoughGoldAction(int32_t missingGold, int32_t gemPrice, ConfirmAction confirm);
    void NotEnoughTicketAction(int32_t, int32_t, ConfirmAction);
    void NotEnoughGemsAction(int32_t, int32_t, ConfirmAction);
    void NotEnoughChestAction(int32_t, int32_t, ConfirmAction);

    void DoDestroy() override;

protected:
    void OnStart() override;

private:
    REFLECT(NotEnoughPopupManager);

    engine::Ref<TransactionEvent> _notEnoughGoldEvent;
    engine::Ref<TransactionEvent> _notEnoughTicketEvent;
    engine::Ref<TransactionEvent> _notEnoughGemsEvent;
    engine::Ref<TransactionEvent> _notEnoughChestEvent;
    bool _listening = false;
};

class PopupNotEnoughGems;

/// One gem pack of the gem popup: its gems, its name and its store price, bought on tap.
class GemPackRow : public engine::Behaviour {
public:
    void Init(const gamedata::SerializedShopItem& item, PopupNotEnoughGems* popup,
              std::string location);
    /// Shows the store's price and opens the pack's purchase funnel.
    void Open();
    void OnClick();

    const gamedata::SerializedShopItem& Item() const { return _item; }

    engine::Ref<engine::ui::Text> quantityText;
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Text> priceText;
    engine::Ref<engine::ui::Button> button;

private:
    REFLECT(GemPackRow);

    void OnPriceUpdated();
    void Refresh();

    gamedata::SerializedShopItem _item;
    engine::Ref<PopupNotEnoughGems> _popup;
    std::string _location;
    std::shared_ptr<IapPurchasePrice> _price;
    pellwick::iap::IAPPurchaseDataPtr _record;
};

/// The gem shop popup: sells the gem packs of the shop for a store purchase, right away.
class PopupNotEnoughGems : public uiflow::AUIFlowBehaviour {
public:
    using OpenParam = NotEnoughGemsParam;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupNotEnoughGem; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    virtual void DisplayBoughtGems(const ResourcePtr& boughtGems);
    virtual void RequestGems(const gamedata::SerializedShopItem& item, const IAPSuccessEvent& event,
                             InventoryAnalyticsParams params);
    void SetMissingGemQuantity(int32_t missing);
    void Open();
    /// The rows' purchase: a store price with its text buys at once; anything else tells the
    /// player that something went wrong.
    void MakePurchase(const gamedata::SerializedShopItem& item, InventoryAnalyticsParams params,
                      pellwick::iap::IAPPurchaseDataPtr record);

    std::string _locationString = "not_enough_gems";
    engine::Ref<engine::Transform> _cardsParent;
    engine::Ref<engine::ui::Text> text;
    std::string _shopCardTemplate;

protected:
    void Start() override;
    virtual bool AddRewardsToPage() const { return false; }

private:
    REFLECT(PopupNotEnoughGems);

    void BuildCards();

    std::vector<engine::Ref<GemPackRow>> _shopCards;
    bool _built = false;
};

/// The gem shop popup of event screens (entry fees, wheel and perk respins, renames): the bought
/// gems go to the reward page, after which the screens under the popup open again.
class PopupNotEnoughGemsEvent : public PopupNotEnoughGems {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupNotEnoughGemEventVariant; }
    void DisplayBoughtGems(const ResourcePtr& boughtGems) override;

protected:
    bool AddRewardsToPage() const override { return true; }

private:
    REFLECT(PopupNotEnoughGemsEvent);
};

/// The gold popup: buys the missing gold with gems, then retries what needed it.
class NotEnoughCoinsPopup : public uiflow::AUIFlowBehaviour {
public:
    struct OpenParam {
        int32_t missingGold = 0;
        int32_t gemPrice = 0;
        std::function<void()> confirmAction;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupNotEnoughCoin; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}
    void ConfirmBuyGold();

    engine::Ref<engine::ui::Button> _confirmButton;
    engine::Ref<Currency> _gemsCurrency;
    engine::Ref<engine::ui::Text> _missingGoldTxt;
    engine::Ref<engine::ui::Text> _gemPriceTxt;
    /// [0] when the gems suffice, [1] when they do not.
    std::vector<std::string> _gemPriceTextColor = {"#1E2A5A", "#FF4D5E"};
    engine::Ref<TransactionEvent> _notEnoughGemsEvent;

protected:
    void Start() override;

private:
    REFLECT(NotEnoughCoinsPopup);

    OpenParam _openParam;
};

/// Says that tickets or gems are missing and leads to the matching tab of the shop.
class NotEnoughTicketsOrGemsPopup : public uiflow::AUIFlowBehaviour {
public:
    struct OpenParam {
        bool isGem = false;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupNotEnoughGemTickets; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}
    void ConfirmGoToShop();

    engine::Ref<engine::ui::Button> _confirmButton;
    engine::Ref<engine::SceneObject> _notEnoughTicketsLabel;
    engine::Ref<engine::SceneObject> _notEnoughGemsLabel;

protected:
    void Start() override;

private:
    REFLECT(NotEnoughTicketsOrGemsPopup);

    bool _isGems = false;
};

/// Leads to the chests tab of the shop.
class NotEnoughBuyChestPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return _id; }
    void OnOpen(const uiflow::Payload&) override {}
    void OnClose(const uiflow::Payload&) override {}
    void ConfirmGoToShopForChest();

    engine::Ref<engine::ui::Button> _confirmButton;

protected:
    void Start() override;

private:
    REFLECT(NotEnoughBuyChestPopup);

    uiflow::UIIds _id = uiflow::UIIds::PopupBuyChest;
};

/// Compares the player's power with the power a race recommends, and leads to the chests of the
/// shop. A component of its popup's scene object that hears the popup open, with the recommended
/// power as an int payload.
class PopUpNeedMorePower : public engine::Behaviour {
public:
    void OnOpen(const uiflow::Payload& payload);
    void ShowPowers(int32_t recommendedPower);
    void OnShopRedirection();

    engine::Ref<engine::ui::Text> currentPowerText;
    engine::Ref<engine::ui::Text> recommendedPowerText;
    engine::Ref<engine::ui::Button> shopRedirectionButton;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(PopUpNeedMorePower);
    training::TrainingManager* Training();

    training::TrainingManager* _trainingManager = nullptr;
};

}  // namespace game
