/*
 * Asks for a store rating when the next unlock condition in a list holds, and acts on the answer.
 * The chain's offer calls MustDisplayRatingPopup, which moves a saved index on, and then opens the
 * popup. The popup's buttons dispatch an event on the shared bus; the manager listens there,
 * closes the popup and goes on to the review or to the other popup. The index in the data cache
 * carries the progress: it names the next condition, or holds NeverAgain after a yes.
 */
#include "popups/rating_popup_manager.h"

#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/unlock/unlock_condition.h"
#include "platform/store_review.h"
#include "ui/flow/popups/popup_chain.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/event_widgets.h"

namespace game::popups::rating {

namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

/// The popup chain, once its delay has passed: the rating question when one is due.
bool OfferRatingPopup() {
    RatingPopupManager* manager = RatingPopupManager::Instance();
    if (!manager || !manager->MustDisplayRatingPopup()) return false;
    manager->DisplayRatingPopup(uiflow::OpenType::STACK);
    uiflow::PopupChain::StampPopup();
    return true;
}

}  // namespace

QUORVANE_HOME_POPUP(Last, 400, "store rating", &OfferRatingPopup);

// The store address is the fixed prefix followed by the package id. The outcome is only logged;
// nothing here retries or reports it back.
void AndroidRatingPopup::DisplayRatingPopup(engine::Behaviour&) {
    const platform::ReviewOutcome outcome =
        platform::StoreReview::Current().RequestReview(std::string(GoogleStoreURL) + _packageId);
    engine::Log::Info(std::string("[DisplayRatingPopup] ") +
                          std::string(platform::NameOf(outcome)),
                      "RatingPopupManager");
}

RatingPopupManager* RatingPopupManager::Instance() { return RunningManager<RatingPopupManager>(); }

void RatingPopupManager::OnStart() {
    _ratingPopup = GetRatingPopup();
    if (events::EventBusScriptable* bus = _eventBusScriptable.Get()) {
        // Removing first keeps a repeated OnStart from subscribing twice, which would handle one
        // click two times.
        bus->GetEventBus().RemoveListener(this, &RatingPopupManager::OnRatingGameButtonClick);
        bus->GetEventBus().AddListener(this, &RatingPopupManager::OnRatingGameButtonClick);
    }
    SetIsStarted(true);
}

void RatingPopupManager::OnDestroy() {
    if (events::EventBusScriptable* bus = _eventBusScriptable.Get())
        bus->GetEventBus().RemoveListener(this, &RatingPopupManager::OnRatingGameButtonClick);
}

std::unique_ptr<RatingPopup> RatingPopupManager::GetRatingPopup() const {
    return std::make_unique<AndroidRatingPopup>(storePackageId);
}

int32_t RatingPopupManager::StepIndex() const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    return cache ? cache->GetInt(DisplayEventsIndexKey, 0) : 0;
}

bool RatingPopupManager::MustDisplayRatingPopup() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return false;
    const int32_t index = cache->GetInt(DisplayEventsIndexKey, 0);
    // With three moments the valid indexes are 0 to 2. After the last one the index is 3 and
    // nothing more is asked; NeverAgain, the largest int32, fails the same test.
    if (index < 0 || index >= static_cast<int32_t>(displayPopupEvents.size())) return false;
    gamedata::UnlockCondition* condition = displayPopupEvents[static_cast<size_t>(index)].Get();
    if (!condition || !condition->IsUnlocked()) return false;
    // Moved on before the popup opens, so a moment counts as used even if the player gives no
    // answer. An unmet condition returns earlier and leaves the index, so later moments wait
    // behind it.
    cache->SetInt(DisplayEventsIndexKey, index + 1, true);
    return true;
}

void RatingPopupManager::DisplayRatingPopup(uiflow::OpenType openType) {
    UIFlowManager::OpenElement(UIIds::PopupRating, {}, openType);
}

// Opens the popup without reading or moving the index, so it can be repeated.
void RatingPopupManager::DisplayRatingPopupCheat() { DisplayRatingPopup(uiflow::OpenType::DEFAULT); }

void RatingPopupManager::OnRatingGameButtonClick(ui::RatingGameButtonClickEvent& event) {
    UIFlowManager::CloseElement(UIIds::PopupRating);
    if (event.isPositiveAnswer)
        RateApp();
    else
        UIFlowManager::OpenElement(UIIds::PopupNotEnjoyingTheGame, {}, uiflow::OpenType::DEFAULT);
    // Analytics gets both answers, after the popups have been switched; without a running game or
    // its analytics manager the answer is handled all the same.
    if (GameManager* game = GameManager::Instance())
        if (auto* analytics = game->GetManager<CustomAnalyticsManager>())
            analytics->RatePopupButtonClickEvent(event.isPositiveAnswer);
}

void RatingPopupManager::RateApp() {
    // Set before the review is requested and whatever its outcome, so a yes is final even if the
    // review fails.
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetInt(DisplayEventsIndexKey, NeverAgain, true);
    // Covers a call that comes before OnStart has made the object.
    if (!_ratingPopup) _ratingPopup = GetRatingPopup();
    _ratingPopup->DisplayRatingPopup(*this);
}

void GameRatingPopup::Start() {
    // Same remove-then-add order as in the manager's OnStart, for one subscription per button.
    if (_dismissButton) {
        _dismissButton->onClick.Remove(this, &GameRatingPopup::OnDismiss);
        _dismissButton->onClick.Add(this, &GameRatingPopup::OnDismiss);
    }
    if (_rateNowButton) {
        _rateNowButton->onClick.Remove(this, &GameRatingPopup::OnRateNow);
        _rateNowButton->onClick.Add(this, &GameRatingPopup::OnRateNow);
    }
}

void GameRatingPopup::OnDestroy() {
    if (_dismissButton) _dismissButton->onClick.Remove(this, &GameRatingPopup::OnDismiss);
    if (_rateNowButton) _rateNowButton->onClick.Remove(this, &GameRatingPopup::OnRateNow);
}

void GameRatingPopup::OnDismiss() { Answer(false); }
void GameRatingPopup::OnRateNow() { Answer(true); }

void GameRatingPopup::Answer(bool positive) {
    if (events::EventBusScriptable* bus = _eventBusScriptable.Get())
        bus->GetEventBus().DispatchEvent(std::make_shared<ui::RatingGameButtonClickEvent>(positive));
}

REGISTER_TYPE(RatingPopupManager, AMonoManager) {
    type.FullName("PopUp.RatingPopups.RatingPopupManager");
    type.Field("displayPopupEvents", &RatingPopupManager::displayPopupEvents, engine::Optional);
    type.Field("_eventBusScriptable", &RatingPopupManager::_eventBusScriptable);
    type.Field("storePackageId", &RatingPopupManager::storePackageId, engine::Optional);
    type.Method("DisplayRatingPopupCheat", &RatingPopupManager::DisplayRatingPopupCheat);
}

REGISTER_TYPE(GameRatingPopup, engine::Behaviour) {
    type.FullName("PopUp.RatingPopups.GameRatingPopup");
    type.Field("_dismissButton", &GameRatingPopup::_dismissButton);
    type.Field("_rateNowButton", &GameRatingPopup::_rateNowButton);
    type.Field("_eventBusScriptable", &GameRatingPopup::_eventBusScriptable);
}

}  // namespace game::popups::rating
