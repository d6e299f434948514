#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/navbar/nav_bar_element.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class CanvasGroup;
}
namespace game::uiflow {
class UIConfig;
class UILayer;
}  // namespace game::uiflow

namespace game {

/// The collection button of the bottom bar: golden while a hall-of-fame item waits to be
/// revealed, with its bubble shown only while the home page is the page shown on its layer. The
/// bar hands the first of them to the collection's bar manager, which points it at the
/// collection page shown last.
class CollectionNavBarElement : public uiflow::NavBarElement {
public:
    static constexpr float FADE_DURATION = 0.4f;

    bool TryGolden() const override;

    engine::Ref<engine::ui::CanvasGroup> bubbleHolderCanvas;
    engine::Ref<engine::animation::ClipPlayer> bubbleAnimation;
    engine::Ref<uiflow::UIConfig> mainPageUiConfig;
    engine::Ref<uiflow::UILayer> mainPageConfigLayer;

protected:
    void Start() override;
    /// The bubble: hidden at once while the hall of fame is locked, else faded in while the
    /// button is golden and the home page shows, and out otherwise.
    void ShowNews(bool golden) override;

private:
    REFLECT(CollectionNavBarElement);
};

}  // namespace game
