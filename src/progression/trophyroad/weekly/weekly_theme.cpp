/*
 * Turns the theme table into rows indexed by week and holds the theme of the week last set.
 * OnStart has to run first, because it fills the rows that FetchWeeklyTheme reads and then picks
 * the local date's week. A later change of week goes through SetWeeklyTheme alone and leaves the
 * rows as they are.
 */
#include "progression/trophyroad/weekly/weekly_theme.h"

#include <algorithm>

#include <fmt/format.h>

#include "gamedata/tables/trophy_road_tables.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/localization/localize.h"

namespace game {

WeeklyTheme::WeeklyTheme(std::string tagId, std::string biomePoolId, int32_t index)
    : _tagId(std::move(tagId)), _biomePoolId(std::move(biomePoolId)), _index(index) {}

std::string WeeklyTheme::LocalizedTagId() const { return uiflow::Localize::Translate(_tagId); }

void WeeklyThemePicker::OnStart(const gamedata::WeeklyThemeConfig& config) {
    _rows.clear();
    _possibleWeeklyThemes.clear();
    for (const auto& item : config.WeeklyThemeItems) {
        const bool known = std::any_of(
            _possibleWeeklyThemes.begin(), _possibleWeeklyThemes.end(),
            [&](const WeeklyThemePtr& theme) { return theme->TagId() == item.TypeId(); });
        // A tag found in rows 0 and 4 gives one entry with index 0, since the row is appended only
        // after this check.
        if (!known) {
            _possibleWeeklyThemes.push_back(std::make_shared<game::WeeklyTheme>(
                item.TypeId(), item.BiomePoolId(), static_cast<int32_t>(_rows.size())));
        }
        _rows.push_back({item.TypeId(), item.BiomePoolId()});
    }
    const auto [year, week] = WeeklyThemeManager::GetYearAndWeek();
    SetWeeklyTheme(year, week);
}

WeeklyThemePtr WeeklyThemePicker::FetchWeeklyTheme(int32_t week) const {
    const auto count = static_cast<int32_t>(_rows.size());
    int32_t index = week - 1;
    // With 52 rows, week 53 is logged and index 52 becomes 51; week 0 gives -1, which becomes 0.
    if (week < 1 || week > count) {
        pellwick::logging::ZemLog::Error(
            LOG_EMITTER,
            fmt::format(
                "Given week of the year {} is out of range of given weeks in Weekly theme {}",
                week - 1, count));
        index = std::clamp(index, 0, std::max(count - 1, 0));
    }
    // An empty table has no row 0 to clamp to, so a blank theme is returned instead of null.
    if (_rows.empty()) return std::make_shared<game::WeeklyTheme>("", "", 0);
    const Row& row = _rows[static_cast<size_t>(index)];
    return std::make_shared<game::WeeklyTheme>(row.typeId, row.biomePoolId, index);
}

void WeeklyThemePicker::SetWeeklyTheme(int32_t year, int32_t week) {
    _year = year;
    _weekOfYear = week;
    _weeklyTheme = FetchWeeklyTheme(week);
}

}  // namespace game
