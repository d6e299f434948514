/*
 * Fills a mission row from its mission, plays the row's clips and leads taps on its padlocks to
 * the VIP offer. Init stores the mission, the page and the visibility limits, so it has to run
 * before InitMissionState and SpawnBump, which read them. It also puts both rewards at rest, and
 * InitMissionState then lays the collected look over them. VIP status is read at the time of each
 * fill, so a change of status shows after another Init. A padlock tap locks the page's inputs,
 * plays a bump, and at its end unlocks them and opens the pop-up.
 */
#include "missions_screens/mission_row.h"

#include "core/managers/game_manager.h"
#include "core/visual/canvas_group_utility.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/gauge.h"
#include "missions/data/missions_data.h"
#include "missions/mission.h"
#include "missions/mission_context.h"
#include "missions/season_manager.h"
#include "missions_screens/mission_center_page.h"
#include "rewards/displayer/resource_displayer.h"
#include "services/logging/zem_log.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/curve_behaviours.h"

namespace game::missions {
namespace {

engine::Task<void> Wait(float seconds) {
    return engine::WaitSeconds(std::chrono::duration<double>(seconds));
}

}  // namespace

namespace battlepass::ui {

void MissionReward::Set(ResourcePtr resource, Status status) {
    _resource = std::move(resource);
    // An absent reward is made transparent while its object stays active.
    if (ownCanvasGroup) ownCanvasGroup->SetAlpha(_resource ? 1.f : 0.f);
    if (resourceDisplayer) {
        // A locked reward's tap leads to the VIP offer, so the reward's own tap gives way.
        resourceDisplayer->GlobalParameters().blockRedirection = status == Status::Locked;
        // A row filled again with the reward it already shows keeps its reward's widget: an
        // opening of the page then makes no reward widgets anew.
        const bool shown = _resource && _resource == _shown.resource &&
                           _resource->ResourceId() == _shown.id &&
                           _resource->Quantity() == _shown.quantity &&
                           resourceDisplayer->CurrentResourceDisplayed();
        if (!_resource) {
            resourceDisplayer->Clear();
            // Forgetting what was shown makes the next reward count as new, even if it is the same
            // one as before the clear.
            _shown = {};
        } else if (!shown) {
            resourceDisplayer->Set(_resource);
            // The id and quantity are stored beside the pointer because the same resource object
            // may change in place: if its quantity goes from 5 to 10, the pointer still matches
            // but the quantity does not, and the displayer is set again.
            _shown = {_resource, _resource->ResourceId(), _resource->Quantity()};
        }
    }
    ToggleLock(status == Status::Locked);
    // Each fill ends in the rest clip, so a collected look has to be applied after Set, as
    // InitMissionState does.
    PlayClip(idleClip);
}

void MissionReward::ToggleLock(bool isLocked) {
    if (lockedButton) lockedButton->SetEnabled(isLocked);
    if (locked) {
        // Transparency alone does not turn off input, so the padlock's interaction and raycast
        // blocking are switched with it; otherwise a hidden padlock could catch taps meant for the
        // reward below.
        locked->SetAlpha(isLocked ? 1.f : 0.f);
        locked->SetInteractable(isLocked);
        locked->SetBlocksRaycasts(isLocked);
    }
}

void MissionReward::Collect() {
    // The sound is skipped when there is no game or sound manager; the clip plays either way.
    if (GameManager* game = GameManager::Instance())
        if (auto* sounds = game->GetManager<uiflow::SoundManager>()) sounds->PlayUIValidSound();
    PlayClip(collectClip);
}

void MissionReward::IdleCollected() { PlayClip(idleCollectedClip); }

void MissionReward::PlayClip(const std::string& clip) {
    if (animation && !clip.empty()) animation->Play(clip);
}

REGISTER_TYPE(MissionReward, engine::Behaviour) {
    type.FullName("Game.BattlePass.UI.MissionReward");
    type.Field("resourceDisplayer", &MissionReward::resourceDisplayer);
    type.Field("locked", &MissionReward::locked);
    type.Field("ownCanvasGroup", &MissionReward::ownCanvasGroup);
    type.Field("animation", &MissionReward::animation);
    type.Field("collectClip", &MissionReward::collectClip);
    type.Field("idleClip", &MissionReward::idleClip);
    type.Field("idleCollectedClip", &MissionReward::idleCollectedClip);
    type.Field("lockedButton", &MissionReward::lockedButton, engine::Optional);
    type.Field("vipOfferBumpBehavior", &MissionReward::vipOfferBumpBehavior, engine::Optional);
}

}  // namespace battlepass::ui

// ---- MissionUIAnimator ----

void MissionUIAnimator::PlayClip(const std::string& clip) {
    if (missionUIAnimation && !clip.empty()) missionUIAnimation->Play(clip);
}

void MissionUIAnimator::Idle() {
    // A complete or hide routine may still be waiting on its clip, so it is stopped before the row
    // goes to another look.
    _clip.Stop();
    PlayClip(idleMissionClip);
}

void MissionUIAnimator::IdleIsNew() {
    _clip.Stop();
    PlayClip(idleIsNewClip);
}

void MissionUIAnimator::IsNew() {
    _clip.Stop();
    PlayClip(isNewClip);
}

// The routine is kept in the member so that a later Idle, IdleIsNew or IsNew can stop it.
void MissionUIAnimator::StartCompleteMission() { _clip = CompleteMission(); }

void MissionUIAnimator::StartHideMission() { _clip = HideMission(); }

engine::Routine MissionUIAnimator::PlayAndWait(std::string clip) {
    // The clip name is a by-value parameter, so the coroutine holds its own copy across the wait.
    PlayClip(clip);
    co_await Wait(engine::animation::ClipPlayer::ClipLength(clip));
}

// Returned to the caller to await; unlike StartCompleteMission, this leaves the member routine
// alone, so Idle does not stop it.
engine::Routine MissionUIAnimator::CompleteMission() { return PlayAndWait(completeMissionClip); }

engine::Routine MissionUIAnimator::HideMission() { return PlayAndWait(hideMissionClip); }

REGISTER_TYPE(MissionUIAnimator, engine::Behaviour) {
    type.FullName("Game.Missions.MissionUIAnimator");
    type.Field("missionUIAnimation", &MissionUIAnimator::missionUIAnimation);
    type.Field("idleMissionClip", &MissionUIAnimator::idleMissionClip);
    type.Field("completeMissionClip", &MissionUIAnimator::completeMissionClip);
    type.Field("hideMissionClip", &MissionUIAnimator::hideMissionClip);
    type.Field("isNewClip", &MissionUIAnimator::isNewClip);
    type.Field("idleIsNewClip", &MissionUIAnimator::idleIsNewClip);
    type.Field("rectTransform", &MissionUIAnimator::rectTransform);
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
            // The typed pointer picks the overload without parameters, since the name alone is
            // ambiguous.
            void (MissionUI::*launch)() = &MissionUI::LaunchVipOffer;
            // Removing before adding keeps a single subscription when the row is filled again;
            // without it, a second Init would make one tap start the offer twice.
            button->onClick.Remove(this, launch);
            button->onClick.Add(this, launch);
        }
    }
    if (premiumReward && premiumReward->lockedButton) {
        premiumReward->lockedButton->onClick.Remove(this,
                                                    &MissionUI::LaunchVipOfferFromPremiumReward);
        premiumReward->lockedButton->onClick.Add(this, &MissionUI::LaunchVipOfferFromPremiumReward);
    }
    // With no mission, the padlocks are already wired but the rest of the row keeps the content it
    // had.
    if (!_mission) return;
    const bool isVip = MissionContext::IsVip();
    // A VIP-only mission shows the veil to a player without VIP and the unlocked mark to one with
    // it; other missions show neither.
    const bool lockedVip = _mission->IsVipOnly() && !isVip;
    if (lockedVipMission)
        utils::CanvasGroupUtility::SetCompleteActive(*lockedVipMission, lockedVip);
    // The veil says "VIP mission" in the place of the mission's own title and progress.
    if (description) description->GetSceneObject().SetActive(!lockedVip);
    if (slider) slider->GetSceneObject().SetActive(!lockedVip);
    if (unlockedVipMission)
        utils::CanvasGroupUtility::SetCompleteActive(*unlockedVipMission,
                                                     _mission->IsVipOnly() && isVip);
    if (description) description->SetText(_mission->MissionDescription());
    // The offset shifts both numbers of the text but not the bar: with an offset of 10, a count of
    // 2 and a total of 5, the text reads "12/15" and the bar stands at 0.4.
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
    // The premium reward is locked for any player without VIP, also on missions that are not
    // VIP-only.
    if (premiumReward)
        premiumReward->Set(_mission->PremiumReward(), isVip ? Status::Default : Status::Locked);
    if (auto* layout = GetSceneObject().GetComponent<engine::ui::LayoutElement>()) {
        const float height = lockedVip ? vipLockedHeight : defaultHeight;
        // The preferred and minimum heights are equal, so a layout group has no room to squeeze
        // the row below this height.
        layout->SetPreferredHeight(height);
        layout->SetMinHeight(height);
    }
    if (ownRectTransform) {
        const glm::vec2 size = ownRectTransform->SizeDelta();
        // The rectangle gets the same height directly, with its width kept, so the row is also
        // sized when it has no layout element.
        ownRectTransform->SetSizeDelta({size.x, lockedVip ? vipLockedHeight : defaultHeight});
    }
    if (redDot) redDot->Reset();
    if (missionTag) {
        const auto* sprite = _mission->TagSprite();
        // A mission without a tag clears the name and disables the image, so a reused row does not
        // keep its former tag.
        missionTag->SetSprite(sprite ? sprite->name : std::string());
        missionTag->SetEnabled(sprite != nullptr);
    }
    if (_missionScreen) {
        // Corner 0 gives the bottom of the screen area and corner 2 its top. With a bottom at 100,
        // a top at 1100 and a tolerance of 0.01, the offset is 10, and a row counts as visible
        // once its top edge is above 110.
        const auto corners = _missionScreen->WorldCorners();
        _lowThreshold = corners[0].y;
        _thresholdOffset = (corners[2].y - _lowThreshold) * bumpAnimScreenPercentTolerance;
    }
    // This needs the limits set just above. Recording the present state keeps the first SpawnBump
    // from bumping a row that is already in view.
    _prevVisibility = IsVisible();
    ApplyTheme();
}

void MissionUI::ApplyTheme() {
    if (!graphicUIThemeApplier) return;
    SeasonManager* seasons = MissionContext::Seasons();
    const SeasonItemPtr season = seasons ? seasons->SeasonItemData() : nullptr;
    // No season manager or no season gives an empty id, which leads to the default theme below.
    const std::string themeId = season ? season->ThemeId() : std::string();
    uiflow::GraphicUITheme* theme = nullptr;
    if (!themeId.empty() && uiflow::GraphicUIThemeManager::TryGetThemeFromName(themeId, theme) &&
        theme) {
        graphicUIThemeApplier->ApplyTheme(theme);
        return;
    }
    // Reached when the season names no theme or names one that the theme manager does not find.
    if (uiflow::GraphicUIThemeManager::TryGetThemeFromName(
            MissionCenterPage::DEFAULT_MISSION_CENTER_PAGE_THEME, theme) &&
        theme) {
        graphicUIThemeApplier->ApplyTheme(theme);
        return;
    }
    // With neither theme found the row keeps its current look, and the failure is logged.
    pellwick::logging::ZemLog::Error(
        "MissionUI",
        "Could not find default theme for mission with theme: theme_mission_center_page_default");
}

void MissionUI::InitMissionState() {
    if (!_mission || !missionUIAnimator) return;
    if (!_mission->IsClaimed()) {
        SeasonManager* seasons = MissionContext::Seasons();
        // A missing season manager or timer counts as a season that is not running.
        const bool seasonRuns =
            seasons && seasons->SeasonTimer() && seasons->SeasonTimer()->IsInProgress();
        const bool allNew = _missionCenterPage && _missionCenterPage->AllMissionsAreNew();
        // The new look needs a new mission, a running season and a page that does not report every
        // mission as new. Without a page, that last condition holds.
        if (_mission->IsNew() && seasonRuns && !allNew) {
            missionUIAnimator->IdleIsNew();
        } else {
            missionUIAnimator->Idle();
        }
        return;
    }
    missionUIAnimator->Idle();
    if (freeReward) freeReward->IdleCollected();
    // Without VIP the premium reward stays locked even on a claimed mission, so it does not get
    // the collected look.
    if (premiumReward && MissionContext::IsVip()) premiumReward->IdleCollected();
}

bool MissionUI::IsVisible() const {
    if (!ownRectTransform) return false;
    const auto corners = ownRectTransform->WorldCorners();
    // The row's top edge is compared with the lower limit alone, so the change to visible is that
    // of a row rising from the bottom of the screen.
    return corners[2].y > _lowThreshold + _thresholdOffset;
}

void MissionUI::SpawnBump() {
    const bool visible = IsVisible();
    // Only a change of visibility matters: calls while the row stays in view do nothing, and a row
    // that leaves and comes back bumps again.
    if (visible == _prevVisibility) return;
    _prevVisibility = visible;
    if (visible && bumpBehaviour) bumpBehaviour->TriggerBehavior();
}

void MissionUI::CollectFreeReward() {
    if (freeReward) freeReward->Collect();
}

void MissionUI::CollectPremiumReward() {
    if (premiumReward) premiumReward->Collect();
}

void MissionUI::LaunchVipOffer() { LaunchVipOffer(vipBumpBehaviour.Get()); }

void MissionUI::LaunchVipOfferFromPremiumReward() {
    // The bump belongs to the reward here, not to the row; a missing reward passes null, which the
    // overload below ignores.
    LaunchVipOffer(premiumReward ? premiumReward->VipBumpBehavior() : nullptr);
}

void MissionUI::LaunchVipOffer(game::ui::BumpBehaviour* bump) {
    // This returns before the inputs are locked, because OnEndBump is what unlocks them and it
    // would not come without a bump.
    if (!bump) return;
    // Inputs are locked for the length of the bump, so that a second tap cannot start the offer
    // again meanwhile.
    if (_missionCenterPage) _missionCenterPage->AllowInputs(false);
    bump->OnEndBump.Remove(this, &MissionUI::OnEndBump);
    // The handler is attached before the bump starts, so that its end cannot be missed however
    // short it is.
    bump->OnEndBump.Add(this, &MissionUI::OnEndBump);
    bump->StartBump();
}

void MissionUI::OnEndBump(game::ui::BumpBehaviour* bump) {
    // The subscription serves one launch; left in place, a later bump of the same behaviour would
    // open the pop-up again.
    if (bump) bump->OnEndBump.Remove(this, &MissionUI::OnEndBump);
    // This undoes the lock set in LaunchVipOffer, and does so before the pop-up opens.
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
    type.Field("graphicUIThemeApplier", &MissionUI::graphicUIThemeApplier, engine::Optional);
    type.Field("redDot", &MissionUI::redDot, engine::Optional);
    type.Field("missionTag", &MissionUI::missionTag, engine::Optional);
    type.Field("bumpBehaviour", &MissionUI::bumpBehaviour, engine::Optional);
    type.Field("vipBumpBehaviour", &MissionUI::vipBumpBehaviour, engine::Optional);
    type.Field("defaultHeight", &MissionUI::defaultHeight, engine::Optional);
    type.Field("vipLockedHeight", &MissionUI::vipLockedHeight, engine::Optional);
    type.Field("bumpAnimScreenPercentTolerance", &MissionUI::bumpAnimScreenPercentTolerance,
               engine::Optional);
    // The cast selects the overload without parameters, as the method's name alone does not tell
    // which one is meant.
    type.Method("LaunchVipOffer", static_cast<void (MissionUI::*)()>(&MissionUI::LaunchVipOffer));
    type.Method("LaunchVipOfferFromPremiumReward", &MissionUI::LaunchVipOfferFromPremiumReward);
}

}  // namespace game::missions
