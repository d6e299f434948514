#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "core/events/event_bus.h"
#include "engine/async/task.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"
#include "missions/data/missions_data.h"
#include "missions/mission_timer.h"
#include "missions/season_analytics.h"
#include "ui/flow/payload.h"

namespace game::missions {

struct SeasonInventoryItem;

/// Opens the season pass's information popup, the first time the feature is met.
struct OpenSeasonUnlockPopupEvent : events::IEvent {};
/// Opens the new-season popup, while the season is over.
struct OpenNewSeasonPopupEvent : events::IEvent {};

/// Which season runs and since when: picks the season's data, builds its timer from the general
/// parameters, loads the saved season, prepares the next one and replaces the season when the
/// mission center asks, follows the player's visits per UTC day, and raises the season popups.
/// A plain manager of the game.
class SeasonManager : public VIZORManager, public IDestroyableManager {
public:
    static constexpr const char* SEASON_REQUIREMENT_ID = "requirements_seasonpass_default";
    static constexpr const char* FIRST_SEASON_ENCOUNTER_KEY = "season_first_encounter";

    SeasonManager();
    int32_t Priority() const override { return 0; }
    void DoDestroy() override;

    static SeasonManager* Instance();

    engine::Signal<> seasonStartEvent;
    engine::Signal<> seasonPreGenerateEvent;
    engine::Signal<> seasonEndEvent;
    engine::Signal<> dayEndEvent;

    bool IsFeatureUnlocked() const;
    bool IsFeatureUnlockedForTrophies(int32_t trophies) const;
    bool IsConnected() const;
    /// The device's first session of the game.
    static bool IsFirstSession();
    /// A season is loaded and its end has not come.
    bool IsSeasonRunning() const;
    bool FirstPopupDisplayed() const;
    void SetFirstPopupDisplayed(bool displayed);
    bool IsSeasonLoaded() const { return _isSeasonLoaded; }
    const std::optional<std::string>& SeasonId() const { return _seasonId; }
    const SeasonItemPtr& SeasonItemData() const { return _seasonItemData; }
    void SetSeasonItemData(SeasonItemPtr data);
    const SeasonItemPtr& NextSeasonItemData() const { return _nextSeasonItemData; }
    const std::optional<MissionTimer>& NextSeasonTimer() const { return _nextSeasonTimer; }
    SeasonAnalytics& GetSeasonAnalytics() { return _seasonAnalytics; }
    const SeasonAnalytics& GetSeasonAnalytics() const { return _seasonAnalytics; }
    int64_t CurrentSessionDate() const { return _currentSessionDate; }
    const std::optional<MissionTimer>& SeasonTimer() const { return _seasonTimer; }

    void Init();
    void InitFromSave(const SeasonInventoryItem& save, std::vector<ResourcePtr> vaultRewards);
    int64_t GetClosestSeasonStartDate() const;
    /// The start of the first season, in Unix seconds, and the length of every season, in
    /// seconds: the game data's parameters, 0 without them.
    static int64_t seasonStartTime();
    static int64_t seasonLength();
    void PreGenerateNextSeason();
    void CreateNextSeason();
    void ScheduleSave();
    bool SaveScheduled() const { return _saveScheduled; }
    bool TryOpenFirstSeasonPopup();
    bool TryOpenNextSeasonPopup();
    void AfterMissionCenterPageInit();
    void OnEndDay();
    /// The UTC midnight of a unix time.
    static engine::DateTime GetDayDateTime(int64_t secondTimestamp);
    /// Loads the saved season when none is loaded and the feature is unlocked.
    void LoadIfUnlocked();

protected:
    void OnStart() override;

private:
    REFLECT(SeasonManager);

    void OnMissionCenterOpened(const uiflow::Payload&);
    MissionTimer MakeSeasonTimer() const;
    engine::Task<void> SaveOnNextFrame();

    std::optional<std::string> _seasonId;
    SeasonItemPtr _seasonItemData;
    SeasonItemPtr _nextSeasonItemData;
    std::optional<MissionTimer> _nextSeasonTimer;
    SeasonAnalytics _seasonAnalytics;
    int64_t _currentSessionDate = 0;
    std::optional<MissionTimer> _seasonTimer;
    bool _saveScheduled = false;
    bool _isSeasonLoaded = false;
    bool _listening = false;
    std::optional<engine::Task<void>> _saveTask;
};

}  // namespace game::missions
