#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "liveevents/squad/squad_network_handler.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game {
class CharacterEmojiDisplayer;
class CharacterSkin;
class CharacterSkinHolder;
struct CharacterSkinSetReferencesEvent;
}  // namespace game
namespace game::rewards {
class MagnetIconAnimator;
class MagnetIconManager;
class ResourceDisplayer;
}  // namespace game::rewards

namespace game::liveevents {

class SquadTrainingEvent;

/// The floating label of one squad member: coach icon, name and flame count, with the fire
/// of a member on a streak. Its button opens the member's profile. Flames fly from it into the
/// squad gauge. Also shown without a champ behind it, on the squad's offer card and in the
/// stay-in-touch popup. Listens to the profile popup's closing from creation to destruction,
/// so that the player's own label follows a rename at once.
class SquadChampUI : public engine::Behaviour {
public:
    /// Shows `member` (the player's current profile when the member is the player).
    void DisplayFriend(const SquadMember& member, bool showFlameCount);
    /// Hides name, icon and flames and forgets the member.
    void DisplayAsEmpty();
    /// Shows or hides the fire; the shaken node shakes without end while it burns.
    void InitFire(bool onFire);
    void ToggleFire() { InitFire(!_isOnFire); }
    /// Flies `amount` icons of `sprite` from the label's start point to its end point; none
    /// without a launcher or for a negative amount.
    std::shared_ptr<rewards::MagnetIconAnimator> LaunchAnimation(int32_t amount,
                                                                 const std::string& sprite);
    void OnClickChamp();

    bool IsOnFire() const { return _isOnFire; }
    /// The member shown; none while the label is empty.
    const std::shared_ptr<SquadMember>& ShownMember() const { return _squadMember; }
    rewards::MagnetIconManager* MagneticLauncher() const { return magneticLauncher.Get(); }
    rewards::ResourceDisplayer* ResourceDisplayer() const { return resourceDisplayer.Get(); }

    engine::Ref<engine::ui::Text> playerNameHandler;
    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<rewards::MagnetIconManager> magneticLauncher;
    engine::Ref<engine::ui::Image> sprite;
    engine::Ref<engine::ui::Text> flameCount;
    engine::Ref<engine::Transform> startPosition;
    engine::Ref<engine::Transform> endPosition;
    engine::Ref<engine::ui::Button> clickChampButton;
    engine::Ref<engine::SceneObject> fireObject;
    engine::Ref<engine::Transform> shakeOnFire;
    float shakeIntensity = 5;
    /// Shown only while the label shows a member (the label itself, for a place of the camp).
    engine::Ref<engine::SceneObject> frame;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(SquadChampUI);

    void OnProfilePopupClosed();

    std::shared_ptr<SquadMember> _squadMember;
    std::shared_ptr<QuorvaneSocialProfile> _shownProfile;
    bool _isOnFire = false;
    bool _listening = false;
    bool _buttonBound = false;
};

/// One place of the squad scene: the member's champ in the member's skin, the training machine
/// and the member's label. A plain record of the currency animator's place list; its scene
/// references are set in the page's layout. Empty (`IsEmpty`) while it shows nobody.
class SquadChampDisplayer {
public:
    static constexpr const char* THANKS_TRIGGER = "Thanks";
    static constexpr const char* DEFAULT_SKIN_ID = "skin_base_white";
    static constexpr const char* THANKS_SUFFIX = " says thank you!";
    static constexpr const char* LOG_EMITTER = "SquadChampDisplayer";

    SquadChampDisplayer();
    SquadChampDisplayer(const SquadChampDisplayer& other);
    SquadChampDisplayer& operator=(const SquadChampDisplayer& other);
    ~SquadChampDisplayer();

    /// Shows `member` in the place: champ, machine, skin, label with flames, pose; listens to
    /// the member's thanks and to every champ model that becomes ready.
    void SetSceneProfile(const SquadMember& member, std::shared_ptr<SquadTrainingEvent> event);
    /// Fills the label of a member who just joined and pops it in.
    void PopFriendSceneUI(const SquadMember& member, std::shared_ptr<SquadTrainingEvent> event);
    /// Readies the place for a newcomer's arrival: champ shown in the profile's skin, no machine.
    void NewMemberJoinAnimationSetup(const QuorvaneSocialProfile& profile);
    void DisplayAsEmpty();
    /// The skin of that id in the catalogue, else the white base skin, in the idle pose.
    void SetSkin(const std::string& skinId);
    /// The member's pose from the training slots (the player) or the last contribution time.
    void RefreshAnimation();
    void TriggerSquadAnimation(SquadAnimationState state);
    void PlayEmoji(const std::string& emojiId);
    /// The champ thanks the player when `memberId` is the place's member.
    void PlayReceiveOfferFeedback(const std::string& memberId);
    void OnAnimatorUpdate(const std::string& userId, CharacterSkinHolder* skinHolder);
    /// Puts the champ back at its place, unturned.
    void ResetChampPosRot();

    bool IsEmpty() const { return _isEmpty; }
    void SetIsEmpty(bool empty) { _isEmpty = empty; }
    const std::string& UserId() const { return userId; }
    /// The champ's animator once its model is loaded; null before.
    engine::animation::Animator* ChampAnimator() const;
    bool IsSettingSkin() const;
    SquadAnimationState CurrentAnimationState() const { return _animationState; }

    engine::Ref<SquadChampUI> squadChampUI;
    engine::Ref<CharacterSkin> characterSkin;
    engine::Ref<engine::Transform> skinParent;
    engine::Ref<engine::SceneObject> characterTransform;
    engine::Ref<engine::SceneObject> machineTraining;
    engine::Ref<CharacterEmojiDisplayer> emojiDisplayer;
    std::string userId;

private:
    REFLECT(SquadChampDisplayer);

    class Listener;
    void Subscribe();
    void Unsubscribe();
    bool IsPlayer() const;

    std::shared_ptr<SquadTrainingEvent> _squadEvent;
    SquadMember _squadMember;
    engine::Owned<Listener> _listener;
    SquadAnimationState _animationState = SquadAnimationState::Idle;
    bool _isEmpty = true;
};

}  // namespace game::liveevents
