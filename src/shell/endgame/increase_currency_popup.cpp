/*
 * Plays queued currency increases one after another, each as a pass of background shown, counters
 * lifted, delay, counter update, fade and lowering. OnOpen fills the queue and ShowNext starts the
 * ShowQueue routine, which takes increases from the front and closes the popup once none is left.
 * LiftCounters changes canvases and groups on objects that belong to the counters and records
 * their earlier state in a shared list; LowerCounters undoes it from that list. Every way out of
 * the popup therefore has to pass through LowerCounters.
 */
#include "shell/endgame/increase_currency_popup.h"

#include <algorithm>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "progression/road/trophy_road_endgame_animation.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::CallbackDelegate;
using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using State = uiflow::UIFlowManager::State;

void IncreaseCurrencyPopup::Awake() {
    AUIFlowBehaviour::Awake();
    for (const CurrencyToParticles& entry : currencyToParticles)
        if (entry.trophyParticlesController) entry.trophyParticlesController->DisableParticles();
    // Registered for the whole life of the object, not just while the popup is open; OnDestroy
    // takes it off again with a delegate built from the same object and method.
    UIFlowManager::AddListener(State::Close, UIIds::MainPage,
                               CallbackDelegate(this, &IncreaseCurrencyPopup::OnMainPageClosed));
}

void IncreaseCurrencyPopup::OnDestroy() {
    // The lifted canvases and groups sit on the counters' own objects, which may outlive this
    // popup, so they are put back before it goes.
    LowerCounters();
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::RemoveListener(
            State::Close, UIIds::MainPage,
            CallbackDelegate(this, &IncreaseCurrencyPopup::OnMainPageClosed));
    }
    AUIFlowBehaviour::OnDestroy();
}

void IncreaseCurrencyPopup::OnMainPageClosed(const Payload&) {
    // The home page can also close while this popup is not showing, and then there is nothing to
    // stop.
    if (UIFlowManager::IsOpened(Id())) Close();
}

void IncreaseCurrencyPopup::Close() {
    // The routine is stopped first, so it cannot resume after the wait it is in and go on with
    // counters already lowered or a queue already emptied.
    _currencySequence.Stop();
    LowerCounters();
    _currencyIncreaseEvents.clear();
    UIFlowManager::CloseElement(Id());
}

// Takes either a queue or a single increase. Null entries are dropped, and a payload that leaves
// nothing to show closes the popup at once. Increases still waiting from an earlier opening are
// discarded.
void IncreaseCurrencyPopup::OnOpen(const Payload& payload) {
    _currencyIncreaseEvents.clear();
    if (const Queue* queue = payload.TryAs<Queue>()) {
        // A copy: the sender may empty its own queue once it has handed it over.
        for (const auto& increase : *queue)
            if (increase) _currencyIncreaseEvents.push_back(increase);
        if (_currencyIncreaseEvents.empty()) {
            Close();
            return;
        }
        ShowNext();
        return;
    }
    // A null single increase falls through to the Close at the end, as does a payload of any other
    // type.
    if (const auto* single = payload.TryAs<std::shared_ptr<CurrencyIncreaseEvent>>()) {
        if (*single) {
            _currencyIncreaseEvents.push_back(*single);
            ShowNext();
            return;
        }
    }
    Close();
}

void IncreaseCurrencyPopup::ShowNext() {
    // A run already under way is stopped, so that only one routine takes from the queue and lifts
    // counters.
    _currencySequence.Stop();
    _currencySequence = ShowQueue();
}

engine::Routine IncreaseCurrencyPopup::ShowQueue() {
    while (!_currencyIncreaseEvents.empty()) {
        // The shared pointer is copied and popped before anything is shown: the increase stays
        // alive across the waits below, and Pending counts only those after it.
        const std::shared_ptr<CurrencyIncreaseEvent> increase = _currencyIncreaseEvents.front();
        _currencyIncreaseEvents.pop_front();
        // An increase that names no currency counts for the default one; if that is unset too, it
        // is skipped below.
        Currency* currency = increase->currency ? increase->currency.Get() : defaultCurrency.Get();
        CurrencyManager* currencies = CurrencyManager::Instance();
        const std::vector<CurrencyHolderRef>* held =
            currency && currencies ? currencies->GetCurrencyHolders(*currency) : nullptr;
        // Nothing to animate for a currency without a counter on screen.
        if (!held || held->empty()) continue;
        // The sequence works on the counters there at its start; one that goes while it runs
        // is passed by.
        const std::vector<CurrencyHolderRef> holders = *held;
        // Full again for each increase, since the fade of the one before left the background
        // transparent.
        if (backgroundCanvasGroup) backgroundCanvasGroup->SetAlpha(1);
        // The currency's burst flies while the counters wait, sized for the quantity; a
        // currency without one catches up as usual.
        TrophyParticlesController* particles = nullptr;
        // There is no break, so the last entry with a controller wins when a currency is listed
        // twice.
        for (const CurrencyToParticles& entry : currencyToParticles)
            if (entry.currency.Get() == currency && entry.trophyParticlesController)
                particles = entry.trophyParticlesController.Get();
        float emission = 0;
        // A quantity of zero or less starts no burst; emission then stays 0 and the extra wait
        // after the fade is left out.
        if (particles && increase->quantity > 0) {
            particles->EnableParticles(increase->quantity);
            emission = particles->EmissionTime(increase->quantity);
        }
        // The mark is set before the delay and taken off after the last wait. Each pass resolves
        // the references anew, because a counter can be destroyed during any of the waits.
        for (const CurrencyHolderRef& holder : holders)
            if (ICurrencyHolder* alive = holder.Get()) alive->SetIsBeingUpdated(true);
        LiftCounters(holders);
        co_await engine::WaitSeconds(std::chrono::duration<double>(initialDelay));
        for (const CurrencyHolderRef& holder : holders)
            if (ICurrencyHolder* alive = holder.Get()) alive->ForceUpdate();
        const double start = engine::Clock::Time();
        // With a duration of 1 and InQuad, half a second gives t = 0.5, eased 0.25, alpha 0.75.
        // Capping t at 1 makes the last step land exactly on the curve's end before the break.
        // Without a group, or with a duration of 0, the fade takes no time. The group is checked
        // again after each frame's wait.
        while (backgroundCanvasGroup && fadeDuration > 0) {
            const auto t =
                std::min(1.f, static_cast<float>((engine::Clock::Time() - start) / fadeDuration));
            backgroundCanvasGroup->SetAlpha(1.f - engine::animation::Evaluate(fadeEase, t));
            if (t >= 1.f) break;
            co_await engine::NextFrame{};
        }
        // This comes on top of the delay and the fade: 0.8 s, 1 s and an emission of 0.5 s hold
        // the counters up for about 2.3 s.
        if (emission > 0) co_await engine::WaitSeconds(std::chrono::duration<double>(emission));
        LowerCounters();
        for (const CurrencyHolderRef& holder : holders)
            if (ICurrencyHolder* alive = holder.Get()) alive->SetIsBeingUpdated(false);
    }
    // The element is closed directly because Close() would stop this very routine while it is
    // running. A queue whose increases were all skipped also ends here, without any wait.
    UIFlowManager::CloseElement(Id());
}

void IncreaseCurrencyPopup::LiftCounters(const std::vector<CurrencyHolderRef>& holders) {
    // Counters still lifted are restored first; otherwise the raised sorting order would be
    // recorded below as their own.
    LowerCounters();
    const auto* rect = dynamic_cast<const engine::ui::RectTransform*>(&GetTransform());
    const engine::ui::Canvas* veil = rect ? engine::ui::CanvasSystem::LayerOf(*rect) : nullptr;
    // One above the canvas that draws this popup: a veil at 20 puts the counters at 21. With no
    // canvas found the order is 1.
    const int above = (veil ? veil->SortingOrder() : 0) + 1;
    for (const CurrencyHolderRef& holder : holders) {
        auto* counter =
            holder.Get() ? dynamic_cast<engine::Component*>(holder.object.Get()) : nullptr;
        // Passes by a holder that has gone, or one that is not a component and so has no scene
        // object to put a canvas on.
        if (!counter) continue;
        engine::SceneObject& object = counter->GetSceneObject();
        LiftedCounter lifted;
        engine::ui::Canvas* canvas = object.GetComponent<engine::ui::Canvas>();
        lifted.addedCanvas = !canvas;
        if (!canvas) canvas = &object.AddComponent<engine::ui::Canvas>();
        // Read before the two setters below, since LowerCounters has no other source for the
        // earlier values.
        lifted.overrideSorting = canvas->OverrideSorting();
        lifted.sortingOrder = canvas->SortingOrder();
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(above);
        engine::ui::CanvasGroup* group = object.GetComponent<engine::ui::CanvasGroup>();
        lifted.addedGroup = !group;
        if (!group) group = &object.AddComponent<engine::ui::CanvasGroup>();
        lifted.blocksRaycasts = group->BlocksRaycasts();
        group->SetBlocksRaycasts(false);
        lifted.canvas = canvas;
        lifted.group = group;
        _lifted.push_back(std::move(lifted));
    }
}

// Can be called at any time and more than once: the list is emptied at the end, so a second call
// does nothing. Canvas and group are checked separately, as either may have been destroyed with
// its counter. Components added by LiftCounters are removed, those the counter had are kept.
void IncreaseCurrencyPopup::LowerCounters() {
    for (const LiftedCounter& lifted : _lifted) {
        if (engine::ui::Canvas* canvas = lifted.canvas.Get()) {
            canvas->SetOverrideSorting(lifted.overrideSorting);
            canvas->SetSortingOrder(lifted.sortingOrder);
            if (lifted.addedCanvas) engine::Object::Destroy(canvas);
        }
        if (engine::ui::CanvasGroup* group = lifted.group.Get()) {
            group->SetBlocksRaycasts(lifted.blocksRaycasts);
            if (lifted.addedGroup) engine::Object::Destroy(group);
        }
    }
    _lifted.clear();
}

REGISTER_TYPE(CurrencyToParticles) {
    type.Field("currency", &CurrencyToParticles::currency);
    type.Field("trophyParticlesController", &CurrencyToParticles::trophyParticlesController,
               engine::Optional);
}

REGISTER_TYPE(IncreaseCurrencyPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.IncreaseCurrencyPopup");
    type.Field("currencyToParticles", &IncreaseCurrencyPopup::currencyToParticles);
    type.Field("defaultCurrency", &IncreaseCurrencyPopup::defaultCurrency);
    // The Optional fields are those the code can do without: the numbers and the ease have
    // defaults in the class, and the canvas group is checked before each use.
    type.Field("initialDelay", &IncreaseCurrencyPopup::initialDelay, engine::Optional);
    type.Field("backgroundCanvasGroup", &IncreaseCurrencyPopup::backgroundCanvasGroup,
               engine::Optional);
    type.Field("fadeDuration", &IncreaseCurrencyPopup::fadeDuration, engine::Optional);
    type.Field("fadeEase", &IncreaseCurrencyPopup::fadeEase, engine::Optional);
}

}  // namespace game
