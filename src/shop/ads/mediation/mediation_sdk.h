#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "shop/ads/service/ad_types.h"

namespace pellwick::ads {

class FakeAdsProvider;

/// What the mediation network tells of the waterfall that served or failed a request.
struct WaterfallInfo {
    std::string name;
    std::string testName;
    int64_t latencyMillis = 0;
};

/// The network's description of one ad.
struct MediationAdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeIdentifier;
    double revenue = 0;
    WaterfallInfo waterfallInfo;
};

/// The network's description of a failure.
struct MediationErrorInfo {
    int32_t code = 0;
    std::string message;
    std::string codeName;
    WaterfallInfo waterfallInfo;
};

struct MediationReward {
    std::string label;
    int32_t amount = 0;
};

/// The consent dialog's state as the network's configuration reports it.
enum class ConsentDialogState : int32_t { UNKNOWN = 0, APPLIES = 1, DOES_NOT_APPLY = 2 };

/// The notices of one format; each carries the ad unit id first.
struct MediationNotices {
    engine::Signal<const std::string&, const MediationAdInfo&> loaded;
    engine::Signal<const std::string&, const MediationErrorInfo&> loadFailed;
    engine::Signal<const std::string&, const MediationAdInfo&> displayed;
    engine::Signal<const std::string&, const MediationErrorInfo&, const MediationAdInfo&>
        displayFailed;
    engine::Signal<const std::string&, const MediationAdInfo&> clicked;
    engine::Signal<const std::string&, const MediationAdInfo&> hidden;
    engine::Signal<const std::string&, const MediationReward&, const MediationAdInfo&>
        rewardReceived;
    engine::Signal<const std::string&, const MediationAdInfo&> revenuePaid;
    engine::Signal<const std::string&, const MediationAdInfo&> expanded;   // banners
    engine::Signal<const std::string&, const MediationAdInfo&> collapsed;  // banners
};

/// The ads mediation network as the bridge sees it: start-up, consent, user id, and per format
/// readiness, loads and displays whose outcomes come back as notices. The network is outside
/// the game; on a desktop `Instance` is the stand-in below. Main thread.
class MediationSdk : public engine::Object {
public:
    /// The network the game uses.
    static MediationSdk& Instance();
    /// Replaces the network (tests); null restores the stand-in.
    static void Use(MediationSdk* sdk);

    static constexpr const char* MediationName = "Mediation";

    virtual bool IsInitialized() const = 0;
    engine::Signal<>& OnSdkInitialized() { return _onSdkInitialized; }
    virtual void SetVerboseLogging(bool enabled) = 0;
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void InitializeSdk() = 0;
    virtual void ShowMediationDebugger() = 0;
    virtual void SetDoNotSell(bool doNotSell) = 0;
    virtual ConsentDialogState GetConsentDialogState() const = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetUserId(const std::string& userId) = 0;

    virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b,
                                          float a) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    MediationNotices& Interstitial() { return _interstitial; }
    MediationNotices& Rewarded() { return _rewarded; }
    MediationNotices& Banner() { return _banner; }

private:
    engine::Signal<> _onSdkInitialized;
    MediationNotices _interstitial;
    MediationNotices _rewarded;
    MediationNotices _banner;
};

/// The desktop's mediation network. It starts once its network address (in the fake provider's
/// settings) answers, so an unreachable network never starts; before each load it asks the
/// network beside that address whether it has an ad of the format ("fill/rewarded"); its ads
/// are the fake provider's mock-ups, and each impression pays a small made-up revenue. A rewarded
/// mock-up watched to its end gives the reward notice, then the hidden notice.
class StandInMediationSdk : public MediationSdk {
public:
    bool IsInitialized() const override { return _initialized; }
    void SetVerboseLogging(bool enabled) override { _verbose = enabled; }
    void SetSdkKey(const std::string& key) override { _sdkKey = key; }
    void InitializeSdk() override;
    void ShowMediationDebugger() override;
    void SetDoNotSell(bool doNotSell) override { _doNotSell = doNotSell; }
    ConsentDialogState GetConsentDialogState() const override {
        return ConsentDialogState::APPLIES;
    }
    void SetHasUserConsent(bool consent) override { _hasUserConsent = consent; }
    void SetUserId(const std::string& userId) override { _userId = userId; }

    bool IsInterstitialReady(const std::string& adUnitId) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string&, float, float, float, float) override {}
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    bool HasUserConsent() const { return _hasUserConsent; }
    const std::string& UserId() const { return _userId; }

    /// The made-up revenue of one impression, in US dollars.
    static constexpr double kInterstitialRevenue = 0.004;
    static constexpr double kRewardedRevenue = 0.012;
    static constexpr double kBannerRevenue = 0.0004;

private:
    engine::Task<void> Start();
    engine::Task<void> Load(AD_TYPE format, std::string adUnitId);
    /// Asks the network whether it has an ad of the format now.
    engine::Task<bool> HasFill(AD_TYPE format);
    engine::Task<void> Show(AD_TYPE format, std::string adUnitId);
    FakeAdsProvider* Network() const;
    MediationAdInfo Info(AD_TYPE format, const std::string& adUnitId) const;
    bool& Loaded(AD_TYPE format);

    bool _initialized = false;
    bool _starting = false;
    bool _verbose = false;
    bool _doNotSell = false;
    bool _hasUserConsent = false;
    std::string _sdkKey;
    std::string _userId;
    bool _interstitialLoaded = false;
    bool _rewardedLoaded = false;
    bool _bannerLoaded = false;
    bool _bannerCreated = false;
};

/// Data-processing options of one mediated network's own SDK.
struct AudienceNetwork {
    static void SetDataProcessingOptions(std::vector<std::string> options);
    static void SetDataProcessingOptions(std::vector<std::string> options, int32_t country,
                                         int32_t state);
    static const std::vector<std::string>& DataProcessingOptions();
};

struct AdSettings {
    static void SetAdvertiserTrackingEnabled(bool enabled);
};

}  // namespace pellwick::ads
