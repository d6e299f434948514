#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "gamedata/game_curves.h"
#include "gamedata/game_data.h"
#include "gamedata/tables/live_event_tables.h"

namespace game::gamedata {

/// The "live_ops" section: rows the operators add without touching the game data. It holds any
/// game-data table and eight of its own; at load its rows are merged into the game data's
/// look-ups, so that features read one set of rows.
class LiveOps : public GameData {
public:
    /// Builds the section's own look-ups only; its game-data tables are read by the merge.
    void SetDataConfigs() override;
    /// Adds the section's rows to `gameData`'s look-ups, table by table, each by its own rule.
    /// Does nothing without a game-data section.
    void MergeLiveOpsWithGameData(GameData* gameData);
    /// Whether the merge adds this section's rows of the game-data table `table` ("LOOT_POOLS")
    /// to the game data's; the section's copies of the other game-data tables are read by
    /// nothing.
    static bool MergesTable(std::string_view table);
    /// LIVE_OPS_EVENTS rows as EVENTS rows: the dates give the timer in whole hours.
    static std::vector<SerializeGameEventItem> GetEventsFromLiveOpsEventItem(
        const std::vector<SerializedLiveOpsGameEventItem>& rows);

    std::vector<SerializedLiveOpsGameEventItem> LIVE_OPS_EVENTS;
    std::vector<SerializedTemporaryCurrency> TEMPORARY_CURRENCIES;
    std::vector<SerializedCommunityEvent> COMMUNITY_EVENTS;
    std::vector<SerializedLiveEvent> SQUAD_EVENTS;
    std::vector<SerializedLiveEventThemes> SQUAD_EVENTS_THEMES;
    std::vector<SerializedAdditionalLeagueMultiplierItem> ADDITIONAL_LEAGUE_MULTIPLIERS;
    std::vector<SerializedLiveOpsAddressablePopup> ADDRESSABLE_POPUPS;
    std::vector<SerializedLongGameCurvePointItem> LONG_GAME_CURVES;

    const std::vector<SerializedCommunityEvent>& CommunityEvents() const {
        return COMMUNITY_EVENTS;
    }
    const std::vector<SerializedLiveEvent>& SquadEvents() const { return SQUAD_EVENTS; }
    const game::gamedata::AdditionalLeagueMultipliersConfig& AdditionalLeagueMultipliersConfig()
        const {
        return _additionalLeagueMultipliersConfig;
    }
    const game::gamedata::LiveEventThemesConfig& LiveEventThemesConfig() const {
        return _liveEventThemesConfig;
    }
    const game::gamedata::LongGameCurveConfig& LongGameCurveConfig() const {
        return longGameCurveConfig;
    }
    const game::gamedata::LiveOpsAddressablePopupsConfig& LiveOpsAddressablePopupsConfig() const {
        return _liveOpsAddressablePopupsConfig;
    }

    game::gamedata::LongGameCurveConfig longGameCurveConfig;

private:
    game::gamedata::AdditionalLeagueMultipliersConfig _additionalLeagueMultipliersConfig;
    game::gamedata::LiveEventThemesConfig _liveEventThemesConfig;
    game::gamedata::LiveOpsAddressablePopupsConfig _liveOpsAddressablePopupsConfig;
};

}  // namespace game::gamedata
