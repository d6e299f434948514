#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "gamedata/tables/requirement_tables.h"
#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// A TUTORIAL_STEPS row: whether a tutorial step or section is on.
struct SerializedTutorialStepItem {
    std::string STEP_NAME;
    bool ENABLED = false;
    const std::string& StepName() const { return STEP_NAME; }
    bool Enabled() const { return ENABLED; }
};

struct TutorialStepsConfig {
    SharedList<SerializedTutorialStepItem> TutorialItems = MakeList<SerializedTutorialStepItem>();
};

/// An ADDRESSABLE_POPUPS row: a popup configured from the live operations.
struct SerializedLiveOpsAddressablePopup {
    std::string ID;
    std::string REQUIREMENT_ID;
    std::string ADDRESSABLE_ID;
    int32_t PRIORITY = 0;
    const std::string& Id() const { return ID; }
    const std::string& RequirementId() const { return REQUIREMENT_ID; }
    const std::string& AddressableId() const { return ADDRESSABLE_ID; }
    int32_t Priority() const { return PRIORITY; }
};

/// The popups that have an id, in table order.
struct LiveOpsAddressablePopupsConfig {
    LiveOpsAddressablePopupsConfig() = default;
    explicit LiveOpsAddressablePopupsConfig(
        const std::vector<SerializedLiveOpsAddressablePopup>& rows) {
        for (const auto& row : rows) {
            if (!row.ID.empty()) LiveOpsAddressablePopups.push_back(row);
        }
    }
    std::vector<SerializedLiveOpsAddressablePopup> LiveOpsAddressablePopups;
};

/// Says whether a race's result, of type T, meets a rule.
template <class T>
class AWinCondition {
public:
    virtual ~AWinCondition() = default;
    virtual bool HasWon(T result) const = 0;
};

/// Wins with any rank up to the worst winning rank; rank 1 is the best.
class MinRankWinCondition : public AWinCondition<int32_t> {
public:
    explicit MinRankWinCondition(int32_t minRank) : MinRank(minRank) {}
    bool HasWon(int32_t rank) const override { return MinRank >= rank; }
    int32_t MinRank;
};

/// A table names a value that a data-driven look-up does not know.
class UnknownImportedValueException : public std::runtime_error {
public:
    UnknownImportedValueException()
        : std::runtime_error("Value does not fall within the expected range.") {}
    explicit UnknownImportedValueException(const std::string& value)
        : std::runtime_error("Invalid Value : " + value) {}
    UnknownImportedValueException(const std::string& value, std::exception_ptr inner)
        : std::runtime_error("Invalid Value : " + value), Inner(std::move(inner)) {}
    std::exception_ptr Inner;
};

/// The "news" section: requirement rows that the requirements factory reads after the game data's.
struct NewsData {
    std::vector<SerializedRequirementItem> REQUIREMENTS;
    void SetDataConfigs() { _requirementConfig = game::gamedata::RequirementConfig(REQUIREMENTS); }
    const game::gamedata::RequirementConfig& RequirementConfig() const {
        return _requirementConfig;
    }

private:
    game::gamedata::RequirementConfig _requirementConfig;
};

}  // namespace game::gamedata
