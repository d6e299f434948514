/*
 * Tracks whether a widget is held and draws that state. Press, release, disabling and
 * SetInteractable each set a flag and then call ShowState, which brings position and colour in
 * line with the flags and can be called repeatedly without adding up.
 */
#include "engine/ui/widgets/selectable.h"

#include "engine/audio/sound_library.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

REGISTER_TYPE(Selectable, Behaviour) {
    type.Field("interactable", &Selectable::interactable);
    type.Field("content", &Selectable::content, Optional);
    type.Field("target", &Selectable::target, Optional);
    type.Field("pressDip", &Selectable::pressDip);
    type.Field("pressSound", &Selectable::pressSound);
}

void Selectable::SetInteractable(bool value) {
    interactable = value;
    ShowState();
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasSystem::IsInteractable(GetTransform());
}

void Selectable::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    _pressed = true;
    ShowState();
}

void Selectable::OnPointerUp(const PointerEvent&) {
    // Only a press that was accepted gets a release, so a widget that refused the press stays
    // silent.
    if (!_pressed) return;
    _pressed = false;
    ShowState();
    audio::SoundLibrary::Shared().Play(pressSound);
}

void Selectable::OnDisable() {
    _pressed = false;
    ShowState();
}

void Selectable::ShowState() {
    if (RectTransform* moving = content.Get()) {
        const bool dip = _pressed;
        // The dip is a relative move, so it is made once per change: y 100 goes to 92 and back to
        // 100. A move made by other code meanwhile is kept.
        if (dip != _dipped) {
            const glm::vec2 at = moving->AnchoredPosition();
            moving->SetAnchoredPosition({at.x, at.y + (dip ? -pressDip : pressDip)});
            _dipped = dip;
        }
    }
    if (Graphic* graphic = target.Get()) {
        if (!_hasRestColor) {
            // The resting colour is read once and each look is worked out from it, so darkening
            // never compounds. A colour set on the graphic later is replaced at the next call.
            _restColor = graphic->GetColor();
            _hasRestColor = true;
        }
        render::Color shown = _restColor;
        if (_pressed) shown = shown.Scaled(0.88f);
        if (!IsInteractable())
            shown = render::Color::Lerp(shown, render::Color::Rgb(0xB8C2D6), 0.7f);
        graphic->SetColor(shown);
    }
}

}  // namespace engine::ui
