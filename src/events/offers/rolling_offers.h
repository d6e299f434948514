#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/component.h"
#include "events/rolling/rolling_item.h"
#include "gamedata/tables/offer_tables.h"

namespace pellwick::data::date {
class LocalDateService;
}
namespace game::uiflow {
class Payload;
}
namespace engine::ui {
class Text;
}

namespace game::events {

/// The counters of one special offer, saved as a record of the player's data under
/// "rolling_offer." + the offer's id.
struct RollingItemCache {
    int32_t currentOccurenceCount = 0;
    int32_t currentPurchaseCount = 0;
    int32_t totalPurchaseCount = 0;
    int32_t currentPopupShownCount = 0;
    /// Device UTC seconds of the last purchase; 0 for none.
    int64_t lastPurchaseTimestamp = 0;
    /// The start of the timer window whose end was last counted as an occurrence, so that a
    /// timer that keeps reading finished counts its run once.
    int64_t lastCountedRunStart = 0;
    /// The key it was read from; not saved.
    std::string _cacheKey;

    /// The record under the key, or a new empty one.
    static std::shared_ptr<RollingItemCache> Load(const std::string& cacheKey);
    /// Writes it under its key, to be uploaded.
    void Save();
    /// The four counts back to 0, the last purchase time kept; saved.
    void Clear();
};

/// A special offer that rotates in a special-offer slot, with its counters in the player's
/// data: purchases in this occurrence and in its lifetime, occurrences run, popups shown since
/// the game started and the last purchase time. Main thread only.
class RollingOfferItem : public RollingItem {
public:
    static constexpr const char* ROLLING_OFFER_KEY = "rolling_offer.";

    enum class ValidityState : int32_t {
        Valid = 0,
        InvalidUniqueItem = 1,
        InvalidAlreadyPurchased = 2
    };

    static std::shared_ptr<RollingOfferItem> CreateRollingOfferItem(
        const gamedata::SpecialOfferData& offer,
        std::shared_ptr<gamedata::RequirementsFactory> factory);
    ~RollingOfferItem() override;

    const gamedata::SpecialOfferData& SpecialOfferData() const { return _specialOfferData; }
    const gamedata::SpecialOfferData& Offer() const { return _specialOfferData; }
    const std::string& Id() const { return ID(); }
    bool Active() const { return _active; }
    bool DebugNoRequirements() const { return _debugNoRequirements; }
    void SetDebugNoRequirements(bool value) { _debugNoRequirements = value; }

    // Counters; every write saves the record.
    int32_t CurrentPurchaseCount();
    /// A count above 0 also stamps the last purchase time.
    void SetCurrentPurchaseCount(int32_t value);
    int32_t CurrentOccurenceCount();
    void SetCurrentOccurenceCount(int32_t value);
    int32_t CurrentPopupShownCount();
    void SetCurrentPopupShownCount(int32_t value);
    int32_t TotalPurchaseCount();
    void SetTotalPurchaseCount(int32_t value);
    int64_t LastPurchaseTimestamp();
    void SetLastPurchaseTimestamp(int64_t value);

    /// PURCHASES is at least 1 and this occurrence's purchases reached it.
    bool HasReachedMaxPurchaseCount();
    /// The device clock has not yet passed the last purchase plus the hidden duration.
    bool IsHidden();
    ValidityState CurrentValidityState();
    bool IsValid() { return CurrentValidityState() == ValidityState::Valid; }
    bool IsStarted();

    /// After a successful purchase.
    void Bought();
    /// When the shop shows the offer's popup.
    void PopupShown();
    /// Starts a loop timer now, makes the offer active and clears its drawn rewards.
    void StartItem();
    void OnStartItem() { ClearRewards(); }
    void Activate() { _active = true; }
    /// After an occurrence ended.
    void Reset();
    /// With `forceTimerUpdate`, the timer polls its state first; then a change of the
    /// requirements' answer is announced.
    void UpdateItem(bool forceTimerUpdate);
    void ClearRewards();

    void InitTimer(int32_t durationHours, int32_t startHour,
                   const gamedata::RequirementList* requirements = nullptr) override;
    bool AddRequirement(const std::shared_ptr<gamedata::IRequirement>& requirement) override;
    using RollingItem::AddRequirement;
    bool AreRequirementsMet() override;
    bool IsCompleted() override;
    void ResetAllSavedData() override;
    /// Archetypes by their place in the slot's picks; the others by the popups shown, fewest
    /// first.
    virtual int32_t CompareTo(RollingOfferItem& other);
    using RollingItem::CompareTo;

    /// Raised with the offer when its timer finishes, when it is bought, and when its
    /// requirements' answer changes.
    engine::Signal<RollingOfferItem&> onRollingItemStateChanged;

private:
    RollingOfferItem(gamedata::SpecialOfferData offer,
                     std::shared_ptr<gamedata::RequirementsFactory> factory);

    RollingItemCache& Cache();
    int64_t DeviceUtcNow();
    void OnTimerStateChanged(RollingTimer& timer);
    void SubscribeToTimer();
    void UnsubscribeFromTimer();

    std::shared_ptr<RollingItemCache> _rollingItemCache;
    gamedata::SpecialOfferData _specialOfferData;
    bool _previousRequirementsMet = false;
    bool _active = false;
    bool _debugNoRequirements = false;
    RollingTimer* _subscribedTimer = nullptr;
    engine::Ref<pellwick::data::date::LocalDateService> _localDate;
};

/// Rotates the special offers through their slots, as one of the parsers of the rolling-items
/// controller: each slot walks its sorted offers from a saved position and starts as many as it
/// shows at once; offers that complete or whose time ran out are reset and given up. The shop
/// listens to the two signals to show and hide them. Main thread only.
class RollingOffersItemsManager : public engine::Behaviour, public IRollingItemsParser {
public:
    static constexpr const char* CURRENT_SLOT_INDEX_KEY_PREFIX =
        "game.rolling_offer_items_manager_slot_index_";
    static constexpr int32_t MAX_ROLLING_LOOPS = 2;

    using OfferPtr = std::shared_ptr<RollingOfferItem>;
    using OfferList = std::vector<OfferPtr>;

    /// The manager of the main scene, or none.
    static RollingOffersItemsManager* Instance();

    void InitParser(RollingItemsManager& rollingItemsManager) override;
    engine::Routine OnParserUpdate(bool loop) override;
    void OnParserDestroy() override {}

    const OfferList& AllOffers() const { return _allOffers; }
    const OfferList& DisplayedRollingItems() const { return _displayedRollingItems; }
    /// The slot's sorted offers; none for an unknown slot.
    const OfferList* SlotOffers(const std::string& slotId) const;
    /// The first offer of that id, or none.
    OfferPtr Get(const std::string& offerId) const;
    void RollOffers();
    void ClearSlots();
    /// Builds every slot's offers again, each slot from its saved index (clamped to its offers),
    /// and rolls them.
    void ConfigureRollingItems();
    static int32_t GetSavedSlotIndex(const std::string& slotId);
    static void SetSavedSlotIndex(const std::string& slotId, int32_t index);
    /// The slot's walk position; 0 for an unknown slot.
    int32_t SlotPosition(const std::string& slotId) const;

    /// What the openings of the home and shop pages run.
    void OnMainOrShopPageOpen(const uiflow::Payload& payload);

    /// Whether the offers' timers are polled now. The shop, which knows whether it is open,
    /// installs the one answer from its own source while the program starts; a second install
    /// stops the program. Without one the timers run while the shop or the home page is open.
    using TimerGate = bool (*)();
    static bool InstallTimerGate(TimerGate gate);

    // Developer tools.
    void DebugResetAllOffers();
    void DebugResetSpecificOffer();
    void DebugUnlockAllOffers();
    void RemoveAllRequirements();

    engine::Signal<RollingOfferItem&> onRollingOfferActivated;
    engine::Signal<RollingOfferItem&> onRollingOfferDeactivated;

    bool _debugUnlockAllOffers = false;
    std::string specificDebugOffer;

protected:
    void OnDestroyed() override;

private:
    REFLECT(RollingOffersItemsManager);

    void ConfigureSlot(const std::shared_ptr<EventSlot>& slot);
    void RollOffersForSlot(const std::shared_ptr<EventSlot>& slot);
    void OnRollingItemStateChanged(RollingOfferItem& offer);
    void AddDisplayed(const OfferPtr& offer);
    /// The offers' own signals hold the manager's key; taken off when it goes.
    void Unsubscribe();
    static bool ShouldUpdateTimers();

    RollingItemsManager* _rollingItemsManager = nullptr;
    std::map<std::string, OfferList> _rollingItemsPerSlots;
    OfferList _allOffers;
    OfferList _updatingOffers;
    std::map<std::string, int32_t> slotIdToIndex;
    OfferList _displayedRollingItems;
    bool _listening = false;
};

/// A card of the shop's consumables: its price, quantity and time left.
class ConsumablesCard : public engine::Behaviour {
public:
    void SetQuantity(int32_t quantity);
    void SetPrice(int32_t price);
    void SetTimeLeft(const std::string& text);
    void HideTimers();
    void UpdateTimers() {}

    engine::Ref<engine::ui::Text> priceLabel;
    engine::Ref<engine::ui::Text> quantityLabel;
    engine::Ref<engine::ui::Text> timeLeftLabel;

private:
    REFLECT(ConsumablesCard);
};

/// A free card of the shop's consumables: its quantity.
class FreeConsumablesCard : public engine::Behaviour {
public:
    void SetQuantity(int32_t quantity);

    engine::Ref<engine::ui::Text> quantityLabel;

private:
    REFLECT(FreeConsumablesCard);
};

}  // namespace game::events
