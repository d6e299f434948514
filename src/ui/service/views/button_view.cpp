/*
 * Runs the buttons and progress bars of the view service. A pointer event or a call from code
 * passes the enabled flag and a per-frame check of the canvas groups before a button plays a
 * sequence or raises its click. A progress bar moves its fill at once or through one sequence, and
 * a completion source tied to that sequence releases whoever waits for it. The percent and textual
 * bars add a label on top of the same fill.
 */
#include "ui/service/views/button_view.h"

#include <limits>

#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "services/audio/audio_service.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"

namespace pellwick::ui {

using RenderColor = engine::render::Color;

// ---- Button --------------------------------------------------------------------------------

void ButtonView::Awake() {
    // Success and failure share one handler, because the handler asks for the audio service's own
    // status: audio may be up even when the initialization as a whole failed.
    services::ServicesManagerEvents::AddOnServicesInitialized(
        {this, &ButtonView::OnServicesInitialized});
    services::ServicesManagerEvents::AddOnServicesInitializationFailed(
        {this, &ButtonView::OnServicesInitialized});
    // Skipped when SetEnabled ran before Awake and already recorded the look. Reading the image
    // again then could store the disabled sprite or the grey as the active look.
    if (_image && !_hasActiveLook) {
        _activeSprite = _image->SpriteName();
        _activeColor = _image->GetColor();
        _hasActiveLook = true;
    }
    _pointerDownTweenData.FillTargets(GetSceneObject());
    _pointerUpTweenData.FillTargets(GetSceneObject());
}

void ButtonView::OnDestroy() {
    // Must name the same object and method pairs as Awake, or the static events would keep calls
    // to a destroyed button.
    services::ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &ButtonView::OnServicesInitialized});
    services::ServicesManagerEvents::RemoveOnServicesInitializationFailed(
        {this, &ButtonView::OnServicesInitialized});
}

void ButtonView::OnServicesInitialized() {
    auto& services = services::ServicesManager::Instance();
    // On any other status the reference stays empty, and clicks work without sound.
    if (services.GetServiceStatus<audio::AudioService>() == services::ServiceStatus::SUCCESS)
        _audioService = services.GetService<audio::AudioService>();
}

bool ButtonView::CheckIfCanBeTouched() {
    const int64_t frame = engine::Clock::FrameCount();
    // The walk up the hierarchy is done once a frame, so a group changed after the first check
    // counts from the next frame. The enabled flag is tested outside this cache and takes effect
    // at once.
    if (frame == _lastCanBeTouchedFrame) return _canBeTouchedCachedValue;
    bool touchable = true;
    // Starts at the button's own transform, so a group on the button itself counts too, and stops
    // at the first group that blocks.
    for (engine::Transform* up = &GetTransform(); up && touchable; up = up->Parent()) {
        const auto* group = up->GetComponent<engine::ui::CanvasGroup>();
        if (!group) continue;
        // denorm_min is the smallest positive float, so this asks for an alpha above 0: 0.01 still
        // takes touches, 0 does not.
        touchable =
            group->Interactable() && group->Alpha() >= std::numeric_limits<float>::denorm_min();
    }
    _lastCanBeTouchedFrame = frame;
    _canBeTouchedCachedValue = touchable;
    return touchable;
}

bool ButtonView::CanBeTouched() { return _enabled && CheckIfCanBeTouched(); }

void ButtonView::OnClicked() {
    // Checked once, before any handler runs: a handler of OnClick that disables the button does
    // not hold back the bound methods or the sound of the same click.
    if (!_enabled || !CheckIfCanBeTouched()) return;
    OnClick.Invoke();
    _onClick.Invoke(*this);
    if (_onClickSound.IsValid() && _audioService) _audioService->PlaySfx(_onClickSound);
}

// Taps and Click() both go through the virtual OnClicked, so an override there changes both.
void ButtonView::OnPointerClick(const engine::ui::PointerEvent&) { OnClicked(); }

void ButtonView::OnPointerDown(const engine::ui::PointerEvent&) {
    if (_enabled && CheckIfCanBeTouched()) _pointerDownTweenData.Play(*this);
}

void ButtonView::OnPointerUp(const engine::ui::PointerEvent&) {
    if (_enabled && CheckIfCanBeTouched()) _pointerUpTweenData.Play(*this);
}

void ButtonView::RememberActiveLook() {
    // Without an image the flag stays false, so a later call can still record the look.
    if (_hasActiveLook || !_image) return;
    _activeSprite = _image->SpriteName();
    _activeColor = _image->GetColor();
    _hasActiveLook = true;
}

void ButtonView::SetEnabled(bool enabled) {
    _enabled = enabled;
    // Has to come before the image is changed below, while it still shows its active look.
    RememberActiveLook();
    if (!_image) return;
    // With a disabled sprite just the sprite is swapped and the colour is left alone.
    if (!_disabledSprite.empty()) {
        _image->SetSprite(enabled ? _activeSprite : _disabledSprite);
        return;
    }
    // The grey replaces the colour instead of tinting it: a red of (1, 0, 0, 1) shows as (0.5,
    // 0.5, 0.5, 1).
    _image->SetColor(enabled ? _activeColor : RenderColor{0.5f, 0.5f, 0.5f, 1});
}

std::string ButtonView::Text() const { return _textLabel ? _textLabel->GetText() : std::string(); }

void ButtonView::SetText(std::string text) {
    if (_textLabel) _textLabel->SetText(std::move(text));
}

RenderColor ButtonView::TextColor() const {
    return _textLabel ? _textLabel->GetColor() : RenderColor{};
}

void ButtonView::SetTextColor(RenderColor color) {
    if (_textLabel) _textLabel->SetColor(color);
}

std::string ButtonView::Sprite() const { return _image ? _image->SpriteName() : std::string(); }

void ButtonView::SetSprite(std::string sprite) {
    if (_image) _image->SetSprite(std::move(sprite));
}

RenderColor ButtonView::Color() const { return _image ? _image->GetColor() : RenderColor{}; }

void ButtonView::SetColor(engine::render::Color color) {
    if (_image) _image->SetColor(color);
}

// ---- Progress bars -------------------------------------------------------------------------

float ProgressBarView::Progress() const {
    return _progressBarFill ? _progressBarFill->FillAmount() : 0.0f;
}

void ProgressBarView::SetProgress(float progress, float durationSeconds, bool ignoreTimeScale) {
    // Comes before the source is replaced below, so that waiters on the old fill are released
    // through its own source.
    _fillBarTween.Kill();
    if (!_progressBarFill) return;
    // No sequence is made here, so WaitForAnimationEnd returns at once. A negative duration counts
    // as none.
    if (durationSeconds <= 0) {
        _progressBarFill->SetFillAmount(progress);
        return;
    }
    // The lambdas hold this reference and not the view, and test it on each call, since the image
    // may be gone while the sequence runs.
    engine::Ref<engine::ui::Image> fill = _progressBarFill;
    // Each run needs a fresh source: one that is already completed would release waiters on the
    // new fill immediately.
    _fillEnded = {};
    engine::CompletionSource<void> ended = _fillEnded;
    // The start is read from the image, so a bar standing at 0.5 and sent to 1 moves from 0.5.
    _fillBarTween = engine::animation::Sequence::Create(*_progressBarFill);
    _fillBarTween
        .Append(
            engine::animation::Tweens::Float([fill] { return fill ? fill->FillAmount() : 0.0f; },
                                             [fill](float amount) {
                                                 if (fill) fill->SetFillAmount(amount);
                                             },
                                             progress, durationSeconds))
        .SetUnscaled(ignoreTimeScale)
        .OnKill({engine::Forever, engine::CallbackKey("fill ended"),
                 [ended] { engine::CompletionSource<void>(ended).TrySetResult(); }});
}

void ProgressBarView::StopAnimation() { _fillBarTween.Kill(); }

engine::Task<void> ProgressBarView::WaitForAnimationEnd() {
    if (!_fillBarTween.IsActive()) co_return;
    // A local copy keeps the wait on this run, even if SetProgress replaces the member meanwhile.
    engine::CompletionSource<void> ended = _fillEnded;
    co_await ended.Task();
}

void PercentProgressBarView::SetProgress(float progress, float durationSeconds,
                                         bool ignoreTimeScale) {
    // Just the fill takes time; the label jumps to the target. Going to 0.375 over two seconds
    // reads 38% from the start.
    ProgressBarView::SetProgress(progress, durationSeconds, ignoreTimeScale);
    // The product is a single, rounded half to even: 0.125 reads 12%.
    const float percent = engine::RoundHalfToEven(progress * 100.0f);
    if (_progressBarText)
        _progressBarText->SetText(std::to_string(static_cast<int>(percent)) + "%");
}

void TextualProgressBarView::SetProgress(float progress, std::string message, float durationSeconds,
                                         bool ignoreTimeScale) {
    // The float in second place selects the inherited overload, which the header's using
    // declaration keeps visible.
    SetProgress(progress, durationSeconds, ignoreTimeScale);
    SetText(std::move(message));
}

void TextualProgressBarView::SetText(std::string text) {
    if (_progressBarText) _progressBarText->SetText(std::move(text));
}

// The strings are the names the data uses, so renaming a member must not change its string. Of
// these fields, _enabled is the one not marked optional.
REGISTER_TYPE(ButtonView, engine::Behaviour) {
    type.Field("_pointerDownTweenData", &ButtonView::_pointerDownTweenData, engine::Optional);
    type.Field("_pointerUpTweenData", &ButtonView::_pointerUpTweenData, engine::Optional);
    type.Field("_enabled", &ButtonView::_enabled);
    type.Field("_textLabel", &ButtonView::_textLabel, engine::Optional);
    type.Field("_image", &ButtonView::_image, engine::Optional);
    type.Field("_disabledSprite", &ButtonView::_disabledSprite, engine::Optional);
    type.Field("_onClick", &ButtonView::_onClick, engine::Optional);
    type.Field("_onClickSound", &ButtonView::_onClickSound, engine::Optional);
}

REGISTER_TYPE(ProgressBarView, engine::Behaviour) {
    type.Field("_progressBarFill", &ProgressBarView::_progressBarFill);
}

REGISTER_TYPE(PercentProgressBarView, ProgressBarView) {
    type.Field("_progressBarText", &PercentProgressBarView::_progressBarText);
}

REGISTER_TYPE(TextualProgressBarView, ProgressBarView) {
    type.Field("_progressBarText", &TextualProgressBarView::_progressBarText);
}

}  // namespace pellwick::ui
