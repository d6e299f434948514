#pragma once

#include <string_view>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Button;
}
namespace game::uiflow {
class GraphicUITheme;
class GraphicUIThemeApplier;
}  // namespace game::uiflow

namespace game {

/// The base of the home page's tappable widgets (an event's, an offer's): a tap on its button
/// calls `OnClick`, and it dresses itself in a UI theme named by its data, or in its fallback
/// theme when no theme has that name.
class UiWidget : public engine::Behaviour {
public:
    /// Applies the registered theme of that name through the theme applier, else
    /// `fallbackGraphicUITheme`; without an applier nothing changes.
    void ApplyTheme(std::string_view themeName);

    engine::Ref<uiflow::GraphicUITheme> fallbackGraphicUITheme;

protected:
    /// Takes the button and the theme applier of its own object when they are not set; a
    /// derived widget may find more of its parts here.
    virtual void Validate();
    virtual void OnClick() = 0;

    void Awake() override;
    void OnDestroy() override;

    engine::Ref<engine::ui::Button> _button;
    engine::Ref<uiflow::GraphicUIThemeApplier> _graphicUIThemeApplier;

private:
    REFLECT(UiWidget);

    void Click() { OnClick(); }
};

}  // namespace game
