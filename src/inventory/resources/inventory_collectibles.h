#pragma once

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
    };

    /// Registers the calls; a second registration throws std::logic_error, which stops a
    /// program that registers twice as it starts.
    static void Register(const Calls& calls);

    static const IRarityItem* SkinItem(const std::string& skinId);
    static const IRarityItem* EmojiItem(const std::string& emojiId);
    static uiflow::Payload SkinPayload(const std::string& skinId);
    static uiflow::Payload EmojiPayload(const std::string& emojiId);
};

}  // namespace game
