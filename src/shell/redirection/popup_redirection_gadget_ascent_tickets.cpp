/*
 * Fills a popup with the ticket price, the number of tickets held and the ways to get more.
 * Opening it writes the price text, then rebuilds the list of modules from the redirection rows of
 * the ticket resource. A row becomes a module only if its requirement holds, a template exists for
 * its type and the copy accepts the row. When none passes, a placeholder takes their place.
 */
#include "shell/redirection/popup_redirection_gadget_ascent_tickets.h"

#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/levels/game_event_level.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/currencies/currency.h"
#include "shell/redirection/redirection_modules.h"
#include "shell/redirection/redirection_popup_ui.h"
#include "ui/flow/localization/localize.h"

namespace game::shell {

namespace {

// Searching resumes after the inserted value, so a value that contains the placeholder is not
// replaced again. With "aXbX", "X" and "10", the match at 1 gives "a10bX", the search resumes at
// 3, finds 4 and gives "a10b10". The placeholder must not be empty, as an empty one matches at
// every position.
void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

}  // namespace

// Each link of the chain may be null: no event center, no current event or no current level all
// give a price of 0.
int32_t PopupRedirectionGadgetAscentTickets::CurrentPrice() {
    auto* center = events::EventCenterManager::Instance();
    const auto gameEvent = center ? center->CurrentGameEvent() : nullptr;
    const auto level = gameEvent ? gameEvent->CurrentEventLevel() : nullptr;
    return level ? level->Data().entryFee : 0;
}

void PopupRedirectionGadgetAscentTickets::OnOpen(const uiflow::Payload&) {
    if (priceText) {
        std::string text = uiflow::Localize::Translate(PRICE_TERM);
        ReplaceAll(text, PRICE_PLACEHOLDER, std::to_string(CurrentPrice()));
        ReplaceAll(text, HELD_PLACEHOLDER,
                   std::to_string(ticketCurrency ? ticketCurrency->CurrentValue() : 0));
        priceText->SetText(text);
    }
    ShowModules();
}

// Builds the list afresh on each opening, so requirements that changed in the meantime are taken
// into account. Without a container nothing is built, and the count stays 0.
void PopupRedirectionGadgetAscentTickets::ShowModules() {
    _shownModules = 0;
    engine::ui::RectTransform* container = modulesContainer.Get();
    if (!container) return;
    for (engine::Transform* child : container->GetSceneObject().GetTransform().Children())
        engine::Object::DestroyImmediate(&child->GetSceneObject());
    auto requirements = gamedata::RequirementsFactory::Current();
    for (const auto& row : RedirectionPopupUI::GetRedirectionsForResource(TICKET_RESOURCE_ID)) {
        // A row without a requirement passes. One that has a requirement is left out when the
        // factory is missing, since it cannot be checked.
        if (!row.RequirementId().empty() &&
            !(requirements && requirements->IsValid(row.REQUIREMENT_ID)))
            continue;
        ARedirectionModuleUI* moduleTemplate =
            RedirectionPopupUI::TemplateFor(moduleTemplates, row.RedirectionType());
        if (!moduleTemplate) continue;
        engine::SceneObject& copy = engine::SceneObject::Instantiate(
            moduleTemplate->GetSceneObject(), &container->GetSceneObject().GetTransform());
        copy.SetName("Module" + std::to_string(_shownModules));
        // Switched on before Init, so that Init runs on an active object even if the template is
        // kept inactive.
        copy.SetActive(true);
        auto* module = copy.GetComponent<ARedirectionModuleUI>();
        // A copy that refuses its row is removed and not counted, so the numbering has no gaps: if
        // the second of three rows is refused, the list holds Module0 and Module1.
        if (!module || !module->Init(uiflow::Payload::Of(row), {})) {
            engine::Object::DestroyImmediate(&copy);
            continue;
        }
        ++_shownModules;
    }
    // The placeholder is not counted, so _shownModules stays 0 while it shows.
    if (_shownModules > 0 || !placeholderTemplate) return;
    engine::SceneObject& placeholder = engine::SceneObject::Instantiate(
        placeholderTemplate->GetSceneObject(), &container->GetSceneObject().GetTransform());
    placeholder.SetName("Placeholder");
    placeholder.SetActive(true);
}

REGISTER_TYPE(PopupRedirectionGadgetAscentTickets, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Shell.PopupRedirectionGadgetAscentTickets");
    type.Field("ticketCurrency", &PopupRedirectionGadgetAscentTickets::ticketCurrency);
    type.Field("priceText", &PopupRedirectionGadgetAscentTickets::priceText);
    type.Field("modulesContainer", &PopupRedirectionGadgetAscentTickets::modulesContainer);
    type.Field("moduleTemplates", &PopupRedirectionGadgetAscentTickets::moduleTemplates);
    type.Field("placeholderTemplate", &PopupRedirectionGadgetAscentTickets::placeholderTemplate);
}

}  // namespace game::shell
