/*
 * Fills an event card from one stored game event and keeps its countdown text running. Setting an
 * event stores it, applies its theme, writes the texts, chooses the visible groups and the card's
 * height, then draws the progression and the red mark. The group step comes before the progression
 * because it gives the reward rows back when the event is completed. Opening the screen repeats
 * the whole fill, while an update only refreshes the timer. Every widget is optional and is tested
 * before use.
 */
#include "events_screens/ui/event_ui_behaviour.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "events/core/game_event.h"
#include "events/rolling/rolling_timer.h"
#include "events_screens/ui/event_ui_progression.h"
#include "ui/flow/badges/red_dot_badges.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/widgets/ui_modifier.h"

namespace game::events {

namespace {

// A null timer counts as not permanent, since the cast of a null pointer gives null.
bool IsPermanent(RollingTimer* timer) { return dynamic_cast<PermanentTimer*>(timer) != nullptr; }

void Show(const engine::Ref<engine::ui::CanvasGroup>& group, bool shown) {
    if (group) group->SetAlpha(shown ? 1 : 0);
}

}  // namespace

// SetCanvasGroups may add one for an entry line, so a Levels card ends at 2 or 3 and a card of the
// default kind at 1 or 2.
int EventUIBehaviour::BaseSize(AGameEvent& gameEvent) {
    switch (gameEvent.ProgressType()) {
        case GameEventProgressType::Levels:
        case GameEventProgressType::Gauge:
        case GameEventProgressType::Daily:
        case GameEventProgressType::PerkChoice:
            return 2;
        default:
            return 1;
    }
}

void EventUIBehaviour::OnOpen() {
    UIFlowComponent::OnOpen();
    if (_gameEvent) SetEventUI(_gameEvent);
    GetTransform().SetLocalScale({1, 1, 1});
}

void EventUIBehaviour::OnUpdate() { UpdateTimer(); }

void EventUIBehaviour::SetEventUI() {
    if (_gameEvent) SetEventUI(_gameEvent);
}

// The argument may be `_gameEvent` itself, as in the two callers above; assigning a shared pointer
// to itself leaves it as it was. A null event clears the stored one but leaves the widgets as they
// were, and the timer text is no longer written.
void EventUIBehaviour::SetEventUI(const std::shared_ptr<AGameEvent>& gameEvent) {
    _gameEvent = gameEvent;
    if (!gameEvent) return;
    GetSceneObject().SetName(gameEvent->ID());
    uiflow::GraphicUITheme* theme = nullptr;
    // A theme name that is not found leaves the card in its present look.
    if (themeApplier &&
        uiflow::GraphicUIThemeManager::TryGetThemeFromName(gameEvent->DisplayInfo().ThemeId, theme))
        themeApplier->ApplyTheme(theme);
    SetTexts(*gameEvent);
    SetCanvasGroups(*gameEvent);
    // A completed event is left out: SetCanvasGroups has just released its rows, and a fill here
    // could take them again.
    if (aEventUIProgression && autoUpdateProgression && !gameEvent->IsCompleted())
        aEventUIProgression->SetEventProgression(*gameEvent);
    if (redMark)
        RedDotManagerSetup::SetNewEvent(
            gameEvent->StateHandler().IsNewEvent() && gameEvent->StateHandler().IsInProgress(),
            *redMark, RedDotBadges::Red());
    UpdateTimer();
}

// An empty cache means the term is not translated yet, so the lookup runs on first use and the
// stored text serves later draws.
const std::string& EventUIBehaviour::Term(std::string& cache, const char* term) {
    if (cache.empty()) cache = uiflow::Localize::Translate(term);
    return cache;
}

void EventUIBehaviour::SetTexts(AGameEvent& gameEvent) {
    GameEventDisplayInfo& display = gameEvent.DisplayInfo();
    if (eventNameText) eventNameText->SetText(display.LocalizedEventName());
    if (eventDescriptionText) eventDescriptionText->SetText(display.LocalizedDescription());
    const GameEventEntryFee& fee = gameEvent.EntryFee();
    // The number shown is what is left: with 3 free tries and 1 used it is 2.
    if (freeTriesText) {
        const std::string& text = fee.FreeTriesAvailable() ? Term(_freeEntry, "Free_entry")
                                                           : Term(_freeEntries, "Free_entries");
        freeTriesText->SetText(uiflow::Localize::ReplaceSingleXParam(
            text, std::to_string(fee.MaxFreeTries() - fee.EventFreeTriesUsed())));
    }
    if (gemsPriceText)
        gemsPriceText->SetText(uiflow::Localize::ReplaceSingleXParam(
            Term(_entryFee, "Entry_fee"), std::to_string(fee.FeeAmount())));
}

void EventUIBehaviour::SetCanvasGroups(AGameEvent& gameEvent) {
    // All five groups are hidden first, so the branches below only show what they need and nothing
    // remains from the previous event.
    for (const auto* group :
         {&timerHolderCanvasGroup, &descriptionCanvasGroup, &nbFreeEntriesCanvasGroup,
          &paidEntryFeeCanvasGroup, &completedCanvasGroup})
        Show(*group, false);
    RollingTimer* timer = gameEvent.Timer();
    if (gameEvent.IsCompleted()) {
        Show(completedCanvasGroup, true);
        if (verticalSizeModifier) verticalSizeModifier->SetModifier(0);
        if (aEventUIProgression) aEventUIProgression->ResetRewards();
        Show(timerHolderCanvasGroup, !IsPermanent(timer));
        return;
    }
    Show(descriptionCanvasGroup, true);
    Show(timerHolderCanvasGroup, !timer || !IsPermanent(timer));
    int size = BaseSize(gameEvent);
    const GameEventEntryFee& fee = gameEvent.EntryFee();
    // A fee of 0 shows no entry line, even with free tries. Otherwise a free try goes before the
    // fee, and a fee already paid adds no line. A Gauge event with a free try left gets 2 + 1 = 3.
    if (fee.FeeAmount() != 0) {
        if (fee.FreeTriesAvailable()) {
            Show(nbFreeEntriesCanvasGroup, true);
            ++size;
        } else if (!fee.HasBeenPaid()) {
            Show(paidEntryFeeCanvasGroup, true);
            ++size;
        }
    }
    if (verticalSizeModifier) verticalSizeModifier->SetModifier(size);
}

void EventUIBehaviour::UpdateTimer() {
    if (!_gameEvent || !eventTimerText) return;
    RollingTimer* timer = _gameEvent->Timer();
    // Without a timer, or with a permanent one, the old text stays; SetCanvasGroups hides the
    // holder only for the permanent one.
    if (!timer || IsPermanent(timer)) return;
    eventTimerText->SetText(timer->IsInProgress() ? timer->GetRemainingTimeString() : "");
}

REGISTER_TYPE(EventUIBehaviour, uiflow::UIFlowComponent) {
    type.FullName("Game.Events.UI.EventUIBehaviour");
    type.Field("themeApplier", &EventUIBehaviour::themeApplier, engine::Optional);
    type.Field("verticalSizeModifier", &EventUIBehaviour::verticalSizeModifier, engine::Optional);
    type.Field("aEventUIProgression", &EventUIBehaviour::aEventUIProgression, engine::Optional);
    type.Field("autoUpdateProgression", &EventUIBehaviour::autoUpdateProgression, engine::Optional);
    type.Field("eventNameText", &EventUIBehaviour::eventNameText, engine::Optional);
    type.Field("eventDescriptionText", &EventUIBehaviour::eventDescriptionText, engine::Optional);
    type.Field("eventTimerText", &EventUIBehaviour::eventTimerText, engine::Optional);
    type.Field("freeTriesText", &EventUIBehaviour::freeTriesText, engine::Optional);
    type.Field("gemsPriceText", &EventUIBehaviour::gemsPriceText, engine::Optional);
    type.Field("timerHolderCanvasGroup", &EventUIBehaviour::timerHolderCanvasGroup,
               engine::Optional);
    type.Field("descriptionCanvasGroup", &EventUIBehaviour::descriptionCanvasGroup,
               engine::Optional);
    type.Field("nbFreeEntriesCanvasGroup", &EventUIBehaviour::nbFreeEntriesCanvasGroup,
               engine::Optional);
    type.Field("paidEntryFeeCanvasGroup", &EventUIBehaviour::paidEntryFeeCanvasGroup,
               engine::Optional);
    type.Field("completedCanvasGroup", &EventUIBehaviour::completedCanvasGroup, engine::Optional);
    type.Field("redMark", &EventUIBehaviour::redMark, engine::Optional);
}

}  // namespace game::events
