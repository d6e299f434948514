#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui

namespace game::ui {

/// A label that is shown or hidden whole through its canvas group: hidden, it is transparent,
/// takes no touch and is not interactable. Its text and group are those on its own object unless
/// others are set.
class ConcealableText : public engine::Behaviour {
public:
    /// Writes the text and shows or hides the label.
    void SetText(const std::string& value, bool show = true);
    void Show(bool value);
    void Hide() { Show(false); }
    /// Whether the label is shown (its group's alpha is above 0).
    bool IsShown() const;
    engine::ui::Text* Label() const;
    engine::ui::CanvasGroup* Group() const;

    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

private:
    REFLECT(ConcealableText);
};

}  // namespace game::ui
