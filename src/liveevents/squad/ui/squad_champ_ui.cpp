/*
 * Shows a squad member in two layers: a label with name, icon, flames and fire, and a scene place
 * that joins such a label to a champ, a training machine and an emoji displayer. Filling a place
 * stores the member, sets the skin, fills the label, works out the pose and then subscribes to the
 * event bus. From then on bus events trigger the thanks feedback and repeat the pose when a model
 * is ready. Emptying, reassigning or destroying the place ends the subscription. The label
 * separately follows the profile popup's closing to redraw the player's own data.
 */
#include "liveevents/squad/ui/squad_champ_ui.h"

#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/skins/character_skin.h"
#include "collection/skins/character_skin_holder.h"
#include "collection/skins/skin_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "liveevents/squad/squad_training_event.h"
#include "progression/training/training_manager.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/character_emoji_displayer.h"
#include "race/runtime/characters/emoji_display.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/magnet/magnet_icons.h"
#include "services/logging/zem_log.h"
#include "social/game/quorvane_social_service.h"
#include "social/ui/player_profile_popup.h"
#include "social/ui/screen_helpers.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

constexpr float POP_DURATION = 0.2f;
// Length of one shake tween; InitFire loops it without end, so this sets the loop length and not
// how long the fire burns.
constexpr float SHAKE_LOOP_SECONDS = 5;
constexpr int SHAKE_VIBRATO = 10;
constexpr float SHAKE_RANDOMNESS = 90;
// Names the popup callback, so that OnDestroy can remove it without holding on to the lambda that
// Awake registered.
constexpr const char* PROFILE_CLOSED_KEY = "squad champ profile closed";

// Null while no event bus object is running; callers check for that before they use it.
events::EventBus* Bus() {
    auto* bus = RunningManager<events::EventBusScriptable>();
    return bus ? &bus->GetEventBus() : nullptr;
}

// An empty id is never the player, even if the service itself reports an empty user id.
bool IsPlayerId(const std::string& userId) {
    social::QuorvaneSocialService* social = social::QuorvaneSocialService::Instance();
    return social && !userId.empty() && social->UserId() == userId;
}

void SetShown(engine::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

template <class T>
void SetShown(const engine::Ref<T>& component, bool shown) {
    if (T* held = component.Get()) held->GetSceneObject().SetActive(shown);
}

// Converts between two enums of the same name by number, so their values must stay in step: a
// state added or moved in one needs the same change in the other.
game::SquadAnimationState SkinState(SquadAnimationState state) {
    return game::SquadAnimationState(int32_t(state));
}

}  // namespace

// ---- The label ------------------------------------------------------------------------------

void SquadChampUI::Awake() {
    // Guards against a second registration, which would redraw the label twice for one closing.
    if (_listening) return;
    _listening = true;
    UIFlowManager::AddListener(
        UIFlowManager::State::Close, UIIds::PlayerProfilePopup,
        uiflow::CallbackDelegate(this, PROFILE_CLOSED_KEY,
                                 [this](const uiflow::Payload&) { OnProfilePopupClosed(); }));
}

void SquadChampUI::OnDestroy() {
    if (_listening)
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Close, UIIds::PlayerProfilePopup,
            uiflow::CallbackDelegate::Named(this, engine::CallbackKey(PROFILE_CLOSED_KEY)));
    _listening = false;
    // The fire's shake loops without end and works on this transform, so it has to be ended along
    // with the label.
    if (engine::Transform* shaken = shakeOnFire.Get())
        engine::animation::Sequence::KillAll(*shaken);
}

void SquadChampUI::OnProfilePopupClosed() {
    // The popup may have been opened from another label; a label that shows nobody or another
    // member has nothing to update.
    if (!_squadMember || !IsPlayerId(_squadMember->UserId())) return;
    // A copy: showing the member again replaces the record it is read from.
    const SquadMember shown = *_squadMember;
    DisplayFriend(shown, true);
}

void SquadChampUI::DisplayFriend(const SquadMember& member, bool showFlameCount) {
    // Keeps its own copy, so the label does not depend on how long the caller's status lives.
    _squadMember = std::make_shared<SquadMember>(member);
    SetShown(frame.Get(), true);
    SetShown(playerNameHandler, true);
    SetShown(resourceDisplayer, true);
    std::shared_ptr<QuorvaneSocialProfile> own;
    // For the player, the local profile wins over the one in the squad status, which may still
    // hold an old name or icon. If there is no local profile, the member's profile is used as for
    // anyone else.
    if (IsPlayerId(member.UserId())) own = social::screens::PlayerProfile();
    _shownProfile = own ? own : std::make_shared<QuorvaneSocialProfile>(member.profile);
    social::screens::ShowCoachName(playerNameHandler.Get(),
                                   social::screens::Text(_shownProfile->userName),
                                   _shownProfile->isVip);
    if (rewards::ResourceDisplayer* icon = resourceDisplayer.Get()) {
        const std::string iconId = social::screens::CoachIcon(_shownProfile->icon);
        if (iconId.empty())
            icon->Clear();
        else
            icon->Set(iconId, 1);
    }
    // DisplayFriend runs again on each refresh, while the handler stays bound through
    // DisplayAsEmpty; the flag keeps one click from opening the popup several times.
    if (clickChampButton && !_buttonBound) {
        clickChampButton->onClick.Add(this, &SquadChampUI::OnClickChamp);
        _buttonBound = true;
    }
    SetShown(flameCount, showFlameCount);
    if (engine::ui::Text* flames = flameCount.Get())
        flames->SetText(std::to_string(member.powerContribution));
    InitFire(member.isOnFire);
}

void SquadChampUI::DisplayAsEmpty() {
    SetShown(flameCount, false);
    SetShown(playerNameHandler, false);
    SetShown(resourceDisplayer, false);
    // Dropping both records makes a later click do nothing and keeps a closing profile popup from
    // filling the empty label again.
    _squadMember.reset();
    _shownProfile.reset();
    InitFire(false);
    SetShown(frame.Get(), false);
}

// Opens the profile the label currently shows, which for the player may be the local one and not
// the one from the squad status.
void SquadChampUI::OnClickChamp() {
    if (!_shownProfile) return;
    UIFlowManager::OpenElement(UIIds::PlayerProfilePopup,
                               uiflow::Payload::Of(social::OpenFromSquadParam{_shownProfile}),
                               uiflow::OpenType::DEFAULT);
}

// Restarts the effect from a clean state on each call, so it may be called repeatedly with the
// same value. Without a fire object it returns at once and the stored flag keeps its old value.
void SquadChampUI::InitFire(bool onFire) {
    engine::SceneObject* fire = fireObject.Get();
    if (!fire) return;
    fire->SetActive(onFire);
    if (engine::Transform* shaken = shakeOnFire.Get()) {
        // Ends the running shake before a new one starts; otherwise repeated refreshes would stack
        // endless shakes on the same transform.
        engine::animation::Sequence::KillAll(*shaken, true);
        if (onFire) {
            engine::animation::ShakeSettings settings;
            settings.strength = glm::vec3(shakeIntensity);
            settings.vibrato = SHAKE_VIBRATO;
            settings.randomness = SHAKE_RANDOMNESS;
            // With a fade-out each five-second loop would die down and then jump back to full
            // strength; without it the loops join evenly.
            settings.fadeOut = false;
            engine::animation::Sequence::Create(*shaken)
                .Append(engine::animation::Tweens::Shake(*shaken,
                                                         engine::animation::ShakeProperty::Position,
                                                         settings, SHAKE_LOOP_SECONDS))
                .SetLoops(-1);
        }
    }
    _isOnFire = onFire;
}

std::shared_ptr<rewards::MagnetIconAnimator> SquadChampUI::LaunchAnimation(
    int32_t amount, const std::string& spriteId) {
    // Returns null without a launcher, so callers that wait for the flight to land have to handle
    // that case themselves.
    rewards::MagnetIconManager* launcher = magneticLauncher.Get();
    if (!launcher) return nullptr;
    return launcher->StartMagnet(spriteId, amount, startPosition, endPosition);
}

REGISTER_TYPE(SquadChampUI, engine::Behaviour) {
    using T = SquadChampUI;
    type.Field("playerNameHandler", &T::playerNameHandler);
    type.Field("resourceDisplayer", &T::resourceDisplayer);
    type.Field("magneticLauncher", &T::magneticLauncher, engine::Optional);
    type.Field("sprite", &T::sprite, engine::Optional);
    type.Field("flameCount", &T::flameCount);
    type.Field("startPosition", &T::startPosition, engine::Optional);
    type.Field("endPosition", &T::endPosition, engine::Optional);
    type.Field("clickChampButton", &T::clickChampButton, engine::Optional);
    type.Field("fireObject", &T::fireObject, engine::Optional);
    type.Field("shakeOnFire", &T::shakeOnFire, engine::Optional);
    type.Field("shakeIntensity", &T::shakeIntensity, engine::Optional);
    type.Field("frame", &T::frame, engine::Optional);
    type.Method("OnClickChamp", &T::OnClickChamp);
}

// ---- One place of the scene -----------------------------------------------------------------

/// Holds a place's subscriptions: a record cannot own callbacks, so this object does, and ends
/// them with the place.
class SquadChampDisplayer::Listener : public engine::Object {
public:
    // Holds a plain pointer back to the place. Unsubscribe clears it before letting the listener
    // go, which is why both handlers test it first.
    explicit Listener(SquadChampDisplayer* place) : place(place) {}
    void OnFeedback(SendFeedbackEvent event) {
        if (place) place->PlayReceiveOfferFeedback(event.memberId);
    }
    // The event is not matched to a skin, so a model becoming ready anywhere makes this place work
    // out its pose again. RefreshAnimation derives everything from stored data, so the extra calls
    // change nothing.
    void OnSkinReady(CharacterSkinSetReferencesEvent) {
        if (place) place->RefreshAnimation();
    }
    SquadChampDisplayer* place;
};

SquadChampDisplayer::SquadChampDisplayer() = default;

// Leaves out the listener on purpose of ownership: it points at one particular place, so a copy
// starts unsubscribed until SetSceneProfile is called on it.
SquadChampDisplayer::SquadChampDisplayer(const SquadChampDisplayer& other)
    : squadChampUI(other.squadChampUI),
      characterSkin(other.characterSkin),
      skinParent(other.skinParent),
      characterTransform(other.characterTransform),
      machineTraining(other.machineTraining),
      emojiDisplayer(other.emojiDisplayer),
      userId(other.userId),
      _squadEvent(other._squadEvent),
      _squadMember(other._squadMember),
      _animationState(other._animationState),
      _isEmpty(other._isEmpty) {}

SquadChampDisplayer& SquadChampDisplayer::operator=(const SquadChampDisplayer& other) {
    // Without this test, assigning a place to itself would end its own subscription in the next
    // step.
    if (this == &other) return *this;
    // The old listener must go before the member changes. The other place's subscription is not
    // taken over; the next SetSceneProfile creates a new one.
    Unsubscribe();
    squadChampUI = other.squadChampUI;
    characterSkin = other.characterSkin;
    skinParent = other.skinParent;
    characterTransform = other.characterTransform;
    machineTraining = other.machineTraining;
    emojiDisplayer = other.emojiDisplayer;
    userId = other.userId;
    _squadEvent = other._squadEvent;
    _squadMember = other._squadMember;
    _animationState = other._animationState;
    _isEmpty = other._isEmpty;
    return *this;
}

SquadChampDisplayer::~SquadChampDisplayer() { Unsubscribe(); }

void SquadChampDisplayer::Subscribe() {
    // Makes repeated calls harmless: a place filled twice still gets each event once.
    Unsubscribe();
    _listener = engine::Owned<Listener>(engine::New<Listener>(this));
    events::EventBus* bus = Bus();
    if (!bus) return;
    bus->AddListener(_listener.Get(), &Listener::OnFeedback);
    bus->AddListener(_listener.Get(), &Listener::OnSkinReady);
}

void SquadChampDisplayer::Unsubscribe() {
    Listener* listener = _listener.Get();
    if (!listener) return;
    // Cut off first, so the listener can no longer reach the place even if the bus is already gone
    // and the removal below is skipped.
    listener->place = nullptr;
    if (events::EventBus* bus = Bus()) {
        bus->RemoveListener(listener, &Listener::OnFeedback);
        bus->RemoveListener(listener, &Listener::OnSkinReady);
    }
    _listener = {};
}

bool SquadChampDisplayer::IsPlayer() const { return IsPlayerId(userId); }

// Order matters here: RefreshAnimation reads the member, the event and the user id, so all three
// are stored before it runs. The machine switched on at the start stays visible only if the pose
// turns out to be Training.
void SquadChampDisplayer::SetSceneProfile(const SquadMember& member,
                                          std::shared_ptr<SquadTrainingEvent> event) {
    _squadMember = member;
    _squadEvent = std::move(event);
    SetShown(machineTraining.Get(), true);
    SetShown(characterTransform.Get(), true);
    SetSkin(social::screens::Text(member.profile.skinId));
    if (SquadChampUI* label = squadChampUI.Get()) label->DisplayFriend(member, true);
    userId = member.UserId();
    RefreshAnimation();
    Subscribe();
    _isEmpty = false;
}

// Touches the label alone: the place's user id, skin and subscription stay as they are. The member
// and event are stored even when there is no label, so a later RefreshAnimation uses them.
void SquadChampDisplayer::PopFriendSceneUI(const SquadMember& member,
                                           std::shared_ptr<SquadTrainingEvent> event) {
    _squadMember = member;
    _squadEvent = std::move(event);
    SquadChampUI* label = squadChampUI.Get();
    if (!label) return;
    label->DisplayFriend(member, true);
    engine::Transform& transform = label->GetSceneObject().GetTransform();
    // An earlier pop still running would fight the new one over the scale, so it is ended before
    // the label is shrunk to zero.
    engine::animation::Sequence::KillAll(transform);
    transform.SetLocalScale(glm::vec3(0));
    engine::animation::Sequence::Create(transform).Append(
        engine::animation::Tweens::LocalScale(transform, glm::vec3(1), POP_DURATION)
            .SetEase(engine::animation::Ease::OutBack));
}

// Sets the user id and the empty flag, so the place can be found by id and is no longer offered to
// another newcomer. The label and the subscription are left to later calls.
void SquadChampDisplayer::NewMemberJoinAnimationSetup(const QuorvaneSocialProfile& profile) {
    SetShown(machineTraining.Get(), false);
    SetShown(characterTransform.Get(), true);
    SetSkin(social::screens::Text(profile.skinId));
    userId = social::screens::Text(profile.userId);
    _isEmpty = false;
}

void SquadChampDisplayer::DisplayAsEmpty() {
    SetShown(machineTraining.Get(), false);
    SetShown(characterTransform.Get(), false);
    if (SquadChampUI* label = squadChampUI.Get()) label->DisplayAsEmpty();
    Unsubscribe();
    // Clearing the id after unsubscribing keeps lookups and feedback from matching the member who
    // was here before.
    userId.clear();
    _isEmpty = true;
}

void SquadChampDisplayer::SetSkin(const std::string& skinId) {
    CharacterSkin* skin = characterSkin.Get();
    if (!skin) return;
    SkinPtr found;
    if (SkinService* skins = SkinService::Instance()) {
        const auto listed = skins->SkinDictionary().find(skinId);
        if (listed != skins->SkinDictionary().end()) found = listed->second;
        // Covers both an id the catalogue lacks and one listed with a null skin. Without a skin
        // service no fallback is possible, and null is passed on.
        if (!found) found = skins->GetSkin(DEFAULT_SKIN_ID);
    }
    skin->SetSkin(found, IdleType::IDLE);
}

// Derives the pose from the last contribution time, then corrects it for the player from the local
// training slots. For example, a handler result of Training with no slot in progress becomes Idle,
// while a running slot gives Training whatever the handler said.
void SquadChampDisplayer::RefreshAnimation() {
    std::shared_ptr<SquadNetworkHandler> handler =
        _squadEvent ? _squadEvent->NetworkHandler() : nullptr;
    SquadAnimationState state = handler
                                    ? handler->GetAnimationState(_squadMember.lastContributionTime)
                                    : SquadAnimationState::Idle;
    if (IsPlayer()) {
        training::TrainingManager* training = training::TrainingManager::Instance();
        if (training && training->IsAnySlotInProgress())
            state = SquadAnimationState::Training;
        else if (state == SquadAnimationState::Training)
            state = SquadAnimationState::Idle;
    }
    // Runs before the animator check, so the machine is right even while the model is still
    // loading. The layer weights then follow when the skin-ready event calls this method again.
    TriggerSquadAnimation(state);
    engine::animation::Animator* animator = ChampAnimator();
    if (!animator) return;
    // The two layers exclude each other: a member on fire gets weights 0 and 1, any other member 1
    // and 0.
    animator->SetLayerWeight(0, _squadMember.isOnFire ? 0.f : 1.f);
    animator->SetLayerWeight(1, _squadMember.isOnFire ? 1.f : 0.f);
}

void SquadChampDisplayer::TriggerSquadAnimation(SquadAnimationState state) {
    _animationState = state;
    if (CharacterSkin* skin = characterSkin.Get()) skin->SetSquadAnimation(SkinState(state));
    // The machine's visibility hangs on the state alone, so each change of pose must come through
    // here to keep the two together.
    SetShown(machineTraining.Get(), state == SquadAnimationState::Training);
}

void SquadChampDisplayer::PlayReceiveOfferFeedback(const std::string& memberId) {
    // An emptied place has an empty user id, so without the first test an event with no member id
    // would match it.
    if (memberId.empty() || memberId != userId) return;
    if (engine::animation::Animator* animator = ChampAnimator())
        animator->SetTrigger(THANKS_TRIGGER);
    // The suffix brings its own leading space: a user name of "Player1" gives "Player1 says thank
    // you!".
    FlyText(social::screens::Text(_squadMember.profile.userName) + THANKS_SUFFIX);
    PlayEmoji(social::screens::Text(_squadMember.profile.favoriteMoji));
}

void SquadChampDisplayer::PlayEmoji(const std::string& emojiId) {
    emoji::EmojiInventoryManager* emojis = emoji::EmojiInventoryManager::Instance();
    emoji::EmojiPtr found;
    // A missing manager, an unknown id and a null result all end in the same log entry, and
    // nothing is dispatched.
    if (!emojis || !emojis->TryGetEmojiById(emojiId, found) || !found) {
        pellwick::logging::ZemLog::Error(LOG_EMITTER,
                                         "Could not find any emoji with id: " + emojiId);
        return;
    }
    events::EventBus* bus = Bus();
    if (!bus) return;
    EmojiDisplayEvent display;
    display.emojiItemData = std::make_shared<const game::EmojiItemData>(
        game::EmojiItemData{found->ItemID(), found->PrefabAssetRef().address});
    // The event carries this place's displayer along with the emoji, so its receiver can tell
    // which champ the emoji belongs to.
    display.displayer = emojiDisplayer;
    bus->DispatchEvent(display);
}

void SquadChampDisplayer::OnAnimatorUpdate(const std::string& shownUserId, CharacterSkinHolder*) {
    if (shownUserId == userId) RefreshAnimation();
}

void SquadChampDisplayer::ResetChampPosRot() {
    engine::Transform* parent = skinParent.Get();
    if (!parent) return;
    parent->SetLocalPosition(glm::vec3(0));
    // The first argument of glm's quaternion is w, so this is the identity, meaning no rotation.
    parent->SetLocalRotation(glm::quat(1, 0, 0, 0));
}

// Tests the skin's object first, since there is no animator to ask for until a model exists;
// callers treat null as "not yet".
engine::animation::Animator* SquadChampDisplayer::ChampAnimator() const {
    CharacterSkin* skin = characterSkin.Get();
    if (!skin || !skin->SkinObject()) return nullptr;
    return skin->TryGetTargetedAnimator();
}

// False without a skin component, so the flame launch, which waits while this is true, does not
// hang on a place without a champ.
bool SquadChampDisplayer::IsSettingSkin() const {
    CharacterSkin* skin = characterSkin.Get();
    return skin && skin->IsSettingSkin();
}

// Registers the scene references alone; the user id, member and subscription are filled at run
// time.
REGISTER_TYPE(SquadChampDisplayer) {
    using T = SquadChampDisplayer;
    type.Field("squadChampUI", &T::squadChampUI);
    type.Field("characterSkin", &T::characterSkin, engine::Optional);
    type.Field("skinParent", &T::skinParent, engine::Optional);
    type.Field("characterTransform", &T::characterTransform, engine::Optional);
    type.Field("machineTraining", &T::machineTraining, engine::Optional);
    type.Field("emojiDisplayer", &T::emojiDisplayer, engine::Optional);
}

}  // namespace game::liveevents
