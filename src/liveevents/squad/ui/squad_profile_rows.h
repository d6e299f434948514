#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/events/event_bus.h"
#include "engine/animation/tween.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "liveevents/squad/squad_requests.h"
#include "social/ui/friend_container.h"
#include "social/ui/squad_profile_container.h"
#include "ui/flow/payload.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui
namespace game {
class RedDotUI;
}

namespace game::liveevents {

class SquadTrainingEvent;
struct SquadMember;

/// The squad row interface the social rows speak, answered by a squad training event through its
/// network handler. Shared by the rows of one squad list.
class SquadRowEvent : public social::ISquadRowEvent,
                      public std::enable_shared_from_this<SquadRowEvent> {
public:
    explicit SquadRowEvent(std::shared_ptr<SquadTrainingEvent> event) : _event(std::move(event)) {}

    engine::Task<std::string> SendInvite(QuorvaneSocialProfile profile) override;
    engine::Task<std::string> AcceptSquadInvite(QuorvaneSocialProfile inviter,
                                                bool accept) override;
    std::optional<QuorvaneSocialProfile> DismissRecommendation(const std::string& userId) override;
    const std::vector<std::string>& sentInvitesId() const override;
    uiflow::Payload SquadFriendsPopupParams() const override;

    const std::shared_ptr<SquadTrainingEvent>& Event() const { return _event; }

private:
    std::shared_ptr<SquadTrainingEvent> _event;
};

/// A received invitation's row is about to call the server, and has heard back.
struct OnLoadNeededEvent : events::IEvent {};
struct OnLoadFinishedEvent : events::IEvent {};


/// The stay-in-touch list's rows call the server.
namespace stay_in_touch {
struct OnLoadingStart : events::IEvent {};
struct OnLoadingFinish : events::IEvent {};
}  // namespace stay_in_touch

/// What the squad rows share: the squad they act for, and the press on the coach, which opens
/// their profile as seen from a squad.
class SquadRowBase : public social::FriendContainer {
public:
    void SetSquadEvent(std::shared_ptr<SquadTrainingEvent> event) { SquadEvent = std::move(event); }
    void OnClick() override;

    std::shared_ptr<SquadTrainingEvent> SquadEvent;

private:
    REFLECT(SquadRowBase);
};

/// A friend of the player in the squad friends popup: invite them, or see why not (already in
/// the squad, their squad is full, already invited, too few trophies).
class SquadProfileFriend : public SquadRowBase {
public:
    static constexpr const char* SQUAD_TROPHY_REQUIREMENT_KEY = "SQUAD_TROPHY_REQUIREMENT";

    enum class State : int32_t {
        Available = 0,
        AlreadySentInvitation = 1,
        FullTeam = 2,
        AlreadyInSquad = 3,
        NotEnoughTrophies = 4
    };
    struct StateHolder {
        State state = State::Available;
        std::vector<engine::Ref<engine::SceneObject>> objects;
        engine::Ref<engine::SceneObject> background;
    };

    void Init(std::shared_ptr<QuorvaneSocialProfile> profile, bool canAccessFriendList,
              std::optional<int> index = std::nullopt) override;
    void SetState(const SquadFriendCandidate& candidate);
    void SetState(State state);
    State CurrentState() const { return _state; }
    void DisplayNotEnoughTrophiesText(int32_t requiredTrophies);
    void PlaySendAnimation();
    engine::Task<void> OnClickAdd();

    engine::Ref<engine::ui::Button> addButton;
    std::vector<StateHolder> stateHolders;
    engine::Ref<engine::animation::ClipPlayer> letterAnimation;
    std::string letterClip;
    engine::render::Color notEnoughTrophiesColor = engine::render::Color::Rgb(0xFF4D5E);
    engine::render::Color enoughTrophiesColor = engine::render::Color::Rgb(0x5A6684);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(SquadProfileFriend);
    void OnFriendsPopupClosed(const uiflow::Payload& payload);

    engine::animation::Sequence _shake;
    State _state = State::Available;
    bool _hasState = false;
};

/// A squad invitation the player received: join the inviter's squad, or refuse.
class SquadProfileInvite : public SquadRowBase {
public:
    static constexpr const char* INVITE_FAILURE =
        "Error while accepting invite of user: {{USER_ID}}: {{ERROR}}";
    static constexpr const char* PLAYER_JOINING = "{{USER_ID}} is joining the squad";
    static constexpr const char* DISMISS_SUCCESS = "Dismissed invite from: {{USER_ID}}";
    static constexpr const char* DISMISS_FAILURE = "Error while dismissing invite from: {{USER_ID}}";

    void Init(std::shared_ptr<QuorvaneSocialProfile> profile, bool canAccessFriendList,
              std::optional<int> index = std::nullopt) override;
    engine::Task<void> Answer(bool accept);

    engine::Ref<engine::ui::Button> addButton;
    engine::Ref<engine::ui::Button> dismissButton;

private:
    REFLECT(SquadProfileInvite);
    void SetPressable(bool pressable);
};

/// A player the server suggests: invite them, or dismiss them for the next suggestion.
class SquadProfileRecommended : public SquadRowBase {
public:
    void Init(std::shared_ptr<QuorvaneSocialProfile> profile, bool canAccessFriendList,
              std::optional<int> index = std::nullopt) override;
    engine::Task<void> OnClickAdd();
    void OnClickDismiss();
    void UpdateProfile(std::shared_ptr<QuorvaneSocialProfile> next);

    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Button> dismissRecommended;
    engine::Ref<engine::ui::Button> addRecommended;

private:
    REFLECT(SquadProfileRecommended);
    void AttachButtons();
    void SetPressable(bool pressable);
};

/// A mate of the squad run just ended, whom the player may add as a friend.
class SquadProfileStayInTouch : public social::FriendContainer {
public:
    static constexpr const char* NEW_FRIEND_KEY = "FRIENDLIST_NEW_FRIEND";
    static constexpr const char* ERROR_KEY = "SEND_INVITE_ERROR";

    void Init(std::shared_ptr<QuorvaneSocialProfile> profile, bool canAccessFriendList,
              std::optional<int> index = std::nullopt) override;
    void SetContribution(int32_t value);
    engine::Task<void> OnClickAdd();

    engine::Ref<engine::SceneObject> alreadyFriendBackground;
    engine::Ref<engine::ui::Button> addButton;

private:
    REFLECT(SquadProfileStayInTouch);
};

/// A place of the squad: a member with their share, fire and a wake-up button when asleep, or a
/// free place with its add button and the letter of invitations waiting.
class SquadProfilePage : public SquadRowBase {
public:
    static constexpr const char* INVITE_SUCCESS = "Invite sent for user: {{USER_NAME}}";
    static constexpr const char* INVITE_FAILURE = "Error while sending invite for user: {{USER_NAME}}";
    static constexpr const char* CHEER_UP_ERROR_KEY = "CHEER_UP_ERROR";
    static constexpr const char* SENT_CHEER_ANALYTICS_KEY = "sent_cheer";

    void Init(std::shared_ptr<QuorvaneSocialProfile> profile, bool canAccessFriendList,
              std::optional<int> index = std::nullopt) override;
    void Init(const SquadMember& member, bool canAccessFriendList, std::optional<int> rank,
              int32_t pendingInvites);
    void ShowAsEmpty(int32_t pendingInvites, bool withAddButton);
    void InitFire(bool onFire);
    void DisplayRedDot(int32_t pendingInvites);
    void DisplayContribution(int32_t power);
    engine::animation::Sequence PopContribution(float fromScale, float toScale);
    engine::animation::Sequence UpdateRank(int rank);
    void SetProfileButton(bool enabled);
    void UpdateIsOnline(bool online);
    /// Opens the squad friends popup with the squad's candidates and invitations.
    engine::Task<void> OnClickEmpty();
    engine::Task<void> WakeUp();

    bool IsEmpty() const { return _isEmpty; }
    const std::shared_ptr<QuorvaneSocialProfile>& profile() const { return _friendProfile; }

    engine::Ref<engine::ui::CanvasGroup> emptyGroup;
    engine::Ref<engine::ui::CanvasGroup> friendCanvasGroup;
    engine::Ref<engine::ui::Text> contribution;
    engine::Ref<engine::ui::Button> addButtonEmpty;
    engine::Ref<engine::ui::Image> letterBackgroundImage;
    std::string hasInviteBackground;
    std::string hasNoInviteBackground;
    engine::Ref<RedDotUI> redDotUI;
    engine::Ref<engine::ui::Button> wakeUpButton;
    engine::Ref<engine::SceneObject> fireObject;
    engine::Ref<engine::SceneObject> addButtonObject;

protected:
    void OnDestroy() override;

private:
    REFLECT(SquadProfilePage);
    void ShowMember(std::optional<int> rank);
    void PrepareWakeUp();

    bool _isEmpty = false;
};

/// The squad rows' element of a pooled list: it makes the row from its template with the size and
/// scale the template had, and fills it again each time it comes into view.
class SquadContainerScrollableElement : public social::FriendContainerScrollableElement {
public:
    explicit SquadContainerScrollableElement(social::SquadInitParams params);

    glm::vec2 Size() const override { return OverrideSize; }
    engine::ui::RectTransform& Instantiate(engine::ui::RectTransform& parent) override;
    void OnBecameVisible(social::FriendListScrollerItem& item, int position) override;
    const social::SquadInitParams& SquadParams() const { return _squadParams; }
    /// The row shows this coach from its next filling on (a recommendation replaced in place).
    void SetProfile(std::shared_ptr<QuorvaneSocialProfile> profile) {
        _squadParams.friendProfile = std::move(profile);
    }

    glm::vec2 OverrideSize{0, 0};
    glm::vec3 OverrideScale{1, 1, 1};

    /// Every squad row object made for a list, and its row; kept for the process.
    static std::unordered_map<const engine::SceneObject*,
                              engine::Ref<social::SquadProfileContainer>>&
    SceneObjectToInstance();

private:
    social::SquadInitParams _squadParams;
};

/// The pooled item of a squad list: the friend list's.
using SquadFriendListScrollerItem = social::FriendListScrollerItem;

/// A pooled list of squad rows, over its own rectangle (its object's when none is set).
class SquadFriendListVerticalScroller : public social::FriendlistVerticalScroller {
public:
    engine::ui::RectTransform* OwnRect();

    engine::Ref<engine::ui::RectTransform> OwnRectTransform;

private:
    REFLECT(SquadFriendListVerticalScroller);
};

/// Writes `{{KEY}}`-style placeholders: every `from` in `text` becomes `to`.
std::string ReplaceAllIn(std::string text, const std::string& from, const std::string& to);

}  // namespace game::liveevents
