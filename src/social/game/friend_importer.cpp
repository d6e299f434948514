/*
 * Gets a social-network token by a log-in or a refresh and has the friend list manager import the
 * player's friends with it. A manual import goes through the SDK's log-in, while an automatic one
 * is held back by a stored time and refreshes the token first. Both routes end in ImportTask,
 * which holds the token during the manager's import and puts the earlier one back if that fails.
 * The token is read from the credential store once and then served from memory, so changes to it
 * have to go through SetToken. The manager's connection signal leads back here and clears the
 * token once the network is unlinked.
 */
#include "social/game/friend_importer.h"

#include "core/data/game_services.h"
#include "data/date/date_service.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "extensions/tasks/tasks_extensions.h"
#include "platform/credential_store.h"
#include "platform/social_network.h"
#include "social/game/friend_list_manager.h"
#include "social/package/service_lookup.h"

namespace game::social {

namespace {

using platform::SocialNetwork;
using platform::SocialNetworkLoginResult;

// Prefers the online date service, so that the import delay does not hang on the device's clock
// while that service exists. The fallback turns 100-nanosecond ticks into Unix seconds: 25,000,000
// ticks after the epoch give 2, the fraction being dropped.
int64_t NowSecondsUtc() {
    if (auto* online =
            pellwick::social::ServiceLookup::Get<pellwick::data::date::OnlineDateService>())
        return online->TimestampSecondsUtc();
    return (engine::Clock::UtcNowTicks() - engine::Clock::UnixEpochTicks) / 10'000'000;
}

/// The token of a log-in or refresh: the result's, else the SDK's current one, else none.
std::string TokenOfResult(const SocialNetworkLoginResult& result) {
    if (result.accessToken) return result.accessToken->tokenString;
    if (const auto current = SocialNetwork::CurrentAccessToken()) return current->tokenString;
    return {};
}

/// Moves a token that earlier builds kept in the clear into the credential store: the player's
/// data first, then the device-only store; both plain copies go.
void MoveClearToken() {
    const char* key = FacebookFriendImporter::FB_CONNECTION_CACHE_KEY;
    const std::string plain = GameServices::DataCacheLocalMigration().GetString(key);
    if (plain.empty()) return;
    // A token already in the credential store wins over the plain copy, which may be older.
    if (!platform::CredentialStore::Load(key)) platform::CredentialStore::Save(key, plain);
    if (pellwick::data::DataCache* cache = GameServices::DataCache()) cache->DeleteKey(key);
    if (pellwick::data::DataCacheLocal* local = GameServices::DataCacheLocal())
        local->DeleteKey(key);
}

}  // namespace

FacebookFriendImporter::FacebookFriendImporter(ImporterInitSettings initSettings,
                                               FriendListManager* friendListManager)
    : _initSettings(std::move(initSettings)), _friendListManager(friendListManager) {
    if (friendListManager) {
        // Removing before adding leaves one handler for this importer, even if it was registered
        // already.
        friendListManager->OnFacebookConnectionUpdate.Remove(friendListManager, this);
        friendListManager->OnFacebookConnectionUpdate.Add(
            friendListManager, this,
            [this](bool connected) { OnFacebookConnectionUpdate(connected); });
    }
    if (!SocialNetwork::IsInitialized())
        SocialNetwork::Init(_initSettings.Id, _initSettings.Token, "en_US");
}

FacebookFriendImporter::~FacebookFriendImporter() {
    *_alive = false;
    if (_friendListManager)
        _friendListManager->OnFacebookConnectionUpdate.Remove(_friendListManager.Get(), this);
}

std::string FacebookFriendImporter::Token() const {
    // An unset _token means that the store has not been read yet, while an empty one means that it
    // was read and held nothing. The move and the load therefore run once, also for a player
    // without a token.
    if (!_token) {
        MoveClearToken();
        _token = platform::CredentialStore::Load(FB_CONNECTION_CACHE_KEY).value_or("");
    }
    return *_token;
}

void FacebookFriendImporter::SetToken(const std::string& token) {
    // Called for its side effect: the first read moves any plain copy away. Without it, setting
    // _token here would make later reads skip the move and leave the plain copies where they are.
    Token();
    if (token.empty()) {
        platform::CredentialStore::Delete(FB_CONNECTION_CACHE_KEY);
        _token = token;
        return;
    }
    // A token the store could not keep (a full disk) is not held: the player connects again.
    if (platform::CredentialStore::Save(FB_CONNECTION_CACHE_KEY, token)) _token = token;
}

int64_t FacebookFriendImporter::LastAutoImportTime() const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return 0;
    // Converts the older plain number into the object form once. When both keys exist the object
    // is the newer record, so the old number is not read.
    if (!cache->HasDataKey(FB_LAST_AUTO_IMPORT_CACHE_KEY_OBJ) &&
        cache->HasDataKey(FB_LAST_AUTO_IMPORT_CACHE_KEY)) {
        const int64_t old = cache->GetLong(FB_LAST_AUTO_IMPORT_CACHE_KEY, 0);
        cache->DeleteKey(FB_LAST_AUTO_IMPORT_CACHE_KEY);
        cache->SetObject(FB_LAST_AUTO_IMPORT_CACHE_KEY_OBJ, std::make_shared<DTO>(DTO{old}), true);
    }
    const std::shared_ptr<DTO> stored = cache->GetObject<DTO>(FB_LAST_AUTO_IMPORT_CACHE_KEY_OBJ);
    return stored ? stored->LastAutoImportTime : 0;
}

void FacebookFriendImporter::SetLastAutoImportTime(int64_t seconds) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetObject(FB_LAST_AUTO_IMPORT_CACHE_KEY_OBJ, std::make_shared<DTO>(DTO{seconds}),
                         true);
}

void FacebookFriendImporter::OnFacebookConnectionUpdate(bool isConnected) {
    // Only the unlink matters here: when the signal reports a connection, ImportTask has already
    // set the token.
    if (!isConnected) SetToken({});
}

void FacebookFriendImporter::TryImportFriends(bool isAuto) {
    if (!SocialNetwork::IsInitialized()) return;
    // The SDK answers later, perhaps after this importer is gone. The callbacks hold their own
    // share of the flag and test it before they touch any member.
    const std::shared_ptr<bool> alive = _alive;
    if (!isAuto) {
        SocialNetwork::LogInWithReadPermissions(
            {FRIENDLIST_PERMISSION}, [this, alive](SocialNetworkLoginResult result) {
                if (!*alive || result.cancelled) return;
                if (!result.error.empty())
                    engine::Log::Warning("[TryImportFriends] log-in failed: " + result.error,
                                         LOG_EMITTER);
                ImportWithResultToken(TokenOfResult(result), false);
            });
        return;
    }
    const int64_t now = NowSecondsUtc();
    // With 24 hours the delay is 24 * 3600 + 10 = 86,410 seconds. After an import at 1,000,000 a
    // call at 1,086,409 returns, and one at 1,086,410 goes on. The cast comes before the product,
    // so that a large setting is multiplied in 64 bits.
    const int64_t delay = int64_t(_initSettings.autoFetchDelayHours) * 3600 + 10;
    if (LastAutoImportTime() > now - delay) return;
    // Stored before the token is looked at and before any answer, so an attempt without a token or
    // with a failed import also waits out the delay. The manager calls this after each list
    // update, which makes the early write necessary.
    SetLastAutoImportTime(now);
    if (Token().empty()) return;
    SocialNetwork::RefreshCurrentAccessToken([this, alive](SocialNetworkLoginResult result) {
        if (!*alive) return;
        SetToken(TokenOfResult(result));
        // Reads the held token back instead of using the result's, because SetToken does not hold
        // a token that the store failed to keep.
        ImportWithResultToken(Token(), true);
    });
}

void FacebookFriendImporter::ImportWithResultToken(const std::string& resultToken, bool isAuto) {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(Import(resultToken, isAuto));
}

engine::Task<bool> FacebookFriendImporter::Import(std::string token, bool isAuto) {
    return ImportTask(this, _alive, _friendListManager, std::move(token), isAuto);
}

engine::Task<bool> FacebookFriendImporter::ImportTask(FacebookFriendImporter* host,
                                                      std::shared_ptr<bool> alive,
                                                      engine::Ref<FriendListManager> manager,
                                                      std::string token, bool isAuto) {
    // The coroutine is static and owns its copies of the flag, the manager reference and the
    // token, so it can resume after the importer is destroyed. After the await, `host` may be used
    // only once `*alive` has been checked.
    if (token.empty() || !manager) co_return false;
    // Held while the import runs, so that the friends it adds show their names on the network
    // at once; a failed import puts the earlier token back.
    const std::string earlier = host->Token();
    host->SetToken(token);
    bool imported = false;
    try {
        imported = co_await manager->ImportFacebookFriends(token, isAuto);
    } catch (...) {
        if (*alive) host->SetToken(earlier);
        throw;
    }
    if (!*alive) co_return false;
    if (!imported) host->SetToken(earlier);
    co_return imported;
}

void FacebookFriendImporter::CancelConnection(std::function<void(const std::string&)> callback) {
    // Hands the token out without clearing it. It is cleared when the manager has unlinked the
    // network and raises its connection signal with false, so a failed unlink can be tried again.
    const std::string token = Token();
    if (callback && !token.empty()) callback(token);
}

REGISTER_TYPE(FacebookFriendImporter::DTO) {
    type.FullName("Game.Social.FacebookFriendImporter.DTO");
    type.Field("LastAutoImportTime", &FacebookFriendImporter::DTO::LastAutoImportTime);
}

}  // namespace game::social
