#include "events_screens/event_reveal.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "inventory/inventory_events.h"
#include "inventory/resources/resource_kinds.h"
#include "rewards/magnet/currency_magnet.h"
#include "ui/flow/sound/sound_manager.h"

namespace game::events {

void GameEventRevealHandler::GiveGoldFrom(engine::Transform* start,
                                          const std::shared_ptr<AGameEvent>& gameEvent) {
    if (!gameEvent) return;
    auto gold = std::make_shared<GoldInventoryResource>(amountToGiveOnReveal);
    InventoryAnalyticsParams analytics;
    analytics.location = std::string(REVEAL_SOURCE) + " " + gameEvent->ID();
    analytics.source = REVEAL_SOURCE;
    auto* magnets = rewards::CurrencyMagnetItemManager::Instance();
    if (!magnets) {
        engine::Log::Error("No currency flight to give the reveal's gold", "GameEventRevealHandler");
        return;
    }
    // Granted first, then flown: the counter climbs from the old value as the coins land.
    magnets->AddMagnetCurrencies(gold, engine::Ref<engine::Transform>(start), std::move(analytics),
                                 true);
}

void NewEventBannerLayer::Fire(const char* trigger) {
    if (animator) animator->SetTrigger(trigger);
}

void NewEventBannerLayer::SetCovered(bool covered) {
    GetSceneObject().SetActive(covered);
    for (const auto& object : _coveredObjects)
        if (object) object->SetActive(!covered);
}

void NewEventBannerLayer::Init(const std::shared_ptr<AGameEvent>& gameEvent) {
    _gameEvent = gameEvent;
    if (!gameEvent) return;
    GameEventDisplayInfo& display = gameEvent->DisplayInfo();
    const bool ignored = std::find(eventsIgnored.begin(), eventsIgnored.end(), gameEvent->ID()) !=
                         eventsIgnored.end();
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
    GiveGold();
    // Without a reveal animation the cover goes at once.
    if (!animator) SetCovered(false);
}

void NewEventBannerLayer::GiveGold() {
    EventCenterManager* center = EventCenterManager::Instance();
    auto* handler = center ? dynamic_cast<GameEventRevealHandler*>(center->gameEventRevealHandler.Get())
                           : nullptr;
    if (!handler) {
        engine::Log::Error("No reveal handler to give the gold of " + _gameEvent->ID(),
                           "NewEventBannerLayer");
        return;
    }
    handler->GiveGoldFrom(&GetSceneObject().GetTransform(), _gameEvent);
}

REGISTER_TYPE(GameEventRevealHandler, engine::Behaviour) {
    type.Field("amountToGiveOnReveal", &GameEventRevealHandler::amountToGiveOnReveal);
}

REGISTER_TYPE(NewEventBannerLayer, engine::Behaviour) {
    type.Field("animator", &NewEventBannerLayer::animator, engine::Optional);
    type.Field("_coveredObjects", &NewEventBannerLayer::_coveredObjects, engine::Optional);
}

}  // namespace game::events
