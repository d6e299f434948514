/*
 * Shows what a player still gets from a closed community event and hands it over when the popup
 * closes. Opening collects the rewards into _rewards, fills one pooled line for each as far as the
 * pool allows, and remembers the event weakly; closing takes both back out, marks the event
 * claimed and adds the rewards to the inventory. The two halves communicate only through those
 * members, so a closing has nothing to grant unless an opening filled them. The champs on the
 * stage are dressed one frame later by a routine that closing stops.
 */
#include "liveevents/compensation/live_event_compensation_popup.h"

#include "collection/skins/character_skin.h"
#include "collection/skins/skin_service.h"
#include "core/resources/resource_asset_center.h"
#include "core/utilities/string_extensions.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "liveevents/compensation/compensation_popup.h"
#include "liveevents/core/live_event.h"
#include "race/runtime/characters/character_animator.h"
#include "rewards/displayer/resource_displayer.h"
#include "social/game/quorvane_social_service.h"
#include "tournaments/ui/tournament_cam_renderer.h"
#include "ui/flow/localization/localize.h"

namespace game::liveevents {
namespace {

/// The champs of the popup's stage, in the order the fields list them.
constexpr const char* kChampPlaces[] = {"Set/Champ0", "Set/Champ1", "Set/Champ2"};

/// The skin id a reward grants, or empty when it is no skin.
std::string SkinIdOf(const ResourcePtr& reward) {
    // An empty result covers a missing reward, a missing skin service and a resource that is not a
    // skin alike, so callers need no separate checks.
    if (!reward) return {};
    SkinService* skins = SkinService::Instance();
    if (!skins) return {};
    const auto found = skins->SkinDictionary().find(reward->ResourceId());
    return found != skins->SkinDictionary().end() ? found->first : std::string();
}

}  // namespace

void LiveEventCompensationPopUp::OnOpen(const uiflow::Payload& payload) {
    // The payload carries the base event type, so the cast decides whether this is a community
    // event. Nothing has been changed yet when it fails.
    const std::shared_ptr<ACommunityEvent> event =
        std::dynamic_pointer_cast<ACommunityEvent>(payload.TryShare<ALiveEvent>());
    if (!event) return;
    _event = event;
    // The pool is made once and kept, so its lines can be reused. Its presence also tells OnClose
    // that a community event has been shown.
    if (!_resourceDisplayerPool) _resourceDisplayerPool.emplace();
    SetTexts(*event);
    SetRewards(*event);
    if (engine::ui::Image* icon = coachIconImage.Get()) {
        social::QuorvaneSocialService* social = social::QuorvaneSocialService::Instance();
        const auto profile = social ? social->SocialProfile() : nullptr;
        const std::string sprite =
            profile && profile->icon ? ResourceSpriteName(*profile->icon) : std::string();
        // The icon is hidden when there is no social service, profile, icon or sprite name, so
        // that the picture of an earlier opening does not linger.
        icon->GetSceneObject().SetActive(!sprite.empty());
        if (!sprite.empty()) icon->SetSprite(sprite);
    }
    if (engine::ui::Text* share = participationText.Get())
        share->SetText(utils::StringExtensions::Humanize(event->PlayerContribution()));
    // The animator may only be found by this call, so it has to come before the animator is used
    // below.
    BindScene();
    if (champView && champView->Stage()) champView->Stage()->SetActive(true);
    if (engine::animation::Animator* animator = sceneAnimator.Get())
        animator->SetBool(IsDone, true);
    // A routine left over from an earlier opening is stopped first, so that it cannot dress the
    // champs for the previous event.
    _skinsRoutine.Stop();
    _skinsRoutine = SetSkinsRoutine(this, event);
}

void LiveEventCompensationPopUp::OnClose(const uiflow::Payload&) {
    _skinsRoutine.Stop();
    if (champView && champView->Stage()) champView->Stage()->SetActive(false);
    if (!_resourceDisplayerPool) return;
    _resourceDisplayerPool->ReturnAll();
    // Emptied before the grant, so that a later closing without a refill grants nothing.
    std::vector<ResourcePtr> rewards = std::move(_rewards);
    _rewards.clear();
    const std::shared_ptr<ACommunityEvent> event = _event.lock();
    _event.reset();
    InventoryManager* inventory = InventoryManager::Instance();
    // Leaving before the claim is marked keeps the compensation owed when there are rewards but no
    // inventory to receive them.
    if (!rewards.empty() && !inventory) return;
    // Claimed with the grant: a game killed while the popup showed offers it again.
    if (event) event->SetHasClaimedCompensation(true);
    // An event with nothing to grant has still been marked as claimed above, so it is not offered
    // again.
    if (rewards.empty()) return;
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    visibility.showRewards = true;
    inventory->AddResourcesToInventory(rewards, visibility, {});
}

void LiveEventCompensationPopUp::SetTexts(const ACommunityEvent& event) {
    if (engine::ui::Text* title = compensationTitle.Get())
        title->SetText(uiflow::Localize::Translate(event.CompensationTitleKey()));
    if (engine::ui::Text* description = compensationDescription.Get())
        description->SetText(uiflow::Localize::Translate(event.CompensationDescKey()));
}

void LiveEventCompensationPopUp::SetRewards(ACommunityEvent& event) {
    // Cleared together with the lines, so that filling the popup twice does not list or grant a
    // reward twice.
    _rewards.clear();
    if (_resourceDisplayerPool) _resourceDisplayerPool->ReturnAll();
    const auto road = event.GaugeRewardRoad();
    if (!road) return;
    // Milestones above the value last seen, up to and with the road's end.
    for (const RoadElementPtr& element : road->GetRewardElementsInRange(
             event.LastRecordedProgressionValue(), event.GetMaxProgressionValue())) {
        const ResourcePtr reward = element ? element->GetReward() : nullptr;
        if (!reward || dynamic_cast<const MultiplierInventoryResource*>(reward.get())) continue;
        // Recorded before a line is requested, because closing grants this list and not the lines.
        // With 120 rewards and a pool limit of 100, the last 20 get no line but are still granted.
        _rewards.push_back(reward);
        engine::SceneObject* item =
            _resourceDisplayerPool
                ? _resourceDisplayerPool->Next(compensationReward.Get(), resourcesParent.Get())
                : nullptr;
        if (!item) continue;
        item->SetName(reward->ResourceId());
        auto* line = item->GetComponent<CompensationReward>();
        if (rewards::ResourceDisplayer* displayer = line ? line->ResourceDisplayer() : nullptr) {
            displayer->Set(reward);
            displayer->SetBlockRedirection(true);
        }
    }
}

void LiveEventCompensationPopUp::SetSkinsInstant(const ACommunityEvent& event) {
    SkinService* skins = SkinService::Instance();
    if (!skins) return;
    // Stays empty when the road's last reward is not a skin, and then no skin with an id is left
    // out.
    std::string finalSkin;
    if (const auto road = event.GaugeRewardRoad(); road && !road->RewardElements().empty())
        finalSkin = SkinIdOf(road->RewardElements().back()->GetReward());
    const auto factory = gamedata::RequirementsFactory::Current();
    std::vector<SkinPtr> shown;
    for (const SkinPtr& skin : skins->AllSkins()) {
        if (!skin || skin->SkinId() == finalSkin) continue;
        // Without a requirements factory the visibility rule cannot be checked, and the skin is
        // accepted.
        if (factory && !factory->IsValid(std::optional<std::string>(skin->ShowRequirementId())))
            continue;
        shown.push_back(skin);
    }
    if (shown.empty()) return;
    for (const auto& champ : characterSkins) {
        if (!champ || !champ->GetSceneObject().ActiveSelf()) continue;
        // Each champ draws on its own from the same list, so two champs can wear the same skin.
        champ->SetSkin(shown[size_t(engine::Random::Range(0, int(shown.size())))], IdleType::IDLE);
    }
}

engine::Routine LiveEventCompensationPopUp::SetSkinsRoutine(
    LiveEventCompensationPopUp* popup, std::shared_ptr<ACommunityEvent> event) {
    // Waits a frame after the stage was switched on. The event is held by a shared pointer
    // meanwhile, so it is still alive when the skins are chosen.
    co_await engine::NextFrame{};
    popup->SetSkinsInstant(*event);
}

void LiveEventCompensationPopUp::BindScene() {
    tournaments::TournamentChampView* view = champView.Get();
    engine::SceneObject* stage = view ? view->Stage() : nullptr;
    if (!stage) return;
    if (!sceneAnimator)
        if (engine::SceneObject* set = stage->Find("Set"))
            sceneAnimator = engine::Ref<engine::animation::Animator>(
                set->GetComponent<engine::animation::Animator>());
    // Champs that are already listed, from the fields or from an earlier opening, are kept.
    // Without this check each opening would append the same places again.
    if (!characterSkins.empty()) return;
    for (const char* place : kChampPlaces)
        if (engine::SceneObject* champ = stage->Find(place))
            characterSkins.emplace_back(champ->GetComponent<CharacterSkin>());
}

REGISTER_TYPE(LiveEventCompensationPopUp, uiflow::AUIFlowBehaviour) {
    using T = LiveEventCompensationPopUp;
    type.FullName("Game.Compensation.LiveEventCompensationPopUp");
    type.Field("compensationTitle", &T::compensationTitle);
    type.Field("compensationDescription", &T::compensationDescription);
    type.Field("compensationReward", &T::compensationReward);
    type.Field("resourcesParent", &T::resourcesParent);
    type.Field("participationText", &T::participationText);
    type.Field("coachIconImage", &T::coachIconImage, engine::Optional);
    type.Field("champView", &T::champView, engine::Optional);
    // The animator and the champs may be left unset, since BindScene looks them up on the stage
    // when they are.
    type.Field("sceneAnimator", &T::sceneAnimator, engine::Optional);
    type.Field("characterSkins", &T::characterSkins, engine::Optional);
}

}  // namespace game::liveevents
