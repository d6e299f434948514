#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game::training {

class PlayerTraining;
class TrainingData;

/// One terrain line of the power panel: the level shown (counted up during a level-up) with a
/// normal and a highlighted look.
class PlayerTrainingUiSlot : public engine::Behaviour {
public:
    PlayerTraining* GetPlayerTraining() const { return playerTraining.Get(); }
    void InitCachedValue();
    void UpdateInformations();
    void SetDefaultColor();
    void SetActiveColor();
    /// Shows the level shown plus `amount`, highlighted with "+amount", and keeps the sum.
    void UpdateSpecificAmount(int32_t amount);
    void SetPlusText(int32_t amount);
    /// Shows (and keeps) `level` in the normal look.
    void ShowLevel(int32_t level);
    int32_t CachedValue() const { return _cachedValue; }

    engine::Ref<PlayerTraining> playerTraining;
    engine::Ref<engine::ui::Text> trainingLevelText;
    engine::Ref<engine::ui::Image> trainingIcon;
    /// Entry 0 normal, entry 1 highlighted.
    std::vector<engine::render::Color> trainingLevelLabelColors;
    std::vector<engine::render::Color> trainingIconColors;
    std::vector<std::string> sprites;
    engine::Ref<engine::ui::Text> plusText;

private:
    REFLECT(PlayerTrainingUiSlot);

    void SetLook(size_t index);

    int32_t _cachedValue = -1;
};

/// The power panel: the total power and the four terrain lines, in terrain order.
class PlayerTrainingInformationsUi : public engine::Behaviour {
public:
    void UpdateInformations();
    void UpdatePlayerPower();
    void SetPlayerPower(float power);
    void UpdateSpecificAmount(const std::string& terrainName, int32_t amount);
    /// Highlights the card's terrain line with "+points"; a card of no terrain changes nothing.
    void SetActiveColor(const TrainingData& training);
    void SetDefaultColor();
    /// Each line shows its level less the points of `pending` (run, swim, climb, fly): the
    /// levels before those points, for a level-up to count up from.
    void ShowLevelsBefore(const std::array<int32_t, 4>& pending);

    engine::Ref<engine::ui::Text> _playerOverallPowerLevelText;
    std::vector<engine::Ref<PlayerTrainingUiSlot>> _playerTrainingUiSlots;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(PlayerTrainingInformationsUi);

    void InitLines();

    bool _waitsForManager = false;
};

}  // namespace game::training
