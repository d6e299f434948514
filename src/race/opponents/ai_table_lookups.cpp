// The opponents' ladder: every question on the AI table, answered without a manager where the
// answer needs none.
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/time/random.h"
#include "race/opponents/ai_manager.h"

namespace game {
namespace {

// Picks the caller's table, or the shared one when null is passed. An absent source falls back to
// the empty list and so throws just like an empty table, which lets callers use front() and back()
// unchecked.
const std::vector<AiListElement>& RowsOf(const IAiDataGenerator* table) {
    const IAiDataGenerator* source = table ? table : AiManager::AiDataGenerator.get();
    static const std::vector<AiListElement> kNone;
    const auto& rows = source ? source->AiListElements() : kNone;
    if (rows.empty()) throw std::runtime_error("There is no element in the given list");
    return rows;
}

/// The row at or below `trophies`: the first row below the table, the last above it.
const AiListElement& SearchRow(int32_t trophies, const std::vector<AiListElement>& rows) {
    // Needs rows in ascending order of trophies. With rows at 0, 100 and 250, a search for 180
    // passes 100, stops at 250 and returns the row at 100.
    if (trophies <= rows.front().trophies) return rows.front();
    if (trophies >= rows.back().trophies) return rows.back();
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].trophies > trophies) return rows[i - 1];
    }
    return rows.back();
}

/// A random integer from `min` included to `max` excluded; `min` when they are equal.
int32_t RangeExcludingMax(int32_t min, int32_t max) { return engine::Random::Range(min, max); }

}  // namespace

// Returns a reference into the one-entry cache, not into the table. The next search overwrites it,
// so a caller that needs the row across another look-up has to copy it.
const AiListElement& AiManager::GetAiElementFromTrophies(int32_t trophies,
                                                         const IAiDataGenerator* table) {
    const auto& rows = RowsOf(table);
    // The cache is keyed by the trophies alone, whatever the table: callers passing their own
    // table reset it around their look-ups.
    if (trophies != 0 && trophies == LastTrophySearched && LastElementFound)
        return *LastElementFound;
    // 0 is also the value ResetLastTrophies leaves here, which is why a search for 0 trophies
    // always goes to the table.
    LastTrophySearched = trophies;
    const AiListElement& found = SearchRow(trophies, rows);
    LastElementFound = found;
    return *LastElementFound;
}

// The last row is its own successor, and so is the row of a one-row table. Callers detect the top
// by comparing the two results, or the current row with the last one.
const AiListElement& AiManager::GetNextAiElementFromTrophies(int32_t trophies,
                                                             const IAiDataGenerator* table) {
    const auto& rows = RowsOf(table);
    if (rows.size() == 1) return rows.front();
    const AiListElement current = GetAiElementFromTrophies(trophies, table);
    if (current == rows.back()) return rows.back();
    // Rows are matched by value because the current one is a copy from the cache. Of two equal
    // rows the first one decides the successor.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        if (rows[i] == current) return rows[i + 1];
    }
    return rows.back();
}

// Interpolates between the row reached and the next one; past the last row it goes on along the
// slope of the last two rows.
float AiManager::GetPowerLevelFromTrophies(int32_t trophies, const IAiDataGenerator* table) {
    const auto& rows = RowsOf(table);
    const AiListElement current = GetAiElementFromTrophies(trophies, table);
    const AiListElement& last = rows.back();
    if (current == last) {
        // The one-row test must come before the read of the last row but one, which would not
        // exist.
        if (trophies == current.trophies || rows.size() == 1) return current.powerLevel;
        // The part above the table is not truncated. With 100 trophies at power 20 and 200 at
        // power 40, 250 trophies give 20 + 20 / 100 * 150 = 50.
        const AiListElement& before = rows[rows.size() - 2];
        return before.powerLevel + (last.powerLevel - before.powerLevel) /
                                       static_cast<float>(last.trophies - before.trophies) *
                                       static_cast<float>(trophies - before.trophies);
    }
    const AiListElement next = GetNextAiElementFromTrophies(trophies, table);
    // With 0 trophies at power 10 and 100 at power 20, 55 trophies give a fraction of 0.55 and a
    // step of 5.5, cut to 5, so the result is 15.
    const float fraction = static_cast<float>(trophies - current.trophies) /
                           static_cast<float>(next.trophies - current.trophies);
    // The step is truncated to a whole number before it is added: the balancing and the save
    // migrations were tuned on that.
    const float step = (next.powerLevel - current.powerLevel) * fraction;
    return current.powerLevel + static_cast<float>(engine::TruncateToInt32(step));
}

// Goes from power back to trophies on the shared table. Unlike the forward way it is clamped to
// both ends of the table, and since the forward way truncates its step, a round trip can land
// lower: 55 trophies become power 15 in the example above, and power 15 becomes 50 trophies.
float AiManager::GetTrophiesFromPowerLevel(float powerLevel) {
    const auto& rows = RowsOf(nullptr);
    if (powerLevel < rows.front().powerLevel) return static_cast<float>(rows.front().trophies);
    if (powerLevel > rows.back().powerLevel) return static_cast<float>(rows.back().trophies);
    // Stops at the first row whose power is not below the one asked for. The row before it is then
    // strictly weaker, so the division below cannot be by zero.
    size_t index = 0;
    while (index < rows.size() && rows[index].powerLevel < powerLevel) ++index;
    // Index 0 is reached when the power equals that of the first row, which has no row before it.
    if (index == 0 || index == rows.size())
        return static_cast<float>(rows[index == 0 ? 0 : rows.size() - 1].trophies);
    const AiListElement& after = rows[index];
    const AiListElement& before = rows[index - 1];
    return static_cast<float>(before.trophies) +
           (powerLevel - before.powerLevel) / (after.powerLevel - before.powerLevel) *
               static_cast<float>(after.trophies - before.trophies);
}

namespace {

// The member pointer selects the column to blend, so both ratios share one formula. No truncation
// is applied here, unlike in the power levels.
float InterpolatedRatio(int32_t trophies, float AiListElement::* ratio) {
    const AiListElement current = AiManager::GetAiElementFromTrophies(trophies);
    const AiListElement next = AiManager::GetNextAiElementFromTrophies(trophies);
    // On the last row both look-ups give the same row; returning here keeps the ratio constant
    // above the table and avoids dividing by zero.
    if (current == next) return current.*ratio;
    return current.*ratio +
           (next.*ratio - current.*ratio) * (static_cast<float>(trophies - current.trophies) /
                                             static_cast<float>(next.trophies - current.trophies));
}

}  // namespace

float AiManager::GetFlatPowerRatioFromTrophies(int32_t trophies) {
    return InterpolatedRatio(trophies, &AiListElement::flatPowerRatio);
}

float AiManager::GetRecommendedRatioFromTrophies(int32_t trophies) {
    return InterpolatedRatio(trophies, &AiListElement::recommendedGadgetRatio);
}

// The upper bound of the row is excluded: levels 2 to 5 give 2, 3 or 4.
int32_t AiManager::GetGadgetLevelFromTrophies(int32_t trophies) {
    const AiListElement& row = GetAiElementFromTrophies(trophies);
    return RangeExcludingMax(row.minGadgetLevel, row.maxGadgetLevel);
}

// {0, 0} stands for a range that is not set, so it is refused although it is ordered; {0, 3} is
// accepted.
bool AiManager::IsValidRange(IntRange range) {
    return range.first >= 0 && range.second >= 0 && !(range.first == 0 && range.second == 0) &&
           range.second >= range.first;
}

// A valid override of the current profile wins over the range of the row, and with neither the
// level is 0. The row is looked up first in either case, so an empty table throws even when an
// override exists.
int32_t AiManager::GetPermaBoostLevelFromTrophies(int32_t trophies) {
    IntRange range{0, 0};
    const AiListElement& row = GetAiElementFromTrophies(trophies);
    if (CurrentProfile && IsValidRange(CurrentProfile->OverridePermaBoost())) {
        range = CurrentProfile->OverridePermaBoost();
    } else if (IsValidRange({row.minPermaBoostLevel, row.maxPermaBoostLevel})) {
        range = {row.minPermaBoostLevel, row.maxPermaBoostLevel};
    }
    if (range.first == 0 && range.second == 0) return 0;
    return RangeExcludingMax(range.first, range.second);
}

// Needed when the table behind the look-ups changes, because a cached row would otherwise answer
// for the new table.
void AiManager::ResetLastTrophies() {
    LastElementFound.reset();
    LastTrophySearched = 0;
}

// An unknown profile id counts as power 0.
float AiManager::GetPowerLevelFromProfile(const std::string& profileId) const {
    const auto profile = GetAiProfile(profileId);
    return profile ? GetPowerLevelFromProfile(*profile) : 0;
}

float AiManager::GetPowerLevelFromProfile(const AiProfile& profile) const {
    return ReferencePowerLevel(profile);
}

float AiManager::ReferencePowerLevel(const AiProfile& profile) {
    // The kinds are tried in this order; a kind derived from one counts as that one.
    if (const auto* handMade = dynamic_cast<const HandMadeProfile*>(&profile))
        return handMade->GetAveragePowerLevel();
    if (dynamic_cast<const PlayerBasedProfile*>(&profile)) {
        // Snaps the player to the row reached before taking the power, so the result moves in
        // steps. With rows at 0 (power 10) and 100 (power 20), a player at 55 trophies gives 10
        // plus the offset, not 15.
        const AiListElement& row = GetAiElementFromTrophies(PlayerTrophies());
        return GetPowerLevelFromTrophies(row.trophies) + profile.PowerOffset();
    }
    if (dynamic_cast<const DefinedTrophiesProfile*>(&profile))
        return GetPowerLevelFromTrophies(profile.Trophies()) + profile.PowerOffset();
    if (dynamic_cast<const PlayerBasedPowerProfile*>(&profile))
        return PlayerTotalPower() + profile.PowerOffset();
    if (const auto* unlock = dynamic_cast<const EventUnlockTrophiesBased*>(&profile))
        return GetPowerLevelFromTrophies(unlock->ReferenceTrophies()) + profile.PowerOffset();
    if (const auto* display = dynamic_cast<const PlayerPowerEventDisplayBasedProfile*>(&profile))
        return display->EventPowerBase() + profile.PowerOffset();
    // Neither of the two unified kinds adds the profile's power offset.
    if (dynamic_cast<const UnifiedPlayerBasedPowerProfile*>(&profile)) return LobbyPowerLevel();
    if (dynamic_cast<const UnifiedPowerProfile*>(&profile))
        return static_cast<float>(profile.PowerResourceQuantity());
    engine::Log::Error(fmt::format("AI profile {} not recognise by AiManager. Returning the "
                                   "current player power",
                                   typeid(profile).name()),
                       LOG_EMITTER);
    return PlayerTotalPower();
}

// The result stays within the trophies of the table, since the conversion from power is clamped.
float AiManager::GetTrophiesValueFromProfile(const AiProfile& profile) const {
    return GetTrophiesFromPowerLevel(GetPowerLevelFromProfile(profile));
}

// Hand-made profiles get no recorded players, whatever their override says. For the others a
// negative override means none is set, while 0 is a real value that turns recorded players off.
float AiManager::GetOnlinePlayersRatioFromProfile(const AiProfile& profile) {
    if (dynamic_cast<const HandMadeProfile*>(&profile)) return 0;
    if (profile.OverrideOnlineRatio() >= 0) return profile.OverrideOnlineRatio();
    const float power = ReferencePowerLevel(profile);
    // The profile's power is turned into trophies first, so the ratio follows the strength of the
    // opponents and not the trophies of the player.
    const int32_t trophies = engine::TruncateToInt32(GetTrophiesFromPowerLevel(power));
    return GetAiElementFromTrophies(trophies).onlinePlayersRatio;
}

float AiManager::GetOnlinePlayersRatioFromProfile(const std::string& profileId) {
    const auto profile = GetAiProfile(profileId);
    return profile ? GetOnlinePlayersRatioFromProfile(*profile) : 0;
}

}  // namespace game
