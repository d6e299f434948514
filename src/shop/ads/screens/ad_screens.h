#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/canvas_system.h"
#include "shop/ads/controllers/ad_data.h"
#include "ui/service/safe_area/safe_area_container.h"
#include "ui/service/safe_area/safe_area_watch.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

namespace pellwick::ads {

class AdsAnalyticsController;
class AdsService;

/// Covers the game while a full-screen ad loads for display; it shows itself only after
/// `timeBeforeRealDisplay` seconds of real time, so that a quick load shows nothing.
class LoadingScreenScript : public engine::Behaviour {
public:
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    float timeBeforeRealDisplay = 0;

protected:
    void Awake() override;
    void Start() override;

private:
    REFLECT(LoadingScreenScript);
    engine::Routine RevealRoutine();
};

/// Put up by the rewarded controller shortly after a rewarded video starts; after a while its
/// claim button lets the player take the reward when the network never tells of the end. It
/// reports its steps in the rewarded request's funnel.
class WaitingForRewardScreenScript : public LoadingScreenScript {
public:
    void Init(AdsAnalyticsController* analytics, std::shared_ptr<AdData> adData);
    void OnGetRewardClick();
    void SetAdStatus(AdData& adData, STATUS status);
    engine::Signal<>& OnGetRewardClicked() { return _onGetRewardClicked; }

    float timeBeforeGetRewardDisplay = 3;
    engine::Ref<engine::SceneObject> getRewardButton;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    REFLECT(WaitingForRewardScreenScript);
    engine::Routine ClaimButtonRoutine();

    std::shared_ptr<AdData> _adData;
    engine::Ref<AdsAnalyticsController> _adsAnalytics;
    engine::Signal<> _onGetRewardClicked;
};

/// Spins a loading icon at a steady rate, whatever the game's time scale.
class UIRotator : public engine::Behaviour {
public:
    glm::vec3 rotationSpeed{0, 0, 180};  // degrees a second about x, y and z

protected:
    void Update() override;

private:
    REFLECT(UIRotator);
};

/// A safe-area container that also keeps the banner's strip of the screen free, once the
/// services have started and the ads service says a banner is used.
class BannerSafeAreaContainer : public safe_area::ASafeAreaContainer {
public:
    /// The strip's height in pixels for a screen width and a device type (shared by all).
    static int32_t BannerHeight() { return _bannerHeight; }
    static void ComputeBannerHeight(float screenWidth);

protected:
    void UpdateRectTransformTracker() override;
    engine::ui::Rect GetSafeArea() override;
    const char* GetContainerName() const override { return "BannerSafeAreaContainer"; }
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(BannerSafeAreaContainer);
    void OnServicesInitialized();

    bool _canDisplayBanner = false;
    int32_t _yMax = 0;
    int32_t _yMin = 0;
    bool _hasValidAdsManager = false;
    static inline int32_t _bannerHeight = 0;
    engine::Ref<AdsService> _ads;
};

/// Fits the canvas's "SafeArea" child to the device's safe area and tells of orientation and
/// resolution changes; only the first live instance watches, and a change re-fits them all,
/// through the ads screens' own `safe_area::SafeAreaWatch`.
class SafeAreaCanvas : public safe_area::ASafeAreaCanvas {
public:
    static engine::Signal<>& onOrientationChange() { return Shared().onOrientationChange; }
    static engine::Signal<>& onResolutionChange() { return Shared().onResolutionChange; }
    static bool isLandscape() { return Shared().IsLandscape(); }
    static glm::vec2 GetCanvasSize() { return Shared().CanvasSize(); }
    static glm::vec2 GetSafeAreaSize() { return Shared().SafeAreaSize(); }

protected:
    safe_area::SafeAreaWatch& Watch() const override { return Shared(); }

private:
    REFLECT(SafeAreaCanvas);
    static safe_area::SafeAreaWatch& Shared();
};

}  // namespace pellwick::ads
