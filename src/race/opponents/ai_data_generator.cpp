/*
 * Builds the opponents' ladder rows and the AI profiles from the balancing data, and keeps the
 * daily trophy count and event power quantities in the data cache. A build takes the ladder first,
 * then the profile table, then the hand-made table, because hand-made rows attach to profiles
 * already in the map. The daily kinds read the cached values while their profile is being made, so
 * values stored later by the daily refresh reach them only through another build.
 */
#include "race/opponents/ai_data_generator.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/text/number_format.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/gadget_data_generator.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/ai_profiles.h"
#include "race/opponents/opponent_skins.h"

namespace game {
namespace {

// The catalogue of the loader runs before this generator; the gadget manager starts later.
std::shared_ptr<Equipment> GadgetOfNumericId(int32_t id) {
    using deterministic::GadgetDataGenerator;
    // Once a catalogue exists its answer is final: an id it lacks gives null, and the manager is
    // not asked.
    if (const auto catalogue =
            gamedata::DataClassGenerator::GetDataGenerator<GadgetDataGenerator>()) {
        const auto found = catalogue->GadgetsByNumericId().find(id);
        return found != catalogue->GadgetsByNumericId().end() ? found->second : nullptr;
    }
    const EquipmentManager* equipments = EquipmentManager::Instance();
    return equipments ? equipments->GetEquipmentById(id) : nullptr;
}

}  // namespace

REGISTER_DATA_GENERATOR(AiDataGenerator, "AiDataGenerator");

void AiDataGenerator::Initialize() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) throw std::runtime_error("The AI tables need the loaded balancing document");
    Initialize(*data);
}

void AiDataGenerator::Initialize(const gamedata::GameData& data) {
    // Rows and profiles grow in locals and reach the members only at the end, so an exception on
    // the way leaves the tables of the previous build in place.
    std::vector<AiListElement> rows;
    for (const auto& row : *data.AiListConfig().AiList) {
        rows.emplace_back(row.TROPHIES, row.MIN_GADGET_LEVEL, row.MAX_GADGET_LEVEL,
                          row.COMMON_PICK_WEIGHT, row.RARE_PICK_WEIGHT, row.EPIC_PICK_WEIGHT,
                          row.LEGENDARY_PICK_WEIGHT, row.POWER_LEVEL, row.RECOMMENDED_RATIO,
                          row.FLAT_POWER_RATIO, row.ONLINE_PLAYERS_RATIO, row.MIN_PERMA_BOOST_LEVEL,
                          row.MAX_PERMA_BOOST_LEVEL);
    }
    engine::OrderedMap<std::string, std::shared_ptr<AiProfile>> profiles;
    // When two rows share a PROFILE_ID, the later one replaces the profile of the earlier.
    for (const auto& row : data.AiProfileConfig().Profiles()) {
        profiles.insert_or_assign(row.PROFILE_ID, GenerateAiProfile(row));
    }
    for (const auto& row : *data.AiHandMadeConfig().HandMadeProfiles) {
        // Several rows may carry the same PROFILE_ID: each adds one opponent to the same profile,
        // in table order. An id that the profile table lacks gets its empty hand-made profile at
        // its first row.
        auto found = profiles.find(row.PROFILE_ID);
        if (found == profiles.end()) {
            found = profiles.insert_or_assign(row.PROFILE_ID, std::make_shared<HandMadeProfile>())
                        .first;
        }
        // The map holds base pointers and the id may come from the profile table, so the kind has
        // to be checked before an opponent is added.
        auto* handMade = dynamic_cast<HandMadeProfile*>(found->second.get());
        if (!handMade) {
            throw std::runtime_error(fmt::format(
                "AI_HANDMADE: the opponent of profile \"{}\" (PLAYER_ID {}) names a profile of "
                "AI_PROFILES that is not hand-made",
                row.PROFILE_ID, row.PLAYER_ID));
        }
        // An empty skin id leaves the skin to be drawn when the opponent races.
        auto skin = row.SKIN_ID.empty() ? nullptr : OpponentSkins::Find(row.SKIN_ID);
        handMade->HandMadeAis.emplace_back(
            row.TROPHIES, row.RUN_LEVEL, row.SWIM_LEVEL, row.CLIMB_LEVEL, row.FLY_LEVEL,
            GadgetOfNumericId(row.GADGET_ID), row.GADGET_LEVEL, std::move(skin), row.CHARACTER_NAME,
            row.PERMA_BOOST_POOL_ID, row.COACHICON_ID);
    }
    _aiListElements = std::move(rows);
    _aiProfiles = std::move(profiles);
}

std::shared_ptr<AiProfile> AiDataGenerator::GenerateAiProfile(
    const gamedata::SerializedAiProfileItem& row) {
    // The match is exact and case-sensitive, and the first hit decides.
    const std::string& kind = row.PROFILE_TYPE;
    if (kind == "DEFINED") return std::make_shared<DefinedTrophiesProfile>(row, row.TROPHIES);
    if (kind == "PLAYER_DAILY")
        return std::make_shared<DefinedTrophiesProfile>(row, DailyTrophyCount());
    if (kind == "TROPHIES_BASED_EVENT_UNLOCK")
        return std::make_shared<EventUnlockTrophiesBased>(row);
    if (kind == "PLAYER_BASED_POWER" || kind == "PLAYER_POWER_ADAPTATIVE")
        return std::make_shared<PlayerBasedPowerProfile>(row, trophies);
    if (kind == "PLAYER_POWER_OVERRIDE") return std::make_shared<PlayerPowerProfile>(row, trophies);
    if (kind == "PLAYER_POWER_EVENT_DISPLAY")
        return std::make_shared<PlayerPowerEventDisplayBasedProfile>(row, trophies);
    // This kind is given the trophy count as a number read now, while the kinds above it receive
    // the currency reference itself.
    if (kind == "UNIFIED_PLAYER")
        return std::make_shared<UnifiedPlayerBasedPowerProfile>(row, PlayerTrophies());
    if (kind == "UNIFIED")
        return std::make_shared<UnifiedPowerProfile>(row, row.POWER_RESOURCE_QUANTITY);
    if (kind == "UNIFIED_PLAYER_DAILY") {
        return std::make_shared<UnifiedPowerProfile>(
            row, GetDailyEventPowerCount(row.POWER_RESOURCE_ID));
    }
    // Any type text not matched above, an empty or differently cased one included, ends up here
    // instead of failing the build.
    return std::make_shared<PlayerBasedProfile>(row, trophies);
}

int32_t AiDataGenerator::PlayerTrophies() const {
    // Made by the game-data loader, the generator reads the game's trophy currency itself.
    const Currency* currency =
        trophies ? trophies.Get() : engine::Resources::Load<Currency>("Currencies/Trophies");
    return currency ? currency->CurrentValue() : AiManager::PlayerTrophies();
}

int32_t AiDataGenerator::DailyTrophyCount() const {
    // A player with 350 trophies gets a fallback of 700, one with 1200 gets 1200. The minimum
    // applies to the fallback only; a stored count is returned as it was saved, having been raised
    // when written.
    const int32_t fallback = std::max(PlayerTrophies(), MIN_DAILY_TROPHIES);
    auto* cache = GameServices::DataCache();
    return cache ? cache->GetInt(dailyTrophiesDataName, fallback) : fallback;
}

void AiDataGenerator::SetDailyTrophyCount(int32_t value) {
    // Without a cache the value is dropped, and later reads use the fallback. With one, a value of
    // 500 is stored as 700.
    if (auto* cache = GameServices::DataCache())
        cache->SetInt(dailyTrophiesDataName, std::max(value, MIN_DAILY_TROPHIES), true);
}

// For the id "boost" the key is "boostgame.ai_daily_event_power_". Reading and writing both go
// through here, so changing the format would orphan the values already saved.
std::string AiDataGenerator::DailyEventPowerKey(const std::string& eventPowerId) {
    // Saves hold the key in this order: the id first.
    return eventPowerId + DAILY_EVENT_POWER_KEY + "_";
}

int32_t AiDataGenerator::GetDailyEventPowerCount(const std::string& eventPowerId) const {
    auto* cache = GameServices::DataCache();
    return cache ? cache->GetInt(DailyEventPowerKey(eventPowerId), 1) : 1;
}

void AiDataGenerator::SetDailyEventPowerCount(const std::string& eventPowerId, int32_t value) {
    // Unlike the trophy count, the quantity has no lower limit, so a 0 is stored as 0 and is not
    // replaced by the default of 1.
    if (auto* cache = GameServices::DataCache())
        cache->SetInt(DailyEventPowerKey(eventPowerId), value, true);
}

void AiDataGenerator::OnNewDayEvent() {
    SetDailyTrophyCount(PlayerTrophies());
    auto* inventory = InventoryManager::Instance();
    // Without an inventory each listed id is set to 0, overwriting the quantity of the day before.
    for (const std::string& id : eventPowerIds)
        SetDailyEventPowerCount(id, inventory ? inventory->GetQuantity(id) : 0);
    engine::Log::Info(fmt::format("[OnNewDayEvent] the day's opponents start from {} trophies",
                                  DailyTrophyCount()),
                      AiManager::LOG_EMITTER);
}

void AiDataGenerator::GenerateOldPowerPerTrophiesList() const {
    std::string text;
    // The two spaces before "Value" line it up with "Key", so both belong to the same list item.
    for (const AiListElement& row : _aiListElements) {
        text += "- Key: " + std::to_string(row.trophies) + "\n";
        text += "  Value: " + engine::ShortestText(row.powerLevel) + "\n";
    }
    engine::Files::WriteAtomic(engine::DataFolder::Path() / "aiList.txt", text);
}

}  // namespace game
