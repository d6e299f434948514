#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "analytics/analytics_parameters.h"
#include "engine/reflect/json.h"

namespace pellwick::analytics {

/// The base of every analytics record: a name, its parameters in order, transport attributes, an
/// id fixed at creation and the real time it was made. Records are shared: the hub hands the same
/// record to every provider and never resets it, so a provider may keep what it received (by
/// `shared_from_this`, for a record the hub holds) and read it on a worker. Made on the main
/// thread; once delivered, no one changes it.
class AnalyticsObject : public std::enable_shared_from_this<AnalyticsObject> {
public:
    virtual ~AnalyticsObject() = default;

    std::string Key;
    AttributeList Parameters;
    /// Extra attributes for transport; empty at creation.
    AttributeList Attributes;
    std::string Id;
    /// Engine real time in seconds since start at creation.
    float RealTimeSinceStartup = 0;
    bool HasBeenNormalized = false;

    /// Sets the name, appends `parameters` in order (no duplicate check) and then the entries of
    /// `after` whose keys `parameters` does not hold, makes the id and, when `countOccurrence`,
    /// raises and stores this device's count of events of that name (kept per name as the caller
    /// spelled it) and adds it as "occurence".
    void Initialize(std::string_view name, const AnalyticsParameters* parameters,
                    bool countOccurrence, const AnalyticsParameters* after = nullptr);
    /// Drops absent parameters, makes keys and name lower snake case and, when `addId`, adds "id".
    /// Runs once; the flag tells callers it ran.
    void Normalize(bool addId);
    /// `other` becomes a copy of this record's name, time, id and parameters, with its own
    /// attributes; its occurrence is not counted.
    virtual void CopyTo(AnalyticsObject& other) const;
    virtual void Clear();
    virtual std::string ToString() const = 0;
    /// "{key:value}, {key:value}".
    std::string GetParametersString() const;

    /// The record as it is kept in the local store until delivered.
    virtual engine::JsonValue ToStored() const;
    /// Reads what `ToStored` wrote, of any record kind; throws std::runtime_error naming what is
    /// malformed.
    static std::shared_ptr<AnalyticsObject> FromStored(const engine::JsonValue& stored);

protected:
    virtual std::string_view Kind() const = 0;
    virtual void ReadStored(const engine::JsonValue& stored);
};

/// A fact of play: a name, a value and parameters, stamped with the session and install.
class UserEvent : public AnalyticsObject {
public:
    float EventValue = 0;

    /// `after`'s entries follow those of `parameters`, never over them.
    static std::shared_ptr<UserEvent> GetOne(std::string_view eventName, float value,
                                             const AnalyticsParameters* parameters = nullptr,
                                             const AnalyticsParameters* after = nullptr);
    /// Makes ahead the room that counting the first event of this name takes (the count is kept
    /// per name between runs), for a sender whose first event of the name comes in a frame that
    /// must not allocate. Counts nothing; a name already counted needs no room.
    static void MakeRoomForCount(std::string_view eventName);
    /// A new event with the same name, time, id, value and parameter texts.
    std::shared_ptr<UserEvent> Clone() const;

    void Clear() override;
    std::string ToString() const override;
    engine::JsonValue ToStored() const override;

protected:
    void InitializeUserEvent(std::string_view name, float value,
                             const AnalyticsParameters* parameters,
                             const AnalyticsParameters* after = nullptr);
    std::string_view Kind() const override { return "UserEvent"; }
    void ReadStored(const engine::JsonValue& stored) override;
};

/// The revenue of one ad shown.
class AdRevenueEvent : public UserEvent {
public:
    std::string MediationName;
    double Revenue = 0;
    std::string Currency;
    std::string NetworkName;
    std::string AdUnitIdentifier;
    std::string Placement;

    static std::shared_ptr<AdRevenueEvent> GetOne(
        std::string_view eventName, std::string_view mediationName, double revenue,
        std::string_view currency, std::string_view networkName, std::string_view adUnitIdentifier,
        std::string_view placement, const AnalyticsParameters* parameters = nullptr);
    void Clear() override;
    std::string ToString() const override;
    engine::JsonValue ToStored() const override;

protected:
    std::string_view Kind() const override { return "AdRevenueEvent"; }
    void ReadStored(const engine::JsonValue& stored) override;
};

/// One store purchase, named "succeed purchase"; its value is the unit price times the quantity.
class IapRevenueEvent : public UserEvent {
public:
    std::string TransactionId;
    std::string OrderId;
    std::string FunnelId;
    std::string ProductId;
    std::string Location;
    double UnitPrice = 0;
    int32_t Quantity = 0;
    std::string Currency;
    bool S2SAdjustRevenue = false;
    float Revenue = 0;
    float IapLtv = 0;

    static std::shared_ptr<IapRevenueEvent> GetOne(
        std::string_view transactionId, std::string_view orderId, std::string_view funnelId,
        std::string_view productId, std::string_view location, int32_t quantity,
        std::string_view currency, bool s2sAdjustRevenue, double unitPrice, float revenue,
        float iapLtv, const AnalyticsParameters* parameters = nullptr);

    double Price() const { return UnitPrice * Quantity; }
    std::string UnitPriceString() const;
    std::string QuantityString() const;

    void Clear() override;
    std::string ToString() const override;
    engine::JsonValue ToStored() const override;

protected:
    std::string_view Kind() const override { return "IapRevenueEvent"; }
    void ReadStored(const engine::JsonValue& stored) override;
};

/// A once-reached conversion milestone, named "sent_conversion_event", value 1.
class ConversionEvent : public UserEvent {
public:
    /// The attribution partner's token for the milestone.
    std::string AdjustEventToken;
    /// The conversion's own name.
    std::string EventName;

    static std::shared_ptr<ConversionEvent> GetOne(std::string_view adjustEventToken,
                                                   std::string_view eventName,
                                                   const AnalyticsParameters* parameters = nullptr);
    void Clear() override;
    std::string ToString() const override;
    engine::JsonValue ToStored() const override;

protected:
    std::string_view Kind() const override { return "ConversionEvent"; }
    void ReadStored(const engine::JsonValue& stored) override;
};

/// The player's properties, named "user_properties"; making one counts one occurrence.
class UserProperties : public AnalyticsObject {
public:
    UserProperties();
    /// A record not yet initialised, for reading a stored one back.
    struct Unset {};
    explicit UserProperties(Unset) {}

    std::string ToString() const override;

protected:
    std::string_view Kind() const override { return "UserProperties"; }
};

/// The two values every user event carries, fixed for the life of the process.
class ProcessValues {
public:
    /// Unix seconds at first read, "_", and a new GUID of 32 digits.
    static const std::string& SystemSessionId();
    /// True when, at first read, the local store's folder did not exist yet: the first launch
    /// after installing. Read early in start-up, before the store first writes.
    static bool IsFreshInstall();
    /// The local store's folder under the data folder.
    static constexpr const char* LocalStoreFolder = "DataCacheLocal";

    /// Forgets both values (tests that play a second launch).
    static void ResetForTests();
};

}  // namespace pellwick::analytics
