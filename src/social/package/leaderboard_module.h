#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "engine/object/ref.h"
#include "engine/reflect/json.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"
#include "social/package/module.h"
#include "social/package/social_profile.h"

namespace pellwick::social {

class GameServerAuthModule;
class GameServerConnection;
class GameServerProfileModule;
class GameServerNotificationModule;
struct RpcLeaderboardEntry;

/// One ranked record: the owner's public profile, rank and score.
struct LeaderboardEntry {
    std::shared_ptr<ASocialProfile> profile;
    int32_t position = 0;
    int32_t score = 0;
};

struct LeaderboardResponse {
    ResponseStatus status = ResponseStatus::KO;
    std::vector<LeaderboardEntry> entries;
    /// UTC; none for a division's fetch.
    std::optional<engine::DateTime> nextReset;
    std::optional<std::string> errorMessage;
};

struct SubmitLeaderboardResponse {
    ResponseStatus status = ResponseStatus::KO;
    int32_t position = 0;
    int32_t score = 0;
    std::optional<std::string> errorMessage;
};

struct LeaderboardBatchEntry {
    std::string leaderboardId;
    int32_t score = 0;
    /// "leaderboardId : ID, score N".
    std::string ToString() const;
};

struct LeaderboardBatch {
    std::vector<LeaderboardBatchEntry> leaderboards;
    /// "[0] = ENTRY,\n[1] = ENTRY".
    std::string ToString() const;
};

struct LeaderboardSummary {
    std::string leaderboardId;
    LeaderboardEntry playerFinalEntry;
    std::vector<LeaderboardEntry> topPlayersFinalEntries;
};

using LeaderboardResponseCallback = std::function<void(const LeaderboardResponse&)>;
using LeaderboardTopResponseCallback = std::function<void(const LeaderboardResponse&)>;
using SubmitLeaderboardResponseCallback = std::function<void(const SubmitLeaderboardResponse&)>;
/// A filter of a tournament division: any JSON values by name.
using LeaderboardFilter = tsl::ordered_map<std::string, engine::JsonValue>;

/// The game server's leaderboards and tournaments, through its named calls. Records come with
/// their owners' stored profiles, read into the game's profile type.
class ALeaderboardModule : public AConfigurableModule<ILeaderboardConfig> {
public:
    /// The game's profile type, which the records' profiles are read into.
    void UseProfileType(ProfileType type) { _profileType = std::move(type); }
    const ProfileType& GetProfileType() const { return _profileType; }

    virtual engine::Task<LeaderboardResponse> AsyncFetchLeaderboardTop(
        std::string leaderboardId, int32_t topLimit, int32_t limit,
        int32_t noScoreOrInTopLimit) = 0;
    virtual engine::Task<LeaderboardResponse> AsyncFetchLeaderboard(std::string leaderboardName,
                                                                    int32_t limit) = 0;
    virtual engine::Task<LeaderboardResponse> AsyncFetchFilteredLeaderboard(
        std::string leaderboardName, LeaderboardFilter filter,
        std::optional<std::vector<std::string>> userIds, int32_t limit, int64_t overrideExpiryTime,
        bool isSendingData) = 0;
    virtual engine::Task<SubmitLeaderboardResponse> AsyncSubmitLeaderboard(
        std::string leaderboardName, int32_t score, int64_t expiryTime) = 0;
    virtual engine::Task<SubmitLeaderboardResponse> AsyncSubmitLeaderboardBatches(
        LeaderboardBatch leaderboardBatch) = 0;
    /// Failures are not caught: the task fails with them.
    virtual engine::Task<RequestResponse> AsyncAutoPopulateTournament(LeaderboardFilter filter,
                                                                      int64_t expiryTime) = 0;

    /// Seconds of the Unix epoch as a UTC date.
    static engine::DateTime UnixTimeStampToDateTime(int64_t seconds);

private:
    ProfileType _profileType = ProfileType::Of<ASocialProfile>();
};

class GameServerLeaderboardModule : public ALeaderboardModule {
public:
    static constexpr const char* RPC_LEADERBOARD_BATCHES = "submit_multiple_scores";
    static constexpr const char* RPC_TOURNAMENT_SUBMIT = "submit_tournament_score";
    static constexpr const char* RPC_LIST_LEADERBOARD_RECORDS = "list_leaderboard_records";
    static constexpr const char* RPC_LIST_LEADERBOARD_TOP_RECORDS = "list_leaderboard_top_records";
    static constexpr const char* RPC_LIST_FILTERED_LEADERBOARD_RECORDS =
        "list_filtered_leaderboard_records";
    static constexpr const char* RPC_AUTOPOPULATE_TOURNAMENT = "autopopulate_tournament";

    engine::Task<LeaderboardResponse> AsyncFetchLeaderboardTop(
        std::string leaderboardId, int32_t topLimit, int32_t limit,
        int32_t noScoreOrInTopLimit) override;
    engine::Task<LeaderboardResponse> AsyncFetchLeaderboard(std::string leaderboardName,
                                                            int32_t limit) override;
    engine::Task<LeaderboardResponse> AsyncFetchFilteredLeaderboard(
        std::string leaderboardName, LeaderboardFilter filter,
        std::optional<std::vector<std::string>> userIds, int32_t limit, int64_t overrideExpiryTime,
        bool isSendingData) override;
    engine::Task<SubmitLeaderboardResponse> AsyncSubmitLeaderboard(std::string leaderboardName,
                                                                   int32_t score,
                                                                   int64_t expiryTime) override;
    engine::Task<SubmitLeaderboardResponse> AsyncSubmitLeaderboardBatches(
        LeaderboardBatch leaderboardBatch) override;
    engine::Task<RequestResponse> AsyncAutoPopulateTournament(LeaderboardFilter filter,
                                                              int64_t expiryTime) override;

    engine::Task<LeaderboardResponse> DoAsyncFetchLeaderboardTop(
        std::string leaderboardId, int32_t topLimit, int32_t limit, int32_t noScoreOrInTopLimit,
        LeaderboardTopResponseCallback callback = {});
    engine::Task<LeaderboardResponse> DoAsyncFetchLeaderboard(
        std::string leaderboardName, int32_t limit, LeaderboardResponseCallback callback = {});
    engine::Task<LeaderboardResponse> DoAsyncFetchFilteredLeaderboard(
        std::string leaderboardName, LeaderboardFilter filter,
        std::optional<std::vector<std::string>> userIds, int32_t limit, int64_t overrideExpiryTime,
        bool isSendingData);
    engine::Task<SubmitLeaderboardResponse> DoAsyncSubmitLeaderboard(
        std::string leaderboardName, int32_t score, int64_t expiryTime,
        SubmitLeaderboardResponseCallback callback = {});
    engine::Task<RequestResponse> DoAsyncAutoPopulateTournament(LeaderboardFilter filter,
                                                                int64_t expiryTime);

private:
    REFLECT(GameServerLeaderboardModule);

    /// The login's connection; throws when there is none.
    std::shared_ptr<GameServerConnection> Connection() const;
    /// Sends a named call through the login's connection and answers the reply text.
    engine::Task<std::string> Rpc(std::string name, std::string payload);
    /// Sends a listing call, named for the player where the request has an owner, and reads
    /// its records. Any failure but a cancellation is a KO answer with its text; the callback
    /// hears every answer, a KO status in the server's reply included, before the caller.
    template <class Request>
    engine::Task<LeaderboardResponse> ListRecords(std::string rpcName, Request request, bool top,
                                                  bool keepReset,
                                                  LeaderboardResponseCallback callback);
    /// Reads a list reply into the answer (the frame and steps of every fetch).
    LeaderboardResponse ReadList(const std::string& reply, bool top, bool keepReset) const;
    /// The records as entries with the owners' profiles, in rank order.
    std::vector<LeaderboardEntry> AddToEntries(
        const std::vector<RpcLeaderboardEntry>& records) const;

    engine::Ref<GameServerAuthModule> _gameServerAuthModule;
    engine::Ref<GameServerProfileModule> _gameServerProfileModule;
    engine::Ref<GameServerNotificationModule> _gameServerNotificationModule;
};

/// The payloads and replies of the leaderboard calls; their JSON keys are the field names.
struct RpcLeaderboardListRequest {
    std::string leaderboardId;
    std::string storageKey;
    std::string storageCollection;
    int32_t limit = 0;
    std::vector<std::string> ownersId;
    std::optional<std::string> filter;
};

struct RpcLeaderboardTopListRequest {
    std::string leaderboardId;
    std::string storageKey;
    std::string storageCollection;
    int32_t limit = 0;
    int32_t topLimit = 0;
    int32_t noScoreOrInTopLimit = 0;
    std::string ownerId;
};

struct RpcTournamentListRequest {
    std::string tournamentId;
    int32_t limit = 0;
    std::vector<std::string> ownersIds;
    LeaderboardFilter filter;
    int64_t expiry = 0;
    bool isSendingData = false;
    int32_t category = 0;
};

struct RpcAutoPopulateTournamentRequest {
    LeaderboardFilter filter;
    int64_t expiry = 0;
};

struct RpcTournamentSubmitRequest {
    std::string tournamentId;
    int32_t score = 0;
    int32_t subscore = 0;
    std::optional<std::string> metadata;
    int64_t expiryTime = 0;
};

struct RpcLeaderboardEntry {
    std::string createTime;
    std::string expiryTime;
    std::string leaderboardId;
    int32_t maxNumScore = 0;
    int32_t numScore = 0;
    std::string ownerId;
    std::string rank;
    std::string score;
    std::string subscore;
    std::string updateTime;
    std::string username;
    std::string storageValue;
};

struct RpcLeaderboardListResponse : RequestResponse {
    std::vector<RpcLeaderboardEntry> records;
    std::vector<RpcLeaderboardEntry> ownerRecords;
    std::string nextCursor;
    std::string prevCursor;
    int64_t nextReset = 0;
};

struct RpcLeaderboardListTopResponse : RequestResponse {
    std::vector<RpcLeaderboardEntry> surroundingRecords;
    std::vector<RpcLeaderboardEntry> topRecords;
    std::string nextCursor;
    std::string prevCursor;
    int64_t nextReset = 0;
};

}  // namespace pellwick::social
