#include "inventory/resources/inventory_collectibles.h"

#include <stdexcept>

namespace game {
namespace {

InventoryCollectibles::Calls& Registered() {
    static InventoryCollectibles::Calls calls;
    return calls;
}

}  // namespace

void InventoryCollectibles::Register(const Calls& calls) {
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

}  // namespace game
