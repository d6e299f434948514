/*
 * Fills the event cards of the events page from a game event: reward, texts, theme, countdown and
 * tap handling. Initialize is the entry point and runs again whenever a pooled card is reused, so
 * it must undo what the previous event left behind. The battle royale, daily and power grind cards
 * call the base fill and then add their own state, while the preview card has its own fill that
 * picks one lock: timer, other event or trophies. A countdown is a routine that calls the virtual
 * OnUpdateTimer, so a preview words its own text. The request flag set by a tap blocks further
 * taps until the events page or the entry popup closes. The registrations at the end publish the
 * fields and methods by name.
 */
#include "events_screens/event_banners.h"

#include <fmt/format.h>

#include <stdexcept>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/time/time_manager.h"
#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "engine/render/sprite.h"
#include "engine/async/scheduler.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event_kinds.h"
#include "events_screens/ui/event_ui_progression.h"
#include "events/powergrind/power_grind_event.h"
#include "events/rolling/rolling_timer.h"
#include "events_screens/event_reveal.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "core/resources/resource_asset_center.h"
#include "engine/ui/graphic.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "rewards/displayer/resource_displayer.h"
#include "shop/special_offer_infos_ui.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/ui_state_machine.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "inventory/rarity/rarity.h"
#include "inventory/currencies/currency.h"
#include "ui/widgets/reward_gauge.h"

namespace game::events {
namespace {

// May give null, so callers test the pointer before playing a sound; a tap still works without
// one.
uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

// Used for the text of the picker's exception. The names are the same as those registered for the
// enum further down.
const char* ProgressTypeName(GameEventProgressType type) {
    switch (type) {
        case GameEventProgressType::Levels: return "Levels";
        case GameEventProgressType::Gauge: return "Gauge";
        case GameEventProgressType::Random: return "Random";
        case GameEventProgressType::BattleRoyal: return "BattleRoyal";
        case GameEventProgressType::Daily: return "Daily";
        case GameEventProgressType::PerkChoice: return "PerkChoice";
        case GameEventProgressType::PowerGrind: return "PowerGrind";
    }
    // Reached only by a value outside the enumerators, such as a bad integer cast to the type.
    // With no default case in the switch, a compiler can warn when a new enumerator is not
    // handled.
    return "Unknown";
}

// Picks the look of the timer row, not whether a countdown runs: Initialize starts that for any
// timer other than a permanent one. A null timer fails both casts and gives false.
bool ShowsTimer(RollingTimer* timer) {
    return dynamic_cast<LoopTimer*>(timer) || dynamic_cast<LiveTimer*>(timer);
}

// Lets optional scene references be passed without a test at the call site; an unset one is
// skipped.
void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

/// The text with its first `placeholder` replaced by `value`.
std::string ReplacedIn(std::string text, std::string_view placeholder, const std::string& value) {
    // The text is taken by value, so a cached translation passed in keeps its placeholder for the
    // next use. With value "500", "At {[UNLOCK]}" becomes "At 500"; a text without the placeholder
    // comes back unchanged.
    if (const size_t at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

}  // namespace

// ---- Picker -------------------------------------------------------------------------------------

const std::string& EventBannerPicker::GetEventBannerUIPrefabFromType(
    GameEventProgressType type) const {
    // Entries are searched in list order, so a second entry for the same type is never reached.
    // The returned reference points into the list and holds only while the list is not changed.
    for (const TypeBanner& banner : _typeBanners)
        if (banner.gameEventType == type) return banner.bannerPrefab;
    // The return type is a reference, so there is no empty result to hand back; a missing entry
    // has to throw.
    throw std::out_of_range(fmt::format("No prefab found for event type: {}", ProgressTypeName(type)));
}

const std::string& EventBannerPicker::PreviewBannerPrefab() const {
    // An empty address counts as unset and stops here instead of being passed on to whoever loads
    // the prefab.
    if (_previewBannerPrefab.empty()) throw std::out_of_range("No prefab found for preview banner");
    return _previewBannerPrefab;
}

const std::string& EventBannerPicker::SubEventPreviewBannerPrefab() const {
    // Checked apart from the ordinary preview address: there is no fallback from one to the other.
    if (_subEventPreviewBannerPrefab.empty())
        throw std::out_of_range("No prefab found for sub event preview banner");
    return _subEventPreviewBannerPrefab;
}

// ---- Best reward --------------------------------------------------------------------------------

std::string EventBannerBestReward::StateFor(const IInventoryResource* resource) {
    // No reward still needs a valid state name. DisplayBestReward hides the displayer in that
    // case, so the currency look comes without an item.
    if (!resource) return CURRENCY_STATE;
    // Zero quantity means empty only for the default resource kind. A skin with quantity 0 that is
    // not of that kind goes on to the skin test.
    if (dynamic_cast<const DefaultInventoryResource*>(resource) && resource->Quantity() == 0)
        return EMPTY_STATE;
    if (dynamic_cast<const SkinInventoryResource*>(resource)) return SKIN_STATE;
    if (dynamic_cast<const EmojiInventoryResource*>(resource)) return EMOJI_STATE;
    if (dynamic_cast<const EquipmentTokenInventoryResource*>(resource)) {
        // TryGetEquipmentByStringId fills this in. The new look needs a gadget that is found and
        // still locked; an unknown id, a missing manager or an unlocked gadget all end in the
        // ordinary gadget look.
        std::shared_ptr<Equipment> gadget;
        EquipmentManager* gadgets = EquipmentManager::Instance();
        if (gadgets && gadgets->TryGetEquipmentByStringId(resource->ResourceId(), gadget) && gadget &&
            gadget->IsLocked())
            return NEW_GADGET_STATE;
        return GADGET_STATE;
    }
    // Chests and training packs share one look. Whatever matches none of the kinds above falls
    // through to the currency look.
    if (dynamic_cast<const ChestInventoryResource*>(resource) ||
        dynamic_cast<const TrainingPackInventoryResource*>(resource))
        return CHEST_STATE;
    return CURRENCY_STATE;
}

// Takes the event's reward and hands it to the overload below, so both routes set the state and
// the display together.
void EventBannerBestReward::SetBestReward(AGameEvent& gameEvent) {
    SetBestReward(gameEvent.GetBestReward());
}

// The parameter is moved into the member first, so the lines after it must read _bestReward; the
// moved-from pointer is empty.
void EventBannerBestReward::SetBestReward(ResourcePtr resource) {
    _bestReward = std::move(resource);
    if (_uiStateMachine) _uiStateMachine->SetState(StateFor(_bestReward.get()));
    DisplayBestReward(_bestReward);
}

// Goes straight to the display step: the look state and the stored reward stay those of the last
// SetBestReward.
void EventBannerBestReward::DEBUG_DisplayBestReward() {
    DisplayBestReward(InventoryResourceFactory::ResourceFromResourceId(DEBUG_itemModelId,
                                                                       DEBUG_itemModelQuantity));
}

void EventBannerBestReward::DisplayBestReward(const ResourcePtr& resource) {
    rewards::ResourceDisplayer* displayer = resourceDisplayer.Get();
    if (!displayer) return;
    // An event without a reward shows none rather than the last one the pooled banner held.
    displayer->GetSceneObject().SetActive(resource != nullptr);
    // Skipped for a null reward, whose displayer has just been switched off.
    if (resource) displayer->Set(resource);
}

// ---- Banner -------------------------------------------------------------------------------------

void EventBannerUI::Awake() {
    // These two subscriptions last for the life of the object and are not renewed per event. Both
    // serve to clear the request flag. The subscription to OnClose is different: it is made at
    // each fill by SubscribeClose.
    uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Close,
                                       uiflow::UIIds::EventsPage,
                                       uiflow::CallbackDelegate(this, &EventBannerUI::OnEventsPageClose));
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().AddListener(this, &EventBannerUI::OnEventPopupEntryClose);
}

// Mirrors Awake, and also drops OnClose, which is still registered if the banner is destroyed
// before the page sends its close event. A listener left behind would be called on a destroyed
// object.
void EventBannerUI::OnDestroy() {
    uiflow::UIFlowManager::RemoveListener(
        uiflow::UIFlowManager::State::Close, uiflow::UIIds::EventsPage,
        uiflow::CallbackDelegate(this, &EventBannerUI::OnEventsPageClose));
    if (_eventBusScriptable) {
        // OnClose may already have unsubscribed itself by now, so this removal can find nothing to
        // remove.
        _eventBusScriptable->GetEventBus().RemoveListener(this, &EventBannerUI::OnClose);
        _eventBusScriptable->GetEventBus().RemoveListener(this, &EventBannerUI::OnEventPopupEntryClose);
    }
}

void EventBannerUI::Initialize(const std::shared_ptr<AGameEvent>& gameEvent) {
    // A reused card must not inherit the pending request of its last event, or its first tap would
    // be ignored.
    _isRequested = false;
    // Places the card after its siblings, so the order in which the page fills its banners becomes
    // their order on screen.
    GetSceneObject().GetTransform().SetAsLastSibling();
    // Handlers are cleared before the null test, so a card filled with no event does not keep the
    // tap of the last one. They are added once more near the end; without the clearing, each reuse
    // would add another call per tap.
    if (_bannerButton) _bannerButton->onClick.RemoveAll();
    if (!gameEvent) return;
    if (_bestReward) _bestReward->SetBestReward(*gameEvent);
    if (aEventUIProgression) {
        // Rewards of the previous event are cleared before the new progression is set, since the
        // card is pooled.
        aEventUIProgression->ResetRewards();
        aEventUIProgression->SetEventProgression(*gameEvent);
    }
    if (newEventBannerLayer) newEventBannerLayer->Init(gameEvent);
    GameEventDisplayInfo& display = gameEvent->DisplayInfo();
    SetTitle(display.LocalizedEventName());
    if (_eventDescription) _eventDescription->SetText(display.LocalizedDescription());
    // With no themes available the card keeps its present look. Otherwise the theme is looked up
    // by name, with fallbackTheme passed along for the lookup to use.
    if (_graphicUIThemeApplier && !uiflow::GraphicUIThemeManager::Themes().empty())
        _graphicUIThemeApplier->ApplyTheme(
            uiflow::GraphicUIThemeManager::GetThemeFromName(display.ThemeId, fallbackTheme.Get()));
    // Must come before MarkEventBannerDisplayed, which reads this member. It also shares ownership
    // of the event, whose timer the countdown reaches through a raw pointer.
    _linkedGameEvent = gameEvent;
    MarkEventBannerDisplayed();
    RollingTimer* timer = gameEvent->Timer();
    if (_timerStateMachine) _timerStateMachine->SetState(ShowsTimer(timer) ? TimerStateKey : PermanentStateKey);
    // If the new event has no running timer, a countdown left from the last one sees this flag on
    // its next wake and ends. If it has one, StartTimerRoutine stops the old routine and raises
    // the flag again.
    _isUpdatingTimer = false;
    if (_timerPrefix && !_timerPrefixLocalizationKey.empty())
        _timerPrefix->SetText(uiflow::Localize::Translate(_timerPrefixLocalizationKey));
    // Only the permanent kind is left out, so a timer that is neither loop nor live still gets its
    // text refreshed although the state machine shows the permanent look.
    if (timer && !dynamic_cast<PermanentTimer*>(timer))
        StartTimerRoutine(*timer, timer->GetRemainingSeconds());
    if (_bannerButton) _bannerButton->onClick.Add(this, &EventBannerUI::OnEventBannerClicked);
    SubscribeClose();
    PlayTimerClock();
}

void EventBannerUI::SetTitle(const std::string& text) {
    if (_eventBannerTitle) _eventBannerTitle->SetText(text);
}

// Removing before adding keeps one subscription when a card is filled twice without a close event
// in between.
void EventBannerUI::SubscribeClose() {
    if (!_eventBusScriptable) return;
    _eventBusScriptable->GetEventBus().RemoveListener(this, &EventBannerUI::OnClose);
    _eventBusScriptable->GetEventBus().AddListener(this, &EventBannerUI::OnClose);
}

void EventBannerUI::PlayTimerClock() {
    // Each animation holds the banner's clock clip in its data.
    for (const auto& animation : _animations)
        if (animation) animation->Play();
}

// Stops the running routine before replacing it, so two countdowns never write the same text. The
// flag has to be true before UpdateTimer is created, because its loop tests it first.
void EventBannerUI::StartTimerRoutine(RollingTimer& timer, int64_t secondsForDelay) {
    _timerUpdateRoutine.Stop();
    _isUpdatingTimer = true;
    _timerUpdateRoutine = UpdateTimer(&timer, secondsForDelay);
}

// The timer is a raw pointer held across waits, so the caller must keep its owner alive: the base
// does so through _linkedGameEvent, the preview through _activeTimer.
engine::Routine EventBannerUI::UpdateTimer(RollingTimer* timer, int64_t secondsForDelay) {
    // The delay is taken once: a banner filled two hours ahead keeps its 10 s steps.
    const float delay = TimeManager::GetUpdateDelay(
        engine::TimeSpan::FromSeconds(static_cast<double>(secondsForDelay)));
    while (_isUpdatingTimer && timer) {
        // A virtual call, made before the wait, so the text does not stay blank for a whole delay.
        // A preview writes its own wording here.
        OnUpdateTimer(*timer);
        // Real time: the countdown goes on while a popup holds the game clock.
        co_await engine::WaitRealtime(std::chrono::duration<double>(delay));
    }
}

void EventBannerUI::OnUpdateTimer(RollingTimer& timer) {
    if (!_timerText) return;
    // An event may run out between two refreshes; a value of -3 is shown as 0.
    const int64_t left = std::max<int64_t>(0, timer.GetRemainingSeconds());
    _timerText->SetText(TimeManager::FormatTimeShort(left));
}

// Virtual because a preview must not use up the first showing of the event's real banner.
void EventBannerUI::MarkEventBannerDisplayed() {
    if (_linkedGameEvent) _linkedGameEvent->DisplayInfo().SetHasBannerBeenDisplayed(true);
}

void EventBannerUI::OnEventBannerClicked() {
    if (!_linkedGameEvent) return;
    // Before the reveal, a tap belongs to the layer that covers the card. The request flag stays
    // untouched, so the first tap after the reveal goes through.
    if (!_linkedGameEvent->DisplayInfo().HasBeenRevealed()) {
        if (newEventBannerLayer) newEventBannerLayer->OnClick();
        return;
    }
    // Swallows repeated taps while the first is being handled. The flag is cleared by the events
    // page closing, by this event's entry popup closing, or by a new fill.
    if (_isRequested) return;
    _isRequested = true;
    if (auto* sounds = Sounds()) sounds->PlayUIValidSound();
    if (EventCenterManager* center = EventCenterManager::Instance())
        center->OnEventUIButtonClicked(_linkedGameEvent);
}

// The flag and the Stop call both end the countdown. The card also unsubscribes here; the next
// Initialize subscribes again and restarts the timer and the clips.
void EventBannerUI::OnClose(EventPageCloseEvent) {
    _isUpdatingTimer = false;
    _timerUpdateRoutine.Stop();
    for (const auto& animation : _animations)
        if (animation) animation->Stop();
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().RemoveListener(this, &EventBannerUI::OnClose);
}

void EventBannerUI::OnEventsPageClose(const uiflow::Payload&) { _isRequested = false; }
void EventBannerUI::OnEventsPageOpen(const uiflow::Payload&) { _isRequested = false; }

void EventBannerUI::OnEventPopupEntryClose(PopupEntryEvent::PopupEntryCloseParameter closed) {
    // The null test matters: without it a message carrying no event would equal the empty link of
    // an unfilled banner. Popups of other events leave the flag alone.
    if (closed.gameEvent && closed.gameEvent == _linkedGameEvent) _isRequested = false;
}

// Opens the info popup without touching the request flag. It is registered by name as a method,
// and the power grind's info button calls it too.
void EventBannerUI::OnClickEventBannerRewardInfo() {
    if (_linkedGameEvent)
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::EventInfoPopup,
                                           uiflow::Payload::Of(_linkedGameEvent));
}

// ---- Kinds --------------------------------------------------------------------------------------

std::string EventBannerBattleRoyale::StateFor(AGameEvent& gameEvent) {
    GameEventEntryFee& fee = gameEvent.EntryFee();
    // Free tries come before payment. With 1 free try and 0 used, 0 < 1 gives the free look even
    // if a fee was paid; with 1 used, the paid flag decides.
    if (fee.EventFreeTriesUsed() < fee.MaxFreeTries()) return BattleRoyaleStateFreeEntry;
    if (fee.HasBeenPaid()) return BattleRoyaleStateDefault;
    // Here no free try is left and no paid entry is open, so the run is over: either completed or
    // lost.
    return gameEvent.IsCompleted() ? BattleRoyaleStateCompleted : BattleRoyaleStateLose;
}

void EventBannerBattleRoyale::Initialize(const std::shared_ptr<AGameEvent>& gameEvent) {
    // The base fill runs first and accepts null; the early return below then protects the reads of
    // the event.
    EventBannerUI::Initialize(gameEvent);
    if (!gameEvent) return;
    if (_battleRoyaleStateMachine) _battleRoyaleStateMachine->SetState(StateFor(*gameEvent));
    if (_priceText) _priceText->SetText(std::to_string(gameEvent->EntryFee().FeeAmount()));
}

std::string EventBannerDaily::StateFor(AGameEvent& gameEvent) {
    // Completion is tested first, so a finished event shows as completed whether or not its lobby
    // can still be entered.
    if (gameEvent.IsCompleted()) return DailyStateCompleted;
    return gameEvent.CanAccessEventLobby() ? DailyStateDefault : DailyStateLose;
}

void EventBannerDaily::Initialize(const std::shared_ptr<AGameEvent>& gameEvent) {
    EventBannerUI::Initialize(gameEvent);
    if (!gameEvent) return;
    if (_priceText) _priceText->SetText(std::to_string(gameEvent->EntryFee().FeeAmount()));
    if (_dailyStateMachine) _dailyStateMachine->SetState(StateFor(*gameEvent));
}

void EventBannerPowerGrind::Initialize(const std::shared_ptr<AGameEvent>& gameEvent) {
    EventBannerUI::Initialize(gameEvent);
    if (infoButton) {
        // The base clears only the main button, so this one needs its own clearing to avoid
        // opening the popup several times after reuse.
        infoButton->onClick.RemoveAll();
        infoButton->onClick.Add(this, &EventBannerPowerGrind::OnClickInfoButton);
    }
    // Gives null for a null event or one of another kind. Then locked is false: the objects for
    // the unlocked day are shown, the others hidden, and the gauges are left alone.
    _powerGrindGameEvent = std::dynamic_pointer_cast<PowerGrindGameEvent>(gameEvent);
    const bool locked = _powerGrindGameEvent && _powerGrindGameEvent->IsTrainingLockedForTheDay();
    for (const auto& object : trainingLockedForTheDayObjects) SetShown(object, locked);
    for (const auto& object : trainingNotLockedForTheDayObjects) SetShown(object, !locked);
    if (!_powerGrindGameEvent) return;
    if (locked) {
        // Once the day's training is locked, the split gauge shows the full road with the player's
        // actual progress; a missing currency counts as 0. The generic gauge is not filled on this
        // path.
        const auto road = GaugeRewardManager::GetGaugeRewardRoadById(
            _powerGrindGameEvent->GaugeRewardFullRoadId());
        const Currency* currency = _powerGrindGameEvent->GaugeCurrency();
        if (splitRewardGauge && road)
            splitRewardGauge->Initialize(*road, currency ? currency->CurrentValue() : 0);
        return;
    }
    // The unlocked path shows generic rewards from zero, since progress on a training is not being
    // displayed yet.
    if (splitRewardGauge) splitRewardGauge->ResetColors();
    if (rewardGauge) rewardGauge->Initialize(GenericRunRewards(*_powerGrindGameEvent), 0, 0);
}

std::vector<RoadElementPtr> EventBannerPowerGrind::GenericRunRewards(
    const PowerGrindGameEvent& powerGrind) {
    std::vector<RoadElementPtr> rewards;
    const auto road =
        GaugeRewardManager::GetGaugeRewardRoadById(powerGrind.GaugeRewardRoadId() + "_run");
    if (!road) return rewards;
    const RarityManager* rarities = RarityManager::Instance();
    // Only the split that contains value 0 is taken, not the whole road.
    for (const RoadElementPtr& element : road->GetSplitGaugeFromValue(0).roadElements) {
        if (!element) continue;
        const Rarity* rarity = nullptr;
        const bool rare =
            rarities && rarities->TryFindRarity(element->resourceId, rarity) && rarity;
        // Builds new elements instead of editing the road's own, which are shared pointers. A
        // resource id that names a rarity becomes "training_" plus that rarity's id; other ids
        // pass through. Value, quantity and split id are kept, so the milestones stay in place.
        rewards.push_back(std::make_shared<GaugeRewardRoadElement>(
            element->value, rare ? "training_" + rarity->RarityId() : element->resourceId,
            element->resourceQuantity, element->gaugeSplitId));
    }
    return rewards;
}

void EventBannerPowerGrind::OnClickInfoButton() { OnClickEventBannerRewardInfo(); }

// ---- Preview ------------------------------------------------------------------------------------

const std::string& EventBannerPreview::LocalizedStartsIn() {
    // An empty string marks "not translated yet", so an empty translation would simply be asked
    // for again. The same holds for the two getters below.
    if (_localizedStartsIn.empty())
        _localizedStartsIn = uiflow::Localize::Translate(EVENT_STARTS_IN_KEY);
    return _localizedStartsIn;
}

const std::string& EventBannerPreview::LocalizedUnlockAt() {
    if (_localizedUnlockAt.empty()) _localizedUnlockAt = uiflow::Localize::Translate(UNLOCK_AT_KEY);
    return _localizedUnlockAt;
}

const std::string& EventBannerPreview::LocalizedUnlockAfter() {
    if (_localizedUnlockAfter.empty())
        _localizedUnlockAfter = uiflow::Localize::Translate(UNLOCK_AFTER_KEY);
    return _localizedUnlockAfter;
}

void EventBannerPreview::Initialize(const std::shared_ptr<AGameEvent>& gameEvent) {
    // This fill replaces the base one instead of extending it: no reveal layer, no progression, no
    // displayed mark.
    GetSceneObject().GetTransform().SetAsLastSibling();
    _currentGameEvent = gameEvent;
    _linkedGameEvent = gameEvent;
    _isUpdatingTimer = false;
    // The routine is stopped before _activeTimer is released below, because it holds that timer as
    // a raw pointer.
    _timerUpdateRoutine.Stop();
    // Lock data is reset in full, since only the fields of the chosen lock are written later. A
    // return before that choice leaves Unknown, for which PreviewText is empty.
    _lockType = LockType::Unknown;
    _gameEventToComplete.reset();
    _activeTimer.reset();
    _trophiesRequired = -1;
    if (!gameEvent) return;
    GameEventDisplayInfo& display = gameEvent->DisplayInfo();
    SetTitle(display.LocalizedEventName());
    uiflow::GraphicUITheme* theme = nullptr;
    // Unlike the base card, an unknown theme name leaves the present look; fallbackTheme is not
    // used.
    if (_graphicUIThemeApplier && uiflow::GraphicUIThemeManager::TryGetThemeFromName(display.ThemeId, theme))
        _graphicUIThemeApplier->ApplyTheme(theme);
    EventCenterManager* center = EventCenterManager::Instance();
    if (!center) return;
    // The slot is needed for loop timers, where the wait depends on the event now running in the
    // same slot.
    const std::shared_ptr<EventSlot> slot = center->TryGetEventSlotWhichContains(*gameEvent);
    if (!slot) return;
    if (_bannerButton) {
        _bannerButton->onClick.RemoveAll();
        _bannerButton->onClick.Add(this, &EventBannerPreview::OnEventBannerClicked);
    }
    if (_bestReward) _bestReward->SetBestReward(*gameEvent);
    RollingTimer* timer = gameEvent->Timer();
    if (display.DisplayTimerInPreview && timer) {
        if (dynamic_cast<LoopTimer*>(timer)) {
            // A looping event starts when the slot's current event ends, so the countdown uses the
            // active event's timer and not this event's own.
            if (auto active = center->GetActiveTimedEventInSlot(*slot)) ApplyTimerLock(active);
            return;
        }
        // A cyclic timer knows its own start, so the event itself is passed.
        if (dynamic_cast<CyclicTimer*>(timer)) {
            ApplyTimerLock(gameEvent);
            return;
        }
    }
    const gamedata::EventCompletedRequirement* otherEvent = nullptr;
    const gamedata::TrophyReachedRequirement* trophies = nullptr;
    // Collects the first requirement of each kind in one pass. Completing another event wins over
    // trophies whatever the list order: a trophy entry followed by an event entry still gives the
    // event lock.
    for (const auto& requirement : gameEvent->Requirements()) {
        if (!otherEvent)
            otherEvent = dynamic_cast<const gamedata::EventCompletedRequirement*>(requirement.get());
        if (!trophies)
            trophies = dynamic_cast<const gamedata::TrophyReachedRequirement*>(requirement.get());
    }
    if (otherEvent)
        ApplyOtherEventLock(*otherEvent);
    else
        ApplyTrophiesLock(trophies);
}

// Shows one lock panel and hides the other two by comparing pointers, so a reused card cannot keep
// an old panel. The timer and lock icons exclude each other.
void EventBannerPreview::ShowLock(engine::SceneObject* shown, bool timerIcon) {
    SetShown(_lockedTimer, shown == _lockedTimer.Get());
    SetShown(_lockedTrophies, shown == _lockedTrophies.Get());
    SetShown(_lockedEvent, shown == _lockedEvent.Get());
    SetShown(_timerIcon, timerIcon);
    SetShown(_lockIcon, !timerIcon);
}

std::optional<int64_t> EventBannerPreview::LockSeconds(RollingTimer* timer) {
    // A null timer fails both casts and gives no value, which PreviewText relies on when
    // _activeTimer is empty.
    if (auto* loop = dynamic_cast<LoopTimer*>(timer)) return loop->GetRemainingSeconds();
    if (auto* cyclic = dynamic_cast<CyclicTimer*>(timer)) return cyclic->GetSecondsBeforeStart();
    return std::nullopt;
}

// Returns true only once a countdown is running. The panel and lock type are set before the
// checks, so they hold even when false is returned.
bool EventBannerPreview::ApplyTimerLock(const std::shared_ptr<AGameEvent>& timed) {
    ShowLock(_lockedTimer.Get(), true);
    _lockType = LockType::Timer;
    RollingTimer* timer = timed ? timed->Timer() : nullptr;
    if (!timer) return false;
    // The aliasing constructor points at the timer but shares ownership of the event, so the timer
    // stays valid even after the slot moves on to another event.
    _activeTimer = std::shared_ptr<RollingTimer>(timed, timer);
    const std::optional<int64_t> seconds = LockSeconds(timer);
    if (!seconds) return false;
    if (_timerText)
        _timerText->SetText("<color=#FFF><uppercase>" + LocalizedStartsIn() + "</uppercase></color> " +
                            TimeManager::FormatTimeShort(*seconds));
    StartTimerRoutine(*timer, *seconds);
    PlayTimerClock();
    return true;
}

void EventBannerPreview::OnUpdateTimer(RollingTimer& timer) {
    if (!_timerText) return;
    if (!_currentGameEvent) {
        _timerText->SetText("");
        return;
    }
    // The preview's own timer decides how to count, while the passed timer may belong to the
    // slot's active event. For a loop, 120 seconds left on the active event means this one starts
    // in 120 seconds.
    RollingTimer* own = _currentGameEvent->Timer();
    int64_t seconds = 0;
    if (dynamic_cast<LoopTimer*>(own) || dynamic_cast<LiveTimer*>(own))
        seconds = timer.GetRemainingSeconds();
    else if (auto* cyclic = dynamic_cast<CyclicTimer*>(own))
        seconds = cyclic->GetSecondsBeforeStart();
    else
        return;
    _timerText->SetText("<color=#FFF>" + LocalizedStartsIn() + "</color> " +
                        TimeManager::FormatTimeShort(std::max<int64_t>(0, seconds)));
}

void EventBannerPreview::ApplyOtherEventLock(const gamedata::EventCompletedRequirement& requirement) {
    ShowLock(_lockedEvent.Get(), false);
    EventCenterManager* center = EventCenterManager::Instance();
    // Kept as a member because PreviewText needs the event's name again when the card is tapped.
    _gameEventToComplete = center ? center->GetEventById(requirement.Value) : nullptr;
    _lockType = LockType::CompleteOtherEvent;
    // An unknown event leaves its name empty rather than reading a missing one.
    const std::string name =
        _gameEventToComplete ? _gameEventToComplete->DisplayInfo().LocalizedEventName() : std::string();
    // The closing tag travels with the name: for "After {[EVENT_NAME]}" and "Race" the result is
    // "<color=#FFF>After </color>Race", so only the words before the name are white.
    if (_lockedEventText)
        _lockedEventText->SetText("<color=#FFF>" + ReplacedIn(LocalizedUnlockAfter(),
                                                              "{[EVENT_NAME]}", "</color>" + name));
}

void EventBannerPreview::ApplyTrophiesLock(const gamedata::TrophyReachedRequirement* requirement) {
    ShowLock(_lockedTrophies.Get(), false);
    // A stated requirement takes priority. Otherwise the trophy road is asked for the event's id,
    // and if no manager can answer, the count stays at the -1 set by Initialize.
    if (requirement) {
        _trophiesRequired = requirement->Value;
    } else if (GameManager* game = GameManager::Instance(); game && _currentGameEvent) {
        if (auto* road = game->GetManager<TrophyRoadManager>())
            _trophiesRequired = road->GetTrophiesFromEventId(_currentGameEvent->ID());
    }
    // A count of zero or less writes no description.
    if (_trophiesRequired > 0 && _eventDescription)
        _eventDescription->SetText("<color=#FFF>" +
                                   ReplacedIn(LocalizedUnlockAt(), "{[UNLOCK]}",
                                              "</color>" + std::to_string(_trophiesRequired)));
    _lockType = LockType::Trophies;
}

// Builds the popup text at the moment of the tap, from the lock that Initialize chose. Trophy and
// event texts carry no colour tags here, unlike those on the card.
std::string EventBannerPreview::PreviewText() {
    switch (_lockType) {
        case LockType::Trophies:
            return ReplacedIn(LocalizedUnlockAt(), "{[UNLOCK]}", std::to_string(_trophiesRequired));
        case LockType::CompleteOtherEvent:
            return ReplacedIn(LocalizedUnlockAfter(), "{[EVENT_NAME]}",
                              _gameEventToComplete
                                  ? _gameEventToComplete->DisplayInfo().LocalizedEventName()
                                  : std::string());
        case LockType::Timer: {
            // Read afresh, so the popup shows the current wait and not the one from the last
            // refresh of the card.
            const std::optional<int64_t> seconds = LockSeconds(_activeTimer.get());
            if (!seconds) return {};
            return "<color=#FFF><uppercase>" + LocalizedStartsIn() + "</uppercase></color> " +
                   TimeManager::FormatTimeShort(std::max<int64_t>(0, *seconds));
        }
        case LockType::Unknown: break;
    }
    return {};
}

// Replaces the base handler: it never enters the event, sets no request flag and does not ask
// whether the event was revealed.
void EventBannerPreview::OnEventBannerClicked() {
    if (auto* sounds = Sounds()) sounds->PlayUISelectSound();
    if (!_linkedGameEvent) return;
    // What the coming event will give, under the text that tells when it starts.
    uiflow::UIFlowManager::OpenElement(
        uiflow::UIIds::EventInfoPopup,
        uiflow::Payload::Of(SpecialOfferPreviewOpenParam{
            PreviewText(), uiflow::Payload::Of(_linkedGameEvent)}));
}

void GadgetAscentEventBannerPreview::Initialize(const std::shared_ptr<AGameEvent>& gameEvent) {
    // The base handles a null event itself; the test below is for the logo alone.
    EventBannerPreview::Initialize(gameEvent);
    if (!gameEvent || !logoImage) return;
    const GameManager* game = GameManager::Instance();
    ResourceAssetCenter* sprites = game ? game->resourceAssetCenter() : nullptr;
    // Falls back to loading the asset by path when there is no game manager or it holds no asset
    // center.
    if (!sprites)
        sprites = engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter");
    const std::string& logo = gameEvent->DisplayInfo().AddressableLogo;
    // An event without a logo of its own keeps the template's.
    if (const auto* sprite =
            sprites && !logo.empty() ? sprites->GetSpriteByResourceId(logo) : nullptr)
        logoImage->SetSprite(sprite->name);
}

// ---- Registrations ------------------------------------------------------------------------------

REGISTER_TYPE(GameEventProgressType) {
    // Registered names are plain strings, apart from the C++ identifiers: renaming an enumerator
    // or member does not rename it here. That goes for all registrations below.
    type.FullName("Game.Events.GameEventProgressType");
    type.Value("Levels", GameEventProgressType::Levels);
    type.Value("Gauge", GameEventProgressType::Gauge);
    type.Value("Random", GameEventProgressType::Random);
    type.Value("BattleRoyal", GameEventProgressType::BattleRoyal);
    type.Value("Daily", GameEventProgressType::Daily);
    type.Value("PerkChoice", GameEventProgressType::PerkChoice);
    type.Value("PowerGrind", GameEventProgressType::PowerGrind);
}

REGISTER_TYPE(EventBannerPicker::TypeBanner) {
    type.Field("gameEventType", &EventBannerPicker::TypeBanner::gameEventType);
    type.Field("bannerPrefab", &EventBannerPicker::TypeBanner::bannerPrefab);
}

REGISTER_TYPE(EventBannerPicker, engine::Object) {
    type.Field("_typeBanners", &EventBannerPicker::_typeBanners);
    type.Field("_previewBannerPrefab", &EventBannerPicker::_previewBannerPrefab);
    type.Field("_subEventPreviewBannerPrefab", &EventBannerPicker::_subEventPreviewBannerPrefab);
}

REGISTER_TYPE(EventBannerBestReward, engine::Behaviour) {
    // Not marked optional, yet DisplayBestReward still tests it and does nothing when it is unset.
    type.Field("resourceDisplayer", &EventBannerBestReward::resourceDisplayer);
    type.Field("_uiStateMachine", &EventBannerBestReward::_uiStateMachine, engine::Optional);
    type.Field("DEBUG_itemModelId", &EventBannerBestReward::DEBUG_itemModelId, engine::Optional);
    type.Field("DEBUG_itemModelQuantity", &EventBannerBestReward::DEBUG_itemModelQuantity,
               engine::Optional);
    type.Method("DEBUG_DisplayBestReward", &EventBannerBestReward::DEBUG_DisplayBestReward);
}

REGISTER_TYPE(EventBannerUI, engine::Behaviour) {
    type.Field("_bestReward", &EventBannerUI::_bestReward, engine::Optional);
    // A live banner may carry its own fixed title in place of the name it would be given.
    type.Field("_eventBannerTitle", &EventBannerUI::_eventBannerTitle, engine::Optional);
    type.Field("_eventDescription", &EventBannerUI::_eventDescription, engine::Optional);
    type.Field("newEventBannerLayer", &EventBannerUI::newEventBannerLayer, engine::Optional);
    type.Field("_timerPrefixLocalizationKey", &EventBannerUI::_timerPrefixLocalizationKey);
    type.Field("_timerPrefix", &EventBannerUI::_timerPrefix, engine::Optional);
    // This field, the button and the event bus are not marked optional, though the code tests them
    // for null before use.
    type.Field("_timerText", &EventBannerUI::_timerText);
    type.Field("_bannerButton", &EventBannerUI::_bannerButton);
    type.Field("_timerStateMachine", &EventBannerUI::_timerStateMachine, engine::Optional);
    type.Field("_animations", &EventBannerUI::_animations, engine::Optional);
    type.Field("aEventUIProgression", &EventBannerUI::aEventUIProgression, engine::Optional);
    type.Field("_graphicUIThemeApplier", &EventBannerUI::_graphicUIThemeApplier, engine::Optional);
    type.Field("fallbackTheme", &EventBannerUI::fallbackTheme, engine::Optional);
    type.Field("_eventBusScriptable", &EventBannerUI::_eventBusScriptable);
    // Makes the handler reachable by name, besides the direct call from the power grind banner.
    type.Method("OnClickEventBannerRewardInfo", &EventBannerUI::OnClickEventBannerRewardInfo);
}

REGISTER_TYPE(EventBannerBattleRoyale, EventBannerUI) {
    type.Field("_battleRoyaleStateMachine", &EventBannerBattleRoyale::_battleRoyaleStateMachine);
    type.Field("_priceText", &EventBannerBattleRoyale::_priceText, engine::Optional);
}

REGISTER_TYPE(EventBannerDaily, EventBannerUI) {
    type.Field("_dailyStateMachine", &EventBannerDaily::_dailyStateMachine);
    type.Field("_priceText", &EventBannerDaily::_priceText, engine::Optional);
}

// All fields are optional, and Initialize tests each reference before using it, so a template may
// carry either gauge, both or none.
REGISTER_TYPE(EventBannerPowerGrind, EventBannerUI) {
    type.Field("rewardGauge", &EventBannerPowerGrind::rewardGauge, engine::Optional);
    type.Field("splitRewardGauge", &EventBannerPowerGrind::splitRewardGauge, engine::Optional);
    type.Field("trainingLockedForTheDayObjects", &EventBannerPowerGrind::trainingLockedForTheDayObjects,
               engine::Optional);
    type.Field("trainingNotLockedForTheDayObjects",
               &EventBannerPowerGrind::trainingNotLockedForTheDayObjects, engine::Optional);
    type.Field("infoButton", &EventBannerPowerGrind::infoButton, engine::Optional);
}

// Only the lock parts are listed; the timer text, description and button that a preview also fills
// are registered with EventBannerUI.
REGISTER_TYPE(EventBannerPreview, EventBannerUI) {
    type.Field("_lockIcon", &EventBannerPreview::_lockIcon, engine::Optional);
    type.Field("_timerIcon", &EventBannerPreview::_timerIcon, engine::Optional);
    type.Field("_lockedTimer", &EventBannerPreview::_lockedTimer, engine::Optional);
    type.Field("_lockedTrophies", &EventBannerPreview::_lockedTrophies, engine::Optional);
    type.Field("_lockedEvent", &EventBannerPreview::_lockedEvent, engine::Optional);
    type.Field("_lockedEventText", &EventBannerPreview::_lockedEventText, engine::Optional);
}

REGISTER_TYPE(GadgetAscentEventBannerPreview, EventBannerPreview) {
    type.Field("logoImage", &GadgetAscentEventBannerPreview::logoImage);
}

}  // namespace game::events
