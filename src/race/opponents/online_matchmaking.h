#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/task.h"
#include "engine/base/ordered_map.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "race/opponents/character_data.h"

namespace game::events {
class IGameEvent;
}

namespace game {

class RandomString;

class TrophyRoadLevel;
namespace uiflow {
class Payload;
}

/// The recorded players of one race, in file order; rows leave it as they are handed out.
struct RaceMatchmakingData {
    std::string RaceUniqueId;
    std::vector<CharacterOnlineData> CharacterDatas;
};

/// Reads a snapshot file: one recorded player a line, columns by index. A line of fewer than
/// ten columns is skipped; a number that does not parse reads 0, a VIP flag that does not parse
/// reads false. Each row gets a generated name, never one read from the file.
class OnlineDataParser {
public:
    static constexpr size_t MIN_COLUMNS = 10;
    static constexpr size_t MAX_COLUMNS = 13;
    static constexpr const char* LOG_EMITTER = "OnlineDataParser";
    /// The most lines one file may hold, and the longest it may be; the rest is dropped.
    static constexpr size_t MAX_LINES = 1000;
    static constexpr size_t MAX_BYTES = 1 << 20;

    explicit OnlineDataParser(RandomString* nameGenerator) : _nameGenerator(nameGenerator) {}
    RaceMatchmakingData ParseRaceMatchmakingData(const std::string& raceId,
                                                 const std::string& content) const;

private:
    RandomString* _nameGenerator;
};

/// Keeps, per unique race id, the recorded online players that some opponents are filled from.
/// Snapshot files are fetched early for races the player will soon meet (upcoming road levels,
/// each running event's present level), and hands rows out without
/// repetition. Main thread only; the downloads are awaited on it.
class OnlineMatchmaking : public engine::Object {
public:
    static constexpr int32_t TrophyRoadNbPlayers = 5;
    static constexpr int32_t EventNbPlayers = 17;
    static constexpr const char* fileExtension = ".csv";
    static constexpr const char* LOG_EMITTER = "OnlineMatchmaking";

    /// (address, unique race id) of a file to fetch.
    using Download = std::function<void(const std::string& url, const std::string& raceUniqueId)>;

    /// Starts the trophy-road pre-download and listens to the lobby and event screens. While the
    /// game is starting, the pre-download waits for the game manager's start to finish: the
    /// master league's week and the endless islands, which replace road levels, come later.
    OnlineMatchmaking(RandomString* nameGenerator, std::string baseUrl);
    ~OnlineMatchmaking() override;

    void DownloadTrophyRoadData();
    void DownloadCurrentEventLevelData(const uiflow::Payload& payload);
    void DownloadAllCurrentEventLevelData(const uiflow::Payload& payload);
    void DownloadTrophyRoadRaceData(const TrophyRoadLevel& level, const Download& download);
    /// In the background, the event's levels from its current one on, as many as the general
    /// parameters pre-download.
    void DownloadEventData(events::IGameEvent& gameEvent);
    /// The same levels through `download`; nothing for an event that is over.
    void DownloadEventData(events::IGameEvent& gameEvent, const Download& download);
    /// The level's file when its opponents are partly recorded players and the cache lacks
    /// `EventNbPlayers` of them.
    void DownloadEventLevelData(events::IGameEvent& gameEvent, int32_t levelIndex,
                                const Download& download);
    /// Fetches all the coming race needs and then calls `onLoadingFinish`; calling again
    /// before that ends returns at once, and that callback is never called.
    void DownloadPlayerDataForCurrentRace(std::function<void()> onLoadingFinish);
    void DownloadOnlinePlayersDataAsyncFromUrlInBackground(std::string url,
                                                           std::string raceUniqueId);
    engine::Task<void> TaskDownloadOnlinePlayersDataAsyncFromUrlInBackground(
        std::string url, std::string raceUniqueId);

    std::string GetUrlFromRaceId(const std::string& raceUniqueId) const;
    std::string GetUrlFromTrophyRoadLevel(const TrophyRoadLevel& level) const;
    /// The first two parts of the application version, then ".0": 1.14.2 gives 1.14.0.
    static std::string GetVersionString();
    static std::string GetVersionString(const std::string& version);

    bool CanGetPlayersDataFromUniqueRaceId(const std::string& uniqueRaceId,
                                           int32_t nbPlayers) const;
    bool HasDataFromCurrentRaceId() const;
    bool TryGetRaceMatchmakingDataFromId(const std::string& id, RaceMatchmakingData*& snapshot);
    /// One recorded player whose gadget no ban names, removed from the cache.
    bool TryGetCharacterDataFromUniqueRaceIdNoDuplicates(
        const std::string& uniqueRaceId, const std::vector<std::string>& bannedGadgets,
        CharacterOnlineData& row);
    /// Puts a snapshot in the cache, replacing one of the same id.
    void Store(RaceMatchmakingData snapshot);
    void ClearData() { _savedRaceMatchmakingData.clear(); }
    /// A developer's stand-in record; no game code calls it.
    static CharacterOnlineData CreateFakeOnlinePlayer();

    bool DownloadingCurrentRace() const { return _downloadingCurrentRace; }
    const std::string& BaseUrl() const { return _baseUrl; }

private:
    REFLECT(OnlineMatchmaking);

    engine::Task<void> DownloadForCurrentRace(std::function<void()> onLoadingFinish);
    void DispatchLoading(bool started) const;

    engine::OrderedMap<std::string, RaceMatchmakingData> _savedRaceMatchmakingData;
    OnlineDataParser _onlineDataParser;
    std::string _baseUrl;
    bool _downloadingCurrentRace = false;
    bool _listening = false;
    bool _waitsForGameStart = false;
};

}  // namespace game
