#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace localserver {

/// Where the server keeps and finds its files, and on which loopback ports it listens.
struct ServerOptions {
    /// The server's own folder: its database lives here, never among a player's saves.
    /// Empty: $XDG_DATA_HOME/quorvane-server (or ~/.local/share/quorvane-server).
    std::filesystem::path dataDir;
    /// Static files served under /content/ (catalogues, bundles, tables, images).
    /// Empty: remote/content of the game's assets folder ($QUORVANE_ASSETS when set).
    std::filesystem::path contentDir;
    /// The remote-settings documents served under /remote/. Empty: remote of the game's
    /// assets folder.
    std::filesystem::path remoteDir;
    /// The secrets shared with the game; empty: the default file of engine::SharedSecrets.
    std::filesystem::path secretsFile;
    /// Game-facing port on 127.0.0.1; 0 picks a free one.
    uint16_t port = 0;
    /// The game server's port on 127.0.0.1 (see GameServer); 0 picks a free one.
    uint16_t gamePort = 0;
    /// Starts the control interface (for scenarios and tests) on its own loopback port.
    bool control = false;
    /// Its port; 0 picks a free one.
    uint16_t controlPort = 0;
    /// Threads that serve requests; 0 picks from the core count.
    int threads = 0;
    /// Connections the process holds open at once, over all ports; 0: half the descriptor
    /// limit, at most 1,024. Above it the connection idle for longest is closed, or, when every
    /// one is busy, the new one is answered 503.
    size_t maxConnections = 0;
    /// Memory that the request bodies being received may take together; 0: 64 MiB. A request
    /// whose body finds no room is answered 503 and its connection closed.
    size_t bodyMemory = 0;
};

/// One request as the control interface lists it.
struct ReceivedRequest {
    std::string method;
    std::string path;  // the request target, query included
    /// At most 8 KiB; the form fields "token" and "signature", and the JSON members "password",
    /// "token" and "accessToken", read "-".
    std::string body;
};

/// One analytics message as stored by the publish routes.
struct StoredAnalyticsEvent {
    std::string topic;       // "user_events", "user_events_pellwickers" or "user_properties"
    std::string name;        // the message's "name" attribute, or its data's "name"
    std::string attributes;  // the message attributes, as a JSON object
    std::string data;        // the decoded message data, as JSON text
};

/// One call that a partner's stand-in recorded.
struct StoredPartnerRecord {
    std::string partner;  // "product_analytics", "attribution", ...
    std::string kind;     // the call: "event", "consent", ...
    std::string body;     // its JSON text
};

/// A connection on a WebSocket route. Send and Close may be called from any thread, also after
/// the peer went away (they then do nothing).
class WebSocketPeer {
public:
    virtual ~WebSocketPeer() = default;
    virtual void Send(std::string text) = 0;
    virtual void Close() = 0;
    /// Tells that the connection has signed in, on a route that asks for a sign-in: from now on
    /// its route's full message limit applies, and it is neither closed at the sign-in deadline
    /// nor among the connections closed to make room.
    virtual void MarkSignedIn() {}
};

/// What a WebSocket route does with its connections; each callback runs on a server thread,
/// those of one connection one at a time.
struct WebSocketRoute {
    std::function<void(const std::shared_ptr<WebSocketPeer>&)> onOpen;
    std::function<void(const std::shared_ptr<WebSocketPeer>&, std::string_view)> onMessage;
    std::function<void(const std::shared_ptr<WebSocketPeer>&)> onClose;
    /// The longest message a connection may send (0: the WebSocket layer's own, 16 MiB). A
    /// message being received holds memory of the server's budget for unfinished request
    /// bodies and messages; a connection that finds none left is closed.
    size_t messageLimit = 0;
    /// For a route whose connections sign in with a message: a connection that has not called
    /// `MarkSignedIn` within `signInDeadline` is closed, its messages may be no longer than
    /// `messageLimitBeforeSignIn` meanwhile, and a server at its connection cap closes the
    /// oldest of those waiting connections to take a new one. 0 asks for no sign-in.
    std::chrono::milliseconds signInDeadline{0};
    size_t messageLimitBeforeSignIn = 0;
};

/// The stand-in for every outside service of the game, served over HTTP/1.1 with keep-alive on
/// loopback only. The game reaches it through the host quorvane.localhost, which its web layer
/// routes to Port(); every address below is relative to that host.
///
///   HEAD /                                     connectivity ping: 200 with "Date"
///   GET  / or /ip                              the caller's public address as plain text
///   GET  /geo/json.gp?ip=ADDRESS (or /json.gp) geolocation record (keys "geoplugin_...")
///   POST /backend/ENTITY/public/timestamp      first-version back end: form bodies, answers
///   POST /backend/ENTITY/signed/player/login     {"status":1,"data":...} or, on failure, an
///   POST /backend/ENTITY/player/alias/setup      HTTP 4xx with {"status":N,"errors":[...]};
///   POST /backend/ENTITY/player/consent/set      player routes need the form field "token"
///   GET  /backend/players-data                 second-version back end: bearer token, JSON;
///   POST /backend/players-data/bulk              failures answer HTTP 4xx with
///   DELETE /backend/players-data/bulk            {"error":{"message":...,"stack":...}}
///   GET, PATCH /backend/players-data/inventory
///   GET  /remote/ENTITY/NAME.json               remote settings, with ETag and 304
///   GET, HEAD /content/PATH                    static files with ETag and Range
///   POST /oauth2/v4/token                      analytics access token (RS256 assertion)
///   POST /pubsub/v1/projects/P/topics/T:publish analytics batches
///   /v2/..., GET /ws (WebSocket)                the game server (see GameServer)
///
/// So the shipped settings name these bases: the back end (login, consent, player data and
/// inventory) "http://quorvane.localhost/backend", the remote settings
/// "http://quorvane.localhost/remote", the content "http://quorvane.localhost/content", the ping
/// and address echo "http://quorvane.localhost/", the geolocation
/// "http://quorvane.localhost/geo/json.gp?ip=", the token endpoint
/// "http://quorvane.localhost/oauth2/v4/token" and the publish service
/// "http://quorvane.localhost/pubsub". Bodies over 1 MiB answer 413 in the route's error form.
///
/// A remote-settings NAME.json that is not a file but a folder NAME/ is put together from it:
/// each NAME/SECTION.json is the document's member SECTION, and each folder NAME/SECTION/ is an
/// object member whose files TABLE.json are its members, so that features add sections and
/// balancing tables as files.
///
/// Threads: Start, Stop, the control operations and the accessors may be called from any thread.
/// The server's own threads answer requests; writes are durable before they are answered.
class Server {
public:
    explicit Server(ServerOptions options);
    /// Stops the server.
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    /// Opens the listeners and starts opening the database. Throws std::runtime_error naming
    /// what failed (a port in use, a data folder that cannot be made). The database (made,
    /// migrated and synced on a first start) and the shared secrets load on threads of their
    /// own, so that the caller goes on at once; requests received meanwhile wait for them. A
    /// database that cannot be used is WaitUntilReady's error, and fails every request that
    /// needs it; secrets that cannot be read or made fail the routes that need them.
    void Start();
    /// Waits until the database is open and its tables are current. Throws std::runtime_error
    /// naming the database when it cannot be used, std::logic_error before Start.
    void WaitUntilReady() const;
    /// Whether the database's opening has ended, well or not: WaitUntilReady then returns at
    /// once. True before Start.
    bool StartEnded() const;
    /// Closes the listeners and every connection, finishes queued writes and stops the threads.
    /// The ports stay held, without being listened on, until the server starts again or is
    /// destroyed: a server started meanwhile on the same ports takes them over, and no other
    /// program is given them in between.
    void Stop();

    /// The game-facing port (known after Start; kept while the server is taken down).
    uint16_t Port() const;
    /// The game server's own port. The game reaches the game server through the game-facing
    /// port, which hands it "/v2/..." and "/ws", as it reaches every other service.
    uint16_t GamePort() const;
    /// The control port, or 0 when the control interface is off.
    uint16_t ControlPort() const;
    /// "http://127.0.0.1:PORT".
    std::string Address() const;
    /// What every control request sends as "Authorization: Bearer TOKEN" (known after Start).
    /// Kept, readable by its owner only, in ControlTokenFile beside the shared secrets.
    std::string ControlToken() const;
    /// The memory that request bodies being received hold now (see ServerOptions::bodyMemory).
    size_t BodyMemoryInUse() const;

    // Control operations, also reachable over the control interface:

    /// Down closes the game-facing listener and the game server's, with their connections, so
    /// that connections are refused; Up listens again on the same ports, which stay held
    /// meanwhile so that no other program is given them.
    void SetDown(bool down);
    bool IsDown() const;
    /// From now on, requests whose path is PATH or ends with "/" PATH answer this status, body and
    /// content type instead of their route; status 0 removes the answer for PATH.
    void SetAnswer(std::string path, int status, std::string body = {},
                   std::string contentType = "application/json");
    void ClearAnswers();
    /// From now on, requests whose path is PATH or ends with "/" PATH are held back this long
    /// before they are answered (by their route or a set answer); 0 removes the delay.
    void SetDelay(std::string path, std::chrono::milliseconds delay);
    void ClearDelays();
    /// Moves the server's clock (timestamps, "Date" headers, token lifetimes) by this much.
    void MoveClock(std::chrono::milliseconds by);
    /// Unix time of the server's clock, in milliseconds.
    int64_t NowMilliseconds() const;
    /// Replaces, in every remote-settings document put together from a folder, the value at a
    /// dotted path ("section.key.key") with a JSON text, making the objects on the way. Throws
    /// std::invalid_argument when the path is empty or the value is not JSON.
    void SetRemoteValue(const std::string& dottedPath, const std::string& json);
    /// Makes an account of the stand-in social network (see AddNetworkAccount in
    /// network_routes.h).
    void AddNetworkAccount(const std::string& login, const std::string& name,
                           const std::string& password, const std::vector<std::string>& friends);
    /// Plays a fault of the store stand-in (see ControlStore in store_routes.h).
    void ControlStore(const std::string& action, const std::string& product);
    void ClearRemoteValues();
    /// Adds a server patch (a JSON object with "patchId", "timestamp", "titleKey", ..., "data")
    /// to the player's list under "OnlineDataCache.ServerPatches", which the game fetches with
    /// its data; an empty player gives it to every player of the entity. Throws
    /// std::invalid_argument for a malformed patch or an unknown player.
    void PlaceServerPatch(const std::string& entity, const std::string& player,
                          const std::string& patchJson);
    /// Stores a value under a key of the player's data, or of every player's of the entity for
    /// an empty player (see `WritePlayerData` of the back-end routes).
    void WritePlayerData(const std::string& entity, const std::string& player,
                         const std::string& key, const std::string& data);
    /// Ends every session of the support desk still open; answers how many it ended.
    int EndSupportSessions();
    /// The player's patches with whether the game applied and acknowledged each, as a JSON array
    /// (see `PatchStates` of the back-end routes).
    std::string PatchStates(const std::string& entity, const std::string& player) const;
    /// The player's stored keys and values, in the order they were first stored.
    std::vector<std::pair<std::string, std::string>> PlayerData(const std::string& entity,
                                                                const std::string& player) const;
    /// The requests the game-facing port and the game server received, oldest first (at most
    /// the last 10,000).
    std::vector<ReceivedRequest> Requests() const;
    void ClearRequests();
    /// The analytics messages stored, oldest first.
    std::vector<StoredAnalyticsEvent> AnalyticsEvents() const;
    /// What the stand-ins of a partner (of every partner when empty) recorded, oldest first.
    std::vector<StoredPartnerRecord> PartnerRecords(const std::string& partner = {}) const;

    /// Leaves the game server's player a notification of any code and pushes it (see
    /// GameServer::PlaceNotification).
    void PlaceGameNotification(const std::string& userId, int code, const std::string& subject,
                               const std::string& contentJson);

    /// How many accounts the game server's realtime sockets follow (see
    /// GameServer::FollowedAccounts).
    size_t GameFollowedAccounts() const;

    /// Sends a push message (its JSON) to a device's token, to a topic, or to every listening
    /// device; answers how many devices it reaches.
    int SendPush(const std::optional<std::string>& token, const std::optional<std::string>& topic,
                 const std::string& messageJson);

    /// Serves a WebSocket route at this path (upgrade requests elsewhere answer 404).
    void AddWebSocketRoute(std::string path, WebSocketRoute route);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

/// The control token's file: "control-token" in the folder of the secrets file.
std::filesystem::path ControlTokenFile(const std::filesystem::path& secretsFile);

/// The default data folder: $XDG_DATA_HOME/quorvane-server, or ~/.local/share/quorvane-server.
std::filesystem::path DefaultDataDir();

}  // namespace localserver
