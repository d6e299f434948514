/*
 * Draws the power panel: a total read from the training manager, and lines that each show a number
 * cached from their own training. The panel chooses lines by terrain name, by position or all
 * together, and each line applies its own text, colours and icon. Amounts are added to the cached
 * number, so it has to be filled first; enabling the panel does that, at once or when the manager
 * starts. For a level-up, the lines are first set back to the earlier levels and then counted up
 * by the amounts gained.
 */
#include "progression/training/player_training_informations_ui.h"

#include "core/terrain/terrain_type.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "progression/training/training_assets.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"

namespace game::training {
namespace {

TrainingManager* Trainings() { return TrainingManager::Instance(); }

}  // namespace

// ---- Power panel ------------------------------------------------------------------------------

void PlayerTrainingUiSlot::SetLook(size_t index) {
    // Each list is checked on its own, so a line set up with fewer entries keeps the look it
    // already has for that part. With a single label colour, for example, the highlighted look
    // leaves the text colour alone and can still change the icon.
    if (trainingLevelText && index < trainingLevelLabelColors.size())
        trainingLevelText->SetColor(trainingLevelLabelColors[index]);
    if (trainingIcon && index < trainingIconColors.size())
        trainingIcon->SetColor(trainingIconColors[index]);
    if (trainingIcon && index < sprites.size() && !sprites[index].empty())
        trainingIcon->SetSprite(sprites[index]);
    // The plus text is visible in the highlighted look alone. Writing its words does not show it,
    // and returning to the normal look hides it without clearing them.
    if (plusText) plusText->GetSceneObject().SetActive(index == 1);
}

void PlayerTrainingUiSlot::InitCachedValue() {
    // Without a linked training the line keeps the number it had.
    if (playerTraining) _cachedValue = playerTraining->Level();
}

void PlayerTrainingUiSlot::UpdateInformations() {
    InitCachedValue();
    if (trainingLevelText) trainingLevelText->SetText(std::to_string(_cachedValue));
    SetDefaultColor();
}

void PlayerTrainingUiSlot::SetDefaultColor() { SetLook(0); }

void PlayerTrainingUiSlot::SetActiveColor() { SetLook(1); }

void PlayerTrainingUiSlot::UpdateSpecificAmount(int32_t amount) {
    // The base is the number on show, not the training's level, so repeated calls add up. From 7,
    // an amount of 3 shows "10" with "+3" and keeps 10; a further 2 then shows "12" with "+2".
    if (trainingLevelText) trainingLevelText->SetText(std::to_string(_cachedValue + amount));
    SetActiveColor();
    SetPlusText(amount);
    _cachedValue += amount;
}

void PlayerTrainingUiSlot::ShowLevel(int32_t level) {
    _cachedValue = level;
    if (trainingLevelText) trainingLevelText->SetText(std::to_string(_cachedValue));
    SetDefaultColor();
}

void PlayerTrainingUiSlot::SetPlusText(int32_t amount) {
    if (plusText) plusText->SetText("+" + std::to_string(amount));
}

void PlayerTrainingInformationsUi::OnEnable() {
    TrainingManager* trainings = Trainings();
    if (trainings && trainings->IsStarted()) {
        InitLines();
    } else if (trainings && !_waitsForManager) {
        // The flag stops a second registration when the panel is disabled and enabled again before
        // the manager has started.
        _waitsForManager = true;
        trainings->AddOnStartEvent(StartCallback(this, &PlayerTrainingInformationsUi::InitLines));
    }
}

void PlayerTrainingInformationsUi::OnDestroy() {
    if (!_waitsForManager) return;
    // A panel destroyed while still waiting must withdraw its callback, or the manager would later
    // call into an object that is gone.
    if (TrainingManager* trainings = Trainings())
        trainings->RemoveOnStartEvent(
            StartCallback(this, &PlayerTrainingInformationsUi::InitLines));
}

void PlayerTrainingInformationsUi::InitLines() {
    // Runs either straight from enabling or as the manager's start callback. Only the second case
    // has something to unregister, and clearing the flag keeps destruction from removing it again.
    if (_waitsForManager) {
        _waitsForManager = false;
        if (TrainingManager* trainings = Trainings())
            trainings->RemoveOnStartEvent(
                StartCallback(this, &PlayerTrainingInformationsUi::InitLines));
    }
    // Fills the cached numbers only; the texts stay as they are until a refresh or a level-up
    // writes them.
    for (const auto& line : _playerTrainingUiSlots) {
        if (line) line->InitCachedValue();
    }
}

void PlayerTrainingInformationsUi::UpdateInformations() {
    UpdatePlayerPower();
    for (const auto& line : _playerTrainingUiSlots) {
        if (line) line->UpdateInformations();
    }
}

void PlayerTrainingInformationsUi::UpdatePlayerPower() {
    TrainingManager* trainings = Trainings();
    if (trainings && _playerOverallPowerLevelText)
        _playerOverallPowerLevelText->SetText(std::to_string(trainings->GetTotalPower()));
}

void PlayerTrainingInformationsUi::SetPlayerPower(float power) {
    // The fraction is dropped, not rounded: 12.9 shows "12".
    if (_playerOverallPowerLevelText)
        _playerOverallPowerLevelText->SetText(std::to_string(static_cast<int32_t>(power)));
}

void PlayerTrainingInformationsUi::UpdateSpecificAmount(const std::string& terrainName,
                                                        int32_t amount) {
    // Clearing every line first leaves only the lines matched by this call highlighted. Cached
    // numbers survive the reset, and the total is not touched.
    SetDefaultColor();
    for (const auto& line : _playerTrainingUiSlots) {
        PlayerTraining* training = line ? line->GetPlayerTraining() : nullptr;
        if (training && training->LinkedTerrain() &&
            training->LinkedTerrain()->Name() == terrainName)
            line->UpdateSpecificAmount(amount);
    }
}

void PlayerTrainingInformationsUi::SetActiveColor(const TrainingData& training) {
    // The type's value doubles as the line's position, so the lines must be stored in run, swim,
    // climb, fly order. Types past the fourth return before any line is changed.
    const auto index = static_cast<size_t>(training.TrainingType);
    if (index > 3) return;
    for (size_t i = 0; i < _playerTrainingUiSlots.size(); ++i) {
        PlayerTrainingUiSlot* line = _playerTrainingUiSlots[i].Get();
        if (!line) continue;
        if (i == index) {
            line->SetActiveColor();
            // Only the "+points" text is written; the level shown and its cached number stay,
            // unlike when an amount is applied.
            line->SetPlusText(training.TrainingPoints);
        } else {
            line->SetDefaultColor();
        }
    }
}

void PlayerTrainingInformationsUi::ShowLevelsBefore(const std::array<int32_t, 4>& pending) {
    for (size_t i = 0; i < _playerTrainingUiSlots.size() && i < pending.size(); ++i) {
        PlayerTrainingUiSlot* line = _playerTrainingUiSlots[i].Get();
        PlayerTraining* training = line ? line->GetPlayerTraining() : nullptr;
        // With a level of 10 and 3 points pending the line shows and keeps 7, so applying an
        // amount of 3 afterwards lands on 10 again. Lines and points are paired by position.
        if (training) line->ShowLevel(training->Level() - pending[i]);
    }
}

void PlayerTrainingInformationsUi::SetDefaultColor() {
    for (const auto& line : _playerTrainingUiSlots) {
        if (line) line->SetDefaultColor();
    }
}

REGISTER_TYPE(PlayerTrainingUiSlot, engine::Behaviour) {
    using T = PlayerTrainingUiSlot;
    type.Field("playerTraining", &T::playerTraining, engine::FieldFlags::Optional);
    type.Field("trainingLevelText", &T::trainingLevelText);
    type.Field("trainingIcon", &T::trainingIcon, engine::FieldFlags::Optional);
    type.Field("trainingLevelLabelColors", &T::trainingLevelLabelColors);
    type.Field("trainingIconColors", &T::trainingIconColors);
    type.Field("sprites", &T::sprites, engine::FieldFlags::Sprite);
    type.Field("plusText", &T::plusText, engine::FieldFlags::Optional);
}

REGISTER_TYPE(PlayerTrainingInformationsUi, engine::Behaviour) {
    using T = PlayerTrainingInformationsUi;
    type.Field("_playerOverallPowerLevelText", &T::_playerOverallPowerLevelText);
    type.Field("_playerTrainingUiSlots", &T::_playerTrainingUiSlots);
}

}  // namespace game::training
