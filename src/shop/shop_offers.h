#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/tables/loot_pool_tables.h"

namespace game {

/// One slot of the black market filled with a loot-pool row; bought or not.
class BlackMarketOffer {
public:
    BlackMarketOffer() = default;
    BlackMarketOffer(int32_t slotId, gamedata::SerializedLootPoolItem row)
        : _slotID(slotId), _serializedLootPoolItem(std::move(row)) {}

    int32_t SlotID() const { return _slotID; }
    gamedata::SerializedLootPoolItem SerializedLootPoolItem() const {
        return _serializedLootPoolItem;
    }
    bool IsBought() const { return _isBought; }
    void Bought() { _isBought = true; }
    void PatchSerializedLootPoolItem(gamedata::SerializedLootPoolItem row) {
        _serializedLootPoolItem = std::move(row);
    }
    /// "[slot] row (Bought:flag)".
    std::string ToString() const;

    int32_t _slotID = 0;
    gamedata::SerializedLootPoolItem _serializedLootPoolItem;
    bool _isBought = false;
};

/// A special offer's display state: when it was shown, how often, and whether it is active.
class ActiveSpecialOffer {
public:
    static constexpr int32_t MAX_DISPLAY_COUNT = 3;

    ActiveSpecialOffer() = default;
    explicit ActiveSpecialOffer(std::string offerId) : _offerId(std::move(offerId)) {}

    const std::string& OfferId() const { return _offerId; }
    int32_t CurrentDisplayCount() const { return _currentDisplayCount; }
    int32_t CurrentOccurenceCount() const { return _currentOccurenceCount; }
    int32_t CurrentPurchaseCount() const { return _currentPurchaseCount; }
    bool IsActive() const { return _isActive; }
    void ActivateFor(int32_t maxDuration);
    void DeactivateFor(int32_t maxDuration);
    int32_t GetElapsedTime() const;
    int32_t GetTimeLeft() const { return _duration - GetElapsedTime(); }
    /// From the fourth display on.
    bool DisplayLimitReach() const { return _currentDisplayCount > MAX_DISPLAY_COUNT; }
    void Shown() { ++_currentDisplayCount; }
    void Bought() { ++_currentPurchaseCount; }
    std::string ToString() const;

    std::string _offerId;
    int32_t _startTimeInEpoch = 0;
    int32_t _duration = 0;
    int32_t _currentDisplayCount = 0;
    // Stored under this spelling.
    int32_t _currentOccurenceCount = 0;
    int32_t _currentPurchaseCount = 0;
    bool _isActive = false;
};

/// A list of offers saved as one JSON text under its key in the player's data.
template <class T>
class OfferLoader {
public:
    static constexpr const char* LOG_EMITTER = "OfferLoader";

    OfferLoader() = default;
    explicit OfferLoader(std::string cacheId) : _cacheId(std::move(cacheId)) {}

    /// A copy: changing it changes nothing here.
    std::vector<T> Offers() const { return _serializedOffers; }
    bool IsEmpty() const { return _serializedOffers.empty(); }
    void AddSlot(T offer) { _serializedOffers.push_back(std::move(offer)); }
    /// In memory only.
    void Clear() { _serializedOffers.clear(); }
    /// Reads the saved list; an unreadable one is logged and the list stays as it was.
    void Load();
    void Save() const;
    /// The offers themselves, to mark one bought before saving.
    std::vector<T>& EditOffers() { return _serializedOffers; }

    std::vector<T> _serializedOffers;
    std::string _cacheId;
};

class BlackMarketOffersLoader : public OfferLoader<BlackMarketOffer> {
public:
    static constexpr const char* BLACKMARKET_KEY = "shop.black_market.slots";
    BlackMarketOffersLoader() : OfferLoader(BLACKMARKET_KEY) {}
};

class SpecialOffersLoader : public OfferLoader<ActiveSpecialOffer> {
public:
    static constexpr const char* SPECIAL_OFFER_KEY = "shop.special_offers.offers";
    SpecialOffersLoader() : OfferLoader(SPECIAL_OFFER_KEY) {}

    /// The first record of that id; null for none.
    ActiveSpecialOffer* Get(const std::string& offerId);
    bool Contains(const std::string& offerId) const;
    void RemoveAllIds(const std::vector<std::string>& offerIds);
};

}  // namespace game
