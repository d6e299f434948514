/*
 * Shows a text in a chosen theme, both handed over in the opening payload, and switches an
 * optional scene object on and off with it.
 */
#include "ui/flow/popups/localization_cdn_tester.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"

namespace game::uiflow {

void LocalizationCDNTester::OnOpen(const Payload& payload) {
    const auto* param = payload.TryAs<OpenParam>();
    // An empty payload or one of another type leaves the text, theme and scene object untouched.
    if (!param) return;
    if (text) text->SetText(param->text);
    // Without a theme in the payload the text keeps its present look.
    if (param->theme && themeApplier) themeApplier->ApplyTheme(param->theme.Get());
    if (scene) scene->SetActive(true);
}

void LocalizationCDNTester::OnClose(const Payload&) {
    if (scene) scene->SetActive(false);
}

REGISTER_TYPE(LocalizationCDNTester, AUIFlowBehaviour) {
    type.Field("text", &LocalizationCDNTester::text);
    type.Field("themeApplier", &LocalizationCDNTester::themeApplier, engine::Optional);
    type.Field("scene", &LocalizationCDNTester::scene, engine::Optional);
}

}  // namespace game::uiflow
