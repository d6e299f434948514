/*
 * Fetches leaderboards, submits scores and asks for tournaments to be populated, through named
 * remote calls that carry JSON both ways. The three list fetches build different requests but
 * share ListRecords, which names the player, sends the request through Rpc and has ReadList merge
 * the reply into one list of entries sorted by position. Several public Async methods only pass on
 * to a DoAsync version, and some of those also take a callback. A login must have succeeded before
 * a call can go out. Fetches and submissions turn an ordinary failure into a KO answer, whereas
 * the populate call lets it escape as an exception.
 */
#include "social/package/leaderboard_module.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "social/package/auth_module.h"
#include "social/package/notification_module.h"

namespace pellwick::social {

namespace gs = platform::gameserver;

REGISTER_TYPE(ALeaderboardModule, AModule) {}

REGISTER_TYPE(GameServerLeaderboardModule, ALeaderboardModule) {
    type.Field("_gameServerAuthModule", &GameServerLeaderboardModule::_gameServerAuthModule);
    type.Field("_gameServerProfileModule", &GameServerLeaderboardModule::_gameServerProfileModule,
               engine::Optional);
    type.Field("_gameServerNotificationModule",
               &GameServerLeaderboardModule::_gameServerNotificationModule, engine::Optional);
}

REGISTER_TYPE(LeaderboardBatchEntry) {
    type.Field("leaderboardId", &LeaderboardBatchEntry::leaderboardId);
    type.Field("score", &LeaderboardBatchEntry::score);
}

REGISTER_TYPE(LeaderboardBatch) { type.Field("leaderboards", &LeaderboardBatch::leaderboards); }

// The caller's code leaves ownersId empty; NameOwner fills it with the player's id just before the
// request is turned into JSON.
REGISTER_TYPE(RpcLeaderboardListRequest) {
    type.Field("leaderboardId", &RpcLeaderboardListRequest::leaderboardId);
    type.Field("storageKey", &RpcLeaderboardListRequest::storageKey);
    type.Field("storageCollection", &RpcLeaderboardListRequest::storageCollection);
    type.Field("limit", &RpcLeaderboardListRequest::limit);
    type.Field("ownersId", &RpcLeaderboardListRequest::ownersId);
    type.Field("filter", &RpcLeaderboardListRequest::filter);
}

REGISTER_TYPE(RpcLeaderboardTopListRequest) {
    type.Field("leaderboardId", &RpcLeaderboardTopListRequest::leaderboardId);
    type.Field("storageKey", &RpcLeaderboardTopListRequest::storageKey);
    type.Field("storageCollection", &RpcLeaderboardTopListRequest::storageCollection);
    type.Field("limit", &RpcLeaderboardTopListRequest::limit);
    type.Field("topLimit", &RpcLeaderboardTopListRequest::topLimit);
    type.Field("noScoreOrInTopLimit", &RpcLeaderboardTopListRequest::noScoreOrInTopLimit);
    type.Field("ownerId", &RpcLeaderboardTopListRequest::ownerId);
}

REGISTER_TYPE(RpcTournamentListRequest) {
    type.Field("tournamentId", &RpcTournamentListRequest::tournamentId);
    type.Field("limit", &RpcTournamentListRequest::limit);
    type.Field("ownersIds", &RpcTournamentListRequest::ownersIds);
    type.Field("filter", &RpcTournamentListRequest::filter);
    type.Field("expiry", &RpcTournamentListRequest::expiry);
    type.Field("isSendingData", &RpcTournamentListRequest::isSendingData);
    type.Field("category", &RpcTournamentListRequest::category);
}

REGISTER_TYPE(RpcAutoPopulateTournamentRequest) {
    type.Field("filter", &RpcAutoPopulateTournamentRequest::filter);
    type.Field("expiry", &RpcAutoPopulateTournamentRequest::expiry);
}

REGISTER_TYPE(RpcTournamentSubmitRequest) {
    type.Field("tournamentId", &RpcTournamentSubmitRequest::tournamentId);
    type.Field("score", &RpcTournamentSubmitRequest::score);
    type.Field("subscore", &RpcTournamentSubmitRequest::subscore);
    type.Field("metadata", &RpcTournamentSubmitRequest::metadata);
    type.Field("expiryTime", &RpcTournamentSubmitRequest::expiryTime);
}

// One row of a list reply, and also the whole reply to a submitted score. Rank and score arrive as
// text and go through ParseInt32 before they reach the game's own types.
REGISTER_TYPE(RpcLeaderboardEntry) {
    type.Field("createTime", &RpcLeaderboardEntry::createTime);
    type.Field("expiryTime", &RpcLeaderboardEntry::expiryTime);
    type.Field("leaderboardId", &RpcLeaderboardEntry::leaderboardId);
    type.Field("maxNumScore", &RpcLeaderboardEntry::maxNumScore);
    type.Field("numScore", &RpcLeaderboardEntry::numScore);
    type.Field("ownerId", &RpcLeaderboardEntry::ownerId);
    type.Field("rank", &RpcLeaderboardEntry::rank);
    type.Field("score", &RpcLeaderboardEntry::score);
    type.Field("subscore", &RpcLeaderboardEntry::subscore);
    type.Field("updateTime", &RpcLeaderboardEntry::updateTime);
    type.Field("username", &RpcLeaderboardEntry::username);
    type.Field("storageValue", &RpcLeaderboardEntry::storageValue);
}

// RequestResponse is the base here and in the top-list reply, so ReadList can check the status and
// message of either shape through one pointer.
REGISTER_TYPE(RpcLeaderboardListResponse, RequestResponse) {
    type.Field("records", &RpcLeaderboardListResponse::records);
    type.Field("ownerRecords", &RpcLeaderboardListResponse::ownerRecords);
    type.Field("nextCursor", &RpcLeaderboardListResponse::nextCursor);
    type.Field("prevCursor", &RpcLeaderboardListResponse::prevCursor);
    type.Field("nextReset", &RpcLeaderboardListResponse::nextReset);
}

REGISTER_TYPE(RpcLeaderboardListTopResponse, RequestResponse) {
    type.Field("surroundingRecords", &RpcLeaderboardListTopResponse::surroundingRecords);
    type.Field("topRecords", &RpcLeaderboardListTopResponse::topRecords);
    type.Field("nextCursor", &RpcLeaderboardListTopResponse::nextCursor);
    type.Field("prevCursor", &RpcLeaderboardListTopResponse::prevCursor);
    type.Field("nextReset", &RpcLeaderboardListTopResponse::nextReset);
}

namespace {

/// A decimal int32; throws naming the text otherwise.
int32_t ParseInt32(const std::string& text, const char* what) {
    // from_chars skips no spaces and accepts no plus sign, and it stops at the first character
    // that does not fit. Comparing `end` with the end of the text is what rejects a partial match:
    // "-5" gives -5, "12a" stops after 12 and throws, and "3000000000" throws because it exceeds
    // an int32.
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(fmt::format("The {} \"{}\" is not a whole number", what, text));
    return value;
}

// The listing calls that name the player: the top list by its one owner, the plain list by a
// list of owners. The filtered list names its owners itself.
void NameOwner(RpcLeaderboardTopListRequest& request, std::string playerId) {
    request.ownerId = std::move(playerId);
}

void NameOwner(RpcLeaderboardListRequest& request, std::string playerId) {
    request.ownersId = {std::move(playerId)};
}

// Exists so that ListRecords compiles for this request type as well; the owners chosen by the
// caller stay untouched.
void NameOwner(RpcTournamentListRequest&, std::string) {}

}  // namespace

std::string LeaderboardBatchEntry::ToString() const {
    return fmt::format("leaderboardId : {}, score {}", leaderboardId, score);
}

// Entries are joined by a comma and a line break, with nothing after the last one. Two entries, a
// with 5 and b with 7, give "[0] = leaderboardId : a, score 5", the separator, then "[1] =
// leaderboardId : b, score 7". An empty batch gives an empty text.
std::string LeaderboardBatch::ToString() const {
    std::string text;
    for (size_t i = 0; i < leaderboards.size(); ++i)
        text += fmt::format("[{}] = {}{}", i, leaderboards[i].ToString(),
                            i + 1 < leaderboards.size() ? ",\n" : "");
    return text;
}

// The count is in seconds, not milliseconds: 86400 is one day after the Unix epoch.
engine::DateTime ALeaderboardModule::UnixTimeStampToDateTime(int64_t seconds) {
    return engine::DateTime::FromUnixTimeSeconds(seconds);
}

// Throws both when the login module is null and when it has no connection yet. The returned
// shared_ptr is a copy, so a call under way keeps its connection even if a new login replaces the
// module's.
std::shared_ptr<GameServerConnection> GameServerLeaderboardModule::Connection() const {
    const std::shared_ptr<GameServerConnection> connection =
        _gameServerAuthModule ? _gameServerAuthModule->GameServerConnection() : nullptr;
    if (!connection) throw std::logic_error("The leaderboards need a login first");
    return connection;
}

// The single way out to the server for this class. The session is fetched for each call rather
// than kept, because AsyncGetSession may have to renew it first. Only the payload text comes back,
// and failures are not caught here, so each caller decides what they become.
engine::Task<std::string> GameServerLeaderboardModule::Rpc(std::string name, std::string payload) {
    const std::shared_ptr<GameServerConnection> connection = Connection();
    const std::shared_ptr<gs::Session> session = co_await connection->AsyncGetSession();
    const gs::RpcResult result = co_await connection->Client()->RpcAsync(session, name, payload);
    co_return result.payload;
}

// `top` must match the request that was sent, since it picks the shape the reply is read into.
// Surrounding records or plain records become the primary list; top records or owner records
// become the secondary one, which only adds owners the primary list lacks.
LeaderboardResponse GameServerLeaderboardModule::ReadList(const std::string& reply, bool top,
                                                          bool keepReset) const {
    LeaderboardResponse response;
    std::vector<RpcLeaderboardEntry> primary;
    std::vector<RpcLeaderboardEntry> secondary;
    // `head` will point at `list` or `topList`. Both are declared at function level so that the
    // pointer stays valid after the branch that sets it.
    const RequestResponse* head = nullptr;
    int64_t nextReset = 0;
    RpcLeaderboardListResponse list;
    RpcLeaderboardListTopResponse topList;
    if (top) {
        engine::FromJsonOverwrite(reply, topList, "a leaderboard reply");
        primary = topList.surroundingRecords;
        secondary = topList.topRecords;
        nextReset = topList.nextReset;
        head = &topList;
    } else {
        engine::FromJsonOverwrite(reply, list, "a leaderboard reply");
        primary = list.records;
        secondary = list.ownerRecords;
        nextReset = list.nextReset;
        head = &list;
    }
    // A reply can arrive intact and still report a refusal. Its message is passed on, its records
    // are not read, and the response's status is left at its default.
    if (head->status == ResponseStatus::KO) {
        response.errorMessage = head->message;
        return response;
    }
    // Merges by owner so that a player found in both lists shows up once, with the primary record
    // kept. Primary owners A and B with secondary owners B and C give A, B, C. The order does not
    // matter yet, because AddToEntries sorts by position.
    std::vector<RpcLeaderboardEntry> records = primary;
    for (const auto& record : secondary) {
        const bool known = std::any_of(primary.begin(), primary.end(), [&](const auto& entry) {
            return entry.ownerId == record.ownerId;
        });
        if (!known) records.push_back(record);
    }
    // The status becomes OK only after the conversion, which throws when a rank or score is not a
    // whole number.
    response.entries = AddToEntries(records);
    response.status = ResponseStatus::OK;
    // Filtered lists pass false, so their answer carries no reset time.
    if (keepReset) response.nextReset = UnixTimeStampToDateTime(nextReset);
    return response;
}

// Builds a new list rather than adding to an existing one. One record with an unreadable rank or
// score fails the whole conversion, and ListRecords then answers KO without entries.
std::vector<LeaderboardEntry> GameServerLeaderboardModule::AddToEntries(
    const std::vector<RpcLeaderboardEntry>& records) const {
    // The records' profiles are read into the game's profile type.
    const JsonStringSerializer _serializer(GetProfileType());
    std::vector<LeaderboardEntry> entries;
    for (const auto& record : records) {
        LeaderboardEntry entry;
        entry.position = ParseInt32(record.rank, "rank");
        entry.score = ParseInt32(record.score, "score");
        entry.profile = _serializer.Deserialize(record.storageValue);
        entries.push_back(std::move(entry));
    }
    // Merged records are not in rank order: surrounding ranks 7, 8, 9 followed by top ranks 1, 2
    // become 1, 2, 7, 8, 9. The sort is stable, so entries with equal positions keep their
    // incoming order, primary before secondary.
    engine::StableSort(entries,
                       [](const auto& a, const auto& b) { return a.position < b.position; });
    return entries;
}

engine::Task<LeaderboardResponse> GameServerLeaderboardModule::AsyncFetchLeaderboardTop(
    std::string leaderboardId, int32_t topLimit, int32_t limit, int32_t noScoreOrInTopLimit) {
    co_return co_await DoAsyncFetchLeaderboardTop(std::move(leaderboardId), topLimit, limit,
                                                  noScoreOrInTopLimit);
}

// The shared path of the list fetches; the type of Request selects the NameOwner overload. The
// request is taken by value, so it lives in the coroutine for as long as the call is awaited. Its
// definition is in this source file, where the three DoAsync fetches instantiate it.
template <class Request>
engine::Task<LeaderboardResponse> GameServerLeaderboardModule::ListRecords(
    std::string rpcName, Request request, bool top, bool keepReset,
    LeaderboardResponseCallback callback) {
    LeaderboardResponse response;
    std::exception_ptr failure;
    try {
        // Connection() is called inside the try block so that a missing login becomes a KO answer
        // too. The owner must be set before ToJson runs, or the server would get the request
        // without the player's id.
        NameOwner(request, Connection()->Account().user.id);
        const std::string reply = co_await Rpc(rpcName, engine::ToJson(request));
        response = ReadList(reply, top, keepReset);
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        response = LeaderboardResponse{
            ResponseStatus::KO, {}, std::nullopt, RequestResponseExtension::ErrorText(failure)};
    }
    // Runs for success and failure alike, once the response is final and before the awaiting
    // caller gets it. A cancelled task never reaches it. It stands outside the try block, so an
    // exception from the callback itself leaves the task.
    if (callback) callback(response);
    co_return response;
}

engine::Task<LeaderboardResponse> GameServerLeaderboardModule::DoAsyncFetchLeaderboardTop(
    std::string leaderboardId, int32_t topLimit, int32_t limit, int32_t noScoreOrInTopLimit,
    LeaderboardTopResponseCallback callback) {
    // The fields are filled by position, and `limit` comes before `topLimit` here although the
    // parameters have them the other way round. Both are int32, so the compiler would not notice a
    // swap: topLimit 3 and limit 10 must go in as 10, 3. The empty last field is the owner, set
    // later by NameOwner.
    RpcLeaderboardTopListRequest request{leaderboardId,
                                         GameServerProfileModule::PERSONAL_STORAGE_KEY,
                                         GameServerProfileModule::PERSONAL_STORAGE_COLLECTION,
                                         limit,
                                         topLimit,
                                         noScoreOrInTopLimit,
                                         {}};
    co_return co_await ListRecords(RPC_LIST_LEADERBOARD_TOP_RECORDS, std::move(request), true, true,
                                   std::move(callback));
}

engine::Task<LeaderboardResponse> GameServerLeaderboardModule::AsyncFetchLeaderboard(
    std::string leaderboardName, int32_t limit) {
    co_return co_await DoAsyncFetchLeaderboard(std::move(leaderboardName), limit);
}

engine::Task<LeaderboardResponse> GameServerLeaderboardModule::DoAsyncFetchLeaderboard(
    std::string leaderboardName, int32_t limit, LeaderboardResponseCallback callback) {
    // The empty owner list is filled by NameOwner, and no filter is sent. The flags passed on
    // below select the plain reply shape and keep the reset time.
    RpcLeaderboardListRequest request{leaderboardName,
                                      GameServerProfileModule::PERSONAL_STORAGE_KEY,
                                      GameServerProfileModule::PERSONAL_STORAGE_COLLECTION,
                                      limit,
                                      {},
                                      std::nullopt};
    co_return co_await ListRecords(RPC_LIST_LEADERBOARD_RECORDS, std::move(request), false, true,
                                   std::move(callback));
}

engine::Task<LeaderboardResponse> GameServerLeaderboardModule::AsyncFetchFilteredLeaderboard(
    std::string leaderboardName, LeaderboardFilter filter,
    std::optional<std::vector<std::string>> userIds, int32_t limit, int64_t overrideExpiryTime,
    bool isSendingData) {
    co_return co_await DoAsyncFetchFilteredLeaderboard(std::move(leaderboardName),
                                                       std::move(filter), std::move(userIds), limit,
                                                       overrideExpiryTime, isSendingData);
}

engine::Task<LeaderboardResponse> GameServerLeaderboardModule::DoAsyncFetchFilteredLeaderboard(
    std::string leaderboardName, LeaderboardFilter filter,
    std::optional<std::vector<std::string>> userIds, int32_t limit, int64_t overrideExpiryTime,
    bool isSendingData) {
    // Without userIds the request carries an empty owner list, and nothing adds the player to it
    // later. The expiry override is passed on as given, and the category is fixed at 0.
    RpcTournamentListRequest request{leaderboardName,
                                     limit,
                                     userIds.value_or(std::vector<std::string>{}),
                                     filter,
                                     overrideExpiryTime,
                                     isSendingData,
                                     0};
    co_return co_await ListRecords(RPC_LIST_FILTERED_LEADERBOARD_RECORDS, std::move(request), false,
                                   false, {});
}

engine::Task<SubmitLeaderboardResponse> GameServerLeaderboardModule::AsyncSubmitLeaderboard(
    std::string leaderboardName, int32_t score, int64_t expiryTime) {
    co_return co_await DoAsyncSubmitLeaderboard(std::move(leaderboardName), score, expiryTime);
}

// The position and score in the answer are read from the server's reply, not taken from the
// parameters, so the score can differ from the one submitted. Subscore is sent as 0 and metadata
// is left unset.
engine::Task<SubmitLeaderboardResponse> GameServerLeaderboardModule::DoAsyncSubmitLeaderboard(
    std::string leaderboardName, int32_t score, int64_t expiryTime,
    SubmitLeaderboardResponseCallback callback) {
    SubmitLeaderboardResponse response;
    std::exception_ptr failure;
    try {
        const RpcTournamentSubmitRequest payload{leaderboardName, score, 0, std::nullopt,
                                                 expiryTime};
        const std::string reply = co_await Rpc(RPC_TOURNAMENT_SUBMIT, engine::ToJson(payload));
        const auto record = engine::FromJson<RpcLeaderboardEntry>(reply, "a score reply");
        // The status is set last, so it is OK only when both numbers were read. If the rank is "4"
        // and the score is unreadable, the answer is KO with position 4 already filled in; callers
        // should check the status before using either number.
        response.position = ParseInt32(record.rank, "rank");
        response.score = ParseInt32(record.score, "score");
        response.status = ResponseStatus::OK;
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        response.status = ResponseStatus::KO;
        response.errorMessage = RequestResponseExtension::ErrorText(failure);
    }
    if (callback) callback(response);
    co_return response;
}

// Sends many scores in one call. The reply holds only an overall status and message, so position
// and score in the answer are never set here.
engine::Task<SubmitLeaderboardResponse> GameServerLeaderboardModule::AsyncSubmitLeaderboardBatches(
    LeaderboardBatch leaderboardBatch) {
    SubmitLeaderboardResponse response;
    std::exception_ptr failure;
    try {
        const std::string reply =
            co_await Rpc(RPC_LEADERBOARD_BATCHES, engine::ToJson(leaderboardBatch));
        const auto answer = engine::FromJson<RequestResponse>(reply, "a batch reply");
        // A status other than OK or KO leaves the response at its defaults, without a message.
        if (answer.status == ResponseStatus::OK) {
            response.status = ResponseStatus::OK;
        } else if (answer.status == ResponseStatus::KO) {
            response.errorMessage = answer.message;
        }
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        response.status = ResponseStatus::KO;
        response.errorMessage = RequestResponseExtension::ErrorText(failure);
    }
    co_return response;
}

engine::Task<RequestResponse> GameServerLeaderboardModule::AsyncAutoPopulateTournament(
    LeaderboardFilter filter, int64_t expiryTime) {
    co_return co_await DoAsyncAutoPopulateTournament(std::move(filter), expiryTime);
}

// There is no try block here, so a missing login, a failed call or an unreadable reply reaches the
// awaiting caller as an exception. A refusal by the server comes back as an ordinary answer, whose
// status has to be checked separately.
engine::Task<RequestResponse> GameServerLeaderboardModule::DoAsyncAutoPopulateTournament(
    LeaderboardFilter filter, int64_t expiryTime) {
    const RpcAutoPopulateTournamentRequest payload{filter, expiryTime};
    const std::string reply = co_await Rpc(RPC_AUTOPOPULATE_TOURNAMENT, engine::ToJson(payload));
    co_return engine::FromJson<RequestResponse>(reply, "a tournament reply");
}

}  // namespace pellwick::social
