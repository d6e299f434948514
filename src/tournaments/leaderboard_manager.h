#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "inventory/resources/inventory_resource.h"
#include "tournaments/leaderboard_ai.h"
#include "tournaments/local_leaderboard.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
class Currency;
class RandomString;
struct InventoryItemAddedEvent;
struct LeaderboardRewardElement;
}  // namespace game
namespace game::gamedata {
class UnlockCondition;
}

namespace game::tournaments {

/// Which local leaderboard serves which trophy-road league.
struct LeaderboardLeagueLink {
    engine::Ref<LeaderboardData> leaderboard;
    std::string leagueId;
};

/// The payload of the crowns popup: the crowns the last race won.
struct LeaderboardCrownsAnnouncement {
    int32_t crowns = 0;
};

/// What the leaderboard manager runs on: its group and leagues, the computer entries' names and
/// profiles, the currencies and the crowns paid by a race's place.
struct LeaderboardSettingsValues {
    engine::Ref<LeaderboardGroup> leaderboardGroup;
    std::vector<LeaderboardLeagueLink> leaderboardLeagueLinks;
    engine::Ref<RandomString> randomNameGenerator;
    float discount = 0.7f;
    engine::Ref<Currency> _trophies;
    engine::Ref<Currency> _gems;
    std::vector<LeaderboardAIProfileLink> leaderboardAiProfileLinks;
    engine::Ref<Currency> crownCurrency;
    std::vector<int32_t> crownsPerPosition;
    engine::Ref<gamedata::UnlockCondition> unlockLeaderboardCondition;
    float crownPopUpBaseTime = 1.25f;
    float additionalCrownsTime = 0.25f;
};

/// The leaderboard manager's values as a data asset, Leaderboards/LeaderboardManager.
class LeaderboardSettings : public engine::Object, public LeaderboardSettingsValues {
public:
    static constexpr const char* PATH = "Leaderboards/LeaderboardManager";

private:
    REFLECT(LeaderboardSettings);
};

/// Runs the local simulated leaderboards of one group: picks the leaderboard of the player's
/// league, starts a period (entries, crowns back to 0, computer curves), keeps the scores
/// current, opens the leaderboard's popups from the home page and pays the final rank, free or
/// doubled for gems. A plain manager that takes its settings from `LeaderboardSettings` at its
/// start unless they were given; main thread only.
class LeaderboardManager : public VIZORManager, public IDestroyableManager, public LeaderboardSettingsValues {
public:
    LeaderboardManager();
    /// The manager of the running game; null outside it.
    static LeaderboardManager* Instance();
    int32_t Priority() const override { return 0; }
    void DoDestroy() override;
    /// Takes every value of the settings asset.
    void ApplySettings(const LeaderboardSettings& settings);

    static constexpr const char* TOURNAMENT_END_LOCATION = "tournament_end";
    static constexpr const char* TOURNAMENT_SOURCE = "tournament";
    static constexpr int32_t LeaderBoardUnlockTrophiesValue = 1200;
    static constexpr const char* FIRST_LEADERBOARD_SET_KEY = "game.tournament.is_first_leaderboard_set";

    void SetLogic();
    void GenerateLeaderboardGroup();
    LeaderboardData* GetLeaderboardByLeague(const std::string& leagueId) const;
    LeaderboardAIProfileGroup* GetAIProfileGroupByLeaderboard(const LeaderboardData* leaderboard) const;
    /// The player's crowns and the computer curves at the current time on every entry.
    void SetLeaderboardValues();
    void OnCrownValueChanged(Currency& crowns);
    void CheckLeaderboardTrophiesValue(int32_t currentValue, int32_t valueToAdd);
    bool IsInProgress();
    /// Starts a period; the task ends once its entries and curves are in place.
    engine::Task<void> OnStartLeaderboard(LeaderboardGroup* group);
    /// The crowns back to 0.
    void StartLeaderboard();
    bool AutoOpenLeaderboard(uiflow::OpenType openType);
    void OnOpenLeaderboard();
    static bool IsMainPageOpened();
    void AddCrowns(int32_t crownsToAdd);
    /// The player's final position, read after the scores are refreshed and sorted.
    int32_t PlayerPosition(LeaderboardGroup& group);
    int32_t GetPlayerRewardPrice(LeaderboardGroup& group);
    void OnEndLeaderboard(LeaderboardGroup& group, bool isFreeClaim);
    void ClaimReward(std::vector<ResourcePtr>& rewards, bool isFreeClaim, int32_t gemsPrice);
    static const LeaderboardRewardElement* GetRewardFromPosition(int32_t position, const LeaderboardData& leaderboard,
                                                                 bool returnLastElementAsDefault);
    int32_t GetCrownPerPosition(int32_t position) const;
    /// The period's time left: against now, or against `timeToOverride` while `overrideTime`
    /// is set.
    std::string GetRemainingTimeString(LeaderboardGroup& group);
    /// Crowns a race at that place wins while a period runs and is not over; 0 otherwise.
    int32_t CrownsForRace(int32_t position);
    void SaveLeaderboardData();
    std::string GetPlayerName() const;
    engine::Task<std::pair<std::string, std::string>> GetPlayerSprite() const;
    bool IsFirstLeaderboardSet() const;
    void SetIsFirstLeaderboardSet(bool value);

    LeaderboardLogic* Logic() const { return leaderboardLogic.get(); }
    LeaderboardAILogic* AILogic() const { return leaderboardAILogic.get(); }
    int32_t LastAddedCrowns() const { return _lastAddedCrowns; }

    engine::Signal<> OnLeaderboardStart;
    engine::Signal<> OnLeaderboardEnd;
    bool overrideTime = false;
    int64_t timeToOverride = 0;
    std::unique_ptr<LeaderboardLogic> leaderboardLogic;
    std::unique_ptr<LeaderboardAILogic> leaderboardAILogic;
    std::vector<engine::Ref<LeaderboardData>> newLeaderboardDatas;

protected:
    void OnStart() override;

private:
    REFLECT(LeaderboardManager);
    bool Unlocked();
    int64_t NowUtc() const;
    /// The crowns currency is none of the currency manager's: the manager tells its listeners
    /// of each grant itself.
    void OnInventoryItemAdded(InventoryItemAddedEvent event);
    static engine::Task<void> CloseCrownsPopup(LeaderboardManager* self, float seconds);
    /// Whether every running leaderboard of the group has its entries back.
    bool EntriesInPlace() const;
    /// Loads the computer curves and scores the entries once they are back.
    static engine::Task<void> ScoreOnceRestored(LeaderboardManager* self);

    bool _displayedTournamentEnd = false;
    int32_t _lastAddedCrowns = 0;
    bool _listening = false;
    bool _listeningToBus = false;
    int32_t _crownsClosing = 0;
};

}  // namespace game::tournaments
