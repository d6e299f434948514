#pragma once

#include <cstdint>
#include <string>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "gamedata/unlock/condition_currency.h"
#include "inventory/resources/inventory_resource.h"

namespace game {

class InventoryManager;

/// Told the currency's value and the change that led to it.
using CurrencyValueEvent = engine::Signal<int32_t, int32_t>;
/// Told the value a counter is to show during an animation.
using CurrencyVisualValueEvent = engine::Signal<int32_t>;

/// A kind of coin the player counts (gold, gems, trophies, tickets, event money): how it looks
/// and which inventory id holds its amount. The amount itself lives only in the inventory.
/// Authored as a data asset kept for the whole run, so whoever listens past a scene removes
/// its own listeners.
class Currency : public gamedata::ConditionCurrency {
public:
    static constexpr const char* TOTAL_SPENT_SUFFIX = "_total_spent";

    /// How much of this currency the inventory holds.
    int32_t CurrentValue() const override;
    /// The resource of `additionalId` with quantity 1, parsed once.
    const ResourcePtr& InventoryResource() const;
    const std::string& UserInventoryKey() const;
    const std::string& DataCacheValueKey() const { return UserInventoryKey(); }
    std::string MaxValueKey() const { return UserInventoryKey() + "_max"; }
    std::string SpentValueKey() const { return UserInventoryKey() + TOTAL_SPENT_SUFFIX; }

    /// Raises the stored maximum to the current value first, then answers it (0 when the
    /// inventory keeps no maximum for the id).
    int32_t MaxCurrencyReached() const override;
    void SetMaxCurrencyReached(int32_t value) const;
    int32_t TotalSpent() const;
    void SetTotalSpent(int32_t value) const;

    std::string CurrencyLocalizedName() const;
    std::string CurrencyLocalizedShortName() const;
    virtual bool CouldBeDisplayed() const { return true; }
    /// Whether the value would stay at 0 or more; pass a negative amount to test a price.
    bool CanAddCurrency(int32_t valueToAdd) const;
    /// Reports a change already made to the inventory: a negative one adds to the spent total,
    /// then the listeners are told. Changes no value; true when the value is at least 0.
    bool OnAddCurrency(int32_t valueToAdd);
    /// The currency, the argument-less, then the (value, change) listeners.
    void Invoke(int32_t valueToAdd);
    /// Tells counters which value to show during an animation.
    void UpdateCurrencyVisually(int32_t value);

    void LoadCurrencyData();
    void ResetCurrencyData();
    void DEBUGAddValue() { OnAddCurrency(DEBUGValueToAdd); }
    void DEBUGAddToInventory();

    engine::Signal<Currency&>& OnValueChangedCurrency() { return _onValueChangedCurrency; }
    engine::Signal<>& OnValueChanged() { return _onValueChanged; }
    CurrencyValueEvent& OnCurrencyValueChanged() { return _onCurrencyValueChanged; }
    CurrencyVisualValueEvent& OnCurrencyVisualValueChanged() {
        return _onCurrencyVisualValueChanged;
    }

    std::string graphicUiTheme;
    std::string currencyIcon;
    std::string rewardIcon;
    std::string currencyName = "euros";
    std::string currencyShortName = "€";
    std::string styleSheetAsset;
    std::string styleAssetName;
    int32_t baseValue = 0;
    std::string additionalId;
    bool displayInRewardUi = true;
    engine::Ref<InventoryManager> _inventoryManager;
    int32_t DEBUGValueToAdd = 0;

    /// Fills the reward icon from the currency icon when it is left empty.
    void OnAfterDeserialize();

private:
    REFLECT(Currency);

    InventoryManager* Inventory() const;

    mutable ResourcePtr _inventoryResource;
    engine::Signal<Currency&> _onValueChangedCurrency;
    engine::Signal<> _onValueChanged;
    CurrencyValueEvent _onCurrencyValueChanged;
    CurrencyVisualValueEvent _onCurrencyVisualValueChanged;
};

}  // namespace game
