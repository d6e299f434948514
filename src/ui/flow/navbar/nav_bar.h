#pragma once

#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_ids.h"

namespace engine::ui {
class Button;
}

namespace game::uiflow {

class NavBarElement;
class UIConfig;
class UILayer;

/// The bottom navigation bar of the main menus: whenever a page opens on `_pageLayer`, it
/// lights the buttons whose pages include it, dims the others and refreshes their looks.
/// Screens of other layers (popups over a page) change nothing.
///
/// Its buttons are declared by their features: each is a slot entry of the host "NavBar" (a
/// `SlotEntry` in the feature's resources/UIFlow/Slots folder) whose prefab holds a
/// `NavBarElement`. When no button is listed, the bar fills its slots as it is made and takes
/// their buttons in order; the collection button is the first that the collection's screens know
/// as theirs (`NavBarCollectionButton`) unless one is named.
class NavBar : public engine::Behaviour {
public:
    const std::vector<engine::Ref<NavBarElement>>& Elements() const { return _elements; }

    engine::Ref<UILayer> _pageLayer;
    std::vector<engine::Ref<NavBarElement>> _elements;
    /// Told to the collection screens, which point it at the collection page shown last.
    engine::Ref<NavBarElement> collectionElement;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(NavBar);
    void OnPageOpened(UIConfig& config);
};

/// A button that opens one fixed screen, while enabled.
class TemporaryButtonRedirector : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Button> button;
    UIIds targetId = UIIds::None;

protected:
    void Awake() override;
    void OnEnable() override;
    /// Takes every listener added to the button at run time away, not only its own.
    void OnDisable() override;

private:
    REFLECT(TemporaryButtonRedirector);
    void OnClick();
};

}  // namespace game::uiflow
