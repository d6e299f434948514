#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Canvas;
class CanvasGroup;
}  // namespace engine::ui

namespace game {

class Currency;
class CurrencyIncreaseEvent;
struct CurrencyHolderRef;
class TrophyParticlesController;

/// Which burst of particles flies to the counters of a currency.
struct CurrencyToParticles {
    engine::Ref<Currency> currency;
    engine::Ref<TrophyParticlesController> trophyParticlesController;
};

/// Shows currencies that grew outside the reward page (the crowns of a race while a tournament
/// runs): the counters, drawn above the dimmed background, catch up one increase after the other
/// while the background fades away, then the popup closes. It opens with one increase or a queue of
/// them; leaving the home page closes it.
class IncreaseCurrencyPopup : public uiflow::AUIFlowBehaviour {
public:
    using Queue = std::vector<std::shared_ptr<CurrencyIncreaseEvent>>;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::IncreaseCurrencyPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override { LowerCounters(); }

    /// Increases still to show after the one on screen.
    size_t Pending() const { return _currencyIncreaseEvents.size(); }

    engine::Ref<Currency> defaultCurrency;
    std::vector<CurrencyToParticles> currencyToParticles;
    float initialDelay = 0.8f;
    engine::Ref<engine::ui::CanvasGroup> backgroundCanvasGroup;
    float fadeDuration = 1;
    engine::animation::Ease fadeEase = engine::animation::Ease::InQuad;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(IncreaseCurrencyPopup);

    /// A counter drawn above the veil while it catches up: what was added to it for that, and
    /// what its own canvas and group were before.
    struct LiftedCounter {
        engine::Ref<engine::ui::Canvas> canvas;
        engine::Ref<engine::ui::CanvasGroup> group;
        bool addedCanvas = false;
        bool addedGroup = false;
        bool overrideSorting = false;
        int sortingOrder = 0;
        bool blocksRaycasts = true;
    };

    void ShowNext();
    /// Draws the counters above the veil, so that the veil dims the page and not them; their
    /// taps still go to the veil.
    void LiftCounters(const std::vector<CurrencyHolderRef>& holders);
    void LowerCounters();
    engine::Routine ShowQueue();
    void OnMainPageClosed(const uiflow::Payload& payload);
    void Close();

    std::deque<std::shared_ptr<CurrencyIncreaseEvent>> _currencyIncreaseEvents;
    engine::Routine _currencySequence;
    std::vector<LiftedCounter> _lifted;
};

}  // namespace game
