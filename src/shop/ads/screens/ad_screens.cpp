/*
 * Runs the screens shown around an ad and keeps layout clear of a banner. The loading screen
 * starts transparent and is revealed by a timed routine; the reward screen builds on it, adds a
 * delayed claim button and reports its steps by writing a status into shared ad data and sending
 * that to analytics. The banner container waits for the services-initialised event, works out a
 * banner height once and then cuts it from the safe area.
 */
#include "shop/ads/screens/ad_screens.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "services/authoring/device_hardware_detector.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"
#include "shop/ads/analytics/ads_analytics_controller.h"
#include "shop/ads/service/ads_config.h"
#include "shop/ads/service/ads_service.h"

namespace pellwick::ads {

// ---- Loading screen ------------------------------------------------------------------------

void LoadingScreenScript::Awake() {
    // Start tests the same field: a delay of 0 shows the screen at once and starts no routine,
    // while 0.5 hides it here for half a second.
    if (canvasGroup) canvasGroup->SetAlpha(timeBeforeRealDisplay <= 0 ? 1.0f : 0.0f);
}

void LoadingScreenScript::Start() {
    if (timeBeforeRealDisplay > 0) RevealRoutine();
}

engine::Routine LoadingScreenScript::RevealRoutine() {
    co_await engine::WaitRealtime(std::chrono::duration<double>(timeBeforeRealDisplay));
    if (canvasGroup) canvasGroup->SetAlpha(1);
}

// ---- Reward-waiting screen -----------------------------------------------------------------

void WaitingForRewardScreenScript::Awake() {
    // The override replaces the base Awake, so without this call the canvas alpha would not be
    // set.
    LoadingScreenScript::Awake();
    if (getRewardButton) getRewardButton->SetActive(timeBeforeGetRewardDisplay <= 0);
}

void WaitingForRewardScreenScript::Init(AdsAnalyticsController* analytics,
                                        std::shared_ptr<AdData> adData) {
    // Stored first because SetAdStatus sends through it. Without ad data, Init stops before the
    // claim routine, so a delayed button stays hidden.
    _adsAnalytics = analytics;
    _adData = std::move(adData);
    if (!_adData) return;
    SetAdStatus(*_adData, STATUS::DISPLAY_WAITING_FOR_REWARD_POPUP_WHILE);
    if (timeBeforeGetRewardDisplay <= 0)
        SetAdStatus(*_adData, STATUS::DISPLAY_CLAIM_REWARD_BUTTON_WHILE);
    ClaimButtonRoutine();
}

engine::Routine WaitingForRewardScreenScript::ClaimButtonRoutine() {
    co_await engine::WaitRealtime(
        std::chrono::duration<double>(std::max(0.0f, timeBeforeGetRewardDisplay)));
    if (getRewardButton) {
        // Sent before the button becomes active, so a click cannot be reported ahead of it.
        if (_adData) SetAdStatus(*_adData, STATUS::DISPLAY_CLAIM_REWARD_BUTTON_WHILE);
        getRewardButton->SetActive(true);
    }
}

void WaitingForRewardScreenScript::OnGetRewardClick() {
    // Reported before the callbacks run: a listener may disable this screen, and OnDisable then
    // sends the close status.
    if (_adData) SetAdStatus(*_adData, STATUS::GET_REWARD_BUTTON_CLICK_WHILE);
    _onGetRewardClicked.Invoke();
}

void WaitingForRewardScreenScript::OnDisable() {
    if (_adData) SetAdStatus(*_adData, STATUS::CLOSE_WAITING_REWARD_POPUP_FOR);
}

void WaitingForRewardScreenScript::SetAdStatus(AdData& adData, STATUS status) {
    // The data is shared, so its other holders see the new status, even when there is no analytics
    // controller to send it.
    adData.status = status;
    if (AdsAnalyticsController* analytics = _adsAnalytics.Get()) analytics->SendAdEvent(adData);
}

// ---- Rotator -------------------------------------------------------------------------------

void UIRotator::Update() {
    engine::Transform& t = GetSceneObject().GetTransform();
    glm::vec3 angles = t.LocalEulerAngles();
    for (int axis = 0; axis < 3; ++axis) {
        // fmod keeps the sign, so the next line lifts negatives: 370 becomes 10 and -90 becomes
        // 270. Wrapping each frame stops the angles from growing without limit.
        angles[axis] = std::fmod(angles[axis], 360.0f);
        if (angles[axis] < 0) angles[axis] += 360.0f;
    }
    // Unscaled time keeps the rotation going while game time is slowed or paused.
    t.SetLocalEulerAngles(angles + rotationSpeed * float(engine::Clock::UnscaledDeltaTime()));
}

// ---- Banner safe area ----------------------------------------------------------------------

void BannerSafeAreaContainer::Awake() {
    ASafeAreaContainer::Awake();
    services::ServicesManagerEvents::AddOnServicesInitialized(
        {this, &BannerSafeAreaContainer::OnServicesInitialized});
}

void BannerSafeAreaContainer::OnDestroy() {
    services::ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &BannerSafeAreaContainer::OnServicesInitialized});
}

void BannerSafeAreaContainer::OnServicesInitialized() {
    // Handles the event once, so the banner flag and height stay as found now. OnDestroy covers an
    // object destroyed before the event.
    services::ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &BannerSafeAreaContainer::OnServicesInitialized});
    _hasValidAdsManager = true;
    _ads = services::ServicesManager::Instance().GetService<AdsService>(true);
    _canDisplayBanner = _ads && _ads->HasBanner();
    ComputeBannerHeight(engine::ui::Screen::Size().x);
}

void BannerSafeAreaContainer::ComputeBannerHeight(float screenWidth) {
    using device::DeviceHardwareDetector;
    const int32_t width = int32_t(screenWidth);
    switch (DeviceHardwareDetector::GetDeviceTypeWithoutEditor()) {
        case DeviceHardwareDetector::DEVICE_TYPE::TABLET:
            // Multiplies before dividing, since 90 / 728 alone is 0 in integers. The phone case
            // works alike: 1080 * 50 / 320 gives 168, fraction dropped.
            _bannerHeight = width * 90 / 728;
            break;
        case DeviceHardwareDetector::DEVICE_TYPE::PHONE:
            _bannerHeight = width * 50 / 320;
            break;
        default:
            break;
    }
}

engine::ui::Rect BannerSafeAreaContainer::GetSafeArea() {
    engine::ui::Rect area = engine::ui::Screen::SafeArea();
    if (!_hasValidAdsManager || !_canDisplayBanner) return area;
    const AdsConfig* config = AdsConfig::Instance();
    const bool top = config && config->GetBannerPosition() == BannerPosition::TOP;
    // One of the two insets is always 0. With y 40, height 2000 and a banner of 168, a bottom
    // banner gives y 208 and height 1832; a top one keeps y at 40 with the same height. A missing
    // config counts as bottom.
    _yMax = top ? _bannerHeight : 0;
    _yMin = top ? 0 : _bannerHeight;
    area.y += float(_yMin);
    area.height -= float(_yMin + _yMax);
    return area;
}

void BannerSafeAreaContainer::UpdateRectTransformTracker() {
    // Anchors (both corners, both axes), size and pivot.
    drivenRectTransformTracker = 0b111111;
}

REGISTER_TYPE(LoadingScreenScript, engine::Behaviour) {
    type.FullName("Pellwick.Ads.LoadingScreenScript");
    type.Field("canvasGroup", &LoadingScreenScript::canvasGroup, engine::Optional);
    type.Field("timeBeforeRealDisplay", &LoadingScreenScript::timeBeforeRealDisplay);
}

REGISTER_TYPE(WaitingForRewardScreenScript, LoadingScreenScript) {
    type.FullName("Pellwick.Ads.WaitingForRewardScreenScript");
    type.Field("timeBeforeGetRewardDisplay",
               &WaitingForRewardScreenScript::timeBeforeGetRewardDisplay);
    type.Field("getRewardButton", &WaitingForRewardScreenScript::getRewardButton, engine::Optional);
    type.Method("OnGetRewardClick", &WaitingForRewardScreenScript::OnGetRewardClick);
}

REGISTER_TYPE(UIRotator, engine::Behaviour) {
    type.FullName("Pellwick.Ads.UIRotator");
    type.Field("rotationSpeed", &UIRotator::rotationSpeed);
}

safe_area::SafeAreaWatch& SafeAreaCanvas::Shared() {
    // Created on the first call and shared by all callers until the process ends.
    static safe_area::SafeAreaWatch watch;
    return watch;
}

REGISTER_TYPE(BannerSafeAreaContainer, safe_area::ASafeAreaContainer) {
    type.FullName("Pellwick.Ads.BannerSafeAreaContainer");
}

REGISTER_TYPE(SafeAreaCanvas, safe_area::ASafeAreaCanvas) {
    type.FullName("Pellwick.Ads.SafeAreaCanvas");
}

}  // namespace pellwick::ads
