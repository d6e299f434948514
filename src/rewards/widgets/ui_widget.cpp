/*
 * Connects a widget's button and look to the rest of the game. Awake finds the parts and
 * subscribes Click to the button, and OnDestroy takes that same subscription back. ApplyTheme
 * turns a theme name into a theme object and hands it to the applier.
 */
#include "rewards/widgets/ui_widget.h"

#include "engine/reflect/type_registry.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game {

using uiflow::GraphicUITheme;
using uiflow::GraphicUIThemeManager;

// Looks up just the references that are still empty, so a part set through the registered fields
// is kept.
void UiWidget::Validate() {
    if (!_button) _button = GetComponent<engine::ui::Button>();
    if (!_graphicUIThemeApplier)
        _graphicUIThemeApplier = GetComponent<uiflow::GraphicUIThemeApplier>();
}

void UiWidget::Awake() {
    Validate();
    if (_button) _button->onClick.Add(this, &UiWidget::Click);
}

void UiWidget::OnDestroy() {
    if (_button) _button->onClick.Remove(this, &UiWidget::Click);
}

void UiWidget::ApplyTheme(std::string_view themeName) {
    if (!_graphicUIThemeApplier) return;
    GraphicUITheme* theme = nullptr;
    // The fallback is optional, so the applier receives null when neither theme exists.
    if (!GraphicUIThemeManager::TryGetThemeFromName(themeName, theme))
        theme = fallbackGraphicUITheme.Get();
    _graphicUIThemeApplier->ApplyTheme(theme);
}

REGISTER_TYPE(UiWidget, engine::Behaviour) {
    type.FullName("Game.Ui.Widgets.UiWidget");
    type.Field("_button", &UiWidget::_button, engine::Optional);
    type.Field("_graphicUIThemeApplier", &UiWidget::_graphicUIThemeApplier, engine::Optional);
    type.Field("fallbackGraphicUITheme", &UiWidget::fallbackGraphicUITheme, engine::Optional);
}

}  // namespace game
