#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "social/ui/friend_container.h"
#include "social/ui/player_profile_popup.h"
#include "ui/flow/payload.h"

namespace engine::ui {
class CanvasGroup;
}

namespace game::social {

/// What a squad row asks of the squad it belongs to; the squad event answers through its side of
/// the game server. Answers of the three calls are texts: empty on success, the server's message
/// otherwise.
class ISquadRowEvent {
public:
    virtual ~ISquadRowEvent() = default;
    virtual engine::Task<std::string> SendInvite(QuorvaneSocialProfile profile) = 0;
    virtual engine::Task<std::string> AcceptSquadInvite(QuorvaneSocialProfile inviter,
                                                        bool accept) = 0;
    /// The recommendation that takes the dismissed one's place, if any.
    virtual std::optional<QuorvaneSocialProfile> DismissRecommendation(
        const std::string& userId) = 0;
    /// The user ids the player has invited into the squad.
    virtual const std::vector<std::string>& sentInvitesId() const = 0;
    /// What opens the squad friends popup of this squad, with no invitations nor candidates.
    virtual uiflow::Payload SquadFriendsPopupParams() const = 0;
};

/// What a squad list knows of one of its rows, beside the friend row's own.
struct SquadInitParams : FriendContainerScrollableElement::InitParams {
    bool isLabel = false;
    std::string labelName;
    std::shared_ptr<ISquadRowEvent> squadEvent;
    bool canBeDismissed = false;
    bool isInvitation = false;
    int32_t contribution = 0;

    bool operator==(const SquadInitParams& other) const;
    std::string ToString() const override;
};

/// An add button of a squad row was pressed.
struct OnClickAddSquadProfileEvent : events::IEvent {};

/// A recommended player was dismissed and another took the row: the squad friends popup moves
/// the row from the old user id to the new one.
struct OnDismissRecommendationEvent : events::IEvent {
    std::shared_ptr<QuorvaneSocialProfile> oldProfile;
    std::shared_ptr<QuorvaneSocialProfile> newProfile;
};

/// One row of the squad screens: a section label, an empty slot that opens the squad friends
/// popup, or a coach with an add button (invite them, or accept their invitation) and a dismiss
/// button (refuse their invitation, or replace a recommended player with the next one). An
/// invitation sent shows as such. Outcomes are told in floating texts. Main thread only.
class SquadProfileContainer : public FriendContainer {
public:
    static constexpr const char* INVITE_SUCCESS = "Invite sent for user: {{USER_ID}}";
    static constexpr const char* PLAYER_JOINING = "{{USER_ID}} is joining the squad";
    static constexpr const char* DISMISS_INVITE = "Dismissed invite from: {{USER_ID}}";
    static constexpr const char* INVITE_FAILURE =
        "Error while sending invite for user: {{USER_ID}}: {{ERROR}}";
    static constexpr float FADE_DURATION = 0.2f;

    enum class HolderState : int32_t { Friend = 0, Label = 1, NoMoreRecommendations = 2 };

    /// The squad list's entry point.
    void Init(const SquadInitParams& params, bool canAccessFriendList);
    void Init(std::shared_ptr<QuorvaneSocialProfile> profile, bool canAccessFriendList,
              std::optional<int> index = std::nullopt) override;
    void OnClick() override;

    engine::Task<void> OnClickAdd();
    engine::Task<void> OnClickDismiss();
    engine::Task<void> DismissInvite();
    void DismissRecommendation();
    void UpdateProfile(std::shared_ptr<QuorvaneSocialProfile> next);
    void DisplayFlyingText(const std::string& text);
    void DisplayContribution(int32_t power);
    void ShowState(HolderState state);

    std::shared_ptr<ISquadRowEvent> SquadEvent;
    bool IsInvite() const { return _isInvite; }
    bool AlreadySent() const { return _alreadySent; }

    engine::Ref<engine::SceneObject> addFriendState;
    engine::Ref<engine::ui::CanvasGroup> friendCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> labelCanvasGroup;
    engine::Ref<engine::ui::Text> labelName;
    engine::Ref<engine::ui::CanvasGroup> buttonsCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> alreadySentCanvasGroup;
    engine::Ref<engine::ui::Button> addButton;
    engine::Ref<engine::ui::Button> dismissButton;
    engine::Ref<engine::ui::Text> contribution;
    engine::Ref<engine::SceneObject> holderBase;
    engine::Ref<engine::ui::CanvasGroup> noMoreRecommendationsCanvasGroup;

private:
    REFLECT(SquadProfileContainer);

    void SetButtonsPressable(bool pressable);
    void SetAlreadySent(bool sent);
    void AttachAdd();
    void AttachDismiss();
    std::string NameText(const char* format, const std::string& error = {}) const;

    bool _isInvite = false;
    bool _alreadySent = false;
};

}  // namespace game::social
