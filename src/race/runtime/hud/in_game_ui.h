#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/runtime/race_manager.h"
#include "ui/flow/ui_flow_behaviours.h"
#include "ui/flow/ui_ids.h"

namespace engine {
class SceneObject;
namespace animation {
class Animator;
class ClipPlayer;
}  // namespace animation
namespace ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

namespace ui {
class UIStateMachine;
}

class Character;
class ARaceRulesDisplayer;
class RaceBehavior;
class CameraManager;
class EquipmentInGameUI;
class PointerJoystickEvent;

/// Shows the player's rank during a race.
class PlayerPositionUI : public engine::Behaviour {
public:
    static constexpr const char* POSITION = "Position";

    /// The rank animation's integer and the translated "POSITION_n" of the racer's rank (1 for a
    /// racer not ranked yet).
    void UpdateUI(const Character& player);
    /// Looks up the "POSITION_n" texts of every rank of the largest field, kept until the terms
    /// change, and makes the glyphs of each rank of the racer's field as the rank's text would
    /// show them: the ranks a race goes through then show without a look-up or a new glyph.
    /// Done again for each race, since the atlas may have forgotten glyphs in between.
    void Prepare(const Character& player);

    engine::Ref<engine::ui::Text> playerPositionText;
    engine::Ref<engine::animation::Animator> positionAnimator;

private:
    REFLECT(PlayerPositionUI);

    void PrepareTexts();

    std::vector<std::string> _positionTexts;  // of rank 1 first
    uint64_t _termsRevision = 0;
    engine::Ref<RaceBehavior> _preparedFor;  // the race whose ranks' glyphs were made
};

/// The in-race page: the player's gadget, the player's rank, the camera and names buttons, and the
/// page's intro, league-name and end animations, played when the race manager asks. It has a
/// default layout and one with a minimap, chosen by the game configuration.
class InGameUI : public uiflow::AUIFlowBehaviour {
public:
    enum class UiMode : int32_t { Default = 0, MiniMap = 1 };

    static constexpr const char* ON_YOUR_GADGET_KEY = "ON_YOUR_GADGET";
    static constexpr const char* StartRaceTrigger = "StartRace";
    static constexpr const char* StartRaceTutoTrigger = "StartRaceTuto";
    static constexpr const char* StartRaceModifierTrigger = "StartRaceWithModifiers";
    static constexpr const char* EndRace = "EndRace";
    static constexpr const char* LeagueName = "LeagueName";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::InGamePage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void OnAnimatorTriggerred(RaceManager::AnimatorTrigger trigger);
    /// The length of the page's clip named after `clip`; 0 when the page has none.
    float GetAnimationDuration(RaceManager::AnimationClip clip);
    void OnPositionUpdated(Character& player);
    void OnCameraClick();
    void UpdateCameraSprite();
    void OnToggleNamesButtonClick();
    /// In a power-grind race, the first joystick record with the joystick held starts the
    /// race; the page then stops listening to the joystick.
    void PlayPointerJoytickEvent(PointerJoystickEvent& event);
    /// Plays the countdown sound.
    void Play();

    UiMode CurrentUiMode() const;
    const std::string& OnYourGadgetLocalized();

    std::vector<engine::Ref<EquipmentInGameUI>> equipmentsInGameUI;
    std::vector<engine::Ref<PlayerPositionUI>> playerPositionUI;
    engine::Ref<ui::UIStateMachine> uiStateMachine;
    std::vector<engine::Ref<engine::ui::Button>> cameraButton;
    std::vector<engine::Ref<engine::ui::Image>> cameraImage;
    std::string cameraFreeSprite;
    std::string cameraFollowSprite;
    engine::Ref<engine::ui::Button> toggleNamesButton;
    std::string countdownClipId;
    /// The rule cards of the intro; taken from the page's children (a feature's slot) when the
    /// page leaves it unset.
    engine::Ref<ARaceRulesDisplayer> raceIntroModifiersDisplayer;
    /// "Finish!", which pops up over the line at the player's finish.
    engine::Ref<engine::ui::Text> finishBanner;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(InGameUI);

    RaceManager* Manager() const;
    CameraManager* Cameras() const;
    size_t Layout() const { return static_cast<size_t>(CurrentUiMode()); }
    /// Plays the countdown's sound and prepares the ranks the race will show.
    void OnCountdownStart();
    /// The layout's gadget widget shows the player's gadget.
    void BindEquipmentWidget();
    /// The intro's cards: the player's modifiers, and an event race's restrictions.
    void ShowRaceRules();
    void StopListeningToJoystick();
    /// Readies the finish banner's drawing as the countdown starts.
    void PrepareFinishBanner();

    engine::Ref<engine::animation::Animator> _inGameAnimator;
    std::string _onYourGadgetLocalized;
    bool _listensToJoystick = false;
};

/// Sent on the game-wide bus by the names button; the names display shows or hides the names.
struct ToggleNamesDisplayEvent : events::IEvent {};

/// Puts a pooled screen element over the screen at its object's position (a collectible's count).
class SpawnUIElementFromPosition : public engine::Behaviour {
public:
    void SpawnUIElement(int32_t quantity);

    uiflow::UILayerIds layer = uiflow::UILayerIds::PageLayer;
    engine::Ref<engine::SceneObject> uiElement;
    glm::vec3 offset{0};
    float duration = 3;

private:
    REFLECT(SpawnUIElementFromPosition);
};

/// The cooldown of the cheer button.
class CheerUpManager : public engine::Behaviour {
public:
    void ResetCheerUp();
    void OnCheerUp() {}
    void UpdateUI();

    bool useCheerUp = true;
    float cheerUpCoolDown = 5;
    float lastCheerUp = 0;
    engine::Ref<engine::ui::Text> cooldownText;
    std::string cooldowTextSuffix = "s";
    std::string cooldowTextFilled = "Cheer!";
    bool useSlider = false;
    engine::Ref<engine::ui::Slider> cooldownSlider;
    engine::Ref<engine::ui::Image> cooldownFill;
    engine::Signal<> onCheerUpAvailable;
    engine::Signal<> onCheerUpNotAvailable;
    bool cheerUpAvailable = false;

protected:
    void Start() override { ResetCheerUp(); }
    void FixedUpdate() override { UpdateUI(); }

private:
    REFLECT(CheerUpManager);

    std::string localizedCooldownTextSuffix;
    std::string localizedCooldownTextFilled;
};

/// Event lobby panel shown while a race loads: it loops one clip, then plays another when ready.
class LoadingLobbyRacePanel : public engine::Behaviour {
public:
    void SetLoading(bool isLoading);
    bool IsLoading() const { return _isLoading; }

    engine::Ref<engine::animation::ClipPlayer> selfAnimation;
    std::string loadingStateAnimationName;
    std::string loadingCompleteAnimationName;

private:
    REFLECT(LoadingLobbyRacePanel);

    bool _isLoading = false;
};

}  // namespace game
