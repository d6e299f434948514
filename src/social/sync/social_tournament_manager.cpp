/*
 * Fetches the real opponents of a tournament step from the game server and submits the player's
 * score for it, limiting how often either is done. The manager keeps one synchronizer per
 * tournament and step, and both calls pass through it. A fetch answers from memory, from the
 * history stored per slot or from the server, and the first group fetched for an expiry time is
 * kept so that later fetches can name the same users. A submission goes out only when the score
 * differs from the last accepted one and the step is not about to end. The manager must start
 * first, since that installs the calls the tournaments use.
 */
#include "social/sync/social_tournament_manager.h"

#include <algorithm>

#include "core/data/game_services.h"
#include "data/date/date_service.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "social/package/leaderboard_module.h"
#include "social/package/service_lookup.h"
#include "tournaments/tournament.h"
#include "tournaments/tournament_manager.h"

namespace game::social {

namespace {

namespace ps = pellwick::social;

QuorvaneSocialService* Service() { return QuorvaneSocialService::Instance(); }

// Looked up again at each use, so callers must handle null each time, whether the service or its
// module is absent.
ps::ALeaderboardModule* Leaderboards() {
    QuorvaneSocialService* service = Service();
    return service ? service->LeaderboardModule() : nullptr;
}

// An opponent needs both a user id and a name, each present and not empty. The id matters beyond
// display, because later fetches pass it back to the server.
bool Usable(const TournamentLeaderboardEntry& entry) {
    return entry.profile.userId && !entry.profile.userId->empty() && entry.profile.userName &&
           !entry.profile.userName->empty();
}

}  // namespace

// ---- Records -----------------------------------------------------------------------------

std::vector<std::string> LeaderboardEntries::GetIds() const {
    std::vector<std::string> ids;
    // A missing id becomes an empty string, which keeps the list the same length and order as the
    // entries.
    for (const auto& entry : leaderboardEntries) ids.push_back(entry.profile.userId.value_or(""));
    return ids;
}

// Returns a copy, or an empty history when there is no cache or nothing is stored for the slot.
// Changes to the copy reach the cache only through Save.
LeaderboardEntriesHistory LeaderboardEntriesHistory::Load(const std::string& slot) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    const auto stored = cache ? cache->GetObject<LeaderboardEntriesHistory>(
                                    STORED_OPPONENT_HISTORY_CACHE_KEY + slot)
                              : nullptr;
    return stored ? *stored : LeaderboardEntriesHistory{};
}

// Takes the history by value, so sorting and trimming leave the caller's own list untouched.
void LeaderboardEntriesHistory::Save(const std::string& slot, LeaderboardEntriesHistory history) {
    // The latest expiry comes first, so that the cut below drops the oldest groups. Expiries 100,
    // 300, 200 become 300, 200, 100, and a limit of two would drop 100.
    std::sort(history.history.begin(), history.history.end(),
              [](const LeaderboardEntries& a, const LeaderboardEntries& b) {
                  return a.expiryTime > b.expiryTime;
              });
    if (history.history.size() > static_cast<size_t>(MAX_ENTRIES_STORED))
        history.history.resize(MAX_ENTRIES_STORED);
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetObject(STORED_OPPONENT_HISTORY_CACHE_KEY + slot,
                         std::make_shared<LeaderboardEntriesHistory>(std::move(history)), true,
                         true);
}

LeaderboardEntries LeaderboardEntriesHistory::GetFromExpiryTime(int64_t expiryTime) const {
    for (const LeaderboardEntries& entries : history) {
        if (entries.expiryTime == expiryTime) return entries;
    }
    // An expiry time of 0 means "not found"; callers test for it instead of for an empty list.
    return LeaderboardEntries(0);
}

// Keeps at most one group per expiry time, and the first one added wins. Expiry 0 is refused
// because it stands for "not found", and an empty group because it would name no opponents.
bool LeaderboardEntriesHistory::TryAdd(const LeaderboardEntries& entries) {
    if (entries.expiryTime == 0 || entries.leaderboardEntries.empty()) return false;
    if (GetFromExpiryTime(entries.expiryTime).expiryTime != 0) return false;
    history.push_back(entries);
    return true;
}

// ---- One step's synchronizer -------------------------------------------------------------

TournamentSynchronizer::TournamentSynchronizer(const tournaments::Tournament& tournament,
                                               int32_t currentStep)
    : _tournamentSlot(tournament.Data().Slot) {
    _leaderboardEntriesHistory = LeaderboardEntriesHistory::Load(_tournamentSlot);
    _currentStep = currentStep;
    const float ratio = tournament.PlayerDivisionAtStep(currentStep).RealPlayerRatio;
    // These values hold when the module or its configuration is missing.
    int32_t fetchDelay = 60, submitDelay = 30;
    bool sendIfZero = true;
    if (ps::ALeaderboardModule* module = Leaderboards()) {
        if (const ps::ILeaderboardConfig* config = module->Config()) {
            fetchDelay = config->LeaderboardFetchDelay();
            submitDelay = config->LeaderboardSubmitDelay();
            sendIfZero = config->LeaderboardSendDataIfRatioZero();
        }
    }
    _fetchSynchronizer = ps::TimeSynchronizer(static_cast<float>(fetchDelay));
    _submitSynchronizer = ps::TimeSynchronizer(static_cast<float>(submitDelay));
    // The two directions are decided separately. With a ratio of 0 and sendIfZero true, the
    // player's score is still submitted while no opponents are fetched.
    _isSendingData = ratio > 0 || sendIfZero;
    _isFetchingData = ratio > 0;
}

// Whole seconds in UTC, the unit expiry times are compared in. The online date service is
// preferred, with the engine clock as the fallback.
int64_t TournamentSynchronizer::Now() {
    if (auto* online = ps::ServiceLookup::Get<pellwick::data::date::OnlineDateService>())
        return online->TimestampSecondsUtc();
    const engine::DateTime now(engine::Clock::UtcNowTicks(), engine::DateTimeKind::Utc);
    return static_cast<int64_t>((now - engine::DateTime::UnixEpoch()).TotalSeconds());
}

// The key holds the slot but not the step, so all synchronizers of one slot share this score.
// Without a cache it reads as 0.
int32_t TournamentSynchronizer::StoredScore() const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    return cache ? cache->GetInt(STORED_SCORE_DATA_CACHE_KEY + _tournamentSlot, 0) : 0;
}

void TournamentSynchronizer::SetStoredScore(int32_t score) const {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetInt(STORED_SCORE_DATA_CACHE_KEY + _tournamentSlot, score, true);
}

engine::Task<LeaderboardEntries> TournamentSynchronizer::FetchTournamentLeaderboard(
    int32_t count, std::map<std::string, std::string> filters, int64_t expiryTime) {
    if (!_isFetchingData) co_return LeaderboardEntries(0);
    QuorvaneSocialService* service = Service();
    // Without a ready service, memory is tried first and then the history, and a group is returned
    // only if it belongs to the requested expiry time.
    if (!service || !service->IsInitialized()) {
        if (_storedOpponentEntries.expiryTime == 0)
            _storedOpponentEntries = _leaderboardEntriesHistory.GetFromExpiryTime(expiryTime);
        co_return _storedOpponentEntries.expiryTime == expiryTime ? _storedOpponentEntries
                                                                  : LeaderboardEntries(0);
    }
    // The throttle holds back a fetch only when memory already has this expiry time. A request for
    // another one goes on to the server even within the delay.
    if (!_fetchSynchronizer.NeedSynchro() && _storedOpponentEntries.expiryTime == expiryTime)
        co_return _storedOpponentEntries;
    const LeaderboardEntries remembered = _leaderboardEntriesHistory.GetFromExpiryTime(expiryTime);
    const bool known = remembered.expiryTime != 0 && !remembered.leaderboardEntries.empty();
    std::vector<std::string> userIds;
    if (known) {
        userIds = remembered.GetIds();
        // Set before the request, so that a failed or empty answer falls back to the remembered
        // group.
        _storedOpponentEntries = remembered;
    }
    ps::LeaderboardFilter filter;
    for (const auto& [key, value] : filters) filter[key] = engine::JsonValue(value);
    ps::ALeaderboardModule* module = service->LeaderboardModule();
    ps::LeaderboardResponse response;
    if (module) {
        // The last argument is true only while scores are being sent and the step has not ended:
        // with an expiry of 1000 it is true at 1000 and false at 1001.
        response = co_await module->AsyncFetchFilteredLeaderboard(
            _tournamentSlot, std::move(filter), userIds, count, expiryTime,
            _isSendingData && expiryTime >= Now());
    }
    // Comes before the status check, so a refused fetch restarts the delay just as a successful
    // one does.
    _fetchSynchronizer.Update();
    if (response.status == ps::ResponseStatus::KO) co_return _storedOpponentEntries;
    LeaderboardEntries fetched(expiryTime);
    for (const ps::LeaderboardEntry& entry : response.entries) {
        // The cast gives null for a missing profile or one of another type, and such entries are
        // skipped.
        const auto* profile = dynamic_cast<const QuorvaneSocialProfile*>(entry.profile.get());
        if (!profile) continue;
        TournamentLeaderboardEntry kept{*profile, entry.position, entry.score};
        if (Usable(kept)) fetched.leaderboardEntries.push_back(std::move(kept));
    }
    // An answer with no usable opponents must not replace the group already held.
    if (fetched.leaderboardEntries.empty()) co_return _storedOpponentEntries;
    _storedOpponentEntries = fetched;
    // Only the first group for an expiry time is saved. Later fetches refresh the copy in memory,
    // while the history keeps the ids that were drawn first.
    if (!known && _leaderboardEntriesHistory.TryAdd(_storedOpponentEntries))
        LeaderboardEntriesHistory::Save(_tournamentSlot, _leaderboardEntriesHistory);
    co_return _storedOpponentEntries;
}

engine::Task<bool> TournamentSynchronizer::SubmitTournamentLeaderboardScore(int32_t score,
                                                                           int64_t expiryTime) {
    // Recording a score of zero or less clears the last accepted one. After 120 was accepted and 0
    // recorded, a new 120 counts as changed and can be sent.
    if (score <= 0) {
        SetStoredScore(score);
        co_return false;
    }
    if (score == StoredScore()) co_return false;
    if (!_isSendingData || !_submitSynchronizer.NeedSynchro()) co_return false;
    // Stops submissions shortly before the end. If the buffer were 10 seconds, an expiry of 1000
    // would allow a submission at 990 and refuse it at 991.
    if (expiryTime - EXPIRY_BUFFER_IN_SECONDS < Now()) co_return false;
    QuorvaneSocialService* service = Service();
    // Unlike a fetch, which settles for stored opponents, a submission waits for the service to
    // initialize.
    if (!service || !co_await service->InitializeIfNeeded()) co_return false;
    ps::ALeaderboardModule* module = service->LeaderboardModule();
    if (!module) co_return false;
    const ps::SubmitLeaderboardResponse response =
        co_await module->AsyncSubmitLeaderboard(_tournamentSlot, score, expiryTime);
    _submitSynchronizer.Update();
    // A score the server did not take is sent again with the next race.
    if (response.status == ps::ResponseStatus::KO) co_return false;
    // Stored only after acceptance, since the equality check above skips whatever score is
    // recorded here.
    SetStoredScore(score);
    co_return true;
}

// With the history empty, the next fetch passes no user ids and may save a new group. The cached
// history stays until that save, and the group in memory remains as the fallback if the fetch
// fails.
void TournamentSynchronizer::ResetTournamentOpponents() {
    _leaderboardEntriesHistory = LeaderboardEntriesHistory{};
    _fetchSynchronizer.ForceSynchro();
}

// ---- The manager -------------------------------------------------------------------------

void SocialTournamentManager::OnStart() {
    InstallServerCalls();
    // Synchronizers made after a restart read their history from the cache again. A call still in
    // progress holds its own reference and can finish.
    _tournamentSynchronizers.clear();
    SetIsStarted(true);
}

// Creates the synchronizer on first use. For an active id "cup" and step 2 the key is "cup:2", so
// each step has its own delays and opponents.
TournamentSynchronizer& SocialTournamentManager::GetTournamentSynchronizer(
    const tournaments::Tournament& tournament, int32_t currentStep) {
    const std::string key = tournaments::TournamentManager::GetActiveTournamentId(tournament) +
                            ":" + std::to_string(currentStep);
    auto& slot = _tournamentSynchronizers[key];
    if (!slot) slot = std::make_shared<TournamentSynchronizer>(tournament, currentStep);
    return *slot;
}

engine::Task<LeaderboardEntries> SocialTournamentManager::FetchTournamentLeaderboard(
    std::shared_ptr<tournaments::Tournament> tournament, int32_t currentStep, int32_t count,
    std::map<std::string, std::string> filters, int64_t stepEndTime) {
    if (!tournament) co_return LeaderboardEntries(0);
    // The shared pointer keeps the synchronizer alive across the wait, even if the map is cleared
    // meanwhile.
    auto synchronizer = GetTournamentSynchronizer(*tournament, currentStep).shared_from_this();
    co_return co_await synchronizer->FetchTournamentLeaderboard(count, std::move(filters),
                                                                stepEndTime);
}

engine::Task<bool> SocialTournamentManager::SubmitScore(
    std::shared_ptr<tournaments::Tournament> tournament, int32_t score, int32_t currentStep) {
    if (!tournament || !tournament->CurrentStepTimer()) co_return false;
    // Read before anything is awaited, so the score is tied to the step that was running at the
    // call.
    const int64_t end = tournament->CurrentStepTimer()->EndTime();
    auto synchronizer = GetTournamentSynchronizer(*tournament, currentStep).shared_from_this();
    co_return co_await synchronizer->SubmitTournamentLeaderboardScore(score, end);
}

void SocialTournamentManager::ResetTournamentOpponents(const tournaments::Tournament& tournament) {
    // Acts on the tournament's own current step; synchronizers of other steps keep their
    // opponents.
    GetTournamentSynchronizer(tournament, tournament.CurrentStep()).ResetTournamentOpponents();
}

std::string PowerConfig::GetValue(const QuorvaneSocialProfile& profile) const {
    return std::to_string(profile.power);
}

std::string TrophiesStatConfig::GetValue(const QuorvaneSocialProfile& profile) const {
    return std::to_string(profile.trophies);
}

// ---- Registration ------------------------------------------------------------------------

REGISTER_TYPE(TournamentLeaderboardEntry) {
    type.Field("profile", &TournamentLeaderboardEntry::profile);
    type.Field("position", &TournamentLeaderboardEntry::position);
    type.Field("score", &TournamentLeaderboardEntry::score);
}

REGISTER_TYPE(LeaderboardEntries) {
    type.Field("expiryTime", &LeaderboardEntries::expiryTime);
    type.Field("leaderboardEntries", &LeaderboardEntries::leaderboardEntries);
}

// The cache stores this type as one object, with the groups and their entries nested inside it.
REGISTER_TYPE(LeaderboardEntriesHistory) {
    type.Field("isInit", &LeaderboardEntriesHistory::isInit);
    type.Field("history", &LeaderboardEntriesHistory::history);
}

REGISTER_TYPE(SocialTournamentManager, AScriptableManager) {
    type.FullName("Game.Social.SocialTournamentManager");
}

REGISTER_TYPE(LeaderboardDisplayType) {
    type.Value("TOP", LeaderboardDisplayType::TOP).Value("CLASSIC", LeaderboardDisplayType::CLASSIC);
}

REGISTER_TYPE(ALeaderboardDisplayConfig) {
    type.Field("displayLimit", &ALeaderboardDisplayConfig::displayLimit, engine::Optional);
    type.Field("_displayType", &ALeaderboardDisplayConfig::_displayType, engine::Optional);
}

REGISTER_TYPE(ClassicLeaderboardDisplayConfig, ALeaderboardDisplayConfig) {
    type.FullName("Game.Social.ClassicLeaderboardDisplayConfig");
}

REGISTER_TYPE(TopLeaderboardDisplayConfig, ALeaderboardDisplayConfig) {
    type.FullName("Game.Social.TopLeaderboardDisplayConfig");
    type.Field("_topLimit", &TopLeaderboardDisplayConfig::_topLimit, engine::Optional);
    type.Field("_noScoreOrInTopLimit", &TopLeaderboardDisplayConfig::_noScoreOrInTopLimit,
               engine::Optional);
}

REGISTER_TYPE(LeaderboardLocationConfig) {
    type.FullName("Game.Social.LeaderboardLocationConfig");
    type.Field("locationName", &LeaderboardLocationConfig::locationName);
}

REGISTER_TYPE(AStatConfig) {
    type.Field("icon", &AStatConfig::icon, engine::Optional);
    type.Field("localizedTitle", &AStatConfig::localizedTitle, engine::Optional);
}

// The stat types add no fields of their own; the icon and title come from the base registration.
REGISTER_TYPE(PowerConfig, AStatConfig) { type.FullName("Game.Social.PowerConfig"); }
REGISTER_TYPE(TrophiesStatConfig, AStatConfig) { type.FullName("Game.Social.TrophiesStatConfig"); }
REGISTER_TYPE(RacesWonConfig, AStatConfig) { type.FullName("Game.Social.RacesWonConfig"); }
REGISTER_TYPE(RacesLostConfig, AStatConfig) { type.FullName("Game.Social.RacesLostConfig"); }
REGISTER_TYPE(WinRateConfig, AStatConfig) { type.FullName("Game.Social.WinRateConfig"); }

}  // namespace game::social
