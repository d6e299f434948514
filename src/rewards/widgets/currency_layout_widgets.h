#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"
#include "race/runtime/hud/collectible_quantity_display.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class CanvasGroup;
class LayoutElement;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game::uiflow {
class UIConfig;
}

namespace game::events {
class EventBusScriptable;
}
namespace game {
struct CollectibleGameplayCollectEvent;
}

namespace game {

class Currency;
class RefreshableCurrency;

/// A short scale bump of a counter's icon when a currency item lands on it; bumps closer than
/// `minBumpDelay` merge into one.
class QuickBumperUi : public engine::Behaviour {
public:
    void Bump();

private:
    REFLECT(QuickBumperUi);

    float bumpScale = 1.3f;
    float bumpResetForce = 0.7f;
    float minBumpDelay = 0.05f;
    // Far back, so that a bump in the first moments of a game is not taken for a repeat.
    double _lastBumpTime = -1000;
};

/// A holder of currency counters that slides in from above when its screen opens animated, and
/// slides out before it closes.
class CurrencyUiFlowElement : public uiflow::AUIFlowBehaviour {
public:
    /// Asks an animated opening or closing.
    struct CurrencyAnimParam {
        bool isAnimated = false;
    };
    /// The element's own final close, once it has slid out.
    struct CloseParam {
        engine::Ref<uiflow::UIConfig> currencyUiConfig;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override;
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

protected:
    void Start() override;

private:
    REFLECT(CurrencyUiFlowElement);

    void KillCloseTween();
    void OnSlidOut();

    engine::Ref<engine::ui::RectTransform> holder;
    engine::Ref<uiflow::UIConfig> currencyUiConfig;
    glm::vec3 _hideLocalPosition{0, 0, 0};
    glm::vec3 _defaultLocalPosition{0, 0, 0};
    engine::animation::Sequence _closeTweenAnimation;
};

/// The count of an event banner's refillable currency against its maximum.
class EventBannerCurrencyUI : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uIIds; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}
    void UpdateUI(int32_t amount);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(EventBannerCurrencyUI);

    uiflow::UIIds uIIds = uiflow::UIIds::None;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<RefreshableCurrency> linkedCurrency;
    bool _listening = false;
};

/// Narrows a row of counters to the counters that are visible when its screen opens.
class DynamicCurrenciesLayoutGroup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override;
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}
    int32_t VisibleCount() const { return _childCount; }

protected:
    void Awake() override;

private:
    REFLECT(DynamicCurrenciesLayoutGroup);

    engine::Routine Resize();

    engine::Ref<uiflow::UIConfig> linkedConfig;
    float size = 375.2f;
    std::vector<engine::Ref<engine::ui::CanvasGroup>> toCheckCanvasGroups;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    float baseSize = 0;
    int32_t _newChildCount = 0;
    int32_t _childCount = 0;
    engine::Routine _routine;
};

/// Gives the ticket row the width of the ticket counters that are active.
class DynamicTicketLayoutElement : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override;
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}
    int32_t ActiveCount() const { return _currentChildCount; }

private:
    REFLECT(DynamicTicketLayoutElement);

    engine::Routine Resize();
    int32_t CountActiveChildren() const;

    engine::Ref<uiflow::UIConfig> linkedConfig;
    engine::Ref<engine::ui::LayoutElement> selfLayoutElement;
    int32_t _previousChildCount = 0;
    int32_t _currentChildCount = 0;
    engine::Routine _routine;
};

/// Shows a temporary event currency's counter only while it can be displayed.
class TemporaryCurrencyDisplayHandler : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override;
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

private:
    REFLECT(TemporaryCurrencyDisplayHandler);

    engine::Ref<uiflow::UIConfig> linkedConfig;
    engine::Ref<Currency> temporaryCurrency;
    engine::Ref<engine::SceneObject> temporaryCurrencyMainHolder;
    engine::Ref<engine::ui::LayoutElement> layoutElement;
    engine::Ref<engine::SceneObject> holderObject;
};

/// The "+N" label of a collected item in the race.
class CollectibleQuantityUIController : public ACollectibleQuantityDisplay {
public:
    void UpdateQuantity(int32_t quantity) override;

private:
    REFLECT(CollectibleQuantityUIController);

    engine::Ref<engine::ui::Text> text;
    int32_t _quantity = 1;
};

/// The count of currency collected in a power-grind race, shown while its screen is open.
class CurrencyUpdator : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiConfigId; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void UpdateCurrency(CollectibleGameplayCollectEvent event);

protected:
    void OnDestroy() override;

private:
    REFLECT(CurrencyUpdator);

    engine::Ref<events::EventBusScriptable> eventBusScriptable;
    engine::BoundEvent currencyChanged;
    engine::Ref<engine::ui::Text> text;
    uiflow::UIIds uiConfigId = uiflow::UIIds::None;
    bool _listening = false;
};

}  // namespace game
