#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "gamedata/data_class_generator.h"
#include "race/opponents/ai_list_element.h"

namespace game {

class AiProfile;
class Currency;

namespace gamedata {
class GameData;
struct SerializedAiProfileItem;
}  // namespace gamedata

/// Turns the balancing document's three AI tables into the opponents' ladder and the AI
/// profiles by id, and keeps the two daily values some profiles are built from. Each
/// `Initialize` builds fresh rows and profiles. Main thread only.
class AiDataGenerator : public gamedata::DataClassGenerator, public IAiDataGenerator {
public:
    static constexpr const char* DAILY_EVENT_POWER_KEY = "game.ai_daily_event_power";
    static constexpr const char* dailyTrophiesDataName = "game.ai_daily_trophies";
    static constexpr int32_t MIN_DAILY_TROPHIES = 700;

    /// Builds rows and profiles from the loaded document. Pointing a hand-made row at a profile
    /// of the wrong kind fails the build with a std::runtime_error that names the row.
    void Initialize() override;
    /// The same from a document's game data.
    void Initialize(const gamedata::GameData& data);

    const std::vector<AiListElement>& AiListElements() const override { return _aiListElements; }
    const engine::OrderedMap<std::string, std::shared_ptr<AiProfile>>& AiProfiles() const {
        return _aiProfiles;
    }
    std::shared_ptr<AiProfile> GenerateAiProfile(const gamedata::SerializedAiProfileItem& row);

    /// The saved daily trophies, else the larger of the player's trophies and 700.
    int32_t DailyTrophyCount() const;
    /// Stores the larger of the value and 700, for upload.
    void SetDailyTrophyCount(int32_t value);
    /// 1 when nothing is stored for the id.
    int32_t GetDailyEventPowerCount(const std::string& eventPowerId) const;
    void SetDailyEventPowerCount(const std::string& eventPowerId, int32_t value);
    /// The saved key of an id: the id, then "game.ai_daily_event_power", then "_".
    static std::string DailyEventPowerKey(const std::string& eventPowerId);
    /// The daily refresh: today's trophies and the player's quantity of each event power.
    void OnNewDayEvent();
    /// Writes "aiList.txt" into the data folder: each row's trophies and power level.
    void GenerateOldPowerPerTrophiesList() const;

    // ---- Settings ----
    engine::Ref<Currency> trophies;
    std::vector<std::string> eventPowerIds;

private:
    int32_t PlayerTrophies() const;

    std::vector<AiListElement> _aiListElements;
    engine::OrderedMap<std::string, std::shared_ptr<AiProfile>> _aiProfiles;
};

}  // namespace game
