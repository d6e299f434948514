/*
 * Looks up division rewards and keeps small pieces of tournament state in the data cache. The
 * current rank and crowns live in static fields: SetNecessaryInformation fills them, and
 * SaveInformation later writes the rank to the cache, where SavedRank reads it back.
 * ResetIfNecessary ties that saved rank to one step start, so a rank from an earlier step is not
 * compared with the new one. The best reward is drawn on first read, then served from the cache
 * until ResetBestReward clears it. Without a data cache, reads give defaults and writes do
 * nothing.
 */
#include "tournaments/tournament_helper.h"

#include <algorithm>

#include "core/data/game_services.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "core/managers/game_manager.h"
#include "services/logging/zem_log.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/tournament_manager.h"

namespace game::tournaments {

const LeaderboardReward* TournamentHelper::RewardTable(const Division& division) {
    const auto generator = gamedata::DataClassGenerator::GetDataGenerator<LeaderboardRewardDataGenerator>();
    if (!generator) return nullptr;
    const auto& tables = generator->LeaderboardRewards();
    // The pointer returned is still owned by the generator's table, so callers must not delete it.
    // An unknown leaderboard id gives null, which callers have to handle.
    const auto found = tables.find(division.RewardLeaderboardId);
    return found == tables.end() ? nullptr : found->second.get();
}

std::optional<LeaderboardRewardElement> TournamentHelper::GetRewardAtPosition(
    const Division& division, int32_t position) {
    return RewardAtRank(RewardTable(division), position);
}

bool TournamentHelper::IsLastDivision(const Tournament& tournament, const Division& division) {
    return !tournament.Divisions().empty() && tournament.Divisions().back() == division;
}

bool TournamentHelper::IsEligibleForTournamentBestReward(const Tournament& tournament,
                                                         int32_t localRank) {
    // Rank 0 means that no local entry was found, and it would pass the upper bound below without
    // this check. With 3 promoted players, ranks 1 to 3 qualify, while 0 and 4 do not.
    if (tournament.Divisions().empty() || localRank < 1) return false;
    const Division current = tournament.PlayerDivision();
    return IsLastDivision(tournament, current) && localRank <= current.NumberOfPromotedPlayers;
}

bool TournamentHelper::HasReachedEndStep(const Tournament& tournament) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    return cache && cache->GetBool(EndStepKey(tournament), false);
}

void TournamentHelper::SetReachedEndStep(const Tournament& tournament, bool reached) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetBool(EndStepKey(tournament), reached, true);
}

void TournamentHelper::SetNecessaryInformation(int64_t stepStart, int32_t localRank,
                                               int32_t localScore) {
    // The saved rank is checked against the step before the new values are noted. The new rank
    // stays in memory until SaveInformation, so SavedRank can still give the previous one for
    // comparison.
    ResetIfNecessary(stepStart);
    _currentRank = std::max(localRank, 0);
    _currentCrown = localScore;
}

bool TournamentHelper::SetNecessaryInformation(Tournament& tournament) {
    TournamentClockTimer* step = tournament.CurrentStepTimer();
    // Without a step timer nothing is reset and the noted rank and crowns keep their earlier
    // values.
    if (!step) return false;
    ResetIfNecessary(step->StartTime());
    const RankedTournamentPlayer local = tournament.Leaderboard()->LocalPlayerRanked();
    _currentRank = std::max(local.Rank, 0);
    _currentCrown = local.TournamentPlayer ? local.TournamentPlayer->CurrentScore()
                                           : tournament.CurrentScore();
    return true;
}

bool TournamentHelper::IsEligibleForTournamentBestReward(Tournament& tournament) {
    return IsEligibleForTournamentBestReward(tournament, tournament.Leaderboard()->LocalPlayerRank());
}

void TournamentHelper::EndTournament(const TournamentPtr& tournament) {
    if (auto* manager = RunningManager<TournamentManager>()) manager->ResetTournament(tournament);
}

void TournamentHelper::ResetIfNecessary(int64_t stepStart) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return;
    // The step start is stored and compared as decimal text; an absent entry reads as empty.
    const std::string saved = cache->GetStringFromFile(CURRENT_STEP_KEY).value_or(std::string());
    const std::string current = std::to_string(stepStart);
    if (!saved.empty() && saved == current) return;
    // A first run has no saved step, so only the start is written and the rank is left alone. With
    // "1000" saved and a step starting at 2000, the rank becomes 0 and "2000" is saved; a second
    // call with 2000 returns early.
    if (!saved.empty()) cache->SetInt(LAST_RANK_KEY, 0, true);
    SaveStepStartTime(stepStart);
}

void TournamentHelper::SaveInformation() {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetInt(LAST_RANK_KEY, _currentRank, true);
}

void TournamentHelper::SaveStepStartTime(int64_t stepStart) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetStringInFile(CURRENT_STEP_KEY, std::to_string(stepStart), true);
}

TournamentHelper::BestReward TournamentHelper::GenerateTournamentBestReward(
    const Tournament& tournament) {
    // Created on the first draw that finds game data loaded, then shared by later draws for all
    // tournaments.
    static std::shared_ptr<gamedata::LootPoolItemSelector> selector;
    const auto data = gamedata::GameDataLoader::GetGameData();
    gamedata::SerializedLootPoolItem row;
    if (data) {
        if (!selector) selector = std::make_shared<gamedata::LootPoolItemSelector>();
        // A draw counts only if the picked row also names a reward; a missing or empty id ends in
        // the error below, as does absent game data.
        if (selector->TryPickLootFromPool(data->LootPoolConfig(), tournament.Data().BestRewardPoolId,
                                          row, gamedata::AvailabilitySource::Default, true) &&
            row.REWARD_ID && !row.REWARD_ID->empty())
            return {*row.REWARD_ID, row.Quantity()};
    }
    pellwick::logging::ZemLog::Error(Tournament::LOG_EMITTER,
                                     "Couldn't find tournament best reward! tournament id : " +
                                         tournament.Data().Id);
    return {};
}

TournamentHelper::BestReward TournamentHelper::GetSavedBestReward(const Tournament& tournament) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    BestReward saved;
    if (cache) {
        // An id absent from the cache file is looked up through PreferencesMigration under the
        // same key.
        saved.id = cache->GetStringFromFile(BestRewardIdKey(tournament))
                       .value_or(PreferencesMigration::GetString(BestRewardIdKey(tournament)));
        saved.quantity = cache->GetInt(BestRewardQuantityKey(tournament), 0);
    }
    // An empty id means nothing is saved. The draw is stored even when it failed, and since its id
    // is then empty too, the next call draws again.
    if (saved.id.empty()) {
        const BestReward drawn = GenerateTournamentBestReward(tournament);
        SaveBestReward(tournament, drawn);
        return drawn;
    }
    // A saved id with no stored quantity reads as 0 and is raised to 1, so a named reward is never
    // shown as zero items.
    saved.quantity = std::max(saved.quantity, 1);
    return saved;
}

void TournamentHelper::SaveBestReward(const Tournament& tournament, const BestReward& reward) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return;
    cache->SetStringInFile(BestRewardIdKey(tournament), reward.id, true);
    cache->SetInt(BestRewardQuantityKey(tournament), reward.quantity, true);
}

void TournamentHelper::ResetBestReward(const Tournament& tournament) {
    // Writing an empty id is what marks the reward as not drawn for GetSavedBestReward.
    SaveBestReward(tournament, {});
}

TournamentHelper::BestReward TournamentHelper::GetDivisionBestReward(const Tournament& tournament,
                                                                    const Division& division) {
    const auto& divisions = tournament.Divisions();
    const bool listed = std::any_of(divisions.begin(), divisions.end(),
                                    [&](const Division& d) { return d.Id == division.Id; });
    // Both checks are needed: the division must carry this tournament's id and its own id must be
    // in the tournament's list.
    if (division.TournamentId != tournament.Data().Id || !listed) return {};
    if (IsLastDivision(tournament, division)) {
        // This read can draw and save a reward, so merely showing the last division may fix its
        // best reward. An id containing "chest" in lower case falls through to the division's
        // table.
        const BestReward saved = GetSavedBestReward(tournament);
        if (saved.id.find("chest") == std::string::npos) return saved;
    }
    const LeaderboardReward* table = RewardTable(division);
    const LeaderboardRewardElement* top = nullptr;
    if (!table || !table->TryGetBestReward(top) || !top) return {};
    return {top->resourceId, top->resourceQuantity};
}

int32_t TournamentHelper::SavedRank() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    return cache ? cache->GetInt(LAST_RANK_KEY, 0) : 0;
}

void TournamentHelper::ReplaceAll(std::string& text, std::string_view key, std::string_view value) {
    // An empty key is found at every position, so the loop below would not end normally.
    if (key.empty()) return;
    // The search resumes after the inserted value, which keeps a value containing the key from
    // looping forever. Replacing "{0}" in "{0}/{0}" with "x{0}" gives "x{0}/{0}", continues at
    // index 4 and ends with "x{0}/x{0}".
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

}  // namespace game::tournaments
