/*
 * Passes the inventory's questions about skins, emojis and the hall of fame to a table of function
 * pointers that the collection registers. Each forwarding method checks its own pointer first and
 * answers null, empty or false when it is not set, so a partly filled table works too. RarityId
 * needs no table: it reads the item it is given.
 */
#include "inventory/resources/inventory_collectibles.h"

#include <stdexcept>

#include "inventory/rarity/rarity.h"

namespace game {
namespace {

// A static inside the function exists as soon as it is first asked for, so Register works before
// `main`, whatever order the sources are initialised in.
InventoryCollectibles::Calls& Registered() {
    static InventoryCollectibles::Calls calls;
    return calls;
}

}  // namespace

void InventoryCollectibles::Register(const Calls& calls) {
    // Either of these two pointers marks the table as taken; the check comes before the copy, so a
    // refused registration leaves the first one intact.
    if (Registered().skinItem || Registered().emojiItem)
        throw std::logic_error("the inventory's collectible calls are registered twice");
    Registered() = calls;
}

const IRarityItem* InventoryCollectibles::SkinItem(const std::string& skinId) {
    return Registered().skinItem ? Registered().skinItem(skinId) : nullptr;
}

const IRarityItem* InventoryCollectibles::EmojiItem(const std::string& emojiId) {
    return Registered().emojiItem ? Registered().emojiItem(emojiId) : nullptr;
}

uiflow::Payload InventoryCollectibles::SkinPayload(const std::string& skinId) {
    return Registered().skinPayload ? Registered().skinPayload(skinId) : uiflow::Payload{};
}

uiflow::Payload InventoryCollectibles::EmojiPayload(const std::string& emojiId) {
    return Registered().emojiPayload ? Registered().emojiPayload(emojiId) : uiflow::Payload{};
}

std::optional<std::string> InventoryCollectibles::SkinName(const std::string& skinId) {
    return Registered().skinName ? Registered().skinName(skinId) : std::nullopt;
}

std::optional<std::string> InventoryCollectibles::EmojiName(const std::string& emojiId) {
    return Registered().emojiName ? Registered().emojiName(emojiId) : std::nullopt;
}

bool InventoryCollectibles::EmojiOwned(const std::string& emojiId) {
    return Registered().emojiOwned && Registered().emojiOwned(emojiId);
}

bool InventoryCollectibles::InHof(const std::string& resourceId) {
    return Registered().inHof && Registered().inHof(resourceId);
}

bool InventoryCollectibles::HofMarker(const std::string& resourceId) {
    return Registered().hofMarker && Registered().hofMarker(resourceId);
}

std::optional<std::string> InventoryCollectibles::HofFrameId(const std::string& resourceId) {
    return Registered().hofFrameId ? Registered().hofFrameId(resourceId) : std::nullopt;
}

// Accepts the null that SkinItem and EmojiItem return, so their results can be passed in
// unchecked.
std::optional<std::string> InventoryCollectibles::RarityId(const IRarityItem* item) {
    const Rarity* rarity = item ? item->RarityLink() : nullptr;
    if (!rarity) return std::nullopt;
    return rarity->RarityId();
}

}  // namespace game
