#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "progression/training/player_training_informations_ui.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace game::ui {
class UIStateMachine;
}
namespace game::events {
class EventBusScriptable;
}
namespace game::uiflow {
class Payload;
}
namespace game::upgrader::events {
struct TrainingsUpdatedEvent;
}

namespace game::training {

class PlayerTraining;
class TrainingData;
class TrainingPackData;
class TrainingRaritySpecs;
class TrainingSlotUi;

/// The sprite name a resource id shows: the resource icons' table, else the plain bag.
std::string TrainingSpriteOf(const std::string& resourceId);

/// The races still to run before the next training bag, a tick for each race the current bag
/// asks; shown in the home row's first free slot and with the race's result. States "InProgress",
/// "Finished" and "Full"; marks "Empty", "AlreadyChecked" and "Checked".
class TrainingRaceCountUI : public engine::Behaviour {
public:
    /// Draws the bag in force (and so moves the terrain history) and shows the races done.
    void SetUIParameterForHome();
    /// After a race: the race just counted is "Checked", and a received bag turns the widget
    /// "Finished" after `_lastTickTime` seconds.
    void SetUIFromEndgame(std::shared_ptr<const TrainingPackData> pack, bool bagReceived);
    /// Every slot is taken.
    void SetEmpty();
    int32_t NumberOfRacesDone() const;
    int32_t RaceToDoTooltip() const { return raceToDoTooltip; }

    engine::Ref<engine::ui::Image> _trainingImage;
    engine::Ref<ui::UIStateMachine> _uiStateMachine;
    std::vector<engine::Ref<ui::UIStateMachine>> _checkMarks;
    float _lastTickTime = 0.5f;
    /// The words under the marks: how many races are left.
    engine::Ref<engine::ui::Text> _tooltipText;
    std::string _trainingInProgressKey = "InProgress";
    std::string _trainingFinishedKey = "Finished";
    std::string _trainingFullKey = "Full";
    std::string _checkMarkEmptyKey = "Empty";
    std::string _checkMarkAlreadyValidatedKey = "AlreadyChecked";
    std::string _checkMarkValidatedKey = "Checked";

protected:
    void Awake() override;

private:
    REFLECT(TrainingRaceCountUI);

    void ShowMarks(int32_t toGet, int32_t alreadyChecked, int32_t checked);
    void SetTooltip(int32_t races);

    int32_t raceToDoTooltip = 0;
};

/// The power panel of the home page: refreshed whenever the training levels are read again and
/// when its page opens.
class HomePlayerTrainingInformationsUi : public engine::Behaviour {
public:
    engine::Ref<PlayerTrainingInformationsUi> _playerTrainingInformationsUi;
    bool shouldUpdateOnOpen = true;
    engine::Ref<game::events::EventBusScriptable> _eventBusScriptable;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(HomePlayerTrainingInformationsUi);

    void OnTrainingsUpdated(upgrader::events::TrainingsUpdatedEvent);
};

/// A training card or its absence, by terrain and rarity.
class TrainingCardUi : public engine::Behaviour {
public:
    void ShowCard(const std::string& terrain, TrainingRaritySpecs* rarity);
    void ShowNoCard();

    /// Entry 0 the card, entry 1 no card.
    std::vector<engine::Ref<engine::SceneObject>> _contentHolders;
    engine::Ref<TrainingSlotUi> _trainingSlotUi;

protected:
    void OnEnable() override;

private:
    REFLECT(TrainingCardUi);

    void ShowHolder(size_t index);

    std::string _terrain;
    engine::Ref<TrainingRaritySpecs> _rarity;
};

/// A view that can be asked to refresh.
class UiSlot : public engine::Behaviour {
public:
    virtual void UpdateInformations() {}

private:
    REFLECT(UiSlot);
};

/// Refreshes the views it groups.
class GroupSlotUi : public UiSlot {
public:
    void UpdateInformations() override;

    std::vector<engine::Ref<UiSlot>> _uiSlots;

private:
    REFLECT(GroupSlotUi);
};

}  // namespace game::training
