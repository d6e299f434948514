// The game server's named calls. Each takes its payload as JSON text and answers JSON text; the
// rules that belong to the server (names, referrals, tournament groups) are settled here. A call
// is a handler named in the table `kCalls`.

#include "engine/text/guid.h"
#include "engine/text/unicode.h"
#include "engine/text/utf.h"
#include "localserver/game_server_impl.h"
#include "localserver/network_routes.h"
#include "localserver/push_partner.h"

#include <algorithm>

namespace localserver {

// Adds the status 0 that marks success to the reply's body, replacing any "status" already in it.
GameJson Ok(GameJson body) {
    body["status"] = 0;
    return body;
}

// A missing key, a null value and a payload that is no object all answer the same shared null, so
// callers test for absence once. The reference otherwise points into the payload and must not
// outlive it.
const GameJson& Member(const GameJson& payload, const char* key) {
    static const GameJson kNull;
    if (!payload.is_object()) return kNull;
    const auto found = payload.find(key);
    return found == payload.end() ? kNull : *found;
}

// An absent text reads as empty, so a handler that needs one tests for empty itself. A value of
// another type is refused rather than converted.
std::string TextOf(const GameJson& payload, const char* key) {
    const GameJson& value = Member(payload, key);
    if (value.is_null()) return {};
    if (!value.is_string())
        throw CallRefusal(kInvalidArgument, fmt::format("\"{}\" must be a text", key));
    return value.get<std::string>();
}

// The fallback stands in for an absent or null value alone. A fraction is refused, and so is 3.0,
// which JSON parsing keeps as a floating-point number.
int64_t NumberOf(const GameJson& payload, const char* key, int64_t fallback) {
    const GameJson& value = Member(payload, key);
    if (value.is_null()) return fallback;
    if (!value.is_number_integer())
        throw CallRefusal(kInvalidArgument, fmt::format("\"{}\" must be a whole number", key));
    return value.get<int64_t>();
}

namespace {

// The public fields of a profile that a player may change, and the longest text each may hold.
// The public fields of a profile that a player may change: names, which meet the name rule; the
// coach icon, one of the COACH_ICON table the server serves; the ids of the game's items; and
// counts, from 0 to 2^31-1.
constexpr std::string_view kProfileNames[] = {"userName", "champName"};
constexpr std::string_view kProfileItemIds[] = {"skinId", "favoriteGadget", "favoriteMoji"};
constexpr std::string_view kProfileNumbers[] = {"trophies", "power", "ownedShapes", "ownedGadgets",
                                                "ownedMojis"};
// Counted in bytes, not characters; it bounds the texts of a profile and the item ids alike.
constexpr size_t kLongestProfileText = 64;
// What the game generates as a default name: this word and four digits. Only it may skip the
// name rule.
constexpr std::string_view kGeneratedNameWord = "Coach";
constexpr size_t kGeneratedNameDigits = 4;
// The icons the game gives a new profile, which no table lists.
constexpr std::string_view kDefaultCoachIcons[] = {"coachicon_base_happy", "coachicon_base_hihi",
                                                   "coachicon_base_smile", "coachicon_base_tongue"};
constexpr size_t kMostAbilities = 64;
// Both name limits count code points of the trimmed name, so sixteen letters of a script that
// takes several bytes each still fit.
constexpr size_t kShortestName = 3;
constexpr size_t kLongestName = 16;
// Searched for anywhere in the name, so "xadminx" is refused as well as "admin".
constexpr std::string_view kReservedNames[] = {"admin", "moderator", "quorvane", "support"};
// A new player may be counted as somebody's referral during their first week.
constexpr int64_t kReferralWindowSeconds = 7 * 24 * 3600;
// Bounds two things: the ids a payload may list, where more is refused, and the records one
// listing answers, where a larger limit is lowered to this.
constexpr int kLongestList = 200;
constexpr int kMostBatchEntries = 50;

// An absent list reads as an empty one, while a list that is too long is refused whole instead of
// cut. Order and duplicates are kept, and the ids are not checked against the stored users.
std::vector<std::string> IdsOf(const GameJson& payload, const char* key) {
    std::vector<std::string> ids;
    const GameJson& value = Member(payload, key);
    if (value.is_null()) return ids;
    if (!value.is_array() || value.size() > kLongestList)
        throw CallRefusal(kInvalidArgument, fmt::format("\"{}\" must be a list of ids", key));
    for (const auto& id : value) {
        if (!id.is_string()) throw CallRefusal(kInvalidArgument, "An id must be a text");
        ids.push_back(id.get<std::string>());
    }
    return ids;
}

// Strips blanks at the ends alone: in "  Pip " the first other character is at 2 and the last at
// 4, so 4 - 2 + 1 = 3 characters are taken. A text of nothing but blanks becomes empty.
std::string Trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

/// The name rule, by the kind of each character: 3 to 16 characters once trimmed, letters of any
/// script (with the marks that combine with them) and digits, and " ", "_", "-" or "." between
/// them, never two spaces in a row; no reserved word, even written in other forms of its letters.
void CheckName(const std::string& name) {
    const std::string trimmed = Trimmed(name);
    // Tested before decoding, so that the loop below walks well-formed text.
    if (!engine::IsValidUtf8(trimmed)) throw CallRefusal(kInvalidArgument, "NAME_CHARACTERS");
    std::vector<char32_t> codePoints;
    // Stops after 17 code points, which is enough to know that the name is too long, however much
    // text was sent.
    for (size_t at = 0; at < trimmed.size() && codePoints.size() <= kLongestName;)
        codePoints.push_back(engine::NextCodePoint(trimmed, at));
    if (codePoints.size() < kShortestName || codePoints.size() > kLongestName)
        throw CallRefusal(kInvalidArgument, "NAME_LENGTH");
    using engine::CharacterKind;
    auto isSeparator = [](char32_t c) { return c == U' ' || c == U'_' || c == U'-' || c == U'.'; };
    for (size_t i = 0; i < codePoints.size(); ++i) {
        const char32_t c = codePoints[i];
        const CharacterKind kind = engine::KindOf(c);
        const bool edge = i == 0 || i + 1 == codePoints.size();
        bool allowed = kind == CharacterKind::Letter || kind == CharacterKind::Digit;
        // A mark needs a letter or another mark before it. Since each earlier character has
        // already passed, a run of marks can be traced back to a letter; a mark after a digit is
        // refused.
        if (kind == CharacterKind::Mark)
            allowed = i > 0 && (engine::KindOf(codePoints[i - 1]) == CharacterKind::Letter ||
                                engine::KindOf(codePoints[i - 1]) == CharacterKind::Mark);
        // The edge test comes first and keeps the look at the previous character inside the
        // vector. "a b" and "a--b" pass, while "a  b" with two spaces and "_ab" do not.
        if (isSeparator(c)) allowed = !edge && !(c == U' ' && codePoints[i - 1] == U' ');
        if (!allowed) throw CallRefusal(kInvalidArgument, "NAME_CHARACTERS");
    }
    // Compared in the compatibility form and by the look of the letters: "ＡＤＭＩＮ" and "аdmin"
    // with a Cyrillic "а" are "admin" too.
    const std::string folded = engine::FoldCompatible(trimmed);
    // The reserved word goes through the same mapping before the search, because the skeleton of a
    // word need not be spelled like the word itself.
    const std::string skeleton = engine::ConfusableSkeleton(trimmed);
    for (const auto reserved : kReservedNames) {
        if (folded.find(reserved) != std::string::npos ||
            skeleton.find(engine::ConfusableSkeleton(reserved)) != std::string::npos)
            throw CallRefusal(kInvalidArgument, "NAME_RESERVED");
    }
}

/// Whether the name has the form of the game's generated default names, "Coach" and four digits.
bool IsGeneratedName(const std::string& name) {
    // The exact length is tested first, which makes the offset into the name below valid.
    // "Coach0042" passes; "Coach42", "Coach00421" and "coach0042" do not.
    if (name.size() != kGeneratedNameWord.size() + kGeneratedNameDigits ||
        !name.starts_with(kGeneratedNameWord))
        return false;
    return std::all_of(name.begin() + kGeneratedNameWord.size(), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

/// An id of the game's items, as the tables write them: ASCII letters, digits, "_" and "-".
bool IsItemId(const std::string& id) {
    // An empty id passes, since all_of holds for an empty range; a profile can thus carry an item
    // field with no item in it.
    return id.size() <= kLongestProfileText && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
           });
}

bool IsOneOf(std::string_view key, const auto& keys) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// The players a new server stores to befriend and race against; they never log in.
struct StoredPlayer {
    const char* id;
    const char* name;
    int trophies;
    int power;
    const char* skin;
    const char* icon;
};
constexpr StoredPlayer kStoredPlayers[] = {
    {"00000000-0000-4000-8000-000000000001", "Pip", 120, 40, "skin_base_white",
     "coachicon_whistle"},
    {"00000000-0000-4000-8000-000000000002", "Marlo", 340, 75, "skin_base_white", "coachicon_star"},
    {"00000000-0000-4000-8000-000000000003", "Juno", 610, 120, "skin_base_white",
     "coachicon_crown"},
    {"00000000-0000-4000-8000-000000000004", "Tavi", 880, 160, "skin_base_white",
     "coachicon_whistle"},
    {"00000000-0000-4000-8000-000000000005", "Nell", 1250, 210, "skin_base_white",
     "coachicon_star"},
};

// The text forms of records: ranks and scores travel as decimal texts.
GameJson RecordJson(const std::string& board, const std::string& ownerId, int64_t rank,
                    int64_t score, int64_t subscore, int64_t numScore, int64_t created,
                    int64_t updated, int64_t expiry, const std::string& username,
                    const std::string& storageValue) {
    // An expiry of 0 means that the record does not expire and is written as an empty text.
    // `storageValue` is a profile already dumped to JSON text, so it travels as a string inside
    // the record and the reader has to parse it a second time.
    return GameJson{{"createTime", IsoTime(created)},
                    {"expiryTime", expiry > 0 ? IsoTime(expiry) : ""},
                    {"leaderboardId", board},
                    {"maxNumScore", 1000000},
                    {"numScore", numScore},
                    {"ownerId", ownerId},
                    {"rank", std::to_string(rank)},
                    {"score", std::to_string(score)},
                    {"subscore", std::to_string(subscore)},
                    {"updateTime", IsoTime(updated)},
                    {"username", username},
                    {"storageValue", storageValue}};
}

// One record as read from the database, with times in whole seconds. ReadBoard and
// SubmitTournamentScore fill it by position, so the order of the fields must stay in step with the
// columns of their queries.
struct Row {
    std::string owner;
    int64_t score, subscore, numScore, created, updated, expiry;
};

}  // namespace

// Compares by content, as `userId` is a std::string, and needs no database access.
bool IsStoredPlayer(const std::string& userId) {
    return std::any_of(std::begin(kStoredPlayers), std::end(kStoredPlayers),
                       [&](const StoredPlayer& player) { return player.id == userId; });
}

// Builds the profile that other players see from the stored JSON, the username in game_users and
// the live online state. An unknown user still gets a profile, with an empty name. It takes a read
// of its own, so a write job that called it would not see its own uncommitted changes; the
// handlers therefore call it before or after their writes.
GameJson GameServer::Impl::ProfileOf(const std::string& userId) {
    GameJson profile = GameJson::object();
    std::string name;
    context.db.Read([&](Connection& connection) {
        Statement find = connection.Prepare("SELECT profile FROM game_profiles WHERE user_id = ?");
        if (find.Bind(1, userId).Step()) profile = GameJson::parse(find.Text(0), nullptr, false);
        Statement user = connection.Prepare("SELECT username FROM game_users WHERE id = ?");
        if (user.Bind(1, userId).Step()) name = user.Text(0);
    });
    // A profile text that does not parse ends up here as a discarded value and is treated like an
    // absent one.
    if (!profile.is_object()) profile = GameJson::object();
    // Set after the stored fields are loaded, so members of these names in the stored profile
    // never show through.
    profile["userId"] = userId;
    profile["userName"] = name;
    profile["online"] = IsOnline(userId);
    profile["lastOnlineTime"] = LastSeen(userId);
    return profile;
}

void GameServer::Impl::SeedStoredPlayers(Connection& connection, int64_t nowSeconds) {
    // Each a second older than the one before it, so that newest-first lists keep the table's
    // order and a real account made in the server's first second still comes before them all.
    int64_t created = nowSeconds;
    // With a start at second 1000 the five players get 1000, 999, 998, 997 and 996.
    for (const StoredPlayer& player : kStoredPlayers) {
        // OR IGNORE makes the seeding repeatable: a row that clashes with a stored one is skipped,
        // and what is stored stays as it is.
        connection
            .Prepare(
                "INSERT OR IGNORE INTO game_users (id, custom_id, username, created_s) "
                "VALUES (?, NULL, ?, ?)")
            .Bind(1, player.id)
            .Bind(2, player.name)
            .Bind(3, created--)
            .Run();
        const GameJson profile = {{"champName", player.name},
                                  {"trophies", player.trophies},
                                  {"power", player.power},
                                  {"icon", player.icon},
                                  {"skinId", player.skin}};
        connection.Prepare("INSERT OR IGNORE INTO game_profiles (user_id, profile) VALUES (?, ?)")
            .Bind(1, player.id)
            .Bind(2, profile.dump())
            .Run();
    }
}

namespace {

// Always the caller's own profile; the payload is not looked at.
GameJson GetUserProfile(GameServer::Impl& server, GameCall& call) {
    return Ok({{"user", server.ProfileOf(call.userId)}});
}

// Checks every key of the payload before writing anything, so one bad value leaves the whole
// profile unchanged. The username goes to game_users, and the other accepted fields are merged
// into the stored profile JSON.
GameJson UpdateUserProfile(GameServer::Impl& server, GameCall& call) {
    if (!call.payload.is_object())
        throw CallRefusal(kInvalidArgument, "The changes must be an object");
    // Counts just when it is a true boolean, and then has an effect for names of the generated
    // form alone.
    const GameJson& bypass = Member(call.payload, "bypassNameCheck");
    const bool bypassed = bypass.is_boolean() && bypass.get<bool>();
    GameJson changes = GameJson::object();
    std::optional<std::string> newName;
    const auto text = [](const std::string& key, const GameJson& value) {
        if (!value.is_string() || value.get<std::string>().size() > kLongestProfileText)
            throw CallRefusal(kInvalidArgument, fmt::format("\"{}\" must be a short text", key));
        return value.get<std::string>();
    };
    for (const auto& [key, value] : call.payload.items()) {
        // Must come before the test against `kProfileNames`, which lists "userName" too: taken
        // there, the name would land in the profile JSON instead of game_users.
        if (key == "userName") {
            newName = Trimmed(text(key, value));
            // Only the generated form may skip the rule; any other name meets all of it.
            if (!(bypassed && IsGeneratedName(*newName))) CheckName(*newName);
        } else if (IsOneOf(key, kProfileNames)) {
            // An empty champ name stands for the game's default one.
            const std::string name = Trimmed(text(key, value));
            if (!name.empty()) CheckName(name);
            changes[key] = name;
        } else if (key == "icon") {
            const std::string icon = text(key, value);
            // Three kinds of icon pass: an empty text, one from the served table, and one of the
            // defaults that the table lacks.
            if (!icon.empty() && !server.coachIcons.contains(icon) &&
                !IsOneOf(icon, kDefaultCoachIcons))
                throw CallRefusal(kInvalidArgument, "\"icon\" must be a coach icon of the game");
            changes[key] = icon;
        } else if (IsOneOf(key, kProfileItemIds)) {
            if (!IsItemId(text(key, value)))
                throw CallRefusal(kInvalidArgument, fmt::format("\"{}\" must be an item id", key));
            changes[key] = value;
        } else if (IsOneOf(key, kProfileNumbers)) {
            // Each number is compared in the signed or unsigned type it was parsed to, so no
            // conversion changes it before the test. 2147483647 passes; 2147483648, -1 and 1.5 are
            // refused.
            const bool inRange =
                value.is_number_integer() &&
                (value.is_number_unsigned()
                     ? value.get<uint64_t>() <= uint64_t(INT32_MAX)
                     : value.get<int64_t>() >= 0 && value.get<int64_t>() <= INT32_MAX);
            if (!inRange)
                throw CallRefusal(
                    kInvalidArgument,
                    fmt::format("\"{}\" must be a whole number from 0 to {}", key, INT32_MAX));
            changes[key] = value;
        } else if (key == "isVip") {
            if (!value.is_boolean())
                throw CallRefusal(kInvalidArgument, "\"isVip\" must be true or false");
            changes[key] = value;
        } else if (key == "abilities") {
            if (!value.is_array() || value.size() > kMostAbilities)
                throw CallRefusal(kInvalidArgument, "\"abilities\" must be a list of ids");
            for (const auto& item : value) {
                if (!item.is_string() || !IsItemId(item.get<std::string>()))
                    throw CallRefusal(kInvalidArgument, "\"abilities\" must be a list of ids");
            }
            changes[key] = value;
        }
        // Other keys ("bypassNameCheck" among them) are not stored.
    }
    // The stored profile is read inside the write job rather than before it. Write jobs run one
    // after another on the writer thread, so two updates of one profile cannot both start from the
    // same old text and lose a change.
    server.context.db.WriteAndWait([&](Connection& connection) {
        GameJson stored = GameJson::object();
        Statement find = connection.Prepare("SELECT profile FROM game_profiles WHERE user_id = ?");
        if (find.Bind(1, call.userId).Step())
            stored = GameJson::parse(find.Text(0), nullptr, false);
        if (!stored.is_object()) stored = GameJson::object();
        // Merges at the top level: {"trophies":120,"power":40} updated with {"trophies":130} keeps
        // the power. A list such as "abilities" is replaced as a whole.
        stored.update(changes);
        connection
            .Prepare(
                "INSERT INTO game_profiles (user_id, profile) VALUES (?, ?) ON CONFLICT "
                "(user_id) DO UPDATE SET profile = excluded.profile")
            .Bind(1, call.userId)
            .Bind(2, stored.dump())
            .Run();
        if (newName && !newName->empty()) {
            connection.Prepare("UPDATE game_users SET username = ? WHERE id = ?")
                .Bind(1, *newName)
                .Bind(2, call.userId)
                .Run();
        }
    });
    return Ok();
}

// Clears the caller's profile, records, divisions and friendships in one write, so a failure
// leaves all of them in place. The row in game_users is not touched, so the id and its username
// still resolve afterwards.
GameJson DeleteUserProfile(GameServer::Impl& server, GameCall& call) {
    std::vector<std::string> friends;
    // Read before the deletion, so that the friends are notified with the profile as it was.
    const GameJson self = server.ProfileOf(call.userId);
    server.context.db.WriteAndWait([&](Connection& connection) {
        // The ids are collected before the loop removes relations, because changing a table while
        // a SELECT is still stepping through it may skip or repeat rows.
        Statement rows = connection.Prepare(
            "SELECT friend_id FROM game_friends WHERE user_id = ? AND state = 0");
        rows.Bind(1, call.userId);
        while (rows.Step()) friends.push_back(rows.Text(0));
        for (const auto& id : friends) {
            server.RemoveRelation(connection, call.userId, id);
            call.Notify(connection, id, kFriendDeleted, "friend_deleted",
                        GameJson{{"friend", self}, {"source", ""}});
        }
        // The loop above dealt with mutual friends; this removes the relations that remain,
        // whatever their state and from either side.
        connection.Prepare("DELETE FROM game_friends WHERE user_id = ? OR friend_id = ?")
            .Bind(1, call.userId)
            .Bind(2, call.userId)
            .Run();
        // SQL parameters can stand for values but not for table or column names, so these are
        // formatted in. They come from the fixed list here, never from the payload.
        for (const char* table : {"game_profiles", "game_records", "game_divisions"}) {
            const char* column =
                std::string_view(table) == "game_profiles" ? "user_id" : "owner_id";
            connection.Prepare(fmt::format("DELETE FROM {} WHERE {} = ?", table, column))
                .Bind(1, call.userId)
                .Run();
        }
    });
    return Ok();
}

// Checks that need no transaction come first; those that depend on the current relations run
// inside the write. The notification is made with the write's connection, in the same job as the
// friendship.
GameJson AddFriend(GameServer::Impl& server, GameCall& call) {
    const std::string other = Trimmed(TextOf(call.payload, "userId"));
    const std::string source = TextOf(call.payload, "source");
    if (other.empty()) throw CallRefusal(kInvalidArgument, "\"userId\" is needed");
    if (other == call.userId) throw CallRefusal(kInvalidArgument, "CANNOT_ADD_SELF");
    if (!server.UserExists(other)) throw CallRefusal(kNotFound, "USER_NOT_FOUND");
    const GameJson self = server.ProfileOf(call.userId);
    server.context.db.WriteAndWait([&](Connection& connection) {
        // A refusal thrown in the job rolls back this write alone, and WriteAndWait rethrows it
        // here, so the caller gets the refusal and nothing of the call is stored.
        if (server.FriendStateOf(connection, call.userId, other) == kMutual)
            throw CallRefusal(kAlreadyExists, "ALREADY_FRIENDS");
        // Looks from the other player's side, since it is their block on the caller that counts
        // here.
        if (server.FriendStateOf(connection, other, call.userId) == kBlocked)
            throw CallRefusal(kPermissionDenied, "BLOCKED");
        // A value from MakeFriends is the reason for a refusal; an empty optional means that the
        // friendship was made.
        if (const auto refusal = server.MakeFriends(connection, call.userId, other))
            throw CallRefusal(kResourceExhausted, *refusal);
        // A player who joins through somebody's add-friend link in their first week is that
        // player's referral, counted once they validate it.
        if (source == "DeepLink") {
            Statement created = connection.Prepare("SELECT created_s FROM game_users WHERE id = ?");
            created.Bind(1, call.userId).Step();
            // The last second of the window still counts: an account created at 1000000 qualifies
            // up to and including 1604800.
            if (call.now - created.Integer(0) <= kReferralWindowSeconds) {
                connection
                    .Prepare(
                        "INSERT OR IGNORE INTO game_referrals (user_id, referrer_id, "
                        "validated) VALUES (?, ?, 0)")
                    .Bind(1, call.userId)
                    .Bind(2, other)
                    .Run();
            }
        }
        call.Notify(connection, other, kFriendAdded, "friend_added",
                    GameJson{{"friend", self}, {"source", source}});
    });
    // Read after the write has been synced, so the profile answered is the current one.
    return Ok({{"friend", server.ProfileOf(other)}});
}

// Succeeds for a mutual friendship alone; a relation in another state is answered with NOT_FRIENDS
// and left as it is.
GameJson DeleteFriend(GameServer::Impl& server, GameCall& call) {
    const std::string other = Trimmed(TextOf(call.payload, "userId"));
    if (other.empty()) throw CallRefusal(kInvalidArgument, "\"userId\" is needed");
    const GameJson self = server.ProfileOf(call.userId);
    server.context.db.WriteAndWait([&](Connection& connection) {
        if (server.FriendStateOf(connection, call.userId, other) != kMutual)
            throw CallRefusal(kNotFound, "NOT_FRIENDS");
        server.RemoveRelation(connection, call.userId, other);
        call.Notify(connection, other, kFriendDeleted, "friend_deleted",
                    GameJson{{"friend", self}, {"source", ""}});
    });
    return Ok();
}

// The ids are gathered first and the profiles read afterwards, because ProfileOf starts a read of
// its own and would otherwise take a second connection while the first is still out. Friends come
// in the order of their relation's last update, oldest first.
GameJson GetFriendsList(GameServer::Impl& server, GameCall& call) {
    std::vector<std::string> ids;
    server.context.db.Read([&](Connection& connection) {
        Statement rows = connection.Prepare(
            "SELECT friend_id FROM game_friends WHERE user_id = ? AND state = 0 "
            "ORDER BY updated_s, friend_id");
        rows.Bind(1, call.userId);
        while (rows.Step()) ids.push_back(rows.Text(0));
    });
    GameJson friends = GameJson::array();
    for (const auto& id : ids) friends.push_back(server.ProfileOf(id));
    return Ok({{"friends", friends}, {"limit", kFriendLimit}});
}

// The network friends of the player who play too and linked their network account become the
// player's friends here, each told with a friend-added notification that carries the player's
// name on the network. The answer lists the friends made by this import, with their names there.
GameJson ImportFacebookFriends(GameServer::Impl& server, GameCall& call) {
    const std::string token = TextOf(call.payload, "token");
    if (token.empty()) throw CallRefusal(kInvalidArgument, "\"token\" is needed");
    std::optional<NetworkAccount> account;
    std::vector<std::pair<std::string, std::string>> mates;  // game user id, name on the network
    // Finds the account behind the token and those of its friends who are linked to a game user.
    // The caller's own id is left out, so an import cannot befriend a player with themselves.
    server.context.db.Read([&](Connection& connection) {
        account = NetworkAccountOfToken(connection, token, call.now);
        if (!account) return;
        for (const NetworkAccount& mate : NetworkFriendsOf(connection, account->id)) {
            Statement linked =
                connection.Prepare("SELECT id FROM game_users WHERE facebook_id = ? AND id != ?");
            if (linked.Bind(1, mate.id).Bind(2, call.userId).Step())
                mates.emplace_back(linked.Text(0), mate.name);
        }
    });
    if (!account) throw CallRefusal(kUnauthenticated, "FACEBOOK_TOKEN_INVALID");
    // The commas around the list make this a match of whole words: "email,user_friends" becomes
    // ",email,user_friends," and matches, while "user_friends_old" does not.
    if (("," + account->permissions + ",").find(",user_friends,") == std::string::npos)
        throw CallRefusal(kPermissionDenied, "FACEBOOK_FRIENDS_NOT_GRANTED");
    GameJson self = server.ProfileOf(call.userId);
    self["facebookName"] = account->name;
    std::vector<std::pair<std::string, std::string>> made;
    server.context.db.WriteAndWait([&](Connection& connection) {
        // One network account belongs to one player. The check shares a job with the update that
        // links the account, so no other queued write can come between them.
        Statement other =
            connection.Prepare("SELECT id FROM game_users WHERE facebook_id = ? AND id != ?");
        if (other.Bind(1, account->id).Bind(2, call.userId).Step())
            throw CallRefusal(kAlreadyExists, "FACEBOOK_LINKED_ELSEWHERE");
        connection.Prepare("UPDATE game_users SET facebook_id = ? WHERE id = ?")
            .Bind(1, account->id)
            .Bind(2, call.userId)
            .Run();
        // Unlike AddFriend, an import skips a mate who cannot be added instead of refusing the
        // call, and the remaining ones are still tried. Reaching the friend limit ends the loop,
        // as no later mate could fit either.
        for (const auto& [mate, name] : mates) {
            if (server.FriendStateOf(connection, call.userId, mate) == kMutual) continue;
            if (server.FriendStateOf(connection, mate, call.userId) == kBlocked) continue;
            if (server.MutualFriendCount(connection, call.userId) >= kFriendLimit) break;
            // A value here is a refusal, as in AddFriend, so this mate is neither notified nor
            // listed in the answer.
            if (server.MakeFriends(connection, call.userId, mate)) continue;
            call.Notify(connection, mate, kFriendAdded, "friend_added",
                        GameJson{{"friend", self}, {"source", "facebook"}});
            made.emplace_back(mate, name);
        }
    });
    GameJson friends = GameJson::array();
    for (const auto& [mate, name] : made) {
        GameJson profile = server.ProfileOf(mate);
        profile["facebookName"] = name;
        friends.push_back(std::move(profile));
    }
    return Ok({{"facebookName", account->name}, {"friends", friends}});
}

// Marks the caller's referral as validated and tells the referrer their new total. The two
// refusals ensure that each referral is counted and announced once, even when the call is
// repeated.
GameJson ValidateReferral(GameServer::Impl& server, GameCall& call) {
    std::string referrer;
    int count = 0;
    server.context.db.WriteAndWait([&](Connection& connection) {
        Statement find = connection.Prepare(
            "SELECT referrer_id, validated FROM game_referrals WHERE user_id = ?");
        if (!find.Bind(1, call.userId).Step()) throw CallRefusal(kNotFound, "NO_REFERRAL");
        if (find.Integer(1) != 0) throw CallRefusal(kAlreadyExists, "REFERRAL_ALREADY_VALIDATED");
        referrer = find.Text(0);
        connection.Prepare("UPDATE game_referrals SET validated = 1 WHERE user_id = ?")
            .Bind(1, call.userId)
            .Run();
        // Counted from the rows after the update, so the total includes this referral and cannot
        // drift from the table as a running counter could. The profile holds a copy of it for
        // display.
        Statement counted = connection.Prepare(
            "SELECT COUNT(*) FROM game_referrals WHERE referrer_id = ? AND validated = 1");
        counted.Bind(1, referrer).Step();
        count = static_cast<int>(counted.Integer(0));
        GameJson stored = GameJson::object();
        Statement profile =
            connection.Prepare("SELECT profile FROM game_profiles WHERE user_id = ?");
        // The referrer's profile is read and written back whole inside the job, so their other
        // fields survive. A referrer without a usable profile gets one that holds just the count.
        if (profile.Bind(1, referrer).Step())
            stored = GameJson::parse(profile.Text(0), nullptr, false);
        if (!stored.is_object()) stored = GameJson::object();
        stored["referredFriendsCount"] = count;
        connection
            .Prepare(
                "INSERT INTO game_profiles (user_id, profile) VALUES (?, ?) ON CONFLICT "
                "(user_id) DO UPDATE SET profile = excluded.profile")
            .Bind(1, referrer)
            .Bind(2, stored.dump())
            .Run();
        call.Notify(connection, referrer, kFriendReferral, "friend_referral",
                    GameJson{{"userId", call.userId}, {"count", count}});
    });
    return Ok();
}

/// A board's records as a listing call reads them: every record of the board, or of the
/// caller's tournament group, best score first.
struct Board {
    std::string id;
    // Between 1 and 200 once ReadBoard has clamped it; `rows` is not cut to it.
    int64_t limit = 0;
    int64_t expiry = 0;
    std::vector<Row> rows;

    // Gives the position from 0, one less than the rank that EntryOf reports, or none when the
    // owner has no row on the board.
    std::optional<size_t> IndexOf(const std::string& owner) const {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].owner == owner) return i;
        }
        return std::nullopt;
    }
};

/// Reads the board a listing call names; a filtered one (a tournament group) first enters the
/// caller in the group when the call says it sends data.
Board ReadBoard(GameServer::Impl& server, GameCall& call, bool filtered) {
    const std::string board = TextOf(call.payload, filtered ? "tournamentId" : "leaderboardId");
    if (board.empty()) throw CallRefusal(kInvalidArgument, "The leaderboard is needed");
    // A missing limit becomes 20, 0 becomes 1 and 1000 becomes 200.
    const int64_t limit = std::clamp<int64_t>(NumberOf(call.payload, "limit", 20), 1, kLongestList);
    const int64_t expiry = NumberOf(call.payload, "expiry");
    std::string filter;
    if (filtered) {
        const GameJson& given = Member(call.payload, "filter");
        // The serialized filter is the group's key, together with the expiry.
        // AutopopulateTournament builds it the same way; if the two differed, the stored players
        // would land in a group that no listing finds. Calls without a filter share the group
        // "{}".
        filter = given.is_object() ? given.dump() : "{}";
        const GameJson& sending = Member(call.payload, "isSendingData");
        if (sending.is_boolean() && sending.get<bool>()) {
            // Waits for the sync, so the read below already finds the caller in the group. OR
            // IGNORE keeps the row of a player who entered earlier.
            server.context.db.WriteAndWait([&](Connection& connection) {
                connection
                    .Prepare(
                        "INSERT OR IGNORE INTO game_divisions (filter, expiry_s, "
                        "owner_id, seed_score) VALUES (?, ?, ?, 0)")
                    .Bind(1, filter)
                    .Bind(2, expiry)
                    .Bind(3, call.userId)
                    .Run();
            });
        }
    }
    // Holds every row rather than `limit` of them, because ranks are positions in the full order
    // and callers look up owners who stand below the limit.
    std::vector<Row> rows;
    server.context.db.Read([&](Connection& connection) {
        // Both queries answer the same seven columns in the order of Row, so one loop reads
        // either. The filtered one starts from the group's members and joins their records: a
        // member without a record shows the seed score, which is 0 for a player who entered
        // through a listing call.
        Statement list =
            filtered ? connection.Prepare(
                           "SELECT g.owner_id, COALESCE(r.score, g.seed_score), "
                           "COALESCE(r.subscore, 0), COALESCE(r.num_score, 0), "
                           "COALESCE(r.created_s, 0), COALESCE(r.updated_s, 0), g.expiry_s FROM "
                           "game_divisions g LEFT JOIN game_records r ON r.board = ? AND "
                           "r.owner_id = g.owner_id WHERE g.filter = ? AND g.expiry_s = ? "
                           "ORDER BY 2 DESC, g.owner_id")
                     : connection.Prepare(
                           "SELECT owner_id, score, subscore, num_score, created_s, updated_s, "
                           "expiry_s FROM game_records WHERE board = ? AND (expiry_s = 0 OR "
                           "expiry_s > ?) ORDER BY score DESC, updated_s, owner_id");
        // Parameters are numbered as they appear in the text, which puts the board first in both
        // queries: in the filtered one it belongs to the JOIN, ahead of the WHERE.
        if (filtered)
            list.Bind(1, board).Bind(2, filter).Bind(3, expiry);
        else
            list.Bind(1, board).Bind(2, call.now);
        while (list.Step()) {
            rows.push_back({list.Text(0), list.Integer(1), list.Integer(2), list.Integer(3),
                            list.Integer(4), list.Integer(5), list.Integer(6)});
        }
    });
    return Board{board, limit, expiry, std::move(rows)};
}

// The row at index 0 has rank 1. Each entry reads the username and the profile from the database,
// so handlers build entries just for the rows they answer.
GameJson EntryOf(GameServer::Impl& server, const Board& board, size_t index) {
    const Row& row = board.rows[index];
    return RecordJson(board.id, row.owner, int64_t(index) + 1, row.score, row.subscore,
                      row.numScore, row.created, row.updated, row.expiry,
                      server.UserName(row.owner), server.ProfileOf(row.owner).dump());
}

// Answers the top of the board and, apart from it, the records of the owners asked for.
GameJson ListLeaderboardRecords(GameServer::Impl& server, GameCall& call) {
    const Board board = ReadBoard(server, call, false);
    const int64_t limit = board.limit;
    const auto& rows = board.rows;
    const auto entry = [&](size_t index) { return EntryOf(server, board, index); };
    GameJson records = GameJson::array();
    GameJson owners = GameJson::array();
    for (size_t i = 0; i < rows.size() && int64_t(i) < limit; ++i) records.push_back(entry(i));
    // Looked up in the whole board, so an owner at index 349 is found with rank 350 even when the
    // limit is 20. Owners without a record are left out, and one asked for twice appears twice.
    for (const auto& owner : IdsOf(call.payload, "ownersId")) {
        if (const auto index = board.IndexOf(owner)) owners.push_back(entry(*index));
    }
    return Ok({{"records", records},
               {"ownerRecords", owners},
               {"nextCursor", ""},
               {"prevCursor", ""},
               {"nextReset", 0}});
}

GameJson ListLeaderboardTopRecords(GameServer::Impl& server, GameCall& call) {
    const Board board = ReadBoard(server, call, false);
    const int64_t limit = board.limit;
    const auto& rows = board.rows;
    const auto entry = [&](size_t index) { return EntryOf(server, board, index); };
    // 0 is allowed here, unlike for the limit, and leaves the top list empty.
    const int64_t topLimit =
        std::clamp<int64_t>(NumberOf(call.payload, "topLimit", 3), 0, kLongestList);
    const int64_t fallbackCount =
        std::clamp<int64_t>(NumberOf(call.payload, "noScoreOrInTopLimit", limit), 0, kLongestList);
    GameJson top = GameJson::array();
    GameJson surrounding = GameJson::array();
    for (size_t i = 0; i < rows.size() && int64_t(i) < topLimit; ++i) top.push_back(entry(i));
    const auto own = board.IndexOf(TextOf(call.payload, "ownerId"));
    // The records around the owner, the owner in the middle; without a score, or inside
    // the top, the records right after the top.
    size_t first = static_cast<size_t>(std::min<int64_t>(topLimit, int64_t(rows.size())));
    int64_t count = fallbackCount;
    if (own && int64_t(*own) >= topLimit) {
        // With a limit of 20 and the owner at index 50, the window starts at 50 - 10 = 40 and
        // covers 40 to 59. Near the top it is held at 0 and still has `limit` records, so the
        // owner is no longer in the middle and the window may overlap the top.
        first = static_cast<size_t>(std::max<int64_t>(0, int64_t(*own) - limit / 2));
        count = limit;
    }
    for (size_t i = first; i < rows.size() && int64_t(i - first) < count; ++i)
        surrounding.push_back(entry(i));
    return Ok({{"surroundingRecords", surrounding},
               {"topRecords", top},
               {"nextCursor", ""},
               {"prevCursor", ""},
               {"nextReset", 0}});
}

// Leaves the caller out of the answer but not out of the ranking: if the caller is second of
// three, the two opponents carry ranks 1 and 3.
GameJson ListFilteredLeaderboardRecords(GameServer::Impl& server, GameCall& call) {
    const Board board = ReadBoard(server, call, true);
    const int64_t limit = board.limit;
    const int64_t expiry = board.expiry;
    const auto& rows = board.rows;
    const auto entry = [&](size_t index) { return EntryOf(server, board, index); };
    // A division's opponents: the others of the caller's group, or the players asked for.
    GameJson records = GameJson::array();
    const std::vector<std::string> wanted = IdsOf(call.payload, "ownersIds");
    // The limit counts the records kept, so skipped rows do not use it up.
    for (size_t i = 0; i < rows.size() && int64_t(records.size()) < limit; ++i) {
        if (rows[i].owner == call.userId) continue;
        if (!wanted.empty() &&
            std::find(wanted.begin(), wanted.end(), rows[i].owner) == wanted.end())
            continue;
        records.push_back(entry(i));
    }
    return Ok({{"records", records},
               {"ownerRecords", GameJson::array()},
               {"nextCursor", ""},
               {"prevCursor", ""},
               {"nextReset", expiry}});
}

using Scores = std::vector<std::pair<std::string, int64_t>>;

/// Checks the scores and stores each as the caller's record of its board.
void StoreScores(GameServer::Impl& server, GameCall& call, const Scores& scores, int64_t expiry) {
    // The whole batch is checked before the write, so one bad entry stores none of them.
    for (const auto& [board, score] : scores) {
        if (board.empty()) throw CallRefusal(kInvalidArgument, "The leaderboard is needed");
        if (score < 0 || score > INT32_MAX)
            throw CallRefusal(kInvalidArgument, "The score is out of range: 0 to 2147483647");
    }
    server.context.db.WriteAndWait([&](Connection& connection) {
        for (const auto& [board, score] : scores) {
            // The first score on a board creates the record. A later one replaces the score and
            // expiry, adds 1 to num_score and leaves created_s alone. A board listed twice in one
            // batch ends with the later score, counted as two submissions.
            connection
                .Prepare(
                    "INSERT INTO game_records (board, owner_id, score, subscore, "
                    "num_score, created_s, updated_s, expiry_s) VALUES (?, ?, ?, 0, 1, "
                    "?, ?, ?) ON CONFLICT (board, owner_id) DO UPDATE SET score = "
                    "excluded.score, num_score = num_score + 1, updated_s = "
                    "excluded.updated_s, expiry_s = excluded.expiry_s")
                .Bind(1, board)
                .Bind(2, call.userId)
                .Bind(3, score)
                .Bind(4, call.now)
                .Bind(5, call.now)
                .Bind(6, expiry)
                .Run();
        }
    });
}

// Stores the score and answers the resulting record with its rank. The reply is the bare record,
// without the "status" that Ok adds.
GameJson SubmitTournamentScore(GameServer::Impl& server, GameCall& call) {
    const std::string board = TextOf(call.payload, "tournamentId");
    const Scores scores = {{board, NumberOf(call.payload, "score")}};
    const int64_t expiry = NumberOf(call.payload, "expiryTime");
    // An expiry of 0 means that the tournament has no end; one equal to the current second has
    // already ended.
    if (expiry > 0 && expiry <= call.now)
        throw CallRefusal(kFailedPrecondition, "TOURNAMENT_ENDED");
    StoreScores(server, call, scores, expiry);
    int64_t rank = 1;
    Row own{};
    // StoreScores returns after the sync, so this read finds the record just stored, with its
    // updated submission count and its first creation time.
    server.context.db.Read([&](Connection& connection) {
        Statement mine = connection.Prepare(
            "SELECT score, subscore, num_score, created_s, updated_s, expiry_s FROM "
            "game_records WHERE board = ? AND owner_id = ?");
        mine.Bind(1, board).Bind(2, call.userId).Step();
        own = {call.userId,     mine.Integer(0), mine.Integer(1), mine.Integer(2),
               mine.Integer(3), mine.Integer(4), mine.Integer(5)};
        Statement better =
            connection.Prepare("SELECT COUNT(*) FROM game_records WHERE board = ? AND score > ?");
        better.Bind(1, board).Bind(2, own.score).Step();
        // Equal scores share a rank: with 90, 80 and 80, both of the 80s are second. The listings
        // number by position instead and would call them 2 and 3.
        rank = better.Integer(0) + 1;
    });
    return RecordJson(board, call.userId, rank, own.score, own.subscore, own.numScore, own.created,
                      own.updated, own.expiry, server.UserName(call.userId),
                      server.ProfileOf(call.userId).dump());
}

GameJson SubmitMultipleScores(GameServer::Impl& server, GameCall& call) {
    const GameJson& list = Member(call.payload, "leaderboards");
    // A missing list is refused, as null is no array, while an empty one is accepted and stores
    // nothing.
    if (!list.is_array() || list.size() > kMostBatchEntries)
        throw CallRefusal(kInvalidArgument, "\"leaderboards\" must be a list of scores");
    Scores scores;
    for (const auto& item : list)
        scores.emplace_back(TextOf(item, "leaderboardId"), NumberOf(item, "score"));
    // Expiry 0 keeps these records on the board for good: ReadBoard's unfiltered query passes them
    // at any time.
    StoreScores(server, call, scores, 0);
    return Ok();
}

GameJson AutopopulateTournament(GameServer::Impl& server, GameCall& call) {
    // Fills the division with the stored players, each with a score of its own.
    const GameJson& given = Member(call.payload, "filter");
    const std::string filter = given.is_object() ? given.dump() : "{}";
    const int64_t expiry = NumberOf(call.payload, "expiry");
    server.context.db.WriteAndWait([&](Connection& connection) {
        // The stored players get the seeds 3, 5, 7, 9 and 11 in the order of their table, all
        // above the 0 of a player who has just entered. Seeds show while the member has no record
        // on the tournament's board.
        int64_t score = 3;
        for (const StoredPlayer& player : kStoredPlayers) {
            connection
                .Prepare(
                    "INSERT OR IGNORE INTO game_divisions (filter, expiry_s, owner_id, "
                    "seed_score) VALUES (?, ?, ?, ?)")
                .Bind(1, filter)
                .Bind(2, expiry)
                .Bind(3, player.id)
                .Bind(4, score)
                .Run();
            score += 2;
        }
    });
    return Ok();
}

GameJson SaveFcmRegistrationToken(GameServer::Impl& server, GameCall& call) {
    const std::string token = TextOf(call.payload, "token");
    std::string language = TextOf(call.payload, "languageCode");
    if (token.empty() || token.size() > 256)
        throw CallRefusal(kInvalidArgument, "\"token\" must be a text of 1 to 256 characters");
    // An absent language falls back to English before the length is tested.
    if (language.empty()) language = "en";
    if (language.size() > 16) throw CallRefusal(kInvalidArgument, "\"languageCode\" is too long");
    // Only a token the push partner gave out can reach a device.
    if (server.context.push && !server.context.push->IsKnown(token))
        throw CallRefusal(kInvalidArgument, "The push partner knows no such token");
    server.context.db.WriteAndWait([&](Connection& connection) {
        connection
            .Prepare(
                "INSERT OR REPLACE INTO push_registrations (user_id, token, language) "
                "VALUES (?, ?, ?)")
            .Bind(1, call.userId)
            .Bind(2, token)
            .Bind(3, language)
            .Run();
    });
    return Ok();
}

/// A call's handler: it checks the payload, does the work and answers the reply's body.
using CallHandler = GameJson (*)(GameServer::Impl& server, GameCall& call);

// One entry of the call table. Plain function pointers and views of literals let the whole table
// be a compile-time constant.
struct NamedCall {
    std::string_view name;
    CallHandler handler;
};

/// Every named call the server answers; a name not listed is answered 404.
constexpr NamedCall kCalls[] = {
    {"get_user_profile", GetUserProfile},
    {"update_user_profile", UpdateUserProfile},
    {"delete_user_profile", DeleteUserProfile},
    {"add_friend", AddFriend},
    {"delete_friend", DeleteFriend},
    {"get_friends_list", GetFriendsList},
    {"import_facebook_friends", ImportFacebookFriends},
    {"validate_referral", ValidateReferral},
    {"list_leaderboard_records", ListLeaderboardRecords},
    {"list_leaderboard_top_records", ListLeaderboardTopRecords},
    {"list_filtered_leaderboard_records", ListFilteredLeaderboardRecords},
    {"submit_tournament_score", SubmitTournamentScore},
    {"submit_multiple_scores", SubmitMultipleScores},
    {"autopopulate_tournament", AutopopulateTournament},
    {"save_fcm_registration_token", SaveFcmRegistrationToken},
    {"squad_get_status", squad::GetStatus},
    {"squad_accept_invite", squad::AcceptInvite},
    {"squad_send_invite", squad::SendInvite},
    {"squad_list_invites", squad::ListInvites},
    {"squad_get_candidates", squad::GetCandidates},
    {"squad_set_contribution", squad::SetContribution},
    {"squad_reset", squad::Reset},
    {"squad_offer_purchased", squad::OfferPurchased},
    {"squad_push_notif", squad::PushNotif},
};

// Matches the whole name, case included. The reference points into the constant table and so stays
// valid after the return.
const NamedCall& CallNamed(const std::string& name) {
    const auto found = std::find_if(std::begin(kCalls), std::end(kCalls),
                                    [&](const NamedCall& call) { return call.name == name; });
    if (found == std::end(kCalls)) throw GameRefusal(404, kNotFound, "No such call: " + name);
    return *found;
}

}  // namespace

// Runs one call from start to end on the calling thread: parse, find the handler, run it, wait for
// the write it may have left in `call.write`, push, and answer. A refusal at any step leaves as an
// exception.
std::string GameServer::Impl::Call(const std::string& userId, const std::string& name,
                                   const std::string& payloadText) {
    // An empty payload becomes a null value, for which Member finds no keys, so handlers see each
    // field as absent.
    const GameJson payload = payloadText.empty() ? GameJson() : ParseGameJson(payloadText);
    const NamedCall& named = CallNamed(name);
    // The clock is read once, so every comparison and stored time of a call uses the same second.
    GameCall call{*this, userId, name, payload, context.clock.NowSeconds(), {}, {}};
    const GameJson answer = named.handler(*this, call);
    // Rethrows the failure of a deferred write, in which case neither the pushes nor the answer
    // below go out.
    if (call.write) context.db.WriteAndWait(std::move(call.write));
    for (const auto& [to, notification] : call.pushes) Push(to, notification);
    return answer.dump();
}

// Does the work of Call without blocking on the deferred write. Errors of parsing, of the name and
// of the handler are still thrown to the caller, and `answered` does not run then; failures of the
// deferred write reach it as its first argument.
void GameServer::Impl::CallThenAnswer(const std::string& userId, const std::string& name,
                                      const std::string& payloadText, Answered answered) {
    const GameJson payload = payloadText.empty() ? GameJson() : ParseGameJson(payloadText);
    const NamedCall& named = CallNamed(name);
    GameCall call{*this, userId, name, payload, context.clock.NowSeconds(), {}, {}};
    // Turned into text now, since the call object and the payload are gone by the time the writer
    // thread reports back.
    std::string answer = named.handler(*this, call).dump();
    for (const auto& [to, notification] : call.pushes) Push(to, notification);
    // With nothing deferred, the callback runs at once on the calling thread; otherwise it runs on
    // the writer thread after the sync. It must therefore cope with either thread.
    if (!call.write) return answered(nullptr, std::move(answer));
    context.db.Write(
        std::move(call.write),
        [answered = std::move(answered), answer = std::move(answer)](std::exception_ptr failure) {
            // The answer was prepared on the assumption that the write succeeds, so a failure
            // replaces it with an empty text.
            answered(failure, failure ? std::string() : answer);
        });
}

}  // namespace localserver
