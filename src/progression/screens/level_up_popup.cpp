/*
 * Plays the level-up sequence: queued training cards first, then queued event power, one awaited
 * animation after another. `TrainingLevelUpPopups` drains the `TrainingManager` queues and decides
 * the order, `LevelUpPopup` drives the animator, panel and tap button, and
 * `EventPowerInformationsUi` counts event power up as stars land. The queued gains are already
 * part of the totals, so each counter is first set back by the queued amount and then raised to
 * the total. Ends are signalled through shared flags: `LevelUpAnimation` reports a state exit to
 * the popup, and the star counter clears its active flag. Closing the popup stops a running
 * sequence.
 */
#include "progression/screens/level_up_popup.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "engine/text/unicode.h"
#include "engine/time/clock.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/xp/xp_manager.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_assets.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "progression/screens/training_widgets.h"
#include "rewards/page/reward_manager.h"
#include "rewards/page/reward_page.h"
#include "services/logging/zem_log.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/service/haptics/haptic_feedback_service.h"
#include "ui/widgets/event_widgets.h"

namespace game::upgrader::ui {
namespace {

/// How long a star takes to reach the counter when the particle system gives no lifetime.
constexpr float DEFAULT_FLIGHT_SECONDS = 0.5f;

}  // namespace

// Looks for the style named like `_iconId`, ignoring case, then for the default style by exact
// name; if several match, the last one wins. With no sprite at all the number stands alone.
void EventPowerInformationsUi::ShowPower() {
    if (!_powerText) return;
    std::string sprite;
    for (const TextStyle& style : _textStyles) {
        if (engine::EqualsIgnoreCase(style.name, _iconId)) sprite = style.sprite;
    }
    if (sprite.empty()) {
        for (const TextStyle& style : _textStyles) {
            if (style.name == DefaultTextStyle) sprite = style.sprite;
        }
    }
    const std::string number = std::to_string(_currentPower);
    // A separate icon takes the sprite and leaves the text a bare number. Without one the sprite
    // goes into the text as a tag: sprite "star" and power 120 give `<sprite name="star"> 120`.
    if (_powerIcon) {
        _powerIcon->GetSceneObject().SetActive(!sprite.empty());
        if (!sprite.empty()) _powerIcon->SetSprite(sprite);
        _powerText->SetText(number);
        return;
    }
    _powerText->SetText(sprite.empty() ? number : "<sprite name=\"" + sprite + "\"> " + number);
}

// Sets the number outright and keeps the icon id, so that later calls of `IncrementPlayerPower`
// redraw with the same icon.
void EventPowerInformationsUi::SetPlayerPower(int32_t power, const std::string& iconId) {
    _currentPower = power;
    _iconId = iconId;
    ShowPower();
}

void EventPowerInformationsUi::UpdatePlayerPower(upgrader::PowerTrainingContainer& container) {
    SetPlayerPower(container.GetPowerLevel(), container.IconId);
}

// Raises only the displayed number; the inventory is not touched. `CollectEventPowerAnimation`
// writes the real total once the stars are done.
void EventPowerInformationsUi::IncrementPlayerPower() {
    ++_currentPower;
    ShowPower();
}

// Adds or removes all three relay callbacks together. `_listening` makes a repeated call harmless:
// a second `Listen(true)` would otherwise register the handlers twice and count each landing
// double.
void EventPowerInformationsUi::Listen(bool on) {
    if (on == _listening || !_particleSystemEvent) return;
    _listening = on;
    auto& relay = *_particleSystemEvent;
    if (on) {
        relay.onParticleBorn.Add(this, &EventPowerInformationsUi::OnParticleBorn);
        relay.onParticleDeath.Add(this, &EventPowerInformationsUi::OnMagneticItemDestinationReached);
        relay.onParticleSystemFinished.Add(this, &EventPowerInformationsUi::OnParticlesFinished);
    } else {
        relay.onParticleBorn.Remove(this, &EventPowerInformationsUi::OnParticleBorn);
        relay.onParticleDeath.Remove(this,
                                     &EventPowerInformationsUi::OnMagneticItemDestinationReached);
        relay.onParticleSystemFinished.Remove(this, &EventPowerInformationsUi::OnParticlesFinished);
    }
}

// Starts one star per point of power and returns at once; the end is seen through
// `_isMagneticAnimationActive`. The flag is raised before the early exit, which lowers it again
// through `EndEventPowerAnimation`, so a waiter finds it already false when nothing flies.
void EventPowerInformationsUi::StartEventPowerAnimation(int32_t powerAdded) {
    _isMagneticAnimationActive = true;
    engine::render::ParticleSystem* particles = _eventPowerParticleSystem.Get();
    if (powerAdded <= 0 || !particles || !_particleSystemEvent) {
        // Nothing to fly: the counter shows what it gains at once.
        _currentPower += std::max(powerAdded, 0);
        ShowPower();
        EndEventPowerAnimation();
        return;
    }
    // One particle per cycle and one cycle per point, so the number of landings equals the power
    // added. With 5 points, an interval of 0.1 s and a lifetime of 0.5 s, the last star is born at
    // 0.4 s and lands at 0.9 s; the duration becomes 1.0 s.
    particles->burstCount = 1;
    particles->cycles = powerAdded;
    // The relay stops counting at the play's nominal length: it must cover the last landing.
    particles->duration =
        particles->interval * static_cast<float>(powerAdded - 1) + particles->lifetime + 0.1f;
    // The handlers must be in place before `Play`, or the first births could go unseen.
    Listen(true);
    particles->Play();
}

// Gives each newborn particle a visible star from `_flyers`, taken in turn: with 3 flyers the
// fourth particle uses the first flyer again. Without flyers the counter still rises, since it
// follows the particle deaths and not the flights.
void EventPowerInformationsUi::OnParticleBorn() {
    if (_flyers.empty()) return;
    engine::ui::RectTransform* flyer = _flyers[_nextFlyer % _flyers.size()].Get();
    ++_nextFlyer;
    if (!flyer) return;
    const engine::render::ParticleSystem* particles = _eventPowerParticleSystem.Get();
    // The flight lasts as long as the particle lives, so the star arrives when the relay reports
    // the death that raises the counter.
    const float seconds = particles && particles->lifetime > 0 ? particles->lifetime
                                                               : DEFAULT_FLIGHT_SECONDS;
    // The routine is kept so that `EndEventPowerAnimation` can stop it in mid-flight.
    _flights.push_back(Fly(this, flyer, seconds));
}

engine::Routine EventPowerInformationsUi::Fly(EventPowerInformationsUi* host,
                                              engine::ui::RectTransform* flyer, float seconds) {
    // Held as a `Ref` and tested again after each frame, because the star can be destroyed while
    // the routine is suspended.
    engine::Ref<engine::ui::RectTransform> star = flyer;
    if (!star) co_return;
    star->GetSceneObject().SetActive(true);
    const glm::vec2 from = star->AnchoredPosition();
    // Start and target are read once, before the first frame; a target that moves during the
    // flight is not followed. Without a target the star stays where it is for the whole time.
    const glm::vec2 to = host->_flyTarget ? host->_flyTarget->AnchoredPosition() : from;
    for (float elapsed = 0; elapsed < seconds && star;) {
        const float t = elapsed / seconds;
        // Squaring `t` makes the star start slowly and speed up: at half the time it has covered a
        // quarter of the way.
        star->SetAnchoredPosition(from + (to - from) * (t * t));
        co_await engine::NextFrame{};
        // Unscaled time is used, so a changed game time scale does not alter the length of the
        // flight. The delta is added after the await and so belongs to the frame just begun.
        elapsed += static_cast<float>(engine::Clock::UnscaledDeltaTime());
    }
    if (!star) co_return;
    // Back to the start before hiding, so that the flyer's next turn begins from the same place.
    star->SetAnchoredPosition(from);
    star->GetSceneObject().SetActive(false);
}

// Runs once per landed star: one point on the counter, one bump of the popup's animator and one
// light haptic tap.
void EventPowerInformationsUi::OnMagneticItemDestinationReached() {
    IncrementPlayerPower();
    if (_levelUpPopup) _levelUpPopup->PlayEventPowerBumpAnimation();
    pellwick::haptic_feedback::HapticFeedbackHandler::Trigger(
        pellwick::haptic_feedback::HapticFeedbackType::ImpactLight);
}

void EventPowerInformationsUi::OnParticlesFinished() { EndEventPowerAnimation(); }

// Common end for three cases: nothing to fly, all particles finished, or a press that cuts the
// flight short. It does not correct the number; after a cut the caller sets the total itself.
// Clearing the flag is what releases `WaitUntilEndOfEventPowerOrClick`.
void EventPowerInformationsUi::EndEventPowerAnimation() {
    if (_eventPowerParticleSystem) _eventPowerParticleSystem->Stop(true);
    Listen(false);
    // Stopping a flight skips the end of `Fly`, where the star is hidden, so the loop below hides
    // the flyers itself.
    for (engine::Routine& flight : _flights) flight.Stop();
    _flights.clear();
    for (const auto& flyer : _flyers) {
        if (flyer) flyer->GetSceneObject().SetActive(false);
    }
    _isMagneticAnimationActive = false;
}

void EventPowerInformationsUi::PlayParticleUI() {
    if (_uiParticle) _uiParticle->SetActive(true);
}

void EventPowerInformationsUi::StopParticleUI() {
    if (_uiParticle) _uiParticle->SetActive(false);
}

REGISTER_TYPE(EventPowerInformationsUi::TextStyle) {
    using T = EventPowerInformationsUi::TextStyle;
    type.Field("name", &T::name);
    type.Field("sprite", &T::sprite, engine::FieldFlags::Sprite);
}

REGISTER_TYPE(EventPowerInformationsUi, engine::Behaviour) {
    using T = EventPowerInformationsUi;
    // The optional references are those a counter can do without. Without the particle system or
    // its relay, for example, `StartEventPowerAnimation` adds the power in one step.
    constexpr auto optional = engine::FieldFlags::Optional;
    type.Field("_powerText", &T::_powerText);
    type.Field("_uiParticle", &T::_uiParticle, optional);
    type.Field("_eventPowerParticleSystem", &T::_eventPowerParticleSystem, optional);
    type.Field("_particleSystemEvent", &T::_particleSystemEvent, optional);
    type.Field("_levelUpPopup", &T::_levelUpPopup, optional);
    type.Field("_powerIcon", &T::_powerIcon, optional);
    type.Field("_flyers", &T::_flyers);
    type.Field("_flyTarget", &T::_flyTarget, optional);
    type.Field("_textStyles", &T::_textStyles);
}

}  // namespace game::upgrader::ui

namespace game::training {
namespace {

using pellwick::haptic_feedback::HapticFeedbackHandler;
using pellwick::haptic_feedback::HapticFeedbackType;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using uiflow::UILayerIds;
using TapState = LevelUpPopup::TapToContinueState;

// Names of the animator's parameters and states. They have to match the animator controller
// exactly, as they are looked up by string.
constexpr const char* OPEN_BOOL = "Open";
constexpr const char* HAS_EVENT_POWER_BOOL = "HasEventPower";
constexpr const char* EVENT_POWER_BUMP_TRIGGER = "EventPowerBump";
constexpr const char* IDLE_STATE = "Idle";
constexpr const char* POWER_UPDATE_STATE = "PowerUpdate";
constexpr const char* OPEN_EVENT_POWER_STATE = "OpenEventPower";
constexpr const char* OPEN_EVENT_POWER_NO_TRANSITION_STATE = "OpenEventPowerNoTransition";
constexpr const char* EVENT_POWER_CLOSE_STATE = "EventPowerClose";
// The base layer carries the opening and closing of the panel and of the event power view; the
// level layer carries the idle, level-up and power update states. A wait must name the layer its
// clip plays on.
constexpr int32_t BASE_LAYER = 0;
constexpr int32_t LEVEL_LAYER = 1;
// Time given to the animator to enter a newly requested state before its current clip is read;
// also the short pause before a collection starts.
constexpr std::chrono::duration<double> CLIP_MARGIN{0.1};

/// The card's own picture, else its terrain's.
std::string CardSprite(const TrainingData& training) {
    // `TrainingSpriteOf("")` serves as the probe for "no picture of its own": if the card's id
    // yields the same result, the terrain's picture is tried. A training without a terrain word
    // keeps the first result.
    const std::string own = TrainingSpriteOf(training.TrainingId);
    if (own != TrainingSpriteOf("")) return own;
    const std::string word = TrainingTypeWord(training.TrainingType);
    return word.empty() ? own : TrainingSpriteOf("training_" + word);
}

/// The terrain a debug entry names ("run" or "Run"), else none.
TrainingType TrainingTypeOfWord(const std::string& word) {
    const std::string lower = engine::ToLower(word);
    // Relies on the four terrains having the enum values 0 to 3, as does the `queued` array in
    // `CollectDefaultTrainingAnimation`.
    for (int32_t i = 0; i < 4; ++i) {
        if (TrainingTypeWord(TrainingType(i)) == lower) return TrainingType(i);
    }
    return TrainingType::None;
}

uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

}  // namespace

// ---- The popup's view -------------------------------------------------------------------------

TrainingManager* LevelUpPopup::Trainings() const { return TrainingManager::Instance(); }

// Hooks up the close event, the animation events and the button. The button starts disabled
// (INTRO) until a sequence enables it. `OnDestroy` undoes each of these registrations under the
// same conditions.
void LevelUpPopup::Awake() {
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::LevelUpPopup,
                                   uiflow::CallbackDelegate(this, &LevelUpPopup::OnPopupClosed));
    }
    if (animator) animator->onEvent.Add(this, &LevelUpPopup::OnAnimationEvent);
    if (tapToContinueButton) tapToContinueButton->onClick.Add(this, &LevelUpPopup::TapToContinueClick);
    SetTapToContinue(TapState::INTRO);
    RefreshPanelOnceStarted();
}

void LevelUpPopup::OnDestroy() {
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::RemoveListener(UIFlowManager::State::Close, UIIds::LevelUpPopup,
                                      uiflow::CallbackDelegate(this, &LevelUpPopup::OnPopupClosed));
    }
    if (animator) animator->onEvent.Remove(this, &LevelUpPopup::OnAnimationEvent);
    if (tapToContinueButton)
        tapToContinueButton->onClick.Remove(this, &LevelUpPopup::TapToContinueClick);
    // The start callback is registered only while waiting, so it is removed only then; left
    // behind, it would call into a destroyed popup.
    if (_waitsForManager) {
        if (TrainingManager* trainings = Trainings())
            trainings->RemoveOnStartEvent(StartCallback(this, &LevelUpPopup::RefreshPanelOnceStarted));
    }
}

// Fills the panel now if the manager is running, otherwise registers itself as the manager's start
// callback and does it then. `_waitsForManager` keeps it from registering twice and tells
// `OnDestroy` whether there is anything to remove. Without a manager it does nothing.
void LevelUpPopup::RefreshPanelOnceStarted() {
    TrainingManager* trainings = Trainings();
    if (!trainings) return;
    if (trainings->IsStarted()) {
        if (_waitsForManager) {
            _waitsForManager = false;
            trainings->RemoveOnStartEvent(StartCallback(this, &LevelUpPopup::RefreshPanelOnceStarted));
        }
        UpdateAllInformation();
    } else if (!_waitsForManager) {
        _waitsForManager = true;
        trainings->AddOnStartEvent(StartCallback(this, &LevelUpPopup::RefreshPanelOnceStarted));
    }
}

void LevelUpPopup::OnPopupClosed(const uiflow::Payload&) {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUIActionSound();
    // The XP the reward page held back is announced once the level-ups are over.
    if (XpManager* xp = XpManager::Instance()) xp->AddFillXpNotification();
}

// Other event names are ignored here. A missing number counts as 0 and a missing text as an empty
// icon id.
void LevelUpPopup::OnAnimationEvent(const engine::animation::AnimationEvent& event) {
    // The one moment of the clips with two arguments: the power, and the icon in the text.
    if (event.function == "TemporaryUpdateEventPowerInformation")
        TemporaryUpdateEventPowerInformation(static_cast<int32_t>(event.number.value_or(0)),
                                             event.text.value_or(""));
}

// Puts the card's points and picture in place; the callers do this just before
// `PlayLevelUpAnimation`, so the clip starts with the right card.
void LevelUpPopup::SetInformation(const TrainingData& training) {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayGaugeUpSound();
    if (_trainingPointsAdded)
        _trainingPointsAdded->SetText("+" + std::to_string(training.TrainingPoints));
    if (trainingImage) trainingImage->SetSprite(CardSprite(training));
}

// The `Play...Animation` routines for the panel, levels and event power begin with this, so a
// fast-forward tap lasts only for the step during which it was made.
void LevelUpPopup::NormalAnimationSpeed() {
    if (animator) animator->speed = 1;
}

void LevelUpPopup::SpeedUpAnimationSpeed() {
    if (animator) animator->speed = SPEED_UP_ANIMATION_SPEED;
}

// Waits for the clip now on `layer` to finish, or to be replaced by another. At speed 1 a clip of
// 1.0 s takes the margin of 0.1 s plus 0.9 s of counted play; at speed 2 the counted part takes
// 0.45 s. With no animator or no clip it returns after the margin, so a sequence goes on without
// its visuals.
engine::Routine LevelUpPopup::WaitForAnimationEnd(int32_t layer) {
    co_await engine::WaitSeconds(CLIP_MARGIN);
    if (!animator) co_return;
    // Read after the margin: directly after a `SetBool` or `Play` the layer could still report the
    // previous clip, and its length would be measured instead.
    const engine::animation::AnimationClip* noted = animator->CurrentClip(layer);
    if (!noted) co_return;
    // Counted as the animator plays it, so a fast-forward shortens the wait as well.
    const float length = noted->Length() - static_cast<float>(CLIP_MARGIN.count());
    float played = 0;
    // The animator is tested again each frame, as it can disappear during the await. The change of
    // clip ends the wait early when a transition leaves the state before its full length.
    while (animator && animator->CurrentClip(layer) == noted && played < length) {
        co_await engine::NextFrame{};
        if (animator) played += static_cast<float>(engine::Clock::DeltaTime()) * animator->speed;
    }
}

engine::Routine LevelUpPopup::PlayOpenAnimation() {
    NormalAnimationSpeed();
    if (_playerTrainingInformationsUi) _playerTrainingInformationsUi->SetDefaultColor();
    if (animator) animator->SetBool(OPEN_BOOL, true);
    co_await WaitForAnimationEnd(BASE_LAYER);
}

engine::Routine LevelUpPopup::PlayCloseAnimation() {
    NormalAnimationSpeed();
    if (animator) animator->SetBool(OPEN_BOOL, false);
    co_await WaitForAnimationEnd(BASE_LAYER);
}

// Plays the level-up state of the card's terrain and returns when that state reports its end. The
// terrain's type name is both the trigger and the state looked for on the level layer, so the two
// must be named alike in the controller.
engine::Routine LevelUpPopup::PlayLevelUpAnimation(std::shared_ptr<const TrainingData> training) {
    NormalAnimationSpeed();
    if (!training) co_return;
    // Kept for `UpdateLevelInformation`, which takes no argument and reads the card from here.
    _currentTrainingData = training;
    if (_playerTrainingInformationsUi) _playerTrainingInformationsUi->SetActiveColor(*training);
    const std::string trigger = TrainingTypeName(training->TrainingType);
    if (!animator || !animator->HasState(trigger, LEVEL_LAYER)) {
        // Without a level-up of this terrain there is no exit to wait for: the points show at once.
        pellwick::logging::ZemLog::Error(
            "LevelUpPopup", "[PlayLevelUpAnimation] no level-up state \"" + trigger +
                                "\" for the training \"" + training->TrainingId + "\"");
        UpdateLevelInformation();
        co_return;
    }
    // Cleared before the trigger is set: an end left over from the previous card would otherwise
    // release the wait at once. The wait has no time limit, so each level-up state needs a
    // `LevelUpAnimation` on it, or an event calling `OnLevelUpAnimationEnd`.
    isLevelUpAnimationDone = false;
    animator->SetTrigger(trigger);
    while (!isLevelUpAnimationDone) co_await engine::NextFrame{};
}

void LevelUpPopup::OnLevelUpAnimationEnd() { isLevelUpAnimationDone = true; }

engine::Routine LevelUpPopup::PlayPowerUpAnimation() {
    NormalAnimationSpeed();
    if (animator) animator->Play(POWER_UPDATE_STATE, LEVEL_LAYER);
    co_await WaitForAnimationEnd(LEVEL_LAYER);
}

// Jumps straight to the event power view after the training panel has closed. `Open` has to be
// raised again because `PlayCloseAnimation` lowered it.
engine::Routine LevelUpPopup::PlayEventPowerOpenAnimation() {
    NormalAnimationSpeed();
    if (animator) {
        animator->Play(OPEN_EVENT_POWER_STATE, BASE_LAYER);
        animator->SetBool(OPEN_BOOL, true);
    }
    co_await WaitForAnimationEnd(BASE_LAYER);
}

// Variant for a sequence without training cards: the panel was never opened, so there is no close
// to come from.
engine::Routine LevelUpPopup::PlayEventPowerOpenNoTransitionAnimation() {
    NormalAnimationSpeed();
    if (animator) {
        animator->Play(OPEN_EVENT_POWER_NO_TRANSITION_STATE, BASE_LAYER);
        animator->SetBool(OPEN_BOOL, true);
    }
    co_await WaitForAnimationEnd(BASE_LAYER);
}

engine::Routine LevelUpPopup::PlayLevelUpEventPowerAnimation(int32_t powerAdded) {
    NormalAnimationSpeed();
    if (_eventPowerInformationsUi) _eventPowerInformationsUi->StartEventPowerAnimation(powerAdded);
    co_await WaitUntilEndOfEventPowerOrClick();
}

// Returns when the last star is done or at the first new press anywhere, not just on the tap
// button. Comparing with the press frame noted at the start keeps an earlier tap from skipping the
// flight.
engine::Routine LevelUpPopup::WaitUntilEndOfEventPowerOrClick() {
    const int64_t pressedBefore = engine::ui::EventSystem::PointerDownFrame();
    while (_eventPowerInformationsUi && _eventPowerInformationsUi->IsMagneticAnimationActive()) {
        co_await engine::NextFrame{};
        // The counter can be destroyed during the await, so it is tested again before being used.
        if (!_eventPowerInformationsUi) break;
        if (engine::ui::EventSystem::PointerDownFrame() != pressedBefore) {
            _eventPowerInformationsUi->EndEventPowerAnimation();
            break;
        }
    }
}

// Shows the particle effect for a fixed second. No clip is measured here, so the animator's speed
// does not shorten it.
engine::Routine LevelUpPopup::PlayEventPowerUpAnimation() {
    NormalAnimationSpeed();
    if (_eventPowerInformationsUi) _eventPowerInformationsUi->PlayParticleUI();
    co_await engine::WaitSeconds(std::chrono::seconds(1));
    if (_eventPowerInformationsUi) _eventPowerInformationsUi->StopParticleUI();
}

engine::Routine LevelUpPopup::PlayEventPowerCloseAnimation() {
    NormalAnimationSpeed();
    if (animator) animator->Play(EVENT_POWER_CLOSE_STATE, BASE_LAYER);
    co_await WaitForAnimationEnd(BASE_LAYER);
}

void LevelUpPopup::PlayIdleAnimation() {
    if (animator) animator->Play(IDLE_STATE, LEVEL_LAYER);
}

// Tells the animator whether an event power part follows the trainings.
void LevelUpPopup::SetEventPowerCollection(bool hasEventPower) {
    if (animator) animator->SetBool(HAS_EVENT_POWER_BOOL, hasEventPower);
}

void LevelUpPopup::PlayEventPowerBumpAnimation() {
    if (animator) animator->SetTrigger(EVENT_POWER_BUMP_TRIGGER);
}

// INTRO disables the button and hides the text, SKIP enables the button without the text, and END
// enables it and shows the text.
void LevelUpPopup::SetTapToContinue(TapToContinueState state) {
    _tapToContinueState = state;
    if (tapToContinueText) tapToContinueText->SetActive(state == TapState::END);
    if (tapToContinueButton) tapToContinueButton->SetInteractable(state != TapState::INTRO);
}

// The same button fast-forwards during the sequence and leaves the popup after it.
void LevelUpPopup::TapToContinueClick() {
    switch (_tapToContinueState) {
        case TapState::SKIP:
            SpeedUpAnimationSpeed();
            return;
        case TapState::END:
            UpdateAllInformation();
            GoOn();
            // Set last, so the button no longer reacts once the popup is on its way out; a second
            // tap cannot run `GoOn` again.
            SetTapToContinue(TapState::INTRO);
            return;
        case TapState::INTRO:
            return;
    }
}

// Chooses what appears after the popup. Saved UI configs come first; failing those, the page last
// closed on the page layer is reopened with its payload. The XP road page is replaced by the main
// page, and the reward page is not reopened.
void LevelUpPopup::GoOn() {
    if (!RewardManager::TryReopenSavedUIConfigs()) {
        uiflow::ConfigOpenDescriptor lastClosed;
        if (UIFlowManager::TryGetLastClosedConfig(UILayerIds::PageLayer, lastClosed) &&
            lastClosed.config) {
            if (lastClosed.config->Id() == UIIds::XpRoadPage) {
                UIFlowManager::CloseElement(UIIds::LevelUpPopup);
                UIFlowManager::OpenElement(UIIds::MainPage);
                return;
            }
            if (lastClosed.config->Id() != UIIds::RewardPage)
                UIFlowManager::OpenElement(*lastClosed.config, lastClosed.payload);
        }
    }
    rewards::RewardPage::EndShowing();
    // Nothing else closes the popup once its sequence is over: the tap that goes on does.
    if (UIFlowManager::IsOpened(UIIds::LevelUpPopup)) UIFlowManager::CloseElement(UIIds::LevelUpPopup);
}

void LevelUpPopup::UpdateAllInformation() {
    if (_playerTrainingInformationsUi && Trainings())
        _playerTrainingInformationsUi->UpdateInformations();
}

// Shows the current card's gain on its terrain. It is registered by name, and
// `PlayLevelUpAnimation` also calls it directly when the terrain has no level-up state. The sound
// and the haptic come even if there is no current card.
void LevelUpPopup::UpdateLevelInformation() {
    if (_currentTrainingData && _playerTrainingInformationsUi) {
        _playerTrainingInformationsUi->UpdateSpecificAmount(
            TrainingTypeName(_currentTrainingData->TrainingType),
            _currentTrainingData->TrainingPoints);
    }
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUIValidSound();
    HapticFeedbackHandler::Trigger(HapticFeedbackType::ImpactLight);
}

void LevelUpPopup::UpdatePowerInformation() {
    if (_playerTrainingInformationsUi && Trainings())
        _playerTrainingInformationsUi->UpdatePlayerPower();
    if (uiflow::SoundManager* sounds = Sounds()) {
        sounds->PlayUIValidSound();
        sounds->PlayHappyVoice(uiflow::SfxTag::PlayerSound);
    }
    HapticFeedbackHandler::Trigger(HapticFeedbackType::ImpactLight);
}

// Shows a given number without asking the manager. The figure is provisional: later calls that set
// the player's power overwrite it.
void LevelUpPopup::TemporaryUpdatePowerInformation(int32_t power) {
    if (_playerTrainingInformationsUi)
        _playerTrainingInformationsUi->SetPlayerPower(static_cast<float>(power));
}

void LevelUpPopup::TemporaryUpdateEventPowerInformation(int32_t power, const std::string& iconId) {
    if (_eventPowerInformationsUi) _eventPowerInformationsUi->SetPlayerPower(power, iconId);
}

// ---- Exit hooks -------------------------------------------------------------------------------

void LevelUpAnimation::OnEnable() {
    if (animator) animator->onStateExit.Add(this, &LevelUpAnimation::OnExit);
}

// Mirrors `OnEnable`, so a disabled component reports no exits and a re-enabled one is registered
// just once.
void LevelUpAnimation::OnDisable() {
    if (animator) animator->onStateExit.Remove(this, &LevelUpAnimation::OnExit);
}

void LevelUpAnimation::OnExit(const engine::animation::Animator::StateChange& change) {
    // The animator reports exits of all its states, so only the one configured in `state` counts.
    // Without this test leaving the idle state could end the wait for a level-up.
    if (change.state == state && popup) popup->OnLevelUpAnimationEnd();
}

// ---- The sequencer ----------------------------------------------------------------------------

TrainingManager* TrainingLevelUpPopups::Trainings() const { return TrainingManager::Instance(); }

// Resets the level layer to idle before collecting, so nothing from an earlier opening is still
// showing. The payload is not used: what to play comes from the manager's queues.
void TrainingLevelUpPopups::OnOpen(const uiflow::Payload&) {
    if (_levelUpPopup) _levelUpPopup->PlayIdleAnimation();
    CollectEnqueuedTrainings();
    HapticFeedbackHandler::Trigger(HapticFeedbackType::Success);
}

void TrainingLevelUpPopups::OnClose(const uiflow::Payload&) { InterruptCollectTraining(); }

// Does nothing while a collection is under way; otherwise announces the home win state on the
// event bus, if there is one, and starts the routine.
void TrainingLevelUpPopups::CollectEnqueuedTrainings() {
    if (_isCollecting) return;
    if (_eventBus) _eventBus->GetEventBus().DispatchEvent(events::PlayHomeWinStateEvent{});
    _collectRoutine = WaitForMainView();
}

// Stops the sequence where it stands and drops the cards not yet shown, so they do not play at the
// next opening. Their points are already in the inventory, so only the display is lost.
void TrainingLevelUpPopups::InterruptCollectTraining() {
    if (!_collectRoutine.IsRunning()) return;
    _collectRoutine.Stop();
    if (TrainingManager* trainings = Trainings()) trainings->TrainingSlotsQueue().clear();
    // A stopped routine never reaches its own reset of the flag. Left true, it would make
    // `CollectEnqueuedTrainings` refuse each later opening.
    _isCollecting = false;
}

engine::Routine TrainingLevelUpPopups::WaitForMainView() {
    co_await engine::WaitSeconds(CLIP_MARGIN);
    co_await CollectTrainingAnimation();
}

// Runs the trainings, then the event power if any is queued, and finishes in END so that a tap can
// close the popup. Both queues may be empty; then it goes to END directly.
engine::Routine TrainingLevelUpPopups::CollectTrainingAnimation() {
    LevelUpPopup* popup = levelUpPopup.Get();
    TrainingManager* trainings = Trainings();
    if (!popup || !trainings) co_return;
    _isCollecting = true;
    popup->SetTapToContinue(TapState::INTRO);
    popup->SetTapToContinue(TapState::SKIP);
    // Noted before the first part runs, since that part empties the queue. It later decides
    // whether there is a panel to close and which opening the event power view uses.
    const bool hadTrainings = !trainings->TrainingSlotsQueue().empty();
    if (hadTrainings) co_await CollectDefaultTrainingAnimation();
    if (trainings->EventPowerQueue().empty()) {
        popup->SetEventPowerCollection(false);
        popup->SetTapToContinue(TapState::END);
        _isCollecting = false;
        co_return;
    }
    // Set before the close lowers `Open`, so the animator knows both values when it leaves the
    // panel.
    popup->SetEventPowerCollection(true);
    if (hadTrainings) co_await popup->PlayCloseAnimation();
    co_await CollectEventPowerAnimation(hadTrainings);
    popup->SetTapToContinue(TapState::END);
    _isCollecting = false;
}

// Plays the queued cards one by one, then the rise of the total power. For a total of 120 with
// cards of 5 and 3 points queued, the panel starts at 112, shows each card, plays the power update
// and ends at 120.
engine::Routine TrainingLevelUpPopups::CollectDefaultTrainingAnimation() {
    LevelUpPopup* popup = levelUpPopup.Get();
    TrainingManager* trainings = Trainings();
    if (!popup || !trainings) co_return;
    // A reference to the manager's own queue: cards added while the animations run are played by
    // the same loop.
    auto& queue = trainings->TrainingSlotsQueue();
    // The cards' points are in the inventory already: the panel starts from the levels before
    // them, whenever it was last refreshed.
    if (PlayerTrainingInformationsUi* panel = popup->PowerPanel()) {
        std::array<int32_t, 4> queued{};
        int32_t queuedTotal = 0;
        for (const auto& training : queue) {
            if (!training) continue;
            const auto index = static_cast<size_t>(training->TrainingType);
            // A type outside the four terrains raises no level but still counts in the total. A
            // negative value turns into a huge `size_t` and fails the same test.
            if (index < queued.size()) queued[index] += training->TrainingPoints;
            queuedTotal += training->TrainingPoints;
        }
        panel->ShowLevelsBefore(queued);
        panel->SetPlayerPower(static_cast<float>(trainings->GetTotalPower() - queuedTotal));
    }
    co_await popup->PlayOpenAnimation();
    co_await engine::WaitSeconds(std::chrono::duration<double>(0.2));
    // Counted anew while playing instead of reusing `queuedTotal`, so cards that joined the queue
    // meanwhile are included.
    int32_t powerAdded = 0;
    while (!queue.empty()) {
        if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUIAppearSound();
        // Copied before `pop_front`, so the card stays alive across the awaits. Null entries are
        // removed and skipped.
        const std::shared_ptr<const TrainingData> training = queue.front();
        queue.pop_front();
        if (!training) continue;
        powerAdded += training->TrainingPoints;
        popup->SetInformation(*training);
        co_await popup->PlayLevelUpAnimation(training);
    }
    // Brings the manager up to date with the inventory before the final total is read.
    trainings->UpdateTrainingsFromInventory();
    const int32_t total = trainings->GetTotalPower();
    if (PlayerTrainingInformationsUi* panel = popup->PowerPanel())
        panel->SetPlayerPower(static_cast<float>(total - powerAdded));
    co_await popup->PlayPowerUpAnimation();
    // The panel is fetched again after each await instead of keeping a pointer that could have
    // gone stale.
    if (PlayerTrainingInformationsUi* panel = popup->PowerPanel())
        panel->SetPlayerPower(static_cast<float>(total));
}

// Adds up the whole queue first and then animates it as a single gain. With a total of 50 and
// queued amounts of 3 and 2, the counter opens at 45 and five stars bring it to 50.
engine::Routine TrainingLevelUpPopups::CollectEventPowerAnimation(bool hadTrainings) {
    LevelUpPopup* popup = levelUpPopup.Get();
    TrainingManager* trainings = Trainings();
    if (!popup || !trainings) co_return;
    auto& queue = trainings->EventPowerQueue();
    if (queue.empty()) co_return;
    // An entry of another resource kind gives a null `first`, and the icon id is then empty.
    const auto first = As<EventPowerInventoryResource>(queue.front());
    const std::string id = queue.front()->ResourceId();
    const std::string icon = first ? first->IconId() : std::string();
    auto container = upgrader::UnifiedPowerTrainingContainer::GetUnifiedPowerTrainingContainer(
        id, InventoryManager::Instance(), icon);
    // Powers of other ids are counted too, under the first one's icon.
    int32_t powerAdded = 0;
    while (!queue.empty()) {
        if (queue.front()) powerAdded += queue.front()->Quantity();
        queue.pop_front();
    }
    const int32_t total = container->GetPowerLevel();
    upgrader::ui::EventPowerInformationsUi* counter = popup->EventPowerCounter();
    // Set before the view opens, so the old value is what appears and the new total is not seen
    // too early.
    if (counter) counter->SetPlayerPower(total - powerAdded, container->IconId);
    if (hadTrainings) {
        co_await popup->PlayEventPowerOpenAnimation();
    } else {
        co_await popup->PlayEventPowerOpenNoTransitionAnimation();
    }
    co_await popup->PlayLevelUpEventPowerAnimation(powerAdded);
    popup->SetTapToContinue(TapState::SKIP);
    // Needed when a press cut the flight short: after two of five landings the counter reads 47,
    // and this brings it to 50.
    if (counter) counter->SetPlayerPower(total, container->IconId);
    co_await popup->PlayEventPowerUpAnimation();
}

// Uses the same routine slot as the real sequence, so closing the popup stops a debug run as well.
void TrainingLevelUpPopups::DebugLevelUp() { _collectRoutine = DebugLevelUpRoutine(); }

// Plays the configured entries as made-up cards without touching the queues or the inventory. The
// last call refreshes the panel from the manager and so removes the invented gains.
engine::Routine TrainingLevelUpPopups::DebugLevelUpRoutine() {
    LevelUpPopup* popup = levelUpPopup.Get();
    if (!popup) co_return;
    co_await popup->PlayOpenAnimation();
    for (const InstantTrainingDebugClass& entry : instantTrainingDebugClasses) {
        auto training = std::make_shared<TrainingData>();
        training->TrainingType = TrainingTypeOfWord(entry.terrainType);
        // An entry without a rarity gets an empty rarity name and 0 points.
        training->TrainingRarity = entry.trainingRarity ? entry.trainingRarity->Name() : "";
        training->TrainingPoints = entry.trainingRarity ? entry.trainingRarity->TrainingValue() : 0;
        // Terrain "Run" with a rarity named "Rare" gives "training_runrare". If that id has no
        // picture of its own, `CardSprite` falls back to the terrain's.
        training->TrainingId = "training_" + TrainingTypeWord(training->TrainingType) +
                               engine::ToLower(training->TrainingRarity);
        popup->SetInformation(*training);
        co_await popup->PlayLevelUpAnimation(training);
    }
    co_await popup->PlayPowerUpAnimation();
    popup->SetTapToContinue(TapState::END);
    popup->UpdateAllInformation();
}

// ---- Registration -----------------------------------------------------------------------------

REGISTER_TYPE(LevelUpPopup::TapToContinueState) {
    type.FullName("Game.Training.LevelUpPopup.TapToContinueState");
    type.Value("INTRO", TapState::INTRO);
    type.Value("SKIP", TapState::SKIP);
    type.Value("END", TapState::END);
}

REGISTER_TYPE(LevelUpPopup, engine::Behaviour) {
    using T = LevelUpPopup;
    constexpr auto optional = engine::FieldFlags::Optional;
    type.Field("_trainingPointsAdded", &T::_trainingPointsAdded);
    type.Field("_playerTrainingInformationsUi", &T::_playerTrainingInformationsUi);
    type.Field("_eventPowerInformationsUi", &T::_eventPowerInformationsUi, optional);
    type.Field("trainingImage", &T::trainingImage);
    type.Field("animator", &T::animator);
    type.Field("tapToContinueText", &T::tapToContinueText);
    type.Field("tapToContinueButton", &T::tapToContinueButton);
    // Registered so they can be called by name. They take at most one argument; the clip event
    // with two goes through `OnAnimationEvent` instead.
    type.Method("UpdateLevelInformation", &T::UpdateLevelInformation);
    type.Method("UpdatePowerInformation", &T::UpdatePowerInformation);
    type.Method("TemporaryUpdatePowerInformation", &T::TemporaryUpdatePowerInformation);
    type.Method("TapToContinueClick", &T::TapToContinueClick);
    type.Method("OnLevelUpAnimationEnd", &T::OnLevelUpAnimationEnd);
}

REGISTER_TYPE(LevelUpAnimation, engine::Behaviour) {
    type.Field("animator", &LevelUpAnimation::animator);
    type.Field("popup", &LevelUpAnimation::popup);
    // The name of the state whose exit ends the level-up; it is compared exactly in `OnExit`.
    type.Field("state", &LevelUpAnimation::state);
}

REGISTER_TYPE(TrainingLevelUpPopups::InstantTrainingDebugClass) {
    using T = TrainingLevelUpPopups::InstantTrainingDebugClass;
    type.Field("trainingRarity", &T::trainingRarity, engine::FieldFlags::Optional);
    type.Field("terrainType", &T::terrainType);
}

REGISTER_TYPE(TrainingLevelUpPopups, uiflow::AUIFlowBehaviour) {
    using T = TrainingLevelUpPopups;
    constexpr auto optional = engine::FieldFlags::Optional;
    // Two separate references, both needed: `OnOpen` sets the idle state through `_levelUpPopup`,
    // while the collecting and debug routines work on `levelUpPopup`.
    type.Field("_levelUpPopup", &T::_levelUpPopup);
    type.Field("levelUpPopup", &T::levelUpPopup);
    type.Field("_eventBus", &T::_eventBus, optional);
    type.Field("instantTrainingDebugClasses", &T::instantTrainingDebugClasses);
    type.Method("DebugLevelUp", &T::DebugLevelUp);
}

}  // namespace game::training
