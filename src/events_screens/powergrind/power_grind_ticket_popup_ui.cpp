/*
 * Runs the popup that trades gems or a watched ad for one event ticket. Both buttons end in
 * GiveTicket, which closes the popup, adds the ticket to the inventory and opens the reward page
 * with the lobby set to reopen. The gem path pays first, through TryConsumeGems; the ad path
 * grants later, in the callback handed to the ads manager. The event and the ticket are read in
 * Awake and may be null. While the popup is open, a routine rewrites the refill countdown about
 * once a second.
 */
#include "events_screens/powergrind/power_grind_ticket_popup_ui.h"

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/powergrind/power_grind_event.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/currencies/refreshable_currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/inventory_manager_analytics.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "rewards/page/reward_manager.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {

namespace {

// Has to match the tag in the translated text exactly; UpdateRefillText replaces its first
// occurrence.
constexpr const char* TIME_PLACEHOLDER = "{{time}}";

// Describes what a change in the inventory cost. With a GemCost of 50, the gems taken and the
// ticket given both carry "Gems" and 50; a ticket from an ad carries "Rewarded" and 1.
InventoryAnalyticsParams Analytics(const PowerGrindGameEvent& gameEvent, std::string costType,
                                   int32_t costValue) {
    InventoryAnalyticsParams analytics;
    analytics.location = PowerGrindGameEvent::POWER_GRIND_EVENT_LOCATION;
    analytics.source = gameEvent.ID();
    analytics.costType = std::move(costType);
    analytics.costValue = float(costValue);
    return analytics;
}

}  // namespace

void PowerGrindTicketPopupUI::Awake() {
    AUIFlowBehaviour::Awake();
    if (auto* manager = PowerGrindEventManager::Instance()) {
        _currentGameEvent = manager->PowerGrindGameEvent();
        _powerGrindTicket = manager->Ticket();
    }
    // Translated once and kept with its placeholder still in it; each refresh fills in a copy.
    _ticketInTimeLocalizedText = uiflow::Localize::TranslateWithTags(TICKET_IN_TIME_KEY);
    if (rewardedButton)
        rewardedButton->onClick.Add(this, &PowerGrindTicketPopupUI::OnButtonRewardedClick);
    if (gemsButton) gemsButton->onClick.Add(this, &PowerGrindTicketPopupUI::OnButtonGemsClick);
}

void PowerGrindTicketPopupUI::OnDestroy() {
    if (rewardedButton)
        rewardedButton->onClick.Remove(this, &PowerGrindTicketPopupUI::OnButtonRewardedClick);
    if (gemsButton) gemsButton->onClick.Remove(this, &PowerGrindTicketPopupUI::OnButtonGemsClick);
    AUIFlowBehaviour::OnDestroy();
}

void PowerGrindTicketPopupUI::OnOpen(const uiflow::Payload&) {
    UpdateRewardedButton();
    UpdateGemsButton();
    // Opening again without a close in between must not leave two loops writing the same label.
    _refillRoutine.Stop();
    _refillRoutine = RefillTextRoutine();
}

// The refill loop has no exit of its own, so closing has to stop it.
void PowerGrindTicketPopupUI::OnClose(const uiflow::Payload&) { _refillRoutine.Stop(); }

// Shows the ads left over the ads allowed: with 3 allowed and 1 seen the label reads "2/3", and
// after the third it reads "0/3" with the disabled sprite. Without an event it reads "0/0". Called
// from OnOpen, so the count is as of the opening.
void PowerGrindTicketPopupUI::UpdateRewardedButton() {
    const int32_t allowed = _currentGameEvent ? _currentGameEvent->RewardedEntryPerDay : 0;
    const int32_t remaining =
        allowed - (_currentGameEvent ? _currentGameEvent->RewardedSeenForTheDay() : 0);
    if (rewardedCountText)
        rewardedCountText->SetText(std::to_string(remaining) + "/" + std::to_string(allowed));
    // The button stays tappable when used up: a tap then does nothing.
    if (rewardedButtonBackground)
        rewardedButtonBackground->SetSprite(remaining > 0 ? rewardedAvailableSprite
                                                          : rewardedDisabledSprite);
}

void PowerGrindTicketPopupUI::UpdateGemsButton() {
    if (gemPriceText)
        gemPriceText->SetText(std::to_string(_currentGameEvent ? _currentGameEvent->GemCost : 0));
}

engine::Routine PowerGrindTicketPopupUI::RefillTextRoutine() {
    while (true) {
        // Written before the first wait, so the label does not keep the raw text for a second.
        UpdateRefillText();
        // Real time: the countdown goes on while a popup freezes the game clock.
        co_await engine::WaitRealtime(std::chrono::duration<double>(1.0));
    }
}

// Builds the label from the kept translation. A template "Next in {{time}}" with a cooldown of
// "05:00" gives "+Next in 05:00". A translation without the placeholder is shown as it is after
// the plus sign, and without a ticket the placeholder becomes empty text.
void PowerGrindTicketPopupUI::UpdateRefillText() {
    if (!ticketRefillTimeText) return;
    std::string text = _ticketInTimeLocalizedText;
    const std::string cooldown = _powerGrindTicket ? _powerGrindTicket->CooldownText() : "";
    if (const size_t at = text.find(TIME_PLACEHOLDER); at != std::string::npos)
        text.replace(at, std::string_view(TIME_PLACEHOLDER).size(), cooldown);
    ticketRefillTimeText->SetText("+" + text);
}

void PowerGrindTicketPopupUI::OnButtonRewardedClick() {
    // The allowance is checked at the tap, not by disabling the button, so this test is what stops
    // an ad beyond the limit.
    if (!_currentGameEvent || !_currentGameEvent->HaveEnoughRewardedVideo()) return;
    CustomAdsManager* ads = CustomAdsManager::Instance();
    if (!ads) return;
    const std::string location = _currentGameEvent->ID();
    pellwick::ads::ContextMap context =
        RewardedInventoryAnalytics(location, _currentGameEvent->TicketCurrencyID()).GetParams();
    // The callback may run after the popup is gone, so it holds a Ref and tests it instead of
    // using this. The event is captured as a shared pointer, which keeps it alive until the count
    // is written.
    engine::Ref<PowerGrindTicketPopupUI> self = this;
    std::shared_ptr<PowerGrindGameEvent> gameEvent = _currentGameEvent;
    ads->LaunchRewarded(
        EVENT_SOURCE, location,
        [self, gameEvent](const std::string&) {
            // The ad counts against the run's allowance whether or not the popup is still there.
            gameEvent->SetRewardedSeenForTheDay(gameEvent->RewardedSeenForTheDay() + 1);
            if (PowerGrindTicketPopupUI* popup = self.Get()) popup->GiveTicket("Rewarded", 1);
        },
        std::move(context));
}

void PowerGrindTicketPopupUI::OnButtonGemsClick() {
    if (!_currentGameEvent) return;
    // Payment comes first: the ticket is granted only when the gems were really taken.
    if (TryConsumeGems()) GiveTicket("Gems", _currentGameEvent->GemCost);
}

// Needs a current event, which OnButtonGemsClick has checked. A balance equal to the price is
// enough: at a price of 50, 50 gems pass and 49 open the other popup. A missing gem currency or
// inventory is answered in the same way as too few gems, and nothing is spent.
bool PowerGrindTicketPopupUI::TryConsumeGems() {
    const int32_t price = _currentGameEvent ? _currentGameEvent->GemCost : 0;
    auto* currencies = CurrencyManager::Instance();
    Currency* gems = currencies ? currencies->Gems() : nullptr;
    auto* inventory = InventoryManager::Instance();
    if (!gems || !inventory || gems->CurrentValue() < price) {
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupNotEnoughGemEventVariant, {},
                                           uiflow::OpenType::DEFAULT);
        return false;
    }
    // Spending is an addition of a negative amount, so it goes through the same inventory call as
    // a grant and carries its own analytics.
    inventory->AddResourceToInventory(
        InventoryResourceFactory::ResourceFromResourceId(gems->additionalId, -price), {},
        Analytics(*_currentGameEvent, "Gems", price));
    return true;
}

// Shared end of both purchases. It takes no payment itself, so the caller must have settled the
// cost; costType and costValue serve only the analytics.
void PowerGrindTicketPopupUI::GiveTicket(const std::string& costType, int32_t costValue) {
    // A config set on the popup takes precedence over the built-in id when choosing what to close.
    if (uiConfig) uiflow::UIFlowManager::CloseElement(*uiConfig);
    else uiflow::UIFlowManager::CloseElement(Id());
    auto* inventory = InventoryManager::Instance();
    if (!inventory || !_currentGameEvent || !_powerGrindTicket) return;
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    inventory->AddResourceToInventory(
        InventoryResourceFactory::ResourceFromResourceId(_powerGrindTicket->additionalId, 1),
        visibility, Analytics(*_currentGameEvent, costType, costValue));
    // Queued before the reward page opens, so the way back to the lobby is already known when that
    // page is shown.
    RewardManager::AddUIConfigToReopen(uiflow::UIIds::PowerGrindEventLobbyPage,
                                       uiflow::Payload::Of(PowerGrindEventLobbyOpenParam{false}));
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::RewardPage);
}

// The two buttons are the only fields not marked optional; the optional texts and image are tested
// before each use.
REGISTER_TYPE(PowerGrindTicketPopupUI, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Movement.UI.PowerGrindTicketPopupUI");
    type.Field("rewardedButton", &PowerGrindTicketPopupUI::rewardedButton);
    type.Field("rewardedButtonBackground", &PowerGrindTicketPopupUI::rewardedButtonBackground,
               engine::Optional);
    type.Field("rewardedAvailableSprite", &PowerGrindTicketPopupUI::rewardedAvailableSprite,
               engine::Optional);
    type.Field("rewardedDisabledSprite", &PowerGrindTicketPopupUI::rewardedDisabledSprite,
               engine::Optional);
    type.Field("gemsButton", &PowerGrindTicketPopupUI::gemsButton);
    type.Field("ticketRefillTimeText", &PowerGrindTicketPopupUI::ticketRefillTimeText,
               engine::Optional);
    type.Field("rewardedCountText", &PowerGrindTicketPopupUI::rewardedCountText, engine::Optional);
    type.Field("gemPriceText", &PowerGrindTicketPopupUI::gemPriceText, engine::Optional);
    type.Field("uiConfig", &PowerGrindTicketPopupUI::uiConfig, engine::Optional);
}

}  // namespace game::events
