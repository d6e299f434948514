#include "missions_screens/mission_row.h"

#include "core/managers/game_manager.h"
#include "core/visual/canvas_group_utility.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/gauge.h"
#include "missions/mission.h"
#include "missions/mission_context.h"
#include "missions/season_manager.h"
#include "missions_screens/mission_center_page.h"
#include "rewards/displayer/resource_displayer.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::missions {
namespace {

void SetAlpha(const engine::Ref<engine::ui::CanvasGroup>& group, float alpha) {
    if (group) group->SetAlpha(alpha);
}

engine::Task<void> Wait(float seconds) {
    return engine::WaitSeconds(std::chrono::duration<double>(seconds));
}

}  // namespace

namespace battlepass::ui {

void MissionReward::Set(ResourcePtr resource, Status status) {
    _resource = std::move(resource);
    if (ownCanvasGroup) ownCanvasGroup->SetAlpha(_resource ? 1.f : 0.f);
    if (resourceDisplayer) {
        // A locked reward's tap leads to the VIP offer, so the reward's own tap gives way.
        resourceDisplayer->GlobalParameters().blockRedirection = status == Status::Locked;
        if (_resource) {
            resourceDisplayer->Set(_resource);
        } else {
            resourceDisplayer->Clear();
        }
    }
    ToggleLock(status == Status::Locked);
    SetAlpha(collected, 0);
}

void MissionReward::ToggleLock(bool isLocked) {
    if (lockedButton) lockedButton->SetEnabled(isLocked);
    if (locked) {
        locked->SetAlpha(isLocked ? 1.f : 0.f);
        locked->SetInteractable(isLocked);
        locked->SetBlocksRaycasts(isLocked);
    }
}

void MissionReward::Collect() {
    if (GameManager* game = GameManager::Instance())
        if (auto* sounds = game->GetManager<uiflow::SoundManager>()) sounds->PlayUIValidSound();
    auto& transform = GetSceneObject().GetTransform();
    engine::animation::Sequence::KillAll(*this, true);
    engine::animation::Sequence::Create(*this)
        .Append(engine::animation::Tweens::LocalScale(transform, glm::vec3(1.25f), 0.1f))
        .Append(engine::animation::Tweens::LocalScale(transform, glm::vec3(1.f), 0.15f));
    IdleCollected();
}

void MissionReward::IdleCollected() { SetAlpha(collected, 1); }

REGISTER_TYPE(MissionReward, engine::Behaviour) {
    type.FullName("Game.BattlePass.UI.MissionReward");
    type.Field("resourceDisplayer", &MissionReward::resourceDisplayer);
    type.Field("locked", &MissionReward::locked);
    type.Field("ownCanvasGroup", &MissionReward::ownCanvasGroup);
    type.Field("lockedButton", &MissionReward::lockedButton, engine::Optional);
    type.Field("collected", &MissionReward::collected, engine::Optional);
}

}  // namespace battlepass::ui

// ---- MissionUIAnimator ----

void MissionUIAnimator::Idle() {
    _clip.Stop();
    SetAlpha(canvasGroup, 1);
    SetAlpha(completeBanner, 0);
    SetAlpha(newTag, 0);
}

void MissionUIAnimator::IdleIsNew() {
    Idle();
    SetAlpha(newTag, 1);
}

void MissionUIAnimator::IsNew() {
    IdleIsNew();
    if (!canvasGroup) return;
    canvasGroup->SetAlpha(0);
    engine::ui::CanvasGroup& group = *canvasGroup;
    engine::animation::Sequence::Create(group).Append(engine::animation::Tweens::Float(
        [&group] { return group.Alpha(); }, [&group](float alpha) { group.SetAlpha(alpha); }, 1.f,
        CLIP_SECONDS));
}

void MissionUIAnimator::StartCompleteMission() { _clip = CompleteMission(); }

void MissionUIAnimator::StartHideMission() { _clip = HideMission(); }

engine::Routine MissionUIAnimator::CompleteMission() {
    SetAlpha(canvasGroup, 1);
    SetAlpha(newTag, 0);
    if (completeBanner) {
        engine::ui::CanvasGroup& banner = *completeBanner;
        engine::animation::Sequence::Create(banner).Append(engine::animation::Tweens::Float(
            [&banner] { return banner.Alpha(); }, [&banner](float alpha) { banner.SetAlpha(alpha); },
            1.f, CLIP_SECONDS));
    }
    co_await Wait(CLIP_SECONDS);
}

engine::Routine MissionUIAnimator::HideMission() {
    if (canvasGroup) {
        engine::ui::CanvasGroup& group = *canvasGroup;
        engine::animation::Sequence::Create(group).Append(engine::animation::Tweens::Float(
            [&group] { return group.Alpha(); }, [&group](float alpha) { group.SetAlpha(alpha); },
            0.f, CLIP_SECONDS));
    }
    co_await Wait(CLIP_SECONDS);
}

REGISTER_TYPE(MissionUIAnimator, engine::Behaviour) {
    type.FullName("Game.Missions.MissionUIAnimator");
    type.Field("canvasGroup", &MissionUIAnimator::canvasGroup);
    type.Field("rectTransform", &MissionUIAnimator::rectTransform);
    type.Field("completeBanner", &MissionUIAnimator::completeBanner, engine::Optional);
    type.Field("newTag", &MissionUIAnimator::newTag, engine::Optional);
}

// ---- MissionUI ----

void MissionUI::Init(std::shared_ptr<AMission> mission, engine::ui::RectTransform* missionScreen,
                     MissionCenterPage* page) {
    _mission = std::move(mission);
    _missionScreen = missionScreen;
    _missionCenterPage = page;
    // The padlocks start the VIP offer: the row's own over a VIP mission, the reward's over a
    // premium reward.
    if (lockedVipMission) {
        if (auto* button = lockedVipMission->GetSceneObject().GetComponent<engine::ui::Button>()) {
            button->onClick.Remove(this, &MissionUI::LaunchVipOffer);
            button->onClick.Add(this, &MissionUI::LaunchVipOffer);
        }
    }
    if (premiumReward && premiumReward->lockedButton) {
        premiumReward->lockedButton->onClick.Remove(this, &MissionUI::LaunchVipOfferFromPremiumReward);
        premiumReward->lockedButton->onClick.Add(this, &MissionUI::LaunchVipOfferFromPremiumReward);
    }
    if (!_mission) return;
    const bool isVip = MissionContext::IsVip();
    const bool lockedVip = _mission->IsVipOnly() && !isVip;
    if (lockedVipMission) utils::CanvasGroupUtility::SetCompleteActive(*lockedVipMission, lockedVip);
    if (unlockedVipMission)
        utils::CanvasGroupUtility::SetCompleteActive(*unlockedVipMission, _mission->IsVipOnly() && isVip);
    if (description) description->SetText(_mission->MissionDescription());
    const int32_t offset = _mission->TextValueOffset();
    if (sliderText)
        sliderText->SetText(std::to_string(offset + _mission->CurrentCount()) + SEPARATOR +
                            std::to_string(offset + _mission->TotalCount()));
    if (slider)
        slider->SetValue(_mission->TotalCount() != 0
                             ? float(_mission->CurrentCount()) / float(_mission->TotalCount())
                             : 0.f);
    using Status = battlepass::ui::MissionReward::Status;
    if (freeReward) freeReward->Set(_mission->FreeReward(), Status::Default);
    if (premiumReward)
        premiumReward->Set(_mission->PremiumReward(), isVip ? Status::Default : Status::Locked);
    if (auto* layout = GetSceneObject().GetComponent<engine::ui::LayoutElement>()) {
        const float height = lockedVip ? vipLockedHeight : defaultHeight;
        layout->SetPreferredHeight(height);
        layout->SetMinHeight(height);
    }
    if (_missionScreen) {
        const auto corners = _missionScreen->WorldCorners();
        _lowThreshold = corners[0].y;
        _thresholdOffset = (corners[2].y - _lowThreshold) * bumpAnimScreenPercentTolerance;
    }
    _prevVisibility = IsVisible();
}

void MissionUI::InitMissionState() {
    if (!_mission || !missionUIAnimator) return;
    if (!_mission->IsClaimed()) {
        SeasonManager* seasons = MissionContext::Seasons();
        const bool seasonRuns = seasons && seasons->SeasonTimer() && seasons->SeasonTimer()->IsInProgress();
        const bool allNew = _missionCenterPage && _missionCenterPage->AllMissionsAreNew();
        if (_mission->IsNew() && seasonRuns && !allNew) {
            missionUIAnimator->IdleIsNew();
        } else {
            missionUIAnimator->Idle();
        }
        return;
    }
    missionUIAnimator->Idle();
    if (freeReward) freeReward->IdleCollected();
    if (premiumReward && MissionContext::IsVip()) premiumReward->IdleCollected();
}

bool MissionUI::IsVisible() const {
    if (!ownRectTransform) return false;
    const auto corners = ownRectTransform->WorldCorners();
    return corners[2].y > _lowThreshold + _thresholdOffset;
}

void MissionUI::SpawnBump() {
    const bool visible = IsVisible();
    if (visible == _prevVisibility) return;
    _prevVisibility = visible;
    if (visible && ownRectTransform) Bump(*ownRectTransform);
}

void MissionUI::Bump(engine::ui::RectTransform& target) {
    engine::animation::Sequence::KillAll(target, true);
    engine::animation::Sequence::Create(target)
        .Append(engine::animation::Tweens::LocalScale(target, glm::vec3(1.04f), 0.08f))
        .Append(engine::animation::Tweens::LocalScale(target, glm::vec3(1.f), 0.12f));
}

void MissionUI::CollectFreeReward() {
    if (freeReward) freeReward->Collect();
}

void MissionUI::CollectPremiumReward() {
    if (premiumReward) premiumReward->Collect();
}

void MissionUI::LaunchVipOffer() {
    if (_offer.IsRunning()) return;
    _offer = BumpThenOffer(ownRectTransform);
}

void MissionUI::LaunchVipOfferFromPremiumReward() {
    if (_offer.IsRunning() || !premiumReward) return;
    _offer = BumpThenOffer(engine::Ref<engine::ui::RectTransform>(
        premiumReward->GetSceneObject().GetComponent<engine::ui::RectTransform>()));
}

engine::Routine MissionUI::BumpThenOffer(engine::Ref<engine::ui::RectTransform> target) {
    if (_missionCenterPage) _missionCenterPage->AllowInputs(false);
    if (target) Bump(*target);
    co_await Wait(0.2f);
    if (_missionCenterPage) _missionCenterPage->AllowInputs(true);
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::VipPassOfferPopUp);
}

REGISTER_TYPE(MissionUI, engine::Behaviour) {
    type.FullName("Game.Missions.MissionUI");
    type.Field("ownRectTransform", &MissionUI::ownRectTransform);
    type.Field("description", &MissionUI::description);
    type.Field("sliderText", &MissionUI::sliderText);
    type.Field("slider", &MissionUI::slider);
    type.Field("freeReward", &MissionUI::freeReward);
    type.Field("premiumReward", &MissionUI::premiumReward);
    type.Field("missionUIAnimator", &MissionUI::missionUIAnimator);
    type.Field("lockedVipMission", &MissionUI::lockedVipMission);
    type.Field("unlockedVipMission", &MissionUI::unlockedVipMission);
    type.Field("defaultHeight", &MissionUI::defaultHeight, engine::Optional);
    type.Field("vipLockedHeight", &MissionUI::vipLockedHeight, engine::Optional);
    type.Field("bumpAnimScreenPercentTolerance", &MissionUI::bumpAnimScreenPercentTolerance,
               engine::Optional);
    type.Method("LaunchVipOffer", &MissionUI::LaunchVipOffer);
    type.Method("LaunchVipOfferFromPremiumReward", &MissionUI::LaunchVipOfferFromPremiumReward);
}

}  // namespace game::missions
