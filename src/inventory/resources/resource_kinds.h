/*
 * Declares the concrete inventory resources a player can hold or be granted, from currencies and
 * chests to gadget parts, dates and loot-pool rewards. Each kind derives from
 * `ResourceKind<Self>`, which adds cloning and a type name to `InventoryResource`, the holder of
 * id, quantity, storage mode and instance id. The kinds themselves mostly add an analytics name
 * through `QV_KIND`, often a fixed `ID`, and sometimes a localized name or fields of their own.
 * Code elsewhere tells kinds apart by their C++ type or by their id string, so both are part of a
 * kind's contract.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_resource.h"
#include "inventory/rewards/reward_model.h"

namespace game {

/// How a kind is stored and compared (see `IInventoryResource`).
enum class ResourceStorage { Value, Unique, Object };

/// The id, quantity and comparison shared by every kind.
class InventoryResource : public IInventoryResource {
public:
    // The reference points into this object, so it must not outlive the resource.
    const std::string& ResourceId() const override { return _resourceId; }
    int32_t Quantity() const override { return _quantity; }
    // Stores the number as given, with no clamping of zero or negative values. For `Object`
    // storage a clone is the same object, so the new quantity shows through every clone too.
    void SetQuantity(int32_t quantity) override { _quantity = quantity; }
    // `nullopt` means that the kind offers no name. This differs from an empty string, which some
    // kinds below return and which counts as a value.
    std::optional<std::string> GetLocalizedName() const override { return std::nullopt; }
    // `Equals` and `Hash` have to change together: two resources that compare equal need the same
    // hash, or a hashed container could hold both.
    bool Equals(const IInventoryResource& other) const override;
    size_t Hash() const override;

    /// The random instance id of gems, skins and emojis; 0 for other kinds.
    int32_t UniqueInstanceId() const { return _uniqueId; }

protected:
    // Protected, so that a resource is made through one of the kinds. The `using` declarations
    // further down don't open it up, because an inherited constructor keeps its access; a kind
    // needs a public constructor of its own that passes on the storage mode.
    InventoryResource(std::string resourceId, int32_t quantity, ResourceStorage storage);

    // The key under which a resource is looked up. The public interface here has no setter for it,
    // so a different id takes a new resource.
    std::string _resourceId;
    int32_t _quantity = 0;
    // Read by `Clone`: `Object` shares the instance, while the other two modes copy it.
    ResourceStorage _storage;
    // The drawn range starts at 0, so a value of 0 alone does not prove that the kind has no
    // instance id.
    int32_t _uniqueId = 0;
};

/// Cloning and the type name of a kind `Self`.
template <class Self, class Base = InventoryResource>
class ResourceKind : public Base {
public:
    using Base::Base;
    // A copy goes through the copy constructor of `Self`, so it carries the fields of the kind and
    // also `_uniqueId`: a cloned gem resource keeps its instance id instead of drawing a new one.
    std::shared_ptr<IInventoryResource> Clone() const override {
        // An `Object` resource must already be owned by a `shared_ptr`, because `shared_from_this`
        // throws `std::bad_weak_ptr` otherwise. The `const_pointer_cast` is needed since `Clone`
        // is const but hands out a mutable resource.
        if (this->_storage == ResourceStorage::Object)
            return std::const_pointer_cast<IInventoryResource>(this->shared_from_this());
        // The cast holds only while `Self` is the class that derives from this template. A class
        // derived further from a kind would be cut down to `Self` here unless it overrides
        // `Clone`.
        return std::make_shared<Self>(static_cast<const Self&>(*this));
    }
    // Every kind has to declare a public `TYPE_NAME`, or this line fails to compile for it.
    std::string_view TypeName() const override { return Self::TYPE_NAME; }
};

/// A random instance id drawn uniformly from 0 to 2147483646.
int32_t NewUniqueInstanceId();

// Declares the two names of a kind. `#Name` turns the class name into text, so
// `QV_KIND(GemsInventoryResource, "Gems")` gives the type name "GemsInventoryResource" and the
// analytics type "Gems". The macro sets no access level, so it belongs in a public section, where
// `ResourceKind` can read `TYPE_NAME`.
#define QV_KIND(Name, Type)                              \
    static constexpr std::string_view TYPE_NAME = #Name; \
    std::string AnalyticsType() const override { return Type; }

// ---- Currencies ---------------------------------------------------------------------------

class GemsInventoryResource final : public ResourceKind<GemsInventoryResource> {
public:
    QV_KIND(GemsInventoryResource, "Gems")
    static constexpr const char* ID = "currency_hardcurrency";
    explicit GemsInventoryResource(int32_t quantity);
    // Takes the instance id from the caller, for a resource whose id is already known.
    GemsInventoryResource(int32_t quantity, int32_t uniqueId);
    std::optional<std::string> GetLocalizedName() const override;
};

// `GetMultiplierFromInventoryResource` tests for exactly this class to apply the soft currency
// league multiplier, so a gold resource of another class would get 1.
class GoldInventoryResource final : public ResourceKind<GoldInventoryResource> {
public:
    QV_KIND(GoldInventoryResource, "Gold")
    static constexpr const char* ID = "currency_softcurrency";
    explicit GoldInventoryResource(int32_t quantity);
    std::optional<std::string> GetLocalizedName() const override;
};

// Keeps the base `GetLocalizedName`, so asking crowns for a name gives `nullopt`; trophies and xp
// do the same.
class CrownsInventoryResource final : public ResourceKind<CrownsInventoryResource> {
public:
    QV_KIND(CrownsInventoryResource, "Crowns")
    static constexpr const char* ID = "currency_crowns";
    explicit CrownsInventoryResource(int32_t quantity);
};

class TrophiesInventoryResource final : public ResourceKind<TrophiesInventoryResource> {
public:
    QV_KIND(TrophiesInventoryResource, "Trophies")
    static constexpr const char* ID = "currency_trophies";
    explicit TrophiesInventoryResource(int32_t quantity);
};

// The id starts with "energy_" and not "currency_", so a test for the currency prefix does not
// match tickets.
class TicketsInventoryResource final : public ResourceKind<TicketsInventoryResource> {
public:
    QV_KIND(TicketsInventoryResource, "Tickets")
    static constexpr const char* ID = "energy_tickets";
    explicit TicketsInventoryResource(int32_t quantity);
    std::optional<std::string> GetLocalizedName() const override;
};

// The id has no "currency_" prefix here either, and the analytics type is the plural
// "PowerGrindTickets" while the id stays lower-case.
class PowerGrindTicketResource final : public ResourceKind<PowerGrindTicketResource> {
public:
    QV_KIND(PowerGrindTicketResource, "PowerGrindTickets")
    static constexpr const char* ID = "powergrind_tickets";
    explicit PowerGrindTicketResource(int32_t quantity);
};

class XpInventoryResource final : public ResourceKind<XpInventoryResource> {
public:
    QV_KIND(XpInventoryResource, "Xp")
    static constexpr const char* ID = "currency_xp";
    explicit XpInventoryResource(int32_t quantity);
};

/// A currency of one game event that expires with it.
class TemporaryCurrencyInventoryResource final
    : public ResourceKind<TemporaryCurrencyInventoryResource> {
public:
    // The analytics type "TemporaryTicket" is independent of the class name, so renaming the class
    // changes `TYPE_NAME` but not what analytics receives.
    QV_KIND(TemporaryCurrencyInventoryResource, "TemporaryTicket")
    TemporaryCurrencyInventoryResource(const std::string& currencyName, int32_t quantity);
};

/// A currency without a kind of its own: "currency_" + its name.
class DefaultCurrencyResource final : public ResourceKind<DefaultCurrencyResource> {
public:
    // Written out instead of using `QV_KIND`, because the analytics type here belongs to the
    // object and is not one literal for the whole class.
    static constexpr std::string_view TYPE_NAME = "DefaultCurrencyResource";
    // For example, the name "pearl" stands for the id "currency_pearl" and the analytics type
    // "Pearl".
    DefaultCurrencyResource(std::string currencyName, int32_t quantity);
    /// The name with its first letter upper-cased; "Unknown" for an empty name.
    std::string AnalyticsType() const override { return _analyticsType; }
    // The bare name without the "currency_" prefix; use `ResourceId` for the prefixed form.
    const std::string& CurrencyName() const { return _currencyName; }

private:
    std::string _currencyName;
    std::string _analyticsType;
};

// Each event has its own balance, since the event id is part of the resource id: event "e7" uses
// "currency_squadpower_e7".
class SquadCurrencyInventoryResource final : public ResourceKind<SquadCurrencyInventoryResource> {
public:
    QV_KIND(SquadCurrencyInventoryResource, "SquadPower")
    /// "currency_squadpower", or "currency_squadpower_" + the event id when there is one.
    SquadCurrencyInventoryResource(const std::string& eventId, int32_t quantity);
    std::optional<std::string> GetLocalizedName() const override;
    const std::string& EventId() const { return _eventId; }

private:
    std::string _eventId;
};

class ReferredFriendInventoryResource final : public ResourceKind<ReferredFriendInventoryResource> {
public:
    QV_KIND(ReferredFriendInventoryResource, "ReferredFriend")
    explicit ReferredFriendInventoryResource(int32_t quantity);
    // An empty string rather than `nullopt`: a caller that falls back only when there is no value
    // will show an empty name.
    std::optional<std::string> GetLocalizedName() const override { return std::string(); }
};

/// The themed currencies, one kind each.
template <class Self>
class ThemedCurrency : public ResourceKind<Self> {
public:
    // Builds the id from the derived class's `NAME`, so "book" becomes "currency_book". `Value`
    // storage means that clones are independent copies. `Self::NAME` can be read although `Self`
    // is incomplete at the base clause, because the constructor body is instantiated only when
    // used.
    explicit ThemedCurrency(int32_t quantity)
        : ResourceKind<Self>(std::string("currency_") + Self::NAME, quantity,
                             ResourceStorage::Value) {}
};
// Expands to a whole class, so a new themed currency needs one line below. It uses `QV_KIND` and
// therefore has to be expanded before that macro is undefined. The inherited constructor takes
// just the quantity, as the id comes from `NAME`.
#define QV_THEMED(Name, Lower, Type)                 \
    class Name final : public ThemedCurrency<Name> { \
    public:                                          \
        QV_KIND(Name, Type)                          \
        static constexpr const char* NAME = Lower;   \
        using ThemedCurrency::ThemedCurrency;        \
    };
// This line yields a class with the id "currency_book", the type name "BookInventoryResource" and
// the analytics type "Book".
QV_THEMED(BookInventoryResource, "book", "Book")
QV_THEMED(JungleInventoryResource, "jungle", "Jungle")
QV_THEMED(LeafInventoryResource, "leaf", "Leaf")
QV_THEMED(StadiumInventoryResource, "stadium", "Stadium")
QV_THEMED(VolcanoInventoryResource, "volcano", "Volcano")
#undef QV_THEMED

// ---- Chests and training ------------------------------------------------------------------

class ChestInventoryResource final : public ResourceKind<ChestInventoryResource> {
public:
    QV_KIND(ChestInventoryResource, "Chest")
    static constexpr const char* VANITY_CHEST = "chest_vanitychest";
    // An id of its own and not an alias: `ChestPicker::PickFromChest` looks a chest up by its
    // exact id, so this chest needs its own entry in the chest table.
    static constexpr const char* VANITY_CHEST_ALT = "chest_vanitychest_alt";
    static constexpr const char* SPOOKY_VANITY_CHEST = "chest_spookyvanitychest";
    // The id has to match a chest table entry for the chest to be opened; the quantity plays no
    // part in what one opening gives.
    ChestInventoryResource(std::string resourceId, int32_t quantity);
};

/// A whole chest result for trying chests out; quantity 0.
class ChestTesterInventoryResource final : public ResourceKind<ChestTesterInventoryResource> {
public:
    QV_KIND(ChestTesterInventoryResource, "ChestTester")
    static constexpr const char* ID = "chest_tester";
    // Takes the result by value, so a caller that no longer needs its own can move it in.
    explicit ChestTesterInventoryResource(ChestResult chestResult);
    // Valid as long as the resource lives; copy the result to keep it longer.
    const ChestResult& Result() const { return _chestResult; }

private:
    ChestResult _chestResult;
};

// Opened by `ChestPicker::PickFromChest` like a chest, since that method looks only at the
// resource id and not at the kind.
class TrainingPackInventoryResource final : public ResourceKind<TrainingPackInventoryResource> {
public:
    QV_KIND(TrainingPackInventoryResource, "TrainingPack")
    TrainingPackInventoryResource(std::string resourceId, int32_t quantity);
};

class TrainingCardInventoryResource final : public ResourceKind<TrainingCardInventoryResource> {
public:
    QV_KIND(TrainingCardInventoryResource, "TrainingCard")
    TrainingCardInventoryResource(std::string resourceId, int32_t quantity);
};

/// The training types in the order that names are matched.
enum class TrainingType : int32_t { Run = 0, Swim = 1, Climb = 2, Fly = 3, Mystery = 4, None = 5 };
/// The terrains of a race.
enum class Terrain : int32_t { NONE = 0, RUN = 1, SWIM = 2, CLIMB = 3, FLY = 4 };

// Like gold and gadget tokens, this exact class is matched for a league multiplier, here the
// training one.
class TrainingInventoryResource final : public ResourceKind<TrainingInventoryResource> {
public:
    QV_KIND(TrainingInventoryResource, "Training")
    TrainingInventoryResource(int32_t quantity, TrainingType type);
    std::optional<std::string> GetLocalizedName() const override;
    // The type as a value, which spares callers from parsing it back out of the resource id.
    TrainingType Type() const { return _type; }
    /// The lower-case type name.
    std::string TerrainId() const;

    /// "training_" + the lower-case name.
    static std::string GetResourceId(TrainingType type);
    // Needs its own overload because the two enums number the same names differently.
    // `Terrain::SWIM` is 2, but 2 as a `TrainingType` is `Climb`, and the "none" entries are 0 and
    // 5. Never cast one enum to the other.
    static std::string GetResourceId(Terrain terrain);
    /// The first training type whose name equals `terrain`, case ignored.
    static bool TryParse(std::string_view terrain, TrainingType& type);

private:
    TrainingType _type;
};

// ---- Gadgets ------------------------------------------------------------------------------

/// The gadget kinds: a resource about one gadget.
template <class Self>
class EquipmentResource : public ResourceKind<Self>, public IEquipmentResource {
public:
    // The base is initialized before the member, so the id is built while `gadgetUniqueId` is
    // still intact and the string is moved only afterwards. With the prefix "equipment_level_",
    // gadget "g1" gets the resource id "equipment_level_g1".
    EquipmentResource(std::string gadgetUniqueId, int32_t quantity)
        : ResourceKind<Self>(std::string(Self::PREFIX) + gadgetUniqueId, quantity,
                             ResourceStorage::Value),
          _gadgetUniqueId(std::move(gadgetUniqueId)) {}
    // The gadget's id without the kind's prefix, which lets resources of different kinds be
    // matched to the same gadget.
    const std::string& GadgetUniqueId() const override { return _gadgetUniqueId; }
    static std::string GetResourceIdFromUniqueId(const std::string& uniqueId) {
        // Must compose the id exactly as the constructor does; otherwise a lookup by this id would
        // miss the resource that the constructor made.
        return std::string(Self::PREFIX) + uniqueId;
    }

private:
    std::string _gadgetUniqueId;
};

// The exact class that receives the gadget league multiplier; the level, upgrade and availability
// kinds below get 1.
class EquipmentTokenInventoryResource final
    : public EquipmentResource<EquipmentTokenInventoryResource> {
public:
    QV_KIND(EquipmentTokenInventoryResource, "EquipmentTokens")
    static constexpr const char* PREFIX = "";
    using EquipmentResource::EquipmentResource;
    /// The gadget's display name.
    std::optional<std::string> GetLocalizedName() const override;
};

// Level, upgrade and availability of one gadget are separate entries told apart by prefix: gadget
// "g1" has "equipment_level_g1", "equipment_upgrades_g1" and "equipment_availabilities_g1".
class EquipmentLevelInventoryResource final
    : public EquipmentResource<EquipmentLevelInventoryResource> {
public:
    QV_KIND(EquipmentLevelInventoryResource, "EquipmentLevel")
    static constexpr const char* PREFIX = "equipment_level_";
    using EquipmentResource::EquipmentResource;
};

// The prefix is part of the stored id, so changing it would detach quantities already kept under
// the old id. The same goes for the other gadget kinds.
class EquipmentUpgradeInventoryResource final
    : public EquipmentResource<EquipmentUpgradeInventoryResource> {
public:
    QV_KIND(EquipmentUpgradeInventoryResource, "EquipmentUpgrade")
    static constexpr const char* PREFIX = "equipment_upgrades_";
    using EquipmentResource::EquipmentResource;
};

class EquipmentAvailabilityInventoryResource final
    : public EquipmentResource<EquipmentAvailabilityInventoryResource> {
public:
    QV_KIND(EquipmentAvailabilityInventoryResource, "EquipmentAvailability")
    static constexpr const char* PREFIX = "equipment_availabilities_";
    using EquipmentResource::EquipmentResource;
};

// ---- Collectibles and perks ---------------------------------------------------------------

class SkinInventoryResource final : public ResourceKind<SkinInventoryResource> {
public:
    QV_KIND(SkinInventoryResource, "Skin")
    SkinInventoryResource(std::string skinId, int32_t quantity);
    /// The skin's short name, or "error : " + id + " not found".
    std::optional<std::string> GetLocalizedName() const override;
    // A skin's id and its resource id are the same string, with no prefix. `SkinOwnedRequirement`
    // relies on this when it asks for the owned quantity by skin id.
    const std::string& SkinId() const { return _resourceId; }
};

// The analytics type equals the class name here, but it is a separate literal that does not follow
// a rename.
class EmojiInventoryResource final : public ResourceKind<EmojiInventoryResource> {
public:
    QV_KIND(EmojiInventoryResource, "EmojiInventoryResource")
    EmojiInventoryResource(std::string emojiId, int32_t quantity);
};

// Not final, unlike the other concrete kinds. A class derived from it inherits a `Clone` that
// makes a plain `CoachIconInventoryResource`, and an exact `typeid` test tells the two apart.
class CoachIconInventoryResource : public ResourceKind<CoachIconInventoryResource> {
public:
    QV_KIND(CoachIconInventoryResource, "CoachIcon")
    CoachIconInventoryResource(std::string resourceId, int32_t quantity);
    std::optional<std::string> GetLocalizedName() const override;
    // Not part of the shared interface, so a caller needs the concrete type to reach it.
    std::string GetLocalizedDescription() const;
};

class DioramaInventoryResource final : public ResourceKind<DioramaInventoryResource> {
public:
    QV_KIND(DioramaInventoryResource, "Diorama")
    DioramaInventoryResource(std::string resourceId, int32_t quantity);
    // Present but empty, as for referred friends, so testing for a missing value is not enough to
    // detect an unnamed diorama.
    std::optional<std::string> GetLocalizedName() const override { return std::string(); }
};

class IslandInventoryResource final : public ResourceKind<IslandInventoryResource> {
public:
    QV_KIND(IslandInventoryResource, "Island")
    IslandInventoryResource(std::string resourceId, int32_t quantity);
    // Empty and not missing, so callers have to check the text itself.
    std::optional<std::string> GetLocalizedName() const override { return std::string(); }
};

/// A perk of the VIP pass; quantity 1 when made.
class PerkInventoryResource final : public ResourceKind<PerkInventoryResource> {
public:
    // The constructor takes no quantity, but `SetQuantity` can still change it afterwards.
    QV_KIND(PerkInventoryResource, "Perk")
    explicit PerkInventoryResource(std::string perkId);
};

class PermaBoostInventoryResource final : public ResourceKind<PermaBoostInventoryResource> {
public:
    QV_KIND(PermaBoostInventoryResource, "PermaBoost")
    PermaBoostInventoryResource(std::string resourceId, int32_t quantity);
};

// ---- Events and dates ---------------------------------------------------------------------

class EventLevelInventoryResource final : public ResourceKind<EventLevelInventoryResource> {
public:
    QV_KIND(EventLevelInventoryResource, "EventLevel")
    EventLevelInventoryResource(std::string resourceId, int32_t quantity);
};

// Carries an icon id beside the resource id, so code that builds this kind needs both; the copy
// that `Clone` makes keeps the icon.
class EventPowerInventoryResource final : public ResourceKind<EventPowerInventoryResource> {
public:
    QV_KIND(EventPowerInventoryResource, "EventPower")
    EventPowerInventoryResource(std::string resourceId, int32_t quantity, std::string iconId);
    std::optional<std::string> GetLocalizedName() const override;
    const std::string& IconId() const { return _iconId; }

private:
    std::string _iconId;
};

/// A time stamp kept under "date_" ids.
template <class Self>
class DateResource : public ResourceKind<Self> {
public:
    // One analytics type for every date kind, so analytics can't tell them apart; `TypeName` still
    // does, as each derived class declares its own `TYPE_NAME`.
    std::string AnalyticsType() const override { return "Date"; }

protected:
    using ResourceKind<Self>::ResourceKind;
};

// The stamp travels as the quantity, an `int32_t`, so nothing above 2147483647 fits.
class LastEndEventDateResource final : public DateResource<LastEndEventDateResource> {
public:
    static constexpr std::string_view TYPE_NAME = "LastEndEventDateResource";
    LastEndEventDateResource(const std::string& eventId, int32_t quantity);
};

// Also made from an event id, but as a kind apart from the end date above, so the two stamps of an
// event can be told apart by type.
class LastTimeEventResetResource final : public DateResource<LastTimeEventResetResource> {
public:
    static constexpr std::string_view TYPE_NAME = "LastTimeEventResetResource";
    LastTimeEventResetResource(const std::string& eventId, int32_t quantity);
};

class LiveDailyGiftDateInventoryResource final
    : public DateResource<LiveDailyGiftDateInventoryResource> {
public:
    static constexpr std::string_view TYPE_NAME = "LiveDailyGiftDateInventoryResource";
    // A fixed id, unlike the two kinds above that are made from an event id: there is one such
    // stamp in total and not one per event.
    static constexpr const char* ID = "date_last_live_event_daily_gift";
    explicit LiveDailyGiftDateInventoryResource(int32_t quantity);
};

// ---- Loot-pool rewards --------------------------------------------------------------------

/// A reward drawn from the loot pool its id names when granted.
class MysteryInventoryResource final : public ResourceKind<MysteryInventoryResource>,
                                       public IRarityItem {
public:
    QV_KIND(MysteryInventoryResource, "MysteryInventoryResource")
    /// Asks `rarities` (may be null) for the rarity the id names.
    MysteryInventoryResource(std::string resourceId, int32_t quantity,
                             const RarityManager* rarities);
    // May be null when the id names no rarity, so callers have to check it.
    const Rarity* RarityLink() const override { return _rarity.Get(); }
    int32_t RaritySortOrder() const override;
    // Takes any `IRarityItem`, so a mystery reward can be ordered against a choosable one.
    int CompareTo(const IRarityItem* other) const override;
    /// The id without the rarity's id; empty without a rarity.
    const std::string& RarityItemType() const { return _rarityItemType; }

private:
    engine::Ref<Rarity> _rarity;
    std::string _rarityItemType;
};

/// A pair of rewards the player chooses from: "choosable_" + its loot pool.
class ChoosableInventoryResource final : public ResourceKind<ChoosableInventoryResource>,
                                         public IRarityItem {
public:
    QV_KIND(ChoosableInventoryResource, "ChoosableInventoryResource")
    ChoosableInventoryResource(std::string resourceId, int32_t quantity,
                               const RarityManager* rarities);
    // As for mystery rewards, null is possible and has to be handled.
    const Rarity* RarityLink() const override { return _rarity.Get(); }
    int32_t RaritySortOrder() const override;
    int CompareTo(const IRarityItem* other) const override;
    // The pool behind the prefix: `ChestPicker` makes these ids as "choosable_" + the pool, so
    // "choosable_p1" leads back to pool "p1".
    std::string LootpoolId() const;

private:
    engine::Ref<Rarity> _rarity;
};

// ---- Other kinds --------------------------------------------------------------------------

enum class MultiplierType : int32_t { Gadget = 0, SoftCurrency = 1, Training = 2 };

class MultiplierInventoryResource final : public ResourceKind<MultiplierInventoryResource> {
public:
    QV_KIND(MultiplierInventoryResource, "MultiplierInventoryResource")
    /// Always quantity 1.
    explicit MultiplierInventoryResource(std::string resourceId);
    /// The translation of the upper-cased id + "_NAME".
    std::optional<std::string> GetLocalizedName() const override;
    // No field holds the type, so it has to be worked out from the resource id. The enum is
    // separate from `gamedata::AdditionalMultiplierType`, which the league multipliers use.
    MultiplierType Type() const;
};

class VipInventoryResource final : public ResourceKind<VipInventoryResource> {
public:
    QV_KIND(VipInventoryResource, "Vip")
    static constexpr const char* ID = "vip_pass";
    explicit VipInventoryResource(int32_t quantity);
};

// The id is a dotted, mixed-case path, unlike the lower-case ids of the other kinds, so it must be
// matched exactly as written.
class WinStreakInventoryResource final : public ResourceKind<WinStreakInventoryResource> {
public:
    QV_KIND(WinStreakInventoryResource, "WinStreak")
    static constexpr const char* ID = "game.winstreak.winsCount";
    explicit WinStreakInventoryResource(int32_t quantity);
};

class LiveOpsPopupOpenCountResource final : public ResourceKind<LiveOpsPopupOpenCountResource> {
public:
    QV_KIND(LiveOpsPopupOpenCountResource, "LiveOpsPopupOpenCount")
    LiveOpsPopupOpenCountResource(const std::string& popupId, int32_t quantity);
    // Static, so the count of a popup can be looked up without making a resource first.
    static std::string GetResourceIdFromPopupId(const std::string& popupId);
};

/// Marks a grant as paid in the store: the purchase's goods come with one of these, which the
/// grant writes like any plain counter.
class StorePurchaseMarkerResource final : public ResourceKind<StorePurchaseMarkerResource> {
public:
    QV_KIND(StorePurchaseMarkerResource, "StorePurchase")
    static constexpr const char* ID = "store_purchase_count";
    // The default stands for one purchase. `explicit` keeps a bare number from turning into a
    // marker by accident.
    explicit StorePurchaseMarkerResource(int32_t quantity = 1);
};

/// The plain resource of every id without a kind of its own.
class DefaultInventoryResource final : public ResourceKind<DefaultInventoryResource> {
public:
    // Getting this kind back from an id means that no specific kind claimed it.
    // `GaugeRewardRoadElement::SetReward` uses that and ignores a cached reward of this kind.
    QV_KIND(DefaultInventoryResource, "Default")
    DefaultInventoryResource(std::string resourceId, int32_t quantity);
};

#undef QV_KIND

}  // namespace game
