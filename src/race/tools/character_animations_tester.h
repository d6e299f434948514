#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
class Transform;
namespace ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace ui
namespace animation {
struct AnimatorController;
}
}  // namespace engine

namespace game {

class Character;
class DraggableImageUI;
class Equipment;
class GadgetBehaviour;
class GraphicGadgetBehaviour;
class GraphicGadgetStateActivator;
class InfiniteRaceGenerator;
class RaceManager;
class SkinDto;
class RaceTerrainEvent;
class TerrainType;
class WayGate;

/// The screen of the champ test scene: gadget cards, the speed, level and animation-speed
/// controls and the loading panel. It only shows; the tester decides.
class CharacterAnimationsTesterUI : public engine::Behaviour {
public:
    /// A card "GadgetEquipment_" + `name` under the gadget cards; a tap runs `action`, shows the
    /// sprite as the selected gadget and closes the gadgets panel.
    void AddGadgetCard(const std::string& name, const std::string& sprite,
                       std::function<void()> action);
    /// A holder "Skin " + id + "Holder" with the skin's picture on it; a tap runs `action` and
    /// closes the skins panel.
    void AddSkinCard(const std::string& skinId, const std::string& backgroundSprite,
                     const std::string& skinSprite, std::function<void()> action);
    /// A card name + "Card" with its picture and title; a tap runs `action` and closes the
    /// biomes panel.
    void AddBiomeCard(const std::string& name, const std::string& texture,
                      std::function<void()> action);
    void UpdateSpeedUI(float speed);
    void UpdateDefaultAnimationSpeedTextUI(float speed);
    void UpdateSpeedSliderUI(float value);
    void UpdateAnimationDefaultMoveSpeedSliderUI(float value);
    /// Takes the slider's value as the level once it is more than half a level away.
    void UpdateGadgetLevelSliderUI(float value);
    void UpdateGadgetLvlText(float level);
    void OnGadgetLevelSliderPointUp();
    void UpdateSpeedMultiplierUiTitle(const std::string& text);
    void ShowSpeedMultiplierUI(bool show);
    void UpdateSaveButton(bool interactable);
    void ShowLoadingUI(bool show);
    /// Clicks the check button (true) or the uncheck button.
    void UpdateSpeedMultiplierCheckBoxButton(bool check);
    /// The gadgets panel, from its open and close buttons.
    void OpenGadgetsSection();
    void CloseGadgetsSection();
    int32_t CurrentGadgetLvlSliderValue() const { return _currentGadgetLvlSliderValue; }

    engine::Ref<engine::SceneObject> loadingUI;
    engine::Ref<engine::ui::Slider> speedSlider;
    engine::Ref<engine::ui::Slider> animationDefaultMoveSpeedSlider;
    engine::Ref<engine::ui::Slider> gadgetLvlSlider;
    engine::Ref<engine::ui::Text> speedText;
    engine::Ref<engine::ui::Text> defaultAnimationSpeedText;
    engine::Ref<engine::SceneObject> gadgetsSection;
    engine::Ref<engine::SceneObject> skinsSection;
    engine::Ref<engine::SceneObject> biomesSection;
    engine::Ref<engine::Transform> gadgetCardsParent;
    engine::Ref<engine::Transform> skinCardsParent;
    engine::Ref<engine::Transform> biomeCardsParent;
    engine::Ref<engine::ui::Image> selectedGadget;
    std::string biomeCardSprite;
    std::string biomeTitleFont;
    std::string biomeTitleMaterial;
    engine::Ref<engine::SceneObject> speedMiltiplierUiBlocker;
    engine::Ref<engine::ui::Text> speedMiltiplierUiTitle;
    engine::Ref<engine::ui::Text> gadgetLevelText;
    engine::Ref<engine::ui::Button> speedMiltiplierCheckButton;
    engine::Ref<engine::ui::Button> speedMiltiplierUnCheckButton;
    engine::Ref<engine::ui::Button> saveButton;
    /// The template of one card: an image with a button.
    std::string cardTemplate;
    engine::Signal<int32_t> onGadgetLvlSliderUpdated;

private:
    REFLECT(CharacterAnimationsTesterUI);

    engine::SceneObject& NewCard(const std::string& name, engine::Transform* parent,
                                 const std::string& sprite);

    int32_t _currentGadgetLvlSliderValue = 0;
};

/// The champ test scene: one champ runs for ever on a track that grows with the terrain it is
/// on, wearing any gadget at any level, so that its animations can be checked on every terrain.
/// The only place where a gadget's own machine is stepped, once a frame. Main thread only.
class CharacterAnimationsTester : public engine::Behaviour {
public:
    void SetCharacterSpeed(float speed);
    /// Puts `gadget` on the champ at the current level, on the chunk the champ stands in.
    void EquipGadget(std::shared_ptr<Equipment> gadget);
    void ReEquipGadget();
    void UnEquipCurrentGadget();
    void UpdateGadgetLevel(int32_t level);
    void SetAnimationVariantState(float variant);
    void UseAnimationSpeedMultiplier(bool use);
    void UpdateAnimationDefaultMoveSpeed(float speed);
    /// Writing the edited values back into the templates is an authoring tool's job.
    void SaveSpeedMultiplierPrefabSettings() {}
    void ForceManagersStart();
    /// The terrain the next chunks are made of; by name for the screen's terrain buttons.
    void UpdateTerrain(TerrainType& terrain);
    void UpdateTerrainByName(const std::string& name);
    /// Puts the skin on the champ, without its gadget, behind the loading panel until it is worn.
    void EquipSkin(std::shared_ptr<const SkinDto> skin);

    /// The start of the chunk the champ stands in, walking `sequence` back from `end`; the index
    /// of the letter whose chunk it is, or -1 when the walk never passes behind the champ.
    static int32_t FindChunkStart(const std::u16string& sequence, glm::vec3 end, glm::vec3 champ,
                                  glm::vec3& chunkStart);
    /// Whether the edited animation settings differ from the template's.
    static bool SettingsDiffer(const GraphicGadgetStateActivator* edited,
                               const GraphicGadgetStateActivator* original);

    bool IsLoading() const { return _isLoading; }
    bool IsGadgetEquiped() const { return _isGadgetEquiped; }
    GadgetBehaviour* EquippedBehaviour() const { return _gadgetBehaviour.Get(); }
    const std::shared_ptr<Equipment>& SelectedGadget() const { return _currentSelectedGadget; }
    int32_t CurrentGadgetLevel() const { return _currentGadgetLevel; }
    char16_t NextSequence() const { return _nextSequence; }

    engine::Ref<CharacterAnimationsTesterUI> characterAnimationsTesterUI;
    engine::Ref<InfiniteRaceGenerator> infiniteRaceGenerator;
    engine::Ref<Character> character;
    std::vector<std::string> biomes;
    /// The screen's buttons that pick the next chunks' terrain, in run, swim, climb, fly order.
    std::vector<engine::Ref<engine::ui::Button>> terrainButtons;
    engine::Ref<engine::ui::Button> unequipButton;
    /// The surface whose drags turn the camera rig found under the champ.
    engine::Ref<DraggableImageUI> dragSurface;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(CharacterAnimationsTester);

    engine::Routine StartRoutine();
    engine::Routine InitUI();
    engine::Routine EquipSkinRoutine(std::shared_ptr<const SkinDto> skin);
    RaceManager* GetRaceManager();
    void ListenToScreen();
    void OnTerrainEnter(RaceTerrainEvent& event);
    void UpdateSpeedMultiplierOperability(GraphicGadgetStateActivator& activator);
    void FollowActivator(GraphicGadgetStateActivator* activator);
    void OnMoveUpdate(float speed);
    void UpdateCharacterMovementSpeed(WayGate& gate);
    void PreviewNext();
    void GrowTrack();
    void RestoreChamp();
    GraphicGadgetStateActivator* CurrentActivator() const;
    bool IsActivable(const GraphicGadgetStateActivator* activator) const;
    void RefreshSaveButton();

    engine::Ref<RaceManager> _lazyRaceManager;
    engine::Ref<GadgetBehaviour> _gadgetBehaviour;
    engine::Ref<TerrainType> _currentTerrain;
    std::shared_ptr<Equipment> _currentSelectedGadget;
    engine::Ref<GraphicGadgetBehaviour> _currentSelectedGadgetPrefab;
    engine::Ref<GraphicGadgetStateActivator> _currentSelectedGadgetStateActivatorPrefab;
    engine::Ref<GraphicGadgetStateActivator> _currentSelectedGadgetStateActivator;
    std::shared_ptr<engine::animation::AnimatorController> _intialCharacterAnimatorController;
    engine::Ref<TerrainType> _previousTerrain;
    engine::Ref<WayGate> _lastChunkStartGate;
    float _characterBaseSpeed = 10;
    int32_t _lastSequenceIndex = 0;
    int32_t _currentGadgetLevel = 6;
    bool _isLoading = false;
    bool _isGadgetEquiped = false;
    char16_t _nextSequence = u'R';
    engine::Routine _startRoutine;
    engine::Routine _skinRoutine;
};

}  // namespace game
