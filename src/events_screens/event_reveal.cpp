/*
 * Runs the reveal of a new event's banner and pays its gold. A tap on the covered layer marks the
 * event as revealed and calls the handler, which adds the full amount to the inventory at once but
 * holds the gold counter at its old value. Coins then fly to the counter, each landing raises it
 * by one, and the end of the flight shows the amount really held. The shown value and the number
 * of coins in the air are shared by overlapping reveals, so one climb continues into the next.
 */
#include "events_screens/event_reveal.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "core/managers/game_manager.h"
#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/first_drawing.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "rewards/page/flying_reward_items.h"
#include "rewards/widgets/currency_ui.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/service/magnetic/magnetic_launcher.h"

namespace game::events {

namespace {

// At most this many values of a climb are made ahead; a longer one makes the rest as it shows them.
constexpr int32_t kPreparedClimb = 200;

// Lays out each value that a counter's label climbs through and makes its glyphs, then gives the
// label its own text back: the frames in which coins land then find every value made.
void PrepareClimb(engine::ui::Text& label, int32_t from, int32_t to) {
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(&label.GetTransform());
    if (to <= from || !rect || !label.GetSceneObject().ActiveInHierarchy()) return;
    // Held as a copy because the loop overwrites the label's text.
    const std::string shown = label.GetText();
    // Sixteen characters hold any int32_t, whose longest form has eleven with the sign, so the
    // conversion cannot run out of room.
    char digits[16];
    for (int32_t value = from + 1; value <= std::min(to, from + kPreparedClimb); ++value) {
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        label.AssignText(std::string_view(digits, size_t(written.ptr - digits)));
        engine::ui::PrepareFirstDrawing(*rect);
    }
    label.AssignText(shown);
}

}  // namespace

void GameEventRevealHandler::Awake() {
    engine::Behaviour::Awake();
    if (auto* flying = dozevoraRazidController.Get()) {
        flying->onItemCollected.Add(this, &GameEventRevealHandler::OnItemCollected);
        flying->onAnimationCompleted.Add(this, &GameEventRevealHandler::OnAnimationCompleted);
    }
}

// Mirrors Awake, so the controller keeps no callback to a destroyed handler. The reference is read
// again because the controller may be gone by now.
void GameEventRevealHandler::OnDestroy() {
    if (auto* flying = dozevoraRazidController.Get()) {
        flying->onItemCollected.Remove(this, &GameEventRevealHandler::OnItemCollected);
        flying->onAnimationCompleted.Remove(this, &GameEventRevealHandler::OnAnimationCompleted);
    }
    engine::Behaviour::OnDestroy();
}

void GameEventRevealHandler::OnDisable() {
    // The flight is finished first, so that landings it reports can still lower the count; the
    // block below settles what is left. A count left above zero would make the next AddGold
    // continue from an outdated shown value.
    if (auto* flying = dozevoraRazidController.Get()) flying->InstantCompleteMovingItems();
    // Whatever the flight told, the counter leaves with the true value.
    if (_coinsInFlight > 0) {
        _coinsInFlight = 0;
        if (Currency* gold = currency.Get()) gold->OnAddCurrency(0);
    }
    engine::Behaviour::OnDisable();
}

// The gold is granted before anything visual is checked, so a missing counter or launcher costs
// the animation and not the reward. Example: 100 held, 50 given, 10 coins. The inventory holds 150
// at once, the label stays at 100, the landings bring it to 110 and the end of the flight shows
// 150.
void GameEventRevealHandler::GiveGoldFrom(engine::Transform* start,
                                          const std::shared_ptr<AGameEvent>& gameEvent) {
    if (!gameEvent) return;
    AddGold(gameEvent);
    Currency* gold = currency.Get();
    CurrencyUI* counter = gold ? CounterOf(*gold) : nullptr;
    auto* flying = dozevoraRazidController.Get();
    auto* launcher = magneticLauncher.Get();
    if (!counter || !flying || !launcher || !start || amountToGiveOnReveal <= 0 ||
        !IsActiveAndEnabled()) {
        // AddGold has set the label back to the old value, so without a flight it has to be
        // refreshed here. If earlier coins are still in the air, their completion does it.
        if (gold && _coinsInFlight == 0) gold->OnAddCurrency(0);
        return;
    }
    engine::Transform& target = counter->CurrencyImage() ? counter->CurrencyImage()->GetTransform()
                                                         : counter->GetTransform();
    launcher->startGraphicAnimation = engine::Ref<engine::Transform>(start);
    launcher->targetGraphicAnimation = engine::Ref<engine::Transform>(&target);
    launcher->shakeGraphicOnEnd = engine::Ref<engine::Transform>(&target);
    // Added to the count, not assigned, since an earlier reveal's coins may still be flying. It
    // has to match the number of coins launched, because each landing takes one off, and it is
    // raised before the launch so that no landing finds it at zero.
    _coinsInFlight += rewards::DozevoraRazidController::ClampCount(
        amountToGiveOnReveal, flying->_minItems, flying->_maxItems);
    flying->LaunchItems(gold->currencyIcon, amountToGiveOnReveal);
    // The counter climbs from the value it shows to the one held, one value a coin: each is made
    // now, at the tap, rather than in the frame its coin lands.
    if (engine::ui::Text* label = counter->CurrencyValueText())
        PrepareClimb(*label, _goldValueBeforeAdd, gold->CurrentValue());
}

void GameEventRevealHandler::AddGold(const std::shared_ptr<AGameEvent>& gameEvent) {
    if (!gameEvent) return;
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) {
        engine::Log::Error("No inventory to give the reveal's gold of " + gameEvent->ID(),
                           "GameEventRevealHandler");
        return;
    }
    Currency* gold = currency.Get();
    // Coins of an earlier reveal still in the air: the counter climbs on from where it stands.
    if (gold && _coinsInFlight == 0) _goldValueBeforeAdd = gold->CurrentValue();
    InventoryAnalyticsParams analytics;
    analytics.location = std::string(REVEAL_SOURCE) + " " + gameEvent->ID();
    analytics.source = REVEAL_SOURCE;
    inventory->AddResourceToInventory(std::make_shared<GoldInventoryResource>(amountToGiveOnReveal),
                                      RewardsVisibilityParams{}, std::move(analytics));
    // Puts the counter back to the value before the gift; the landing coins raise it from there.
    if (gold) gold->UpdateCurrencyVisually(_goldValueBeforeAdd);
}

// Finds the on-screen counter linked to a currency. The remembered one is used while it exists and
// is active; otherwise all loaded scenes are searched again, which also drops counters of unloaded
// scenes. If several counters share a currency, the last one visited is kept. Null means that
// there is no usable counter, and GiveGoldFrom then skips the flight.
CurrencyUI* GameEventRevealHandler::CounterOf(const Currency& shown) {
    const auto usable = [&](auto found) {
        // The order of the tests matters: the end iterator and an empty reference must be ruled
        // out before the scene object is read.
        return found != _currencyUIDict.end() && found->second &&
               found->second->GetSceneObject().ActiveInHierarchy();
    };
    if (_currencyUIDictBuilt && usable(_currencyUIDict.find(&shown)))
        return _currencyUIDict.find(&shown)->second.Get();
    _currencyUIDict.clear();
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        for (engine::SceneObject* root : scene->RootObjects())
            for (CurrencyUI* counter : root->GetComponentsInChildren<CurrencyUI>())
                if (const Currency* linked = counter->LinkedCurrency())
                    _currencyUIDict[linked] = engine::Ref<CurrencyUI>(counter);
    _currencyUIDictBuilt = true;
    const auto found = _currencyUIDict.find(&shown);
    return usable(found) ? found->second.Get() : nullptr;
}

void GameEventRevealHandler::OnItemCollected() {
    Currency* gold = currency.Get();
    // A landing reported after OnDisable has cleared the count is ignored, so it cannot move a
    // counter already settled.
    if (!gold || _coinsInFlight <= 0) return;
    --_coinsInFlight;
    // Never above what the player holds, whatever the number of coins.
    _goldValueBeforeAdd = std::min(_goldValueBeforeAdd + 1, gold->CurrentValue());
    gold->UpdateCurrencyVisually(_goldValueBeforeAdd);
}

void GameEventRevealHandler::OnAnimationCompleted() {
    // Another reveal's coins still in the air keep the climb going.
    if (_coinsInFlight > 0) return;
    // Closes the gap left when there are fewer coins than gold, since each coin raised the counter
    // by just one.
    if (Currency* gold = currency.Get()) gold->OnAddCurrency(0);
}

void NewEventBannerLayer::Fire(const char* trigger) {
    if (animator) animator->SetTrigger(trigger);
}

// The layer's own object and the objects beneath it are switched in opposite directions, so either
// the cover or the banner's face is active. Empty references in the list are skipped.
void NewEventBannerLayer::SetCovered(bool covered) {
    GetSceneObject().SetActive(covered);
    for (const auto& object : _coveredObjects)
        if (object) object->SetActive(!covered);
}

void NewEventBannerLayer::Init(const std::shared_ptr<AGameEvent>& gameEvent) {
    _gameEvent = gameEvent;
    // The null event is stored first, so a later tap does nothing; the cover keeps its present
    // state.
    if (!gameEvent) return;
    GameEventDisplayInfo& display = gameEvent->DisplayInfo();
    const bool ignored = std::find(eventsIgnored.begin(), eventsIgnored.end(), gameEvent->ID()) !=
                         eventsIgnored.end();
    // An ignored event is treated as already revealed: it is uncovered at once, marked, and gives
    // no gold. The trigger is fired before SetCovered turns this object off, and in the covered
    // case after it is turned on.
    if (display.HasBeenRevealed() || ignored) {
        Fire(RevealInstantTrigger);
        SetCovered(false);
        display.SetHasBeenRevealed(true);
        return;
    }
    SetCovered(true);
    Fire(ResetTrigger);
}

void NewEventBannerLayer::OnClick() {
    if (!_gameEvent) return;
    if (GameManager* game = GameManager::Instance())
        if (auto* sounds = game->GetManager<uiflow::SoundManager>()) sounds->PlayUIValidSound();
    Fire(RevealTrigger);
    _gameEvent->DisplayInfo().SetHasBeenRevealed(true);
    // Comes before the cover can be removed, because the coins start from this layer's transform.
    GiveGold();
    // Without a reveal animation the cover goes at once.
    if (!animator) SetCovered(false);
    // The face is drawn for the first time now: made at the tap, so that the frames of the coins'
    // flight find its glyphs and pictures made.
    for (const auto& object : _coveredObjects) {
        auto* face =
            object ? dynamic_cast<engine::ui::RectTransform*>(&object->GetTransform()) : nullptr;
        if (face) engine::ui::PrepareFirstDrawing(*face);
    }
}

// Expects _gameEvent to be set, which OnClick has checked. Without an event center, or with a
// handler of another type, the failure is logged and no gold is given, though the event is already
// marked as revealed.
void NewEventBannerLayer::GiveGold() {
    EventCenterManager* center = EventCenterManager::Instance();
    auto* handler =
        center ? dynamic_cast<GameEventRevealHandler*>(center->gameEventRevealHandler.Get())
               : nullptr;
    if (!handler) {
        engine::Log::Error("No reveal handler to give the gold of " + _gameEvent->ID(),
                           "NewEventBannerLayer");
        return;
    }
    handler->GiveGoldFrom(&GetSceneObject().GetTransform(), _gameEvent);
}

// The controller and launcher may be left unset: the gold is then given without a flight.
REGISTER_TYPE(GameEventRevealHandler, engine::Behaviour) {
    type.Field("amountToGiveOnReveal", &GameEventRevealHandler::amountToGiveOnReveal);
    type.Field("currency", &GameEventRevealHandler::currency);
    type.Field("dozevoraRazidController", &GameEventRevealHandler::dozevoraRazidController,
               engine::Optional);
    type.Field("magneticLauncher", &GameEventRevealHandler::magneticLauncher, engine::Optional);
}

REGISTER_TYPE(NewEventBannerLayer, engine::Behaviour) {
    type.Field("animator", &NewEventBannerLayer::animator, engine::Optional);
    type.Field("_coveredObjects", &NewEventBannerLayer::_coveredObjects, engine::Optional);
}

}  // namespace game::events
