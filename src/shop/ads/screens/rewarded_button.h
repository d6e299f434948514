#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "shop/ads/controllers/ad_data.h"

namespace engine::ui {
class Button;
}

namespace pellwick::ads {

class AdsService;

/// The ads package's rewarded-video button: interactable while a rewarded video (or, with the
/// fall-back, an interstitial) is ready, it sends its impression and shows the video on a click;
/// `AdEnded` tells the outcome, SUCCESS_REWARD when the reward was earned.
class ARewardedButton : public engine::Behaviour {
public:
    engine::Signal<> Clicked;
    engine::Signal<bool> StateChanged;
    engine::Signal<AD_STATUS> AdEnded;

    void SendRewardedButtonImpression();
    void ResetAdData() { _adData.reset(); }
    bool GetRewardedButtonInteractability() const;

    std::string location;
    engine::Ref<engine::ui::Button> rewardedButton;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void SubscribeRewardedAdStateEvents();
    virtual void UnSubscribeRewardedAdStateEvents();
    virtual void SetRewardedButtonInteractability();
    virtual void OnButtonClick();
    virtual void OnRewardedAdStarted() {}
    virtual void OnRewardedAdEnded(AD_STATUS status) {}
    virtual ContextMap GetContext() { return {}; }

    AdsService* Ads();

private:
    REFLECT(ARewardedButton);
    engine::Task<void> Show();
    void OnLoaded(const AdResponse&) { SetRewardedButtonInteractability(); }
    void OnClosed(const std::string&, const AdResponse&) { SetRewardedButtonInteractability(); }

    std::optional<AdData> _adData;
    engine::Ref<AdsService> _adsService;
    bool _lastState = false;
};

/// The shop's rewarded button: its impression waits for the screen's animations.
class ShopRewardedButton : public ARewardedButton {
public:
    /// Bound to the end of the screen's opening animations.
    void OnAnimationsCompleted() { SendRewardedButtonImpression(); }

protected:
    void Awake() override;
    void OnEnable() override {}
    void OnRewardedAdStarted() override;
    void OnRewardedAdEnded(AD_STATUS status) override;
    ContextMap GetContext() override;

private:
    REFLECT(ShopRewardedButton);
};

}  // namespace pellwick::ads
