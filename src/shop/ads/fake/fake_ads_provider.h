#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/async/completion_source.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "services/core/service.h"
#include "shop/ads/controllers/ads_provider.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
class Toggle;
}  // namespace engine::ui
namespace pellwick::data::timer {
class GameTimerService;
}

namespace pellwick::ads {

class FakeAdsProvider;

/// The fake provider's settings ("PellwickServices/Ads/FakeAdsProviderSettings"): which formats
/// it has, how long a load takes, how long a full-screen mock-up counts down, the two mock-up
/// prefabs, and the address at which the desktop's ad network starts.
class FakeAdsProviderConfig : public engine::Object {
public:
    static constexpr const char* FOLDER = "PellwickServices/Ads";
    static constexpr const char* NAME = "FakeAdsProviderSettings";

    /// The settings, or null with an error when they or one of their views are missing.
    static FakeAdsProviderConfig* Instance();

    bool RewardedAvailable() const { return rewardedAvailable; }
    bool InterstitialAvailable() const { return interstitialAvailable; }
    bool BannerAvailable() const { return bannerAvailable; }
    float LoadingTime() const { return loadingTime; }
    float DisplayTime() const { return displayTime; }
    const std::string& FullScreenView() const { return fullScreenView; }
    const std::string& BannerView() const { return bannerView; }
    const std::string& NetworkAddress() const { return networkAddress; }

    bool rewardedAvailable = true;
    bool interstitialAvailable = true;
    bool bannerAvailable = true;
    float loadingTime = 1;
    float displayTime = 3;
    std::string fullScreenView;  // address of a FakeAdsDisplayer prefab
    std::string bannerView;      // address of a FakeAdsDisplayer prefab
    std::string networkAddress;

private:
    REFLECT(FakeAdsProviderConfig);
};

/// The fake provider's mechanism: it never reports revenue.
class EditorAdMechanism : public AbstractAdMechanism {};

/// An ad network without an SDK: loads succeed after `loadingTime` for the formats it has, and
/// a display shows a mock-up on screen. A full-screen mock-up counts down and is closed by the
/// player, who chooses success or failure; the banner mock-up is a strip at an edge of the safe
/// area. At most one full-screen mock-up shows at a time. A service of the process; it does not
/// hand itself to the ads service. Main thread only.
class FakeAdsProvider : public services::Service,
                        public services::IServiceWithDependencies,
                        public AbstractAdsProvider {
public:
    FakeAdsProvider();
    ~FakeAdsProvider() override;

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}
    std::vector<services::ServiceClass> GetDependencyClasses() override;

    bool IsReady() override { return true; }
    bool IsInterstitialReady() override;
    bool IsRewardedReady() override;
    bool IsBannerReady() override;
    bool IsInterstitialIdSetup() override { return IsInterstitialReady(); }
    bool IsRewardedIdSetup() override { return IsRewardedReady(); }
    bool IsBannerIdSetup() override { return IsBannerReady(); }
    engine::Task<AdResponse> LoadInterstitial() override;
    engine::Task<AdResponse> LoadRewarded() override;
    engine::Task<AdResponse> LoadBanner() override;
    engine::Task<AdResponse> DisplayInterstitial() override;
    engine::Task<AdResponse> DisplayRewarded() override;
    engine::Task<AdResponse> DisplayBanner() override;
    engine::Task<AdResponse> HideBanner() override;
    AbstractAdMechanism& GetAdMechanism(AD_TYPE adType) override;

    float DurationBeforeDisplayingAdCloseButton() const;
    /// The player closed a mock-up: both flags give SuccessReward, success alone Success,
    /// neither FailureDefinite.
    void CloseFakeAd(bool success, bool reward);
    /// Whether a full-screen mock-up shows now.
    bool IsShowingFullScreen() const { return _fullScreenTcs.has_value(); }

private:
    REFLECT(FakeAdsProvider);
    engine::Task<AdResponse> Load(bool available);
    engine::Task<AdResponse> DisplayFullScreen(AD_TYPE format);
    const FakeAdsProviderConfig* Config() const;

    std::optional<engine::CompletionSource<AdResponse>> _fullScreenTcs;
    engine::Ref<engine::SceneObject> _bannerObjectRef;
    engine::Owned<EditorAdMechanism> _editorAdMechanism;
};

/// The mock-up on screen: a full-screen one counts down and offers its close button (an
/// interstitial's only once the time is up), a success switch and, for a rewarded one, the
/// seconds left; the banner one only shows.
class FakeAdsDisplayer : public engine::Behaviour {
public:
    void Init(AD_TYPE format);
    /// Bound to the close button.
    void CloseAd();
    int32_t TimeLeft() const { return _timeLeft; }

    engine::Ref<engine::SceneObject> closeButton;
    engine::Ref<engine::ui::Text> displayText;
    engine::Ref<engine::ui::Text> counter;
    engine::Ref<engine::ui::Toggle> successToggle;

private:
    REFLECT(FakeAdsDisplayer);
    engine::Routine PrintFullScreen(AD_TYPE format);
    bool CountdownCloseHandler();
    float Playtime();

    AD_TYPE _adType = AD_TYPE::NONE;
    float _startTime = 0;
    int32_t _timeLeft = 0;
    engine::Ref<data::timer::GameTimerService> _gameTimer;
    engine::Ref<FakeAdsProvider> _fakeAds;
};

/// Places the banner mock-up at the edge the ads settings name, over the banner's strip.
class FakeBannerAutoPosition : public engine::Behaviour {
protected:
    void OnEnable() override;

private:
    REFLECT(FakeBannerAutoPosition);
};

}  // namespace pellwick::ads
