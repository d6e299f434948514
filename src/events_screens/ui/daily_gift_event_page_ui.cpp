/*
 * Offers the current event's gift of the day or, when there is none to take, a countdown to the
 * next one. Opening the page subscribes the handlers and evaluates the state once; the end of the
 * countdown and a click that finds nothing to claim run the same evaluation again. That evaluation
 * stores the event id which a later claim uses for its lookup and its analytics, so it has to run
 * before a click can be handled. Closing undoes the subscriptions and stops the countdown.
 */
#include "events_screens/ui/daily_gift_event_page_ui.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "events/core/daily_gift_manager.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/rolling/rolling_timer.h"
#include "events_screens/mountainquest/mountain_quest_page.h"
#include "inventory/inventory_manager.h"
#include "liveevents/core/timer_displayer.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/tooltip/tooltip.h"

using namespace game;

namespace {

// Leaves the image as it is when the asset center or the sprite for the id is missing, so an
// earlier picture stays visible.
void ShowSprite(const engine::Ref<engine::ui::Image>& image, const std::string& resourceId) {
    if (!image) return;
    auto* assets = RunningManager<ResourceAssetCenter>();
    if (!assets) return;
    if (const auto sprite = assets->GetSpriteByResourceId(resourceId))
        image->SetSprite(sprite->name);
}

}  // namespace

void DailyGiftEventPageUI::OnOpen(const uiflow::Payload&) {
    if (claimButton) claimButton->onClick.Add(this, &DailyGiftEventPageUI::OnClickClaimButton);
    if (tooltipButton)
        tooltipButton->onClick.Add(this, &DailyGiftEventPageUI::ShowDailyGiftTooltip);
    if (timerDisplayer)
        timerDisplayer->onTimeUp.Add(this, &DailyGiftEventPageUI::UpdateClaimButtonAvailability);
    UpdateClaimButtonAvailability();
}

// Mirrors OnOpen: each handler added there is removed here, otherwise reopening the page would
// subscribe it a second time.
void DailyGiftEventPageUI::OnClose(const uiflow::Payload&) {
    if (claimButton) claimButton->onClick.Remove(this, &DailyGiftEventPageUI::OnClickClaimButton);
    if (tooltipButton)
        tooltipButton->onClick.Remove(this, &DailyGiftEventPageUI::ShowDailyGiftTooltip);
    if (timerDisplayer) {
        timerDisplayer->onTimeUp.Remove(this, &DailyGiftEventPageUI::UpdateClaimButtonAvailability);
        timerDisplayer->StopTimer();
    }
}

// Shows one of three states: the gift, the countdown, or neither holder when no gift is due and no
// countdown is running. Without a current event the id is empty and the gift manager is asked with
// that empty id.
void DailyGiftEventPageUI::UpdateClaimButtonAvailability() {
    auto* center = events::EventCenterManager::Instance();
    const auto current = center ? center->CurrentGameEvent() : nullptr;
    _gameEventId = current ? current->ID() : std::string();
    auto* gifts = events::DailyGiftManager::Instance();
    ResourcePtr gift = gifts ? gifts->TryGetTodaysDailyGift(_gameEventId) : nullptr;
    // A climb still to replay comes first: the gift waits until the page has shown it.
    if (mountainQuestPage && mountainQuestPage->NextGaugeAnimation()) gift = nullptr;
    if (availableHolder) availableHolder->SetActive(gift != nullptr);
    if (unavailableHolder) unavailableHolder->SetActive(gift == nullptr);
    if (gift) {
        ShowSprite(availableGiftImage, gift->ResourceId());
        // The holder of this image is hidden at this point. The sprite is set now because the
        // branches without a gift have no resource id to take a picture from.
        ShowSprite(unavailableGiftImage, gift->ResourceId());
        return;
    }
    // Without a gift manager the unavailable holder stays visible, with no countdown started.
    if (!gifts) return;
    _nextGiftTimer = gifts->GetNextDailyGiftTimer(_gameEventId);
    // With nothing to count down to, the unavailable holder switched on above is hidden again,
    // which leaves both holders off.
    if (!_nextGiftTimer || !_nextGiftTimer->IsInProgress()) {
        if (unavailableHolder) unavailableHolder->SetActive(false);
        return;
    }
    if (timerDisplayer) {
        timerDisplayer->StopTimer();
        timerDisplayer->StartTimer(_nextGiftTimer.Get());
    }
}

// Looks the gift up again instead of relying on what the page displayed, since it may have gone
// since the last evaluation. In that case the click only refreshes the block.
void DailyGiftEventPageUI::OnClickClaimButton() {
    auto* gifts = events::DailyGiftManager::Instance();
    const ResourcePtr gift = gifts ? gifts->TryGetTodaysDailyGift(_gameEventId) : nullptr;
    auto* inventory = RunningManager<InventoryManager>();
    if (!gift || !inventory) {
        UpdateClaimButtonAvailability();
        return;
    }
    // The day is marked as claimed before the resource is added, so the claim is already recorded
    // when the reward display is requested.
    gifts->MarkTodayClaimed();
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    visibility.showRewards = true;
    InventoryAnalyticsParams analytics;
    analytics.location = _gameEventId;
    analytics.source = DAILY_GIFT_LOCATION;
    inventory->AddResourceToInventory(gift, visibility, std::move(analytics));
}

void DailyGiftEventPageUI::ShowDailyGiftTooltip() {
    if (!tooltipAnchor) return;
    if (auto* sounds = RunningManager<uiflow::SoundManager>()) sounds->PlayUISelectSound();
    auto display = std::make_shared<uiflow::TooltipDisplay>();
    display->tipWidth = 400;
    uiflow::TooltipHelper::LaunchTip(uiflow::TooltipData(
        uiflow::Localize::Translate(DAILY_GIFT_DESCRIPTION), "", tooltipAnchor.Get(), display));
}

// The strings are the names under which the fields are registered, so they must stay in step with
// the members.
REGISTER_TYPE(DailyGiftEventPageUI, uiflow::AUIFlowBehaviour) {
    type.FullName("DailyGiftEventPageUI");
    type.Field("claimButton", &DailyGiftEventPageUI::claimButton);
    type.Field("tooltipButton", &DailyGiftEventPageUI::tooltipButton, engine::Optional);
    type.Field("availableGiftImage", &DailyGiftEventPageUI::availableGiftImage, engine::Optional);
    type.Field("unavailableGiftImage", &DailyGiftEventPageUI::unavailableGiftImage,
               engine::Optional);
    type.Field("availableHolder", &DailyGiftEventPageUI::availableHolder);
    type.Field("unavailableHolder", &DailyGiftEventPageUI::unavailableHolder);
    type.Field("timerDisplayer", &DailyGiftEventPageUI::timerDisplayer, engine::Optional);
    type.Field("mountainQuestPage", &DailyGiftEventPageUI::mountainQuestPage, engine::Optional);
    type.Field("tooltipAnchor", &DailyGiftEventPageUI::tooltipAnchor, engine::Optional);
    type.Field("page", &DailyGiftEventPageUI::page, engine::Optional);
}
