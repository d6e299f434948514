#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/currencies/currency_counter.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game::gamedata {
class UnlockCondition;
}

namespace game {

class Currency;
class QuickBumperUi;

/// The counter of one currency: its icon, its value, and optionally its base value, names and
/// the "+" buttons to the shop. It follows the inventory's quantity every frame, except for two
/// seconds after an animation showed another value. It listens to the currency asset, which
/// outlives the scene, and stops listening when destroyed.
class CurrencyUI : public ACurrencyCounter {
public:
    static constexpr float DELAY_BEFORE_RE_UPDATING_AFTER_VISUAL_UPDATE = 2.0f;

    Currency* LinkedCurrency() const override { return linkedCurrency.Get(); }
    engine::ui::Image* CurrencyImage() const { return currencyImage.Get(); }
    engine::ui::Text* CurrencyValueText() const { return currencyValueText.Get(); }

    void UpdateUI();
    void LightUpdateUI();
    /// Shows `amount` for the next two seconds of real time.
    void UpdateCurrencyVisually(int32_t amount);
    /// Writes the amount when it differs from the last one written.
    virtual void TryUpdateCurrencyUI(int32_t amount);

    engine::Ref<Currency> linkedCurrency;
    engine::Ref<engine::ui::Image> currencyImage;
    engine::Ref<engine::ui::Text> currencyValueText;
    engine::Ref<engine::ui::Text> currencyBaseValueText;
    engine::Ref<engine::ui::Text> currencyNameText;
    engine::Ref<engine::ui::Text> currencyShortNameText;
    std::vector<engine::Ref<engine::SceneObject>> shopButtons;
    /// The feature unlock that shows the shop buttons; none keeps them hidden.
    engine::Ref<gamedata::UnlockCondition> plusButtonUnlockCondition;
    engine::Ref<engine::SceneObject> mainContainer;
    engine::Ref<QuickBumperUi> currencyQuickBumperUi;
    QuickBumperUi* CurrencyQuickBumperUi() const { return currencyQuickBumperUi.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(CurrencyUI);

    void Refresh(bool full);

    double _lastOverrideTextTime = -1000;
    int32_t _lastCurrencyValue = -1;
    bool _listening = false;
};

}  // namespace game
