#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// A TRAINING_CYCLES row: a training cycle and when it applies.
struct SerializedTrainingCyclesItem {
    std::string ID;
    std::string REQUIREMENT_ID;
    bool SHOULD_WIN = false;
    const std::string& TrainingCycleId() const { return ID; }
    const std::string& RequirementId() const { return REQUIREMENT_ID; }
    bool ShouldWin() const { return SHOULD_WIN; }
};

/// A TRAINING_CYCLES_LIST row: one entry of a cycle.
struct SerializedTrainingCyclesListItem {
    std::string CYCLE_ID;
    int32_t INDEX = 0;
    std::string ID;
    const std::string& TrainingCycleId() const { return CYCLE_ID; }
    int32_t TrainingIndex() const { return INDEX; }
    const std::string& TrainingId() const { return ID; }
};

/// A TRAINING row: a training and the points it gives.
struct SerializedTrainingItem {
    std::string ITEM_ID;
    std::string DISPLAY_NAME;
    std::string TYPE;
    std::string RARITY;
    int32_t TRAINING_POINTS = 0;
    const std::string& TrainingId() const { return ITEM_ID; }
    const std::string& DisplayName() const { return DISPLAY_NAME; }
    const std::string& TrainingType() const { return TYPE; }
    const std::string& TrainingRarity() const { return RARITY; }
    int32_t TrainingPoints() const { return TRAINING_POINTS; }
};

/// A TRAINING_PACKS row: a training pack, how long it takes to open and how it is earned.
struct SerializedTrainingPackItem {
    std::string CHEST_ID;
    std::string RARITY;
    int32_t DURATION_SECONDS = 0;
    std::string GROUP_ID;
    std::string THEME;
    int32_t NUMBER_OF_GAMES = 0;

    /// A pack takes at least one race to earn.
    void OnAfterDeserialize() {
        if (NUMBER_OF_GAMES == 0) NUMBER_OF_GAMES = 1;
    }
    const std::string& ChestId() const { return CHEST_ID; }
    const std::string& Rarity() const { return RARITY; }
    int32_t DurationSeconds() const { return DURATION_SECONDS; }
    const std::string& ItemId() const { return GROUP_ID; }
    const std::string& Theme() const { return THEME; }
    int32_t NumberOfGamesToGet() const { return NUMBER_OF_GAMES; }
};

/// The four training tables, as read.
struct TrainingConfig {
    SharedList<SerializedTrainingCyclesItem> Cycles = MakeList<SerializedTrainingCyclesItem>();
    SharedList<SerializedTrainingCyclesListItem> CycleItems =
        MakeList<SerializedTrainingCyclesListItem>();
    SharedList<SerializedTrainingItem> Trainings = MakeList<SerializedTrainingItem>();
    SharedList<SerializedTrainingPackItem> TrainingPacks = MakeList<SerializedTrainingPackItem>();
};

/// A WIN_STREAK_LIST row: one step of a win streak and its trophy factor.
struct SerializedWinStreakItem {
    std::string LIST_ID;
    int32_t WINS = 0;
    float MULTIPLIER = 0;
    const std::string& ListId() const { return LIST_ID; }
    int32_t Wins() const { return WINS; }
    float Multiplier() const { return MULTIPLIER; }
};

/// A WIN_STREAK row: when a streak list is in force and how races count for it.
struct SerializedWinStreakConditionItem {
    std::string LIST_ID;
    std::string REQUIREMENT_ID;
    int32_t RACE_POSITION_TO_ACTIVATE = 0;
    int32_t COUNTER_DECREASE_PER_LOOSE = 0;

    /// A winning position is at least 1.
    void OnAfterDeserialize() {
        if (RACE_POSITION_TO_ACTIVATE < 1) RACE_POSITION_TO_ACTIVATE = 1;
    }
    const std::string& ListId() const { return LIST_ID; }
    const std::string& RequirementId() const { return REQUIREMENT_ID; }
    int32_t RacePositionToActivate() const { return RACE_POSITION_TO_ACTIVATE; }
    int32_t CounterDecreasePerLoose() const { return COUNTER_DECREASE_PER_LOOSE; }
};

/// The streak steps by list, and the condition of each list (a later row of a list wins).
struct WinStreakConfig {
    SharedTextMap<std::vector<SerializedWinStreakItem>> itemsDictionary =
        std::make_shared<TextMap<std::vector<SerializedWinStreakItem>>>();
    SharedTextMap<SerializedWinStreakConditionItem> itemsConditionDictionary =
        std::make_shared<TextMap<SerializedWinStreakConditionItem>>();
};

}  // namespace game::gamedata
