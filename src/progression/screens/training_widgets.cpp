/*
 * Fills the small training widgets: the row of race marks that leads to the next bag, the home
 * page's power panel, the cards and the slot groups. The race counter takes its numbers from the
 * training manager and turns them into named looks on state machines, with one path for the home
 * page and another for the end of a race. Both paths meet in the same tooltip and mark helpers.
 * The power panel redraws on a bus event or on being enabled, while cards switch between content
 * holders. References are tested before use, so a widget with parts left unset still runs.
 */
#include "progression/screens/training_widgets.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "progression/training/training_assets.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "progression/screens/training_screens.h"
#include "core/terrain/terrain_type.h"
#include "ui/flow/localization/localize.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::training {
namespace {

// May be null, so callers test the result before reading any counter or pack.
TrainingManager* Trainings() { return TrainingManager::Instance(); }

}  // namespace

// Falls back to the generic bag sprite when the game manager, the asset center or an entry for the
// id is absent, so callers always get a non-empty name.
std::string TrainingSpriteOf(const std::string& resourceId) {
    const GameManager* game = GameManager::Instance();
    if (ResourceAssetCenter* center = game ? game->resourceAssetCenter() : nullptr) {
        const auto found = center->spriteByResourceId.find(resourceId);
        if (found != center->spriteByResourceId.end()) return found->second;
    }
    return "core/training_bag";
}

// ---- Race counter -----------------------------------------------------------------------------

void TrainingRaceCountUI::Awake() { SetTooltip(raceToDoTooltip); }

int32_t TrainingRaceCountUI::NumberOfRacesDone() const {
    TrainingManager* trainings = Trainings();
    return trainings ? trainings->NumberOfRacesCounter() : 0;
}

// The count is stored before the text is tested, so Awake, which passes the stored value back in,
// keeps a count set earlier.
void TrainingRaceCountUI::SetTooltip(int32_t races) {
    raceToDoTooltip = races;
    if (!_tooltipText) return;
    // One race left reads in the singular.
    _tooltipText->SetText(races == 1 ? uiflow::Localize::Translate("TRAINING_BAG_TOOLTIP_ONE")
                                     : uiflow::Localize::TranslateSingleXParam(
                                           "TRAINING_BAG_TOOLTIP", std::to_string(races)));
}

// Marks from `toGet` onwards are hidden and keep their old state. `alreadyChecked` is tested
// before `checked`, so `checked` shows only when it is not below `alreadyChecked`. With 3, 1, 1
// the row reads already validated, validated, empty.
void TrainingRaceCountUI::ShowMarks(int32_t toGet, int32_t alreadyChecked, int32_t checked) {
    for (size_t i = 0; i < _checkMarks.size(); ++i) {
        ui::UIStateMachine* mark = _checkMarks[i].Get();
        if (!mark) continue;
        const auto index = static_cast<int32_t>(i);
        mark->GetSceneObject().SetActive(index < toGet);
        if (index >= toGet) continue;
        const std::string& state = index < alreadyChecked ? _checkMarkAlreadyValidatedKey
                                   : index == checked     ? _checkMarkValidatedKey
                                                          : _checkMarkEmptyKey;
        mark->SetState(state, true);
    }
}

void TrainingRaceCountUI::SetUIParameterForHome() {
    TrainingManager* trainings = Trainings();
    if (!trainings) return;
    const auto pack =
        trainings->GetTrainingPackFromCycleElement(trainings->GetTrainingCycleElement());
    if (!pack) {
        SetEmpty();
        return;
    }
    if (_trainingImage) _trainingImage->SetSprite(TrainingSpriteOf(pack->PackId()));
    const int32_t toGet = pack->NumberOfRacesToGet();
    const int32_t done = NumberOfRacesDone();
    SetTooltip(toGet - done);
    if (_uiStateMachine) _uiStateMachine->SetState(_trainingInProgressKey, true);
    // No index equals -1, so no mark gets the just-validated look here. With 3 races to get and 1
    // done, the tooltip says 2 and the row reads already validated, empty, empty.
    ShowMarks(toGet, done, -1);
}

void TrainingRaceCountUI::SetUIFromEndgame(std::shared_ptr<const TrainingPackData> pack,
                                           bool bagReceived) {
    if (!pack) {
        SetEmpty();
        return;
    }
    if (_trainingImage) _trainingImage->SetSprite(TrainingSpriteOf(pack->PackId()));
    const int32_t toGet = pack->NumberOfRacesToGet();
    // A bag that needs a single race has no row worth filling, so the finished look is set at
    // once, with no marks and no delay.
    if (toGet <= 1 && bagReceived) {
        if (_uiStateMachine) _uiStateMachine->SetState(_trainingFinishedKey, true);
        return;
    }
    if (_uiStateMachine) _uiStateMachine->SetState(_trainingInProgressKey, true);
    const int32_t done = NumberOfRacesDone();
    // A counter just reset by a received bag stands for a full row.
    const int32_t counted = done == 0 ? toGet : done;
    if (!bagReceived) SetTooltip(toGet - done);
    // The last counted race is the one shown as just validated. With 3 to get and 2 done, the call
    // is 3, 1, 1; after a received bag resets the counter to 0, `counted` is 3 and the call is 3,
    // 2, 2, which completes the row.
    ShowMarks(toGet, counted - 1, counted - 1);
    // The full row stays visible for `_lastTickTime` before the finished look replaces the
    // in-progress one.
    if (bagReceived && _uiStateMachine)
        _uiStateMachine->SetStateAfter(_trainingFinishedKey, _lastTickTime);
}

void TrainingRaceCountUI::SetEmpty() {
    if (_uiStateMachine) _uiStateMachine->SetState(_trainingFullKey, true);
}

// ---- Power panel of the home page -------------------------------------------------------------

void HomePlayerTrainingInformationsUi::Awake() {
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().AddListener(
            this, &HomePlayerTrainingInformationsUi::OnTrainingsUpdated);
}

// Must name the same object and method as the registration in Awake. The pair spans Awake to
// OnDestroy, not enable to disable.
void HomePlayerTrainingInformationsUi::OnDestroy() {
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().RemoveListener(
            this, &HomePlayerTrainingInformationsUi::OnTrainingsUpdated);
}

void HomePlayerTrainingInformationsUi::OnEnable() {
    if (shouldUpdateOnOpen && _playerTrainingInformationsUi && Trainings())
        _playerTrainingInformationsUi->UpdateInformations();
}

void HomePlayerTrainingInformationsUi::OnTrainingsUpdated(upgrader::events::TrainingsUpdatedEvent) {
    if (_playerTrainingInformationsUi) _playerTrainingInformationsUi->UpdateInformations();
}

// ---- Cards and groups -------------------------------------------------------------------------

void TrainingCardUi::ShowHolder(size_t index) {
    for (size_t i = 0; i < _contentHolders.size(); ++i) {
        if (_contentHolders[i]) _contentHolders[i]->SetActive(i == index);
    }
}

// An empty terrain or null rarity leaves both the stored card and the visible holder as they were.
// Holder 0 is the card and holder 1 the no-card content, so their order in `_contentHolders`
// matters.
void TrainingCardUi::ShowCard(const std::string& terrain, TrainingRaritySpecs* rarity) {
    if (terrain.empty() || !rarity) return;
    _terrain = terrain;
    _rarity = rarity;
    ShowHolder(0);
}

void TrainingCardUi::ShowNoCard() { ShowHolder(1); }

// Shows the stored card again on enabling; until a valid ShowCard has stored one, the holders stay
// untouched.
void TrainingCardUi::OnEnable() {
    if (!_terrain.empty() && _rarity) ShowCard(_terrain, _rarity.Get());
}

void GroupSlotUi::UpdateInformations() {
    for (const auto& slot : _uiSlots) {
        if (slot) slot->UpdateInformations();
    }
}

// The two Optional fields are the image and the tooltip text. `raceToDoTooltip` is not registered,
// as it is set at run time.
REGISTER_TYPE(TrainingRaceCountUI, engine::Behaviour) {
    using T = TrainingRaceCountUI;
    type.Field("_trainingImage", &T::_trainingImage, engine::FieldFlags::Optional);
    type.Field("_uiStateMachine", &T::_uiStateMachine);
    type.Field("_checkMarks", &T::_checkMarks);
    type.Field("_lastTickTime", &T::_lastTickTime);
    type.Field("_tooltipText", &T::_tooltipText, engine::FieldFlags::Optional);
    type.Field("_trainingInProgressKey", &T::_trainingInProgressKey);
    type.Field("_trainingFinishedKey", &T::_trainingFinishedKey);
    type.Field("_trainingFullKey", &T::_trainingFullKey);
    type.Field("_checkMarkEmptyKey", &T::_checkMarkEmptyKey);
    type.Field("_checkMarkAlreadyValidatedKey", &T::_checkMarkAlreadyValidatedKey);
    type.Field("_checkMarkValidatedKey", &T::_checkMarkValidatedKey);
}

REGISTER_TYPE(HomePlayerTrainingInformationsUi, engine::Behaviour) {
    using T = HomePlayerTrainingInformationsUi;
    type.Field("_playerTrainingInformationsUi", &T::_playerTrainingInformationsUi);
    type.Field("shouldUpdateOnOpen", &T::shouldUpdateOnOpen);
    type.Field("_eventBusScriptable", &T::_eventBusScriptable);
}

REGISTER_TYPE(TrainingCardUi, engine::Behaviour) {
    type.Field("_contentHolders", &TrainingCardUi::_contentHolders);
    type.Field("_trainingSlotUi", &TrainingCardUi::_trainingSlotUi, engine::FieldFlags::Optional);
}

// Has no fields of its own to register, but is the base named by GroupSlotUi's registration below.
REGISTER_TYPE(UiSlot, engine::Behaviour) {}

REGISTER_TYPE(GroupSlotUi, UiSlot) { type.Field("_uiSlots", &GroupSlotUi::_uiSlots); }

}  // namespace game::training
