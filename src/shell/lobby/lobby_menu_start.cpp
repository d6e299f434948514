// The lobby's start: the race's entry fee and download, and what answers a tap on a start that
// is not available.
#include <memory>
#include <string>

#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "race/opponents/ai_manager.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "shell/lobby/lobby_menu.h"
#include "shell/lobby/lobby_menu_parts.h"
#include "shop/shop_events.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"

namespace game {

using uiflow::Localize;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using namespace lobbymenu;

// Remembers the race and the selected gadget as a pair. Both checks come before the first write,
// so with no gadget selected or no cache neither key is touched and the earlier pair stays. The
// race id is read from _currentRaceId, so that field must already name the race being started.
void LobbyMenu::SetPreviousPick() {
    EquipmentManager* gadgets = EquipmentManager::Instance();
    const auto selected = gadgets ? gadgets->selectedEquipment : nullptr;
    if (!selected) return;
    auto* cache = GameServices::DataCache();
    if (!cache) return;
    cache->SetStringInFile(PREVIOUS_RACE_ID_KEY, _currentRaceId, true, false);
    cache->SetStringInFile(PREVIOUS_RACE_ITEM_ID_KEY, selected->uniqueStringId(), true, false);
}

void LobbyMenu::OnClickStartRace(bool launchDownload) {
    GameManager* gameManager = GameManager::Instance();
    // Where the configuration demands recorded opponents, their snapshot comes first: the
    // download calls back here once it ends, and a race still without it says why it waits.
    if (AiManager* ai = gameManager ? gameManager->GetManager<AiManager>() : nullptr) {
        // The retry may run after the menu is gone, so it holds a Ref and tests it instead of
        // capturing this.
        const engine::Ref<LobbyMenu> self(this);
        const auto retry = [self] {
            // Passing false keeps the retry from launching another download: if the race still
            // cannot start, the call falls through to the log line and the connection message
            // below.
            if (self) self->OnClickStartRace(false);
        };
        if (!ai->CanStartRace(launchDownload, retry)) {
            // A download has just been asked for, so nothing is shown yet; the retry reports the
            // outcome.
            if (launchDownload) return;
            engine::Log::Info("[LobbyMenu.OnClickStartRace] the race " + _currentRaceId +
                                  " waits for its recorded opponents",
                              LogEmitter());
            ShowFlyingText(Localize::Translate("PLEASE_CHECK_YOUR_INTERNET_CONNECTION"));
            return;
        }
    }
    // Without a game manager the lobby counts as League, so the start goes on to the matchmaking
    // path below and not to the event path.
    const LobbyType lobby = gameManager ? gameManager->CurrentLobbyType() : LobbyType::League;
    // A perk-choice event reports the start from its perk page; the current game event is not
    // cleared after such a visit, so the lobby type decides, not the event alone.
    if (!(lobby == LobbyType::Event && IsPerkChoiceEvent())) {
        if (gameManager) {
            if (auto* analytics = gameManager->GetManager<CustomAnalyticsManager>())
                analytics->StartRaceClickAnalytics();
        }
    }
    // Event lobbies leave before SetPreviousPick here. StartRaceLoading stores the pick itself,
    // after the fee check, so a start refused for lack of currency does not overwrite the previous
    // pick.
    if (lobby == LobbyType::Event) {
        PlayIfRaceAlreadyDownloaded();
        return;
    }
    SetPreviousPick();
    engine::Log::Info("[LobbyMenu.OnClickStartRace] start of the race " + _currentRaceId,
                      LogEmitter());
    uiflow::UIConfig* loading = nullptr;
    // Both conditions are needed: the feature has to be unlocked and the screen has to have a
    // configuration. The loading pointer serves just to make that second test.
    if (Unlocked(unlockFindingPlayer) &&
        UIFlowManager::TryGetConfig(UIIds::FindingPlayer, loading)) {
        UIFlowManager::OpenElement(UIIds::FindingPlayer);
        return;
    }
    // Without the matchmaking screen the race is set up at once and starts by itself.
    if (RaceManager* races = Races()) races->SetRaceInstant();
}

// Chooses how an event race starts from what the race manager holds under the level's race id. No
// race, a RuntimeRace, or a CustomRace with local data goes on to StartRaceLoading; another kind
// of race leads back to the events page with a message. Without a current event level the tap does
// nothing.
void LobbyMenu::PlayIfRaceAlreadyDownloaded() {
    auto* center = events::EventCenterManager::Instance();
    const auto gameEvent = center ? center->CurrentGameEvent() : nullptr;
    const auto level = gameEvent ? gameEvent->CurrentEventLevel() : nullptr;
    if (!level) return;
    RaceManager* races = Races();
    std::shared_ptr<ARace> race;
    // The lookup can succeed and still leave the pointer empty, so both are tested before the
    // casts below. The analytics call may dereference gameEvent because level was obtained from
    // it.
    if (!races || !races->TryGetRaceFromId(level->AssociatedRaceId(), race) || !race) {
        if (auto* analytics = RunningManager<CustomAnalyticsManager>())
            analytics->TapPlayRaceNotDownloadedButton(*gameEvent);
        StartRaceLoading();
        return;
    }
    if (dynamic_cast<RuntimeRace*>(race.get())) {
        StartRaceLoading();
        return;
    }
    auto* custom = dynamic_cast<CustomRace*>(race.get());
    // A hand-made race is played from its authored data, which ships with the game.
    if (custom && custom->GetRaceLocalData()) {
        StartRaceLoading();
        return;
    }
    GoBackToSelectorPageWithDownloadMessage();
}

void LobbyMenu::GoBackToSelectorPageWithDownloadMessage() {
    auto* center = events::EventCenterManager::Instance();
    const auto gameEvent = center ? center->CurrentGameEvent() : nullptr;
    // The report needs an event to name, but the return to the events page and the message happen
    // with or without one.
    if (auto* analytics = RunningManager<CustomAnalyticsManager>(); analytics && gameEvent)
        analytics->TapPlayRaceNotDownloadedButton(*gameEvent);
    UIFlowManager::OpenElement(UIIds::EventsPage);
    ShowFlyingText(Localize::Translate("download_more_content_to_play"));
}

// Takes the player from the tap to the next screen of an event race: check the fee, store the
// pick, pay, update the event's entry state, open the screen. The order matters, as a shortfall
// has to return before anything is stored or deducted.
void LobbyMenu::StartRaceLoading() {
    auto* center = events::EventCenterManager::Instance();
    const auto gameEvent = center ? center->CurrentGameEvent() : nullptr;
    const auto level = gameEvent ? gameEvent->CurrentEventLevel() : nullptr;
    if (!level) return;
    const bool perkChoice = gameEvent->ProgressType() == events::GameEventProgressType::PerkChoice;
    const int32_t price = level->Data().entryFee;
    CurrencyManager* currencies = CurrencyManager::Instance();
    Currency* feeCurrency = nullptr;
    // A free race skips the lookup. A priced one whose currency is unnamed or not found leaves
    // feeCurrency null, which makes held 0 below and so counts as a shortfall.
    if (price > 0 && currencies && !level->FeeCurrency().empty())
        currencies->TryGetCurrencyFromName(level->FeeCurrency(), feeCurrency);
    const int32_t held = feeCurrency ? feeCurrency->CurrentValue() : 0;
    if (price > 0 && held < price) {
        if (perkChoice) {
            UIFlowManager::OpenElement(UIIds::PopupRedirectionGadgetAscentTickets);
        } else if (auto* shortfall =
                       engine::Resources::Load<TransactionEvent>("Shop/Events/NotEnoughTickets")) {
            // Passes the missing amount first and the full price second: with a fee of 3 and 1
            // held, the call gets 2 and 3.
            shortfall->Invoke(price - held, price, {});
        }
        return;
    }
    SetPreviousPick();
    InventoryManager* inventory = InventoryManager::Instance();
    if (price > 0 && feeCurrency && inventory) {
        InventoryAnalyticsParams analytics;
        analytics.location = gameEvent->ID();
        analytics.source = "event";
        // The fee is paid by adding a negative amount: a fee of 3 goes in as -3. The shortfall
        // check above has already established that at least that much is held.
        inventory->AddResourceToInventory(
            InventoryResourceFactory::ResourceFromResourceId(feeCurrency->additionalId, -price), {},
            analytics);
    }
    // This is the event's own entry record, separate from the level's entryFee used for price, so
    // it is updated even when the level's price is 0.
    events::GameEventEntryFee& entry = gameEvent->EntryFee();
    if (entry.FeeAmount() > 0) {
        entry.UseFreeTry();
        entry.SetHasBeenPaid(false);
    }
    engine::Log::Info(
        "[LobbyMenu.StartRaceLoading] start of the event race " + level->AssociatedRaceId(),
        LogEmitter());
    // The perk page opens without a payload, while the matchmaking screen is handed the event it
    // is to find players for.
    if (perkChoice) {
        UIFlowManager::OpenElement(UIIds::LobbyPerkSelectionPage);
        return;
    }
    UIFlowManager::OpenElement(UIIds::FindingPlayer, uiflow::Payload::Share(gameEvent));
}

// Answers a tap on the disabled start button: reports the click, may have the character play its
// rejection, and asks the player to select a gadget.
void LobbyMenu::OnClickUnAvailablePlayButton() {
    if (GameManager* gameManager = GameManager::Instance()) {
        if (auto* analytics = gameManager->GetManager<CustomAnalyticsManager>())
            analytics->ButtonClickEvent("action", "lobby", "disabled_race");
    }
    EquipmentManager* gadgets = EquipmentManager::Instance();
    // The rejection is dispatched just when the lobby forces input and no gadget is selected. A
    // missing EquipmentManager counts as no gadget selected.
    if (ForceInputInLobby() && !(gadgets && gadgets->selectedEquipment) && _eventBusScriptable) {
        _eventBusScriptable->GetEventBus().DispatchEvent(
            CharacterUpdateEvent(nullptr, IdleType::NONE, "Rejection"), false);
    }
    // The lobby's own message, over its gadgets, rather than the game's flying texts.
    if (_flyingTextBehaviour)
        _flyingTextBehaviour->SetMsg(Localize::Translate(SELECT_GADGET), nullptr);
    else
        ShowFlyingText(Localize::Translate(SELECT_GADGET));
}

}  // namespace game
