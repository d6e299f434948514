#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/components/ui_flow_component.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui
namespace game::addressables_cdn {
class AddressableCDN;
}

namespace game::uiflow {

class CurveSpeedRotate;

/// The download indicator of a screen: while remote content downloads when its screen opens,
/// its icon spins, its bar shows the progress and a tap opens the download popup. A widget of
/// the flow that the remote content brings, beside that popup.
class DownloadWidget : public UIFlowComponent {
public:
    void OnOpen() override;
    void OnClose() override;
    /// Fills the bar (0 to 1) while the widget is open.
    void UpdateProgressBar(float progress);
    bool IsWidgetOpen() const { return _isOpen; }

private:
    REFLECT(DownloadWidget);

    void OnClick();
    addressables_cdn::AddressableCDN* Content();

    engine::Ref<engine::ui::Button> _button;
    engine::Ref<CurveSpeedRotate> _curveSpeedRotate;
    engine::Ref<engine::ui::Image> _progressBar;
    bool _isOpen = false;
    engine::Ref<addressables_cdn::AddressableCDN> _addressableCdn;
};

}  // namespace game::uiflow
