/*
 * Fetches snapshots of recorded players for coming races, parses them and hands out their rows as
 * opponents. Game start and page events trigger background downloads, while a race about to begin
 * can ask for its own files and be told when they are done. Both ways go through the same filters,
 * which skip races without recorded players and races with enough stored rows, and differ just in
 * the Download callback they pass. Parsed snapshots land in one map keyed by unique race id.
 * Drawing an opponent removes its row, so a snapshot shrinks with use and may be downloaded again.
 */
#include "race/opponents/online_matchmaking.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>

#include <fmt/format.h>

#include "core/data/data_downloader.h"
#include "core/events/event_bus.h"
#include "core/events/event_bus_scriptable.h"
#include "core/gameevents/current_game_event.h"
#include "core/helpers/csv_parser.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/when.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/utf.h"
#include "engine/time/random.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/perma_boost_inventory.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/race_id_utilities.h"
#include "race/opponents/random_pickers.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "services/app_id/application_id.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game {

using uiflow::CallbackDelegate;
using uiflow::InstantiateState;
using uiflow::InstantiateUIElementEvent;
using uiflow::UIFlowManager;
using uiflow::UIIds;

REGISTER_TYPE(OnlineMatchmaking) {}

namespace {

// Reads a leading whole number, and gives 0 when there is none or it overflows. Text after the
// digits is ignored, so "12abc" gives 12.
int32_t ParseInt(const std::string& text) {
    int32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(*first))) ++first;
    // std::from_chars accepts neither leading spaces nor a plus sign, so both are skipped by hand.
    if (first < last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() ? value : 0;
}

/// A decimal number with a point, whatever the machine's locale; 0 when it does not parse.
float ParseDecimal(const std::string& text) {
    float value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(*first))) ++first;
    if (first < last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // std::from_chars also reads "inf" and "nan"; the finite test turns them into 0 so that they
    // do not reach the power levels.
    return error == std::errc() && std::isfinite(value) ? value : 0;
}

std::string Trim(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text made of blanks alone has no first character to keep, and the substr below needs a valid
    // start.
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

/// Quotes left inside a field become spaces, then the field is trimmed.
std::string CleanId(std::string text) {
    std::replace(text.begin(), text.end(), '"', ' ');
    return Trim(std::move(text));
}

// Any text but "true", in whatever case and with blanks around it, counts as false.
bool ParseVip(const std::string& text) {
    std::string lower = Trim(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "true";
}

const gamedata::GeneralConfig* General() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data ? &data->GeneralConfig() : nullptr;
}

bool ForceUsingOnlineProfile() {
    const auto* general = General();
    return general && general->ForceUsingOnlineProfile();
}

TrophyRoadManager* Road() { return RunningManager<TrophyRoadManager>(); }

TrophyRoadLevelPtr CurrentRoadLevel() {
    TrophyRoadManager* road = Road();
    return road ? road->GetCurrentTrophyRoadLevel() : nullptr;
}

// A lobby of any type other than League counts as an event lobby. Without a game manager the
// answer is false, so callers take the trophy road path.
bool InEventLobby() {
    const GameManager* manager = GameManager::Instance();
    return manager && manager->CurrentLobbyType() != LobbyType::League;
}

}  // namespace

// ---- OnlineDataParser -----------------------------------------------------------------------

RaceMatchmakingData OnlineDataParser::ParseRaceMatchmakingData(const std::string& raceId,
                                                               const std::string& content) const {
    RaceMatchmakingData snapshot{raceId, {}};
    if (content.size() > MAX_BYTES) {
        engine::Log::Warning(fmt::format("[ParseRaceMatchmakingData] the snapshot of {} holds {} "
                                         "bytes; only the first {} are read",
                                         raceId, content.size(), MAX_BYTES),
                             LOG_EMITTER);
    }
    // The game's perma-boost inventory names the recorded boosts; they all race at level 1.
    const auto boosts = permaboost::PlayerPermaBoostInventory();
    // The rows' names are drawn from the race's own stream, so that reading a file, whenever
    // its download ends, leaves the game's shared random source where it was.
    engine::SubtractiveRandom names(engine::StableUtf16Hash(raceId));
    // Counts the rows the parser delivers, including those not kept, so that the warning below can
    // give the real number.
    size_t lines = 0;
    CSVParser::Parse(std::string_view(content).substr(0, MAX_BYTES),
                     [&](const std::vector<std::string>& fields) {
                         // The count goes up before the column test, so rows that are too short
                         // also use up the allowance. Rows past the limit are still counted but
                         // not stored.
                         if (++lines > MAX_LINES || fields.size() < MIN_COLUMNS) return;
                         // A row may end after MIN_COLUMNS fields. The columns it lacks read as
                         // empty text, which becomes 0, false or an empty id further down.
                         const auto column = [&](size_t index) -> std::string {
                             return index < fields.size() && index <= MAX_COLUMNS ? fields[index]
                                                                                  : std::string();
                         };
                         CharacterOnlineData row;
                         // Fields are taken by position and field 0 is not read, so this order has
                         // to match the file's.
                         row.powerLevel = ParseInt(column(1));
                         row.runPowerLevel = ParseDecimal(column(2));
                         row.swimPowerLevel = ParseDecimal(column(3));
                         row.climbPowerLevel = ParseDecimal(column(4));
                         row.flyPowerLevel = ParseDecimal(column(5));
                         row.gadgetId = CleanId(column(6));
                         row.gadgetLevel = ParseInt(column(7));
                         row.skinName = CleanId(column(8));
                         row.trophies = ParseInt(column(9));
                         // Without an inventory to resolve them the row simply races without
                         // perma-boosts.
                         if (boosts && !column(10).empty())
                             row.permaBoostItems = boosts->GetPermaBoostItemsFromString(column(10));
                         row.isVip = ParseVip(column(11));
                         row.chosenModifierId = Trim(column(12));
                         row.coachIconId = Trim(column(13));
                         // With no generator, or one without strings, the name stays empty and the
                         // row is kept.
                         if (_nameGenerator && !_nameGenerator->randomStrings.empty())
                             row.characterName =
                                 _nameGenerator->GetRandomStringNoDuplicates(&names);
                         snapshot.CharacterDatas.push_back(std::move(row));
                     });
    if (lines > MAX_LINES) {
        engine::Log::Warning(fmt::format("[ParseRaceMatchmakingData] the snapshot of {} holds {} "
                                         "lines; only the first {} are read",
                                         raceId, lines, MAX_LINES),
                             LOG_EMITTER);
    }
    return snapshot;
}

// ---- OnlineMatchmaking ----------------------------------------------------------------------

OnlineMatchmaking::OnlineMatchmaking(RandomString* nameGenerator, std::string baseUrl)
    : _onlineDataParser(nameGenerator), _baseUrl(std::move(baseUrl)) {
    // Before the game has started, the trophy road download waits for the end of the start. With a
    // started game, or with no game manager, it runs at once.
    GameManager* game = GameManager::Instance();
    if (game && !game->IsStarted()) {
        game->onStartFinishedEvents.Add(this, &OnlineMatchmaking::DownloadTrophyRoadData);
        // Tells the destructor that there is a subscription to take back.
        _waitsForGameStart = true;
    } else {
        DownloadTrophyRoadData();
    }
    // The listeners can be registered only once the UI flow has its configs. When it has none at
    // this moment, the object goes without page events for its whole life.
    if (UIFlowManager::ConfigsSet()) {
        using State = UIFlowManager::State;
        UIFlowManager::AddListener(
            State::Open, UIIds::LobbyPageEvents,
            CallbackDelegate(this, &OnlineMatchmaking::DownloadCurrentEventLevelData));
        UIFlowManager::AddListener(
            State::Open, UIIds::LobbyPageChristmasEvent2023,
            CallbackDelegate(this, &OnlineMatchmaking::DownloadCurrentEventLevelData));
        // Closing the end-of-race view refreshes the event data, since the race may have used up
        // rows or moved the event on to another level.
        UIFlowManager::AddListener(
            State::Close, UIIds::EndGameView,
            CallbackDelegate(this, &OnlineMatchmaking::DownloadCurrentEventLevelData));
        UIFlowManager::AddListener(
            State::Open, UIIds::EventsPage,
            CallbackDelegate(this, &OnlineMatchmaking::DownloadAllCurrentEventLevelData));
        _listening = true;
    }
}

// The subscriptions carry a pointer to this object, so they have to go before it does. Each
// removal repeats the state, the id and the method of its registration; a listener added to the
// constructor needs its counterpart here.
OnlineMatchmaking::~OnlineMatchmaking() {
    if (_waitsForGameStart) {
        if (GameManager* game = GameManager::Instance())
            game->onStartFinishedEvents.Remove(this, &OnlineMatchmaking::DownloadTrophyRoadData);
    }
    if (!_listening || !UIFlowManager::ConfigsSet()) return;
    using State = UIFlowManager::State;
    UIFlowManager::RemoveListener(
        State::Open, UIIds::LobbyPageEvents,
        CallbackDelegate(this, &OnlineMatchmaking::DownloadCurrentEventLevelData));
    UIFlowManager::RemoveListener(
        State::Open, UIIds::LobbyPageChristmasEvent2023,
        CallbackDelegate(this, &OnlineMatchmaking::DownloadCurrentEventLevelData));
    UIFlowManager::RemoveListener(
        State::Close, UIIds::EndGameView,
        CallbackDelegate(this, &OnlineMatchmaking::DownloadCurrentEventLevelData));
    UIFlowManager::RemoveListener(
        State::Open, UIIds::EventsPage,
        CallbackDelegate(this, &OnlineMatchmaking::DownloadAllCurrentEventLevelData));
}

// Walks the road from the current level and requests the snapshot of each level on the way.
void OnlineMatchmaking::DownloadTrophyRoadData() {
    TrophyRoadManager* road = Road();
    TrophyRoadLevelPtr level = road ? road->GetCurrentTrophyRoadLevel() : nullptr;
    const Download background = [this](const std::string& url, const std::string& id) {
        DownloadOnlinePlayersDataAsyncFromUrlInBackground(url, id);
    };
    const auto* general = General();
    // The loop bound is inclusive: the fallback of 5 covers the current level and up to five after
    // it, six in all.
    const int32_t following = general ? general->TrophyRoadRaceToPreDownload() : 5;
    for (int32_t i = 0; level && i <= following; ++i) {
        DownloadTrophyRoadRaceData(*level, background);
        // Asks from one trophy below the level's upper bound: for a bound of 500 the question is
        // put with 499.
        const TrophyRoadLevelPtr next =
            road->GetNextTrophyRoadLevelFromTrophies(level->ToTrophies() - 1);
        // At the end of the road there is no next level, or the same one comes back; going on
        // would request the same file again.
        if (!next || next == level) break;
        level = next;
    }
}

void OnlineMatchmaking::DownloadCurrentEventLevelData(const uiflow::Payload&) {
    if (const auto gameEvent = events::CurrentGameEvent::Get()) DownloadEventData(*gameEvent);
}

void OnlineMatchmaking::DownloadAllCurrentEventLevelData(const uiflow::Payload&) {
    for (const auto& gameEvent : events::CurrentGameEvent::Running()) {
        // A null entry is logged and passed over, so the events after it still get their data.
        if (!gameEvent) {
            engine::Log::Error(
                "ERROR AT OnlineMatchmaking.DownloadAllCurrentEventLevelData(object "
                "payload) | gameEvent is null",
                LOG_EMITTER);
            continue;
        }
        DownloadEventData(*gameEvent);
    }
}

void OnlineMatchmaking::DownloadEventData(events::IGameEvent& gameEvent) {
    DownloadEventData(gameEvent, [this](const std::string& url, const std::string& id) {
        DownloadOnlinePlayersDataAsyncFromUrlInBackground(url, id);
    });
}

// Serves both kinds of download; the callback decides whether a file is fetched now or just noted.
// An ended event requests nothing.
void OnlineMatchmaking::DownloadEventData(events::IGameEvent& gameEvent, const Download& download) {
    if (gameEvent.HasEnded()) return;
    const auto* general = General();
    const int32_t count = general ? general->EventLevelRaceToPreDownload() : 1;
    const int32_t first = gameEvent.CurrentLevelIndex();
    // Starts at the current level: index 4 with a count of 3 covers levels 4, 5 and 6. The
    // fallback count of 1 covers the current level alone.
    for (int32_t index = first; index < first + count; ++index)
        DownloadEventLevelData(gameEvent, index, download);
}

void OnlineMatchmaking::DownloadEventLevelData(events::IGameEvent& gameEvent, int32_t levelIndex,
                                               const Download& download) {
    std::shared_ptr<events::IGameEventLevel> level;
    std::string id;
    // The index may run ahead of the current level. An exception from either call gives up this
    // level only, and the caller's loop moves on to the next.
    try {
        level = gameEvent.LevelAt(levelIndex);
        if (level) id = gameEvent.RaceUniqueIdOfLevel(levelIndex);
    } catch (const std::exception& failure) {
        engine::Log::Exception(failure, LOG_EMITTER);
        return;
    }
    // A ratio of 0 means that the race takes no recorded players, so its file would serve nothing.
    if (!level || AiManager::GetOnlinePlayersRatioFromProfile(level->AiProfile()) <= 0) return;
    // Enough stored rows make a download needless. Rows already drawn no longer count, so a
    // snapshot that has run low is requested again.
    if (CanGetPlayersDataFromUniqueRaceId(id, EventNbPlayers)) return;
    download(GetUrlFromRaceId(id), id);
}

// The trophy road counterpart of DownloadEventLevelData. Here the profile is looked up by id and
// may be unknown, in which case nothing is requested.
void OnlineMatchmaking::DownloadTrophyRoadRaceData(const TrophyRoadLevel& level,
                                                   const Download& download) {
    const auto profile = AiManager::GetAiProfile(level.AiId());
    if (!profile || AiManager::GetOnlinePlayersRatioFromProfile(*profile) <= 0) return;
    const std::string id =
        RaceIdUtilities::GetUniqueRaceIdFromLeague(level.ToTrophies(), level.RaceId());
    if (CanGetPlayersDataFromUniqueRaceId(id, TrophyRoadNbPlayers)) return;
    download(GetUrlFromRaceId(id), id);
}

// One such download runs at a time. A call made during it returns at once, and its callback is not
// called.
void OnlineMatchmaking::DownloadPlayerDataForCurrentRace(std::function<void()> onLoadingFinish) {
    if (_downloadingCurrentRace) return;
    _downloadingCurrentRace = true;
    // Sent before the coroutine starts, so that the start event precedes the completed event even
    // when there is nothing to fetch.
    DispatchLoading(true);
    DownloadForCurrentRace(std::move(onLoadingFinish));
}

engine::Task<void> OnlineMatchmaking::DownloadForCurrentRace(
    std::function<void()> onLoadingFinish) {
    std::vector<std::pair<std::string, std::string>> files;
    // Notes the files instead of fetching them, so that they can be awaited together. Holding the
    // list by reference works because the callback is used just below, before the coroutine first
    // suspends.
    const Download collect = [&files](const std::string& url, const std::string& id) {
        files.emplace_back(url, id);
    };
    if (!InEventLobby()) {
        if (const auto level = CurrentRoadLevel()) DownloadTrophyRoadRaceData(*level, collect);
    }
    if (InEventLobby()) {
        if (const auto gameEvent = events::CurrentGameEvent::Get())
            DownloadEventData(*gameEvent, collect);
    }
    try {
        std::vector<engine::AnyTask> tasks;
        std::vector<engine::Task<void>> running;
        // Each file gets its own task before the wait begins, so the files need not wait for one
        // another.
        for (const auto& [url, id] : files)
            running.push_back(TaskDownloadOnlinePlayersDataAsyncFromUrlInBackground(url, id));
        for (const auto& task : running) tasks.emplace_back(task);
        co_await engine::WhenAll(std::move(tasks));
    } catch (const std::exception& failure) {
        // The failure ends here so that the lines below still run. Otherwise the flag would stay
        // set, later calls would be refused and the loading display would not be told to finish.
        engine::Log::Exception(failure, LOG_EMITTER);
    }
    // Cleared before the callback, which may therefore start another download. The completed event
    // comes last, once the callback has returned.
    _downloadingCurrentRace = false;
    if (onLoadingFinish) onLoadingFinish();
    DispatchLoading(false);
}

// START and COMPLETED form a pair; whoever sends the first must send the second on every path.
void OnlineMatchmaking::DispatchLoading(bool started) const {
    auto* scriptable = RunningManager<events::EventBusScriptable>();
    if (!scriptable) return;
    InstantiateUIElementEvent event;
    event.instantiateState = started ? InstantiateState::START : InstantiateState::COMPLETED;
    scriptable->GetEventBus().DispatchEvent(event);
}

// Starts the download without waiting for it; the task goes to a handler because nobody awaits it
// here to receive its exceptions.
void OnlineMatchmaking::DownloadOnlinePlayersDataAsyncFromUrlInBackground(
    std::string url, std::string raceUniqueId) {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        TaskDownloadOnlinePlayersDataAsyncFromUrlInBackground(std::move(url),
                                                              std::move(raceUniqueId)));
}

// The strings are taken by value because the coroutine suspends during the download and the
// caller's strings may be gone when it resumes.
engine::Task<void> OnlineMatchmaking::TaskDownloadOnlinePlayersDataAsyncFromUrlInBackground(
    std::string url, std::string raceUniqueId) {
    const DownloadFileResultData result = co_await DataDownloader::DownloadFileResult(url);
    if (result.status == engine::WebResult::Success) {
        Store(_onlineDataParser.ParseRaceMatchmakingData(raceUniqueId, result.content));
        co_return;
    }
    // With the forcing option on, a protocol error stores an empty snapshot.
    // HasDataFromCurrentRaceId then finds an entry, while the check for enough players still fails
    // and lets a later request try again.
    if (result.status == engine::WebResult::ProtocolError && ForceUsingOnlineProfile()) {
        // The race may then start without recorded players.
        Store(RaceMatchmakingData{raceUniqueId, {}});
        co_return;
    }
    // Nothing is stored on this path, so a snapshot from an earlier download stays in use.
    engine::Log::Warning("Unable to download online profiles from " + url, LOG_EMITTER);
}

void OnlineMatchmaking::Store(RaceMatchmakingData snapshot) {
    // The id is copied first, because the snapshot that holds it is moved in the next statement.
    const std::string id = snapshot.RaceUniqueId;
    // A new snapshot replaces the old one whole, which also brings back rows that had been drawn
    // from it.
    _savedRaceMatchmakingData.insert_or_assign(id, std::move(snapshot));
}

// Reduces a version to major and minor with a patch of 0, so that patch releases share the same
// files: "1.24.3" becomes "1.24.0" and "7" becomes "7.0.0".
std::string OnlineMatchmaking::GetVersionString(const std::string& version) {
    const size_t first = version.find('.');
    const size_t second =
        first == std::string::npos ? std::string::npos : version.find('.', first + 1);
    const std::string major = first == std::string::npos ? version : version.substr(0, first);
    // Without a second point the length is computed from npos and comes out huge; substr cuts it
    // at the end of the text, so "1.24" still gives the minor "24".
    const std::string minor =
        first == std::string::npos ? "0" : version.substr(first + 1, second - first - 1);
    return major + "." + minor + ".0";
}

std::string OnlineMatchmaking::GetVersionString() {
    return GetVersionString(pellwick::app_id::ApplicationIdStatic::Version());
}

// For version 1.24.3 and race id "abc" the file name is "1.24.0_abc" followed by the extension.
std::string OnlineMatchmaking::GetUrlFromRaceId(const std::string& raceUniqueId) const {
    return _baseUrl + GetVersionString() + "_" + raceUniqueId + fileExtension;
}

std::string OnlineMatchmaking::GetUrlFromTrophyRoadLevel(const TrophyRoadLevel& level) const {
    return GetUrlFromRaceId(
        RaceIdUtilities::GetUniqueRaceIdFromLeague(level.ToTrophies(), level.RaceId()));
}

// An absent snapshot gives false even when no players are asked for.
bool OnlineMatchmaking::CanGetPlayersDataFromUniqueRaceId(const std::string& uniqueRaceId,
                                                          int32_t nbPlayers) const {
    const auto found = _savedRaceMatchmakingData.find(uniqueRaceId);
    return found != _savedRaceMatchmakingData.end() &&
           static_cast<int64_t>(found->second.CharacterDatas.size()) >= nbPlayers;
}

// Tells whether the current race has nothing left to wait for: its snapshot is stored, even an
// empty one, or it uses no recorded players.
bool OnlineMatchmaking::HasDataFromCurrentRaceId() const {
    if (_savedRaceMatchmakingData.contains(RaceIdUtilities::GetCurrentRaceUniqueId())) return true;
    if (InEventLobby()) {
        const auto level = events::CurrentGameEvent::CurrentLevel();
        // Having no level counts as ready, since there is then no file that could arrive.
        return !level || AiManager::GetOnlinePlayersRatioFromProfile(level->AiProfile()) == 0;
    }
    const auto level = CurrentRoadLevel();
    if (!level) return true;
    const auto profile = AiManager::GetAiProfile(level->AiId());
    return !profile || AiManager::GetOnlinePlayersRatioFromProfile(*profile) == 0;
}

// Gives a pointer into the store, so that the caller can take rows out of the snapshot. Use it
// before the next Store, which may replace or move what it points to. It is null when the id is
// unknown.
bool OnlineMatchmaking::TryGetRaceMatchmakingDataFromId(const std::string& id,
                                                        RaceMatchmakingData*& snapshot) {
    auto found = _savedRaceMatchmakingData.find(id);
    snapshot = found != _savedRaceMatchmakingData.end() ? &found.value() : nullptr;
    return snapshot != nullptr;
}

// Draws a random row whose gadget is not banned and takes it out of the snapshot, so that the same
// record does not race twice.
bool OnlineMatchmaking::TryGetCharacterDataFromUniqueRaceIdNoDuplicates(
    const std::string& uniqueRaceId, const std::vector<std::string>& bannedGadgets,
    CharacterOnlineData& row) {
    RaceMatchmakingData* snapshot = nullptr;
    if (TryGetRaceMatchmakingDataFromId(uniqueRaceId, snapshot)) {
        // Holds positions in the snapshot and not copies, because the chosen row has to be erased
        // there. With four rows and the second one banned it holds 0, 2 and 3, and a draw of 1
        // picks row 2.
        std::vector<size_t> allowed;
        for (size_t i = 0; i < snapshot->CharacterDatas.size(); ++i) {
            const std::string& gadget = snapshot->CharacterDatas[i].gadgetId;
            if (std::find(bannedGadgets.begin(), bannedGadgets.end(), gadget) ==
                bannedGadgets.end())
                allowed.push_back(i);
        }
        if (!allowed.empty()) {
            const size_t pick = allowed[static_cast<size_t>(
                engine::Random::Range(0, static_cast<int>(allowed.size())))];
            // Copied out before the erase, which destroys the row and shifts those after it.
            row = snapshot->CharacterDatas[pick];
            snapshot->CharacterDatas.erase(snapshot->CharacterDatas.begin() +
                                           static_cast<std::ptrdiff_t>(pick));
            return true;
        }
    }
    // Reached without a snapshot and also when each remaining row is banned or the snapshot is
    // used up. The caller's row is left untouched.
    engine::Log::Warning("We shouldn't be here - means we have no local data", LOG_EMITTER);
    return false;
}

// Makes up a row without any snapshot. Its gadget, skin and coach icon ids stay empty.
CharacterOnlineData OnlineMatchmaking::CreateFakeOnlinePlayer() {
    CharacterOnlineData row;
    row.characterName = "FAKE ONLINE";
    row.trophies = engine::Random::Range(0, 100000);
    row.runPowerLevel = static_cast<float>(engine::Random::Range(1, 100));
    row.swimPowerLevel = static_cast<float>(engine::Random::Range(1, 100));
    row.climbPowerLevel = static_cast<float>(engine::Random::Range(1, 100));
    row.flyPowerLevel = static_cast<float>(engine::Random::Range(1, 100));
    // Keeps the total equal to the sum of the four stats, as whole numbers. The upper bound of a
    // draw is excluded, so each stat is 1 to 99 and the total 4 to 396.
    row.powerLevel = static_cast<int32_t>(row.runPowerLevel + row.swimPowerLevel +
                                          row.climbPowerLevel + row.flyPowerLevel);
    // Gives levels 1 to 8, as 9 is excluded.
    row.gadgetLevel = engine::Random::Range(1, 9);
    return row;
}

}  // namespace game
