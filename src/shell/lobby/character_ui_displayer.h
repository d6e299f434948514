#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/terrain/terrain.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/runtime/characters/champ_display.h"
#include "race/runtime/characters/character_animator.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class Character;
class CharacterSkinHolder;
class CharacterUIDisplayEvent;
class Equipment;
class SkinDto;
struct CharacterUpdateEvent;

/// A camera place for the menu champ while it holds one of `equipments` (gadget string ids).
struct CharacterDisplayerCameraSettings {
    std::vector<std::string> equipments;
    engine::Ref<engine::Transform> camPreset;
    glm::vec3 offset{0};
};

/// A camera place for the menu champ while it strikes an idle pose.
struct CharacterSpecialAnimationCameraSettings {
    IdleType animationType = IdleType::NONE;
    engine::Ref<engine::Transform> camPreset;
    glm::vec3 offset{0};
};

/// Where the champ stands in the frame while it shows a perma-boost of a terrain.
struct PermaBoostUITerrainParameters {
    TrackTerrain terrainType = TrackTerrain::NONE;
    glm::vec3 offsetPerTerrain{0};
};

/// The champ of the menus: it takes the gadget the lobby picked (or none), an idle pose and an
/// animator trigger, and the camera that films it moves to the place set for that gadget or
/// pose. It answers `CharacterUpdateEvent`, and the plain displays of `CharacterUIDisplayEvent`
/// (a gadget, or a skin without a perma-boost); hiding and the perma-boost showcase belong to the
/// view's `CharacterUIDisplay`. It listens while it is enabled, that is while its view is lent to
/// a screen. Main thread only.
class CharacterUIDisplayer : public AChampDisplay {
public:
    static constexpr const char* LOG_EMITTER = "CharacterUIDisplayer";

    void ListenToEvent(bool listen);
    bool IsListeningToEvent() const { return isListeningToEvent; }

    /// The current skin, the gadget and the plain idle.
    void DisplayCharacter(std::shared_ptr<Equipment> equipment);
    void DisplayCharacter(std::shared_ptr<const SkinDto> skin, std::shared_ptr<Equipment> equipment,
                          IdleType idleType, const std::string& trigger) override;
    void ResetSkin() override;
    void ShowCharacter();
    void SetDefaultCamSettings();
    void PlayWinAnimation();
    void UpdateCharacterFromGameData(CharacterUpdateEvent event);
    void OnCharacterDisplayEvent(CharacterUIDisplayEvent& event);

    /// The gadget the champ holds now, if any.
    const std::shared_ptr<Equipment>& PickedGadget() const { return _pickedGadget; }

    /// A race character carries the gadget's behaviour and its menu pose; without one the champ
    /// wears the gadget's look alone (its models on its bones) and takes the camera place.
    engine::Ref<Character> character;
    engine::Ref<CharacterAnimator> characterAnimator;
    std::vector<CharacterDisplayerCameraSettings> lobbyCamSettings;
    std::vector<CharacterSpecialAnimationCameraSettings> specialAnimationSettings;
    /// Slot i - 1 frames a perma-boost of terrain i (run 1, swim 2, climb 3, fly 4).
    std::vector<engine::Ref<engine::Transform>> permaBoostTerrainCams;
    std::vector<PermaBoostUITerrainParameters> permaBoostUITerrainParameters;
    engine::Ref<engine::Transform> offsetTransform;
    engine::Ref<engine::Transform> camTransform;
    engine::Ref<engine::Transform> defaultCamTransform;
    bool shouldListenToEvent = true;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(CharacterUIDisplayer);

    void SetupCamTransform(const engine::Transform* preset);
    void SetLobbyCamSettings(const Equipment& equipment);
    void SetIdleCamera(IdleType idleType);
    /// The camera place for a perma-boost's terrain; the default one for a terrain without a slot
    /// (none among them).
    void SetPermaBoostCamSettings(TrackTerrain terrain);
    glm::vec3 GetOffsetPerTerrain(TrackTerrain terrain) const;
    void UnEquip();
    engine::Routine SetEquipmentGraphicsRoutine();
    /// Puts the picked gadget's look on the model the champ wears now.
    void WearGadgetLook();
    void TakeOffGadgetLook();
    /// A new skin's model comes without the look the last one wore.
    void OnSkinWorn(CharacterSkinHolder* holder);

    bool isListeningToEvent = false;
    std::shared_ptr<Equipment> _pickedGadget;
    engine::Routine _equipRoutine;
    std::vector<engine::Ref<engine::SceneObject>> _gadgetLook;
};

}  // namespace game
