// The inventory, below the collection, reads the skins and emojis its resources name through
// these calls.
#include <optional>
#include <string>

#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/emoji/emoji_item_data.h"
#include "collection/halloffame/hof_inventories.h"
#include "collection/halloffame/hof_manager.h"
#include "collection/skins/skin_dto.h"
#include "collection/skins/skin_service.h"
#include "inventory/resources/inventory_collectibles.h"

namespace game {
namespace {

constexpr const char* kSkinPrefix = "skin_";

// Accepts the id with or without its prefix: "red" is looked up as "skin_red", and "skin_red" is
// left alone. The id is taken by value because the prefix is added to it here. Null when the
// service is missing or its dictionary has no such skin.
SkinPtr FindSkin(std::string skinId) {
    const SkinService* service = SkinService::Instance();
    if (!service) return nullptr;
    if (!skinId.starts_with(kSkinPrefix)) skinId = kSkinPrefix + skinId;
    const auto& skins = service->SkinDictionary();
    const auto found = skins.find(skinId);
    return found == skins.end() ? nullptr : found->second;
}

// Unlike a skin id, the emoji id is looked up exactly as given; a missing manager and an unknown
// id both come back as null.
emoji::EmojiPtr FindEmoji(const std::string& emojiId) {
    const emoji::EmojiInventoryManager* emojis = emoji::EmojiInventoryManager::Instance();
    emoji::EmojiPtr found;
    if (!emojis || !emojis->TryGetEmojiById(emojiId, found)) return nullptr;
    return found;
}

// Initialising this constant is what registers the calls; the comma expression then yields true.
// Each call finds its service or manager anew, so none of them needs to exist at registration.
[[maybe_unused]] const bool registeredInventoryCollectibles =
    (InventoryCollectibles::Register({
         .skinItem = [](const std::string& skinId) -> const IRarityItem* {
             // A borrowed pointer: the shared pointer from FindSkin ends with this statement, so
             // the skin lives on only while something else, such as the dictionary, holds it.
             return FindSkin(skinId).get();
         },
         .emojiItem = [](const std::string& emojiId) -> const IRarityItem* {
             return FindEmoji(emojiId).get();
         },
         .skinPayload =
             [](const std::string& skinId) {
                 SkinPtr skin = FindSkin(skinId);
                 // An unknown skin gives an empty payload rather than one that wraps a null
                 // pointer.
                 return skin ? uiflow::Payload::Of(std::move(skin)) : uiflow::Payload{};
             },
         .emojiPayload =
             [](const std::string& emojiId) {
                 emoji::EmojiPtr found = FindEmoji(emojiId);
                 return found ? uiflow::Payload::Share(std::move(found)) : uiflow::Payload{};
             },
         .skinName = [](const std::string& skinId) -> std::optional<std::string> {
             const SkinPtr skin = FindSkin(skinId);
             // No value means an unknown skin, which callers can tell apart from a known skin with
             // an empty name.
             if (!skin) return std::nullopt;
             return skin->LocalizedDisplayShortName().Value();
         },
         .emojiName = [](const std::string& emojiId) -> std::optional<std::string> {
             const emoji::EmojiPtr found = FindEmoji(emojiId);
             if (!found) return std::nullopt;
             return found->LocName();
         },
         .emojiOwned =
             [](const std::string& emojiId) {
                 const emoji::EmojiInventoryManager* emojis =
                     emoji::EmojiInventoryManager::Instance();
                 return emojis && emojis->OwnEmoji(emojiId);
             },
         .inHof =
             [](const std::string& resourceId) {
                 const HofManager* hof = HofManager::Instance();
                 return hof && hof->IsInHof(resourceId);
             },
         .hofMarker =
             [](const std::string& resourceId) {
                 const HofManager* hof = HofManager::Instance();
                 return hof && hof->ShouldDisplayHofMarker(resourceId);
             },
         .hofFrameId = [](const std::string& resourceId) -> std::optional<std::string> {
             const HofManager* hof = HofManager::Instance();
             HofManager::FramePtr frame;
             // Stricter than the two calls above: the manager must also have started. No value
             // covers a missing or unstarted manager as well as an item without a frame.
             if (!hof || !hof->IsStarted() ||
                 !hof->TryGetFrameInventoryFromResourceId(resourceId, frame) || !frame)
                 return std::nullopt;
             return frame->ParsedData.Id;
         },
     }),
     true);

}  // namespace
}  // namespace game
