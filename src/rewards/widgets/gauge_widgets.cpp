/*
 * Drives progress bars from amounts and pops reward markers as they scroll into view. The currency
 * gauge maps a value to the slider directly or through sorted steps, and its timed fills are
 * routines that repeat the instant update once a frame and finish on the exact target. The
 * magnetic gauge splits a gain among icons, and each arrival, reported by the launcher or by a
 * timed count, moves the value until EndTransition settles it and calls back. The scroll marker
 * works alone, comparing its screen height with a band each frame and animating its horizontal
 * scale.
 */
#include "rewards/widgets/gauge_widgets.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "core/resources/resource_asset_center.h"
#include "core/settings/haptic_manager.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "ui/service/magnetic/magnetic_launcher.h"

namespace game {

namespace {

// The bare format gives the shortest text that reads back as the same float, so 0.1f is written as
// 0.1 and not with its rounding tail.
std::string FloatText(float value) { return fmt::format("{}", value); }

// Seconds between two counted-off icons when no launcher flies them.
constexpr double ICON_PACE_SECONDS = 0.06;

}  // namespace

// ---- CurrencyGaugeUI ---------------------------------------------------------------------------

std::string CurrencyGaugeUI::ValueText(float current, float max) const {
    // The cast drops the fraction instead of rounding, so 59.9 is written as 59 and a gauge never
    // claims a unit before it is reached.
    const auto whole = [](float value) { return static_cast<int64_t>(value); };
    switch (_valueDisplayStyle) {
        case ValueDisplayStyle::IntegerValueOnly:
            return fmt::format("{}", whole(current));
        case ValueDisplayStyle::IntegerValueAndMax:
            return fmt::format("{}/{}", whole(current), whole(max));
        case ValueDisplayStyle::Percentage:
            // Multiplying before dividing keeps the fraction until the final cut: 1 of 3 gives
            // 33%. A zero maximum writes 0% instead of dividing by it.
            return fmt::format("{}%", max != 0 ? whole(current * 100 / max) : 0);
        case ValueDisplayStyle::FloatValueOnly:
            return FloatText(current);
        case ValueDisplayStyle::FloatValueAndMax:
            return FloatText(current) + "/" + FloatText(max);
    }
    // Reached only by a style value outside the enum.
    return "";
}

void CurrencyGaugeUI::SetBubbleText(float current) {
    if (!_bubbleProgression || !_bubbleCurrencyTextRect || !_bubbleCurrencyText) return;
    _bubbleCurrencyText->SetText(fmt::format("{}", static_cast<int64_t>(current)));
}

// Unlike SetBubbleText, this also fits the bubble to its figure. The text must be set before the
// width is asked for, since the preferred width depends on it: a figure 80 wide makes both rects
// 125 wide, with their heights kept.
void CurrencyGaugeUI::SetBubbleTextWide(int64_t current) {
    if (!_bubbleProgression || !_bubbleCurrencyTextRect || !_bubbleCurrencyText) return;
    _bubbleCurrencyText->SetText(fmt::format("{}", current));
    const float width = _bubbleCurrencyText->PreferredWidth() + BubbleProgressionOffset;
    for (engine::ui::RectTransform* rect :
         {_bubbleCurrencyTextRect.Get(), _bubbleProgression.Get()}) {
        rect->SetSizeDelta({width, rect->SizeDelta().y});
    }
}

void CurrencyGaugeUI::UpdateGaugeInstant(float current, float max) {
    if (_slider) {
        // The range is set before the value so that the slider receives the value with its new
        // bounds already in place.
        _slider->minValue = 0;
        _slider->maxValue = max;
        _slider->SetValue(current);
    }
    if (_gaugeValue) _gaugeValue->SetText(ValueText(current, max));
    SetBubbleText(current);
}

void CurrencyGaugeUI::SetGaugeSteps(std::vector<int64_t>& gaugeSteps) {
    // The ratio lookups count intervals from the first step, so 0 has to be among them. The
    // caller's list is changed too: {300, 100} comes back as {0, 100, 300}, with _nbSteps at 3 and
    // two intervals.
    if (std::find(gaugeSteps.begin(), gaugeSteps.end(), 0) == gaugeSteps.end())
        gaugeSteps.push_back(0);
    engine::StableSort(gaugeSteps);
    _gaugeSteps = gaugeSteps;
    _nbSteps = static_cast<int32_t>(_gaugeSteps.size());
}

// Gives each interval between neighbouring steps an equal share of the bar. With steps 0, 100 and
// 300, a value of 200 lies in the second interval (i = 1), halfway through it, so the result is (1
// + 0.5) / 2 = 0.75, where a proportional bar would show 0.67.
float CurrencyGaugeUI::GetRatioFromGaugeSteps(int64_t value) const {
    if (_gaugeSteps.empty() || value <= 0) return 0;
    // Past these two exits the value lies strictly between 0 and the last step. There are then at
    // least two steps, which keeps the index i + 1 in range and the divisor _nbSteps - 1 above
    // zero.
    if (value >= _gaugeSteps.back()) return 1;
    size_t i = 0;
    while (i + 1 < _gaugeSteps.size() && _gaugeSteps[i + 1] <= value) ++i;
    const int64_t low = _gaugeSteps[i];
    const int64_t span = _gaugeSteps[i + 1] - low;
    // The interval's share in double precision (exact for gauge-sized integers), then single.
    const double inside =
        span > 0 ? static_cast<double>(value - low) / static_cast<double>(span) : 0;
    const float fraction = static_cast<float>(inside);
    return (static_cast<float>(i) + fraction) / static_cast<float>(_nbSteps - 1);
}

// The same mapping for fractional values, needed by the float fill, whose frames land between
// whole numbers. Steps are compared as floats, so very large ones are subject to single-precision
// rounding.
float CurrencyGaugeUI::GetRatioFromGaugeSteps(float value) const {
    if (_gaugeSteps.empty() || value <= 0) return 0;
    if (value >= static_cast<float>(_gaugeSteps.back())) return 1;
    size_t i = 0;
    while (i + 1 < _gaugeSteps.size() && static_cast<float>(_gaugeSteps[i + 1]) <= value) ++i;
    const float low = static_cast<float>(_gaugeSteps[i]);
    const float span = static_cast<float>(_gaugeSteps[i + 1]) - low;
    const float fraction = span > 0 ? (value - low) / span : 0;
    return (static_cast<float>(i) + fraction) / static_cast<float>(_nbSteps - 1);
}

// The bar runs from 0 to 1 here and takes the step ratio as it is, so the maximum is not needed.
// The figure is the plain integer, whatever display style is set.
void CurrencyGaugeUI::UpdateGaugeInstantNonLinear(int64_t current, int64_t) {
    if (_slider) {
        _slider->minValue = 0;
        _slider->maxValue = 1;
        _slider->SetValue(GetRatioFromGaugeSteps(current));
    }
    SetBubbleTextWide(current);
    if (_gaugeValue) _gaugeValue->SetText(fmt::format("{}", current));
}

void CurrencyGaugeUI::UpdateGaugeInstantNonLinear(float current, float max) {
    if (_slider) {
        _slider->minValue = 0;
        _slider->maxValue = max;
        // The ratio is scaled back to the slider's 0 to max range. With steps 0, 100 and 300 and a
        // maximum of 300, a value of 200 puts the slider at 225 while the text still shows 200.
        _slider->SetValue(GetRatioFromGaugeSteps(current) * max);
    }
    if (_gaugeValue) _gaugeValue->SetText(ValueText(current, max));
    SetBubbleText(current);
}

void CurrencyGaugeUI::UpdateGaugeInstantNonLinear(float current, float max,
                                                  std::vector<int64_t>& steps) {
    SetGaugeSteps(steps);
    UpdateGaugeInstantNonLinear(current, max);
}

// The time grows with the share of the bar crossed, within limits. With the default times, a
// quarter of the bar takes 2 * 0.25 = 0.5 s, a tenth is raised from 0.2 to 0.33 s, and a full bar
// is cut from 2 to 0.77 s. The absolute value lets a falling gauge use the same rule.
float CurrencyGaugeUI::FillDuration(float share) const {
    return std::clamp(totalTime * std::fabs(share), minTime, maxTime);
}

// Records the value before drawing it, so GaugeValueInProgress follows the fill frame by frame.
void CurrencyGaugeUI::ShowValue(float value, float max, bool stepped) {
    _gaugeValueInProgress = value;
    if (stepped) {
        UpdateGaugeInstantNonLinear(value, max);
    } else {
        UpdateGaugeInstant(value, max);
    }
}

// Turns the duration into a number of equal steps, using the frame time at the start. A 0.5 s fill
// at 0.02 s a frame takes about 25 steps; later changes in frame rate alter its length in seconds,
// not the number of steps.
engine::Routine CurrencyGaugeUI::FillRoutine(float current, float previous, float max,
                                             bool stepped) {
    isUpdating = true;
    ShowValue(previous, max, stepped);
    const float duration = FillDuration(max != 0 ? (current - previous) / max : 0);
    const double frame = engine::Clock::DeltaTime();
    // A zero frame time gives no steps, and the fill then goes straight to its final value.
    const int frames = frame > 0 ? static_cast<int>(duration / frame) : 0;
    if (frames > 0) {
        const float step = (current - previous) / static_cast<float>(frames);
        float value = previous;
        for (int i = 0; i < frames; ++i) {
            ShowValue(value, max, stepped);
            value += step;
            co_await engine::NextFrame();
        }
    }
    // The loop ends one step short of the target. Writing the target itself also removes the
    // rounding error gathered by the repeated additions.
    ShowValue(current, max, stepped);
    isUpdating = false;
}

// The integer counterpart of FillRoutine, which keeps large amounts exact. The maximum only sets
// the duration here, because the bar's position comes from the steps.
engine::Routine CurrencyGaugeUI::FillLongRoutine(int64_t current, int64_t previous, int64_t max) {
    isUpdating = true;
    _gaugeLongValueInProgress = previous;
    UpdateGaugeInstantNonLinear(previous, max);
    const float share =
        max != 0 ? static_cast<float>(current - previous) / static_cast<float>(max) : 0;
    const float duration = FillDuration(share);
    const double frame = engine::Clock::DeltaTime();
    const int64_t frames =
        std::max<int64_t>(1, frame > 0 ? static_cast<int64_t>(duration / frame) : 1);
    // Integer division drops the remainder, and the write after the loop makes it up. A gain of
    // 100 from 0 over 30 frames moves by 3, reaches 87 in the last pass and then shows 100.
    const int64_t step = (current - previous) / frames;
    int64_t value = previous;
    for (int64_t i = 0; i < frames; ++i) {
        _gaugeLongValueInProgress = value;
        UpdateGaugeInstantNonLinear(value, max);
        value += step;
        co_await engine::NextFrame();
    }
    _gaugeLongValueInProgress = current;
    UpdateGaugeInstantNonLinear(current, max);
    isUpdating = false;
}

void CurrencyGaugeUI::UpdateGaugeTimed(float current, float previous, float max) {
    if (!GetSceneObject().ActiveInHierarchy()) {
        UpdateGaugeInstant(current, max);
        return;
    }
    // Ends a fill that is still running, so that two routines do not write different values to the
    // same bar.
    _fill.Stop();
    _fill = FillRoutine(current, previous, max, false);
}

void CurrencyGaugeUI::UpdateGaugeNonLinearTimed(float current, float previous, float max,
                                                std::optional<float> animationTime) {
    // The given time replaces totalTime for good, so later fills without a time of their own use
    // it too. It is still scaled by the share and held between minTime and maxTime.
    if (animationTime) totalTime = *animationTime;
    if (!GetSceneObject().ActiveInHierarchy()) {
        UpdateGaugeInstantNonLinear(current, max);
        return;
    }
    _fill.Stop();
    _fill = FillRoutine(current, previous, max, true);
}

void CurrencyGaugeUI::UpdateGaugeNonLinearTimed(int64_t current, int64_t previous, int64_t max,
                                                std::optional<float> animationTime) {
    if (animationTime) totalTime = *animationTime;
    if (!GetSceneObject().ActiveInHierarchy()) {
        UpdateGaugeInstantNonLinear(current, max);
        return;
    }
    _fill.Stop();
    _fill = FillLongRoutine(current, previous, max);
}

void CurrencyGaugeUI::SetBubbleActive(bool active) {
    // Hides by transparency, so the bubble's object stays active and its text and width can still
    // be updated.
    if (_bubbleCanvasGroup) _bubbleCanvasGroup->SetAlpha(active ? 1.0f : 0.0f);
}

engine::ui::RectTransform* CurrencyGaugeUI::SliderTransform() {
    if (!_slider) return nullptr;
    // Gives null when the slider's transform is not a RectTransform, in which case SetGaugeWidth
    // does nothing.
    return dynamic_cast<engine::ui::RectTransform*>(&_slider->GetTransform());
}

void CurrencyGaugeUI::SetGaugeWidth(float width) {
    if (engine::ui::RectTransform* rect = SliderTransform())
        rect->SetSizeDelta({width, rect->SizeDelta().y});
}

void CurrencyGaugeUI::SetRewardImage(const std::string& sprite) {
    if (rewardImage) rewardImage->SetSprite(sprite);
}

void CurrencyGaugeUI::TestInstantUpdate() { UpdateGaugeInstant(TEST_CURRENT, TEST_MAX); }

void CurrencyGaugeUI::TestTimedUpdate() { UpdateGaugeTimed(TEST_CURRENT, TEST_PREVIOUS, TEST_MAX); }

void CurrencyGaugeUI::TestTimedUpdateNonLinear() {
    // Works on the test field itself, which ends up sorted with a 0 in it; running the check again
    // adds no second 0.
    SetGaugeSteps(TEST_GAUGE_STEPS);
    UpdateGaugeNonLinearTimed(TEST_CURRENT, TEST_PREVIOUS, TEST_MAX);
}

// Logs the ratio without touching the bar. With the test list left empty, the steps become just 0,
// and any positive value gives 1.
void CurrencyGaugeUI::GetRatioNonLinear() {
    SetGaugeSteps(TEST_GAUGE_STEPS);
    engine::Log::Info("RATIO : " + FloatText(GetRatioFromGaugeSteps(TEST_CURRENT)),
                      "CurrencyGaugeUI");
}

REGISTER_TYPE(ValueDisplayStyle) {
    type.Value("IntegerValueOnly", ValueDisplayStyle::IntegerValueOnly);
    type.Value("IntegerValueAndMax", ValueDisplayStyle::IntegerValueAndMax);
    type.Value("Percentage", ValueDisplayStyle::Percentage);
    type.Value("FloatValueOnly", ValueDisplayStyle::FloatValueOnly);
    type.Value("FloatValueAndMax", ValueDisplayStyle::FloatValueAndMax);
}

REGISTER_TYPE(CurrencyGaugeUI, engine::Behaviour) {
    using T = CurrencyGaugeUI;
    type.Field("_slider", &T::_slider);
    type.Field("_gaugeValue", &T::_gaugeValue, engine::Optional);
    type.Field("_bubbleProgression", &T::_bubbleProgression, engine::Optional);
    type.Field("_bubbleCurrencyTextRect", &T::_bubbleCurrencyTextRect, engine::Optional);
    type.Field("_bubbleCurrencyText", &T::_bubbleCurrencyText, engine::Optional);
    type.Field("_bubbleCanvasGroup", &T::_bubbleCanvasGroup, engine::Optional);
    type.Field("rewardImage", &T::rewardImage, engine::Optional);
    type.Field("_valueDisplayStyle", &T::_valueDisplayStyle);
    type.Field("minTime", &T::minTime);
    type.Field("maxTime", &T::maxTime);
    type.Field("totalTime", &T::totalTime);
    type.Field("TEST_PREVIOUS", &T::TEST_PREVIOUS);
    type.Field("TEST_CURRENT", &T::TEST_CURRENT);
    type.Field("TEST_MAX", &T::TEST_MAX);
    type.Field("TEST_GAUGE_STEPS", &T::TEST_GAUGE_STEPS);
    type.Method("TestInstantUpdate", &T::TestInstantUpdate);
    type.Method("TestTimedUpdate", &T::TestTimedUpdate);
    type.Method("TestTimedUpdateNonLinear", &T::TestTimedUpdateNonLinear);
    type.Method("GetRatioNonLinear", &T::GetRatioNonLinear);
}

// ---- MagneticGauge -----------------------------------------------------------------------------

void MagneticGauge::Call(const std::function<void()>& callback) {
    if (callback) callback();
}

void MagneticGauge::Start() {
    // These replace whatever the callbacks held before, so an owner has to assign its own after
    // Start has run.
    OnItemComplete = [] {};
    OnSliderComplete = [] {};
    OnTransitionComplete = [] {};
    if (rewardTransform && hideReward) rewardTransform->GetSceneObject().SetActive(false);
    if (magnetIconManager) {
        magnetIconManager->animationCallbacks.onItemAnimationEnd.Add(
            this, &MagneticGauge::OnLaunchItemEnd);
    }
}

void MagneticGauge::SetGaugeValues(int32_t current, int32_t min, int32_t max) {
    minValue = min;
    maxValue = max;
    currentValue = current;
    Refresh();
}

void MagneticGauge::SetCurrentValue(int32_t value) {
    // Stored unclamped, and only the display is limited to the range. OnSliderComplete is called
    // on each call that finds the value at or above the maximum, not just on the first;
    // SetGaugeValues never calls it.
    currentValue = value;
    Refresh();
    if (currentValue >= maxValue) Call(OnSliderComplete);
}

void MagneticGauge::Refresh() {
    // std::clamp requires its lower bound not to exceed the upper one, so the smaller of the two
    // limits is used as the lower.
    const int32_t shown = std::clamp(currentValue, std::min(minValue, maxValue), maxValue);
    if (slider) {
        slider->minValue = static_cast<float>(minValue);
        slider->maxValue = static_cast<float>(maxValue);
        slider->SetValue(static_cast<float>(shown));
    }
    if (gaugeValue) {
        const int32_t value = slider ? static_cast<int32_t>(slider->Value()) : shown;
        // The figures count from the minimum: a value of 160 between 100 and 250 reads 60/150.
        gaugeValue->SetText(fmt::format("{}/{}", value - minValue, maxValue - minValue));
    }
}

void MagneticGauge::SetGaugeReward(const std::optional<gamedata::SerializedXpLevelsItem>& xpLevel) {
    if (!xpLevel || !rewardImage) return;
    std::string sprite = ResourceSpriteName(xpLevel->REWARD_ID);
    // A chest without a picture of its own shows the common chest.
    if (sprite.empty() && xpLevel->REWARD_ID.rfind("chest", 0) == 0) sprite = "core/chest";
    // With no picture found, the image keeps the one it had.
    if (sprite.empty()) return;
    rewardImage->SetSprite(sprite);
    rewardImage->SetPreserveAspect(true);
}

void MagneticGauge::ShowCountIndicator(int32_t gain) {
    if (!currencyMagnetCountIndicatorTemplate) return;
    // The copy is made on first use and kept for later transitions. It goes under the holder or,
    // without one, beside the template.
    if (!_countIndicator) {
        engine::Transform* holder =
            currencyMagnetCountHolder
                ? currencyMagnetCountHolder.Get()
                : currencyMagnetCountIndicatorTemplate->GetTransform().Parent();
        engine::SceneObject& copy = engine::SceneObject::Instantiate(
            currencyMagnetCountIndicatorTemplate->GetSceneObject(), holder);
        copy.SetName("CountIndicator");
        _countIndicator = copy.GetComponent<engine::ui::Text>();
    }
    if (!_countIndicator) return;
    _countIndicator->SetText(fmt::format("+{}", gain));
    _countIndicator->GetSceneObject().SetActive(true);
}

void MagneticGauge::HideCountIndicator() {
    if (_countIndicator) _countIndicator->GetSceneObject().SetActive(false);
}

void MagneticGauge::PlayTransition(int32_t current) {
    isUpdating = true;
    // Both ends are fixed here, and each arrival computes its share from them. A transition
    // started during another one therefore continues from the value reached so far.
    startValue = currentValue;
    valueTarget = current;
    _iconAnimation.Stop();
    if (magnetIconManager) magnetIconManager->StopAndHideMovingItems();
    const int32_t gain = valueTarget - startValue;
    ShowCountIndicator(gain);
    // One icon per unit gained, up to maxIcon: a gain of 3 sends 3 icons, and a gain of 25 with
    // the default limit sends 10. A zero or negative gain sends none, and the value is set at
    // once.
    _iconsTotal = std::max(0, std::min(gain, maxIcon));
    _iconsDone = 0;
    if (_iconsTotal == 0) {
        EndTransition();
        return;
    }
    if (magnetIconManager) {
        magnetIconManager->AnimateItems(_iconsTotal);
        // Arrivals are matched against this id; -1 stands for no launch being awaited.
        _launchId = magnetIconManager->AnimId();
    } else {
        _launchId = -1;
        _iconAnimation = CountOffIcons(_iconsTotal);
    }
}

void MagneticGauge::OnLaunchItemEnd(int launch, pellwick::dozevora_razid::MagneticItem*) {
    // Drops arrivals from another launch or after the transition ended, which would otherwise
    // advance the current count.
    if (!isUpdating || launch != _launchId) return;
    OnIconArrived(++_iconsDone, _iconsTotal);
}

engine::Routine MagneticGauge::CountOffIcons(int total) {
    for (int done = 1; done <= total; ++done) {
        // The wait comes before each arrival, so the first icon counts after 0.06 s and ten of
        // them take about 0.6 s.
        co_await engine::WaitSeconds(std::chrono::duration<double>(ICON_PACE_SECONDS));
        OnIconArrived(done, total);
        if (!isUpdating) co_return;
    }
}

// Shared by both icon sources. From 100 to 125 with 10 icons, the third arrival gives floor(0.3 *
// 25) = 7 and shows 107. The share is taken from the whole gain each time, so rounding does not
// build up.
void MagneticGauge::OnIconArrived(int done, int total) {
    Call(OnItemComplete);
    const int32_t gain = valueTarget - startValue;
    const int32_t reached =
        startValue + static_cast<int32_t>(std::floor(static_cast<double>(done) / total * gain));
    haptic::HapticManager::SetHaptic(haptic::HapticFeedbackType::ImpactLight);
    // The last icon leaves the final value to EndTransition, which sets the target itself and not
    // a computed share.
    if (done >= total) {
        EndTransition();
        return;
    }
    SetCurrentValue(reached);
}

void MagneticGauge::EndTransition() {
    HideCountIndicator();
    // May call OnSliderComplete while isUpdating is still true. OnTransitionComplete comes last,
    // after the state is cleared, so its handler finds the gauge idle.
    SetCurrentValue(valueTarget);
    isUpdating = false;
    _launchId = -1;
    Call(OnTransitionComplete);
}

REGISTER_TYPE(MagneticGauge, engine::Behaviour) {
    using T = MagneticGauge;
    type.Field("slider", &T::slider);
    type.Field("gaugeValue", &T::gaugeValue, engine::Optional);
    type.Field("rewardImage", &T::rewardImage, engine::Optional);
    type.Field("magnetIcon", &T::magnetIcon);
    type.Field("maxIcon", &T::maxIcon);
    type.Field("currencyMagnetCountIndicatorTemplate", &T::currencyMagnetCountIndicatorTemplate,
               engine::Optional);
    type.Field("magnetIconManager", &T::magnetIconManager, engine::Optional);
    type.Field("magnetStartTransform", &T::magnetStartTransform, engine::Optional);
    type.Field("magnetTargetTransform", &T::magnetTargetTransform, engine::Optional);
    type.Field("currencyMagnetCountHolder", &T::currencyMagnetCountHolder, engine::Optional);
    type.Field("rewardTransform", &T::rewardTransform, engine::Optional);
    type.Field("hideReward", &T::hideReward);
}

// ---- GaugeRewardScrollBump ---------------------------------------------------------------------

void GaugeRewardScrollBump::Start() {
    // Read once, so the band is measured against the height at start.
    _screenHeight = engine::ui::Screen::Size().y;
    engine::Transform& transform = GetTransform();
    const glm::vec3 scale = transform.LocalScale();
    transform.SetLocalScale({0.5f, scale.y, scale.z});
}

void GaugeRewardScrollBump::Update() {
    // Guards the division below against a missing screen height.
    if (_screenHeight <= 0) return;
    engine::Transform& transform = GetTransform();
    // Screen positions are y up from the bottom edge.
    const float fraction = transform.Position().y / _screenHeight;
    const glm::vec3 scale = transform.LocalScale();
    // Acts only on the change from shown to hidden, so a marker outside the band is not reset
    // every frame. A position exactly on a limit changes nothing in either direction: on a screen
    // 2000 high, y = 1500 is exactly the default upper limit of 0.75.
    if (_isShown && (fraction > maxViewportY || fraction < minViewportY)) {
        _isShown = false;
        // Stops a bump in progress, which would otherwise keep writing the scale and bring the
        // flattened marker back.
        engine::animation::Sequence::KillAll(GetSceneObject());
        transform.SetLocalScale({0, scale.y, scale.z});
        return;
    }
    if (!_isShown && fraction > minViewportY && fraction < maxViewportY) {
        _isShown = true;
        engine::animation::Sequence::KillAll(GetSceneObject());
        // Each bump starts from half width, wherever the last one stopped. It widens to 1.2 and
        // settles at 1, each part lasting bumpHalfDuration, so 0.4 s in all by default; the y and
        // z scales keep their values.
        transform.SetLocalScale({0.5f, scale.y, scale.z});
        auto grow = engine::animation::Tweens::LocalScale(transform, {1.2f, scale.y, scale.z},
                                                          bumpHalfDuration);
        grow.SetEase(engine::animation::Ease::OutQuad);
        auto settle = engine::animation::Tweens::LocalScale(transform, {1, scale.y, scale.z},
                                                            bumpHalfDuration);
        settle.SetEase(engine::animation::Ease::InQuad);
        engine::animation::Sequence::Create(GetSceneObject())
            .Append(std::move(grow))
            .Append(std::move(settle));
        haptic::HapticManager::SetHaptic(haptic::HapticFeedbackType::ImpactLight);
    }
}

REGISTER_TYPE(GaugeRewardScrollBump, engine::Behaviour) {
    using T = GaugeRewardScrollBump;
    type.Field("bumpHalfDuration", &T::bumpHalfDuration);
    type.Field("minViewportY", &T::minViewportY);
    type.Field("maxViewportY", &T::maxViewportY);
}

}  // namespace game
