#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}

namespace game::uiflow {

class GraphicUITheme;
class GraphicUIThemeApplier;

/// The test popup of texts and fonts (`PopupTestLocalization`): shows a given text in a given
/// theme, so that a translation or a downloaded font can be looked at in place. Opened without
/// a payload it shows its own sample line, which spans the scripts of the fallback fonts.
class LocalizationCDNTester : public AUIFlowBehaviour {
public:
    struct OpenParam {
        std::string text;
        engine::Ref<GraphicUITheme> theme;  // may be empty
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    UIIds Id() const override { return UIIds::PopupTestLocalization; }
    void OnOpen(const Payload& payload) override;
    void OnClose(const Payload& payload) override;

private:
    REFLECT(LocalizationCDNTester);

    engine::Ref<engine::ui::Text> text;
    engine::Ref<GraphicUIThemeApplier> themeApplier;
    engine::Ref<engine::SceneObject> scene;
};

}  // namespace game::uiflow
