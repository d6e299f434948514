/*
 * Fills one reward entry from a parameter set: the resource, its level, its visual state and the
 * currency needed to reach it. SetRewardUI does the whole refresh and uses the smaller setters for
 * state and currency text, which can also be called alone to change just that part. Widgets that
 * are not assigned are skipped, so one class serves layouts with different parts.
 */
#include "events_screens/ui/event_reward_ui.h"

#include "core/utilities/string_extensions.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "rewards/displayer/resource_displayer.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::events {

void EventRewardUI::SetRewardUI(const RewardUIParameters& parameters) {
    // A matching id is only logged; the entry is still filled with it below.
    if (parameters.RewardId.find("chest_trainingbag") != std::string::npos)
        engine::Log::Error("[FIX] Not allowed reward id detected " + parameters.RewardId,
                           "EventRewardUI");
    _resourceDisplayed = InventoryResourceFactory::ResourceFromResourceId(
        parameters.RewardId, parameters.RewardQuantity);
    if (_resourceDisplayer) _resourceDisplayer->Set(parameters.RewardId, parameters.RewardQuantity);
    // Levels start at 1: a level of 3 shows "3", while 0 or less clears the text.
    if (_levelText)
        _levelText->SetText(parameters.Level >= 1 ? std::to_string(parameters.Level) : "");
    // Set before the currency part, whose early returns would otherwise skip the state change.
    SetState(parameters.StateName);
    if (!_requiredCurrencyCanvasGroup) return;
    // A requirement of 0 hides the group through its alpha and leaves the old text and icon in
    // place; the next positive amount makes it visible again and rewrites the text.
    if (parameters.RequiredCurrency < 1) {
        _requiredCurrencyCanvasGroup->SetAlpha(0);
        return;
    }
    _requiredCurrencyCanvasGroup->SetAlpha(1);
    SetRequiredCurrency(parameters.ShortenRequiredCurrency
                            ? utils::StringExtensions::Humanize(parameters.RequiredCurrency)
                            : std::to_string(parameters.RequiredCurrency));
    if (_requiredCurrencyIcon && !parameters.RequiredCurrencySprite.empty())
        _requiredCurrencyIcon->SetSprite(parameters.RequiredCurrencySprite);
}

// An empty name keeps the current state, so a caller can refresh the content without changing the
// look.
void EventRewardUI::SetState(const std::string& stateName) {
    if (_uiStateMachine && !stateName.empty()) _uiStateMachine->SetState(stateName);
}

void EventRewardUI::SetBarActive(bool active) {
    if (_bar) _bar->SetActive(active);
}

void EventRewardUI::SetActive(bool active) { GetSceneObject().SetActive(active); }

// Returns the text as displayed, which may be the shortened form, so it is not a reliable source
// for the number.
std::string EventRewardUI::RequiredCurrency() const {
    return _requiredCurrencyText ? std::string(_requiredCurrencyText->GetText()) : std::string();
}

void EventRewardUI::SetRequiredCurrency(const std::string& text) {
    if (_requiredCurrencyText) _requiredCurrencyText->SetText(text);
}

// Looked up on first use and kept, so repeated calls avoid the component search.
engine::ui::RectTransform* EventRewardUI::OwnRectTransform() {
    if (!_ownRectTransform)
        _ownRectTransform = GetSceneObject().GetComponent<engine::ui::RectTransform>();
    return _ownRectTransform.Get();
}

// Only the resource displayer is registered without the optional flag. The displayed resource and
// the cached rect transform are left out because they are filled at run time.
REGISTER_TYPE(EventRewardUI, engine::Behaviour) {
    type.FullName("Game.Events.UI.EventRewardUI");
    type.Field("_uiStateMachine", &EventRewardUI::_uiStateMachine, engine::Optional);
    type.Field("_resourceDisplayer", &EventRewardUI::_resourceDisplayer);
    type.Field("_levelText", &EventRewardUI::_levelText, engine::Optional);
    type.Field("_requiredCurrencyCanvasGroup", &EventRewardUI::_requiredCurrencyCanvasGroup,
               engine::Optional);
    type.Field("_requiredCurrencyText", &EventRewardUI::_requiredCurrencyText, engine::Optional);
    type.Field("_requiredCurrencyIcon", &EventRewardUI::_requiredCurrencyIcon, engine::Optional);
    type.Field("_bar", &EventRewardUI::_bar, engine::Optional);
}

}  // namespace game::events
