#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Image;
class ScrollView;
class Text;
}  // namespace engine::ui

namespace game::rewards {
class ResourceDisplayer;
}

namespace game {

namespace uiflow {
class GraphicUITheme;
class GraphicUIThemeApplier;
}  // namespace uiflow
namespace upgrader {
class PowerTrainingContainer;
}

class Character;
class PlayerNameHandler;
class RaceManager;

/// One player card of the race loading screen: the racer's name, coach icon, trophies, power and
/// gadget with its level.
class RaceLoadingCharacter : public engine::Behaviour {
public:
    static constexpr float TIMEOUT = 2.0f;

    /// Fills the card for `character` and shows it; the player's power is the total of
    /// `container` (the lobby's).
    void SetCharacter(Character& character, upgrader::PowerTrainingContainer* container = nullptr);
    void UpdatePowerText(Character& character,
                         upgrader::PowerTrainingContainer* container = nullptr);
    void UpdateGadgetUI(Character& character);
    void UpdateModifierUI(Character& character);

    engine::Ref<PlayerNameHandler> playerName;
    engine::Ref<engine::ui::Text> trophyText;
    engine::Ref<engine::ui::Text> powerText;
    engine::Ref<rewards::ResourceDisplayer> profileImage;
    engine::Ref<rewards::ResourceDisplayer> equipmentDisplayer;
    engine::Ref<engine::SceneObject> equipmentParent;
    engine::Ref<engine::ui::Text> itemLevelText;
    std::string itemLevelPrefix = "LVL";
    /// The racer's perk in a perk-choice event: its badge, and the badge's picture.
    engine::Ref<engine::SceneObject> modifierUI;
    engine::Ref<engine::ui::Image> modifierIcon;

protected:
    void Awake() override;

private:
    REFLECT(RaceLoadingCharacter);

    /// Waits, a frame at a time and for up to `TIMEOUT` seconds of frames, for the racer's
    /// modifier, then shows its badge.
    engine::Routine ModifierRoutine(engine::Ref<Character> character);

    engine::Routine _modifierWait;
};

/// The cards, counter and spinning mark of the race loading screen, revealing the racers one by
/// one while the race is prepared.
class RaceLoadingUI : public engine::Behaviour {
public:
    static constexpr const char* LOG_EMITTER = "RaceLoadingUI";

    void ResetCharacters();
    void ResetNbCharacterText() { SetNbCharacterText("0", "?"); }
    void SetNbCharacterText(const std::string& count, const std::string& max);
    /// The first hidden card; the last card when every card is shown.
    RaceLoadingCharacter* GetCharacter();
    /// Shows the screen and reveals the racers one by one.
    void SetUIWithCharacters(std::vector<engine::Ref<Character>> characters);

    engine::Ref<engine::ui::Text> nbPlayersText;
    /// Bounds of the random pause between two cards, seconds.
    glm::vec2 delayRange{0.1f, 0.9f};
    std::vector<engine::Ref<RaceLoadingCharacter>> characters;
    engine::Ref<engine::SceneObject> rotatingProgress;
    /// Degrees per fixed step.
    float rotationSpeed = 6;
    engine::Ref<engine::ui::ScrollView> resetScrollRect;
    /// Pause after the last card, seconds.
    float endTime = 2;
    std::string newPlayerClip;
    engine::Ref<uiflow::GraphicUIThemeApplier> graphicUIThemeApplier;
    /// The screen's look outside perk-choice events.
    engine::Ref<uiflow::GraphicUITheme> defaultGraphicUITheme;
    bool isLoading = false;

protected:
    void FixedUpdate() override;

private:
    REFLECT(RaceLoadingUI);

    engine::Routine RevealRoutine(std::vector<engine::Ref<Character>> racers);
    void ScrollToBottom();
    void PlayNewPlayer();

    engine::Routine _reveal;
};

/// The finding-players screen: opening it sets the current race up, reveals the racers, loads
/// the race sounds and, once the track is placed, starts the race's intro. A set-up that ends
/// without a track is logged and sends the player back to the main page.
class RaceLoading : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::FindingPlayer; }
    void OnOpen(const uiflow::Payload& payload) override;
    /// A player who left for another screen is not taken on to the race, nor sent home.
    void OnClose(const uiflow::Payload&) override { _loading.Stop(); }

    engine::Ref<RaceLoadingUI> _raceLoadingUI;

private:
    REFLECT(RaceLoading);

    engine::Routine LoadingRoutine();
    RaceManager* Manager() const;

    engine::Routine _loading;
};

}  // namespace game
