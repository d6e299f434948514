/*
 * Dresses the player's champ on a 3D stage and copies the stage's rendered picture onto the
 * division page. A page opened by a step's end leads through SetUpChamp to OnLeaderboardSorted,
 * which sets the skin and stores the pose in _idleType. A later PlayAnimationRendererEvent starts
 * Pose, which reads that stored value, so the leaderboard has to be handled before Pose applies
 * it, or the earlier pose is used. TournamentChampView shares no fields with that flow: it creates
 * the stage and, in LateUpdate, follows whether the stage's renderer is active.
 */
#include "tournaments/ui/tournament_cam_renderer.h"

#include <algorithm>

#include "collection/skins/character_skin.h"
#include "collection/skins/skin_service.h"
#include "core/events/event_bus_scriptable.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "services/logging/zem_log.h"
#include "tournaments/tournament.h"
#include "tournaments/ui/division_page.h"

namespace game::tournaments {

namespace {

constexpr const char* kLogEmitter = "TournamentCamRenderer";

}  // namespace

void TournamentCamRenderer::Awake() {
    AUIFlowBehaviour::Awake();
    if (generalHolder && generalHolder->ActiveSelf()) generalHolder->SetActive(false);
}

void TournamentCamRenderer::OnDestroy() {
    // _listening is true only after AddListener ran, so this removes exactly the one subscription
    // OnOpen made. The bus is a separate object and must not keep calling a destroyed renderer.
    if (_listening && eventBus)
        eventBus->GetEventBus().RemoveListener(this, &TournamentCamRenderer::OnPlayAnimation);
    _listening = false;
    AUIFlowBehaviour::OnDestroy();
}

void TournamentCamRenderer::OnOpen(const uiflow::Payload& payload) {
    const auto* event = payload ? payload.TryAs<TournamentEvent>() : nullptr;
    // A page opened without a tournament event leaves the stage hidden and adds no listener.
    if (!event) return;
    // Other tournament events skip the champ's set-up but still reach the subscription below, so a
    // pose can be played for them too.
    if (event->EventType == TournamentEventType::TOURNAMENT_STEP_END) {
        if (generalHolder) generalHolder->SetActive(true);
        SetUpChamp(*event);
    }
    // OnClose keeps the subscription, so the flag stops a second opening from adding the same
    // listener again and playing each pose twice.
    if (!_listening && eventBus) {
        eventBus->GetEventBus().AddListener(this, &TournamentCamRenderer::OnPlayAnimation);
        _listening = true;
    }
}

void TournamentCamRenderer::OnClose(const uiflow::Payload&) {
    if (generalHolder) generalHolder->SetActive(false);
}

// Takes the event by value because the coroutine can suspend while fetching, and OnOpen's payload
// need not live that long.
engine::Task<void> TournamentCamRenderer::SetUpChamp(TournamentEvent event) {
    // The leaderboard carried by the event wins; a fetch happens only when there is none and the
    // tournament is known. With neither, nothing is dressed.
    TournamentLeaderboardPtr leaderboard = event.FinalLeaderboard;
    if (!leaderboard && event.Tournament) {
        try {
            // An event with StepIdx 2 asks for step 2; one without an index asks for the
            // tournament's current step.
            leaderboard = co_await Tournament::GetLeaderboardAtStep(
                event.Tournament, event.StepIdx.value_or(event.Tournament->CurrentStep()), false, std::nullopt);
        } catch (const std::exception& error) {
            // The champ keeps the look it had; the page goes on without it.
            pellwick::logging::ZemLog::Warning(kLogEmitter,
                                               std::string("The step's leaderboard did not load: ") + error.what());
            co_return;
        }
    }
    if (leaderboard) OnLeaderboardSorted(leaderboard, event);
}

CharacterInitParameters TournamentCamRenderer::OnLeaderboardSorted(const TournamentLeaderboardPtr& leaderboard,
                                                                   const TournamentEvent& event) {
    if (generalHolder) generalHolder->SetActive(true);
    CharacterInitParameters parameters;
    // Without a leaderboard the entry is a default one with no player, so parameters.Skin stays
    // null.
    const RankedTournamentPlayer local = leaderboard ? leaderboard->LocalPlayerRanked() : RankedTournamentPlayer{};
    if (local.TournamentPlayer)
        if (SkinService* skins = SkinService::Instance())
            parameters.Skin = skins->GetSkin(local.TournamentPlayer->SkinId());
    // An override replaces the real result entirely: with OverrideAnimation set and OverrideHasWon
    // false, even a promoted player gets IDLE.
    parameters.IsPromoted = event.OverrideAnimation ? event.OverrideHasWon : local.IsPromoted;
    parameters.AnimationType = parameters.IsPromoted ? IdleType::WIN : IdleType::IDLE;
    if (CharacterSkin* skin = playerSkinHolder.Get()) {
        skin->ClearSkin();
        // The skin goes on in IDLE even after a win. The winning pose waits in _idleType until
        // Pose runs, so the champ does not cheer before the page's animation asks for it.
        skin->SetSkin(parameters.Skin, IdleType::IDLE);
    }
    _idleType = parameters.AnimationType;
    return parameters;
}

// Counts the divisions from the reached one to the end, limited to the groups that exist. With 5
// divisions and 3 groups, Order 3 gives 2 groups, while Order 1 gives 4 and is cut to 3. Without a
// tournament the division count is 0, so an Order of 0 or more gives no groups.
int32_t TournamentCamRenderer::ShownGroupCount(const TournamentEvent& event) const {
    const int32_t divisions = event.Tournament ? static_cast<int32_t>(event.Tournament->Divisions().size()) : 0;
    return std::clamp(divisions - event.ReachedDivision.Order, 0, static_cast<int32_t>(silhouetteGroups.size()));
}

void TournamentCamRenderer::OnPlayAnimation(PlayAnimationRendererEvent event) {
    // Stops a pose still waiting out its delay, so that two routines do not drive the same
    // animators.
    _poseRoutine.Stop();
    _poseRoutine = Pose(event.tournamentEvent);
}

// Waits until the skin holder has finished setting its skin, then another ANIMATION_DELAY (0.2 s),
// before touching an animator. _idleType is read after those waits, so a leaderboard that arrives
// meanwhile still decides the pose.
engine::Routine TournamentCamRenderer::Pose(TournamentEvent event) {
    while (playerSkinHolder && playerSkinHolder->IsSettingSkin()) co_await engine::NextFrame{};
    co_await engine::Delay(std::chrono::duration<double>(ANIMATION_DELAY));
    if (CharacterAnimator* champ = playerAnimator.Get()) {
        champ->SetIdleState(_idleType);
    } else if (engine::animation::Animator* skinned =
                   playerSkinHolder ? playerSkinHolder->TryGetTargetedAnimator() : nullptr) {
        // A champ that only shows drives the skin's own model the same way.
        skinned->SetBool("IsMoving", false);
        // The animator receives the enum's number, so reordering IdleType changes which state it
        // is given.
        skinned->SetInteger("IdleState", static_cast<int>(_idleType));
        if (_idleType == IdleType::WIN) skinned->SetTrigger("Win");
    }
    // Silhouettes take the champ's idle state but not the Win trigger.
    for (const auto& animator : silhouetteAnimators) {
        if (!animator) continue;
        animator->SetBool("IsMoving", false);
        animator->SetInteger("IdleState", static_cast<int>(_idleType));
    }
    const int32_t shown = ShownGroupCount(event);
    // Groups are kept from the front of the list, so the order of silhouetteGroups decides which
    // ones vanish first: with 2 shown, indices 0 and 1 stay.
    for (int32_t i = 0; i < static_cast<int32_t>(silhouetteGroups.size()); ++i)
        if (silhouetteGroups[i].groupParent) silhouetteGroups[i].groupParent->SetActive(i < shown);
    engine::Log::Info("champ pose " + std::to_string(static_cast<int>(_idleType)) + " with " +
                          std::to_string(shown) + " silhouette groups",
                      kLogEmitter);
}

// ---- The page's picture of the stage --------------------------------------------------------

void TournamentChampView::Awake() {
    if (stagePrefab.empty()) return;
    // The stage is created without a parent, so it does not go away with the page; OnDestroy has
    // to destroy it.
    engine::SceneObject& stage = engine::Addressables::Instantiate(stagePrefab, nullptr);
    stage.GetTransform().SetPosition(stagePosition);
    _stage = engine::Ref<engine::SceneObject>(&stage);
    _renderer = engine::Ref<DynamicCharacterRenderer>(stage.GetComponentInChildren<DynamicCharacterRenderer>(true));
}

void TournamentChampView::LateUpdate() {
    engine::ui::RawImage* picture = image.Get();
    DynamicCharacterRenderer* renderer = _renderer.Get();
    if (!picture || !renderer) return;
    // While the stage is hidden the picture drops its texture and turns fully transparent, so no
    // old frame stays on the page.
    if (!renderer->GetSceneObject().ActiveInHierarchy()) {
        if (picture->GetTexture()) picture->SetTexture(nullptr);
        picture->SetColor(engine::render::Color{1, 1, 1, 0});
        return;
    }
    // Sets the resolution when there is no texture yet or the wanted size has changed, not every
    // frame. It comes before the comparison below, so a texture replaced here reaches the picture
    // in the same frame.
    if (!renderer->RenderTexture() || renderer->CurrentWidth() != width || renderer->CurrentHeight() != height)
        renderer->SetResolution(width, height);
    if (picture->GetTexture() != renderer->RenderTexture().get()) picture->SetTexture(renderer->RenderTexture());
    picture->SetColor(engine::render::Color{1, 1, 1, 1});
}

// Lets go of the stage's texture while the view is disabled. The next LateUpdate puts it back, as
// the picture's texture then differs from the renderer's.
void TournamentChampView::OnDisable() {
    if (engine::ui::RawImage* picture = image.Get()) picture->SetTexture(nullptr);
}

void TournamentChampView::OnDestroy() {
    if (engine::SceneObject* stage = _stage.Get()) engine::Object::Destroy(stage);
    _stage = {};
    _renderer = {};
}

REGISTER_TYPE(SilhouetteGroup) {
    type.Field("groupParent", &SilhouetteGroup::groupParent);
    // Optional because Pose shows and hides a group through groupParent alone.
    type.Field("silhouettes", &SilhouetteGroup::silhouettes, engine::Optional);
}

REGISTER_TYPE(WeightedColor) {
    type.Field("color", &WeightedColor::color);
    type.Field("weight", &WeightedColor::weight);
}

REGISTER_TYPE(TournamentCamRenderer, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tournaments.TournamentCamRenderer");
    type.Field("generalHolder", &TournamentCamRenderer::generalHolder);
    type.Field("playerSkinHolder", &TournamentCamRenderer::playerSkinHolder);
    // May be left out: Pose then drives the animator of the skin's own model.
    type.Field("playerAnimator", &TournamentCamRenderer::playerAnimator, engine::Optional);
    type.Field("silhouetteGroups", &TournamentCamRenderer::silhouetteGroups);
    type.Field("initialSilhouetteScale", &TournamentCamRenderer::initialSilhouetteScale, engine::Optional);
    type.Field("silhouetteAnimators", &TournamentCamRenderer::silhouetteAnimators);
    type.Field("silhouetteColors", &TournamentCamRenderer::silhouetteColors, engine::Optional);
    type.Field("silhouetteScaleCurve", &TournamentCamRenderer::silhouetteScaleCurve, engine::Optional);
    // Without the bus OnOpen has nothing to subscribe to and the pose never plays.
    type.Field("eventBus", &TournamentCamRenderer::eventBus);
}

REGISTER_TYPE(TournamentChampView, engine::Behaviour) {
    type.FullName("Game.Tournaments.TournamentChampView");
    type.Field("stagePrefab", &TournamentChampView::stagePrefab);
    type.Field("image", &TournamentChampView::image);
    type.Field("width", &TournamentChampView::width, engine::Optional);
    type.Field("height", &TournamentChampView::height, engine::Optional);
    type.Field("stagePosition", &TournamentChampView::stagePosition, engine::Optional);
}

}  // namespace game::tournaments
