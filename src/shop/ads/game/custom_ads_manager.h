#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/base/ordered_map.h"
#include "engine/object/lazy.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/bound_event.h"
#include "shop/ads/service/ad_types.h"

namespace pellwick::ads {
class AdsService;
}

namespace game {

class CustomAnalyticsManager;
namespace uiflow {
class FlyingTextDisplayer;
}

/// The game's one way to ads: whether a rewarded video is ready, the impression of a rewarded
/// button, a rewarded launch (an interstitial stands in when no video is loaded; with neither the
/// player is told there is none) and the interstitials of fixed moments behind their unlock
/// requirement. Keeps one analytics funnel per location from impression to click. A manager of
/// "Main". Main thread only.
class CustomAdsManager : public AMonoManager {
public:
    static constexpr const char* LOG_EMITTER = "CustomAdsManager";

    using SuccessRewardedCallbackDelegate = std::function<void(const std::string& funnelId)>;
    using SuccessInterstitialCallbackDelegate =
        std::function<void(bool success, const std::string& funnelId)>;

    static CustomAdsManager* Instance();

    bool IsAdReady(pellwick::ads::AD_TYPE type, bool withFeedback);
    bool IsRewardedReady(bool withFeedback) {
        return IsAdReady(pellwick::ads::AD_TYPE::REWARDED, withFeedback);
    }
    bool IsInterReady(bool withFeedback) {
        return IsAdReady(pellwick::ads::AD_TYPE::INTERSTITIAL, withFeedback);
    }
    bool AreInterstitialsUnlocked() const;
    void RewardedButtonImpression(const std::string& source,
                                  const std::optional<std::string>& location);
    void LaunchRewarded(const std::string& source, const std::string& location,
                        SuccessRewardedCallbackDelegate onSuccess,
                        pellwick::ads::ContextMap analyticsContext = {});
    void LaunchInterstitial(const std::string& location, SuccessInterstitialCallbackDelegate onEnd,
                            std::string funnelId = {}, bool forceShouldDisplay = false,
                            pellwick::ads::ContextMap analyticsContext = {});
    /// Whether an interstitial launched now would show: unlocked, configured, loaded and
    /// allowed by the rules. Callers whose next step must not wait a frame for a refusal ask
    /// this first.
    bool CanShowInterstitialNow();
    /// The floating "no video" message and the fail sound.
    void TriggerFailure();
    void StartRewarded();
    void StopRewarded();

    bool HasInterstitial() const { return _hasInterstitial; }
    bool IsShowingAd() const { return _isShowingAd; }
    /// The funnel id of the latest impression at a location, if any.
    std::optional<std::string> FunnelIdOf(const std::string& location) const;

    engine::Ref<uiflow::FlyingTextDisplayer> _flyingTextDisplayer;
    engine::BoundEvent onRewardedStart;
    engine::BoundEvent onRewardedEnd;

protected:
    void OnStart() override;

private:
    REFLECT(CustomAdsManager);

    engine::Task<void> PlayRewarded(std::string location, std::optional<std::string> funnelId,
                                    SuccessRewardedCallbackDelegate onSuccess,
                                    pellwick::ads::ContextMap context);
    engine::Task<void> Inter(std::string location, SuccessInterstitialCallbackDelegate onEnd,
                             std::string funnelId, bool forceShouldDisplay,
                             pellwick::ads::ContextMap context);
    pellwick::ads::AdsService* Ads() const;
    CustomAnalyticsManager* Analytics() const;

    std::string _noAdAvailableMsg;
    engine::OrderedMap<std::string, std::string> _locationToFunnelId;
    bool _hasInterstitial = false;
    bool _isShowingAd = false;
};

}  // namespace game
