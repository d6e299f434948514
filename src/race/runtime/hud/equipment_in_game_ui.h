#pragma once

#include <memory>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}
namespace engine::render {
class ParticleSystem;
}
namespace engine::ui {
class Image;
}

namespace game {

class Character;
class Equipment;
class EquipmentRaritySpecs;
class GadgetStackingUI;
class ResourceAssetCenter;
struct CharacterEndRaceEvent;
struct EquipmentInGameUIEvent;
namespace deterministic {
struct CompetitorInitEvent;
struct GadgetBonusSpeedEnterEvent;
struct GadgetBonusSpeedExitEvent;
}  // namespace deterministic

/// A scene object shown only for gadgets of one rarity.
struct RaritySceneObject {
    engine::Ref<engine::SceneObject> sceneObject;
    engine::Ref<EquipmentRaritySpecs> rarity;

    bool operator==(const RaritySceneObject&) const = default;
};

/// On the race screen, the player's gadget: its icon in its rarity frame with its tag, one look
/// at rest and one in use (while the gadget's speed state runs), sparks while one of the race's
/// modifiers strengthens it, and up arrows for a gadget that stacks. The player's racer sets
/// it up once a race; every listener it adds goes with the widget. Main thread only.
class EquipmentInGameUI : public engine::Behaviour {
public:
    /// Shows the gadget the racer races with; none hides the widget, but the racer's speed and
    /// end-of-race listeners are added all the same.
    void SetItem(std::shared_ptr<Equipment> gadget, Character* racer);
    /// The active look on true; the idle look on false.
    void SetState(bool active);
    /// The boost effect of a race modifier.
    void SetInGameFx(EquipmentInGameUIEvent event);
    void SetInGameFx(bool active);
    void OnGadgetStateEnter(deterministic::GadgetBonusSpeedEnterEvent& event);
    void OnGadgetStateExit(deterministic::GadgetBonusSpeedExitEvent& event);
    void OnCompetitorInitEvent(deterministic::CompetitorInitEvent& event);
    void OnCharacterEndRace(CharacterEndRaceEvent event);
    /// Takes the speed and end-of-race listeners off the racer's bus.
    void UnsubscribeEvents(Character* racer);
    static void SetActiveList(const std::vector<engine::Ref<engine::SceneObject>>& objects,
                              bool active);

    bool IsActiveLook() const { return _activeLook; }
    Character* CurrentCharacter() const { return _character.Get(); }

    engine::Ref<ResourceAssetCenter> resourceAssetCenter;
    std::vector<engine::Ref<engine::SceneObject>> inactiveSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> activeSceneObjects;
    std::vector<engine::Ref<engine::ui::Image>> equipmentIcon;
    std::vector<RaritySceneObject> raritySceneObjects;
    engine::Ref<engine::render::ParticleSystem> inGameFx;
    engine::Ref<GadgetStackingUI> gadgetStackingUI;
    engine::Ref<engine::ui::Image> tagImage;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(EquipmentInGameUI);

    void ShowLook(bool active);

    engine::Ref<Character> _character;
    /// Every racer whose bus carries this widget's listeners, to take them off at the end.
    std::vector<engine::Ref<Character>> _listenedRacers;
    bool _activeLook = false;
};

}  // namespace game
