/*
 * Plays a currency gain as icons that fly to the currency's counter, and brings up the screen
 * holding that counter when it is not open. AddMagnetCurrencies announces the flight, grants the
 * resource, and sets the counter back to the number it showed before, so each landing icon can
 * move it part of the way to the real value. Progress is kept per currency, so overlapping flights
 * of one currency share a single count and target. The controller listens to the start and end
 * events, and closes at the end only the screens it opened itself.
 */
#include "rewards/magnet/currency_magnet.h"

#include <algorithm>
#include <cmath>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/settings/haptic_manager.h"
#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "rewards/magnet/magnet_icons.h"
#include "rewards/widgets/currency_layout_widgets.h"
#include "rewards/widgets/currency_ui.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::rewards {
namespace {

constexpr const char* LOG_EMITTER = "CurrencyMagnetItemManager";

using uiflow::UIFlowManager;

}  // namespace

void CurrencyMagnetCountIndicator::Display(int32_t count, glm::vec3 position) {
    // The number shown is the whole gain of one flight, such as "+5", and does not change as icons
    // land.
    if (currencyCountText) currencyCountText->SetText("+" + std::to_string(count));
    if (animation && !spawnTextAnimation.empty()) animation->Play(spawnTextAnimation);
    GetTransform().SetPosition(position);
}

// ---- Currency flights ----

CurrencyMagnetItemManager* CurrencyMagnetItemManager::Instance() {
    return RunningManager<CurrencyMagnetItemManager>();
}

void CurrencyMagnetItemManager::OnStart() {
    // Both managers are looked up on first use rather than here, so starting does not depend on
    // them being ready.
    _currencyManager = engine::Lazy<CurrencyManager>([] { return CurrencyManager::Instance(); });
    _inventoryManager =
        engine::Lazy<InventoryManager>([] { return InventoryManager::Instance(); });
    // The hooks capture copies of these two references instead of the manager itself. Without a
    // template the create hook yields an empty reference, which is why the other hooks and the
    // users of the pool test the indicator first.
    engine::Ref<engine::Transform> holder = currencyMagnetCountHolder;
    engine::Ref<CurrencyMagnetCountIndicator> original = currencyMagnetCountIndicatorTemplate;
    IndicatorPool::Hooks hooks;
    hooks.create = [holder, original]() -> engine::Ref<CurrencyMagnetCountIndicator> {
        if (!original) return {};
        engine::SceneObject& copy =
            engine::SceneObject::Instantiate(original->GetSceneObject(), holder.Get());
        copy.SetName("CountIndicator");
        return engine::Ref<CurrencyMagnetCountIndicator>(
            copy.GetComponent<CurrencyMagnetCountIndicator>());
    };
    hooks.onTake = [](engine::Ref<CurrencyMagnetCountIndicator>& indicator) {
        if (indicator) indicator->GetSceneObject().SetActive(true);
    };
    hooks.onRelease = [](engine::Ref<CurrencyMagnetCountIndicator>& indicator) {
        if (indicator) indicator->GetSceneObject().SetActive(false);
    };
    hooks.onDestroy = [](engine::Ref<CurrencyMagnetCountIndicator>& indicator) {
        // Destroys the whole copied scene object, since removing the component alone would leave
        // the copy under the holder.
        if (indicator) engine::Object::Destroy(&indicator->GetSceneObject());
    };
    _currencyCountIndicatorPool = std::make_unique<IndicatorPool>(std::move(hooks), 4, 100);
    SetIsStarted(true);
}

// Null until a currency has had a flight with a counter. The entry is kept after landing, so a
// non-null result does not mean icons are in the air: check remainingParticleCount for that.
const CurrencyMagnetItemManager::CurrencyProgress* CurrencyMagnetItemManager::GetProgress(
    const Currency& currency) const {
    const auto found = _progressByCurrency.find(&currency);
    return found == _progressByCurrency.end() ? nullptr : &found->second;
}

void CurrencyMagnetItemManager::AddMagnetCurrencies(ResourcePtr resource,
                                                    engine::Ref<engine::Transform> start,
                                                    InventoryAnalyticsParams analytics,
                                                    bool addCurrency) {
    if (!resource) return;
    // Every path past the null check calls this once, and it must stay so, because the analytics
    // are moved out on the call. With addCurrency false nothing is granted, so a fresh flight has
    // equal start and target values and its icons land without moving the counter.
    const auto grant = [&] {
        if (!addCurrency) return;
        if (InventoryManager* inventory = _inventoryManager.Get())
            inventory->AddResourceToInventory(resource, RewardsVisibilityParams{},
                                              std::move(analytics));
        else
            engine::Log::Error("No inventory to grant " + resource->ResourceId(), LOG_EMITTER);
    };
    CurrencyManager* currencies = _currencyManager.Get();
    // A missing manager also leaves the currency null, so the return below covers both cases and
    // the manager can be used freely after it. The resource is still granted, but neither event is
    // raised.
    Currency* currency = currencies ? currencies->GetCurrencyFromResource(*resource) : nullptr;
    if (!currency) {
        engine::Log::Error("No currency to fly for " + resource->ResourceId(), LOG_EMITTER);
        grant();
        return;
    }
    // Raised before the counter is looked up, so that a screen opened by a listener has the chance
    // to register its counter first.
    OnStartAddMagnetCurrencies.Invoke(*currency);
    ACurrencyCounter* registered = nullptr;
    const int32_t quantity = resource->Quantity();
    // Without a counter on screen, or with nothing to fly, the gain is granted all the same and
    // the flight ends at once, so that nobody waits for icons that never land.
    CurrencyUI* counter = currencies->TryGetCurrencyUI(*currency, registered)
                              ? dynamic_cast<CurrencyUI*>(registered)
                              : nullptr;
    // A registered counter that is not a CurrencyUI counts as no counter.
    if (!counter || quantity <= 0 || !magnetIconManager) {
        grant();
        OnEndAddMagnetCurrencies.Invoke(*currency);
        return;
    }
    auto [entry, created] = _progressByCurrency.try_emplace(currency, CurrencyProgress{});
    CurrencyProgress& progress = entry.value();
    // The baseline must be read before the grant, while the value is still the old one. If icons
    // of an earlier flight are still in the air, the number on screen is kept, so the counter does
    // not jump ahead of them.
    if (created || progress.remainingParticleCount == 0) {
        progress.targetCurrencyValue = currency->CurrentValue();
        progress.currentCurrencyValue = progress.targetCurrencyValue;
        progress.remainingParticleCount = 0;
    }
    grant();

    // Icons aim at the counter's image, or at the counter itself when it has no image.
    engine::Ref<engine::Transform> target =
        counter->CurrencyImage() ? engine::Ref<engine::Transform>(&counter->CurrencyImage()->GetTransform())
                                 : engine::Ref<engine::Transform>(&counter->GetTransform());
    // Without a start the "+N" text appears at the world origin, while the flight receives the
    // empty start as it is.
    const glm::vec3 from = start ? start->Position() : glm::vec3(0);
    std::shared_ptr<MagnetIconAnimator> flight = magnetIconManager->StartMagnet(
        currency->currencyIcon, quantity, start, target, magnetIconManager->GetDefaultProfile());
    engine::Ref<CurrencyMagnetCountIndicator> indicator;
    if (_currencyCountIndicatorPool) indicator = _currencyCountIndicatorPool->Get();
    if (indicator) indicator->Display(quantity, from);

    // The grant has already raised the real value, so the counter is put back to the number it had
    // reached. Example: from 100, a gain of 5 sets the target to 105 with 5 icons due. After two
    // land it shows 102 with 3 due; a further gain of 10 then makes the target 115 with 13 due,
    // still 1 per icon.
    currency->UpdateCurrencyVisually(progress.currentCurrencyValue);
    progress.targetCurrencyValue = currency->CurrentValue();
    progress.remainingParticleCount += quantity;

    engine::Ref<CurrencyUI> counterRef(counter);
    const engine::CallbackKey key(flight.get());
    flight->onItemAnimationEnd.Add(this, key, [this, currency, counterRef](int32_t, int32_t) {
        OnIconLanded(currency, counterRef.Get());
    });
    // The indicator belongs to this one flight and is handed back when that flight ends, even if
    // others of the same currency go on.
    flight->onGlobalAnimationEnd.Add(this, key, [this, currency, indicator](int32_t) {
        OnFlightEnded(currency, indicator);
    });
}

void CurrencyMagnetItemManager::OnIconLanded(Currency* currency, CurrencyUI* counter) {
    auto found = _progressByCurrency.find(currency);
    if (found == _progressByCurrency.end()) return;
    CurrencyProgress& progress = found.value();
    // Each icon takes an equal share of what is left, and the last one takes all of it, so
    // rounding never leaves a gap. With 5 to go and 2 icons due, the first step is 2.5, rounded to
    // the even 2, and the last adds 3. A landing with none due goes straight to the target.
    const float share =
        progress.remainingParticleCount > 0 ? std::min(1.0f, 1.0f / progress.remainingParticleCount)
                                            : 1.0f;
    const float step =
        float(progress.targetCurrencyValue - progress.currentCurrencyValue) * share;
    progress.currentCurrencyValue +=
        int32_t(engine::RoundHalfToEven(step));
    progress.remainingParticleCount = std::max(0, progress.remainingParticleCount - 1);
    currency->UpdateCurrencyVisually(progress.currentCurrencyValue);
    if (QuickBumperUi* bumper = counter ? counter->CurrencyQuickBumperUi() : nullptr) bumper->Bump();
    haptic::HapticManager::SetHaptic(haptic::HapticFeedbackType::ImpactLight);
}

void CurrencyMagnetItemManager::OnFlightEnded(
    Currency* currency, engine::Ref<CurrencyMagnetCountIndicator> indicator) {
    if (indicator && _currencyCountIndicatorPool) _currencyCountIndicatorPool->Release(indicator);
    const auto found = _progressByCurrency.find(currency);
    // Other icons of this currency are still due, so the final value and the end event are left to
    // a later flight's end. Ending here would close the counter screen under them.
    if (found != _progressByCurrency.end() && found->second.remainingParticleCount > 0) return;
    // Finishes on the real value, which also takes in changes made since the last grant was
    // recorded.
    currency->UpdateCurrencyVisually(currency->CurrentValue());
    OnEndAddMagnetCurrencies.Invoke(*currency);
}

// ---- Counter screens ----

void CurrencyAutomaticUiController::Start() {
    engine::Behaviour::Start();
    // An assigned manager wins; otherwise the one on the same scene object is used. With neither,
    // no flight events reach this controller.
    if (!currencyMagnetItemManager)
        currencyMagnetItemManager = engine::Ref<CurrencyMagnetItemManager>(
            GetSceneObject().GetComponent<CurrencyMagnetItemManager>());
    if (CurrencyMagnetItemManager* manager = currencyMagnetItemManager.Get()) {
        manager->OnStartAddMagnetCurrencies.Add(this, &CurrencyAutomaticUiController::OnStartFlight);
        manager->OnEndAddMagnetCurrencies.Add(this, &CurrencyAutomaticUiController::OnEndFlight);
    }
    if (UIFlowManager::ConfigsSet())
        UIFlowManager::AddListener(
            UIFlowManager::State::Open, uiflow::UIIds::NewCurrencies,
            uiflow::CallbackDelegate(this, &CurrencyAutomaticUiController::CloseCurrentCurrencyConfigs));
    // Entries lacking a currency or a screen are skipped, and if a currency is listed twice the
    // last entry wins.
    for (const UiConfigFromCurrency& entry : uiConfigFromCurrencyList)
        if (entry.currency && entry.uIConfig)
            _uiConfigFromCurrency.insert_or_assign(entry.currency.Get(), entry.uIConfig);
    _animatedCurrencyAnimParam.isAnimated = true;
}

void CurrencyAutomaticUiController::OnDestroy() {
    if (CurrencyMagnetItemManager* manager = currencyMagnetItemManager.Get()) {
        manager->OnStartAddMagnetCurrencies.Remove(this,
                                                   &CurrencyAutomaticUiController::OnStartFlight);
        manager->OnEndAddMagnetCurrencies.Remove(this, &CurrencyAutomaticUiController::OnEndFlight);
    }
    // The delegate is built from the same object and method as in Start, so that it matches the
    // listener added there.
    if (UIFlowManager::ConfigsSet())
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Open, uiflow::UIIds::NewCurrencies,
            uiflow::CallbackDelegate(this, &CurrencyAutomaticUiController::CloseCurrentCurrencyConfigs));
    engine::Behaviour::OnDestroy();
}

void CurrencyAutomaticUiController::OnStartFlight(Currency& currency) {
    const auto configured = _uiConfigFromCurrency.find(&currency);
    if (configured == _uiConfigFromCurrency.end() || !configured->second) return;
    uiflow::UIConfig& config = *configured->second;
    const auto closing = std::find_if(_closingUiConfigs.begin(), _closingUiConfigs.end(),
                                      [&](const auto& ref) { return ref.Get() == &config; });
    const bool open = config.Opened();
    // A screen already open and not on its way out is left alone and not recorded, so OnEndFlight
    // will not close a screen that something else opened. One that is still closing is opened
    // again and recorded.
    if (open && closing == _closingUiConfigs.end()) return;
    UIFlowManager::OpenElement(config, uiflow::Payload::Of(_animatedCurrencyAnimParam),
                               uiflow::OpenType::DEFAULT);
    _forcedOpenedConfigFromCurrency.insert_or_assign(&currency, configured->second);
    if (closing != _closingUiConfigs.end()) _closingUiConfigs.erase(closing);
}

void CurrencyAutomaticUiController::OnEndFlight(Currency& currency) {
    const auto opened = _forcedOpenedConfigFromCurrency.find(&currency);
    if (opened == _forcedOpenedConfigFromCurrency.end()) return;
    engine::Ref<uiflow::UIConfig> config = opened->second;
    // The record goes first, so the end of a flight closes the screen at most once per forced
    // opening, even when the screen is found closed already.
    _forcedOpenedConfigFromCurrency.erase(opened);
    if (!config || !config->Opened()) return;
    // Listed before the close is requested, so a flight starting meanwhile sees that the screen is
    // leaving although it still counts as open.
    _closingUiConfigs.push_back(config);
    UIFlowManager::AddListener(
        UIFlowManager::State::Close, *config,
        uiflow::CallbackDelegate(this, &CurrencyAutomaticUiController::OnCounterScreenClosed));
    UIFlowManager::CloseElement(*config, uiflow::Payload::Of(_animatedCurrencyAnimParam));
}

void CurrencyAutomaticUiController::OnCounterScreenClosed(const uiflow::Payload&) {
    // The payload is ignored: any close notice sweeps the whole list, dropping screens that are
    // closed or no longer exist.
    std::erase_if(_closingUiConfigs, [](const engine::Ref<uiflow::UIConfig>& config) {
        return !config || config->State() == uiflow::UIConfig::StateEnum::CLOSED;
    });
}

// Runs when the NewCurrencies screen opens. Clearing the records means that flights still in the
// air find nothing to close when they end.
void CurrencyAutomaticUiController::CloseCurrentCurrencyConfigs(const uiflow::Payload&) {
    for (const auto& [currency, config] : _forcedOpenedConfigFromCurrency) {
        if (!config || config->State() == uiflow::UIConfig::StateEnum::CLOSED) continue;
        UIFlowManager::CloseElement(config->Id(), {}, true);
    }
    _forcedOpenedConfigFromCurrency.clear();
}

REGISTER_TYPE(CurrencyMagnetProfile, engine::Object) {
    type.FullName("Game.Rewards.CurrencyMagnetProfile");
    type.Field("maxMagnetCurrencies", &CurrencyMagnetProfile::maxMagnetCurrencies,
               engine::Optional);
}

REGISTER_TYPE(CurrencyMagnetCountIndicator, engine::Behaviour) {
    type.FullName("Game.Rewards.CurrencyMagnetCountIndicator");
    type.Field("currencyCountText", &CurrencyMagnetCountIndicator::currencyCountText);
    type.Field("animation", &CurrencyMagnetCountIndicator::animation, engine::Optional);
    type.Field("spawnTextAnimation", &CurrencyMagnetCountIndicator::spawnTextAnimation,
               engine::Optional);
}

REGISTER_TYPE(CurrencyMagnetItemManager, AMonoManager) {
    type.FullName("Game.Rewards.CurrencyMagnetItemManager");
    type.Field("currencyMagnetProfile", &CurrencyMagnetItemManager::currencyMagnetProfile,
               engine::Optional);
    type.Field("magnetIconManager", &CurrencyMagnetItemManager::magnetIconManager);
    type.Field("currencyMagnetCountIndicatorTemplate",
               &CurrencyMagnetItemManager::currencyMagnetCountIndicatorTemplate);
    type.Field("currencyMagnetCountHolder", &CurrencyMagnetItemManager::currencyMagnetCountHolder);
}

// One pair of the controller's list; Start uses it only when both halves are set.
REGISTER_TYPE(UiConfigFromCurrency) {
    type.FullName("Game.Rewards.UiConfigFromCurrency");
    type.Field("currency", &UiConfigFromCurrency::currency);
    type.Field("uIConfig", &UiConfigFromCurrency::uIConfig);
}

REGISTER_TYPE(CurrencyAutomaticUiController, engine::Behaviour) {
    type.FullName("Game.Rewards.CurrencyAutomaticUiController");
    // Optional because Start can find the manager on the controller's own scene object.
    type.Field("currencyMagnetItemManager",
               &CurrencyAutomaticUiController::currencyMagnetItemManager, engine::Optional);
    type.Field("uiConfigFromCurrencyList",
               &CurrencyAutomaticUiController::uiConfigFromCurrencyList, engine::Optional);
}

}  // namespace game::rewards
