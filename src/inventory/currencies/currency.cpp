/*
 * Reads and writes a currency's amount, highest amount and spent total in the inventory manager,
 * under keys derived from one resource parsed on first use. The manager is looked up on each call
 * and may be absent: reads then give 0 and writes do nothing. Callers change the inventory first
 * and call OnAddCurrency after it, because listeners are handed the value read back at that
 * moment.
 */
#include "inventory/currencies/currency.h"

#include "engine/reflect/type_registry.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "ui/flow/localization/localize.h"

namespace game {

InventoryManager* Currency::Inventory() const {
    if (_inventoryManager) return _inventoryManager.Get();
    return InventoryManager::Instance();
}

const ResourcePtr& Currency::InventoryResource() const {
    if (!_inventoryResource) {
        try {
            // A parse that throws and one that yields null both end at the default resource below,
            // so callers can dereference the result unchecked. The result is cached, so changing
            // additionalId after the first call has no effect on the keys.
            _inventoryResource = InventoryResourceFactory::ResourceFromResourceId(additionalId, 1);
        } catch (const std::exception&) {
            _inventoryResource = nullptr;
        }
        if (!_inventoryResource)
            _inventoryResource = std::make_shared<DefaultInventoryResource>(additionalId, 1);
    }
    return _inventoryResource;
}

const std::string& Currency::UserInventoryKey() const { return InventoryResource()->ResourceId(); }

int32_t Currency::CurrentValue() const {
    InventoryManager* inventory = Inventory();
    return inventory ? inventory->GetQuantity(UserInventoryKey()) : 0;
}

int32_t Currency::MaxCurrencyReached() const {
    InventoryManager* inventory = Inventory();
    if (!inventory) return 0;
    inventory->UpdateMaxQuantity(UserInventoryKey(), true);
    return inventory->GetMaxQuantity(UserInventoryKey());
}

void Currency::SetMaxCurrencyReached(int32_t value) const {
    if (InventoryManager* inventory = Inventory())
        inventory->SetMaxQuantity(UserInventoryKey(), value, true);
}

int32_t Currency::TotalSpent() const {
    InventoryManager* inventory = Inventory();
    return inventory ? inventory->GetQuantity(SpentValueKey()) : 0;
}

void Currency::SetTotalSpent(int32_t value) const {
    if (InventoryManager* inventory = Inventory())
        inventory->SetQuantity(SpentValueKey(), value, false);
}

// Terms as the rest of the game reads them, whatever their case: "gold" reads the key "GOLD".
std::string Currency::CurrencyLocalizedName() const {
    return uiflow::Localize::Translate(currencyName);
}

std::string Currency::CurrencyLocalizedShortName() const {
    return uiflow::Localize::Translate(currencyShortName);
}

bool Currency::CanAddCurrency(int32_t valueToAdd) const {
    // Widened to 64 bits so that the sum cannot overflow. With 30 held, -30 passes (0) and -31
    // fails (-1).
    return int64_t(valueToAdd) + CurrentValue() >= 0;
}

bool Currency::OnAddCurrency(int32_t valueToAdd) {
    // The change is negative here, so subtracting it raises the total: 30 spent and a change of
    // -20 give 50.
    if (valueToAdd < 0) SetTotalSpent(TotalSpent() - valueToAdd);
    const int32_t value = CurrentValue();
    Invoke(valueToAdd);
    return int64_t(value) + valueToAdd >= 0;
}

void Currency::Invoke(int32_t valueToAdd) {
    _onValueChangedCurrency.Invoke(*this);
    _onValueChanged.Invoke();
    // The value is read after the first two signals have run, so it includes a change their
    // listeners made to the inventory.
    _onCurrencyValueChanged.Invoke(CurrentValue(), valueToAdd);
}

void Currency::UpdateCurrencyVisually(int32_t value) {
    _onCurrencyVisualValueChanged.Invoke(value);
}

void Currency::LoadCurrencyData() {
    if (MaxCurrencyReached() < CurrentValue()) SetMaxCurrencyReached(CurrentValue());
    // A change of 0 makes the listeners refresh without reporting a gain or a loss.
    Invoke(0);
}

// Touches just the stored maximum; the amount held and the spent total stay as they are.
void Currency::ResetCurrencyData() { SetMaxCurrencyReached(baseValue); }

void Currency::DEBUGAddToInventory() {
    // Needs the linked manager and, unlike Inventory(), does not fall back to the running
    // instance. The resource is made anew because the cached one has quantity 1.
    if (!_inventoryManager) return;
    _inventoryManager->AddResourceToInventory(
        InventoryResourceFactory::ResourceFromResourceId(additionalId, DEBUGValueToAdd), {}, {});
}

void Currency::OnAfterDeserialize() {
    if (rewardIcon.empty()) rewardIcon = currencyIcon;
}

REGISTER_TYPE(Currency, gamedata::ConditionCurrency) {
    type.FullName("Game.Currency");
    type.Field("graphicUiTheme", &Currency::graphicUiTheme, engine::FieldFlags::Optional);
    type.Field("currencyIcon", &Currency::currencyIcon);
    type.Field("rewardIcon", &Currency::rewardIcon, engine::FieldFlags::Optional);
    type.Field("currencyName", &Currency::currencyName);
    type.Field("currencyShortName", &Currency::currencyShortName);
    type.Field("styleSheetAsset", &Currency::styleSheetAsset, engine::FieldFlags::Optional);
    type.Field("styleAssetName", &Currency::styleAssetName, engine::FieldFlags::Optional);
    type.Field("baseValue", &Currency::baseValue);
    type.Field("additionalId", &Currency::additionalId);
    type.Field("displayInRewardUi", &Currency::displayInRewardUi);
    type.Field("_inventoryManager", &Currency::_inventoryManager, engine::FieldFlags::Optional);
    type.Field("DEBUGValueToAdd", &Currency::DEBUGValueToAdd, engine::FieldFlags::Optional);
    // Runs once the fields are read, since the reward icon's fallback needs currencyIcon to be
    // filled.
    type.AfterRead(&Currency::OnAfterDeserialize);
}

}  // namespace game
