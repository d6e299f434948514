/*
 * Drives two popups around a gifted squad offer. The sending popup shows the buyer the reward; its
 * button plays a clip, waits for the clip's length and closes the popup. The claiming popup copies
 * its open parameter, then sets up the waving champ, the purchaser's icon and name, and the gift,
 * which goes into the inventory within the same call. That copy is the state its methods share: it
 * lasts from OnOpen to OnClose, where its reward list decides whether the reward page follows.
 */
#include "liveevents/squad/ui/squad_offer_popups.h"

#include <chrono>

#include "collection/coach_icons/coach_icon_inventory_manager.h"
#include "collection/skins/skin_service.h"
#include "core/analytics/analytics_capsule.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "extensions/tasks/tasks_extensions.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/page/reward_manager.h"
#include "social/package/notification_module.h"
#include "social/ui/screen_helpers.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using uiflow::UIFlowManager;

}  // namespace

// ---- The sending popup ------------------------------------------------------------------------

void SquadOfferSendingPopup::OnOpen(const uiflow::Payload& payload) {
    const auto* param = payload.TryAs<OpenParam>();
    if (!param) return;
    if (rewards::ResourceDisplayer* displayer = resourceDisplayer.Get()) {
        if (param->reward)
            displayer->Set(param->reward);
        else
            displayer->Clear();
    }
    // SendSequence takes the handler off, so each opening puts it back. Clearing first keeps a
    // popup that was closed without a press from gathering a second handler, which would start two
    // sequences on one press.
    if (engine::ui::Button* button = sendButton.Get()) {
        button->onClick.RemoveAll();
        button->onClick.Add(this, &SquadOfferSendingPopup::OnClickSend);
    }
    // Stopping first ends whatever clip the last opening left running. Without an idle clip the
    // animation then rests.
    if (engine::animation::ClipPlayer* animation = resourceAnimation.Get()) {
        animation->Stop();
        if (!idleAnimationClip.empty()) animation->Play(idleAnimationClip);
    }
}

void SquadOfferSendingPopup::OnClickSend() {
    // The press does not wait for the clip: nothing here awaits the task, so it goes to the helper
    // for background tasks.
    pellwick::extensions::TasksExtensions::HandleBackgroundException(SendSequence());
}

// The task belongs to the popup (its first argument) and ends with it.
engine::Task<void> SquadOfferSendingPopup::SendSequence() {
    // The handler goes before the first wait, so a second press during the clip cannot start
    // another sequence and close the popup twice.
    if (engine::ui::Button* button = sendButton.Get()) button->onClick.RemoveAll();
    // Stays 0 when there is no player, no send clip, or Play refuses the clip; the popup then
    // closes without waiting for an animation.
    float length = 0;
    if (engine::animation::ClipPlayer* animation = resourceAnimation.Get()) {
        animation->Stop();
        if (!sendAnimationClip.empty() && animation->Play(sendAnimationClip))
            length = engine::animation::ClipPlayer::ClipLength(sendAnimationClip);
    }
    // The length is in seconds and is cut to whole milliseconds: a clip of 1.25 s waits 1250 ms.
    co_await engine::Delay(std::chrono::milliseconds(int64_t(length * 1000)));
    UIFlowManager::CloseElement(Id());
}

REGISTER_TYPE(SquadOfferSendingPopup, uiflow::AUIFlowBehaviour) {
    using T = SquadOfferSendingPopup;
    type.Field("resourceDisplayer", &T::resourceDisplayer);
    type.Field("resourceAnimation", &T::resourceAnimation);
    type.Field("sendButton", &T::sendButton);
    // Both clip names may be left out of the data; the code tests them for empty before it plays
    // them.
    type.Field("idleAnimationClip", &T::idleAnimationClip, engine::Optional);
    type.Field("sendAnimationClip", &T::sendAnimationClip, engine::Optional);
    type.Method("OnClickSend", &T::OnClickSend);
}

// ---- The claiming popup -----------------------------------------------------------------------

void SquadOfferClaimingPopup::OnOpen(const uiflow::Payload& payload) {
    const auto* param = payload.TryAs<OpenParam>();
    if (!param) return;
    // The payload is only borrowed for this call, while OnClose still needs the rewards later,
    // hence a copy of the popup's own.
    _openParam = std::make_shared<OpenParam>(*param);
    ShowChamp(_openParam->senderProfile);
    ShowPurchaser(_openParam->senderProfile);
    GrantGift();
}

// Releases the view of an earlier opening, then asks the character manager for a renderer and puts
// its texture on the image. Without the manager or the image no champ is shown, but OnOpen still
// goes on to the name and the gift.
void SquadOfferClaimingPopup::ShowChamp(const social::QuorvaneSocialProfile& purchaser) {
    ReleaseChamp();
    auto* champs = RunningManager<DynamicCharacterManager>();
    engine::ui::RawImage* image = champRawImage.Get();
    if (!champs || !image) return;
    DynamicCharacterRendererParam param;
    if (SkinService* skins = SkinService::Instance()) {
        const std::string skinId = social::screens::Text(purchaser.skinId);
        const auto listed = skins->SkinDictionary().find(skinId);
        // A skin id that is not in the dictionary, or is listed with an empty entry, falls back to
        // the default skin.
        param.skin = listed != skins->SkinDictionary().end() && listed->second
                         ? listed->second
                         : skins->GetSkin(SkinService::DEFAULT_SKIN_ID);
    }
    // The renderer is made as large as the image, with fractions cut off: 512.7 by 300.2 asks for
    // 512 by 300.
    const glm::vec2 size = image->GetRectTransform().Size();
    param.width = int32_t(size.x);
    param.height = int32_t(size.y);
    param.idleType = IdleType::WAVE;
    DynamicCharacterRenderer& view = champs->Get(param);
    _dynamicCharacterRenderer = engine::Ref<DynamicCharacterRenderer>(&view);
    image->SetTexture(view.RenderTexture());
}

void SquadOfferClaimingPopup::ShowPurchaser(const social::QuorvaneSocialProfile& purchaser) {
    if (rewards::ResourceDisplayer* coach = coachIconImage.Get()) {
        std::string icon = social::screens::CoachIcon(purchaser.icon);
        gamedata::CoachIconData data;
        const CoachIconInventoryManager* icons = CoachIconInventoryManager::Instance();
        // Three outcomes: an empty or unknown id, or no icon manager, gives the default icon; a
        // known icon with an ItemID is shown by that ItemID; a known one without it keeps the id
        // it came with.
        if (icon.empty() || !icons || !icons->TryGetCoachIconById(icon, data))
            icon = CoachIconInventoryManager::GetDefaultCoachIcon();
        else if (!data.ItemID.empty())
            icon = data.ItemID;
        coach->Set(icon, 1);
    }
    if (engine::ui::Text* name = purchaserText.Get())
        name->SetText(social::screens::Text(purchaser.userName));
}

// Displays the first reward only, but grants the whole list. An empty list ends here, so the
// claimed callback is not called and no reward page follows on closing.
void SquadOfferClaimingPopup::GrantGift() {
    if (!_openParam || _openParam->rewards.empty()) return;
    if (rewards::ResourceDisplayer* displayer = resourceDisplayer.Get())
        displayer->Set(_openParam->rewards.front());
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return;
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    visibility.showAllCurrencies = true;
    InventoryAnalyticsParams analytics;
    analytics.location = uiflow::NameOf(Id());
    analytics.source = GIFT_SOURCE;
    // The grant gets a funnel id of its own, while the one from the open parameter travels under
    // GIFT_FUNNEL_KEY, so the analytics carry both.
    analytics.funnelId = FunnelIdUtils::GenerateFunnelId();
    analytics.costType = GIFT_COST_TYPE;
    analytics.Extra().insert_or_assign(GIFT_FUNNEL_KEY, _openParam->funnelId);
    // The inventory is handed a local list, so _openParam keeps its own entries, which OnClose
    // tests.
    std::vector<ResourcePtr> gift = _openParam->rewards;
    inventory->AddResourcesToInventory(gift, visibility, std::move(analytics));
    // The gift is forgotten in the frame it is granted: a game quit before the popup closes
    // must not find it waiting again.
    if (_openParam->onRewardClaimed && _openParam->offerNotification)
        _openParam->onRewardClaimed(_openParam->offerNotification);
}

void SquadOfferClaimingPopup::OnClose(const uiflow::Payload&) {
    // Has to be read before the reset below, which drops the reward list.
    const bool granted = _openParam && !_openParam->rewards.empty();
    _openParam.reset();
    ReleaseChamp();
    if (!granted) return;
    // The reward page opens over the camp and gives it back as it closes: the camp closed first
    // would bring the home page back for a frame, and the home page's popups with it.
    if (RewardManager* rewards = RewardManager::Instance()) rewards->OpenRewardPage();
}

// The image lets go of the texture before the renderer behind it is disposed, so it is not left
// drawing from a disposed view. Clearing the reference makes a repeated call harmless, as when
// OnClose has released the champ and the next ShowChamp releases again.
void SquadOfferClaimingPopup::ReleaseChamp() {
    if (engine::ui::RawImage* image = champRawImage.Get()) image->SetTexture(nullptr);
    if (DynamicCharacterRenderer* view = _dynamicCharacterRenderer.Get()) view->Dispose();
    _dynamicCharacterRenderer = {};
}

REGISTER_TYPE(SquadOfferClaimingPopup, uiflow::AUIFlowBehaviour) {
    using T = SquadOfferClaimingPopup;
    type.Field("champRawImage", &T::champRawImage);
    type.Field("coachIconImage", &T::coachIconImage);
    type.Field("purchaserText", &T::purchaserText);
    type.Field("resourceDisplayer", &T::resourceDisplayer);
}

}  // namespace game::liveevents
