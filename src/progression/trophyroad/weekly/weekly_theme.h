#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game::gamedata {
struct WeeklyThemeConfig;
}

namespace game {

class ResourceAssetCenter;

/// The theme of one week of the master league: a tag (also its term and icon id) and the
/// biome pool its race themes draw from.
class WeeklyTheme {
public:
    WeeklyTheme(std::string tagId, std::string biomePoolId, int32_t index);

    const std::string& TagId() const { return _tagId; }
    /// The tag's translation.
    std::string LocalizedTagId() const;
    /// The icon's sprite id: the tag itself.
    const std::string& TagSprite() const { return _tagId; }
    /// Always empty as built here.
    const std::string& WeeklyDescription() const { return _weeklyDescription; }
    const std::string& BiomePoolId() const { return _biomePoolId; }
    int32_t Index() const { return _index; }
    std::string ToString() const { return "WeeklyTheme: " + _tagId + ". " + _weeklyDescription; }

private:
    std::string _tagId;
    std::string _weeklyDescription;
    std::string _biomePoolId;
    int32_t _index = 0;
};

using WeeklyThemePtr = std::shared_ptr<WeeklyTheme>;

/// Reads MASTER_THEME_CYCLE, whose row w-1 is the theme of ISO week w, and keeps the week's
/// theme with the year and week it was picked for. Main thread only.
class WeeklyThemePicker {
public:
    static constexpr const char* LOG_EMITTER = "WeeklyThemePicker";

    /// Takes the table and picks the theme of the local date's week.
    void OnStart(const gamedata::WeeklyThemeConfig& config);
    /// The theme of row w-1; a week outside the table is logged and takes the nearest row.
    WeeklyThemePtr FetchWeeklyTheme(int32_t week) const;
    void SetWeeklyTheme(int32_t year, int32_t week);

    const WeeklyThemePtr& WeeklyTheme() const { return _weeklyTheme; }
    int32_t WeekOfYear() const { return _weekOfYear; }
    int32_t Year() const { return _year; }
    /// One theme per distinct tag, in the order of its first row.
    const std::vector<WeeklyThemePtr>& PossibleWeeklyThemes() const {
        return _possibleWeeklyThemes;
    }
    int32_t NumberOfWeek() const { return static_cast<int32_t>(_rows.size()); }

private:
    struct Row {
        std::string typeId;
        std::string biomePoolId;
    };
    std::vector<Row> _rows;
    WeeklyThemePtr _weeklyTheme;
    int32_t _weekOfYear = 0;
    int32_t _year = 0;
    std::vector<WeeklyThemePtr> _possibleWeeklyThemes;
};

}  // namespace game
