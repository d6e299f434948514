/*
 * Runs a test scene where one champ moves along an endless track while a screen changes its
 * gadget, skin, speed and the terrain to come. The screen class holds the widgets and passes input
 * on through callbacks and a signal; the tester keeps the state. StartRoutine brings up services,
 * managers, track, champ and cards in that order, and Update then grows the track near its end.
 * GrowTrack and EquipGadget both replay a timeline computed from the tail of the track's sequence,
 * sharing the index and the gate where that tail begins.
 */
#include "race/tools/character_animations_tester.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/terrain/terrain_type.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/utf.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "inventory/rarity/rarity.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/behaviour/gadget_behaviours_manager.h"
#include "race/gadgets/graphics/gadget_state_activators.h"
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"
#include "race/generation/waygates/way_gate.h"
#include "race/opponents/character_data.h"
#include "race/opponents/opponent_skins.h"
#include "race/runtime/characters/champ_skins.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/character_movement.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/camera_manager.h"
#include "race/runtime/track/deterministic_character_movement.h"
#include "race/runtime/track/race_behavior.h"
#include "race/tools/camera_rotation.h"
#include "race/tools/infinite_race_generator.h"
#include "services/core/services_initializer.h"

namespace game {

// cardTemplate is the one field not marked optional, since each card is made from it. The other
// widgets may be absent, and the methods that use them check first.
REGISTER_TYPE(CharacterAnimationsTesterUI, engine::Behaviour) {
    type.FullName("CharacterAnimationsTesterUI");
    type.Field("loadingUI", &CharacterAnimationsTesterUI::loadingUI, engine::Optional);
    type.Field("speedSlider", &CharacterAnimationsTesterUI::speedSlider, engine::Optional);
    type.Field("animationDefaultMoveSpeedSlider",
               &CharacterAnimationsTesterUI::animationDefaultMoveSpeedSlider, engine::Optional);
    type.Field("gadgetLvlSlider", &CharacterAnimationsTesterUI::gadgetLvlSlider, engine::Optional);
    type.Field("speedText", &CharacterAnimationsTesterUI::speedText, engine::Optional);
    type.Field("defaultAnimationSpeedText", &CharacterAnimationsTesterUI::defaultAnimationSpeedText,
               engine::Optional);
    type.Field("gadgetsSection", &CharacterAnimationsTesterUI::gadgetsSection, engine::Optional);
    type.Field("skinsSection", &CharacterAnimationsTesterUI::skinsSection, engine::Optional);
    type.Field("biomesSection", &CharacterAnimationsTesterUI::biomesSection, engine::Optional);
    type.Field("gadgetCardsParent", &CharacterAnimationsTesterUI::gadgetCardsParent,
               engine::Optional);
    type.Field("skinCardsParent", &CharacterAnimationsTesterUI::skinCardsParent, engine::Optional);
    type.Field("biomeCardsParent", &CharacterAnimationsTesterUI::biomeCardsParent,
               engine::Optional);
    type.Field("selectedGadget", &CharacterAnimationsTesterUI::selectedGadget, engine::Optional);
    type.Field("biomeCardSprite", &CharacterAnimationsTesterUI::biomeCardSprite, engine::Optional);
    type.Field("biomeTitleFont", &CharacterAnimationsTesterUI::biomeTitleFont, engine::Optional);
    type.Field("biomeTitleMaterial", &CharacterAnimationsTesterUI::biomeTitleMaterial,
               engine::Optional);
    type.Field("speedMiltiplierUiBlocker", &CharacterAnimationsTesterUI::speedMiltiplierUiBlocker,
               engine::Optional);
    type.Field("speedMiltiplierUiTitle", &CharacterAnimationsTesterUI::speedMiltiplierUiTitle,
               engine::Optional);
    type.Field("gadgetLevelText", &CharacterAnimationsTesterUI::gadgetLevelText, engine::Optional);
    type.Field("speedMiltiplierCheckButton",
               &CharacterAnimationsTesterUI::speedMiltiplierCheckButton, engine::Optional);
    type.Field("speedMiltiplierUnCheckButton",
               &CharacterAnimationsTesterUI::speedMiltiplierUnCheckButton, engine::Optional);
    type.Field("saveButton", &CharacterAnimationsTesterUI::saveButton, engine::Optional);
    type.Field("cardTemplate", &CharacterAnimationsTesterUI::cardTemplate);
    type.Method("OnGadgetLevelSliderPointUp",
                &CharacterAnimationsTesterUI::OnGadgetLevelSliderPointUp);
    type.Method("OpenGadgetsSection", &CharacterAnimationsTesterUI::OpenGadgetsSection);
    type.Method("CloseGadgetsSection", &CharacterAnimationsTesterUI::CloseGadgetsSection);
}

// The first three fields are required. Of these, StartRoutine gives up without the champ or the
// track generator, but goes on without the screen.
REGISTER_TYPE(CharacterAnimationsTester, engine::Behaviour) {
    type.FullName("CharacterAnimationsTester");
    type.Field("characterAnimationsTesterUI",
               &CharacterAnimationsTester::characterAnimationsTesterUI);
    type.Field("infiniteRaceGenerator", &CharacterAnimationsTester::infiniteRaceGenerator);
    type.Field("character", &CharacterAnimationsTester::character);
    type.Field("biomes", &CharacterAnimationsTester::biomes, engine::Optional);
    type.Field("terrainButtons", &CharacterAnimationsTester::terrainButtons, engine::Optional);
    type.Field("unequipButton", &CharacterAnimationsTester::unequipButton, engine::Optional);
    type.Field("dragSurface", &CharacterAnimationsTester::dragSurface, engine::Optional);
    type.Method("ReEquipGadget", &CharacterAnimationsTester::ReEquipGadget);
    type.Method("UnEquipCurrentGadget", &CharacterAnimationsTester::UnEquipCurrentGadget);
    type.Method("SaveSpeedMultiplierPrefabSettings",
                &CharacterAnimationsTester::SaveSpeedMultiplierPrefabSettings);
    type.Method("ForceManagersStart", &CharacterAnimationsTester::ForceManagersStart);
    type.Method("UpdateTerrainByName", &CharacterAnimationsTester::UpdateTerrainByName);
}

namespace {

constexpr const char* NO_GADGET_TITLE = "No Gadget Equipped";
// Given to all four of the champ's speeds in the set-up, so its data favours none of them.
constexpr float CHAMP_SPEED = 8;
constexpr const char* DEFAULT_SKIN_ID = "skin_base_white";
// The distance between the champ and the last gate at which Update adds the next chunk.
constexpr float NEAR_END = 5;
// Paired by index with terrainButtons, and also the names under which the terrains are loaded from
// "Terrains/". Keep the order in step with the buttons.
const char* const kTerrainNames[] = {"run", "swim", "climb", "fly"};

/// The next chunk grows in faster at higher speeds, so that it is there before the champ.
float PreviewDuration(float baseSpeed) {
    // The cap gives 0.6 for speeds up to 10, and above that the time shrinks: speed 20 gives 0.3.
    // The floor of 0.001 keeps a speed of 0 from dividing by zero.
    return std::min(10 / std::max(baseSpeed, 0.001f), 1.0f) * 0.6f;
}

// Collects the live gates from first to the end of the track, first included. A null first means
// all of them; a first that isn't in the race gives an empty list.
std::vector<WayGate*> GatesFrom(const RaceBehavior& race, const WayGate* first) {
    std::vector<WayGate*> gates;
    bool found = first == nullptr;
    for (const auto& gate : race.wayGates) {
        if (!gate) continue;
        if (gate.Get() == first) found = true;
        if (found) gates.push_back(gate.Get());
    }
    return gates;
}

}  // namespace

// ---- Screen ---------------------------------------------------------------------------------

engine::SceneObject& CharacterAnimationsTesterUI::NewCard(const std::string& name,
                                                          engine::Transform* parent,
                                                          const std::string& sprite) {
    // Gadget, skin and biome cards all start as a copy of one template. Name, active state and
    // scale are set on the copy, so they don't depend on how the template was left.
    engine::SceneObject& card = engine::Addressables::Instantiate(cardTemplate, parent);
    card.SetName(name);
    card.SetActive(true);
    card.GetTransform().SetLocalScale({1, 1, 1});
    if (auto* image = card.GetComponent<engine::ui::Image>()) image->SetSprite(sprite);
    return card;
}

void CharacterAnimationsTesterUI::AddGadgetCard(const std::string& name, const std::string& sprite,
                                                std::function<void()> action) {
    engine::SceneObject& card = NewCard("GadgetEquipment_" + name, gadgetCardsParent.Get(), sprite);
    auto* button = card.GetComponent<engine::ui::Button>();
    // Without a button the card stays as a plain picture that can't be chosen.
    if (!button) return;
    // The callback keeps its own copies of the sprite and the action, because it runs long after
    // this call has returned. The action comes first, then the chosen picture is shown and the
    // section closes.
    button->onClick.Add(this, engine::CallbackKey(card.Name()), [this, sprite, action] {
        if (action) action();
        if (selectedGadget) {
            selectedGadget->SetSprite(sprite);
            selectedGadget->SetColor(engine::render::Color{1, 1, 1, 1});
        }
        if (gadgetsSection) gadgetsSection->SetActive(false);
    });
}

// Builds two nested cards from the same template: an outer one for the background and an inner one
// for the skin itself.
void CharacterAnimationsTesterUI::AddSkinCard(const std::string& skinId,
                                              const std::string& backgroundSprite,
                                              const std::string& skinSprite,
                                              std::function<void()> action) {
    engine::SceneObject& holder =
        NewCard("Skin " + skinId + "Holder", skinCardsParent.Get(), backgroundSprite);
    // The outer card comes with the template's button too; it is switched off so that only the
    // inner card takes the click.
    if (auto* button = holder.GetComponent<engine::ui::Button>()) button->SetInteractable(false);
    engine::SceneObject& skin = NewCard("Skin " + skinId, &holder.GetTransform(), skinSprite);
    skin.GetTransform().SetLocalPosition({0, 30, 0});
    if (auto* rect = skin.GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta({150, 150});
    if (auto* button = skin.GetComponent<engine::ui::Button>()) {
        button->onClick.Add(this, engine::CallbackKey(skin.Name()), [this, action] {
            if (action) action();
            if (skinsSection) skinsSection->SetActive(false);
        });
    }
}

// Nests the picture in a background card, as for skins, and lays a title over the picture. The
// click belongs to the picture.
void CharacterAnimationsTesterUI::AddBiomeCard(const std::string& name, const std::string& texture,
                                               std::function<void()> action) {
    engine::SceneObject& card = NewCard(name + "Card", biomeCardsParent.Get(), biomeCardSprite);
    engine::SceneObject& picture = NewCard("Biome : " + name, &card.GetTransform(), texture);
    if (auto* button = picture.GetComponent<engine::ui::Button>()) {
        button->onClick.Add(this, engine::CallbackKey(picture.Name()), [this, action] {
            if (action) action();
            if (biomesSection) biomesSection->SetActive(false);
        });
    }
    engine::SceneObject& title = engine::SceneObject::Create(
        name + " Title", engine::TypeOf<engine::ui::RectTransform>(), &picture.GetTransform());
    // The cast relies on the title having been created with a RectTransform just above.
    auto& rect = static_cast<engine::ui::RectTransform&>(title.GetTransform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    // The anchors span the whole picture, so this size is relative to it: the same height, and 60
    // narrower.
    rect.SetSizeDelta({-60, 0});
    auto& text = title.AddComponent<engine::ui::Text>();
    text.SetText(name);
    // Our text has one font; the title keeps it whatever `biomeTitleFont` names.
    text.SetHorizontalAlign(engine::text::HorizontalAlign::Center);
    text.SetVerticalAlign(engine::text::VerticalAlign::Bottom);
}

void CharacterAnimationsTesterUI::UpdateSpeedUI(float speed) {
    if (speedText) speedText->SetText(fmt::format("{:.1f}", speed));
}

void CharacterAnimationsTesterUI::UpdateDefaultAnimationSpeedTextUI(float speed) {
    if (defaultAnimationSpeedText) defaultAnimationSpeedText->SetText(fmt::format("{:.1f}", speed));
}

void CharacterAnimationsTesterUI::UpdateSpeedSliderUI(float value) {
    if (speedSlider) speedSlider->SetValue(value);
}

void CharacterAnimationsTesterUI::UpdateAnimationDefaultMoveSpeedSliderUI(float value) {
    if (animationDefaultMoveSpeedSlider) animationDefaultMoveSpeedSlider->SetValue(value);
}

void CharacterAnimationsTesterUI::UpdateGadgetLevelSliderUI(float value) {
    // Snaps the slider to whole levels. At level 3, a value of 3.4 or 3.5 stays at 3, while 3.6
    // goes to 4. The rounding of halves matters only for jumps: from 1 straight to 4.5 gives 4.
    if (std::abs(value - static_cast<float>(_currentGadgetLvlSliderValue)) > 0.5f) {
        _currentGadgetLvlSliderValue = engine::RoundToInt32(engine::RoundHalfToEven(value));
        UpdateGadgetLvlText(static_cast<float>(_currentGadgetLvlSliderValue));
    }
    if (gadgetLvlSlider) {
        // This runs inside the slider's own change callback, so notifying would call it again. It
        // is set even when the level hasn't changed, which pulls the handle back to the whole
        // number.
        gadgetLvlSlider->SetValueWithoutNotify(static_cast<float>(_currentGadgetLvlSliderValue));
    }
}

void CharacterAnimationsTesterUI::UpdateGadgetLvlText(float level) {
    if (gadgetLevelText) gadgetLevelText->SetText(fmt::format("{}", static_cast<int32_t>(level)));
}

// The level goes out on release and not during the drag, because each new level takes the gadget
// off and equips it again.
void CharacterAnimationsTesterUI::OnGadgetLevelSliderPointUp() {
    onGadgetLvlSliderUpdated.Invoke(_currentGadgetLvlSliderValue);
}

void CharacterAnimationsTesterUI::UpdateSpeedMultiplierUiTitle(const std::string& text) {
    if (speedMiltiplierUiTitle) speedMiltiplierUiTitle->SetText(text);
}

void CharacterAnimationsTesterUI::ShowSpeedMultiplierUI(bool show) {
    // The blocker covers the controls, so it is active exactly when they are not to be used.
    if (speedMiltiplierUiBlocker) speedMiltiplierUiBlocker->SetActive(!show);
}

void CharacterAnimationsTesterUI::UpdateSaveButton(bool interactable) {
    if (saveButton) saveButton->SetInteractable(interactable);
}

void CharacterAnimationsTesterUI::ShowLoadingUI(bool show) {
    if (loadingUI) loadingUI->SetActive(show);
}

void CharacterAnimationsTesterUI::OpenGadgetsSection() {
    if (gadgetsSection) gadgetsSection->SetActive(true);
}

void CharacterAnimationsTesterUI::CloseGadgetsSection() {
    if (gadgetsSection) gadgetsSection->SetActive(false);
}

// Presses the button instead of only changing its look, so the button's listeners run as well. For
// the tester that means UseAnimationSpeedMultiplier gets the same value that was just read from
// the activator.
void CharacterAnimationsTesterUI::UpdateSpeedMultiplierCheckBoxButton(bool check) {
    engine::ui::Button* button =
        check ? speedMiltiplierCheckButton.Get() : speedMiltiplierUnCheckButton.Get();
    if (button) button->Click();
}

// ---- Tester ---------------------------------------------------------------------------------

RaceManager* CharacterAnimationsTester::GetRaceManager() {
    // Looked up on first use and then kept. While there is no game manager the result is null, and
    // a later call tries again.
    if (!_lazyRaceManager) {
        if (GameManager* game = GameManager::Instance()) {
            _lazyRaceManager = game->GetManager<RaceManager>();
        }
    }
    return _lazyRaceManager.Get();
}

// Runs the set-up as a coroutine over several frames; Update does nothing until it has finished.
void CharacterAnimationsTester::Start() { _startRoutine = StartRoutine(); }

engine::Routine CharacterAnimationsTester::StartRoutine() {
    _isLoading = true;
    CharacterAnimationsTesterUI* ui = characterAnimationsTesterUI.Get();
    if (ui) ui->ShowLoadingUI(true);
    if (auto* services = pellwick::services::ServicesInitializer::Instance()) {
        co_await services->InitializeServices();
    }
    if (GameManager* game = GameManager::Instance()) {
        // The race manager and the track need the managers running, so the routine waits frame by
        // frame until the game reports it has started.
        game->OnStart();
        while (!GameManager::IS_STARTED) co_await engine::NextFrame{};
    }
    Character* champ = character.Get();
    InfiniteRaceGenerator* generator = infiniteRaceGenerator.Get();
    RaceManager* races = GetRaceManager();
    // Leaving here keeps _isLoading set, so Update goes on returning early and no cards or
    // listeners are added.
    if (!champ || !generator || !races) {
        engine::Log::Error("[Start] the test scene lacks its champ, track or race manager",
                           "CharacterAnimationsTester");
        co_return;
    }
    // The same "R" is used below for the race output, so that the first timeline matches the first
    // piece of track.
    RaceBehavior* race = generator->StartRaceGeneration("R");
    // Chooses the letter of the next chunk from the champ's own terrain and previews it, so there
    // is something to add at the first GrowTrack.
    if (TerrainType* terrain = champ->currentTerrain.Get()) UpdateTerrain(*terrain);
    // The champ runs in the default skin until a skin card picks another.
    std::shared_ptr<const SkinDto> skin = OpponentSkins::Find(DEFAULT_SKIN_ID);
    // Dressing can take several frames. The routine waits for it before it gives the champ its
    // data, starts the race and reads the animator's controller.
    ChampSkins::DressRacer(*champ, skin);
    while (ChampSkins::IsDressing(*champ)) co_await engine::NextFrame{};
    auto data = std::make_shared<CharacterData>(10000, 1, 1, 1, 1, 1, nullptr, 1, skin, "", "");
    data->SetSpeed(CHAMP_SPEED, CHAMP_SPEED, CHAMP_SPEED, CHAMP_SPEED);
    champ->SetLinkedCharacterData(data);
    champ->GetSceneObject().SetActive(true);
    if (race) {
        race->SetRace({engine::Ref<Character>(champ)});
        champ->StartRace(false);
        RaceOutput output = races->GetRaceOutput("R", {data});
        // One racer is passed in, and its timeline is read under key 0.
        if (const auto line = output.find(0); line != output.end() && !race->wayGates.empty()) {
            // The first chunk begins at the first gate; GrowTrack starts its replays from here
            // until a gadget is equipped.
            _lastChunkStartGate = race->wayGates.front();
            if (champ->deterministicCharacterMovement) {
                champ->deterministicCharacterMovement->StartResolution(
                    line->second, GatesFrom(*race, nullptr), output.raceData);
            }
        }
    }
    if (champ->characterAnimator) {
        // Kept so that RestoreChamp can put it back after a gadget or a skin has been changed.
        _intialCharacterAnimatorController =
            champ->characterAnimator->CharacterAnimatorController();
    }
    // The listeners added here on the champ are taken off again in OnDestroy; a new one needs its
    // counterpart there.
    champ->EventBus().AddListener(this, &CharacterAnimationsTester::OnTerrainEnter);
    if (champ->characterMovement) {
        champ->characterMovement->OnMoveUpdate.Add(this, &CharacterAnimationsTester::OnMoveUpdate);
    }
    champ->OnWayGateReachedEvent.Add(this,
                                     &CharacterAnimationsTester::UpdateCharacterMovementSpeed);
    generator->OnBeforeNewChunkGeneration.Add(this, "before chunk", [] {});
    generator->OnAfterNewChunkGeneration.Add(this, "after chunk", [] {});
    // The loading cover stays up until the cards and listeners exist.
    co_await InitUI();
    _isLoading = false;
    if (ui) ui->ShowLoadingUI(false);
}

engine::Routine CharacterAnimationsTester::InitUI() {
    CharacterAnimationsTesterUI* ui = characterAnimationsTesterUI.Get();
    if (!ui) co_return;
    if (EquipmentManager* gadgets = EquipmentManager::Instance()) {
        EquipmentManager::EquipmentList all = gadgets->GetAll();
        EquipmentManager::SortByRarity(all);
        for (const std::shared_ptr<Equipment>& gadget : all) {
            if (!gadget) continue;
            // The callback holds a shared pointer, so the gadget stays alive as long as its card
            // can be clicked.
            ui->AddGadgetCard(gadget->LocalizedDisplayName(), gadget->EquipmentCardIcon(),
                              [this, gadget] { EquipGadget(gadget); });
        }
    }
    std::vector<OpponentSkins::Candidate> skins = OpponentSkins::Candidates();
    // A stable sort keeps skins of the same sort order in the order they came in. A skin without a
    // rarity counts as 0.
    engine::StableSort(skins,
                       [](const OpponentSkins::Candidate& a, const OpponentSkins::Candidate& b) {
                           return (a.rarity ? a.rarity->RaritySortOrder() : 0) <
                                  (b.rarity ? b.rarity->RaritySortOrder() : 0);
                       });
    for (const OpponentSkins::Candidate& skin : skins) {
        // Either the candidate's rarity or the rarity it links to may be missing; the card then
        // gets an empty background sprite name.
        const Rarity* rarity = skin.rarity ? skin.rarity->RarityLink() : nullptr;
        ui->AddSkinCard(skin.id, rarity ? rarity->MiniSprite() : std::string(), skin.icon,
                        [this, worn = skin.skin] { EquipSkin(worn); });
    }
    ui->onGadgetLvlSliderUpdated.Add(this, &CharacterAnimationsTester::UpdateGadgetLevel);
    ui->UpdateGadgetLevelSliderUI(static_cast<float>(_currentGadgetLevel));
    ui->UpdateSpeedSliderUI(_characterBaseSpeed);
    ui->UpdateSpeedUI(_characterBaseSpeed);
    // No gadget is worn at first, so the multiplier controls are blocked and there is nothing to
    // save.
    ui->UpdateSpeedMultiplierUiTitle(NO_GADGET_TITLE);
    ui->ShowSpeedMultiplierUI(false);
    ui->UpdateSaveButton(false);
    // Connected last, so that the starting values set above don't come back through these
    // listeners as if the user had entered them.
    ListenToScreen();
    co_await engine::NextFrame{};
}

// Connects the widgets to the tester. Missing widgets are skipped, so a scene can leave out the
// controls it doesn't need.
void CharacterAnimationsTester::ListenToScreen() {
    CharacterAnimationsTesterUI* ui = characterAnimationsTesterUI.Get();
    if (!ui) return;
    if (ui->speedSlider) {
        ui->speedSlider->onValueChanged.Add(this, "speed", [this, ui](float speed) {
            SetCharacterSpeed(speed);
            ui->UpdateSpeedUI(speed);
        });
    }
    if (ui->animationDefaultMoveSpeedSlider) {
        ui->animationDefaultMoveSpeedSlider->onValueChanged.Add(
            this, "default speed", [this, ui](float speed) {
                UpdateAnimationDefaultMoveSpeed(speed);
                ui->UpdateDefaultAnimationSpeedTextUI(speed);
            });
    }
    if (ui->gadgetLvlSlider) {
        // Dragging only updates the shown level. The release callback below sends it on to
        // UpdateGadgetLevel.
        ui->gadgetLvlSlider->onValueChanged.Add(
            this, "level", [ui](float value) { ui->UpdateGadgetLevelSliderUI(value); });
        ui->gadgetLvlSlider->onRelease.Add(
            ui, &CharacterAnimationsTesterUI::OnGadgetLevelSliderPointUp);
    }
    if (ui->speedMiltiplierCheckButton) {
        ui->speedMiltiplierCheckButton->onClick.Add(this, "check",
                                                    [this] { UseAnimationSpeedMultiplier(true); });
    }
    if (ui->speedMiltiplierUnCheckButton) {
        ui->speedMiltiplierUnCheckButton->onClick.Add(
            this, "uncheck", [this] { UseAnimationSpeedMultiplier(false); });
    }
    // The rig sits below the champ and is connected straight to the drag surface, so drags don't
    // pass through the tester. Without a rig or a surface the view just doesn't turn.
    CameraRotation* rig =
        character ? character->GetComponentInChildren<CameraRotation>(true) : nullptr;
    if (DraggableImageUI* surface = dragSurface.Get(); surface && rig) {
        surface->onBeginDrag.Add(rig, &CameraRotation::StartRotate);
        surface->onDrag.Add(rig, &CameraRotation::UpdateRotationDelta);
        surface->onEndDrag.Add(rig, &CameraRotation::EndRotation);
    }
    // Stops at the shorter of the two lists. An empty slot is skipped but keeps its place, so the
    // buttons after it still get the right names.
    for (size_t i = 0; i < terrainButtons.size() && i < std::size(kTerrainNames); ++i) {
        if (!terrainButtons[i]) continue;
        const std::string name = kTerrainNames[i];
        terrainButtons[i]->onClick.Add(this, engine::CallbackKey(kTerrainNames[i]),
                                       [this, name] { UpdateTerrainByName(name); });
    }
}

void CharacterAnimationsTester::OnDestroy() {
    if (CharacterAnimationsTesterUI* ui = characterAnimationsTesterUI.Get()) {
        ui->onGadgetLvlSliderUpdated.Remove(this, &CharacterAnimationsTester::UpdateGadgetLevel);
    }
    if (Character* champ = character.Get()) {
        champ->EventBus().RemoveListener(this, &CharacterAnimationsTester::OnTerrainEnter);
        if (champ->characterMovement) {
            champ->characterMovement->OnMoveUpdate.Remove(this,
                                                          &CharacterAnimationsTester::OnMoveUpdate);
        }
        champ->OnWayGateReachedEvent.Remove(
            this, &CharacterAnimationsTester::UpdateCharacterMovementSpeed);
    }
    if (InfiniteRaceGenerator* generator = infiniteRaceGenerator.Get()) {
        // The chunk callbacks were added as lambdas under text keys, so they are removed by their
        // owner instead of by method.
        generator->OnBeforeNewChunkGeneration.RemoveAllOf(this);
        generator->OnAfterNewChunkGeneration.RemoveAllOf(this);
    }
}

void CharacterAnimationsTester::Update() {
    // While the scene starts or a skin is being put on, the champ may be only half set up, so
    // neither gadget nor track moves on.
    if (_isLoading) return;
    if (GadgetBehaviour* gadget = _gadgetBehaviour.Get()) {
        // The worn gadget gets its frame time from here, before the checks on the track, so it
        // advances even when there is no gate to measure against.
        gadget->ManualUpdate(static_cast<float>(engine::Clock::DeltaTime()));
    }
    Character* champ = character.Get();
    InfiniteRaceGenerator* generator = infiniteRaceGenerator.Get();
    RaceBehavior* race = generator ? generator->GetRaceBehavior() : nullptr;
    if (!champ || !race || race->wayGates.empty() || !race->wayGates.back()) return;
    const glm::vec3 end = race->wayGates.back()->GetTransform().Position();
    if (glm::distance(champ->GetTransform().Position(), end) <= NEAR_END) GrowTrack();
}

// Adds the next chunk and swaps the champ's timeline for a longer one without stopping it. The new
// timeline starts at the last chunk start, not at the champ, so the playback is moved on to the
// old time afterwards. Update has already checked that champ and generator exist, and this method
// relies on that.
void CharacterAnimationsTester::GrowTrack() {
    InfiniteRaceGenerator& generator = *infiniteRaceGenerator;
    Character& champ = *character;
    // The chunk on show is validated before the next one is previewed, and the sequence and gates
    // are read only after both.
    generator.ValidateNextChunkPreview();
    PreviewNext();
    RaceManager* races = GetRaceManager();
    RaceBehavior* race = generator.GetRaceBehavior();
    if (!races || !race) return;
    const std::string& all = generator.AllValidSequence();
    // Cuts off the part of the track before the replay's start: "RRS" with index 1 leaves "RS". A
    // negative index counts as 0, and one past the end leaves nothing, which ends the method
    // below.
    const std::string sequence =
        all.substr(std::min(static_cast<size_t>(std::max(_lastSequenceIndex, 0)), all.size()));
    if (sequence.empty()) return;
    RaceOutput output = races->GetRaceOutput(sequence, {champ.LinkedCharacterData()});
    const auto line = output.find(0);
    DeterministicCharacterMovement* playback = champ.deterministicCharacterMovement.Get();
    if (line == output.end() || !playback || line->second.empty()) return;
    // Time and position are read before anything moves; both are needed to find the champ's place
    // on the new timeline.
    const float time = playback->PlaybackTime();
    const glm::vec3 before = champ.GetTransform().Position();
    if (WayGate* start = _lastChunkStartGate.Get()) {
        // The champ goes to the gate where the new timeline begins, so that its position and the
        // first entry agree when the playback starts.
        champ.GetTransform().SetPosition(start->GetTransform().Position());
    }
    playback->StartResolution(line->second, GatesFrom(*race, _lastChunkStartGate.Get()),
                              output.raceData);
    playback->GotoPlaybackTime(time);
    const auto& entries = line->second;
    // Uses the last entry but one, or the sole entry when there is just one.
    const float speed = entries.size() >= 2 ? entries[entries.size() - 2].Speed : entries[0].Speed;
    // The longer timeline can place the champ ahead of where it stood; it only ever catches up,
    // since the playback cannot go back and the gates it would skip would never fire.
    const glm::vec3 now = champ.GetTransform().Position();
    // The track runs towards greater z, and a climb changes only y, so height decides when z is
    // equal.
    const bool behind = now.z < before.z || (now.z == before.z && now.y < before.y);
    // Turns the gap into extra playback time: 2 units behind at speed 8 adds 0.25 to the old time.
    // A speed of 0 would make that a division by zero, so the champ is left where it is.
    if (speed > 0 && behind) playback->GotoPlaybackTime(time + glm::distance(before, now) / speed);
}

void CharacterAnimationsTester::PreviewNext() {
    if (InfiniteRaceGenerator* generator = infiniteRaceGenerator.Get()) {
        // The letter is kept as one UTF-16 unit, while the generator takes UTF-8 text.
        generator->PreviewNextChunk(engine::ToUtf8(std::u16string(1, _nextSequence)),
                                    PreviewDuration(_characterBaseSpeed));
    }
}

// Picks the terrain of the next chunk, not of the ground under the champ. RestoreChamp and
// EquipGadget also use this choice as the champ's terrain.
void CharacterAnimationsTester::UpdateTerrain(TerrainType& terrain) {
    _currentTerrain = &terrain;
    const std::string name = terrain.Name();
    // The chunk letter is the first letter of the terrain's name in lower case, so "Swim" gives
    // 's'; an empty name gives 'r'. The cast to unsigned char is needed because tolower is
    // undefined for negative values.
    _nextSequence =
        name.empty()
            ? u'r'
            : static_cast<char16_t>(std::tolower(static_cast<unsigned char>(name.front())));
    PreviewNext();
}

void CharacterAnimationsTester::UpdateTerrainByName(const std::string& name) {
    // A name without a terrain resource changes nothing.
    if (auto* terrain = engine::Resources::Load<TerrainType>("Terrains/" + name)) {
        UpdateTerrain(*terrain);
    }
}

void CharacterAnimationsTester::SetCharacterSpeed(float speed) {
    // Remembered even without a champ: the value is applied again after gates, gadgets and skins,
    // and it also sets how fast previews grow.
    _characterBaseSpeed = speed;
    if (Character* champ = character.Get()) {
        if (champ->characterMovement) champ->characterMovement->SetSpeed(speed);
    }
}

// Puts the chosen speed back whenever a gate is reached; which gate it was doesn't matter.
void CharacterAnimationsTester::UpdateCharacterMovementSpeed(WayGate&) {
    SetCharacterSpeed(_characterBaseSpeed);
}

// Keeps the steps in time with the movement: at speed 12 with a default of 8 the animation plays
// at 1.5. While a gadget is equipped the animation speed is left alone.
void CharacterAnimationsTester::OnMoveUpdate(float speed) {
    Character* champ = character.Get();
    if (_isGadgetEquiped || !champ || !champ->characterAnimator || !champ->currentTerrain) return;
    const auto& defaults = champ->characterAnimator->AnimationDefaultMoveSpeeds();
    const auto found = defaults.find(champ->currentTerrain->Name());
    // A terrain without a default, or with one of 0 or less, keeps its present animation speed;
    // this also keeps the division valid.
    if (found == defaults.end() || found->second <= 0) return;
    champ->characterAnimator->SetCharacterAnimationSpeed(speed / found->second);
}

// Finds the chunk the champ is in by walking the sequence backwards from the track's end and
// undoing each chunk's length. Take "RrR" ending at z 50 with the champ at z 25: the last chunk
// starts at 30, the one before at 20, so the result is index 1 with a start at z 20. If no start
// lies behind the champ the result is -1, and chunkStart is the beginning of the whole sequence.
int32_t CharacterAnimationsTester::FindChunkStart(const std::u16string& sequence, glm::vec3 end,
                                                  glm::vec3 champ, glm::vec3& chunkStart) {
    // 20 divided by the square root of 2: a flight chunk is 20 long, at 45 degrees. The half chunk
    // is 10 long in the same way.
    constexpr float kFlyFull = 14.142136f;
    constexpr float kFlyHalf = 7.071068f;
    glm::vec3 point = end;
    // Counts down to 0 inside the condition, because an unsigned index can't go below zero to end
    // the loop.
    for (size_t i = sequence.size(); i-- > 0;) {
        switch (sequence[i]) {
            case u'R':
            case u'S':
                point.z -= 20;
                break;
            case u'r':
            case u's':
                point.z -= 10;
                break;
            case u'C':
                point.y -= 20;
                break;
            case u'c':
                point.y -= 10;
                break;
            case u'F':
                // Flight goes down as it goes forward, so walking it backwards goes up.
                point += glm::vec3(0, kFlyFull, -kFlyFull);
                break;
            case u'f':
                point += glm::vec3(0, kFlyHalf, -kFlyHalf);
                break;
            // An unknown letter adds no length but still counts as a place in the sequence.
            default:
                break;
        }
        // The comparison is strict, so a champ exactly on a border belongs to the chunk before it.
        // Height decides on climbs, where z doesn't change.
        if (point.z < champ.z || (point.z == champ.z && point.y < champ.y)) {
            chunkStart = point;
            return static_cast<int32_t>(i);
        }
    }
    chunkStart = point;
    return -1;
}

// Swaps the worn gadget and then recomputes the champ's timeline from the start of its current
// chunk, since the gadget and its level go into the race output. The checks before the swap leave
// the present gadget on if the new one can't be used. Later exits leave the new gadget on and the
// old timeline running.
void CharacterAnimationsTester::EquipGadget(std::shared_ptr<Equipment> gadget) {
    if (!gadget) return;
    _currentSelectedGadget = gadget;
    auto* behaviours = RunningManager<GadgetBehavioursManager>();
    GadgetBehaviour* stored = behaviours ? behaviours->BehaviourTemplate(*gadget) : nullptr;
    // The template's graphics serve as the saved state. Edits go to the equipped gadget, and the
    // save button compares the two.
    _currentSelectedGadgetPrefab = stored ? stored->GetGraphicGadgetBehaviour() : nullptr;
    if (!stored) return;
    Character* champ = character.Get();
    InfiniteRaceGenerator* generator = infiniteRaceGenerator.Get();
    RaceBehavior* race = generator ? generator->GetRaceBehavior() : nullptr;
    if (!champ || !race) return;

    // The old gadget has to go first: taking it off also resets the champ, which would undo part
    // of the new one's set-up.
    UnEquipCurrentGadget();
    GadgetBehaviour* behaviour =
        behaviours->EquipToCharacter(*champ, gadget, _currentGadgetLevel, true);
    if (!behaviour) return;
    _gadgetBehaviour = behaviour;
    if (GraphicGadgetBehaviour* graphics = behaviour->GetGraphicGadgetBehaviour()) {
        // An activator that becomes active reports to the tester, so that the screen can follow
        // it.
        for (const auto& activator : graphics->StateActivators()) {
            if (activator)
                activator->onEnter.Add(
                    this, &CharacterAnimationsTester::UpdateSpeedMultiplierOperability);
        }
    }
    // GetRaceOutput below is given this same data, so gadget and level must be stored before it is
    // called.
    if (const auto& data = champ->LinkedCharacterData()) {
        data->pickedGadget = gadget;
        data->gadgetLevel = _currentGadgetLevel;
    }
    if (TerrainType* terrain = _currentTerrain.Get()) {
        // Announces the chosen terrain again after the swap, so that the new gadget's listeners
        // can hear of it. The tester listens on the same bus and picks the activator to show.
        auto event = std::make_shared<RaceTerrainEvent>();
        event->terrain = terrain->terrain;
        champ->EventBus().DispatchEvent(event);
        champ->currentTerrain = terrain;
        if (champ->characterAnimator) champ->characterAnimator->SetMoveState(terrain->terrain);
    }
    SetCharacterSpeed(_characterBaseSpeed);
    // From here on OnMoveUpdate leaves the animation speed alone.
    _isGadgetEquiped = true;

    if (race->wayGates.empty() || !race->wayGates.back()) return;
    glm::vec3 chunkStart{0};
    const glm::vec3 before = champ->GetTransform().Position();
    const int32_t index =
        FindChunkStart(engine::ToUtf16(generator->AllValidSequence()),
                       race->wayGates.back()->GetTransform().Position(), before, chunkStart);
    // With no chunk found, the index from before stays in use.
    if (index >= 0) _lastSequenceIndex = index;
    RaceManager* races = GetRaceManager();
    if (!races) return;
    const std::string& all = generator->AllValidSequence();
    // The index counts UTF-16 units, while this text is cut in bytes. The two agree because the
    // chunk letters are plain ASCII; a letter outside it would break the cut.
    const std::string sequence =
        all.substr(std::min(static_cast<size_t>(_lastSequenceIndex), all.size()));
    if (sequence.empty()) return;
    RaceOutput output = races->GetRaceOutput(sequence, {champ->LinkedCharacterData()});
    const auto line = output.find(0);
    if (line == output.end() || line->second.empty()) return;
    WayGate* start = nullptr;
    // Searches from the end for the latest chunk start. The track's first gate is used if there is
    // none.
    for (auto gate = race->wayGates.rbegin(); gate != race->wayGates.rend(); ++gate) {
        if (*gate && (*gate)->gateType == GateType::ChunkStart) {
            start = gate->Get();
            break;
        }
    }
    if (!start) start = race->wayGates.front().Get();
    _lastChunkStartGate = start;
    champ->GetTransform().SetPosition(chunkStart);
    // The gate moves before its way point is refreshed and the race updated, so that both work
    // from the new position.
    start->GetTransform().SetPosition(chunkStart);
    start->RefreshWayPoint();
    generator->UpdateRaceBehaviour();
    DeterministicCharacterMovement* playback = champ->deterministicCharacterMovement.Get();
    if (!playback) return;
    playback->StartResolution(line->second, GatesFrom(*race, start), output.raceData);
    const float speed = line->second.front().Speed;
    // Brings the champ back to about where it stood: 12 units into the chunk at speed 8 is a time
    // of 1.5. At speed 0 it stays at the chunk's start.
    if (speed > 0) playback->GotoPlaybackTime(glm::distance(chunkStart, before) / speed);
    playback->DispatchEvents(line->second.front());
}

// Before any gadget has been chosen the pointer is null, and EquipGadget returns at once.
void CharacterAnimationsTester::ReEquipGadget() { EquipGadget(_currentSelectedGadget); }

void CharacterAnimationsTester::EquipSkin(std::shared_ptr<const SkinDto> skin) {
    // Stops a change still under way, so that two quick picks don't dress the champ at the same
    // time.
    _skinRoutine.Stop();
    _skinRoutine = EquipSkinRoutine(std::move(skin));
}

// Pauses Update through _isLoading while the champ is being dressed. The gadget comes off first
// and isn't put back; the chosen one can be restored with ReEquipGadget.
engine::Routine CharacterAnimationsTester::EquipSkinRoutine(std::shared_ptr<const SkinDto> skin) {
    Character* champ = character.Get();
    if (!champ || !skin) co_return;
    CharacterAnimationsTesterUI* ui = characterAnimationsTesterUI.Get();
    _isLoading = true;
    if (ui) ui->ShowLoadingUI(true);
    UnEquipCurrentGadget();
    ChampSkins::DressRacer(*champ, skin);
    while (ChampSkins::IsDressing(*champ)) co_await engine::NextFrame{};
    if (const auto& data = champ->LinkedCharacterData()) data->pickedSkin = skin;
    // Runs after the dressing has finished, because it sets the controller, move state and speed
    // that the champ is to keep.
    RestoreChamp();
    _isLoading = false;
    if (ui) ui->ShowLoadingUI(false);
}

// Gives the champ back its chosen terrain, its first animator controller and its speed. The move
// state is set after the controller, so that it applies to the one that stays.
void CharacterAnimationsTester::RestoreChamp() {
    Character* champ = character.Get();
    if (!champ) return;
    if (TerrainType* terrain = _currentTerrain.Get()) champ->currentTerrain = terrain;
    if (CharacterAnimator* animator = champ->characterAnimator.Get()) {
        if (_intialCharacterAnimatorController) {
            animator->SetCharacterAnimator(_intialCharacterAnimatorController);
        }
        if (_currentTerrain) animator->SetMoveState(_currentTerrain->terrain);
    }
    SetCharacterSpeed(_characterBaseSpeed);
}

void CharacterAnimationsTester::UnEquipCurrentGadget() {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    // Doing nothing without a gadget lets EquipGadget and the skin change call this freely.
    if (!behaviour) return;
    if (Character* champ = character.Get()) {
        // The champ lets go of the gadget and is reset before the gadget's object is destroyed
        // below.
        champ->UnEquipCurrentGadget();
        champ->ResetCharacter();
    }
    RestoreChamp();
    engine::Object::Destroy(&behaviour->GetSceneObject());
    _gadgetBehaviour = nullptr;
    _isGadgetEquiped = false;
    if (CharacterAnimationsTesterUI* ui = characterAnimationsTesterUI.Get()) {
        ui->UpdateSpeedMultiplierUiTitle(NO_GADGET_TITLE);
        ui->ShowSpeedMultiplierUI(false);
    }
    // These point into the gadget just removed and its template. _currentSelectedGadget is kept on
    // purpose, since ReEquipGadget and level changes need it.
    _currentSelectedGadgetStateActivator = nullptr;
    _currentSelectedGadgetStateActivatorPrefab = nullptr;
}

// The level is handed over when a gadget is equipped, so a change means equipping it again. With
// no gadget chosen it is just stored for the next one.
void CharacterAnimationsTester::UpdateGadgetLevel(int32_t level) {
    _currentGadgetLevel = level;
    EquipGadget(_currentSelectedGadget);
}

void CharacterAnimationsTester::SetAnimationVariantState(float variant) {
    // Equipping makes a new behaviour, so the variant has to be set afterwards; set before, it
    // would go with the old gadget.
    EquipGadget(_currentSelectedGadget);
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    GraphicGadgetBehaviour* graphics = behaviour ? behaviour->GetGraphicGadgetBehaviour() : nullptr;
    if (!graphics) return;
    for (const auto& activator : graphics->GraphicGadgetStateActivators()) {
        if (GraphicStateGadgetBehaviour* models =
                activator ? activator->StateGadgetBehaviour() : nullptr)
            models->_gadgetVariantState = static_cast<int32_t>(variant);
    }
}

// Changes the equipped gadget only, not its template, and does nothing while no activator is being
// followed.
void CharacterAnimationsTester::UseAnimationSpeedMultiplier(bool use) {
    GraphicGadgetStateActivator* selected = _currentSelectedGadgetStateActivator.Get();
    GraphicStateGadgetBehaviour* models = selected ? selected->StateGadgetBehaviour() : nullptr;
    if (!models) return;
    models->_applyAnimationMultiplier = use;
    RefreshSaveButton();
}

void CharacterAnimationsTester::UpdateAnimationDefaultMoveSpeed(float speed) {
    GraphicGadgetStateActivator* selected = _currentSelectedGadgetStateActivator.Get();
    GraphicStateGadgetBehaviour* models = selected ? selected->StateGadgetBehaviour() : nullptr;
    if (!models) return;
    models->_animationDefaultMoveSpeed = speed;
    RefreshSaveButton();
}

// The speeds are compared with a tolerance, so tiny rounding differences don't count as an edit.
// If either side is missing there is nothing to compare, and the save button stays off.
bool CharacterAnimationsTester::SettingsDiffer(const GraphicGadgetStateActivator* edited,
                                               const GraphicGadgetStateActivator* original) {
    const GraphicStateGadgetBehaviour* a = edited ? edited->StateGadgetBehaviour() : nullptr;
    const GraphicStateGadgetBehaviour* b = original ? original->StateGadgetBehaviour() : nullptr;
    if (!a || !b) return false;
    return a->ApplyAnimationMultiplier() != b->ApplyAnimationMultiplier() ||
           !engine::Approximately(a->AnimationDefaultMoveSpeed(), b->AnimationDefaultMoveSpeed());
}

void CharacterAnimationsTester::RefreshSaveButton() {
    if (CharacterAnimationsTesterUI* ui = characterAnimationsTesterUI.Get()) {
        ui->UpdateSaveButton(SettingsDiffer(_currentSelectedGadgetStateActivator.Get(),
                                            _currentSelectedGadgetStateActivatorPrefab.Get()));
    }
}

void CharacterAnimationsTester::ForceManagersStart() {
    if (auto* cameras = RunningManager<CameraManager>()) cameras->SafeStart();
}

// Finds the activator tied to the state the gadget is in now, matching the state builders by
// address. Without a gadget, graphics or a match the result is null, which FollowActivator
// accepts.
GraphicGadgetStateActivator* CharacterAnimationsTester::CurrentActivator() const {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    GraphicGadgetBehaviour* graphics = behaviour ? behaviour->GetGraphicGadgetBehaviour() : nullptr;
    if (!graphics) return nullptr;
    const AGadgetStateBuilder* current = behaviour->CurrentStateBuilder();
    for (const auto& activator : graphics->StateActivators()) {
        if (activator && activator->RelatedState() == current) return activator.Get();
    }
    return nullptr;
}

// True for an activator whose animation settings can be edited: it has models and is in the
// graphics' second list, not just among the state activators. True also means that the behaviour
// and its graphics exist, which FollowActivator relies on.
bool CharacterAnimationsTester::IsActivable(const GraphicGadgetStateActivator* activator) const {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    GraphicGadgetBehaviour* graphics = behaviour ? behaviour->GetGraphicGadgetBehaviour() : nullptr;
    if (!activator || !graphics || !activator->StateGadgetBehaviour()) return false;
    const auto& activable = graphics->GraphicGadgetStateActivators();
    return std::any_of(activable.begin(), activable.end(),
                       [activator](const auto& one) { return one.Get() == activator; });
}

// Makes an activator the one the screen edits, or clears the choice when it can't be edited. The
// title names it in both cases, so one can see which state the gadget is in even with the controls
// blocked.
void CharacterAnimationsTester::FollowActivator(GraphicGadgetStateActivator* activator) {
    CharacterAnimationsTesterUI* ui = characterAnimationsTesterUI.Get();
    const std::string gadgetName =
        _currentSelectedGadget ? _currentSelectedGadget->LocalizedDisplayName() : std::string();
    const bool shown = IsActivable(activator);
    if (ui) {
        // Terrain events can come before any gadget is chosen.
        if (!_currentSelectedGadget || !_gadgetBehaviour) {
            ui->UpdateSpeedMultiplierUiTitle(NO_GADGET_TITLE);
            ui->ShowSpeedMultiplierUI(false);
            _currentSelectedGadgetStateActivator = nullptr;
            return;
        }
        ui->UpdateSpeedMultiplierUiTitle(gadgetName + " : " +
                                         (activator ? activator->GetSceneObject().Name() : ""));
        ui->ShowSpeedMultiplierUI(shown);
    }
    if (!shown) {
        _currentSelectedGadgetStateActivator = nullptr;
        return;
    }
    _currentSelectedGadgetStateActivator = activator;
    // Cleared first, so that if no counterpart is found below, the new activator isn't compared
    // with the one before it.
    _currentSelectedGadgetStateActivatorPrefab = nullptr;
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    const auto& activable = behaviour->GetGraphicGadgetBehaviour()->GraphicGadgetStateActivators();
    const auto at = std::find_if(activable.begin(), activable.end(),
                                 [activator](const auto& one) { return one.Get() == activator; });
    if (GraphicGadgetBehaviour* prefab = _currentSelectedGadgetPrefab.Get()) {
        const auto& stored = prefab->GraphicGadgetStateActivators();
        // The equipped gadget and its template are paired by position, which relies on both lists
        // having the same order. The size check covers a template with fewer entries.
        const auto index = static_cast<size_t>(at - activable.begin());
        if (index < stored.size()) _currentSelectedGadgetStateActivatorPrefab = stored[index];
    }
    const GraphicStateGadgetBehaviour* models = activator->StateGadgetBehaviour();
    if (ui) {
        // Both activator references are already set at this point, because these calls can run the
        // widgets' listeners, which write to the followed activator and refresh the save button.
        ui->UpdateAnimationDefaultMoveSpeedSliderUI(models->AnimationDefaultMoveSpeed());
        ui->UpdateSpeedMultiplierCheckBoxButton(models->ApplyAnimationMultiplier());
    }
    RefreshSaveButton();
}

// The event's own terrain isn't used; the gadget's present state decides what to show.
void CharacterAnimationsTester::OnTerrainEnter(RaceTerrainEvent&) {
    FollowActivator(CurrentActivator());
}

void CharacterAnimationsTester::UpdateSpeedMultiplierOperability(
    GraphicGadgetStateActivator& activator) {
    Character* champ = character.Get();
    TerrainType* terrain = champ ? champ->currentTerrain.Get() : nullptr;
    // An activator without editable settings is followed only when the terrain has changed since
    // the last one. On the same terrain the screen therefore keeps the editable activator it
    // already shows.
    if (!IsActivable(&activator) && terrain == _previousTerrain.Get()) return;
    _previousTerrain = terrain;
    FollowActivator(&activator);
}

}  // namespace game
