#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gamedata/tables/shop_tables.h"
#include "shop/shop_offers.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace game::rewards {
class ChestInfoUI;
class ResourceDisplayer;
}  // namespace game::rewards

namespace game {

class Currency;
class PurchasePrice;

/// Asks the player to confirm the purchase of a daily deal or a shop item: the reward with its
/// name and a line about it, the price in the paid currency, coloured by whether the player
/// can afford it, and, while open, the counters of that currency over the popup. Confirming
/// closes it and runs what its opener gave. Serves the purchase and the chest purchase popups;
/// main thread.
class PopupPurchase : public uiflow::AUIFlowBehaviour {
public:
    struct OpenParam {
        std::optional<BlackMarketOffer> blackMarketOffer;
        gamedata::SerializedShopItem shopItem;
        std::string chestId;
        std::function<void()> confirmPurchase;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return _linkedId; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void OnPurchaseClick();

    void FillInformations(const BlackMarketOffer& offer);
    void FillInformations(const gamedata::SerializedShopItem& item);
    void ToggleProduct(const std::string& rewardId, int32_t quantity);
    void SetInformations(int32_t quantity, const PurchasePrice& price);
    void TogglePrice(const PurchasePrice& price);
    bool CanBuyProduct(const PurchasePrice& price) const;
    void SetNameAndDescription(const std::string& name, const std::string& description);
    void SetProductNameFromText(const std::string& text);
    void AddCurrencyConfig(uiflow::UIIds id);
    const std::vector<uiflow::UIIds>& OpenedCurrencies() const { return _currenciesConfigOpened; }

    uiflow::UIIds _linkedId = uiflow::UIIds::PopupPurchase;
    engine::Ref<engine::ui::Button> _purchaseButton;
    engine::Ref<Currency> _gemsCurrency;
    engine::Ref<Currency> _coinsCurrency;
    /// Free, rewarded ad, gold, gems, in this order.
    std::vector<engine::Ref<engine::SceneObject>> _currenciesHolders;
    engine::Ref<engine::ui::Text> _itemToPurchaseName;
    engine::Ref<engine::ui::Text> _itemToPurchaseDescription;
    engine::Ref<engine::ui::Text> _itemSubtitleText;
    std::vector<engine::Ref<engine::ui::Text>> _purchasePrices;
    /// The price's colour when it can be paid, then when it cannot.
    std::vector<std::string> _priceTextColor;
    engine::Ref<rewards::ChestInfoUI> _chestInfoUi;
    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(PopupPurchase);

    std::function<void()> _confirmPurchaseAction;
    std::vector<uiflow::UIIds> _currenciesConfigOpened;
};

}  // namespace game
