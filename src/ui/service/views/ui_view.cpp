/*
 * Runs the show and hide cycle of a view: a flag turns away repeated calls, the started signal
 * fires, and the animation receives the matching end handler as its finish callback. When a hide
 * ends, the controller's callback runs first, then the deactivation, then the configuration's end
 * signal.
 */
#include "ui/service/views/ui_view.h"

#include "engine/reflect/type_registry.h"
#include "ui/service/views/ui_service.h"

namespace pellwick::ui {

void AUIView::Awake() { Deactivate(); }

void AUIView::InternalInitialize(std::shared_ptr<AAssetConfig> config, UIService* service) {
    baseConfig = std::move(config);
    uiService = service;
    Initialize();
}

void AUIView::Show() {
    if (_isShown) return;
    _isShown = true;
    Activate();
    // Held here: a callback may hand the view a new request.
    const std::shared_ptr<AAssetConfig> config = baseConfig;
    if (config) config->OnShowStarted.Invoke();
    DoShowAnimation({this, &AUIView::OnShowEnded});
}

void AUIView::Hide() {
    if (!_isShown) return;
    _isShown = false;
    const std::shared_ptr<AAssetConfig> config = baseConfig;
    if (config) config->OnHideStarted.Invoke();
    DoHideAnimation({this, &AUIView::OnHideEnded});
}

void AUIView::OnShowEnded() {
    const std::shared_ptr<AAssetConfig> config = baseConfig;
    if (config) config->OnShowEnded.Invoke();
}

void AUIView::OnHideEnded() {
    const std::shared_ptr<AAssetConfig> config = baseConfig;
    if (OnHidden) {
        // Called through a copy, so the handler may reassign or clear OnHidden while it runs.
        const engine::Callback<void(AUIView&)> hidden = OnHidden;
        hidden(*this);
    }
    Deactivate();
    if (config) config->OnHideEnded.Invoke();
}

REGISTER_TYPE(AUIView, engine::Behaviour) {}

}  // namespace pellwick::ui
