#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace game {
class IInventoryResource;
}

namespace game::gamedata {

/// How an offer's discount label states the discount.
enum class DiscountType : int32_t {
    Percentage = 0,             // "-X%"
    MultValue = 1,              // "xX Value"
    ValuePercentageExtra = 2,   // "X% More"
    ValuePercentage = 3,        // "X% Value"
    ValuePercentageSimple = 4,  // "X%"
};

/// The card layout of an offer.
enum class DisplayTypeOffer : int32_t { Classic = 0, Big = 1 };

/// DISCOUNT_TYPE text to its kind; any other text is Percentage.
game::gamedata::DiscountType ParseDiscountType(const std::string& text);
/// The number a label shows for a discount of `percent` under `type`, rounded half to even.
int32_t DiscountLabelValue(game::gamedata::DiscountType type, float percent);

/// An SO_PACKS row: one special offer.
struct SerializedSpecialOfferPackItem {
    std::optional<std::string> OFFER_ID;
    std::string DISPLAY_NAME;
    std::string DESCRIPTION;
    bool WIDGET = false;
    bool POP_UP = false;
    int32_t PRIO = 0;
    int32_t WEIGHT = 0;
    int32_t PURCHASE_PER_OCCURENCE = 0;
    std::string ARCHETYPE_GROUP;
    int32_t DURATION = 0;
    int32_t HIDDEN_DURATION = 0;
    int32_t LIFETIME_OCCURRENCE = 0;
    int32_t PURCHASES = 0;
    std::string REQUIREMENT_ID;
    float DISCOUNT = 0;
    float DISCOUNT_TEXT = 0;
    std::string DISCOUNT_FORMAT_KEY;
    std::string DISCOUNT_TYPE;
    std::string BUNDLE_ID;
    std::string THEME;
    std::string OFFER_SLOT;
    std::string OFFER_DISPLAY_TYPE;

    /// The older DISCOUNT_TEXT column fills DISCOUNT when it is a fraction and DISCOUNT is 0.
    void OnAfterDeserialize();

    const std::string& OfferId() const { return KeyOf(OFFER_ID); }
    const std::string& DisplayName() const { return DISPLAY_NAME; }
    const std::string& Description() const { return DESCRIPTION; }
    bool ShouldShowWidget() const { return WIDGET; }
    bool ShouldShowPopup() const { return POP_UP; }
    int32_t Priority() const { return PRIO; }
    int32_t Weight() const { return WEIGHT; }
    const std::string& ArchetypeGroup() const { return ARCHETYPE_GROUP; }
    int32_t PurchasePerOccurence() const { return PURCHASE_PER_OCCURENCE; }
    int32_t ShowDuration() const { return DURATION; }
    /// In hours, as written.
    int32_t HideDuration() const { return HIDDEN_DURATION; }
    int32_t MaxLifetimeOccurence() const { return LIFETIME_OCCURRENCE; }
    int32_t MaxPurchases() const { return PURCHASES; }
    const std::string& RequirementId() const { return REQUIREMENT_ID; }
    float Discount() const { return DISCOUNT * 100.0f; }
    const std::string& DiscountFormatKey() const { return DISCOUNT_FORMAT_KEY; }
    const std::string& DiscountType() const { return DISCOUNT_TYPE; }
    const std::string& BundleId() const { return BUNDLE_ID; }
    const std::string& ThemeId() const { return THEME; }
    const std::string& OfferSlot() const { return OFFER_SLOT; }
    const std::string& OfferDisplayType() const { return OFFER_DISPLAY_TYPE; }
};

/// An SO_CONTENT row: one line of an offer's goods, a resource or a loot pool to draw from.
struct SerializedSpecialOfferContentItem {
    std::string NB;
    std::optional<std::string> OFFER_ID;
    std::string REWARD_ID;
    int32_t QUANTITY = 0;
    std::string DESCRIPTION;

    const std::string& OfferContentId() const { return NB; }
    const std::string& OfferId() const { return KeyOf(OFFER_ID); }
    const std::string& RewardId() const { return REWARD_ID; }
    int32_t Quantity() const { return QUANTITY; }
    const std::string& Description() const { return DESCRIPTION; }
    /// The key under which a drawn reward of this line is kept on the device.
    std::string cacheKey() const { return "offer_content_" + OfferId() + "_" + NB; }
    /// Whether the line names a loot pool of the game data rather than a resource.
    bool IsLootPoolReward() const;
    /// The line's reward: its resource, or the row drawn once from its loot pool and kept on the
    /// device under `cacheKey` until ClearReward. False when nothing can be given.
    bool TryGetReward(std::shared_ptr<IInventoryResource>& reward) const;
    /// The reward, or the resource the line names (the default kind for an unknown one).
    std::shared_ptr<IInventoryResource> Reward() const;
    /// Forgets the drawn reward, so that the next showing draws again.
    void ClearReward() const;
};

/// How the offer lines' rewards become inventory resources: the inventory, which owns the
/// resource kinds, installs these from its own source while the program starts, and a second
/// install stops the program with an error. Without them no line gives a reward.
struct OfferRewards {
    bool (*tryGetReward)(const SerializedSpecialOfferContentItem& line,
                         std::shared_ptr<IInventoryResource>& reward) = nullptr;
    std::shared_ptr<IInventoryResource> (*reward)(const SerializedSpecialOfferContentItem& line) =
        nullptr;
    void (*clearReward)(const SerializedSpecialOfferContentItem& line) = nullptr;
    /// The resource that a reward id names, or null.
    std::shared_ptr<IInventoryResource> (*resourceOf)(const std::string& rewardId,
                                                      int32_t quantity) = nullptr;

    static bool Install(OfferRewards rewards);
    static const OfferRewards& Installed();
};

/// One special offer with its lines.
struct SpecialOfferData {
    SpecialOfferData() = default;
    SpecialOfferData(const SerializedSpecialOfferPackItem& pack,
                     const std::vector<SerializedSpecialOfferContentItem>& contents,
                     bool isSharable = false);

    std::string OfferId;
    game::gamedata::DiscountType DiscountType = game::gamedata::DiscountType::Percentage;
    game::gamedata::DisplayTypeOffer DisplayTypeOffer = game::gamedata::DisplayTypeOffer::Classic;
    SerializedSpecialOfferPackItem _serializedSpecialOfferPackItem;
    std::vector<SerializedSpecialOfferContentItem> SerializedSpecialOfferContents;

    const std::string& DisplayNameLocalizationKey() const {
        return _serializedSpecialOfferPackItem.DISPLAY_NAME;
    }
    const std::string& DescriptionLocalizationKey() const {
        return _serializedSpecialOfferPackItem.DESCRIPTION;
    }
    bool ShouldShowWidget() const { return _serializedSpecialOfferPackItem.WIDGET; }
    bool ShouldShowPopup() const { return _serializedSpecialOfferPackItem.POP_UP; }
    float Discount() const { return _serializedSpecialOfferPackItem.Discount(); }
    const std::string& DiscountFormatKey() const {
        return _serializedSpecialOfferPackItem.DISCOUNT_FORMAT_KEY;
    }
    int32_t Priority() const { return _serializedSpecialOfferPackItem.PRIO; }
    int32_t Weight() const { return _serializedSpecialOfferPackItem.WEIGHT; }
    int32_t PurchasePerOccurence() const {
        return _serializedSpecialOfferPackItem.PURCHASE_PER_OCCURENCE;
    }
    const std::string& ArchetypeGroup() const {
        return _serializedSpecialOfferPackItem.ARCHETYPE_GROUP;
    }
    /// Hours.
    int32_t ShowDuration() const { return _serializedSpecialOfferPackItem.DURATION; }
    /// Seconds.
    int64_t HideDuration() const {
        return int64_t(_serializedSpecialOfferPackItem.HIDDEN_DURATION) * 3600;
    }
    const std::string& Slot() const { return _serializedSpecialOfferPackItem.OFFER_SLOT; }
    int32_t MaxLifetimeOccurence() const {
        return _serializedSpecialOfferPackItem.LIFETIME_OCCURRENCE;
    }
    int32_t MaxPurchases() const { return _serializedSpecialOfferPackItem.PURCHASES; }
    const std::string& RequirementId() const {
        return _serializedSpecialOfferPackItem.REQUIREMENT_ID;
    }
    const std::string& BundleId() const { return _serializedSpecialOfferPackItem.BUNDLE_ID; }
    const std::string& ThemeName() const { return _serializedSpecialOfferPackItem.THEME; }
    /// Whether the shared-offer table knows this offer.
    bool IsSharable() const;
    std::string ToString() const { return OfferId; }
};

/// The special offers by id; copies share the dictionary.
class SpecialOfferConfig {
public:
    SpecialOfferConfig();
    SpecialOfferConfig(const std::vector<SerializedSpecialOfferPackItem>& offerPacks,
                       const std::vector<SerializedSpecialOfferContentItem>& offerContents);

    /// A live pack with live lines replaces the offer of its id, lines and all, or is added.
    void AddSpecialOffers(const std::vector<SerializedSpecialOfferPackItem>& offerPacks,
                          const std::vector<SerializedSpecialOfferContentItem>& offerContents);

    const TextMap<SpecialOfferData>& SpecialOffers() const { return *_specialOffers; }
    TextMap<SpecialOfferData>& SpecialOffers() { return *_specialOffers; }

private:
    SharedTextMap<SpecialOfferData> _specialOffers;
};

/// An SO_SHARED row: a reward that squad members get when one of them buys the offer.
struct SerializedSharedOffer {
    std::string ID;
    std::string OFFER_ID;
    std::string REWARD_ID;
    int32_t QUANTITY = 0;

    const std::string& Id() const { return ID; }
    const std::string& OfferID() const { return OFFER_ID; }
    const std::string& RewardID() const { return REWARD_ID; }
    int32_t Quantity() const { return QUANTITY; }
};

/// The shared rewards by offer id; copies share the dictionary.
class SharedOfferConfig {
public:
    SharedOfferConfig()
        : _sharedOffers(std::make_shared<TextMap<std::vector<SerializedSharedOffer>>>()) {}
    explicit SharedOfferConfig(const std::vector<SerializedSharedOffer>& rows)
        : SharedOfferConfig() {
        AddSharedOffers(rows);
    }

    void AddSharedOffers(const std::vector<SerializedSharedOffer>& rows) {
        for (const auto& row : rows) AddSharedOffer(row);
    }
    void AddSharedOffer(const SerializedSharedOffer& row) {
        (*_sharedOffers)[row.OFFER_ID].push_back(row);
    }
    bool IsSharedOffer(const std::string& offerId) const {
        return _sharedOffers->contains(offerId);
    }
    /// The shared rows of an offer, in order; false for an unknown offer.
    bool TryGetSharedRows(const std::string& offerId,
                          std::vector<SerializedSharedOffer>& rows) const;
    /// The same as resources, one per row; false for an unknown offer.
    bool TryGetSharedRewards(const std::string& offerId,
                             std::vector<std::shared_ptr<IInventoryResource>>& rewards) const;
    const TextMap<std::vector<SerializedSharedOffer>>& SharedOffers() const {
        return *_sharedOffers;
    }

private:
    SharedTextMap<std::vector<SerializedSharedOffer>> _sharedOffers;
};

}  // namespace game::gamedata
