/*
 * Fills the popup that shows a player's squad mates and controls when its close buttons react. The
 * loader picks the prefab by theme and hands over skins and flow element through SetElements;
 * OnOpen takes the event from the payload, listens for the loading events, fills the rows and
 * starts the close hold. Profiles, labels and skins are parallel lists, so one index means the
 * same mate in all three. The hold routine and the two loading handlers share the close buttons
 * through SetClosable, and OnDestroy undoes the listening.
 */
#include "liveevents/squad/ui/squad_stay_in_touch_popup.h"

#include <chrono>

#include "collection/skins/character_skin.h"
#include "collection/skins/skin_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets/button.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_champ_ui.h"
#include "liveevents/squad/ui/squad_profile_rows.h"
#include "liveevents/squad/ui/squad_screen_loaders.h"
#include "services/logging/zem_log.h"
#include "social/game/friend_list_manager.h"
#include "social/ui/screen_helpers.h"
#include "tournaments/ui/tournament_cam_renderer.h"
#include "ui/flow/ui_flow_element.h"

namespace game::liveevents {
namespace {

using pellwick::logging::ZemLog;
constexpr const char* LOG_EMITTER = "SquadStayInTouchPopup";
/// The places of the content's stage, one per row.
constexpr const char* kStagePlaces[] = {"Set/Mate0/Champ", "Set/Mate1/Champ", "Set/Mate2/Champ"};

// Null while no bus is running, so callers check before they add or remove listeners.
events::EventBus* Bus() {
    auto* bus = RunningManager<events::EventBusScriptable>();
    return bus ? &bus->GetEventBus() : nullptr;
}

social::FriendListManager* Friends() { return RunningManager<social::FriendListManager>(); }

// A skin id that is not listed, or is listed with a null skin, falls back to the default skin.
// Without a skin service the result is null.
SkinPtr SkinOf(const std::string& skinId) {
    SkinService* skins = SkinService::Instance();
    if (!skins) return nullptr;
    const auto listed = skins->SkinDictionary().find(skinId);
    if (listed != skins->SkinDictionary().end() && listed->second) return listed->second;
    return skins->GetSkin(SkinService::DEFAULT_SKIN_ID);
}

// Scales the object to `to` over LOADING_SECONDS (0.2 s). Tweens already on the transform are
// killed first, so a shrink that starts during a growth does not compete with it for the same
// scale.
void Tween(engine::SceneObject& object, float to, bool hideAtEnd) {
    engine::animation::Sequence::KillAll(object.GetTransform());
    auto sequence = engine::animation::Sequence::Create(object.GetTransform());
    sequence.Append(engine::animation::Tweens::LocalScale(object.GetTransform(), glm::vec3(to),
                                                          SquadStayInTouchPopup::LOADING_SECONDS));
    if (hideAtEnd) {
        // The callback holds a ref and tests it, because the object may be gone by the time the
        // scale ends.
        const engine::Ref<engine::SceneObject> held(&object);
        sequence.OnComplete(
            engine::Callback<void()>(engine::Forever, engine::CallbackKey(&object), [held] {
                if (held) held->SetActive(false);
            }));
    }
}

}  // namespace

// An empty list or a null argument leaves what the popup already has, so a loader may bring only
// some of the elements.
void SquadStayInTouchPopup::SetElements(std::vector<engine::Ref<CharacterSkin>> skins,
                                        engine::Ref<uiflow::UIFlowElement> element,
                                        std::shared_ptr<engine::render::Texture> picture) {
    if (!skins.empty()) characterSkins = std::move(skins);
    if (element) uiFlowElement = std::move(element);
    if (picture)
        if (engine::ui::RawImage* image = champImage.Get()) image->SetTexture(std::move(picture));
}

void SquadStayInTouchPopup::OnOpen(const uiflow::Payload& payload) {
    const std::shared_ptr<SquadTrainingEvent> event = SquadEventOf(payload);
    if (!event) {
        ZemLog::Error(LOG_EMITTER, "Payload is not of type SquadEvent");
        return;
    }
    // The flag keeps a second opening from adding the listeners twice. Without a bus it stays
    // false, and the next opening tries again.
    if (events::EventBus* bus = Bus(); bus && !_listening) {
        bus->AddListener(this, &SquadStayInTouchPopup::StartLoading);
        bus->AddListener(this, &SquadStayInTouchPopup::FinishLoading);
        _listening = true;
    }
    FillMembers(*event);
    // Opening again during a hold restarts it: the old routine is stopped so that it cannot unlock
    // the buttons before the new three seconds are over.
    _holdRoutine.Stop();
    _holdRoutine = HoldCloseButtons(this);
}

// Looks up the champs on the content's own stage, but only while no skins are known. Without a
// stage the list stays empty and a later fill tries again.
void SquadStayInTouchPopup::BindStage() {
    if (!characterSkins.empty()) return;
    tournaments::TournamentChampView* view = stageView.Get();
    engine::SceneObject* stage = view ? view->Stage() : nullptr;
    if (!stage) return;
    for (const char* place : kStagePlaces) {
        engine::SceneObject* champ = stage->Find(place);
        // A place that is not found still adds a null entry, so the index keeps matching the row:
        // with Mate0 missing, Mate1 stays at index 1.
        characterSkins.emplace_back(champ ? champ->GetComponent<CharacterSkin>() : nullptr);
    }
}

void SquadStayInTouchPopup::FillMembers(const SquadTrainingEvent& event) {
    const auto handler = event.NetworkHandler();
    const auto status = handler ? handler->LastSquadStatus() : nullptr;
    if (!status) {
        ZemLog::Error(LOG_EMITTER, "Squad status is null");
        return;
    }
    BindStage();
    // Works on a copy, since removing the player and sorting must not change the handler's last
    // status.
    std::vector<SquadMember> mates = status->squadMembers;
    const auto own = std::find_if(mates.begin(), mates.end(), [](const SquadMember& member) {
        return member.profile.isPlayer();
    });
    if (own != mates.end()) mates.erase(own);
    // Mates that compare equal keep the order in which the status lists them.
    engine::StableSort(mates.begin(), mates.end(), [](const SquadMember& a, const SquadMember& b) {
        return a.CompareTo(b) < 0;
    });
    social::FriendListManager* friends = Friends();
    if (engine::SceneObject* alone = noMatesObject.Get()) alone->SetActive(mates.empty());
    // The rows set the length of the loop, not the mates. With three rows and two mates, rows 0
    // and 1 are filled and row 2 is hidden; a fourth mate would not be shown. Labels and skins may
    // be fewer than the rows, hence the bounds checks.
    for (size_t i = 0; i < profiles.size(); ++i) {
        SquadProfileStayInTouch* row = profiles[i].Get();
        SquadChampUI* label = i < squadChampUIs.size() ? squadChampUIs[i].Get() : nullptr;
        CharacterSkin* skin = i < characterSkins.size() ? characterSkins[i].Get() : nullptr;
        if (i >= mates.size()) {
            if (row) row->GetSceneObject().SetActive(false);
            if (label) label->DisplayAsEmpty();
            if (skin) {
                skin->ClearSkin();
                skin->GetSceneObject().SetActive(false);
            }
            continue;
        }
        const SquadMember& mate = mates[i];
        if (skin) {
            skin->GetSceneObject().SetActive(true);
            skin->SetSkin(SkinOf(social::screens::Text(mate.profile.skinId)), IdleType::IDLE);
        }
        if (row) {
            row->GetSceneObject().SetActive(true);
            // The row gets its own shared copy of the profile, because `mates` is gone when this
            // method returns. Without a friend manager the friend-list flag is false; the place
            // passed last counts from 1.
            const auto profile = std::make_shared<QuorvaneSocialProfile>(mate.profile);
            row->Init(profile, friends && friends->CanFriendAccessFriendList(*profile), int(i) + 1);
            row->SetContribution(mate.powerContribution);
        }
        if (label) label->DisplayFriend(mate, true);
    }
}

void SquadStayInTouchPopup::SetClosable(bool closable) {
    uiflow::UIFlowElement* element = uiFlowElement.Get();
    if (!element) return;
    for (const auto& button : element->CloseButtons())
        if (button) button->SetInteractable(closable);
}

engine::Routine SquadStayInTouchPopup::HoldCloseButtons(SquadStayInTouchPopup* popup) {
    popup->SetClosable(false);
    co_await engine::WaitSeconds(std::chrono::duration<double>(CLOSE_HOLD_SECONDS));
    popup->SetClosable(true);
}

// The scale is set to zero before the object is switched on, so it does not flash at an old size
// before it grows.
void SquadStayInTouchPopup::StartLoading(stay_in_touch::OnLoadingStart) {
    if (engine::SceneObject* loading = loadingIndicator.Get()) {
        loading->GetTransform().SetLocalScale(glm::vec3(0));
        loading->SetActive(true);
        Tween(*loading, 1, false);
    }
    SetClosable(false);
}

void SquadStayInTouchPopup::FinishLoading(stay_in_touch::OnLoadingFinish) {
    if (engine::SceneObject* loading = loadingIndicator.Get()) {
        // Set to full size first, so the shrink runs the same way even when the growth was cut
        // short.
        loading->GetTransform().SetLocalScale(glm::vec3(1));
        Tween(*loading, 0, true);
    }
    // The first seconds' hold still runs: it gives the buttons back when it ends.
    if (!_holdRoutine.IsRunning()) SetClosable(true);
}

// Removes the listeners that OnOpen added, so the bus does not keep calling a destroyed popup. An
// opening without a squad event added none.
void SquadStayInTouchPopup::OnDestroy() {
    if (!_listening) return;
    if (events::EventBus* bus = Bus()) {
        bus->RemoveListener(this, &SquadStayInTouchPopup::StartLoading);
        bus->RemoveListener(this, &SquadStayInTouchPopup::FinishLoading);
    }
    _listening = false;
}

std::string StayInTouchLoader::GetPrefabKey(const uiflow::Payload& payload) const {
    const std::shared_ptr<SquadTrainingEvent> event = SquadEventOf(payload);
    if (!event) {
        ZemLog::Error("StayInTouchLoader", "Open param is not the right type");
        return {};
    }
    return ThemedTemplate(event->EventID, &gamedata::LiveEventThemes::StayInTouchTemplate);
}

void StayInTouchLoader::OnInstantiated() {
    SquadStayInTouchPopup* popup = Instance();
    if (!popup) return;
    // An element assigned on the loader wins; otherwise the one on the loader's own scene object
    // is used. The null picture leaves the image's texture as it is.
    engine::Ref<uiflow::UIFlowElement> element = uiFlowElement;
    if (!element)
        element = engine::Ref<uiflow::UIFlowElement>(
            GetSceneObject().GetComponent<uiflow::UIFlowElement>());
    popup->SetElements(characterSkins, element, nullptr);
}

// The optional references can be absent: SetElements can supply uiFlowElement and characterSkins,
// and the code that uses the others checks for null.
REGISTER_TYPE(SquadStayInTouchPopup, engine::Behaviour) {
    using T = SquadStayInTouchPopup;
    type.Field("uiFlowElement", &T::uiFlowElement, engine::Optional);
    type.Field("profiles", &T::profiles);
    type.Field("squadChampUIs", &T::squadChampUIs);
    type.Field("characterSkins", &T::characterSkins, engine::Optional);
    type.Field("loadingIndicator", &T::loadingIndicator);
    type.Field("champImage", &T::champImage, engine::Optional);
    type.Field("stageView", &T::stageView, engine::Optional);
    type.Field("noMatesObject", &T::noMatesObject, engine::Optional);
}

REGISTER_TYPE(StayInTouchLoader, uiflow::AUIFlowAddressableLoader) {
    type.Field("uiFlowElement", &StayInTouchLoader::uiFlowElement, engine::Optional);
    type.Field("characterSkins", &StayInTouchLoader::characterSkins, engine::Optional);
}

}  // namespace game::liveevents
