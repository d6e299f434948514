/*
 * Animates claimed mission rows and their premium rewards. MissionsCompletedUIContainer takes rows
 * out of their sections, flies them into a vertical line-up and closes the gap when one leaves.
 * PremiumRewardsUIContainer puts a copy over each row's premium reward, flies the copies to the
 * vault one after another, and drives the first container's ShiftMissionsUp after each row is
 * hidden. Rows have to be added before the animations start, and the line-up has to set the
 * stack's position before anything shifts it. Positions are anchored positions around a centred
 * anchor and pivot, and objects are held through references that are tested before use.
 */
#include "missions_screens/claim_containers.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "missions/mission.h"
#include "missions/data/missions_data.h"
#include "missions_screens/mission_row.h"
#include "missions_screens/vault_widgets.h"
#include "ui/flow/sound/sound_manager.h"

namespace game::missions {
namespace {

using engine::animation::Sequence;
using engine::animation::Tweener;
using engine::ui::RectTransform;

engine::Task<void> Wait(float seconds) {
    return engine::WaitSeconds(std::chrono::duration<double>(seconds));
}

uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

/// A tween of a rectangle's anchored position, from where it stands when the tween starts.
Tweener AnchorMove(RectTransform& rect, glm::vec2 to, float duration, engine::animation::Ease ease) {
    // The start and apply callbacks are separate closures, so the starting point lives in a shared
    // value that both hold. It is read when the tween starts, not when it is built, so a change of
    // position in between causes no jump.
    auto from = std::make_shared<glm::vec2>(0);
    engine::Ref<RectTransform> target(&rect);
    Tweener tween;
    tween.duration = duration;
    tween.ease = ease;
    tween.start = [target, from] {
        if (target) *from = target->AnchoredPosition();
    };
    tween.apply = [target, from, to](float eased) {
        // From y 100 to y -20, an eased value of 0.5 gives 40. An ease that goes past 1 overshoots
        // the target for a moment.
        if (target) target->SetAnchoredPosition(*from + (to - *from) * eased);
    };
    return tween;
}

/// The anchored position that puts the centre of a child of `parent`, anchored and pivoted at
/// the centre, over the centre of `of` on screen.
glm::vec2 AnchoredOver(const RectTransform& parent, const RectTransform& of) {
    const glm::vec2 centre = glm::vec2(of.Position()) + of.GetRect().Center();
    // WorldToLocal measures from the parent's pivot, while the child is anchored at the parent's
    // centre, so the centre is subtracted. With a parent centre at (200, -100), a local point of
    // (250, -100) becomes the anchored position (50, 0).
    return parent.WorldToLocal(centre) - parent.GetRect().Center();
}

/// A tween of a rectangle's anchored position towards where `to` stands on screen as the tween
/// runs, from where it stands when the tween starts.
Tweener MoveOver(RectTransform& rect, engine::Ref<RectTransform> to, float duration,
                 engine::animation::Ease ease) {
    auto from = std::make_shared<glm::vec2>(0);
    engine::Ref<RectTransform> target(&rect);
    Tweener tween;
    tween.duration = duration;
    tween.ease = ease;
    tween.start = [target, from] {
        if (target) *from = target->AnchoredPosition();
    };
    tween.apply = [target, from, to](float eased) {
        auto* parent = target ? dynamic_cast<RectTransform*>(target->Parent()) : nullptr;
        if (!parent || !to) return;
        // The end point is worked out again on each step, so the flight lands on the target even
        // if a layout or scroll moves it meanwhile. If the parent or the target is gone, the
        // rectangle stays where it is.
        const glm::vec2 end = AnchoredOver(*parent, *to);
        target->SetAnchoredPosition(*from + (end - *from) * eased);
    };
    return tween;
}

// Taken by value, because the coroutine and its polling lambda outlive the caller's statement.
engine::Task<void> UntilDone(Sequence sequence) {
    co_await engine::WaitUntil{[sequence] { return !sequence.IsActive(); }};
}

/// The part of a row that the claim moves: the whole row, taken out of its section, so that the
/// page's next build of its sections, which destroys what the sections hold, leaves it alive.
RectTransform* Animated(const engine::Ref<MissionUI>& row) {
    return row ? row->ownRectTransform.Get() : nullptr;
}

/// Puts `rect` under `parent` where it stands on screen, its size kept, centred on its anchor.
void ReparentKeepingScreenPlace(RectTransform& rect, RectTransform& parent) {
    // Size and place are measured before SetParent and the anchor changes, since those alter what
    // the rectangle reports.
    const glm::vec2 size = rect.GetRect().Size();
    const glm::vec2 place = AnchoredOver(parent, rect);
    rect.SetParent(&parent, true);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    // With both anchors at one point the size delta equals the size itself, so this restores the
    // measured size. The position comes last because it is counted from the anchor to the pivot
    // set above.
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(place);
}

}  // namespace

// ---- MissionsCompletedUIContainer ----

void MissionsCompletedUIContainer::AddMission(MissionUI& row) {
    auto* own = GetComponent<RectTransform>();
    engine::Ref<MissionUI> ref(&row);
    if (RectTransform* animated = Animated(ref); own && animated) ReparentKeepingScreenPlace(*animated, *own);
    const auto& mission = row.Mission();
    // A row without a mission or without layout data counts as daily. The two lists decide the
    // order of the line-up flights, while _allMissionUis keeps the order of adding, which the
    // shift and the reset follow.
    const bool season = mission && mission->MissionLayoutItemData() &&
                        mission->MissionLayoutItemData()->UICategory == MissionLayoutUICategory::season;
    (season ? _seasonMissionUis : _dailyMissionUis).push_back(ref);
    _allMissionUis.push_back(ref);
}

float MissionsCompletedUIContainer::Spacing() const {
    return dailyLayoutGroup ? dailyLayoutGroup->Spacing() : 0.f;
}

// One height stands for all rows, taken from the first row that still has a rectangle: a row 120
// high with spacing 10 gives 130. With no such row, only the spacing is left.
float MissionsCompletedUIContainer::PlaceHeight() const {
    for (const auto& row : _allMissionUis)
        if (RectTransform* animated = Animated(row)) return animated->GetRect().height + Spacing();
    return Spacing();
}

glm::vec2 MissionsCompletedUIContainer::TargetOf(const MissionUI& row) const {
    // A row that has not been given a place yet yields (0, 0), so the caller cannot tell it from a
    // real target at the centre.
    const auto found = _missionToTarget.find(&row);
    return found == _missionToTarget.end() ? glm::vec2(0) : found->second;
}

void MissionsCompletedUIContainer::StartCompleteMissionsAnimation(RectTransform& start) {
    _lineUp = CompleteMissionsAnimation(engine::Ref<RectTransform>(&start));
}

// The start is a reference, not a pointer, because the routine can outlive the object. Without it,
// or without a rectangle of its own, the line-up begins at (0, 0).
engine::Routine MissionsCompletedUIContainer::CompleteMissionsAnimation(engine::Ref<RectTransform> start) {
    glm::vec2 top(0);
    if (auto* own = GetComponent<RectTransform>(); own && start) top = AnchoredOver(*own, *start);
    _initialMissionPosition = top;
    _missionsPosition = top;
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayEquipmentStart(uiflow::SfxTag::UI);
    // _missionsPosition is a running cursor that each call lowers by the rows it places. With the
    // top at 300 and two daily rows of 130 including spacing, the daily rows go to 300 and 170,
    // and the season rows start at 40.
    co_await MoveMissions(_dailyMissionUis, true);
    co_await MoveMissions(_seasonMissionUis, false);
    // The cursor goes back to the top, because ShiftMissionsUp counts the places from there.
    _missionsPosition = top;
    co_await Wait(0.2f);
}

// The list is a copy, so it can be reversed here and stays whole while the routine is suspended,
// even if the container's own lists are cleared.
engine::Routine MissionsCompletedUIContainer::MoveMissions(std::vector<engine::Ref<MissionUI>> rows,
                                                           bool reverse) {
    // The places are taken from the top down in the list's order.
    for (const auto& row : rows) {
        RectTransform* animated = Animated(row);
        if (!animated) continue;
        // The targets are measured from the parent's centre, so the anchors and the pivot must be
        // centred before the flight begins.
        animated->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        animated->SetPivot({0.5f, 0.5f});
        _missionToTarget[row.Get()] = _missionsPosition;
        _missionsPosition.y -= animated->GetRect().height + Spacing();
    }
    // Only the flying order is reversed; the places were already given out above. For rows A, B
    // and C the lowest, C, flies first and A lands on top last.
    if (reverse) std::reverse(rows.begin(), rows.end());
    for (const auto& row : rows) {
        RectTransform* animated = Animated(row);
        if (!animated) continue;
        Sequence move = Sequence::Create(*animated).Append(
            AnchorMove(*animated, _missionToTarget[row.Get()], TWEEN_DURATION, missionMoveProfile));
        // Waiting here makes the rows fly one at a time, with one sound as each lands.
        co_await UntilDone(move);
        if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUIActionSound();
    }
}

void MissionsCompletedUIContainer::StartShiftMissionUp(std::vector<engine::Ref<MissionUI>> excluded) {
    _shift = ShiftMissionsUp(std::move(excluded));
}

// Raises the whole stack by one place. Excluded rows are not moved but still take up their slot,
// so the others close the gap exactly.
engine::Routine MissionsCompletedUIContainer::ShiftMissionsUp(std::vector<engine::Ref<MissionUI>> excluded) {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUIAppearSound();
    if (_allMissionUis.empty()) co_return;
    const float height = PlaceHeight();
    // With the top at 300, a height of 130 and rows A, B, C with A excluded, the cursor becomes
    // 430: A's slot is 430, B moves to 300 and C to 170. The raise is kept, so a next call
    // excluding B starts at 560 and brings C to 300.
    _missionsPosition.y += height;
    glm::vec2 target = _missionsPosition;
    std::optional<Sequence> first;
    for (const auto& row : _allMissionUis) {
        const bool skip = std::find(excluded.begin(), excluded.end(), row) != excluded.end();
        RectTransform* animated = Animated(row);
        if (!skip && animated) {
            _missionToTarget[row.Get()] = target;
            Sequence move = Sequence::Create(*animated)
                                .Append(AnchorMove(*animated, target, TWEEN_DURATION, missionMoveProfile))
                                .AppendCallback(engine::Callback<void()>(this, engine::CallbackKey(row.Get()), [] {
                                    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUIActionSound();
                                }));
            // The moves start together and last equally long, so waiting for the first one covers
            // them all. If each row is excluded or gone, there is nothing to wait for and the
            // routine ends at once.
            if (!first) first = move;
        }
        target.y -= height;
    }
    if (first) co_await UntilDone(*first);
}

// Puts the rows back in the line-up without a tween, undoing the raises of earlier shifts. From
// 300 with a height of 130 the rows stand at 300, 170 and 40. A missing row leaves its slot empty,
// since the place follows the index.
void MissionsCompletedUIContainer::ResetMissionsPositions() {
    _missionsPosition = _initialMissionPosition;
    const float height = PlaceHeight();
    for (size_t i = 0; i < _allMissionUis.size(); ++i) {
        RectTransform* animated = Animated(_allMissionUis[i]);
        if (!animated) continue;
        const glm::vec2 place = _initialMissionPosition - glm::vec2(0, height * float(i));
        _missionToTarget[_allMissionUis[i].Get()] = place;
        animated->SetAnchoredPosition(place);
    }
}

void MissionsCompletedUIContainer::ClearMissions() {
    _dailyMissionUis.clear();
    _seasonMissionUis.clear();
    // AddMission took these rows out of their sections, so a rebuild of the sections no longer
    // destroys them and this container has to.
    for (const auto& row : _allMissionUis)
        if (RectTransform* animated = Animated(row)) engine::Object::Destroy(&animated->GetSceneObject());
    _allMissionUis.clear();
}

REGISTER_TYPE(MissionsCompletedUIContainer, engine::Behaviour) {
    type.FullName("Game.Missions.MissionsCompletedUIContainer");
    type.Field("missionMoveProfile", &MissionsCompletedUIContainer::missionMoveProfile, engine::Optional);
    type.Field("dailyLayoutGroup", &MissionsCompletedUIContainer::dailyLayoutGroup);
}

// ---- PremiumRewardsUIContainer ----

void PremiumRewardsUIContainer::AddMission(MissionUI& row) {
    battlepass::ui::MissionReward* premium = row.PremiumReward();
    // A row without a premium reward is left out of both lists, so HighlightRewardsAnimation
    // neither flies nor hides it.
    if (!premium || !missionRewardTemplate || !container) return;
    auto& copyObject = engine::SceneObject::Instantiate(missionRewardTemplate->GetSceneObject(),
                                                        &container->GetTransform());
    copyObject.SetActive(true);
    auto* copy = copyObject.GetComponent<battlepass::ui::MissionReward>();
    if (!copy) {
        // Leaving here keeps the original reward visible, because it is hidden only once a working
        // copy lies over it.
        engine::Object::Destroy(&copyObject);
        return;
    }
    copy->Set(premium->Resource(), battlepass::ui::MissionReward::Status::Locked);
    auto* from = premium->GetComponent<RectTransform>();
    auto* to = copyObject.GetComponent<RectTransform>();
    if (from && to) {
        to->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        to->SetPivot({0.5f, 0.5f});
        to->SetSizeDelta(from->GetRect().Size());
        // The copy is placed over the spot where the reward stands now, so the row must already be
        // in its final place when it is added.
        to->SetAnchoredPosition(AnchoredOver(*container, *from));
    }
    // The original is made transparent instead of inactive, so it keeps its room in the row's
    // layout while the copy flies.
    if (engine::ui::CanvasGroup* shown = premium->OwnCanvasGroup()) shown->SetAlpha(0.f);
    // Both lists grow together, so index i means the same mission in each; the highlight loop
    // depends on that.
    _missionRewards.emplace_back(copy);
    _missionUis.emplace_back(&row);
}

engine::Routine PremiumRewardsUIContainer::HighlightRewardsAnimation() {
    if (_missionUis.empty()) co_return;
    // The row begins to hide at 40 percent of the flight: with a move time of 0.5 seconds that is
    // after 0.2 seconds, while the copy is still in the air.
    const float hideWait = 0.4f * premiumRewardMoveTime;
    for (size_t i = 0; i < _missionRewards.size(); ++i) {
        const engine::Ref<battlepass::ui::MissionReward> copy = _missionRewards[i];
        if (!copy) continue;
        auto* rect = copy->GetComponent<RectTransform>();
        engine::ui::CanvasGroup* group = copy->OwnCanvasGroup();
        if (rect) {
            engine::Ref<RectTransform> target(rewardTarget.Get());
            // Scale, move and fade are separate sequences so that they run side by side; appended
            // to one sequence they would follow each other.
            Sequence::Create(*rect).Append(
                engine::animation::Tweens::LocalScale(*rect, glm::vec3(1.f), premiumRewardMoveTime)
                    .SetEase(premiumRewardScaleProfile));
            // The vault is refreshed when the copy lands, not when it takes off. Without a reward
            // target the copy stays in place, but the callback still comes after the move time.
            Sequence::Create(*rect)
                .Append(MoveOver(*rect, target, premiumRewardMoveTime, premiumRewardsProfile))
                .AppendCallback(engine::Callback<void()>(this, engine::CallbackKey(copy.Get()), [this] {
                    if (vaultUI) {
                        vaultUI->RefreshUI();
                        vaultUI->CollectRewardAnim();
                    }
                    if (bigVaultUI) bigVaultUI->StartGrabAnimation();
                }));
        }
        if (group) {
            engine::Ref<engine::ui::CanvasGroup> fading(group);
            Sequence::Create(*group).Append(
                engine::animation::Tweens::Float(
                    [fading] { return fading ? fading->Alpha() : 0.f; },
                    [fading](float alpha) {
                        if (fading) fading->SetAlpha(alpha);
                    },
                    0.f, premiumRewardMoveTime)
                    .SetEase(premiumRewardAlphaCurveProfile));
        }
        co_await Wait(hideWait);
        if (i < _missionUis.size() && _missionUis[i] && _missionUis[i]->MissionUIAnimator())
            co_await _missionUis[i]->MissionUIAnimator()->HideMission();
        // The copies' shift is started but not awaited, so that it runs together with the shift of
        // the rows awaited below.
        StartShiftUpRewards(*copy);
        // Only the row that has just been hidden is excluded. Rows hidden in earlier rounds move
        // up with the rest, each a place further above the visible stack.
        if (completedMissionsContainer && i < _missionUis.size())
            co_await completedMissionsContainer->ShiftMissionsUp({_missionUis[i]});
    }
    // The last landing may have just started the grab animation, so the routine stays until that
    // has had its time.
    if (bigVaultUI) co_await Wait(bigVaultUI->GrabAnimationWaitTime());
}

void PremiumRewardsUIContainer::StartShiftUpRewards(battlepass::ui::MissionReward& inFlight) {
    _shift = ShiftUpRewards(engine::Ref<battlepass::ui::MissionReward>(&inFlight));
}

engine::Routine PremiumRewardsUIContainer::ShiftUpRewards(engine::Ref<battlepass::ui::MissionReward> inFlight) {
    // The distance is built like PlaceHeight, from the spacing and the height of the first row, so
    // that the copies keep up with the rows they belong to. Without rows only the spacing remains.
    float height = dailyLayoutGroup ? dailyLayoutGroup->Spacing() : 0.f;
    if (completedMissionsContainer && !completedMissionsContainer->AllMissionUIs().empty()) {
        const auto& first = completedMissionsContainer->AllMissionUIs().front();
        if (RectTransform* animated = Animated(first)) height += animated->GetRect().height;
    }
    const auto ease = completedMissionsContainer ? completedMissionsContainer->MissionMoveProfile()
                                                 : engine::animation::Ease::OutCubic;
    for (const auto& copy : _missionRewards) {
        // The copy in flight is left alone because its own move writes the same anchored position,
        // and two tweens would pull it in different directions.
        if (!copy || copy == inFlight) continue;
        auto* rect = copy->GetComponent<RectTransform>();
        if (!rect) continue;
        Sequence::Create(*rect).Append(
            AnchorMove(*rect, rect->AnchoredPosition() + glm::vec2(0, height), 0.3f, ease));
    }
    co_await Wait(0.3f);
}

void PremiumRewardsUIContainer::StopRoutines() {
    // Stops only the shift started here. The routine of HighlightRewardsAnimation is returned to
    // its caller, which has to stop it.
    _shift.Stop();
}

// Ends the flights at once. The tweens are killed before ClearRewards, while the rectangles and
// canvas groups they were created on still exist.
void PremiumRewardsUIContainer::DoSkip() {
    StopRoutines();
    for (const auto& copy : _missionRewards) {
        if (!copy) continue;
        if (auto* rect = copy->GetComponent<RectTransform>()) Sequence::KillAll(*rect);
        if (engine::ui::CanvasGroup* group = copy->OwnCanvasGroup()) Sequence::KillAll(*group);
    }
    ClearRewards();
}

// Destroys only the copies; the rows in _missionUis belong to the other container, so just the
// references to them are dropped. Both lists are cleared together to keep their indexes matched.
void PremiumRewardsUIContainer::ClearRewards() {
    for (const auto& copy : _missionRewards)
        if (copy) engine::Object::Destroy(&copy->GetSceneObject());
    _missionRewards.clear();
    _missionUis.clear();
}

REGISTER_TYPE(PremiumRewardsUIContainer, engine::Behaviour) {
    type.FullName("Game.Missions.PremiumRewardsUIContainer");
    type.Field("premiumRewardsProfile", &PremiumRewardsUIContainer::premiumRewardsProfile, engine::Optional);
    type.Field("premiumRewardScaleProfile", &PremiumRewardsUIContainer::premiumRewardScaleProfile,
               engine::Optional);
    type.Field("premiumRewardAlphaCurveProfile", &PremiumRewardsUIContainer::premiumRewardAlphaCurveProfile,
               engine::Optional);
    type.Field("premiumRewardMoveTime", &PremiumRewardsUIContainer::premiumRewardMoveTime, engine::Optional);
    // The template and the container are needed for AddMission to do anything. The vault widgets,
    // the mission container and the layout group are tested where they are used, and their part of
    // the animation is left out when they are not set.
    type.Field("missionRewardTemplate", &PremiumRewardsUIContainer::missionRewardTemplate);
    type.Field("container", &PremiumRewardsUIContainer::container);
    type.Field("rewardTarget", &PremiumRewardsUIContainer::rewardTarget);
    type.Field("bigVaultUI", &PremiumRewardsUIContainer::bigVaultUI);
    type.Field("completedMissionsContainer", &PremiumRewardsUIContainer::completedMissionsContainer);
    type.Field("vaultUI", &PremiumRewardsUIContainer::vaultUI);
    type.Field("dailyLayoutGroup", &PremiumRewardsUIContainer::dailyLayoutGroup);
}

}  // namespace game::missions
