#pragma once

#include <optional>
#include <string>

#include "ui/flow/payload.h"

namespace game {

class IRarityItem;

/// What the inventory asks of the collection, which sits above it: the skin record and the emoji
/// data that a resource names, as the item of their rarity and as a screen's payload. The
/// collection's own source registers the calls as the program starts (before `main`); without
/// them no skin or emoji is found. Main thread only.
class InventoryCollectibles {
public:
    struct Calls {
        /// The skin service's record of a full skin id; null when the service is not started or
        /// the catalogue lacks the id.
        const IRarityItem* (*skinItem)(const std::string& skinId) = nullptr;
        /// The emoji inventory's data of an emoji id; null when it is not found.
        const IRarityItem* (*emojiItem)(const std::string& emojiId) = nullptr;
        /// Payloads that share the record; empty when it is not found.
        uiflow::Payload (*skinPayload)(const std::string& skinId) = nullptr;
        uiflow::Payload (*emojiPayload)(const std::string& emojiId) = nullptr;
        /// The short name of a skin record and the name of an emoji, in the current language;
        /// none when it is not found.
        std::optional<std::string> (*skinName)(const std::string& skinId) = nullptr;
        std::optional<std::string> (*emojiName)(const std::string& emojiId) = nullptr;
        /// Whether the emoji inventory holds the emoji.
        bool (*emojiOwned)(const std::string& emojiId) = nullptr;
        /// Whether the hall of fame holds the resource, and whether its silhouette waits there
        /// unrevealed (the marker items carry).
        bool (*inHof)(const std::string& resourceId) = nullptr;
        bool (*hofMarker)(const std::string& resourceId) = nullptr;
        /// The id of the hall-of-fame frame holding the resource, once the hall of fame has
        /// started; none otherwise.
        std::optional<std::string> (*hofFrameId)(const std::string& resourceId) = nullptr;
    };

    /// Registers the calls; a second registration throws std::logic_error, which stops a
    /// program that registers twice as it starts.
    static void Register(const Calls& calls);

    static const IRarityItem* SkinItem(const std::string& skinId);
    static const IRarityItem* EmojiItem(const std::string& emojiId);
    static uiflow::Payload SkinPayload(const std::string& skinId);
    static uiflow::Payload EmojiPayload(const std::string& emojiId);
    static std::optional<std::string> SkinName(const std::string& skinId);
    static std::optional<std::string> EmojiName(const std::string& emojiId);
    /// False without the calls: no emoji inventory reports it owned.
    static bool EmojiOwned(const std::string& emojiId);
    /// False, and none, without the calls.
    static bool InHof(const std::string& resourceId);
    static bool HofMarker(const std::string& resourceId);
    static std::optional<std::string> HofFrameId(const std::string& resourceId);
    /// The rarity id of the item's rarity; none when the item or its rarity is not found.
    static std::optional<std::string> RarityId(const IRarityItem* item);
};

}  // namespace game
