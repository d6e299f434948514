// The game server's squads: who trains with whom in each season, what each member has added,
// the invitations between players, and the squad notifications. The rules are the server's: a
// squad holds at most four players, a player is in one squad a season, only squad mates can
// wake each other up or share an offer, and one purchase (its buyer and funnel) reaches the mates
// once however often the buyer's device announces it.

#include "engine/text/guid.h"
#include "localserver/game_server_impl.h"
#include "localserver/push_partner.h"

#include <algorithm>
#include <climits>

namespace localserver::squad {
namespace {

// Given to a player without any row in game_squad_members, so their first squad is made in this
// season.
constexpr const char* kDefaultSeason = "hw24";
// The limit counts the inviter too: SendInvite and AcceptInvite refuse once a squad already has
// four rows.
constexpr int64_t kMostMembers = 4;
constexpr int64_t kMostRecommendations = 5;
constexpr size_t kLongestSeason = 64;
constexpr size_t kLongestOfferText = 128;
// A member who added power within the last hour is on fire; a squad with two such members is.
constexpr int64_t kOnFireSeconds = 3600;
// The caller counts as one of the two, though GetStatus leaves them out of the listed members.
constexpr int64_t kOnFireMembers = 2;
// The stored players keep their own pace: every other one last trained long ago and sleeps.
constexpr int64_t kSleepingSince = 15 * 3600;
// Added to what the stored player has, whereas SetContribution replaces a player's total.
constexpr int64_t kWokenUpPower = 5;
// A mate sleeps, and may be woken up, once its last contribution is this old: the game's rule.
constexpr int64_t kAsleepAfter = 14 * 3600;

// The types 500 and 501 come from the invitation calls here; PushNotif takes only 502 and 503 from
// a client.
constexpr int kInviteReceived = 500;
constexpr int kInviteAccepted = 501;
constexpr int kWakeUp = 502;
constexpr int kSquadOffer = 503;

// One row of game_squad_members as it was when read; later writes do not show in it. A
// lastContribution of 0 means that nothing was added yet in the season.
struct Membership {
    std::string squadId;
    std::string seasonId;
    int64_t power = 0;
    int64_t lastContribution = 0;
};

// Gives none when the player has no row in that season, which callers must tell apart from a squad
// with zero power.
std::optional<Membership> MembershipOf(Connection& connection, const std::string& userId,
                                       const std::string& seasonId) {
    Statement row = connection.Prepare(
        "SELECT squad_id, season_id, power, last_contribution_s FROM game_squad_members WHERE "
        "user_id = ? AND season_id = ?");
    if (!row.Bind(1, userId).Bind(2, seasonId).Step()) return std::nullopt;
    return Membership{row.Text(0), row.Text(1), row.Integer(2), row.Integer(3)};
}

/// The season a player plays now: that of their latest squad, else the first season.
std::string CurrentSeasonOf(Connection& connection, const std::string& userId) {
    // Join sets joined_s anew on each move, so the season of the last squad joined comes first.
    // Two joins in one second are told apart by rowid, the later inserted row winning.
    Statement row = connection.Prepare(
        "SELECT season_id FROM game_squad_members WHERE user_id = ? ORDER BY joined_s DESC, "
        "rowid DESC LIMIT 1");
    return row.Bind(1, userId).Step() ? row.Text(0) : kDefaultSeason;
}

// COUNT gives a row even for a squad nobody is in, so the result of Step needs no check and the
// answer is then 0.
int64_t MemberCount(Connection& connection, const std::string& squadId) {
    Statement count =
        connection.Prepare("SELECT COUNT(*) FROM game_squad_members WHERE squad_id = ?");
    count.Bind(1, squadId).Step();
    return count.Integer(0);
}

// A player has one row a season, and the conflict clause turns a second join into a move. It
// changes only the squad and the time: `power` and `lastContribution` count for a new row alone. A
// player with 120 power who is joined elsewhere with 0 still has 120. To set the power of an
// existing row, use an UPDATE as Reset and SetContribution do.
void Join(Connection& connection, const std::string& userId, const std::string& seasonId,
          const std::string& squadId, int64_t power, int64_t lastContribution, int64_t now) {
    connection
        .Prepare(
            "INSERT INTO game_squad_members (user_id, season_id, squad_id, power, "
            "last_contribution_s, joined_s) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (user_id, "
            "season_id) DO UPDATE SET squad_id = excluded.squad_id, joined_s = excluded.joined_s")
        .Bind(1, userId)
        .Bind(2, seasonId)
        .Bind(3, squadId)
        .Bind(4, power)
        .Bind(5, lastContribution)
        .Bind(6, now)
        .Run();
}

/// The caller's squad of their current season, made for them alone when they have none.
Membership OwnSquad(Connection& connection, const std::string& userId, int64_t now) {
    // This function may insert a row, so it has to run inside a write, even for calls that
    // otherwise only read, such as ListInvites.
    const std::string season = CurrentSeasonOf(connection, userId);
    if (auto found = MembershipOf(connection, userId, season)) return *found;
    // A squad is nothing but an id shared by member rows; a fresh id in one row is a squad of one.
    const std::string squadId = engine::Guid::NewGuid().ToString();
    Join(connection, userId, season, squadId, 0, 0, now);
    return Membership{squadId, season, 0, 0};
}

// A member as GetStatus and PushNotif need it, without the squad and season, which the caller
// already knows.
struct MemberRow {
    std::string userId;
    int64_t power = 0;
    int64_t lastContribution = 0;
};

// Oldest join first, with rowid settling joins of the same second. The asking player is included,
// so callers that want only the mates must skip them.
std::vector<MemberRow> MembersOf(Connection& connection, const std::string& squadId) {
    std::vector<MemberRow> members;
    Statement rows = connection.Prepare(
        "SELECT user_id, power, last_contribution_s FROM game_squad_members WHERE squad_id = ? "
        "ORDER BY joined_s, rowid");
    rows.Bind(1, squadId);
    while (rows.Step()) members.push_back({rows.Text(0), rows.Integer(1), rows.Integer(2)});
    return members;
}

bool OnFire(int64_t lastContribution, int64_t now) {
    // The first test keeps out members who never added anything, whose time is 0. The hour is open
    // at its end: 3599 seconds ago is on fire, 3600 is not.
    return lastContribution > 0 && now - lastContribution < kOnFireSeconds;
}

// Compares squads in the caller's current season only; having shared a squad in an earlier season
// does not count. The caller may get a squad of their own on the way, so this too belongs inside a
// write.
bool AreMates(Connection& connection, const std::string& userId, const std::string& other,
              int64_t now) {
    const Membership own = OwnSquad(connection, userId, now);
    const auto theirs = MembershipOf(connection, other, own.seasonId);
    // Without the last test a player would be their own mate, since their row holds the same squad
    // id.
    return theirs && theirs->squadId == own.squadId && other != userId;
}

// Counts bytes, not characters: 64 pass and 65 are refused. GetStatus takes an empty season as the
// current one.
std::string SeasonOf(const GameJson& payload) {
    const std::string season = TextOf(payload, "seasonId");
    if (season.size() > kLongestSeason) throw CallRefusal(kInvalidArgument, "SEASON_TOO_LONG");
    return season;
}

// Reads the other player of an invitation, for the sender and for the one who answers it. The
// checks run before the write starts, so a bad request is refused without waiting for the writer.
std::string OtherOf(GameServer::Impl& server, GameCall& call) {
    const std::string other = TextOf(call.payload, "userId");
    if (other.empty()) throw CallRefusal(kInvalidArgument, "\"userId\" is needed");
    if (other == call.userId) throw CallRefusal(kInvalidArgument, "CANNOT_INVITE_SELF");
    if (!server.UserExists(other)) throw CallRefusal(kNotFound, "USER_NOT_FOUND");
    return other;
}

/// Moves `userId` into `squad`; what they added this season goes with them.
void MoveInto(Connection& connection, const std::string& userId, const Membership& squad,
              int64_t now) {
    // Join leaves the power of an existing row alone, so these values matter only when there is
    // none; the player then begins at zero.
    const auto own = MembershipOf(connection, userId, squad.seasonId);
    Join(connection, userId, squad.seasonId, squad.squadId, own ? own->power : 0,
         own ? own->lastContribution : 0, now);
    // Invitations from other players lapse as well, not just the accepted one. Those for other
    // seasons and those this player has sent stay.
    connection.Prepare("DELETE FROM game_squad_invites WHERE to_id = ? AND season_id = ?")
        .Bind(1, userId)
        .Bind(2, squad.seasonId)
        .Run();
}

/// Whether a player who is not a stored one, other than `userId`, is in the squad: a stored
/// player in such a squad belongs to it, and one left alone by its players may join another.
bool HasPlayerOtherThan(Connection& connection, const std::string& squadId,
                        const std::string& userId) {
    // For stored players A and B in a squad with a player P, asking about A gives true because of
    // P. Once P has left, only B remains besides A, the answer is false, and A may be invited
    // elsewhere.
    for (const MemberRow& member : MembersOf(connection, squadId)) {
        if (member.userId != userId && !IsStoredPlayer(member.userId)) return true;
    }
    return false;
}

/// A stored player takes an invitation at once, with what their power lets them add; every
/// other one has been asleep for hours.
void StoredPlayerAccepts(GameServer::Impl& server, GameCall& call, Connection& connection,
                         const std::string& storedId, const Membership& squad) {
    const GameJson profile = server.ProfileOf(storedId);
    // A quarter of the profile's power, rounded down but at least 1: a power of 10 gives 2, while
    // 3 or a missing power gives 1.
    const int64_t power = std::max<int64_t>(1, profile.value("power", int64_t(0)) / 4);
    // The last character of the id decides, so the same player behaves alike each time: an id
    // ending in 4 sleeps, one ending in 7 is awake.
    const bool asleep = !storedId.empty() && (storedId.back() - '0') % 2 == 0;
    // A sleeper starts 15 hours back, past the 14 that PushNotif asks for, so it can be woken up
    // at once; keep kSleepingSince at or above kAsleepAfter. A stored player who already has a row
    // this season keeps its earlier power and time, as Join does not overwrite them.
    Join(connection, storedId, squad.seasonId, squad.squadId, power,
         asleep ? call.now - kSleepingSince : call.now, call.now);
    call.Notify(connection, call.userId, kInviteAccepted, "squad_invite_accepted",
                GameJson{{"userId", storedId}});
}

}  // namespace

// Collects the member rows inside the write and builds the answer after it, from `answer`. It is a
// write although it looks like a read, because the first status of a new player creates their
// squad.
GameJson GetStatus(GameServer::Impl& server, GameCall& call) {
    const std::string asked = SeasonOf(call.payload);
    struct Answer {
        std::string season;
        int64_t own = 0;
        int64_t ownLast = 0;
        std::vector<MemberRow> others;
    } answer;
    server.context.db.WriteAndWait([&](Connection& connection) {
        const std::string current = CurrentSeasonOf(connection, call.userId);
        answer.season = asked.empty() ? current : asked;
        // Only the current season gets a squad made for it. Asking for another season the player
        // took no part in creates nothing: the lambda returns early and the answer has that
        // season, zero power and no members.
        std::optional<Membership> own = MembershipOf(connection, call.userId, answer.season);
        if (!own && answer.season == current) own = OwnSquad(connection, call.userId, call.now);
        if (!own) return;
        answer.own = own->power;
        answer.ownLast = own->lastContribution;
        for (MemberRow& member : MembersOf(connection, own->squadId)) {
            if (member.userId != call.userId) answer.others.push_back(std::move(member));
        }
    });
    // The caller is not among the members: the game puts its own entry first.
    GameJson members = GameJson::array();
    // The caller is counted first, then each mate. If the caller added power 10 minutes ago and
    // one mate 50 minutes ago, the count is 2 and the squad is on fire, with only that mate in the
    // list.
    int64_t onFire = OnFire(answer.ownLast, call.now) ? 1 : 0;
    for (const MemberRow& member : answer.others) {
        const bool fire = OnFire(member.lastContribution, call.now);
        onFire += fire ? 1 : 0;
        members.push_back({{"powerContribution", member.power},
                           {"lastContributionTime", member.lastContribution},
                           {"isOnFire", fire},
                           {"profile", server.ProfileOf(member.userId)}});
    }
    return Ok({{"powerContribution", answer.own},
               {"isOnFire", onFire >= kOnFireMembers},
               {"members", members},
               {"seasonId", answer.season}});
}

// A player gets a stored invitation and a notification, and nothing changes in either squad until
// they accept. A stored player joins within this same call and leaves no invitation row.
GameJson SendInvite(GameServer::Impl& server, GameCall& call) {
    const std::string other = OtherOf(server, call);
    server.context.db.WriteAndWait([&](Connection& connection) {
        const Membership own = OwnSquad(connection, call.userId, call.now);
        // Checked here for the sender's sake and again in AcceptInvite, since the squad can fill
        // up while an invitation waits.
        if (MemberCount(connection, own.squadId) >= kMostMembers)
            throw CallRefusal(kResourceExhausted, "SQUAD_FULL");
        if (const auto theirs = MembershipOf(connection, other, own.seasonId);
            theirs && theirs->squadId == own.squadId)
            throw CallRefusal(kAlreadyExists, "ALREADY_IN_SQUAD");
        // A stored player is taken out of its present squad only if no player is left there.
        // Without this check an invitation would pull it away from the squad it plays with.
        if (IsStoredPlayer(other)) {
            if (const auto theirs = MembershipOf(connection, other, own.seasonId);
                theirs && HasPlayerOtherThan(connection, theirs->squadId, other))
                throw CallRefusal(kAlreadyExists, "ALREADY_IN_SQUAD");
            StoredPlayerAccepts(server, call, connection, other, own);
            return;
        }
        // The row names the season but no squad: on acceptance the invitation leads to whichever
        // squad the inviter is in by then. OR REPLACE lets a row that meets the table's key give
        // way to the new one, with its new time.
        connection
            .Prepare(
                "INSERT OR REPLACE INTO game_squad_invites (from_id, to_id, season_id, "
                "created_s) VALUES (?, ?, ?, ?)")
            .Bind(1, call.userId)
            .Bind(2, other)
            .Bind(3, own.seasonId)
            .Bind(4, call.now)
            .Run();
        call.Notify(connection, other, kInviteReceived, "squad_invite_received",
                    GameJson{{"userId", call.userId}});
    });
    return Ok();
}

GameJson ListInvites(GameServer::Impl& server, GameCall& call) {
    std::vector<std::string> inviters;
    server.context.db.WriteAndWait([&](Connection& connection) {
        // Only invitations for the caller's current season are listed, the same season
        // AcceptInvite looks in, so what is shown here can also be answered there.
        const Membership own = OwnSquad(connection, call.userId, call.now);
        Statement rows = connection.Prepare(
            "SELECT from_id FROM game_squad_invites WHERE to_id = ? AND season_id = ? ORDER BY "
            "created_s, from_id");
        rows.Bind(1, call.userId).Bind(2, own.seasonId);
        while (rows.Step()) inviters.push_back(rows.Text(0));
    });
    GameJson users = GameJson::array();
    for (const std::string& id : inviters) users.push_back(server.ProfileOf(id));
    return Ok({{"users", users}});
}

// Answers an invitation either way. Declining only removes it; accepting removes it and then moves
// the caller into the inviter's squad, subject to the same limits as sending.
GameJson AcceptInvite(GameServer::Impl& server, GameCall& call) {
    const std::string inviter = OtherOf(server, call);
    // A missing "accept" is refused rather than taken as a no, because a no would delete the
    // invitation.
    const GameJson& accept = Member(call.payload, "accept");
    if (!accept.is_boolean())
        throw CallRefusal(kInvalidArgument, "\"accept\" must be true or false");
    server.context.db.WriteAndWait([&](Connection& connection) {
        const Membership own = OwnSquad(connection, call.userId, call.now);
        Statement invite = connection.Prepare(
            "SELECT 1 FROM game_squad_invites WHERE from_id = ? AND to_id = ? AND season_id = ?");
        if (!invite.Bind(1, inviter).Bind(2, call.userId).Bind(3, own.seasonId).Step())
            throw CallRefusal(kNotFound, "NO_INVITE");
        // Removed before the answer is looked at, so that a declined invitation is gone too.
        connection
            .Prepare(
                "DELETE FROM game_squad_invites WHERE from_id = ? AND to_id = ? AND season_id = ?")
            .Bind(1, inviter)
            .Bind(2, call.userId)
            .Bind(3, own.seasonId)
            .Run();
        if (!accept.get<bool>()) return;
        // The inviter's squad is looked up now, not remembered from the invitation, as they may
        // have moved or reset since.
        const auto theirs = MembershipOf(connection, inviter, own.seasonId);
        if (!theirs) throw CallRefusal(kNotFound, "NO_SQUAD");
        if (theirs->squadId == own.squadId) throw CallRefusal(kAlreadyExists, "ALREADY_IN_SQUAD");
        // Several invitations may be open for one free place. With three members and two
        // invitations out, the first to accept makes four and the second is refused here.
        if (MemberCount(connection, theirs->squadId) >= kMostMembers)
            throw CallRefusal(kResourceExhausted, "SQUAD_FULL");
        // Takes the caller out of their former squad as well, because their single row for the
        // season is rewritten.
        MoveInto(connection, call.userId, *theirs, call.now);
        call.Notify(connection, inviter, kInviteAccepted, "squad_invite_accepted",
                    GameJson{{"userId", call.userId}});
    });
    return Ok();
}

GameJson GetCandidates(GameServer::Impl& server, GameCall& call) {
    // Leaving the field out means false; any other type than a boolean is refused.
    const GameJson& generate = Member(call.payload, "generateRecommendations");
    if (!generate.is_null() && !generate.is_boolean())
        throw CallRefusal(kInvalidArgument, "\"generateRecommendations\" must be true or false");
    // The id and the flag are gathered inside the write; the profile is added afterwards.
    struct Candidate {
        std::string id;
        bool full = false;
    };
    std::vector<Candidate> friends;
    std::vector<std::string> recommended;
    server.context.db.WriteAndWait([&](Connection& connection) {
        const Membership own = OwnSquad(connection, call.userId, call.now);
        Statement rows = connection.Prepare(
            "SELECT friend_id FROM game_friends WHERE user_id = ? AND state = 0 ORDER BY "
            "updated_s, friend_id");
        rows.Bind(1, call.userId);
        while (rows.Step()) friends.push_back({rows.Text(0), false});
        for (Candidate& candidate : friends) {
            const auto theirs = MembershipOf(connection, candidate.id, own.seasonId);
            // A friend without a squad in the caller's season is not full. The count includes the
            // friend, so one in a squad of four is marked full, even when that squad is the
            // caller's own.
            candidate.full = theirs && MemberCount(connection, theirs->squadId) >= kMostMembers;
        }
        // Without the wish for suggestions the list stays empty, and the answer still has its
        // "recommendations" array.
        if (!generate.is_boolean() || !generate.get<bool>()) return;
        // Suggestions: players who are neither friends nor mates, newest accounts first (of
        // two made in one second, the later).
        Statement others = connection.Prepare(
            "SELECT u.id FROM game_users u WHERE u.id != ? AND u.id NOT IN (SELECT friend_id "
            "FROM game_friends WHERE user_id = ?) AND u.id NOT IN (SELECT user_id FROM "
            "game_squad_members WHERE squad_id = ?) ORDER BY u.created_s DESC, u.rowid DESC "
            "LIMIT ?");
        // The places are, in order, the caller, the caller again as owner of the friend rows,
        // their squad, and the limit. The friend list above takes state 0 only, but a game_friends
        // row of the caller in any state keeps a player out of the suggestions.
        others.Bind(1, call.userId)
            .Bind(2, call.userId)
            .Bind(3, own.squadId)
            .Bind(4, kMostRecommendations);
        while (others.Step()) recommended.push_back(others.Text(0));
    });
    GameJson friendsJson = GameJson::array();
    for (const Candidate& candidate : friends) {
        GameJson profile = server.ProfileOf(candidate.id);
        profile["squadIsFull"] = candidate.full;
        friendsJson.push_back(std::move(profile));
    }
    GameJson recommendations = GameJson::array();
    for (const std::string& id : recommended) recommendations.push_back(server.ProfileOf(id));
    return Ok({{"friends", friendsJson}, {"recommendations", recommendations}});
}

// Sets the season's total, it does not add to it: sending 30 and then 50 leaves 50. The time is
// stamped even when the total stays the same.
GameJson SetContribution(GameServer::Impl&, GameCall& call) {
    const GameJson& power = Member(call.payload, "power");
    // The type is tested first because get would throw on a text. The range is 0 to 2147483647; an
    // unsigned number too large for int64_t turns negative in the conversion and is refused as
    // well.
    if (!power.is_number_integer() || power.get<int64_t>() < 0 || power.get<int64_t>() > INT32_MAX)
        throw CallRefusal(kInvalidArgument, "\"power\" must be a whole number from 0");
    // Many players send theirs at once: the write joins the writer's next group, and the answer
    // waits for its sync without holding a thread of the server.
    call.write = [userId = call.userId, now = call.now,
                  value = power.get<int64_t>()](Connection& connection) {
        // Makes sure that there is a row, or the UPDATE below would change nothing for a new
        // player. This runs after SetContribution has returned, which is why the lambda holds
        // copies and not the call.
        const Membership own = OwnSquad(connection, userId, now);
        connection
            .Prepare(
                "UPDATE game_squad_members SET power = ?, last_contribution_s = ? WHERE user_id "
                "= ? AND season_id = ?")
            .Bind(1, value)
            .Bind(2, now)
            .Bind(3, userId)
            .Bind(4, own.seasonId)
            .Run();
    };
    return Ok();
}

GameJson Reset(GameServer::Impl& server, GameCall& call) {
    // The caller starts the season again alone; the mates keep their squad and their power.
    server.context.db.WriteAndWait([&](Connection& connection) {
        const Membership own = OwnSquad(connection, call.userId, call.now);
        // A plain UPDATE, since Join would keep the old power. The new id alone takes the caller
        // out of the squad, and joined_s stays, so the current season does not change.
        connection
            .Prepare(
                "UPDATE game_squad_members SET squad_id = ?, power = 0, last_contribution_s = 0 "
                "WHERE user_id = ? AND season_id = ?")
            .Bind(1, engine::Guid::NewGuid().ToString())
            .Bind(2, call.userId)
            .Bind(3, own.seasonId)
            .Run();
        // Covers every season and both directions: invitations the caller sent and those they
        // received.
        connection.Prepare("DELETE FROM game_squad_invites WHERE from_id = ? OR to_id = ?")
            .Bind(1, call.userId)
            .Bind(2, call.userId)
            .Run();
    });
    return Ok();
}

// Checks the field and answers; nothing is stored and nobody is notified.
GameJson OfferPurchased(GameServer::Impl&, GameCall& call) {
    // Known to the game's records but never sent: a purchase is announced with a push.
    if (TextOf(call.payload, "squadOfferId").empty())
        throw CallRefusal(kInvalidArgument, "\"squadOfferId\" is needed");
    return Ok();
}

// Runs in three stages: checks and a quick read for repeats, one write that fixes the addressees
// and stores their notifications, then the pushes. The pushes come last and use only `addressees`,
// so what the write leaves out of that list is not pushed either.
GameJson PushNotif(GameServer::Impl& server, GameCall& call) {
    const int64_t type = NumberOf(call.payload, "notificationType");
    if (type != kWakeUp && type != kSquadOffer)
        throw CallRefusal(kInvalidArgument, "\"notificationType\" must be 502 or 503");
    // An empty target addresses the whole squad apart from the caller.
    const std::string target = TextOf(call.payload, "targetedUserId");
    const GameJson& offer = Member(call.payload, "offerPayload");
    if (!offer.is_null() && !offer.is_object())
        throw CallRefusal(kInvalidArgument, "\"offerPayload\" must be an object");
    // The payload may be null for a wake-up, so its fields are read only from an object.
    const std::string offerId = offer.is_object() ? TextOf(offer, "offerId") : "";
    const std::string funnelId = offer.is_object() ? TextOf(offer, "funnelId") : "";
    if (type == kSquadOffer && offerId.empty())
        throw CallRefusal(kInvalidArgument, "\"offerPayload\" needs its \"offerId\"");
    if (offerId.size() > kLongestOfferText || funnelId.size() > kLongestOfferText)
        throw CallRefusal(kInvalidArgument, "\"offerPayload\" holds an id that is too long");
    if (!target.empty() && !server.UserExists(target))
        throw CallRefusal(kNotFound, "USER_NOT_FOUND");
    std::vector<std::string> addressees;
    // A purchase told again is answered from a read, without waiting for the writer.
    bool repeated = type == kSquadOffer && !funnelId.empty() &&
                    server.context.db.Read([&](Connection& connection) {
                        Statement row = connection.Prepare(
                            "SELECT 1 FROM game_squad_offers_announced WHERE purchaser_id = ? AND "
                            "funnel_id = ?");
                        row.Bind(1, call.userId).Bind(2, funnelId);
                        return row.Step();
                    });
    // This read only saves time. Two announcements sent together can both find nothing here, and
    // the insert inside the write then decides which one was first.
    if (repeated) return Ok({{"sent", 0}, {"notified", 0}, {"repeated", true}});
    server.context.db.WriteAndWait([&](Connection& connection) {
        const Membership own = OwnSquad(connection, call.userId, call.now);
        if (type == kSquadOffer && !funnelId.empty()) {
            // A device that lost the answer announces the purchase again: the mates have had it.
            connection
                .Prepare(
                    "INSERT OR IGNORE INTO game_squad_offers_announced (purchaser_id, funnel_id, "
                    "created_s) VALUES (?, ?, ?)")
                .Bind(1, call.userId)
                .Bind(2, funnelId)
                .Bind(3, call.now)
                .Run();
            // OR IGNORE changes no row when this buyer and funnel are already recorded. The early
            // return leaves `addressees` empty, so nothing is pushed and the answer reports 0
            // notified and repeated. An offer without a funnel id skips this record and goes out
            // each time.
            if (connection.Changes() == 0) {
                repeated = true;
                return;
            }
        }
        if (!target.empty()) {
            // Only a mate can be woken up or given an offer.
            if (!AreMates(connection, call.userId, target, call.now))
                throw CallRefusal(kPermissionDenied, "NOT_IN_SQUAD");
            addressees.push_back(target);
        } else {
            for (const MemberRow& member : MembersOf(connection, own.squadId)) {
                if (member.userId != call.userId) addressees.push_back(member.userId);
            }
        }
        for (const std::string& addressee : addressees) {
            // Example: a stored player who last trained 15 hours ago gains 5 power and gets the
            // current time. A second wake-up finds a time newer than 14 hours ago, matches no row
            // and adds nothing.
            if (type == kWakeUp && IsStoredPlayer(addressee)) {
                // A stored player woken up trains at once, if it was asleep: a wake-up told
                // again finds it awake.
                connection
                    .Prepare(
                        "UPDATE game_squad_members SET power = power + ?, last_contribution_s = "
                        "? WHERE user_id = ? AND season_id = ? AND last_contribution_s <= ?")
                    .Bind(1, kWokenUpPower)
                    .Bind(2, call.now)
                    .Bind(3, addressee)
                    .Bind(4, own.seasonId)
                    .Bind(5, call.now - kAsleepAfter)
                    .Run();
                // No notification is stored for a woken stored player, yet it stays among the
                // addressees and counts in "notified". Squad offers do not take this branch and
                // are stored for it too.
                continue;
            }
            const GameJson content = type == kWakeUp ? GameJson{{"userId", call.userId}}
                                                     : GameJson{{"purchaserId", call.userId},
                                                                {"offerId", offerId},
                                                                {"funnelId", funnelId}};
            call.Notify(connection, addressee, int(type),
                        type == kWakeUp ? "squad_wake_up" : "squad_offer", content);
        }
    });
    // The devices hear of it through the push partner as well.
    const std::string sender = server.ProfileOf(call.userId).value("userName", "");
    // The type goes out as text here, while the stored notification gets it as a number. The
    // optional ids are added only when they are not empty.
    GameJson data = {{"notificationType", std::to_string(type)}, {"senderId", call.userId}};
    if (!offerId.empty()) data["offerId"] = offerId;
    if (!funnelId.empty()) data["funnelId"] = funnelId;
    const GameJson message = {
        {"from", "squad"},
        {"notification",
         {{"title", "Quorvane"},
          {"body", type == kWakeUp ? sender + " needs you in the squad race!"
                                   : sender + " bought a squad offer for the whole squad!"}}},
        {"data", data}};
    int sent = 0;
    for (const std::string& addressee : addressees) {
        // A player without a registered device has no token and is passed over; their stored
        // notification is already written.
        const std::optional<std::string> token =
            server.context.db.Read([&](Connection& connection) {
                Statement row =
                    connection.Prepare("SELECT token FROM push_registrations WHERE user_id = ?");
                row.Bind(1, addressee);
                return row.Step() ? std::optional<std::string>(row.Text(0)) : std::nullopt;
            });
        // The message is passed through its text to turn GameJson into nlohmann::json.
        if (token && server.context.push)
            sent += server.context.push->Send(*token, std::nullopt,
                                              nlohmann::json::parse(message.dump()));
    }
    // "notified" counts addressees and "sent" adds up what Send returned, so the two may differ.
    return Ok({{"sent", sent}, {"notified", int64_t(addressees.size())}, {"repeated", repeated}});
}

}  // namespace localserver::squad
