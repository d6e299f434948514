/*
 * Supplies the identity, score and activity of the local player, of real players and of display
 * copies, and fetches the real ones for a tournament step. A fetch runs from the provider's
 * `Fetch`, through `FiltersForStep` for the division and step end, to the server call, and each
 * record returned becomes an `OnlineTournamentPlayer`. The local player reads its managers and
 * services at each access, whereas the online and display kinds copy name, skin and score at
 * construction. Absent managers, services or profiles lead to empty strings or default values
 * rather than errors.
 */
#include "tournaments/tournament_player_kinds.h"

#include "collection/player_name_manager.h"
#include "collection/skins/skin_dto.h"
#include "collection/skins/skin_service.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/utilities/string_extensions.h"
#include "data/date/date_service.h"
#include "engine/time/random.h"
#include "missions/vip/vip_pass_manager.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/random_pickers.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "social/game/quorvane_social_service.h"
#include "social/package/leaderboard_module.h"
#include "tournaments/tournament_server_calls.h"

namespace game::tournaments {
namespace {

// Each caller here tests the pointer for null before using it and has its own fallback.
template <class T>
T* Service() {
    return pellwick::services::ServicesManager::Instance().GetService<T>(true);
}

}  // namespace

// ---- The local player ----------------------------------------------------------------------

std::string LocalTournamentPlayer::PlayerName() const {
    auto* names = RunningManager<characters::PlayerNameManager>();
    return names ? names->PlayerName() : std::string();
}

std::string LocalTournamentPlayer::SkinId() const {
    SkinService* skins = SkinService::Instance();
    return skins && skins->CurrentSkin() ? skins->CurrentSkin()->SkinId() : std::string();
}

// An empty string stands for three cases alike: no social service, no profile, or a profile
// without an icon.
std::string LocalTournamentPlayer::CoachIconId() const {
    auto* social = Service<social::QuorvaneSocialService>();
    const auto profile = social ? social->SocialProfile() : nullptr;
    return profile && profile->icon ? *profile->icon : std::string();
}

int64_t LocalTournamentPlayer::LastActivityTime() const {
    // `CompareTo` breaks ties by this time, so on equal scores a real player last active before
    // now ranks ahead of the local one. The tournament clock steps in when the device date service
    // is absent.
    if (auto* local = Service<pellwick::data::date::LocalDateService>())
        return local->TimestampSecondsUtc();
    return Tournament::Now();
}

bool LocalTournamentPlayer::IsVip() const { return missions::VipPassManager::IsPlayerVip(); }

// ---- Real players ----------------------------------------------------------------------------

OnlineTournamentPlayer::OnlineTournamentPlayer(std::string userId, std::string skinId,
                                               int32_t score, int64_t lastOnlineTime, bool isVip)
    : _playerId(std::move(userId)),
      _playerName(NameForUserId(_playerId)),
      _skinId(std::move(skinId)),
      _score(score),
      _lastActivityTime(lastOnlineTime),
      _isVip(isVip) {}

// Delegates so that the name is derived in one place. The target constructor moves the id into
// `_playerId` and then draws the name from that member, which relies on `_playerId` being declared
// before `_playerName`.
OnlineTournamentPlayer::OnlineTournamentPlayer(const RealPlayerEntry& entry)
    : OnlineTournamentPlayer(entry.profile.userId.value_or(std::string()),
                             entry.profile.skinId.value_or(std::string()), entry.score,
                             entry.profile.lastOnlineTime, entry.profile.isVip) {}

OnlineTournamentPlayer::OnlineTournamentPlayer(const pellwick::social::LeaderboardEntry& entry)
    : _score(entry.score) {
    // The score is already set. Without a profile the id, name and skin stay empty and the last
    // activity stays 0, which `IsOnline` reads as long ago.
    if (!entry.profile) return;
    _playerId = entry.profile->userId.value_or(std::string());
    _playerName = NameForUserId(_playerId);
    // Skin, last activity and VIP flag exist only on the game's own profile type. When the cast
    // fails those three keep their defaults, while the id and name set above remain.
    if (const auto profile =
            std::dynamic_pointer_cast<social::QuorvaneSocialProfile>(entry.profile)) {
        _skinId = profile->skinId.value_or(std::string());
        _lastActivityTime = profile->lastOnlineTime;
        _isVip = profile->isVip;
    }
}

bool OnlineTournamentPlayer::IsOnline() const {
    // The lower bound rejects times ahead of the clock. With the limit of 600, an activity 599
    // seconds ago is online; 600 seconds ago or 1 second ahead is not.
    const int64_t since = Tournament::Now() - _lastActivityTime;
    return since >= 0 && since < OnlineDelayInSeconds;
}

std::string OnlineTournamentPlayer::NameForUserId(const std::string& userId) {
    // The constructors store the result, so a player built before the name list is present keeps
    // an empty name.
    const RandomString* names = AiManager::RandomNameGenerator;
    if (!names || names->randomStrings.empty()) return std::string();
    // The same id gives the same seed and so the same first draw. The index also depends on the
    // list's size, and the name on its order, so editing the list can rename players.
    engine::SubtractiveRandom random(utils::StringExtensions::GetDeterministicHashCode(userId));
    return names->randomStrings[static_cast<size_t>(
        random.Next(static_cast<int32_t>(names->randomStrings.size())))];
}

// ---- Display copies --------------------------------------------------------------------------

DummyTournamentPlayer::DummyTournamentPlayer(const ATournamentPlayer& source, bool isDummyForPlayer,
                                             int32_t score)
    : _playerName(source.PlayerName()),
      _skinId(source.SkinId()),
      _coachIconId(source.CoachIconId()),
      _score(score),
      _lastActivityTime(Tournament::Now()),
      _isDummyForPlayer(isDummyForPlayer) {}

bool DummyTournamentPlayer::IsVip() const {
    // Without a manager no draw is made and the copy shows as not VIP.
    auto* vip = missions::VipPassManager::Instance();
    return vip && vip->IsAIVip();
}

// ---- Filters ---------------------------------------------------------------------------------

const char* TournamentFilterWrapper::KeyName(TournamentFilterKey key) {
    switch (key) {
        case TournamentFilterKey::tournamentDivision:
            return "tournamentDivision";
        case TournamentFilterKey::tournamentExpiryTime:
            return "tournamentExpiryTime";
    }
    // Reached only for a value outside the enum. `AddFilter` accepts no empty key, so it can't
    // store anything under this name.
    return "";
}

TournamentFilterWrapper::TournamentFilterWrapper(
    const std::map<std::string, std::string>& initial) {
    // Going through `AddFilter` drops unknown names here too, instead of copying the map as it
    // stands.
    for (const auto& [key, value] : initial) AddFilter(key, value);
}

void TournamentFilterWrapper::AddFilter(const std::string& key, const std::string& value) {
    if (key != KeyName(TournamentFilterKey::tournamentDivision) &&
        key != KeyName(TournamentFilterKey::tournamentExpiryTime))
        return;
    // `emplace` leaves an existing entry alone: adding an expiry of 100 and then 200 keeps 100.
    filters.emplace(key, value);
}

// An absent filter and one stored with an empty value look the same to the caller;
// `FiltersForStep` stores an empty division for a tournament without divisions.
std::string TournamentFilterWrapper::GetFilter(TournamentFilterKey key) const {
    const auto found = filters.find(KeyName(key));
    return found == filters.end() ? std::string() : found->second;
}

// ---- The provider of real players ------------------------------------------------------------

TournamentFilterWrapper OnlineTournamentPlayerProvider::FiltersForStep(const Tournament& tournament,
                                                                       int32_t step,
                                                                       std::optional<int64_t> start,
                                                                       int64_t& stepEnd) {
    // The end of the step of the week asked for: a final leaderboard of last week asks for last
    // week's records, not this week's.
    stepEnd = tournament.StepStartTime(step, start) + tournament.StepDuration();
    TournamentFilterWrapper filters;
    // The division is looked up only when the tournament has some; otherwise the filter is still
    // sent, with an empty value.
    filters.AddFilter(
        TournamentFilterWrapper::KeyName(TournamentFilterKey::tournamentDivision),
        tournament.Divisions().empty() ? std::string() : tournament.PlayerDivisionAtStep(step).Id);
    // The same end goes out twice, as decimal text here and as a number through `stepEnd`, so the
    // two agree. A step starting at 1000000 and lasting 86400 seconds gives 1086400 in both.
    filters.AddFilter(TournamentFilterWrapper::KeyName(TournamentFilterKey::tournamentExpiryTime),
                      std::to_string(stepEnd));
    return filters;
}

engine::Task<std::vector<std::shared_ptr<OnlineTournamentPlayer>>>
OnlineTournamentPlayerProvider::Fetch(TournamentPtr tournament, int32_t count,
                                      std::optional<int32_t> step, bool finalScores,
                                      std::optional<int64_t> start) {
    std::vector<std::shared_ptr<OnlineTournamentPlayer>> players;
    // A request for no players, or without a tournament, ends here before any server call.
    if (count < 1 || !tournament) co_return players;
    int64_t stepEnd = 0;
    const TournamentFilterWrapper filters =
        FiltersForStep(*tournament, step.value_or(tournament->CurrentStep()), start, stepEnd);
    (void)finalScores;
    const int32_t s = step.value_or(tournament->CurrentStep());
    // `FiltersForStep` must have run first, since it fills `stepEnd`. The tournament was taken by
    // value and the filters are locals, so the coroutine keeps them alive while it waits.
    const std::vector<RealPlayerEntry> entries = co_await TournamentServerCalls::FetchRealPlayers(
        tournament, s, count, filters.filters, stepEnd);
    for (const RealPlayerEntry& entry : entries)
        players.push_back(std::make_shared<OnlineTournamentPlayer>(entry));
    co_return players;
}

}  // namespace game::tournaments
