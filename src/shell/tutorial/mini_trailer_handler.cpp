/*
 * Drives the trailer screen: music and progress bar while it plays, then a single ending by skip
 * or continue. Both endings go through EndTrailerStep, which closes the tutorial step and reports
 * the tap, and both finally tell the race manager to set up the first race. They differ in timing:
 * a skip does so within the tap, a continue after the outro. The _ended flag is shared by both
 * taps, so whichever comes first shuts out the other.
 */
#include "shell/tutorial/mini_trailer_handler.h"

#include "core/analytics/custom_analytics_manager.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "race/runtime/race_manager.h"
#include "shell/tutorial/tutorial_manager_anim.h"
#include "ui/flow/sound/sound_manager.h"

namespace game::tutorial {

REGISTER_TYPE(MiniTrailerHandler, engine::Behaviour) {
    using H = MiniTrailerHandler;
    type.FullName("Game.Tutorial.MiniTrailerHandler");
    type.Field("_animator", &H::_animator);
    type.Field("_fillImage", &H::_fillImage);
    type.Field("_skipButton", &H::_skipButton);
    type.Field("_outroDuration", &H::_outroDuration);
    type.Field("_outroTrigger", &H::_outroTrigger);
    type.Method("OnTapSkip", &H::OnTapSkip);
    type.Method("OnTapToContinue", &H::OnTapToContinue);
}

REGISTER_TYPE(SpecialRewardPopUp, engine::Behaviour) {
    type.FullName("Game.Tutorial.SpecialRewardPopUp");
    type.Field("customAnalytics", &SpecialRewardPopUp::customAnalytics);
    type.Method("OnClickButton", &SpecialRewardPopUp::OnClickButton);
}

void MiniTrailerHandler::Awake() {
    _raceManager = ManagerLookup<RaceManager>();
    _customAnalytics = ManagerLookup<CustomAnalyticsManager>();
    _tutorialManager = ManagerLookup<TutorialManagerAnim>();
    _soundManager = ManagerLookup<uiflow::SoundManager>();
}

void MiniTrailerHandler::Start() {
    if (uiflow::SoundManager* sound = _soundManager.Get()) sound->PlayMiniTrailerMusic();
    // Length of the state playing on layer 0 at this moment. Without an animator it is 0, which
    // makes Update return early and keeps its division away from zero.
    _totalAnimationTime = _animator ? _animator->CurrentStateLength(0) : 0;
    _openTime = engine::Clock::Time();
}

void MiniTrailerHandler::Update() {
    if (!_animator || !_animator->Enabled() || _totalAnimationTime <= 0) return;
    // Normalized time is a fraction of the state: 0.25 of a 20-second trailer gives 5 seconds and
    // a quarter-filled bar.
    _currentTime = _animator->NormalizedTime(0) * _totalAnimationTime;
    if (_fillImage) _fillImage->SetFillAmount(_currentTime / _totalAnimationTime);
}

pellwick::analytics::AnalyticsParameters MiniTrailerHandler::GetAdditionalAnalyticsDictionary()
    const {
    pellwick::analytics::AnalyticsParameters parameters;
    // Subtracted as doubles and narrowed afterwards, so a large clock value costs no precision.
    // Opened at 12.0 and tapped at 30.5, it reports 18.5.
    parameters[TIME_PARAMETER] = static_cast<float>(engine::Clock::Time() - _openTime);
    return parameters;
}

void MiniTrailerHandler::OnTapSkip() {
    if (_ended) return;
    if (uiflow::SoundManager* sound = _soundManager.Get()) sound->PlayMiniTrailerLoopMusic();
    if (_skipButton) _skipButton->SetActive(false);
    // Freezes the picture, and Update then leaves the bar where it stood.
    if (_animator) _animator->SetEnabled(false);
    _outroRoutine.Stop();
    EndTrailerStep("skip");
    if (RaceManager* race = Race()) race->SetFirstRaceInstant();
}

void MiniTrailerHandler::OnTapToContinue() {
    if (_ended) return;
    if (_skipButton) _skipButton->SetActive(false);
    EndTrailerStep("continue");
    // The animator stays enabled here, unlike on a skip, because it has to play the outro.
    if (_animator) _animator->SetTrigger(_outroTrigger);
    _outroRoutine = AfterOutroRoutine();
}

void MiniTrailerHandler::EndTrailerStep(const std::string& locationType) {
    // One ending only: a second tap would mark whatever step came next as done.
    _ended = true;
    if (TutorialManagerAnim* tutorial = _tutorialManager.Get()) tutorial->SetCurrentStepDone();
    if (CustomAnalyticsManager* analytics = _customAnalytics.Get())
        analytics->ButtonClickEvent(BUTTON_TYPE, BUTTON_LOCATION, locationType,
                                    GetAdditionalAnalyticsDictionary());
}

engine::Routine MiniTrailerHandler::AfterOutroRoutine() {
    // The step was already closed and reported at the tap, so the reported time leaves out this
    // wait.
    co_await engine::WaitSeconds(std::chrono::duration<double>(_outroDuration));
    if (RaceManager* race = Race()) race->SetFirstRaceInstant();
}

RaceManager* MiniTrailerHandler::Race() const { return _raceManager.Get(); }

void SpecialRewardPopUp::OnClickButton() {
    // With no analytics manager assigned, the tap reports nothing.
    if (customAnalytics) customAnalytics->FtueStepComplete("tutorial", 1, "get_shoes_token");
}

}  // namespace game::tutorial
