#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "gamedata/tables/xp_tables.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine::ui
namespace pellwick::dozevora_razid {
class MagneticLauncher;
class MagneticItem;
}  // namespace pellwick::dozevora_razid

namespace game {

/// How a currency gauge writes its value.
enum class ValueDisplayStyle : int32_t {
    IntegerValueOnly = 0,
    IntegerValueAndMax = 1,
    Percentage = 2,
    FloatValueOnly = 3,
    FloatValueAndMax = 4,
};

/// A currency gauge's bar shows a value out of a maximum, either in proportion or by uneven steps
/// (the milestones of a gauge road, each interval given an equal share of the bar), set at once or
/// animated briefly, with the figure written beside it and, if wanted, a bubble above the fill.
class CurrencyGaugeUI : public engine::Behaviour {
public:
    static constexpr float BubbleProgressionOffset = 45.0f;

    void UpdateGaugeInstant(float current, float max);
    /// Keeps `gaugeSteps` itself, with 0 added when absent, sorted ascending in place.
    void SetGaugeSteps(std::vector<int64_t>& gaugeSteps);
    float GetRatioFromGaugeSteps(int64_t value) const;
    float GetRatioFromGaugeSteps(float value) const;
    void UpdateGaugeInstantNonLinear(int64_t current, int64_t max);
    void UpdateGaugeInstantNonLinear(float current, float max);
    void UpdateGaugeInstantNonLinear(float current, float max, std::vector<int64_t>& steps);
    /// A linear fill over a short time when the object is active, else at once.
    void UpdateGaugeTimed(float current, float previous, float max);
    void UpdateGaugeNonLinearTimed(float current, float previous, float max,
                                   std::optional<float> animationTime = std::nullopt);
    void UpdateGaugeNonLinearTimed(int64_t current, int64_t previous, int64_t max,
                                   std::optional<float> animationTime = std::nullopt);
    void SetBubbleActive(bool active);
    void SetGaugeWidth(float width);
    void SetRewardImage(const std::string& sprite);

    engine::ui::RectTransform* SliderTransform();
    engine::ui::Slider* Slider() const { return _slider.Get(); }
    bool IsUpdating() const { return isUpdating; }
    float GaugeValueInProgress() const { return _gaugeValueInProgress; }
    int64_t GaugeLongValueInProgress() const { return _gaugeLongValueInProgress; }
    const std::vector<int64_t>& GaugeSteps() const { return _gaugeSteps; }

    // Developer checks of the authored gauge, with the test fields.
    /// The value and maximum that the checks fill the gauge with.
    void SetTestValues(float current, float max) {
        TEST_CURRENT = current;
        TEST_MAX = max;
    }
    void TestInstantUpdate();
    void TestTimedUpdate();
    void TestTimedUpdateNonLinear();
    void GetRatioNonLinear();

private:
    REFLECT(CurrencyGaugeUI);

    std::string ValueText(float current, float max) const;
    void SetBubbleText(float current);
    void SetBubbleTextWide(int64_t current);
    /// Seconds for a fill across `share` of the bar, within the bounds.
    float FillDuration(float share) const;
    engine::Routine FillRoutine(float current, float previous, float max, bool stepped);
    engine::Routine FillLongRoutine(int64_t current, int64_t previous, int64_t max);
    void ShowValue(float value, float max, bool stepped);

    engine::Ref<engine::ui::Slider> _slider;
    engine::Ref<engine::ui::Text> _gaugeValue;
    engine::Ref<engine::ui::RectTransform> _bubbleProgression;
    engine::Ref<engine::ui::RectTransform> _bubbleCurrencyTextRect;
    engine::Ref<engine::ui::Text> _bubbleCurrencyText;
    engine::Ref<engine::ui::CanvasGroup> _bubbleCanvasGroup;
    engine::Ref<engine::ui::Image> rewardImage;
    ValueDisplayStyle _valueDisplayStyle = ValueDisplayStyle::IntegerValueAndMax;
    float minTime = 0.33f;
    float maxTime = 0.77f;
    float totalTime = 2;
    float TEST_PREVIOUS = 30;
    float TEST_CURRENT = 60;
    float TEST_MAX = 100;
    std::vector<int64_t> TEST_GAUGE_STEPS;

    std::vector<int64_t> _gaugeSteps;
    int32_t _nbSteps = 0;
    bool isUpdating = false;
    float _gaugeValueInProgress = 0;
    int64_t _gaugeLongValueInProgress = 0;
    engine::Routine _fill;
};

/// A bar that fills while the magnet icons land in it: the XP bar of the XP road and of the fill-XP
/// panel. A transition flies up to `maxIcon` icons from the start to the target transform and
/// moves the value a share with each arrival. Without a launcher the icons are counted off at
/// a steady pace instead.
class MagneticGauge : public engine::Behaviour {
public:
    void SetGaugeValues(int32_t current, int32_t min, int32_t max);
    /// Animates from the current value to `current`.
    void PlayTransition(int32_t current);
    /// Shows the level's reward picture, keeping its aspect; nothing for none.
    void SetGaugeReward(const std::optional<gamedata::SerializedXpLevelsItem>& xpLevel);

    bool IsUpdating() const { return isUpdating; }
    int32_t CurrentValue() const { return currentValue; }
    void SetCurrentValue(int32_t value);
    int32_t MaxValue() const { return maxValue; }
    int32_t MinValue() const { return minValue; }

    /// Each does nothing until replaced.
    std::function<void()> OnItemComplete;
    std::function<void()> OnSliderComplete;
    std::function<void()> OnTransitionComplete;

protected:
    void Start() override;

private:
    REFLECT(MagneticGauge);

    void Refresh();
    void OnIconArrived(int done, int total);
    void EndTransition();
    void OnLaunchItemEnd(int launch, pellwick::dozevora_razid::MagneticItem* item);
    engine::Routine CountOffIcons(int total);
    void ShowCountIndicator(int32_t gain);
    void HideCountIndicator();
    static void Call(const std::function<void()>& callback);

    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Text> gaugeValue;
    engine::Ref<engine::ui::Image> rewardImage;
    std::string magnetIcon;
    int32_t maxIcon = 10;
    engine::Ref<engine::ui::Text> currencyMagnetCountIndicatorTemplate;
    engine::Ref<pellwick::dozevora_razid::MagneticLauncher> magnetIconManager;
    engine::Ref<engine::Transform> magnetStartTransform;
    engine::Ref<engine::Transform> magnetTargetTransform;
    engine::Ref<engine::Transform> currencyMagnetCountHolder;
    engine::Ref<engine::Transform> rewardTransform;
    bool hideReward = false;

    engine::Ref<engine::ui::Text> _countIndicator;
    bool isUpdating = false;
    int32_t currentValue = 0;
    int32_t startValue = 0;
    int32_t valueTarget = 0;
    int32_t maxValue = 0;
    int32_t minValue = 0;
    int _launchId = -1;
    int _iconsTotal = 0;
    int _iconsDone = 0;
    engine::Routine _iconAnimation;
};

/// Pops a reward marker when it scrolls into the visible band of the screen, and flattens it
/// when it leaves.
class GaugeRewardScrollBump : public engine::Behaviour {
protected:
    void Start() override;
    void Update() override;

private:
    REFLECT(GaugeRewardScrollBump);

    float bumpHalfDuration = 0.2f;
    float minViewportY = 0;
    float maxViewportY = 0.75f;
    float _screenHeight = 0;
    bool _isShown = false;
};

}  // namespace game
