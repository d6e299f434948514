#pragma once

#include <string>

#include "analytics/analytics_parameters.h"
#include "engine/async/routine.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
namespace animation {
class Animator;
}  // namespace animation
namespace ui {
class Image;
}  // namespace ui
}  // namespace engine

namespace game {
class CustomAnalyticsManager;
class RaceManager;
namespace uiflow {
class SoundManager;
}  // namespace uiflow
}  // namespace game

namespace game::tutorial {

class TutorialManagerAnim;

/// The intro trailer's screen, shown to a new player before the very first race: it plays the
/// trailer with its music and a progress bar, and the player skips it or, at its end, goes on.
/// Either way the tutorial's step is done and the first race is set up without the lobby:
/// at once for a skip, `_outroDuration` seconds of game time into the outro for a continue.
class MiniTrailerHandler : public engine::Behaviour {
public:
    static constexpr const char* BUTTON_TYPE = "action";
    static constexpr const char* BUTTON_LOCATION = "trailer";
    static constexpr const char* TIME_PARAMETER = "time";

    void OnTapSkip();
    void OnTapToContinue();
    /// "time": seconds of game time since the screen started.
    pellwick::analytics::AnalyticsParameters GetAdditionalAnalyticsDictionary() const;
    engine::Routine AfterOutroRoutine();

    float CurrentTime() const { return _currentTime; }
    float TotalAnimationTime() const { return _totalAnimationTime; }

    engine::Ref<engine::animation::Animator> _animator;
    engine::Ref<engine::ui::Image> _fillImage;
    engine::Ref<engine::SceneObject> _skipButton;
    float _outroDuration = 1.5f;
    std::string _outroTrigger = "EndTrailer";

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    REFLECT(MiniTrailerHandler);

    /// Marks the trailer's step done and reports the tap ("skip" or "continue").
    void EndTrailerStep(const std::string& locationType);
    RaceManager* Race() const;

    float _totalAnimationTime = 0;
    float _currentTime = 0;
    double _openTime = 0;
    bool _ended = false;
    engine::Routine _outroRoutine;
    engine::Lazy<RaceManager> _raceManager;
    engine::Lazy<CustomAnalyticsManager> _customAnalytics;
    engine::Lazy<TutorialManagerAnim> _tutorialManager;
    engine::Lazy<uiflow::SoundManager> _soundManager;
};

/// The button of the popup that hands the first special reward: its tap reports that
/// first-time step once.
class SpecialRewardPopUp : public engine::Behaviour {
public:
    void OnClickButton();

    engine::Ref<CustomAnalyticsManager> customAnalytics;

private:
    REFLECT(SpecialRewardPopUp);
};

}  // namespace game::tutorial
