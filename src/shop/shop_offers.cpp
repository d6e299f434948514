/*
 * Holds the state of black market and special offers and carries it to and from the data cache as
 * JSON. Activating or deactivating a special offer stamps a start time and a length, from which
 * elapsed time is worked out on demand. Load replaces the list in memory, and changes made to
 * offers or to the list reach the cache only through Save.
 */
#include "shop/shop_offers.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/data/game_services.h"
#include "core/time/time_manager.h"
#include "data/date/date_service.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game {

namespace {

// Whole UTC seconds narrowed to 32 bits, so the largest value it can carry is 2147483647; 0 when
// the date service is absent.
int32_t NowSeconds() {
    auto* date = pellwick::services::ServicesManager::Instance()
                     .GetService<pellwick::data::date::LocalDateService>(true);
    if (!date) return 0;
    return int32_t(date->TimestampSecondsUtc());
}

}  // namespace

std::string BlackMarketOffer::ToString() const {
    return fmt::format("[{}] {} (Bought:{})", _slotID, _serializedLootPoolItem.ToString(),
                       _isBought ? "True" : "False");
}

// Each call restarts the clock and counts one more occurrence, even if the offer was already
// active.
void ActiveSpecialOffer::ActivateFor(int32_t maxDuration) {
    _isActive = true;
    _startTimeInEpoch = NowSeconds();
    _duration = maxDuration;
    ++_currentOccurenceCount;
}

// The inactive phase uses the same start and length fields, so their meaning depends on _isActive.
// The occurrence count is left alone, which makes one on-and-off cycle count once.
void ActiveSpecialOffer::DeactivateFor(int32_t maxDuration) {
    _isActive = false;
    _startTimeInEpoch = NowSeconds();
    _duration = maxDuration;
}

// Measured from the last switch in either direction. After DeactivateFor(3600) at second 10000, a
// call at second 10600 gives 600. Since it compares clock times, time spent with the game closed
// counts too.
int32_t ActiveSpecialOffer::GetElapsedTime() const { return NowSeconds() - _startTimeInEpoch; }

std::string ActiveSpecialOffer::ToString() const {
    return _offerId + " (" + (_isActive ? "TRUE" : "FALSE") + ") " +
           TimeManager::FormatTimeFull(GetTimeLeft(), false, false);
}

template <class T>
void OfferLoader<T>::Load() {
    const std::string text = GameServices::DataCacheLocalMigration().GetString(_cacheId);
    // Nothing stored leaves the current list as it is instead of emptying it.
    if (text.empty()) return;
    // Parsing goes into a separate loader, so a text that fails halfway cannot leave this one with
    // a partly filled list.
    OfferLoader<T> read(_cacheId);
    try {
        engine::FromJsonOverwrite(text, read, _cacheId);
    } catch (const std::exception& error) {
        pellwick::logging::ZemLog::Error(LOG_EMITTER, "Failed to parse offer " + _cacheId +
                                                          " json string " + text + ", reason " +
                                                          error.what());
        return;
    }
    // Only the list is taken over. The cache id is a registered field as well and may be
    // overwritten in the temporary by the parsed text; this loader keeps its own.
    _serializedOffers = std::move(read._serializedOffers);
}

template <class T>
void OfferLoader<T>::Save() const {
    if (auto* cache = GameServices::DataCache())
        cache->SetStringInFile(_cacheId, engine::ToJson(*this), true, false);
}

// The template bodies live in this source file, so other files link against these two
// instantiations; a further offer type needs its own line here.
template class OfferLoader<BlackMarketOffer>;
template class OfferLoader<ActiveSpecialOffer>;

// The pointer leads into the list itself, so edits change the stored offer. Don't keep it across
// Load or RemoveAllIds, which replace or erase elements. With duplicate ids the first entry wins.
ActiveSpecialOffer* SpecialOffersLoader::Get(const std::string& offerId) {
    for (ActiveSpecialOffer& offer : _serializedOffers) {
        if (offer.OfferId() == offerId) return &offer;
    }
    return nullptr;
}

bool SpecialOffersLoader::Contains(const std::string& offerId) const {
    return std::any_of(_serializedOffers.begin(), _serializedOffers.end(),
                       [&](const ActiveSpecialOffer& offer) { return offer.OfferId() == offerId; });
}

// Drops every entry with a listed id, duplicates included, and keeps the order of the rest; ids
// that match nothing are ignored.
void SpecialOffersLoader::RemoveAllIds(const std::vector<std::string>& offerIds) {
    std::erase_if(_serializedOffers, [&](const ActiveSpecialOffer& offer) {
        return std::find(offerIds.begin(), offerIds.end(), offer.OfferId()) != offerIds.end();
    });
}

REGISTER_TYPE(BlackMarketOffer) {
    type.FullName("Game.Shop.BlackMarketOffer");
    type.Field("_slotID", &BlackMarketOffer::_slotID, engine::Optional);
    type.Field("_serializedLootPoolItem", &BlackMarketOffer::_serializedLootPoolItem,
               engine::Optional);
    type.Field("_isBought", &BlackMarketOffer::_isBought, engine::Optional);
}

REGISTER_TYPE(ActiveSpecialOffer) {
    type.FullName("Game.Shop.ActiveSpecialOffer");
    type.Field("_offerId", &ActiveSpecialOffer::_offerId, engine::Optional);
    type.Field("_startTimeInEpoch", &ActiveSpecialOffer::_startTimeInEpoch, engine::Optional);
    type.Field("_duration", &ActiveSpecialOffer::_duration, engine::Optional);
    type.Field("_currentDisplayCount", &ActiveSpecialOffer::_currentDisplayCount, engine::Optional);
    type.Field("_currentOccurenceCount", &ActiveSpecialOffer::_currentOccurenceCount,
               engine::Optional);
    type.Field("_currentPurchaseCount", &ActiveSpecialOffer::_currentPurchaseCount,
               engine::Optional);
    type.Field("_isActive", &ActiveSpecialOffer::_isActive, engine::Optional);
}

// Each instantiation is a type of its own to the registry, so each is registered separately under
// its own name.
REGISTER_TYPE(OfferLoader<BlackMarketOffer>) {
    type.FullName("Game.Shop.BlackMarketOfferLoader");
    type.Field("_serializedOffers", &OfferLoader<BlackMarketOffer>::_serializedOffers,
               engine::Optional);
    type.Field("_cacheId", &OfferLoader<BlackMarketOffer>::_cacheId, engine::Optional);
}

REGISTER_TYPE(OfferLoader<ActiveSpecialOffer>) {
    type.FullName("Game.Shop.SpecialOfferLoader");
    type.Field("_serializedOffers", &OfferLoader<ActiveSpecialOffer>::_serializedOffers,
               engine::Optional);
    type.Field("_cacheId", &OfferLoader<ActiveSpecialOffer>::_cacheId, engine::Optional);
}

}  // namespace game
