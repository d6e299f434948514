/*
 * Dresses a small stage with the champions of the player and of the squad mates, behind a loading
 * object that stays until the skins are set. Opening starts one routine that finds the event,
 * shows the scene, binds the stage's figures to the slots, dresses them, waits and then shrinks
 * the loading object away. Binding has to come before dressing, which works on the bound figures.
 * Closing stops the routine, clears the skins and hides the scene, while the bound references are
 * kept for the next opening.
 */
#include "liveevents/squad/ui/squad_offer_card.h"

#include "collection/skins/character_skin.h"
#include "collection/skins/skin_service.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_champ_ui.h"
#include "services/logging/zem_log.h"
#include "social/game/quorvane_social_service.h"
#include "social/ui/screen_helpers.h"
#include "tournaments/ui/tournament_cam_renderer.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

/// The places of the card's stage, mates first.
constexpr const char* kMatePlaces[] = {"Set/Mate0", "Set/Mate1", "Set/Mate2"};
constexpr const char* kPlayerPlace = "Set/Player";

// For the player's place this looks up "Set/Player/Champ". The result is null when the object is
// absent or carries no skin component.
CharacterSkin* SkinOnPlace(engine::SceneObject& stage, const char* place) {
    engine::SceneObject* found = stage.Find(std::string(place) + "/Champ");
    return found ? found->GetComponent<CharacterSkin>() : nullptr;
}

// A listed skin is returned as it is; an unknown id, or an entry listed without a skin, falls back
// to the default skin. Only a missing skin service gives null.
SkinPtr SkinOf(const std::string& skinId) {
    SkinService* skins = SkinService::Instance();
    if (!skins) return nullptr;
    const auto listed = skins->SkinDictionary().find(skinId);
    if (listed != skins->SkinDictionary().end() && listed->second) return listed->second;
    return skins->GetSkin(SkinService::DEFAULT_SKIN_ID);
}

void SetShown(engine::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void SquadOfferCard::ForceOnOpen(const uiflow::Payload& payload) {
    SpecialOfferCard::ForceOnOpen(payload);
    // The base card is opened in any case, but the routine starts only for a card that is active
    // in the hierarchy.
    if (!GetSceneObject().ActiveInHierarchy()) return;
    // Ends the run of an earlier opening, so that two runs never drive the same loading object and
    // skins.
    _initRoutine.Stop();
    _initRoutine = InitRoutine(this);
}

void SquadOfferCard::OnClose(const uiflow::Payload& payload) {
    SpecialOfferCard::OnClose(payload);
    ClearScene();
    // Without this a run still waiting for skins would go on to animate the loading object of a
    // closed card.
    _initRoutine.Stop();
}

// The routine works on a raw pointer to the card and is held in `_initRoutine`, through which a
// new opening or a close can stop it.
engine::Routine SquadOfferCard::InitRoutine(SquadOfferCard* card) {
    // The card may sit on a screen that switched these off while it was hidden.
    for (const uiflow::BehaviourType& kind : uiflow::UIFlowManager::deactivableBehaviours()) {
        const engine::TypeInfo* type = kind.type();
        if (!type) continue;
        for (engine::Behaviour* behaviour :
             card->GetSceneObject().GetComponentsInChildren<engine::Behaviour>(true))
            if (behaviour != card && behaviour->GetType().IsA(*type)) behaviour->SetEnabled(true);
    }
    if (engine::SceneObject* loading = card->loadingObject.Get()) {
        loading->SetActive(true);
        // An earlier run ends with the scale shrunk to zero, so it is reset here or the loading
        // object would be active yet invisible.
        loading->GetTransform().SetLocalScale({1, 1, 1});
    }
    std::shared_ptr<SquadTrainingEvent> squad;
    LiveEventManager* manager = LiveEventManager::Instance();
    if (!manager || !manager->TryGetAvailableEvent(squad) || !squad) {
        pellwick::logging::ZemLog::Error(
            LOG_EMITTER, "Can not display this offer if no squad event is available");
        co_return;
    }
    // The stage is made when its view first wakes, with the scene.
    SetShown(card->squadScene.Get(), true);
    // Binding follows the activation, which creates the stage, and precedes `DressSlots`, which
    // skips the skin of any slot that has no figure yet.
    card->BindStage();
    card->DressSlots();
    if (CharacterSkin* own = card->yourChampSkin.Get()) {
        SkinService* skins = SkinService::Instance();
        own->GetSceneObject().SetActive(true);
        // The player's figure wears the skin service's current skin, not the one recorded in the
        // squad's status.
        own->SetSkin(skins ? skins->CurrentSkin() : nullptr, IdleType::IDLE);
    }
    while (!card->SkinsLoaded()) co_await engine::NextFrame{};
    // When no skin needs loading the loop above never suspends, so this guarantees at least one
    // frame between dressing the figures and hiding the loading object.
    co_await engine::NextFrame{};
    engine::SceneObject* loading = card->loadingObject.Get();
    if (!loading) co_return;
    engine::animation::Sequence::Create(loading->GetTransform())
        .Append(engine::animation::Tweens::LocalScale(loading->GetTransform(), glm::vec3(0),
                                                      LOADING_HIDE_SECONDS)
                    .SetEase(engine::animation::Ease::OutBack));
    // Waits as long as the shrinking lasts, so the object is switched off only after the
    // animation. The reference is read again afterwards, because the object may be gone by then.
    co_await engine::WaitSeconds(std::chrono::duration<double>(LOADING_HIDE_SECONDS));
    if (engine::SceneObject* still = card->loadingObject.Get()) still->SetActive(false);
}

void SquadOfferCard::BindStage() {
    tournaments::TournamentChampView* view = stageView.Get();
    engine::SceneObject* stage = view ? view->Stage() : nullptr;
    if (!stage) return;
    // Bounded by both the slots and the known places: two slots use "Set/Mate0" and "Set/Mate1",
    // and a fourth slot would stay unbound. A reference that is already set is kept, so repeated
    // calls do no new lookup.
    for (size_t i = 0; i < squadUIs.size() && i < std::size(kMatePlaces); ++i)
        if (!squadUIs[i].skinHolder)
            squadUIs[i].skinHolder = engine::Ref<CharacterSkin>(SkinOnPlace(*stage, kMatePlaces[i]));
    if (!yourChampSkin) yourChampSkin = engine::Ref<CharacterSkin>(SkinOnPlace(*stage, kPlayerPlace));
}

void SquadOfferCard::DressSlots() {
    std::shared_ptr<SquadTrainingEvent> squad;
    LiveEventManager* manager = LiveEventManager::Instance();
    if (manager) manager->TryGetAvailableEvent(squad);
    std::vector<SquadMember> mates;
    // Without an event or a status the list stays empty and every slot is shown as free.
    if (squad && squad->CurrentStatus) mates = squad->CurrentStatus->squadMembers;
    const std::string ownId = social::QuorvaneSocialService::Instance()
                                  ? social::QuorvaneSocialService::Instance()->UserId()
                                  : std::string();
    // The player has a figure of their own and must not also take a mate's slot. An unknown own id
    // is not compared, as it would match members whose id is empty too.
    std::erase_if(mates, [&](const SquadMember& member) {
        return member.profile.isPlayer() || (!ownId.empty() && member.UserId() == ownId);
    });
    // The order decides who is seen: with four mates and three slots, the first three are shown
    // and the fourth is left out. Equal members keep the order of the status.
    engine::StableSort(mates.begin(), mates.end(), [](const SquadMember& a, const SquadMember& b) {
        return a.CompareTo(b) < 0;
    });
    for (size_t i = 0; i < squadUIs.size(); ++i) {
        SquadUI& slot = squadUIs[i];
        CharacterSkin* skin = slot.skinHolder.Get();
        SquadChampUI* label = slot.squadChampUI.Get();
        if (i < mates.size()) {
            // Label and figure are tested separately, so a slot without a figure on the stage
            // still names its mate.
            if (label) label->DisplayFriend(mates[i], false);
            if (skin) {
                skin->GetSceneObject().SetActive(true);
                skin->SetSkin(SkinOf(social::screens::Text(mates[i].profile.skinId)),
                              IdleType::IDLE);
            }
            continue;
        }
        if (skin) {
            skin->ClearSkin();
            skin->GetSceneObject().SetActive(false);
        }
        if (label) label->DisplayAsEmpty();
    }
}

// A slot without a figure counts as loaded; otherwise the routine would wait forever when the
// stage lacks a place.
bool SquadOfferCard::SkinsLoaded() const {
    for (const SquadUI& slot : squadUIs)
        if (const CharacterSkin* skin = slot.skinHolder.Get(); skin && skin->IsSettingSkin())
            return false;
    const CharacterSkin* own = yourChampSkin.Get();
    return !own || !own->IsSettingSkin();
}

// Takes the skins off before hiding the scene. The figures stay bound, so the next opening only
// has to dress them again.
void SquadOfferCard::ClearScene() {
    for (const SquadUI& slot : squadUIs)
        if (CharacterSkin* skin = slot.skinHolder.Get()) skin->ClearSkin();
    if (CharacterSkin* own = yourChampSkin.Get()) own->ClearSkin();
    SetShown(squadScene.Get(), false);
}

REGISTER_TYPE(SquadUI) {
    // May be left unset, since `BindStage` then looks the figure up on the stage; the same goes
    // for the card's `yourChampSkin`.
    type.Field("skinHolder", &SquadUI::skinHolder, engine::Optional);
    type.Field("squadChampUI", &SquadUI::squadChampUI);
}

REGISTER_TYPE(SquadOfferCard, SpecialOfferCard) {
    using T = SquadOfferCard;
    type.Field("squadUIs", &T::squadUIs);
    type.Field("yourChampSkin", &T::yourChampSkin, engine::Optional);
    type.Field("squadScene", &T::squadScene);
    type.Field("loadingObject", &T::loadingObject);
    type.Field("stageView", &T::stageView, engine::Optional);
}

}  // namespace game::liveevents
