#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gamedata/requirements/requirement.h"

namespace game::gamedata {

class LootPoolItemSelector;
class RequirementsFactory;

/// The row's value, or empty text.
const std::string& RequirementValueOf(const SerializedRequirementItem& row);
/// The online clock in seconds (local wall-clock seconds read as UTC with `localDate`); none
/// without a clock.
std::optional<int64_t> OnlineNowSeconds(RequirementsFactory& factory, bool localDate);

/// Compares the online clock, in seconds, with a date ("Online Date", "Online UTC Date",
/// "Online Local Date"). The local clock counts wall-clock seconds as if they were UTC.
class OnlineDateRequirement : public ARequirement {
public:
    OnlineDateRequirement(const SerializedRequirementItem& row, bool localDate);
    bool IsValid(RequirementsFactory& factory) override;
    virtual int64_t Value(RequirementsFactory& factory) const { return _value; }
    int64_t RawValue() const { return _value; }
    const bool LocalDate;

protected:
    int64_t _value = 0;
};

/// Holds inside [start, end) of the online clock under "=" and ">=" ("Between Online Dates").
class BetweenOnlineDatesRequirement : public ARequirement {
public:
    BetweenOnlineDatesRequirement(const SerializedRequirementItem& row, bool localDate);
    bool IsValid(RequirementsFactory& factory) override;
    int64_t LowerInterval = 0;
    int64_t UpperInterval = 0;
    const bool LocalDate;
};

/// Days since the player first played an event ("Days Since First Play").
class DaysSinceFirstPlayedRequirement : public ARequirement {
public:
    explicit DaysSinceFirstPlayedRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    float DaysSinceFirstPlayed = 0;
    std::optional<std::string> EventId;
};

/// Days since the last session ended ("Days Since Last Session").
class DaysSinceLastSessionRequirement : public ARequirement {
public:
    explicit DaysSinceLastSessionRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    float DaysSinceLastSession = 0;
};

/// Days since install, on the device clock ("Played Days").
class PlayedDaysRequirement : public ARequirement {
public:
    explicit PlayedDaysRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    float Value = 0;
};

/// Seconds played over all sessions ("Playtime").
class PlaytimeRequirement : public ARequirement {
public:
    explicit PlaytimeRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    float Value = 0;
};

/// Seconds left in the season; the row gives hours ("Season Time Left").
class SeasonTimeLeftRequirement : public ARequirement {
public:
    explicit SeasonTimeLeftRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    int32_t Seconds = 0;
};

/// A live-operations long curve at the current time against a threshold
/// ("Community Progression").
class CommunityProgressionRequirement : public ARequirement {
public:
    explicit CommunityProgressionRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    std::string CurveId;
    int64_t Value = 0;
};

/// The 64-bit number stored on the device under the requirement's own id ("Last Refresh Date").
class LastRefreshDateRequirement : public ARequirement {
public:
    explicit LastRefreshDateRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    int64_t Value = 0;
};

/// The current trophies, or a payload's ("Trophies").
class TrophyRequirement : public ARequirement, public IPayloadRequirement {
public:
    explicit TrophyRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    int32_t Value = 0;
};

/// The most trophies ever held, or a payload's ("Trophies Reached").
class TrophyReachedRequirement : public ARequirement, public IPayloadRequirement {
public:
    explicit TrophyReachedRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    int32_t Value = 0;
};

/// A kind whose observed quantity comes from a feature, compared as a number.
class ACountRequirement : public ARequirement {
public:
    explicit ACountRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    int32_t Value = 0;

protected:
    /// None when the thing observed does not exist, so the kind does not hold.
    virtual std::optional<int32_t> Observe(RequirementsFactory& factory) = 0;
};

/// A yes-or-no kind over a feature's test.
class ATestRequirement : public ARequirement {
public:
    using ARequirement::ARequirement;
    bool IsValid(RequirementsFactory& factory) override;

protected:
    /// None when the thing tested does not exist, so the kind does not hold.
    virtual std::optional<bool> Test(RequirementsFactory& factory) = 0;
};

#define QUORVANE_COUNT_REQUIREMENT(Name)                                       \
    class Name : public ACountRequirement {                                    \
    public:                                                                    \
        using ACountRequirement::ACountRequirement;                            \
                                                                               \
    protected:                                                                 \
        std::optional<int32_t> Observe(RequirementsFactory& factory) override; \
    }

QUORVANE_COUNT_REQUIREMENT(SeasonMissionsDoneRequirement);
QUORVANE_COUNT_REQUIREMENT(TournamentStepRequirement);
QUORVANE_COUNT_REQUIREMENT(TournamentDivisionRequirement);
QUORVANE_COUNT_REQUIREMENT(TournamentRemainingTimeRequirement);
QUORVANE_COUNT_REQUIREMENT(TournamentStepRemainingTimeRequirement);

/// Whether a tournament runs ("Is Tournament Active").
class IsTournamentActiveRequirement : public ATestRequirement {
public:
    explicit IsTournamentActiveRequirement(const SerializedRequirementItem& row)
        : ATestRequirement(row) {}

protected:
    std::optional<bool> Test(RequirementsFactory& factory) override;
};

/// Whether the player is promoted in the current tournament ("Is Tournament Player Qualified").
class TournamentPlayerQualifiedRequirement : public ATestRequirement {
public:
    explicit TournamentPlayerQualifiedRequirement(const SerializedRequirementItem& row)
        : ATestRequirement(row) {}

protected:
    std::optional<bool> Test(RequirementsFactory& factory) override;
};

/// A count read from a value that must be an integer; any other value never holds.
class AStrictCountRequirement : public ACountRequirement {
public:
    AStrictCountRequirement(const SerializedRequirementItem& row, const char* emitter);
    bool IsValid(RequirementsFactory& factory) override;

protected:
    bool _parsed = true;
};

/// The members of a squad event's last saved status ("Squad Members Count").
class SquadMembersCountRequirement : public AStrictCountRequirement {
public:
    explicit SquadMembersCountRequirement(const SerializedRequirementItem& row);
    std::optional<std::string> SquadEventId;

protected:
    std::optional<int32_t> Observe(RequirementsFactory& factory) override;
};

/// The inventory quantity of a resource ("Resources").
class ResourceRequirement : public AStrictCountRequirement {
public:
    explicit ResourceRequirement(const SerializedRequirementItem& row);
    std::optional<std::string> resourceId;

protected:
    std::optional<int32_t> Observe(RequirementsFactory& factory) override;
};

/// Whether the player holds the VIP pass, against "true" or "false" ("Is Vip").
class IsVipRequirement : public ARequirement {
public:
    explicit IsVipRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    bool Value = false;
};

/// The lifetime amount of store purchases ("Total IAP Spent"). A value that is not a number
/// fails the build.
class TotalIAPAmountRequirement : public ARequirement {
public:
    explicit TotalIAPAmountRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    float Value = 0;
};

/// Whether a rolling special offer was bought ("Offer Bought").
class SpecialOfferRequirement : public ATestRequirement {
public:
    explicit SpecialOfferRequirement(const SerializedRequirementItem& row);
    std::string Value;

protected:
    std::optional<bool> Test(RequirementsFactory& factory) override;
};

/// Whether a rolling special offer is valid and available ("Is Offer Valid").
class OfferValidRequirement : public ATestRequirement {
public:
    explicit OfferValidRequirement(const SerializedRequirementItem& row);
    std::string Value;

protected:
    std::optional<bool> Test(RequirementsFactory& factory) override;
};

/// Whether a loot pool has a row that may be drawn now ("Is Loot Pool Valid").
class IsLootPoolValidRequirement : public ATestRequirement {
public:
    explicit IsLootPoolValidRequirement(const SerializedRequirementItem& row);
    std::string LootPoolId;

protected:
    std::optional<bool> Test(RequirementsFactory& factory) override;

private:
    std::shared_ptr<LootPoolItemSelector> _lootPoolItemSelector;
};

/// How often a live-operations popup was opened ("LiveOps Popup Open Count").
class LiveOpsPopupOpenCountRequirement : public ARequirement {
public:
    explicit LiveOpsPopupOpenCountRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    std::string PopupId;
    int32_t OpenCount = 0;
};

/// A test on a game event named by the value.
class AEventRequirement : public ATestRequirement {
public:
    explicit AEventRequirement(const SerializedRequirementItem& row);
    std::string Value;
};

#define QUORVANE_EVENT_REQUIREMENT(Name)                                 \
    class Name : public AEventRequirement {                              \
    public:                                                              \
        using AEventRequirement::AEventRequirement;                      \
                                                                         \
    protected:                                                           \
        std::optional<bool> Test(RequirementsFactory& factory) override; \
    }

QUORVANE_EVENT_REQUIREMENT(EventCompletedRequirement);
QUORVANE_EVENT_REQUIREMENT(EventLostRequirement);


}  // namespace game::gamedata
