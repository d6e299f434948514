#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/events/event_bus.h"
#include "core/terrain/terrain.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"
#include "race/racers/racer.h"

namespace engine::ui {
class Image;
}

namespace game {

class CharacterData;
class RaceBehavior;
class WayGate;
class TerrainType;
class DeterministicCharacterMovement;
class CharacterMovement;
class CharacterBehaviour;
class CharacterAnimator;
class CharacterEmojiDisplayer;
class CharacterModifier;
class CharacterEquipmentGraphics;
class CharacterSkin;
class PlayerNameHandler;
class GadgetBehaviour;
class EquipmentInGameUI;
namespace social {
class QuorvaneSocialProfile;
}

/// One terrain's speed for a racer; a racer holds four, in the order run, swim, climb, fly.
struct CharacterTerrainSpeed {
    engine::Ref<TerrainType> terrain;
    float speed = 5;
};

/// The component on every racer's object, the player's champ and each opponent alike.
///
/// It links the racer's inputs (`LinkedCharacterData`), keeps its terrain speeds, its lane
/// (`characterID`), the gate it moves toward, the terrain it is on and its gadget, and carries
/// the racer's own `EventBus`, on which playback dispatches the racer's timeline events.
///
/// In a played-back race `DeterministicCharacterMovement` moves the object and the character
/// only holds state and answers queries. In a real-time race (`StartRace(true)`) the character
/// runs its own frame routine: it moves through `CharacterMovement`, or `CharacterBehaviour` in
/// a power-grind race, and handles the gates it reaches. Main thread only.
class Character : public ARacer {
public:
    static constexpr const char* YOUR_CHAMP_LOCA_KEY = "YOUR_CHAMP";
    static constexpr const char* LOG_EMITTER = "Character";
    static constexpr float CHANGE_TERRAIN_MINIMUM_DISTANCE = 4.0f;
    static constexpr float EMOJI_END_RACE_PROPORTION = 0.9f;

    /// The racer's own bus, made with the component and never replaced.
    events::EventBus& EventBus();
    const std::shared_ptr<CharacterData>& LinkedCharacterData() const override {
        return linkedCharacterData;
    }
    void SetLinkedCharacterData(std::shared_ptr<CharacterData> data);

    /// Activates the object and starts the set-up routine (skin, speeds, gadget, name tag,
    /// modifiers); `IsSettingCharacter` holds until it is done.
    void SetupCharacterForRace();
    bool IsSettingCharacter() const { return _isSettingCharacter; }

    /// Places the racer on `race` in lane `charaId`, at the start gate.
    void SetRace(RaceBehavior& race, int32_t charaId);
    /// Enters the start terrain and handles the start gate; with `startRealtime`, starts the
    /// racer's own frame routine (power grind, or a race that was not resolved).
    void StartRace(bool startRealtime);
    /// Back to the run terrain, no speed bonuses, no rotation.
    void ResetCharacter();
    /// Sends `CharacterEndRaceEvent`, clears the terrain and stops the racer's routines.
    void EndRace();

    /// Binds the in-race gadget widget to this racer's gadget, equipping it first if needed.
    void SetEquipmentUI(EquipmentInGameUI& widget);
    void UnEquipCurrentGadget();
    /// Shows or hides the name tag; hidden, the arrow is fully transparent.
    void SetName(bool active);

    /// 1 when no entry matches.
    float GetSpeedByTerrain(const TerrainType* terrain) const;
    const CharacterTerrainSpeed* GetTerrainSpeedByName(std::string_view name) const;
    TerrainType* GetTerrainFromWayGate(const WayGate& gate) const;
    void SetCharacterSpeed();
    /// The kind of the current terrain; NONE outside a race.
    TrackTerrain CurrentTrackTerrain() const;
    /// Distance run along the racer's lane; the largest float when not racing.
    float GetCurrentLengthDone() const;
    /// Scaled game seconds since the application started; only differences mean anything.
    float GetTimeSinceRaceStart() const;
    /// The timeline player's completion, 0 without one.
    float GetRaceCompletion() const;
    std::string ToString() const;

    // Real-time racing.
    void MoveStep(float deltaTime);
    bool HasArrivedToWayPoint() const;
    void OnWayGateReached(WayGate& gate);
    void SetState(TerrainType* terrain);
    void CheckEndEmoji();
    bool StartOnOtherTerrainThenRun() const;
    bool CheckNextWayGateAtMinimumDistance(WayGate* current, WayGate* next);

    // The player's inputs from the live game state.
    void SetPlayerCharacterData();
    void SetPlayerDataFromUpgrades();
    void SetSpeedsFromData();

    /// Milliseconds raced in real time.
    int64_t MsSinceRaceStart() const { return msSinceRaceStart; }
    const std::vector<engine::Ref<WayGate>>& NextGates() const { return _nextGates; }
    GadgetBehaviour* CurrentGadgetBehaviour() const { return currentGadgetBehaviour.Get(); }
    GadgetBehaviour* GetGadgetBehaviour() const { return gadgetBehaviour.Get(); }
    /// The behaviour put on this racer, also kept as the equipped one.
    void SetGadgetBehaviour(engine::Ref<GadgetBehaviour> behaviour);
    PlayerNameHandler* GetPlayerNameHandler() const { return playerNameHandler.Get(); }
    engine::render::Color CurrentArrowColor() const { return currentArrowColor; }

    engine::Ref<CharacterEquipmentGraphics> characterEquipmentGraphics;
    engine::Ref<CharacterMovement> characterMovement;
    engine::Ref<DeterministicCharacterMovement> deterministicCharacterMovement;
    engine::Ref<CharacterBehaviour> characterBehaviour;
    engine::Ref<CharacterAnimator> characterAnimator;
    engine::Ref<CharacterEmojiDisplayer> emojiDisplayer;
    engine::Ref<CharacterSkin> characterSkin;
    engine::Ref<CharacterModifier> characterModifier;

    bool isPlayer = false;
    int32_t characterID = 0;
    engine::Ref<TerrainType> currentTerrain;
    engine::Ref<WayGate> currentWayGate;
    engine::Ref<RaceBehavior> currentRace;
    std::vector<CharacterTerrainSpeed> characterTerrainSpeeds;
    int32_t previousPosition = 0;
    int32_t currentPosition = 0;
    float currentRaceProportion = 0;
    bool isRacing = false;
    float gateDistanceDone = 0;

    /// Raised with the racer when it is placed on a track; bound in data too.
    engine::Signal<Character&> onSetRaceEvent;
    engine::Signal<RaceBehavior&> setRaceBehaviourSet;
    /// Raised when the racer passes the end gate.
    engine::BoundEvent onCharacterFinishedRace;
    /// Raised whenever the gate the racer moves toward changes.
    engine::Signal<WayGate&> newWaygate;
    /// Fires once a real-time racer has dealt with a gate.
    engine::Signal<WayGate&> OnWayGateReachedEvent;

    engine::Ref<PlayerNameHandler> playerNameHandler;
    engine::Ref<engine::ui::Image> arrow;
    engine::render::Color arrowColor = engine::render::Color::Rgb(0xFFFFFF);
    bool triedDisplayingEndRaceEmoji = false;
    /// Refreshed from the social service each time this racer is switched on; stays empty when
    /// that service holds no profile for the player.
    std::shared_ptr<social::QuorvaneSocialProfile> userProfile;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(Character);

    engine::Routine SetupRoutine();
    engine::Routine IdleAfterSetup();
    engine::Routine RealtimeRoutine();
    void OnCountdownStart();
    void StopRoutines();
    float LaneLength(const WayGate& gate) const;
    glm::vec3 LanePosition(const WayGate& gate) const;

    std::unique_ptr<events::EventBus> _eventBus;
    std::shared_ptr<CharacterData> linkedCharacterData;
    engine::Ref<GadgetBehaviour> gadgetBehaviour;
    engine::Ref<GadgetBehaviour> currentGadgetBehaviour;
    engine::render::Color currentArrowColor = engine::render::Color::Rgb(0xFFFFFF);
    int64_t msSinceRaceStart = 0;
    bool _isSettingCharacter = false;
    bool _subscribedToCountdown = false;
    std::vector<engine::Ref<WayGate>> _nextGates;
    std::vector<engine::Routine> _routines;
};

}  // namespace game
