/*
 * Decides from the hall-of-fame manager when the collection button is golden and when its bubble
 * shows, and registers the button with the bottom bar. The registration at the end supplies a test
 * that recognises the button and a function that hands it to the collection's bar manager, which
 * can then change its target.
 */
#include "collection/screens/collection_nav_bar_element.h"

#include "collection/halloffame/hof_manager.h"
#include "collection/screens/collection_navbar.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas.h"
#include "ui/flow/navbar/nav_bar_collection_button.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

void CollectionNavBarElement::Start() {
    NavBarElement::Start();
    if (engine::animation::ClipPlayer* animation = bubbleAnimation.Get()) animation->Play();
}

bool CollectionNavBarElement::TryGolden() const {
    const HofManager* hof = HofManager::Instance();
    return hof && hof->IsFeatureUnlocked() && hof->HasItemToReveal(true);
}

void CollectionNavBarElement::ShowNews(bool golden) {
    const HofManager* hof = HofManager::Instance();
    if (!hof || !hof->IsFeatureUnlocked()) {
        if (engine::ui::CanvasGroup* bubble = bubbleHolderCanvas.Get()) bubble->SetAlpha(0);
        return;
    }
    uiflow::UIConfig* shown = nullptr;
    // The order of the tests matters: the layer is checked before it is dereferenced, and `shown`
    // is compared only after the lookup has succeeded in filling it.
    const bool homeShown =
        mainPageConfigLayer &&
        uiflow::UIFlowManager::TryGetCurrentlyDisplayedConfig(*mainPageConfigLayer, shown) &&
        shown == mainPageUiConfig.Get();
    // Both conditions are needed for a target of 1: a golden button on another page fades to 0.
    uiflow::FadeBubble(bubbleHolderCanvas.Get(), golden && homeShown ? 1.0f : 0.0f, FADE_DURATION);
}

// The prefabs name the button by the type's first full name.
REGISTER_TYPE(CollectionNavBarElement, uiflow::NavBarElement) {
    using T = CollectionNavBarElement;
    type.FullName("Game.Uiflow.CollectionNavBarElement");
    type.Field("bubbleHolderCanvas", &T::bubbleHolderCanvas, engine::Optional);
    type.Field("bubbleAnimation", &T::bubbleAnimation, engine::Optional);
    type.Field("mainPageUiConfig", &T::mainPageUiConfig, engine::Optional);
    type.Field("mainPageConfigLayer", &T::mainPageConfigLayer, engine::Optional);
}

namespace {

// The cast also accepts classes derived from CollectionNavBarElement.
bool IsCollectionButton(const uiflow::NavBarElement& element) {
    return dynamic_cast<const CollectionNavBarElement*>(&element) != nullptr;
}

// The collection screens point the bar's collection button at the collection page shown last.
void TakeCollectionButton(uiflow::NavBarElement* element) {
    // Without a running manager the element is not kept anywhere here, so it would have to be
    // handed over again.
    if (CollectionNavbarManager* manager = FindCollectionNavbarManager())
        manager->SetNavbarElement(element);
}

}  // namespace

QUORVANE_NAV_BAR_COLLECTION_BUTTON("collection screens", &IsCollectionButton,
                                   &TakeCollectionButton);

}  // namespace game
