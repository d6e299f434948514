#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collection/emoji/emoji_item_data.h"
#include "core/managers/manager.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/reflect.h"

namespace game {
class EmojiInventoryResource;
class GameManager;
struct AfterInventoryAddEvent;
namespace uiflow {
struct LanguageSwitchEvent;
}
}  // namespace game

namespace game::emoji {

class EmojiDataGenerator;

/// An emoji the player owns: its inventory resource and its data.
struct EmojiInventoryData {
    std::shared_ptr<const EmojiInventoryResource> resource;
    EmojiPtr emoji;
};

/// The favourite emojis, in slot order and without duplicates: the buttons a race offers.
/// Saved whole under "emoji_favorites" with the keys `_emojiIds` and `_maxCount`.
class EmojiSlots {
public:
    EmojiSlots() = default;
    explicit EmojiSlots(int32_t maxCount) : _maxCount(maxCount) {}

    /// False when the id is there already or the slots are full.
    bool TryAddSlot(const std::string& id);
    bool TryRemoveSlot(const std::string& id);
    /// False for an index outside the ids or an id present anywhere in the slots.
    bool TryReplaceSlot(int32_t index, const std::string& id);
    bool TryReplaceSlot(const std::string& previousId, const std::string& id);
    /// The id at the index; false and the empty text out of range.
    bool TryGetEmojiIdAt(int32_t index, std::string& id) const;
    /// The first index of the id; false and -1 when absent.
    bool TryGetIndexFromEmojiId(const std::string& id, int32_t& index) const;

    const std::vector<std::string>& EmojiIds() const { return _emojiIds; }
    int32_t MaxCount() const { return _maxCount; }
    void SetMaxCount(int32_t count) { _maxCount = count; }

private:
    REFLECT(EmojiSlots);

    std::vector<std::string> _emojiIds;
    int32_t _maxCount = 0;
};

/// The emojis the player owns, the favourites and the emojis obtained this run and not yet
/// seen. Ownership lives in the player inventory; this mirrors it, follows every grant and keeps
/// the favourites in the synchronised data cache, filling them from the price center at a first
/// start. A plain manager of the game. Main thread only.
class EmojiInventoryManager : public VIZORManager, public IDestroyableManager {
public:
    static constexpr const char* DEFAULT_PROFILE_MOJI_ID = "emoji_happy";
    static constexpr const char* FAVORITE_SLOTS = "emoji_favorites";
    /// Declared for auto-trigger slots, which are not stored.
    static constexpr const char* AUTO_TRIGGER_SLOTS = "emoji_auto_trigger";
    static constexpr const char* PRELOAD_EMOJI_LABEL = "PreloadedEmojis";

    EmojiInventoryManager();

    /// The manager of the running game; null outside it.
    static EmojiInventoryManager* Instance();

    int32_t Priority() const override { return 0; }
    void DoDestroy() override;

    bool OwnEmoji(const std::string& emojiId) const;
    bool OwnEmoji(const EmojiItemData& emoji) const { return OwnEmoji(emoji.ItemID()); }
    const std::vector<EmojiInventoryData>& OwnedEmojis() const { return _ownedEmojis; }
    /// The owned emojis, or those of them not among the favourites.
    std::vector<EmojiInventoryData> GetAllOwned(bool withoutFavorites = false) const;
    /// The emojis whose show requirements hold, in data order.
    std::vector<EmojiPtr> GetAllVisible() const;
    /// The emojis the inventory holds none of, in data order.
    std::vector<EmojiPtr> GetAllNotOwned() const;
    std::vector<EmojiPtr> GetAllNotOwnedAndVisible() const;
    bool TryGetEmojiById(const std::string& id, EmojiPtr& emoji) const;
    bool TryGetEmojiItemData(const std::string& id, EmojiPtr& emoji) const;
    std::shared_ptr<EmojiDataGenerator> GetEmojiDataGenerator() const;
    int32_t TotalEmojiCount() const;

    /// Grants one emoji, listed as new; false for an unknown or owned id.
    bool TryAddEmoji(const std::string& id, bool refreshNavbar = true);
    /// Sets the emoji's quantity to 0 and drops it from the owned list; the favourites and the
    /// new emojis stay.
    bool TryRemoveOwnedEmoji(const std::string& id);

    const std::vector<std::string>& FavoriteEmojiIds() const { return _slots.EmojiIds(); }
    bool TryGetFavoriteAt(int32_t index, std::string& id) const;
    bool IsEmojiFavorite(const EmojiItemData& emoji) const;
    /// Each works on owned emojis only and saves the favourites when the slots changed.
    bool TryAddFavorite(const std::string& id);
    bool TryRemoveFavorite(const std::string& id);
    bool TryReplaceFavorite(int32_t index, const std::string& id);
    bool TryReplaceFavorite(const std::string& previousId, const std::string& id);
    const EmojiSlots& Favorites() const { return _slots; }

    /// Auto-trigger slots are not kept: these change nothing and answer false.
    bool TryAddAutoTrigger(const std::string&) { return false; }
    bool TryRemoveAutoTrigger(const std::string&) { return false; }
    bool TryReplaceAutoTrigger(int32_t, const std::string&) { return false; }
    bool TryReplaceAutoTrigger(const std::string&, const std::string&) { return false; }

    const std::vector<EmojiPtr>& AllNotifiedEmojis() const { return _notifiedEmojis; }
    int32_t CountNotifiedEmoji() const { return static_cast<int32_t>(_notifiedEmojis.size()); }
    void RemoveNotifiedEmoji(const EmojiItemData& emoji);

    static std::string GetDefaultProfileEmoji() { return DEFAULT_PROFILE_MOJI_ID; }
    void OnLanguageSwitch(uiflow::LanguageSwitchEvent event);

protected:
    void OnStart() override;

private:
    REFLECT(EmojiInventoryManager);

    void ParseInventory();
    void SetupDefaultFavorites();
    void SaveFavorites();
    void OnAfterInventoryAdd(AfterInventoryAddEvent event);
    void OnGameManagerStartFinished();
    void Unsubscribe();

    std::vector<EmojiInventoryData> _ownedEmojis;
    EmojiSlots _slots;
    std::vector<EmojiPtr> _notifiedEmojis;
    engine::OrderedMap<std::string, EmojiPtr> _resourceIdToEmoji;
    bool _navbarRefreshPending = false;
    bool _gameManagerStarted = false;
};

}  // namespace game::emoji
