#pragma once

#include "engine/scene/bound_event.h"
#include "engine/ui/widgets/selectable.h"

namespace engine::ui {

/// A pressable widget: a click (press and release on it, without a drag) raises `onClick` and
/// calls the methods its data binds, each "path:Type.Method" or "path:Type.Method(text)": the
/// object at `path` (below the button, else the nearest object above of that name or with that
/// path below it; "." is the button), its component of the registered type, and a method
/// registered on it.
class Button : public Selectable, public PointerClickHandler {
public:
    void OnPointerClick(const PointerEvent& event) override;
    /// Clicks from code, as a tap would (scripted input, keyboard).
    void Click();

    /// Code callbacks, then the methods bound in data ("onClick").
    BoundEvent onClick;

private:
    REFLECT(Button);
    void Raise();
};

/// Keeps one toggle of a set on (or none, when switching off is allowed).
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

private:
    REFLECT(ToggleGroup);
    friend class Toggle;
};

/// An on-off switch; `checkmark` is shown while on. In a group (`group`, or else a ToggleGroup on
/// its parent), turning one on turns the others off.
class Toggle : public Selectable, public PointerClickHandler {
public:
    bool IsOn() const { return isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(const PointerEvent& event) override;

    Ref<ToggleGroup> group;
    Ref<class Graphic> checkmark;
    Signal<bool> onValueChanged;

protected:
    void Start() override;

private:
    REFLECT(Toggle);
    // Written through the setter only, which shows the change.
    bool isOn = false;
    void Apply(bool on, bool notify);
    ToggleGroup* Group() const;
};

}  // namespace engine::ui
