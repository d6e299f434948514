#pragma once

#include "localserver/http_message.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace localserver {

struct Context;

/// The maker's back end under /backend/: the first-version form routes (timestamp, login,
/// alias, consent) and the second-version JSON routes of player data and inventory.
void HandleBackend(Context& context, Request request, Respond respond);

/// Why a request of the player-data routes has no session (no bearer token, or one the server
/// does not know); none when it has one.
std::optional<std::string> RefusedSession(Context& context, const Request& request);

/// Adds or replaces (by "patchId") a server patch in the player's stored patch list, or in every
/// player's of the entity when `player` is empty. Throws std::invalid_argument for a malformed
/// patch or an unknown player.
void PlaceServerPatch(Context& context, const std::string& entity, const std::string& player,
                      const std::string& patchJson);

/// Stores a value under a key of the player's data, or of every player's of the entity when
/// `player` is empty, as the back end's own tools write it: the game reads it at its next fetch.
/// Throws std::invalid_argument for an unknown player, an empty key or more than 64 KiB.
void WritePlayerData(Context& context, const std::string& entity, const std::string& player,
                     const std::string& key, const std::string& data);

/// The player's stored keys and values, in the order they were first stored.
std::vector<std::pair<std::string, std::string>> StoredPlayerData(Context& context,
                                                                  const std::string& entity,
                                                                  const std::string& player);

/// The player's stored patches as a JSON array of {"patchId", "timestamp", "applied",
/// "acknowledged"}, by what the game has uploaded of its applied and acknowledged lists.
std::string PatchStates(Context& context, const std::string& entity, const std::string& player);

/// The key under which a player's server patches travel with the player's data.
inline constexpr const char* kServerPatchesKey = "OnlineDataCache.ServerPatches";

}  // namespace localserver
