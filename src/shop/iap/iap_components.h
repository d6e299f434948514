#pragma once

#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"
#include "shop/iap/iap_purchase_data.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace pellwick::iap {

class IAPService;

/// A label that shows the store price of one product, or the sum of several in the first one's
/// currency, once the store's products are loaded.
class IAPTextPriceGetter : public engine::Behaviour {
public:
    std::vector<std::string> productIds;
    std::string loadingText;
    std::string errorText;
    engine::Ref<engine::ui::Text> text;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(IAPTextPriceGetter);

    void OnServicesInitialized();
    void UpdatePrice();

    IAPService* _iapService = nullptr;
};

/// A label of one product's price, written "1.99 EUR" once known; its text element is the
/// subclass's.
class AIAPPriceGetter : public engine::Behaviour {
public:
    std::string _productId;
    std::string _loadingText;
    /// The last price shown.
    float Price = 0;

    virtual void SetText(const std::string& value) = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(AIAPPriceGetter);

    void OnServicesInitialized();
    void UpdatePrice();

    IAPService* _iapService = nullptr;
};

class TextIAPPriceGetter : public AIAPPriceGetter {
public:
    void SetText(const std::string& value) override;

protected:
    void Awake() override;

private:
    REFLECT(TextIAPPriceGetter);

    engine::Ref<engine::ui::Text> _text;
};

/// A button that sells one store product: it opens the product's purchase funnel and buys it
/// through the purchase service when clicked. It keeps its record through a purchase in flight.
class AIAPPurchaseButton : public engine::Behaviour {
public:
    std::string location;
    std::string purchaseButtonSource;
    std::string productId;
    IAPContext purchaseContext;

    void SetProductId(const std::string& id);
    void ResetPurchaseData() { _purchaseData.reset(); }
    void SetContext(const IAPContext& context);
    /// Called at once when the service is known already.
    void OnInitialized(engine::Signal<>::Handler handler);
    void RemoveOnInitialized(const engine::Signal<>::Handler& handler);
    void OnButtonClick();
    engine::Task<IAPPurchaseDataPtr> PurchaseProduct();
    std::string GetLocalizedPrice() const;
    bool IsInitialized() const { return _iapService != nullptr; }

    engine::Signal<> OnInitializedEvent;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnStart() {}
    virtual void OnPurchaseStarted() = 0;
    virtual void OnPurchaseEnded(IAPPurchaseDataPtr record) = 0;

private:
    REFLECT(AIAPPurchaseButton);

    engine::Routine WaitForServices();
    engine::Task<void> Click();
    void MakeImpression();

    IAPService* _iapService = nullptr;
    bool _hasBeenClicked = false;
    IAPPurchaseDataPtr _purchaseData;
    engine::Routine _waiting;
};

/// The ready-made purchase button: a button, an optional price text and three events.
class TextIAPButton : public AIAPPurchaseButton {
public:
    engine::Ref<engine::ui::Button> _button;
    engine::Ref<engine::ui::Text> _priceText;
    std::string PurchaseType;
    std::string PurchaseGameConfigId;
    engine::BoundEvent OnPurchaseStart;
    engine::BoundEvent OnPurchaseSuccess;
    engine::BoundEvent OnPurchaseFailure;

protected:
    void OnStart() override;
    void OnPurchaseStarted() override;
    void OnPurchaseEnded(IAPPurchaseDataPtr record) override;

private:
    REFLECT(TextIAPButton);
};

/// The purchase service's developer tools: reset the saves, restore, and read or change the
/// lifetime amount spent.
class IAPManagerDebug : public engine::Behaviour {
public:
    float amountToAdd = 0;

    void ResetIAPSave();
    engine::Task<void> RestorePurchases();
    float TotalIapAmount() const;
    void SetTotalIapAmount(float amount);
    void AddTotalIAPAmount();
    void LogTotalIAPAmount();

protected:
    void Start() override;

private:
    REFLECT(IAPManagerDebug);

    engine::Routine WaitForService();

    IAPService* _iapService = nullptr;
    engine::Routine _waiting;
};

/// Marks a build without store purchases; it does nothing by itself.
class ChinaBuildDisabler : public engine::Behaviour {
private:
    REFLECT(ChinaBuildDisabler);
};

}  // namespace pellwick::iap
