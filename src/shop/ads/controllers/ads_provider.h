#pragma once

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/signal.h"
#include "shop/ads/service/ad_types.h"

namespace pellwick::ads {

/// A provider's handle on one ad format; it tells of each paid impression.
class AbstractAdMechanism : public engine::Object {
public:
    engine::Signal<const AdResponse&>& OnAdPaid() { return _onAdPaid; }
    void TriggerOnAdPaid(const AdResponse& response) { _onAdPaid.Invoke(response); }

private:
    engine::Signal<const AdResponse&> _onAdPaid;
};

/// An adapter to an ad network: whether it is up, whether each format is set up and loaded,
/// one load attempt and one display per call. The full-screen displays end when the ad is over;
/// the banner's when it shows.
class AbstractAdsProvider {
public:
    virtual ~AbstractAdsProvider() = default;

    virtual bool IsReady() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual bool IsRewardedReady() = 0;
    virtual bool IsBannerReady() = 0;
    virtual bool IsInterstitialIdSetup() = 0;
    virtual bool IsRewardedIdSetup() = 0;
    virtual bool IsBannerIdSetup() = 0;
    virtual engine::Task<AdResponse> LoadInterstitial() = 0;
    virtual engine::Task<AdResponse> LoadRewarded() = 0;
    virtual engine::Task<AdResponse> LoadBanner() = 0;
    virtual engine::Task<AdResponse> DisplayInterstitial() = 0;
    virtual engine::Task<AdResponse> DisplayRewarded() = 0;
    virtual engine::Task<AdResponse> DisplayBanner() = 0;
    virtual engine::Task<AdResponse> HideBanner() = 0;
    /// Throws std::out_of_range naming "adType" for a format it does not serve.
    virtual AbstractAdMechanism& GetAdMechanism(AD_TYPE adType) = 0;
};

}  // namespace pellwick::ads
