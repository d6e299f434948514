#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Graphic;

/// The base of every widget the player presses: it knows whether it is interactable (its own
/// flag and every canvas group above), and gives press feedback in the kit's style: the
/// `content` dips by `pressDip` canvas units while held, the `target` graphic darkens, and
/// `pressSound` plays on release.
class Selectable : public Behaviour, public PointerDownHandler, public PointerUpHandler {
public:
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    /// Its own flag and every canvas group above allow it.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }
    /// Shows the state again: a canvas group above that starts or stops allowing use calls it,
    /// so a widget never keeps the greyed look of a screen that was closed.
    void RefreshState() { ShowState(); }

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

    Ref<RectTransform> content;  // moves down while pressed; none keeps still
    Ref<Graphic> target;         // darkens while pressed and greys out when not interactable
    float pressDip = 8;
    std::string pressSound = "kit/tap";

protected:
    void OnDisable() override;
    void ShowState();

private:
    REFLECT(Selectable);
    // Written through the setter only, which shows the change.
    bool interactable = true;
    bool _pressed = false;
    bool _dipped = false;
    render::Color _restColor{1, 1, 1, 1};
    bool _hasRestColor = false;
};

}  // namespace engine::ui
