#pragma once

#include "gamedata/requirements/requirement_kinds.h"

namespace game::gamedata {

/// A date an offset after the start of a live event ("Live Event Start Date Offset").
class LiveEventStartDateOffsetRequirement : public OnlineDateRequirement {
public:
    explicit LiveEventStartDateOffsetRequirement(const SerializedRequirementItem& row);
    int64_t Value(RequirementsFactory& factory) const override;
    std::string LiveEventId;
};

QUORVANE_EVENT_REQUIREMENT(EventFinishedRequirement);
QUORVANE_EVENT_REQUIREMENT(EventInProgressRequirement);

/// Whether a game event or live event is live now; an id that names nothing tests false
/// ("Event Lived").
class EventLivedRequirement : public ATestRequirement {
public:
    explicit EventLivedRequirement(const SerializedRequirementItem& row);
    std::string Value;

protected:
    std::optional<bool> Test(RequirementsFactory& factory) override;
};

/// The progression count of a game event ("Event Progression").
class EventProgressionRequirement : public ACountRequirement {
public:
    explicit EventProgressionRequirement(const SerializedRequirementItem& row);
    std::optional<std::string> EventId;

protected:
    std::optional<int32_t> Observe(RequirementsFactory& factory) override;
};

}  // namespace game::gamedata
