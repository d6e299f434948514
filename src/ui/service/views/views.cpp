/*
 * Gives popups their sounds and their way out of the service, and supplies the default canvas
 * group views and a ready-made message popup. When a popup's hide animation ends, OnHideEnded runs
 * from the derived class towards the base: the stack or queue view leaves its controller,
 * APopupView calls UnloadPopup, and AUIView deactivates the view and raises the configuration's
 * signal. The message popup's answers travel on that last signal. The default views share their
 * behaviour through DefaultViewAnimation and a macro.
 */
#include "ui/service/views/views.h"

#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "services/audio/audio_service.h"
#include "services/core/services_manager.h"
#include "ui/service/views/button_view.h"
#include "ui/service/views/ui_service.h"

namespace pellwick::ui {

// ---- Popups --------------------------------------------------------------------------------

audio::AudioService* APopupView::AudioService() const {
    // A held service wins. Otherwise the lookup is repeated on each call and its result is not
    // stored, so a service that starts later is still found.
    if (_audioService) return _audioService.Get();
    auto& services = services::ServicesManager::Instance();
    if (services.GetServiceStatus<audio::AudioService>() != services::ServiceStatus::SUCCESS)
        return nullptr;
    return services.GetService<audio::AudioService>();
}

void APopupView::Show() {
    AUIView::Show();
    if (!_onAppearSound.IsValid()) return;
    if (audio::AudioService* sounds = AudioService()) sounds->PlaySfx(_onAppearSound);
}

void APopupView::Hide() {
    // Read before the base call clears the flag, so that hiding a popup that is not shown plays no
    // sound.
    const bool wasShown = IsShown();
    AUIView::Hide();
    if (!wasShown || !_onHideSound.IsValid()) return;
    if (audio::AudioService* sounds = AudioService()) sounds->PlaySfx(_onHideSound);
}

void APopupView::Close(engine::Callback<void()> callback) {
    if (baseConfig && callback) {
        // Removing the callback first keeps a single entry when Close is called again with the
        // same one before the hide has ended.
        baseConfig->OnHideEnded.Remove(callback);
        baseConfig->OnHideEnded.Add(callback);
    }
    Hide();
}

void APopupView::OnHideEnded() {
    // A popup without a service skips the unload but still deactivates and raises its end signal.
    if (UIService* service = GetUIService()) service->UnloadPopup(this);
    AUIView::OnHideEnded();
}

void APopupStackView::OnHideEnded() {
    if (UIService* service = GetUIService()) service->PopPopup();
    APopupView::OnHideEnded();
}

void APopupQueueView::OnHideEnded() {
    // This may call Show on the next queued popup, so that one starts to show before this one has
    // been deactivated.
    if (UIService* service = GetUIService()) service->DequeuePopup();
    APopupView::OnHideEnded();
}

// ---- Default animated views ----------------------------------------------------------------

void DefaultViewAnimation::Fill(AUIView& view, engine::Ref<ViewAnimationInfo>& animationInfo,
                                engine::Ref<engine::ui::CanvasGroup>& canvasGroup) {
    // References that are already set are kept. Both may stay null when the object lacks the
    // component: without animationInfo a show or hide ends at once, and without canvasGroup
    // SetShown does nothing.
    if (!animationInfo) animationInfo = view.GetComponent<ViewAnimationInfo>();
    if (!canvasGroup) canvasGroup = view.GetComponent<engine::ui::CanvasGroup>();
}

void DefaultViewAnimation::Play(AUIView& view, tweening::ZemTweenSequence& sequence,
                                engine::Callback<void()> onFinish) {
    sequence.FillTargets(view.GetSceneObject());
    if (onFinish) {
        // The sequence is reused for later runs, so without this a replay would also call the
        // finish handlers added by earlier ones.
        sequence.OnFinishedCallback.RemoveAll();
        sequence.OnFinishedCallback.Add(std::move(onFinish));
    }
    sequence.Play(view);
}

void DefaultViewAnimation::SetShown(engine::ui::CanvasGroup* canvasGroup, bool shown) {
    if (!canvasGroup) return;
    canvasGroup->SetAlpha(shown ? 1.0f : 0.0f);
    canvasGroup->SetBlocksRaycasts(shown);
    canvasGroup->SetInteractable(shown);
}

// Awake must fill the references before Base::Awake, because that call ends in Deactivate, which
// needs canvasGroup to make the view invisible. With no animationInfo, onFinish is called
// directly, so OnShowEnded or OnHideEnded runs before Show or Hide returns. Code that calls either
// must therefore set up its listeners beforehand.
#define PELLWICK_DEFAULT_ANIMATED_VIEW_BODY(Class, Base)                                     \
    void Class::Awake() {                                                                    \
        DefaultViewAnimation::Fill(*this, animationInfo, canvasGroup);                       \
        Base::Awake();                                                                       \
    }                                                                                        \
    void Class::DoShowAnimation(engine::Callback<void()> onFinish) {                         \
        if (!animationInfo) {                                                                \
            if (onFinish) onFinish();                                                        \
            return;                                                                          \
        }                                                                                    \
        DefaultViewAnimation::Play(*this, animationInfo->ShowSequence, std::move(onFinish)); \
    }                                                                                        \
    void Class::DoHideAnimation(engine::Callback<void()> onFinish) {                         \
        if (!animationInfo) {                                                                \
            if (onFinish) onFinish();                                                        \
            return;                                                                          \
        }                                                                                    \
        DefaultViewAnimation::Play(*this, animationInfo->HideSequence, std::move(onFinish)); \
    }                                                                                        \
    void Class::Activate() { DefaultViewAnimation::SetShown(canvasGroup.Get(), true); }      \
    void Class::Deactivate() { DefaultViewAnimation::SetShown(canvasGroup.Get(), false); }   \
    REGISTER_TYPE(Class, Base) {                                                             \
        type.Field("animationInfo", &Class::animationInfo, engine::Optional);                \
        type.Field("canvasGroup", &Class::canvasGroup, engine::Optional);                    \
    }

// The four classes get the same bodies; the base alone decides which sounds and which end-of-hide
// steps apply.
PELLWICK_DEFAULT_ANIMATED_VIEW_BODY(DefaultAnimatedPageView, APageView)
PELLWICK_DEFAULT_ANIMATED_VIEW_BODY(DefaultAnimatedPopupStackView, APopupStackView)
PELLWICK_DEFAULT_ANIMATED_VIEW_BODY(DefaultAnimatedPopupQueueView, APopupQueueView)
PELLWICK_DEFAULT_ANIMATED_VIEW_BODY(DefaultAnimatedHUDView, huds::AHUDView)

#undef PELLWICK_DEFAULT_ANIMATED_VIEW_BODY

// ---- Ready-made views ----------------------------------------------------------------------

void GenericPopupStackView::Awake() {
    DefaultAnimatedPopupStackView::Awake();
    // The listeners are added here and not in Initialize, which runs on every InternalInitialize
    // call and could add them again.
    if (_okButton) _okButton->OnClick.Add(this, &GenericPopupStackView::OkClicked);
    if (_closeButton) _closeButton->OnClick.Add(this, &GenericPopupStackView::CancelClicked);
}

void GenericPopupStackView::Initialize() {
    const auto* config = ConfigAs<Config>();
    // With a configuration of another type, or none, the texts and buttons stay as they were
    // loaded.
    if (!config) return;
    if (_titleText) _titleText->SetText(config->Title);
    if (_messageText) _messageText->SetText(config->Message);
    if (_okButton) _okButton->SetText(config->OkButtonText);
    // Switches off the button's whole object, which leaves OK as the popup's only button.
    if (_closeButton) _closeButton->GetSceneObject().SetActive(config->CloseButton);
}

void GenericPopupStackView::OkClicked() {
    // The answer must be added before Hide: without an animation the whole hide finishes inside
    // that call, and the signal would already have been raised. If OnAccept is empty, the popup
    // just hides.
    if (const auto* config = ConfigAs<Config>(); config && config->OnAccept)
        baseConfig->OnHideEnded.Add(config->OnAccept);
    Hide();
}

// Takes the same path as OkClicked, with OnCancel as the answer, so the caller hears of one only
// after the popup has been deactivated.
void GenericPopupStackView::CancelClicked() {
    if (const auto* config = ConfigAs<Config>(); config && config->OnCancel)
        baseConfig->OnHideEnded.Add(config->OnCancel);
    Hide();
}

REGISTER_TYPE(APageView, AUIView) {}

REGISTER_TYPE(APopupView, AUIView) {
    // Both sounds may be left unset; Show and Hide test IsValid and then stay silent.
    type.Field("_onAppearSound", &APopupView::_onAppearSound, engine::Optional);
    type.Field("_onHideSound", &APopupView::_onHideSound, engine::Optional);
}

REGISTER_TYPE(APopupStackView, APopupView) {}
REGISTER_TYPE(APopupQueueView, APopupView) {}

namespace huds {
// The full name is given explicitly and differs in its capitals from the C++ namespaces.
REGISTER_TYPE(AHUDView, AUIView) { type.FullName("Pellwick.UI.HUDs.AHUDView"); }
}  // namespace huds

REGISTER_TYPE(ViewAnimationInfo, engine::Behaviour) {
    // Tweener is not registered, since each component builds its own from itself.
    type.Field("ShowSequence", &ViewAnimationInfo::ShowSequence);
    type.Field("HideSequence", &ViewAnimationInfo::HideSequence);
}

REGISTER_TYPE(GenericPageView, DefaultAnimatedPageView) {}

REGISTER_TYPE(GenericPopupStackView, DefaultAnimatedPopupStackView) {
    // None of these four is marked Optional, yet Awake and Initialize still test each reference
    // before using it.
    type.Field("_titleText", &GenericPopupStackView::_titleText);
    type.Field("_messageText", &GenericPopupStackView::_messageText);
    type.Field("_okButton", &GenericPopupStackView::_okButton);
    type.Field("_closeButton", &GenericPopupStackView::_closeButton);
}

}  // namespace pellwick::ui
