/*
 * Builds the offer cards of one live event and shows those that can be bought now. Opening starts
 * a task that makes the cards once, or waits for a build already under way, then opens each
 * available card and gives it a countdown routine. Closing stops the countdowns but keeps the
 * cards; their scene objects are released when the popup is destroyed. A purchase runs from the
 * card through a callback to the shop manager. The popup and its loader read the event from the
 * payload through the same helper, so they accept the same payloads.
 */
#include "liveevents/squad/ui/squad_offers_list_popup.h"

#include <chrono>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/time/time_manager.h"
#include "engine/assets/addressables.h"
#include "engine/assets/asset_database.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "events/game/event_requirements.h"
#include "events/offers/rolling_offers.h"
#include "events/rolling/rolling_timer.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gamedata/requirements/requirements_factory.h"
#include "liveevents/core/live_event.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_screen_loaders.h"
#include "services/logging/zem_log.h"
#include "shop/shop_manager.h"
#include "shop/special_offer_card.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

// The payload may carry the event directly, or something SquadEventOf can draw a squad event from.
// Null means neither, and callers have to test for it.
std::shared_ptr<ALiveEvent> LiveEventOf(const uiflow::Payload& payload) {
    if (auto live = payload.TryShare<ALiveEvent>()) return live;
    if (auto squad = SquadEventOf(payload)) return squad;
    return nullptr;
}

// Gives a card the parent's origin, no rotation and full scale, whatever its prefab was saved
// with. The rotation is the identity quaternion with w first.
void ResetPlacement(engine::SceneObject& object) {
    engine::Transform& transform = object.GetTransform();
    transform.SetLocalPosition({0, 0, 0});
    transform.SetLocalRotation({1, 0, 0, 0});
    transform.SetLocalScale({1, 1, 1});
}

/// Whether one of the offer's "Event Lived" requirements names the event.
bool BelongsTo(const events::RollingOfferItem& offer, const std::string& eventId) {
    std::vector<std::shared_ptr<gamedata::EventLivedRequirement>> lived;
    // An offer without any such requirement belongs to no event, so it gets no card here.
    if (!gamedata::RequirementsFactory::TryGetRequirements(offer.Requirements(), lived))
        return false;
    for (const auto& requirement : lived)
        if (requirement && requirement->Value == eventId) return true;
    return false;
}

}  // namespace

void SquadOffersListPopup::OnOpen(const uiflow::Payload& payload) {
    const std::shared_ptr<ALiveEvent> event = LiveEventOf(payload);
    if (!event) return;
    // The id and the payload are passed by value, because the task goes on after this call and its
    // references have ended. The member keeps the task.
    _openTask = Open(event->EventID, payload);
}

// The task belongs to the popup (its first argument) and ends with it.
engine::Task<void> SquadOffersListPopup::Open(std::string eventId, uiflow::Payload payload) {
    // An opening during the first build waits for that build: a second one would clear the card
    // map while the first is still filling it. Once the wait ends _isInit is set, so the block
    // below is skipped.
    if (_isInitRunning) {
        co_await _initTask;
        if (loadingScreen) loadingScreen->SetActive(false);
    }
    if (!_isInit) {
        _isInitRunning = true;
        _initTask = InitOfferCards(eventId);
        co_await _initTask;
    }
    // A second opening may come without a close in between; stopping here keeps a card from being
    // driven by two countdowns.
    StopTimers();
    for (const auto& [offerId, card] : _squadOfferCards) {
        if (!card) continue;
        const auto& offer = card->CurrentRollingOfferItem();
        // Availability is asked again at every opening, so a kept card whose offer has run out is
        // hidden, and one that has become available appears.
        if (!offer || !offer->IsAvailable()) {
            card->GetSceneObject().SetActive(false);
            continue;
        }
        card->GetSceneObject().SetActive(true);
        card->ForceOnOpen(payload);
        // Asked again after ForceOnOpen, which a card can override and in which it may switch
        // itself off; a card that did so gets no countdown.
        if (card->GetSceneObject().ActiveSelf())
            _cardTimerUpdateRoutines.push_back(UpdateRoutine(this, card));
    }
}

// The task belongs to the popup (its first argument) and ends with it.
engine::Task<void> SquadOffersListPopup::InitOfferCards(std::string eventId) {
    if (loadingScreen) loadingScreen->SetActive(true);
    _squadOfferCards.clear();
    events::RollingOffersItemsManager* rolling = events::RollingOffersItemsManager::Instance();
    // The list is held by value, since the loop suspends at each card and must not depend on the
    // manager's list staying as it was.
    const events::RollingOffersItemsManager::OfferList offers =
        rolling ? rolling->AllOffers() : events::RollingOffersItemsManager::OfferList{};
    for (const auto& offer : offers) {
        // An offer listed twice gets one card, from its first entry.
        if (!offer || _squadOfferCards.contains(offer->Id())) continue;
        if (!BelongsTo(*offer, eventId)) continue;
        const engine::Ref<SpecialOfferCard> card = co_await InstantiateOfferCard(offer->Id());
        // An offer with neither a card of its own nor a usable shared prefab is left out of the
        // list.
        if (!card) continue;
        engine::SceneObject& object = card->GetSceneObject();
        object.SetName(offer->Id());
        ResetPlacement(object);
        OpenSpecialOfferParams params;
        params.rollingOfferItem = offer;
        params.specialOfferCard = card;
        params.data = offer->SpecialOfferData();
        // The card's callback holds a reference and tests it, so a purchase pressed after the
        // popup is gone does nothing.
        const engine::Ref<SquadOffersListPopup> self(this);
        params.tryPurchaseAction = [self](std::shared_ptr<events::RollingOfferItem> item,
                                          InventoryAnalyticsParams analytics,
                                          pellwick::iap::IAPPurchaseDataPtr data) {
            if (self) self->TryPurchase(std::move(item), std::move(analytics), std::move(data));
        };
        params.locationString = LOCATION_ANALYTICS_SHOP;
        card->Init(params);
        // Cards wait hidden after Init; Open decides which of them to show.
        object.SetActive(false);
        card->SetLinkedConfig(Id());
        _squadOfferCards.insert_or_assign(offer->Id(), card);
    }
    // The flags change only after the last card, so an opening that comes in between takes the
    // waiting branch in Open.
    _isInit = true;
    _isInitRunning = false;
    if (loadingScreen) loadingScreen->SetActive(false);
}

// The task belongs to the popup (its first argument) and ends with it.
engine::Task<engine::Ref<SpecialOfferCard>> SquadOffersListPopup::InstantiateOfferCard(
    std::string offerId) {
    const engine::Ref<engine::Transform> parent = specialOfferParent;
    // An offer with the id "spring" looks for its own card at "liveevents/squad/offers/spring".
    // The shared prefab is used when no asset is there, or when the one made has no
    // SpecialOfferCard.
    const std::string address = std::string(OFFER_CARD_ADDRESS_PREFIX) + offerId;
    if (engine::AssetDatabase::FileOf(address)) {
        const engine::Ref<engine::SceneObject> made =
            co_await engine::Addressables::InstantiateAsync(address, parent);
        if (made) {
            if (auto* card = made->GetComponent<SpecialOfferCard>()) {
                _madeFromCatalogue.emplace_back(made.Get());
                co_return engine::Ref<SpecialOfferCard>(card);
            }
            // Released at once, since it was not added to the list that OnDestroy goes through.
            engine::Addressables::ReleaseInstance(*made);
        }
    }
    if (specialOfferCardPrefab.empty()) co_return engine::Ref<SpecialOfferCard>();
    engine::SceneObject& made = engine::Addressables::Instantiate(specialOfferCardPrefab, parent.Get());
    // Recorded before the card is looked for, so the object is released with the popup even if it
    // turns out to have no card component.
    _madeFromCatalogue.emplace_back(&made);
    co_return engine::Ref<SpecialOfferCard>(made.GetComponent<SpecialOfferCard>());
}

void SquadOffersListPopup::TryPurchase(std::shared_ptr<events::RollingOfferItem>,
                                       InventoryAnalyticsParams params,
                                       pellwick::iap::IAPPurchaseDataPtr purchaseData) {
    // The offer itself is not needed: the purchase data and the analytics are enough for the shop.
    // Without a running shop manager the press does nothing.
    if (ShopManager* shop = RunningManager<ShopManager>())
        shop->TryPurchaseFromSpecialOffer(std::move(purchaseData), std::move(params));
}

engine::Routine SquadOffersListPopup::UpdateRoutine(SquadOffersListPopup*,
                                                    engine::Ref<SpecialOfferCard> card) {
    // Runs until the card is gone or StopTimers ends the routine. The offer and its timer are read
    // anew each round, and a missing one counts as 0 seconds left; the wait until the next round
    // follows from the time left.
    while (card) {
        card->UpdateTime();
        const auto& offer = card->CurrentRollingOfferItem();
        events::RollingTimer* timer = offer ? offer->Timer() : nullptr;
        const int64_t left = timer ? timer->GetRemainingSeconds() : 0;
        co_await engine::WaitSeconds(std::chrono::duration<double>(
            TimeManager::GetUpdateDelay(engine::TimeSpan::FromSeconds(double(left)))));
    }
}

void SquadOffersListPopup::StopTimers() {
    for (engine::Routine& routine : _cardTimerUpdateRoutines) routine.Stop();
    _cardTimerUpdateRoutines.clear();
}

void SquadOffersListPopup::OnClose(const uiflow::Payload&) { StopTimers(); }

void SquadOffersListPopup::OnDestroy() {
    StopTimers();
    // Objects the scene has already destroyed test as empty and are skipped.
    for (const auto& made : _madeFromCatalogue)
        if (made) engine::Addressables::ReleaseInstance(*made);
    _madeFromCatalogue.clear();
}

std::string SquadOffersListLoader::GetPrefabKey(const uiflow::Payload& payload) const {
    const std::shared_ptr<ALiveEvent> event = LiveEventOf(payload);
    // An empty key tells the caller that no event was found; otherwise the event's theme names the
    // template.
    if (!event) {
        pellwick::logging::ZemLog::Error("SquadOffersListLoader",
                                         "Open param is not the right type");
        return {};
    }
    return ThemedTemplate(event->EventID, &gamedata::LiveEventThemes::SquadOffersTemplate);
}

REGISTER_TYPE(SquadOffersListPopup, engine::Behaviour) {
    using T = SquadOffersListPopup;
    type.Field("loadingScreen", &T::loadingScreen);
    type.Field("specialOfferParent", &T::specialOfferParent);
    type.Field("specialOfferCardPrefab", &T::specialOfferCardPrefab);
}

REGISTER_TYPE(SquadOffersListLoader, uiflow::AUIFlowAddressableLoader) {}

}  // namespace game::liveevents
