#pragma once

#include <cstdint>
#include <string>

#include "events/game/game_events.h"

namespace game::missions {

/// What a countdown label counts down: the seconds left on a timer, read on its own clock.
/// Season, delivery and mission timers are countdowns; so may be any other timer a screen
/// shows with `TimerText`.
class RollingCountdown {
public:
    virtual ~RollingCountdown() = default;
    virtual bool IsInProgress() const = 0;
    virtual std::string GetRemainingTimeString() const = 0;
    virtual int64_t GetRemainingSeconds() const = 0;
    virtual int64_t DurationSeconds() const = 0;
    virtual bool IsStarted() const = 0;
    virtual bool IsFinished() const = 0;
    virtual void UpdateState() = 0;
};

/// The fixed window of a season, of a layout's next delivery or of one mission, in unix seconds
/// read against the server-adjusted clock, so that moving the device clock moves nothing. A
/// window whose start equals its end never ends. Only the two instants are saved: a timer read
/// back has a duration of 0.
class MissionTimer : public RollingCountdown {
public:
    /// The longest single wait, in seconds, of a layout's delivery routine.
    static constexpr int32_t TIMER_INTERVAL = 10;

    MissionTimer() = default;
    MissionTimer(int64_t startDate, int32_t duration)
        : _startDate(startDate), _endDate(startDate + duration), _duration(duration) {}
    /// As read back from the save: both instants, no duration.
    static MissionTimer FromBounds(int64_t startDate, int64_t endDate) {
        MissionTimer timer;
        timer._startDate = startDate;
        timer._endDate = endDate;
        return timer;
    }

    int64_t StartDate() const { return _startDate; }
    int64_t EndDate() const { return _endDate; }
    int64_t DurationSeconds() const override { return _duration; }

    bool IsInfinite() const { return _startDate == _endDate; }
    bool IsInProgress() const override;
    bool IsStarted() const override;
    bool IsFinished() const override;
    int64_t GetRemainingSeconds() const override;
    std::string GetRemainingTimeString() const override;
    std::string StartToString() const;
    std::string EndToString() const;
    void UpdateState() override;

    /// The same rules against a given instant.
    bool IsInProgressAt(int64_t now) const;
    bool IsFinishedAt(int64_t now) const;

    static bool IsBetween(int64_t date, int64_t start, int64_t end) {
        return start <= date && date <= end;
    }
    static bool DoTimersOverlap(const MissionTimer& a, const MissionTimer& b);

    bool operator==(const MissionTimer& other) const {
        return _startDate == other._startDate && _endDate == other._endDate;
    }

    /// Called with the timer once `UpdateState` finds it started and finished.
    void (*onStateChangedEvent)(const MissionTimer&) = nullptr;

private:
    int64_t _startDate = 0;
    int64_t _endDate = 0;
    int32_t _duration = 0;
};

/// The race kinds that race missions tell apart.
enum class MissionRaceType : int32_t {
    None = -1,
    TrophyRoad = 0,
    DailyEvent = 1,
    BattleRoyaleEvent = 2,
    GaugeEvent = 3,
    LevelsEvent = 4,
    WheelEvent = 5,
    PerkChoiceEvent = 6,
};

class MissionRaceTypeHelper {
public:
    /// The race kind of a game event's races; power-grind races count for none. Trophy-road
    /// races are the callers' own to name.
    static MissionRaceType GetMissionRaceType(events::GameEventProgressType type);
};

/// The missions' clock and connection: the server-adjusted UTC unix seconds (the device's while
/// no server time is known) and whether the game reports being online. Nothing counts offline.
class MissionClock {
public:
    /// The random stream of the missions' own draws (missions, rewards, gauges), and the one of
    /// the opponents' VIP look, so that neither shifts the draws the races make.
    static constexpr uint32_t DRAWS_STREAM = 0x4D495353;
    static constexpr uint32_t AI_VIP_STREAM = 0x56495041;
    static int64_t Now();
    static bool IsOnline();
};

}  // namespace game::missions
