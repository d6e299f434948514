#pragma once

#include <string>

#include "engine/animation/tween.h"
#include "engine/async/completion_source.h"
#include "engine/async/task.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"
#include "engine/ui/event_system.h"
#include "services/audio/audio_settings.h"
#include "ui/service/views/zem_tween.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace pellwick::audio {
class AudioService;
}

namespace pellwick::ui {

/// A button of the view service: it reacts only while no canvas group above it blocks it
/// (not interactable, or faded to nothing), plays its pointer sequences on press and release,
/// and on a click raises `OnClick`, then the methods bound in data, then its sound. Disabled,
/// it shows its disabled sprite, or greys its colour when it has none.
class ButtonView : public engine::Behaviour,
                   public engine::ui::PointerDownHandler,
                   public engine::ui::PointerUpHandler,
                   public engine::ui::PointerClickHandler {
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, and no canvas group above blocks it (looked at once a frame).
    bool CanBeTouched();
    std::string Text() const;
    /// Ignored without a label.
    void SetText(std::string text);
    engine::render::Color TextColor() const;
    void SetTextColor(engine::render::Color color);
    std::string Sprite() const;
    void SetSprite(std::string sprite);
    engine::ui::Image* Image() const { return _image.Get(); }
    engine::render::Color Color() const;
    void SetColor(engine::render::Color color);
    /// A click from code, as a tap would make.
    void Click() { OnClicked(); }

    engine::Signal<> OnClick;

    void OnPointerDown(const engine::ui::PointerEvent& event) override;
    void OnPointerUp(const engine::ui::PointerEvent& event) override;
    void OnPointerClick(const engine::ui::PointerEvent& event) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    virtual void OnClicked();

private:
    REFLECT(ButtonView);
    void OnServicesInitialized();
    bool CheckIfCanBeTouched();
    void RememberActiveLook();

    tweening::ZemTweenRunner _tweenRunner{this};
    tweening::ZemTweenSequence _pointerDownTweenData;
    tweening::ZemTweenSequence _pointerUpTweenData;
    bool _enabled = true;
    engine::Ref<engine::ui::Text> _textLabel;
    engine::Ref<engine::ui::Image> _image;
    std::string _disabledSprite;
    engine::BoundEvent _onClick;
    audio::ClipId _onClickSound;
    engine::Ref<audio::AudioService> _audioService;
    std::string _activeSprite;
    bool _hasActiveLook = false;
    engine::render::Color _activeColor{1, 1, 1, 1};
    int64_t _lastCanBeTouchedFrame = -1;
    bool _canBeTouchedCachedValue = true;
};

/// Shows a value from 0 to 1 as the fill of an image, at once or over a duration.
class ProgressBarView : public engine::Behaviour {
public:
    /// Stops the running fill first; with a duration above 0 the fill moves there on the game
    /// clock, or the real one when `ignoreTimeScale`.
    virtual void SetProgress(float progress, float durationSeconds = 0,
                             bool ignoreTimeScale = false);
    virtual void StopAnimation();
    /// Ends when the running fill stops (done or stopped); at once when none runs.
    engine::Task<void> WaitForAnimationEnd();
    float Progress() const;

protected:
    engine::Ref<engine::ui::Image> _progressBarFill;

private:
    REFLECT(ProgressBarView);
    engine::animation::Sequence _fillBarTween;
    engine::CompletionSource<void> _fillEnded;
};

/// A progress bar whose label reads the value as a whole percent ("38%").
class PercentProgressBarView : public ProgressBarView {
public:
    void SetProgress(float progress, float durationSeconds = 0,
                     bool ignoreTimeScale = false) override;

private:
    REFLECT(PercentProgressBarView);
    engine::Ref<engine::ui::Text> _progressBarText;
};

/// A progress bar with a message beside it.
class TextualProgressBarView : public ProgressBarView {
public:
    using ProgressBarView::SetProgress;
    void SetProgress(float progress, std::string message, float durationSeconds = 0,
                     bool ignoreTimeScale = false);
    void SetText(std::string text);

private:
    REFLECT(TextualProgressBarView);
    engine::Ref<engine::ui::Text> _progressBarText;
};

}  // namespace pellwick::ui
