/*
 * Lights the bottom bar's buttons as pages open, and opens a fixed screen from a single button.
 * The bar gathers its buttons and picks the collection button when it wakes, then follows the flow
 * manager's open event until it is destroyed. The collection's screens plug in through two
 * registered functions, one to recognise their button and one to receive it, so the bar needs no
 * knowledge of those screens.
 */
#include "ui/flow/navbar/nav_bar.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/navbar/nav_bar_collection_button.h"
#include "ui/flow/navbar/nav_bar_element.h"
#include "ui/flow/slots/layout_slot.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::uiflow {

// ---- NavBarCollectionButton ------------------------------------------------------------------

namespace {

struct CollectionButtonAnswer {
    std::string name;
    NavBarCollectionButton::IsButton isButton = nullptr;
    NavBarCollectionButton::Take take = nullptr;
};

// A function-local static exists from its first use, so a registration made during static
// initialisation can't come too early.
CollectionButtonAnswer& TheCollectionButton() {
    static CollectionButtonAnswer answer;
    return answer;
}

}  // namespace

void NavBarCollectionButton::Register(std::string_view name, IsButton isButton, Take take) {
    CollectionButtonAnswer& answer = TheCollectionButton();
    // Either function being set counts as registered, so an answer that gives just one of the two
    // still blocks a second.
    if (answer.isButton || answer.take) {
        throw std::logic_error("the bar's collection button is registered twice: by \"" +
                               answer.name + "\" and by \"" + std::string(name) + "\"");
    }
    answer = CollectionButtonAnswer{std::string(name), isButton, take};
}

bool NavBarCollectionButton::Is(const NavBarElement& element) {
    const IsButton isButton = TheCollectionButton().isButton;
    return isButton && isButton(element);
}

void NavBarCollectionButton::Hand(NavBarElement* element) {
    if (const Take take = TheCollectionButton().take) take(element);
}

// ---- NavBar ----------------------------------------------------------------------------------

void NavBar::Awake() {
    if (_elements.empty()) {
        // The slots must be filled before the search below, which finds only the buttons that
        // already exist. A bar with listed buttons skips both steps.
        if (SlotHost* host = GetComponent<SlotHost>()) host->Fill();
        for (NavBarElement* element : GetSceneObject().GetComponentsInChildren<NavBarElement>(true))
            _elements.emplace_back(element);
    }
    if (!collectionElement) {
        for (const engine::Ref<NavBarElement>& element : _elements) {
            // The first match in list order wins: if the second and fourth buttons both answer
            // yes, the second is taken.
            if (element && NavBarCollectionButton::Is(*element)) {
                collectionElement = element;
                break;
            }
        }
    }
    // The handler captures this bar, so OnDestroy has to remove it with the same owner and name,
    // or the event would call into a destroyed object.
    UIFlowManager::openEvent().Add(this, "navbar",
                                   [this](UIConfig& config, const Payload&, const AnalyticsParams&,
                                          UIConfig::CloseStrategy) { OnPageOpened(config); });
    // Runs even when no button was found, so the receiver is then told null.
    NavBarCollectionButton::Hand(collectionElement.Get());
}

void NavBar::OnDestroy() { UIFlowManager::openEvent().Remove(this, "navbar"); }

void NavBar::OnPageOpened(UIConfig& config) {
    // A bar without a page layer ignores every opened screen.
    if (!_pageLayer || !UILayerComparer::Same(config.Layer(), _pageLayer.Get())) return;
    for (const engine::Ref<NavBarElement>& element : _elements) {
        NavBarElement* button = element.Get();
        if (!button) continue;
        const auto& pages = button->linkedConfigs();
        // Pages are compared by identity. If the first button links pages A and B and the second
        // links C, opening B lights the first and dims the second; a page that no button links
        // dims them all.
        const bool lit = std::any_of(pages.begin(), pages.end(),
                                     [&config](const auto& page) { return page.Get() == &config; });
        button->SetActive(lit);
        button->UpdateTheme();
    }
}

// The page layer is the one field not marked optional; Awake can fill in the other two itself.
REGISTER_TYPE(NavBar, engine::Behaviour) {
    using T = NavBar;
    type.FullName("Game.Uiflow.NavBar");
    type.Field("_pageLayer", &T::_pageLayer);
    type.Field("_elements", &T::_elements, engine::Optional);
    type.Field("collectionElement", &T::collectionElement, engine::Optional);
}

// ---- TemporaryButtonRedirector ---------------------------------------------------------------

void TemporaryButtonRedirector::Awake() {
    if (!button) button = engine::Ref<engine::ui::Button>(GetComponent<engine::ui::Button>());
}

// Subscribing here and clearing in OnDisable keeps a button that is enabled repeatedly from
// opening its screen several times per click.
void TemporaryButtonRedirector::OnEnable() {
    if (engine::ui::Button* target = button.Get())
        target->onClick.Add(this, &TemporaryButtonRedirector::OnClick);
}

void TemporaryButtonRedirector::OnDisable() {
    if (engine::ui::Button* target = button.Get()) target->onClick.RemoveAll();
}

void TemporaryButtonRedirector::OnClick() { UIFlowManager::OpenElement(targetId); }

REGISTER_TYPE(TemporaryButtonRedirector, engine::Behaviour) {
    using T = TemporaryButtonRedirector;
    type.FullName("Game.Uiflow.TemporaryButtonRedirector");
    type.Field("button", &T::button, engine::Optional);
    type.Field("targetId", &T::targetId);
}

}  // namespace game::uiflow
