#pragma once

#include <memory>
#include <string>

#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "services/audio/audio_settings.h"
#include "ui/service/views/ui_view.h"
#include "ui/service/views/zem_tween.h"

namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui

namespace pellwick::audio {
class AudioService;
}

namespace pellwick::ui {

class ButtonView;

/// The base of pages.
class APageView : public AUIView, public IPage {
private:
    REFLECT(APageView);
};

/// A popup: it plays its appear sound as it shows and its hide sound as it hides, and gives
/// itself back to the service when its hide has ended.
class APopupView : public AUIView {
public:
    void Show() override;
    void Hide() override;
    /// Hides the popup and calls `callback` once, when the hide has ended.
    void Close(engine::Callback<void()> callback);
    /// The held audio service, or the started one; null while there is none.
    audio::AudioService* AudioService() const;

protected:
    void OnHideEnded() override;

    audio::ClipId _onAppearSound;
    audio::ClipId _onHideSound;
    engine::Ref<audio::AudioService> _audioService;

private:
    REFLECT(APopupView);
};

/// A popup on the stack.
class APopupStackView : public APopupView, public IPopupStack {
protected:
    /// Leaves the stack first, so the configuration's end of hide runs after the controller
    /// has moved on.
    void OnHideEnded() override;

private:
    REFLECT(APopupStackView);
};

/// A popup in the queue.
class APopupQueueView : public APopupView, public IPopupQueue {
protected:
    /// Leaves the queue first (which shows the next queued popup).
    void OnHideEnded() override;

private:
    REFLECT(APopupQueueView);
};

namespace huds {
/// The base of HUDs.
class AHUDView : public AUIView, public IHUD {
private:
    REFLECT(AHUDView);
};
}  // namespace huds

/// The show and hide sequences of a view.
class ViewAnimationInfo : public engine::Behaviour {
public:
    tweening::ZemTweenSequence ShowSequence;
    tweening::ZemTweenSequence HideSequence;
    tweening::ZemTweenRunner Tweener{this};

private:
    REFLECT(ViewAnimationInfo);
};

/// How the default views animate: the sequences of their `ViewAnimationInfo` on their canvas
/// group, both taken from the view's own object when data leaves them unset.
struct DefaultViewAnimation {
    static void Fill(AUIView& view, engine::Ref<ViewAnimationInfo>& animationInfo,
                     engine::Ref<engine::ui::CanvasGroup>& canvasGroup);
    /// Plays `sequence` with `onFinish` as its only code listener (those bound in data stay).
    static void Play(AUIView& view, tweening::ZemTweenSequence& sequence,
                     engine::Callback<void()> onFinish);
    /// Shown: opaque, takes taps and use; hidden: transparent, lets taps through.
    static void SetShown(engine::ui::CanvasGroup* canvasGroup, bool shown);
};

#define PELLWICK_DEFAULT_ANIMATED_VIEW(Class, Base)                       \
    class Class : public Base {                                           \
    protected:                                                            \
        void Awake() override;                                            \
        void DoShowAnimation(engine::Callback<void()> onFinish) override; \
        void DoHideAnimation(engine::Callback<void()> onFinish) override; \
        void Activate() override;                                         \
        void Deactivate() override;                                       \
                                                                          \
        engine::Ref<ViewAnimationInfo> animationInfo;                     \
        engine::Ref<engine::ui::CanvasGroup> canvasGroup;                 \
                                                                          \
    private:                                                              \
        REFLECT(Class);                                                   \
    }

PELLWICK_DEFAULT_ANIMATED_VIEW(DefaultAnimatedPageView, APageView);
PELLWICK_DEFAULT_ANIMATED_VIEW(DefaultAnimatedPopupStackView, APopupStackView);
PELLWICK_DEFAULT_ANIMATED_VIEW(DefaultAnimatedPopupQueueView, APopupQueueView);
PELLWICK_DEFAULT_ANIMATED_VIEW(DefaultAnimatedHUDView, huds::AHUDView);

#undef PELLWICK_DEFAULT_ANIMATED_VIEW

/// A plain page.
class GenericPageView : public DefaultAnimatedPageView {
public:
    struct Config : AAssetConfig {
        std::string TemplateAddress() const override { return "ui/service/GenericPageView"; }
        bool IsReusable() const override { return false; }
    };

private:
    REFLECT(GenericPageView);
};

/// A message popup with a title, a text, an OK button and an optional close button. The
/// answer reaches the caller once the hide has ended.
class GenericPopupStackView : public DefaultAnimatedPopupStackView {
public:
    struct Config : AAssetConfig {
        std::string TemplateAddress() const override { return "ui/service/GenericPopupStackView"; }
        bool IsReusable() const override { return false; }

        std::string Title;
        std::string Message;
        std::string OkButtonText;
        bool CloseButton = true;
        engine::Callback<void()> OnAccept;
        engine::Callback<void()> OnCancel;
    };

protected:
    void Awake() override;
    void Initialize() override;

private:
    REFLECT(GenericPopupStackView);
    void OkClicked();
    void CancelClicked();

    engine::Ref<engine::ui::Text> _titleText;
    engine::Ref<engine::ui::Text> _messageText;
    engine::Ref<ButtonView> _okButton;
    engine::Ref<ButtonView> _closeButton;
};

}  // namespace pellwick::ui
