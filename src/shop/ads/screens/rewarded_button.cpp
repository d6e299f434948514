/*
 * Ties a UI button to the ads service's rewarded video. In the base class, enabling sends an
 * impression, subscribes to load and close events and sets whether the button can be clicked;
 * later events repeat only that last step. A click runs Show(), which awaits the video and passes
 * the outcome to AdEnded and then OnRewardedAdEnded. The AdData gained from the impression is what
 * the show needs, and it is dropped when the show ends or the button is disabled.
 */
#include "shop/ads/screens/rewarded_button.h"

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/widgets/button.h"
#include "services/core/services_manager.h"
#include "shop/ads/service/ads_config.h"
#include "shop/ads/service/ads_service.h"

namespace pellwick::ads {

// Looks the service up on first use and again while the reference is empty, so the result can be
// null and callers check it.
AdsService* ARewardedButton::Ads() {
    if (!_adsService)
        _adsService = services::ServicesManager::Instance().GetService<AdsService>(true);
    return _adsService.Get();
}

void ARewardedButton::Awake() {
    if (rewardedButton) rewardedButton->onClick.Add(this, &ARewardedButton::OnButtonClick);
}

void ARewardedButton::OnEnable() {
    SendRewardedButtonImpression();
    SubscribeRewardedAdStateEvents();
    // Needed on each enable, because load and close events that came while the button was disabled
    // were not heard.
    SetRewardedButtonInteractability();
}

void ARewardedButton::OnDisable() {
    _adData.reset();
    UnSubscribeRewardedAdStateEvents();
}

void ARewardedButton::SendRewardedButtonImpression() {
    // While data is held no second impression goes out. Show() relies on this: its call sends one
    // only if none is pending, as on a second click after the first show cleared the data.
    if (_adData) return;
    AdsService* ads = Ads();
    if (!ads) return;
    _adData = ads->SendRewardedButtonImpression(location, GetRewardedButtonInteractability(), "",
                                                GetContext());
}

void ARewardedButton::SubscribeRewardedAdStateEvents() {
    AdsService::OnRewardedLoaded().Add(this, &ARewardedButton::OnLoaded);
    AdsService::OnRewardedClosed().Add(this, &ARewardedButton::OnClosed);
    const AdsConfig* config = AdsConfig::Instance();
    if (config && config->EnableFallingToInterstitial()) {
        AdsService::OnInterstitialLoaded().Add(this, &ARewardedButton::OnLoaded);
        AdsService::OnInterstitialClosed().Add(this, &ARewardedButton::OnClosed);
    }
}

// The interstitial handlers are removed without asking the config, because the fall-back switch
// can change after OnEnable (RemoteAdsConfigDTO::CopyTo writes it).
void ARewardedButton::UnSubscribeRewardedAdStateEvents() {
    AdsService::OnRewardedLoaded().Remove(this, &ARewardedButton::OnLoaded);
    AdsService::OnRewardedClosed().Remove(this, &ARewardedButton::OnClosed);
    AdsService::OnInterstitialLoaded().Remove(this, &ARewardedButton::OnLoaded);
    AdsService::OnInterstitialClosed().Remove(this, &ARewardedButton::OnClosed);
}

bool ARewardedButton::GetRewardedButtonInteractability() const {
    return rewardedButton && rewardedButton->Interactable();
}

void ARewardedButton::SetRewardedButtonInteractability() {
    AdsService* ads = Ads();
    const bool ready = ads && ads->IsAdReady(AD_TYPE::REWARDED);
    if (rewardedButton) rewardedButton->SetInteractable(ready);
    // Listeners hear changes only. The state starts as false, so a first check that finds no ad
    // ready raises nothing.
    if (ready != _lastState) {
        _lastState = ready;
        StateChanged.Invoke(ready);
    }
}

void ARewardedButton::OnButtonClick() {
    if (!GetRewardedButtonInteractability()) return;
    Show();
}

engine::Task<void> ARewardedButton::Show() {
    SendRewardedButtonImpression();
    Clicked.Invoke();
    OnRewardedAdStarted();
    // This outcome stands when there is no service or no impression data, so AdEnded still fires
    // for that click.
    AD_STATUS status = AD_STATUS::FAILURE_DEFINITE;
    if (AdsService* ads = Ads(); ads && _adData) status = co_await ads->ShowRewarded(*_adData, {});
    // Cleared before the listeners run, so that one of them can send a new impression instead of
    // stopping at the held data.
    _adData.reset();
    AdEnded.Invoke(status);
    OnRewardedAdEnded(status);
}

void ShopRewardedButton::Awake() { location = "Shop"; }

void ShopRewardedButton::OnRewardedAdStarted() {
    engine::Log::Info("OnRewardedAdStarted", "ShopRewardedButton");
}

void ShopRewardedButton::OnRewardedAdEnded(AD_STATUS) {
    engine::Log::Info("OnRewardedAdEnded", "ShopRewardedButton");
}

ContextMap ShopRewardedButton::GetContext() {
    ContextMap context;
    context["custom-key"] = std::string("custom-value");
    return context;
}

REGISTER_TYPE(ARewardedButton, engine::Behaviour) {
    type.FullName("Pellwick.Ads.ARewardedButton");
    type.Field("location", &ARewardedButton::location);
    type.Field("rewardedButton", &ARewardedButton::rewardedButton, engine::Optional);
}

REGISTER_TYPE(ShopRewardedButton, ARewardedButton) {
    type.FullName("Pellwick.Ads.ShopRewardedButton");
    // Registered by name so that it can be bound from data; with OnEnable empty in this class, it
    // is what sends the impression ahead of a click.
    type.Method("OnAnimationsCompleted", &ShopRewardedButton::OnAnimationsCompleted);
}

}  // namespace pellwick::ads
