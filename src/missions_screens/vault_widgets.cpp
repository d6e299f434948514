#include "missions_screens/vault_widgets.h"

#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "missions/mission_context.h"
#include "missions/mission_manager.h"
#include "missions/season_manager.h"
#include "missions/vip/vip_pass_manager.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/displayer/resource_views.h"
#include "rewards/widgets/reward_display_helpers.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::missions {
namespace {

/// How far above the screen it belongs to the vault's strip draws while it is over the dark
/// background: the screen's own order is that of its layer.
constexpr int32_t OVER_FADE_BACKGROUND_SORT_ORDER = 4;

engine::Task<void> Wait(float seconds) {
    return engine::WaitSeconds(std::chrono::duration<double>(seconds));
}

}  // namespace

// ---- VaultPopupReward ----

void VaultPopupReward::Set(const ResourcePtr& resource, bool owned, bool opaque) {
    if (canvasGroup) canvasGroup->SetAlpha(1.f);
    if (tickCanvasGroup) tickCanvasGroup->SetAlpha(owned ? 1.f : 0.f);
    if (resourceDisplayer && resource) resourceDisplayer->Set(resource);
    if (engine::ui::CanvasGroup* picture = PictureGroup())
        picture->SetAlpha(opaque ? 1.f : resourceCanvasAlphaOnCollected);
}

engine::ui::CanvasGroup* VaultPopupReward::PictureGroup() {
    if (resourceCanvasGroup) return resourceCanvasGroup.Get();
    // The shown view's picture alone, so that its count stays as readable as on any card.
    const rewards::AResourceDisplayed* view =
        resourceDisplayer ? resourceDisplayer->CurrentResourceDisplayed() : nullptr;
    engine::SceneObject* picture = view ? view->GetSceneObject().Find("Picture") : nullptr;
    if (!picture) return nullptr;
    if (auto* group = picture->GetComponent<engine::ui::CanvasGroup>()) return group;
    return &picture->AddComponent<engine::ui::CanvasGroup>();
}

REGISTER_TYPE(VaultPopupReward, engine::Behaviour) {
    type.FullName("Game.Missions.VaultPopupReward");
    type.Field("resourceCanvasAlphaOnCollected", &VaultPopupReward::resourceCanvasAlphaOnCollected,
               engine::Optional);
    type.Field("canvasGroup", &VaultPopupReward::canvasGroup);
    type.Field("resourceCanvasGroup", &VaultPopupReward::resourceCanvasGroup, engine::Optional);
    type.Field("tickCanvasGroup", &VaultPopupReward::tickCanvasGroup);
    type.Field("resourceDisplayer", &VaultPopupReward::resourceDisplayer);
}

// ---- VaultUI ----

void VaultUI::Awake() {
    if (canvas) {
        _initialSortingOrder = canvas->SortingOrder();
        _initialOverrideSorting = canvas->OverrideSorting();
    }
    if (uiflow::UIFlowManager::ConfigsSet()) {
        using uiflow::UIFlowManager;
        UIFlowManager::AddListener(UIFlowManager::State::Close, uiflow::UIIds::MissionCenterPage,
                                   uiflow::CallbackDelegate(this, &VaultUI::OnMissionCenterClosed));
        UIFlowManager::AddListener(UIFlowManager::State::Open, uiflow::UIIds::VipPassOfferPopUp,
                                   uiflow::CallbackDelegate(this, &VaultUI::HideBubbleForNonVip));
        UIFlowManager::AddListener(UIFlowManager::State::Open, uiflow::UIIds::VaultPopup,
                                   uiflow::CallbackDelegate(this, &VaultUI::OnVaultPopupOpened));
        _listening = true;
    }
    VaultManager::addCollectedRewardToVaultEvent().Add(this, &VaultUI::OnRewardCollected);
    if (SeasonManager* seasons = MissionContext::Seasons()) seasons->dayEndEvent.Add(this, &VaultUI::OnDayEnd);
    if (scrollContent) {
        for (engine::Transform* child : scrollContent->Children())
            if (child) engine::Object::Destroy(&child->GetSceneObject());
    }
    HideBubbleForNonVip();
}

void VaultUI::OnDestroy() {
    if (_listening) {
        using uiflow::UIFlowManager;
        UIFlowManager::RemoveListener(UIFlowManager::State::Close, uiflow::UIIds::MissionCenterPage,
                                      uiflow::CallbackDelegate(this, &VaultUI::OnMissionCenterClosed));
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, uiflow::UIIds::VipPassOfferPopUp,
                                      uiflow::CallbackDelegate(this, &VaultUI::HideBubbleForNonVip));
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, uiflow::UIIds::VaultPopup,
                                      uiflow::CallbackDelegate(this, &VaultUI::OnVaultPopupOpened));
        _listening = false;
    }
    VaultManager::addCollectedRewardToVaultEvent().RemoveAllOf(this);
    if (SeasonManager* seasons = MissionContext::Seasons()) seasons->dayEndEvent.RemoveAllOf(this);
    _pool.reset();
}

void VaultUI::Load() {
    RefreshUI();
    StartAutoScroll();
    PutBehindFadeBackground();
}

void VaultUI::RefreshUI() {
    if (!_pool && cardTemplate && scrollContent)
        _pool = std::make_unique<pool::ComponentObjectPool<VaultPopupReward>>(
            cardTemplate->GetSceneObject(), &scrollContent->GetTransform(), true, 25, 100);
    if (_pool) _pool->ReleaseAll();
    const bool vip = MissionContext::IsVip();
    if (stateMachine) stateMachine->SetState(vip ? VIP_STATE : NON_VIP_STATE);
    MissionManager* missions = MissionContext::Missions();
    if (!missions) return;
    // What is already earned comes first: obtained for a VIP player, kept by the vault otherwise.
    for (const ResourcePtr& reward : vip ? missions->GetAllVipObtainedRewardSorted()
                                         : missions->GetAllVaultRewardSorted())
        Add(reward, vip, !vip);
    for (const ResourcePtr& reward : missions->GetAllVipObtainableRewardSorted(false))
        Add(reward, false, vip);
}

void VaultUI::Add(const ResourcePtr& resource, bool owned, bool opaque) {
    if (!_pool || !resource) return;
    VaultPopupReward& card = _pool->Get(&scrollContent->GetTransform());
    card.GetSceneObject().GetTransform().SetAsLastSibling();
    card.Set(resource, owned, opaque);
}

size_t VaultUI::CardCount() const {
    if (!scrollContent) return 0;
    size_t count = 0;
    for (engine::Transform* child : scrollContent->Children())
        if (child && child->GetSceneObject().ActiveSelf()) ++count;
    return count;
}

void VaultUI::AddReward(const ResourcePtr&) {
    RefreshUI();
    CollectRewardAnim();
}

void VaultUI::CollectRewardAnim() {
    if (animation && !collectClip.empty()) animation->Play(collectClip);
}

void VaultUI::StartAutoScroll() {
    if (autoScroller) autoScroller->StartAutoScroll();
}

void VaultUI::StopAutoScroll() {
    if (autoScroller) autoScroller->StopAutoScroll();
}

void VaultUI::PutOverFadeBackground() {
    if (!canvas) return;
    const engine::Transform* parent = canvas->GetTransform().Parent();
    const auto* parentRect = dynamic_cast<const engine::ui::RectTransform*>(parent);
    const engine::ui::Canvas* screen = parentRect ? engine::ui::CanvasSystem::LayerOf(*parentRect) : nullptr;
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder((screen ? screen->SortingOrder() : 0) + OVER_FADE_BACKGROUND_SORT_ORDER);
}

void VaultUI::PutBehindFadeBackground() {
    if (!canvas) return;
    canvas->SetSortingOrder(_initialSortingOrder);
    canvas->SetOverrideSorting(_initialOverrideSorting);
}

void VaultUI::ShowBubble(bool shown) {
    if (!bubble) return;
    bubble->SetAlpha(shown ? 1.f : 0.f);
}

void VaultUI::HideBubbleForNonVip(const uiflow::Payload&) {
    if (!MissionContext::IsVip()) ShowBubble(false);
}

void VaultUI::OnMissionCenterClosed(const uiflow::Payload&) {
    HideBubbleForNonVip();
    StopAutoScroll();
}

void VaultUI::OnRewardCollected(const ResourcePtr&) {
    RefreshUI();
    CollectRewardAnim();
}

void VaultUI::OnDayEnd() {
    if (!MissionContext::IsVip()) ShowBubble(true);
}

REGISTER_TYPE(VaultUI, engine::Behaviour) {
    type.FullName("Game.Missions.VaultUI");
    type.Field("canvas", &VaultUI::canvas);
    type.Field("cardTemplate", &VaultUI::cardTemplate);
    type.Field("scrollContent", &VaultUI::scrollContent);
    type.Field("autoScroller", &VaultUI::autoScroller, engine::Optional);
    type.Field("animation", &VaultUI::animation, engine::Optional);
    type.Field("collectClip", &VaultUI::collectClip, engine::Optional);
    type.Field("bubble", &VaultUI::bubble, engine::Optional);
    type.Field("stateMachine", &VaultUI::stateMachine, engine::Optional);
}

// ---- BigVaultUI ----

engine::Routine BigVaultUI::Play(std::string clip) {
    if (animation && !clip.empty()) animation->Play(clip);
    co_await Wait(clip.empty() ? 0.f : engine::animation::ClipPlayer::ClipLength(clip));
}

engine::Routine BigVaultUI::IntroAnimation() { return Play(introClip); }
engine::Routine BigVaultUI::GrabAnimation() { return Play(grabClip); }
engine::Routine BigVaultUI::OutroAnimation() { return Play(outroClip); }

void BigVaultUI::StartGrabAnimation() { _grab = GrabAnimation(); }
void BigVaultUI::StartOutroAnimation() { _outro = OutroAnimation(); }

float BigVaultUI::GrabAnimationWaitTime() const {
    return grabClip.empty() ? 0.f : engine::animation::ClipPlayer::ClipLength(grabClip);
}

REGISTER_TYPE(BigVaultUI, engine::Behaviour) {
    type.FullName("Game.Missions.BigVaultUI");
    type.Field("animation", &BigVaultUI::animation);
    type.Field("introClip", &BigVaultUI::introClip);
    type.Field("grabClip", &BigVaultUI::grabClip);
    type.Field("outroClip", &BigVaultUI::outroClip);
}

}  // namespace game::missions
