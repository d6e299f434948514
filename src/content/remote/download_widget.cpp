/*
 * Shows a running download on a screen and leads to the popup about it. OnOpen checks once whether
 * assets are downloading, and only then hooks the button, starts the icon and sets _isOpen, the
 * flag that lets UpdateProgressBar through. OnClose undoes all of this.
 */
#include "content/remote/download_widget.h"

#include "content/remote/addressable_cdn.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets/button.h"
#include "services/core/services_manager.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/widgets/curve_speed_rotate.h"

namespace game::uiflow {

addressables_cdn::AddressableCDN* DownloadWidget::Content() {
    if (!_addressableCdn) {
        _addressableCdn = engine::Ref<addressables_cdn::AddressableCDN>(
            pellwick::services::ServicesManager::Instance()
                .GetService<addressables_cdn::AddressableCDN>(true));
    }
    return _addressableCdn.Get();
}

void DownloadWidget::OnOpen() {
    Content();
    // With no download running the widget stays closed: no listener, no spin, and the base OnOpen
    // is skipped. A download that starts later shows at the next opening.
    if (!addressables_cdn::AddressableCDN::IsDownloadingAssets()) return;
    if (_button) _button->onClick.Add(this, &DownloadWidget::OnClick);
    _isOpen = true;
    if (_curveSpeedRotate) _curveSpeedRotate->StartRotation();
    UIFlowComponent::OnOpen();
}

void DownloadWidget::OnClose() {
    if (_button) _button->onClick.Remove(this, &DownloadWidget::OnClick);
    _isOpen = false;
    if (_curveSpeedRotate) _curveSpeedRotate->StopRotation();
    UIFlowComponent::OnClose();
}

// Progress that arrives before opening or after closing is dropped, not stored.
void DownloadWidget::UpdateProgressBar(float progress) {
    if (_isOpen && _progressBar) _progressBar->SetFillAmount(progress);
}

void DownloadWidget::OnClick() { UIFlowManager::OpenElement(UIIds::PopupDownloadConfirmation); }

REGISTER_TYPE(DownloadWidget, UIFlowComponent) {
    type.Field("_button", &DownloadWidget::_button);
    type.Field("_curveSpeedRotate", &DownloadWidget::_curveSpeedRotate, engine::Optional);
    type.Field("_progressBar", &DownloadWidget::_progressBar, engine::Optional);
}

}  // namespace game::uiflow
