/*
 * Builds, normalizes, prints and stores analytics records: play events, ad and store revenue,
 * conversions and player properties. A GetOne call obtains an event and passes it through the
 * shared Initialize, which writes the parameters as texts, makes the id and raises the per-name
 * count in the preferences; session and install values from ProcessValues follow. ToStored and
 * ReadStored mirror each other up the class chain, and FromStored picks the class by the stored
 * kind. Plain user events are reused through a per-thread list, while the other kinds are made
 * fresh. ProcessValues works out its two values once, under a mutex.
 */
#include "analytics/analytics_records.h"

#include <bit>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/text/format.h"
#include "engine/text/guid.h"
#include "engine/text/number_format.h"
#include "engine/time/clock.h"

namespace pellwick::analytics {

namespace {

using ParametersListExtensions::AddParameter;

constexpr std::string_view OccurrencePrefix = "event_occurence_";

// The preference that counts the events of `name`, in room kept on this thread.
const std::string& OccurrenceKey(std::string_view name) {
    // The prefix takes 16 of the 64 reserved characters, so a name of up to 48 fits without
    // growing the string.
    thread_local std::string key = [] {
        std::string made;
        made.reserve(64);
        return made;
    }();
    // Overwrites what the previous call on this thread returned. A caller must be done with one
    // key before asking for another, so a reference to it is not for keeping.
    key.assign(OccurrencePrefix);
    key += name;
    return key;
}

// Gives the float's bit pattern as an integer: 1.0f is 0x3F800000, so 1065353216. Zero is tested
// first because -0.0f equals 0 but has its sign bit set, and both should give 0.
int32_t FloatHash(float value) {
    if (value == 0) return 0;
    return std::bit_cast<int32_t>(value);
}

// The first part only varies the id; the GUID makes it unique. Its magnitude is written
// unsigned, so the one sum without a positive 32-bit absolute value still gives a number.
void MakeId(float time, const AttributeList& list, std::string& id) {
    // The list's address stands in for an identity, with its low three bits dropped and the rest
    // cut to 32 bits. A reused record has the same address again, so this number alone does not
    // tell two records apart.
    const auto identity = static_cast<int32_t>(reinterpret_cast<uintptr_t>(&list) >> 3);
    // Added as unsigned numbers because the sum may pass the 32-bit range: unsigned addition
    // wraps, while signed overflow is undefined.
    const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(FloatHash(time)) +
                                             static_cast<uint32_t>(identity));
    // Negating in unsigned arithmetic works for each negative sum: -5 is held as 4294967291, and 0
    // minus that wraps to 5. The lowest value, -2147483648, becomes 2147483648, which an int32_t
    // could not hold.
    const uint32_t magnitude =
        sum < 0 ? 0u - static_cast<uint32_t>(sum) : static_cast<uint32_t>(sum);
    id.assign(engine::FormatNumber(magnitude));
    id += '_';
    engine::Guid::NewGuid().AppendTo(id, "N");
}

// Made user events, kept on their thread to be made again once no one holds them: a record
// made in the room of an earlier one costs no allocation.
constexpr size_t kKeptUserEvents = 32;
// The parameters a record has room for from the start: the end of a race, the largest record
// the game sends, carries over a hundred.
constexpr size_t kParameterRoom = 128;

std::shared_ptr<UserEvent> KeptUserEvent() {
    // One list for each thread, so finding a free event takes no lock.
    thread_local std::vector<std::shared_ptr<UserEvent>> kept;
    for (const std::shared_ptr<UserEvent>& event : kept) {
        // A count of 1 means the list itself is the sole owner. An event that a provider or a
        // queue still holds has a higher count and is passed over, so its contents are not
        // rewritten under the holder.
        if (event.use_count() != 1) continue;
        event->Clear();
        return event;
    }
    auto event = std::make_shared<UserEvent>();
    // Once 32 events are kept and each is still held elsewhere, further ones are made and handed
    // out without being kept. They are freed when their last holder lets go, so a burst does not
    // make the list grow.
    if (kept.size() < kKeptUserEvents) {
        kept.reserve(kKeptUserEvents);
        kept.push_back(event);
    }
    return event;
}

// Writes a list as an array of pairs, such as [["level","3"],["mode",null]]. An array keeps the
// order and any repeated key, which an object keyed by name could not promise, and null keeps an
// absent value apart from an empty text.
engine::JsonValue StoredList(const AttributeList& list) {
    engine::JsonValue items = engine::JsonValue::MakeArray();
    for (const AnalyticsAttribute& attribute : list) {
        engine::JsonValue pair = engine::JsonValue::MakeArray();
        pair.Push(attribute.Key);
        pair.Push(attribute.Value ? engine::JsonValue(*attribute.Value) : engine::JsonValue());
        items.Push(std::move(pair));
    }
    return items;
}

// Being noreturn, it lets the readers below use a value straight after their check, with no
// further branch for the failed case.
[[noreturn]] void Malformed(std::string_view what) {
    throw std::runtime_error(std::string("stored analytics record: ") + std::string(what));
}

// The reference points into `stored` and is good for as long as that value lives unchanged. A
// missing member throws, so the readers built on this have no default to fall back on.
const engine::JsonValue& Member(const engine::JsonValue& stored, std::string_view key) {
    const engine::JsonValue* value = stored.Find(key);
    if (!value) Malformed(std::string("no \"") + std::string(key) + "\"");
    return *value;
}

std::string TextMember(const engine::JsonValue& stored, std::string_view key) {
    const engine::JsonValue& value = Member(stored, key);
    if (!value.IsString()) Malformed(std::string("\"") + std::string(key) + "\" is no text");
    return value.Text();
}

double NumberMember(const engine::JsonValue& stored, std::string_view key) {
    const engine::JsonValue& value = Member(stored, key);
    // Two cases end as no number: a value of another type, and a number for which AsDouble gives
    // nothing.
    const std::optional<double> number = value.IsNumber() ? value.AsDouble() : std::nullopt;
    if (!number) Malformed(std::string("\"") + std::string(key) + "\" is no number");
    return *number;
}

bool BoolMember(const engine::JsonValue& stored, std::string_view key) {
    const engine::JsonValue& value = Member(stored, key);
    if (!value.IsBool()) Malformed(std::string("\"") + std::string(key) + "\" is no truth value");
    return value.AsBool();
}

AttributeList ReadList(const engine::JsonValue& stored, std::string_view key) {
    const engine::JsonValue& items = Member(stored, key);
    if (!items.IsArray()) Malformed(std::string("\"") + std::string(key) + "\" is no list");
    AttributeList list;
    list.reserve(items.Size());
    for (const engine::JsonValue& pair : items.Items()) {
        // The size is tested before the elements are touched, so pair[0] and pair[1] exist when
        // they are read. The key must be text, while the value may be text or null, the two forms
        // StoredList writes. One bad entry refuses the whole list.
        if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsString() ||
            !(pair[1].IsString() || pair[1].IsNull())) {
            Malformed(std::string("an entry of \"") + std::string(key) + "\" is no key and value");
        }
        list.push_back({pair[0].Text(), pair[1].IsNull()
                                            ? std::nullopt
                                            : std::optional<std::string>(pair[1].Text())});
    }
    return list;
}

std::string Number(double value) { return engine::FormatNumber(value); }
std::string Number(float value) { return engine::FormatNumber(value); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// AnalyticsObject

void AnalyticsObject::Initialize(std::string_view name, const AnalyticsParameters* parameters,
                                 bool countOccurrence, const AnalyticsParameters* after) {
    Key.assign(name);
    // Taken before the id is made, since MakeId mixes this time into the id's first part.
    RealTimeSinceStartup = static_cast<float>(engine::Clock::UnscaledTime());
    // A reused record may still carry entries, so they are given back before new ones are
    // appended. The room reserved next covers the caller's parameters and the ones added later,
    // such as the occurrence, the session and the id.
    ParametersListExtensions::GiveBack(Parameters);
    Parameters.reserve(kParameterRoom);
    // Scratch text lent to InvariantText for one value after another, and kept on the thread so
    // that its capacity serves later records too.
    thread_local std::string text;
    const auto append = [&](const std::string& key, const ParamValue& value) {
        Parameters.push_back(
            ParametersListExtensions::TakeAttribute(key, InvariantText(value, text)));
    };
    if (parameters) {
        for (const auto& [key, value] : *parameters) append(key, value);
    }
    if (after) {
        // Keys are compared as the callers spelled them, before normalization. With `parameters`
        // {level: 3} and `after` {level: 5, mode: 1}, the record gets level 3 and then mode 1.
        // Without `parameters`, each entry of `after` is taken.
        for (const auto& [key, value] : *after) {
            if (!parameters || !parameters->contains(key)) append(key, value);
        }
    }
    MakeId(RealTimeSinceStartup, Parameters, Id);
    if (!countOccurrence) return;
    const std::string& preference = OccurrenceKey(name);
    // A name not counted before reads as 0, so its first event carries 1. The read here and the
    // write below are separate steps with no lock between them, which relies on records being made
    // on one thread.
    const int occurrence = engine::Preferences::GetInt(preference, 0) + 1;
    AddParameter(Parameters, EventParametersKeys::EVENT_OCC, occurrence, MODE::KEEP_NEW);
    engine::Preferences::SetInt(preference, occurrence);
}

void AnalyticsObject::Normalize(bool addId) {
    // Goes from the back because erasing shifts the entries behind the erased one. Of three
    // entries with the middle one absent, index 2 is converted, index 1 is erased, the old index 2
    // moves to 1 already converted, and index 0 comes next. Going forward would need the index
    // held back after an erase.
    for (size_t i = Parameters.size(); i-- > 0;) {
        if (!Parameters[i].Value) {
            Parameters.erase(Parameters.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Keys are converted one by one without comparing them, so two spellings that come out the
        // same remain as two entries.
        StringHarmonization::MakeLowerSnakeCase(Parameters[i].Key);
    }
    StringHarmonization::MakeLowerSnakeCase(Key);
    // Added after the loop, so this key is written exactly as EventParametersKeys gives it. The
    // flag below is set but not tested here: a caller that may meet a record twice has to look at
    // it first.
    if (addId) AddParameter(Parameters, EventParametersKeys::ID, Id, MODE::KEEP_NEW);
    HasBeenNormalized = true;
}

void AnalyticsObject::CopyTo(AnalyticsObject& other) const {
    // Initialize gives back the old parameters of `other` and also sets a new time and id, which
    // is why both are copied after this call and not before. Fields that subclasses add, such as
    // EventValue, are not carried over.
    other.Initialize(Key, nullptr, false);
    other.Parameters.insert(other.Parameters.end(), Parameters.begin(), Parameters.end());
    other.RealTimeSinceStartup = RealTimeSinceStartup;
    other.Id = Id;
}

// Puts the record back to its state before Initialize. A subclass that adds fields overrides this
// and calls its parent first; a field left out would show up in the next event made in the same
// room.
void AnalyticsObject::Clear() {
    ParametersListExtensions::GiveBack(Parameters);
    ParametersListExtensions::GiveBack(Attributes);
    Key.clear();
    Id.clear();
    RealTimeSinceStartup = 0;
    HasBeenNormalized = false;
}

std::string AnalyticsObject::GetParametersString() const {
    std::string text;
    for (const AnalyticsAttribute& attribute : Parameters) {
        if (!text.empty()) text += ", ";
        // An absent value prints like an empty one, as in "{level:3}, {mode:}", so this text is
        // for reading and cannot be turned back into a list.
        text += "{" + attribute.Key + ":" + attribute.Value.value_or("") + "}";
    }
    return text;
}

engine::JsonValue AnalyticsObject::ToStored() const {
    engine::JsonValue stored = engine::JsonValue::MakeObject();
    // Kind is virtual, so the concrete class is named even though this base version writes it.
    // FromStored compares that text, which makes the kind and the member names below a stored
    // format: renaming one leaves records saved earlier unreadable.
    stored.Set("kind", Kind());
    stored.Set("key", Key);
    stored.Set("id", Id);
    stored.Set("time", static_cast<double>(RealTimeSinceStartup));
    stored.Set("normalized", HasBeenNormalized);
    stored.Set("parameters", StoredList(Parameters));
    stored.Set("attributes", StoredList(Attributes));
    return stored;
}

// Each member is required and checked for its type. The first one that fails throws, leaving the
// record partly filled, and FromStored then lets go of it with the exception.
void AnalyticsObject::ReadStored(const engine::JsonValue& stored) {
    Key = TextMember(stored, "key");
    Id = TextMember(stored, "id");
    RealTimeSinceStartup = static_cast<float>(NumberMember(stored, "time"));
    HasBeenNormalized = BoolMember(stored, "normalized");
    Parameters = ReadList(stored, "parameters");
    Attributes = ReadList(stored, "attributes");
}

std::shared_ptr<AnalyticsObject> AnalyticsObject::FromStored(const engine::JsonValue& stored) {
    if (!stored.IsObject()) Malformed("not an object");
    const std::string kind = TextMember(stored, "kind");
    std::shared_ptr<AnalyticsObject> record;
    // Each text here must equal what that class returns from Kind, so a new record class needs a
    // branch of its own. UserProperties is made through Unset because its default constructor
    // would raise the stored count, and reading a record back is not a new occurrence.
    if (kind == "UserEvent")
        record = std::make_shared<UserEvent>();
    else if (kind == "AdRevenueEvent")
        record = std::make_shared<AdRevenueEvent>();
    else if (kind == "IapRevenueEvent")
        record = std::make_shared<IapRevenueEvent>();
    else if (kind == "ConversionEvent")
        record = std::make_shared<ConversionEvent>();
    else if (kind == "UserProperties")
        record = std::make_shared<UserProperties>(UserProperties::Unset{});
    else
        Malformed("unknown kind \"" + kind + "\"");
    // Called through the base pointer but virtual, so the subclass reads its own members after its
    // parent's.
    record->ReadStored(stored);
    return record;
}

// ---------------------------------------------------------------------------------------------
// UserEvent

void UserEvent::InitializeUserEvent(std::string_view name, float value,
                                    const AnalyticsParameters* parameters,
                                    const AnalyticsParameters* after) {
    // Has to come first, since it gives back the record's old parameters. The order that results
    // is the caller's parameters, those of `after`, the occurrence, the session id and the install
    // flag.
    Initialize(name, parameters, true, after);
    EventValue = value;
    AddParameter(Parameters, EventParametersKeys::SYSTEM_SESSION_ID,
                 ProcessValues::SystemSessionId(), MODE::KEEP_NEW);
    AddParameter(Parameters, EventParametersKeys::IS_FRESH_INSTALL, ProcessValues::IsFreshInstall(),
                 MODE::KEEP_NEW);
}

std::shared_ptr<UserEvent> UserEvent::GetOne(std::string_view eventName, float value,
                                             const AnalyticsParameters* parameters,
                                             const AnalyticsParameters* after) {
    // The event may be one used before, already cleared by KeptUserEvent. The caller keeps it from
    // being reused by holding the pointer, so a plain reference must not outlast the last shared
    // one.
    std::shared_ptr<UserEvent> event = KeptUserEvent();
    event->InitializeUserEvent(eventName, value, parameters, after);
    return event;
}

void UserEvent::MakeRoomForCount(std::string_view eventName) {
    // Uses the same key as the count itself. The name must be spelled as in the later event,
    // because the key is built before any normalization.
    engine::Preferences::MakeRoomFor(OccurrenceKey(eventName));
}

std::shared_ptr<UserEvent> UserEvent::Clone() const {
    // Made apart from the kept events and without Initialize, so nothing is counted and the id
    // stays the same. Attributes start empty and HasBeenNormalized starts false, whatever the
    // source holds.
    auto copy = std::make_shared<UserEvent>();
    copy->Key = Key;
    copy->RealTimeSinceStartup = RealTimeSinceStartup;
    copy->Id = Id;
    copy->EventValue = EventValue;
    copy->Parameters = Parameters;
    return copy;
}

void UserEvent::Clear() {
    AnalyticsObject::Clear();
    EventValue = 0;
}

std::string UserEvent::ToString() const {
    return engine::Format(
        "UserEvent with eventName \"{0}\", value \"{1}\", real time since startup \"{2}\" and "
        "parameters [{3}].",
        Key, Number(EventValue), Number(RealTimeSinceStartup), GetParametersString());
}

engine::JsonValue UserEvent::ToStored() const {
    engine::JsonValue stored = AnalyticsObject::ToStored();
    stored.Set("value", static_cast<double>(EventValue));
    return stored;
}

// The parent reads first, as the parent also writes first in ToStored. The float was widened to
// double for storing, which is exact, so narrowing it here gives the same value back.
void UserEvent::ReadStored(const engine::JsonValue& stored) {
    AnalyticsObject::ReadStored(stored);
    EventValue = static_cast<float>(NumberMember(stored, "value"));
}

// ---------------------------------------------------------------------------------------------
// AdRevenueEvent

std::shared_ptr<AdRevenueEvent> AdRevenueEvent::GetOne(
    std::string_view eventName, std::string_view mediationName, double revenue,
    std::string_view currency, std::string_view networkName, std::string_view adUnitIdentifier,
    std::string_view placement, const AnalyticsParameters* parameters) {
    auto event = std::make_shared<AdRevenueEvent>();
    // EventValue is a float and holds about seven significant digits. The full double is kept
    // apart in Revenue, which matters for the tiny sums a single ad may bring.
    event->InitializeUserEvent(eventName, static_cast<float>(revenue), parameters);
    event->MediationName = std::string(mediationName);
    event->Revenue = revenue;
    event->Currency = std::string(currency);
    event->NetworkName = std::string(networkName);
    event->AdUnitIdentifier = std::string(adUnitIdentifier);
    event->Placement = std::string(placement);
    return event;
}

void AdRevenueEvent::Clear() {
    UserEvent::Clear();
    MediationName.clear();
    Revenue = 0;
    Currency.clear();
    NetworkName.clear();
    AdUnitIdentifier.clear();
    Placement.clear();
}

std::string AdRevenueEvent::ToString() const {
    return engine::Format(
        "AdRevenueEvent with eventName \"{0}\", revenue \"{1}\", currency \"{2}\", real time since "
        "startup \"{3}\" and parameters [{4}].",
        Key, Number(Revenue), Currency, Number(RealTimeSinceStartup), GetParametersString());
}

engine::JsonValue AdRevenueEvent::ToStored() const {
    engine::JsonValue stored = UserEvent::ToStored();
    stored.Set("mediation_name", MediationName);
    stored.Set("revenue", Revenue);
    stored.Set("currency", Currency);
    stored.Set("network_name", NetworkName);
    stored.Set("ad_unit_identifier", AdUnitIdentifier);
    stored.Set("placement", Placement);
    return stored;
}

// Reads each member that ToStored writes and has no defaults. A field added to both would make
// records already in the store fail here, unless its absence is allowed for.
void AdRevenueEvent::ReadStored(const engine::JsonValue& stored) {
    UserEvent::ReadStored(stored);
    MediationName = TextMember(stored, "mediation_name");
    Revenue = NumberMember(stored, "revenue");
    Currency = TextMember(stored, "currency");
    NetworkName = TextMember(stored, "network_name");
    AdUnitIdentifier = TextMember(stored, "ad_unit_identifier");
    Placement = TextMember(stored, "placement");
}

// ---------------------------------------------------------------------------------------------
// IapRevenueEvent

std::shared_ptr<IapRevenueEvent> IapRevenueEvent::GetOne(
    std::string_view transactionId, std::string_view orderId, std::string_view funnelId,
    std::string_view productId, std::string_view location, int32_t quantity,
    std::string_view currency, bool s2sAdjustRevenue, double unitPrice, float revenue, float iapLtv,
    const AnalyticsParameters* parameters) {
    auto event = std::make_shared<IapRevenueEvent>();
    // The value is the total, not the price of one: a unit price of 4.99 and a quantity of 3 give
    // 14.97. The product is worked out in double and narrowed to float last. Revenue is a figure
    // of its own, passed in by the caller.
    event->InitializeUserEvent("succeed purchase", static_cast<float>(unitPrice * quantity),
                               parameters);
    event->TransactionId = std::string(transactionId);
    event->OrderId = std::string(orderId);
    event->FunnelId = std::string(funnelId);
    event->ProductId = std::string(productId);
    event->Location = std::string(location);
    event->UnitPrice = unitPrice;
    event->Quantity = quantity;
    event->Currency = std::string(currency);
    event->S2SAdjustRevenue = s2sAdjustRevenue;
    event->Revenue = revenue;
    event->IapLtv = iapLtv;
    return event;
}

std::string IapRevenueEvent::UnitPriceString() const { return engine::FormatNumber(UnitPrice); }
std::string IapRevenueEvent::QuantityString() const { return engine::FormatNumber(Quantity); }

void IapRevenueEvent::Clear() {
    UserEvent::Clear();
    TransactionId.clear();
    OrderId.clear();
    FunnelId.clear();
    ProductId.clear();
    Location.clear();
    UnitPrice = 0;
    Quantity = 0;
    Currency.clear();
    S2SAdjustRevenue = false;
    Revenue = 0;
    IapLtv = 0;
}

// The figure printed as revenue is Price(), the unit price times the quantity in double, and not
// the Revenue field.
std::string IapRevenueEvent::ToString() const {
    return engine::Format(
        "IapRevenueEvent with eventName \"{0}\", revenue \"{1}\", currency \"{2}\", real time "
        "since startup \"{3}\" and parameters [{4}].",
        Key, Number(Price()), Currency, Number(RealTimeSinceStartup), GetParametersString());
}

engine::JsonValue IapRevenueEvent::ToStored() const {
    engine::JsonValue stored = UserEvent::ToStored();
    stored.Set("transaction_id", TransactionId);
    stored.Set("order_id", OrderId);
    stored.Set("funnel_id", FunnelId);
    stored.Set("product_id", ProductId);
    stored.Set("location", Location);
    stored.Set("unit_price", UnitPrice);
    stored.Set("quantity", Quantity);
    stored.Set("currency", Currency);
    stored.Set("s2s_revenue", S2SAdjustRevenue);
    stored.Set("revenue", static_cast<double>(Revenue));
    stored.Set("iap_ltv", static_cast<double>(IapLtv));
    return stored;
}

void IapRevenueEvent::ReadStored(const engine::JsonValue& stored) {
    UserEvent::ReadStored(stored);
    TransactionId = TextMember(stored, "transaction_id");
    OrderId = TextMember(stored, "order_id");
    FunnelId = TextMember(stored, "funnel_id");
    ProductId = TextMember(stored, "product_id");
    Location = TextMember(stored, "location");
    UnitPrice = NumberMember(stored, "unit_price");
    // JSON numbers are read as double, which holds each 32-bit integer exactly, so the quantity
    // comes back unchanged.
    Quantity = static_cast<int32_t>(NumberMember(stored, "quantity"));
    Currency = TextMember(stored, "currency");
    S2SAdjustRevenue = BoolMember(stored, "s2s_revenue");
    Revenue = static_cast<float>(NumberMember(stored, "revenue"));
    IapLtv = static_cast<float>(NumberMember(stored, "iap_ltv"));
}

// ---------------------------------------------------------------------------------------------
// ConversionEvent

std::shared_ptr<ConversionEvent> ConversionEvent::GetOne(std::string_view adjustEventToken,
                                                         std::string_view eventName,
                                                         const AnalyticsParameters* parameters) {
    auto event = std::make_shared<ConversionEvent>();
    // Every conversion shares this record name and therefore one occurrence count. What tells them
    // apart is EventName, stored as "event_name" beside the record's own "key".
    event->InitializeUserEvent("sent_conversion_event", 1, parameters);
    event->AdjustEventToken = std::string(adjustEventToken);
    event->EventName = std::string(eventName);
    return event;
}

void ConversionEvent::Clear() {
    UserEvent::Clear();
    AdjustEventToken.clear();
    EventName.clear();
}

std::string ConversionEvent::ToString() const {
    return engine::Format(
        "ConversionEvent with eventName \"{0}\", adjustEventToken \"{1}\", real time since "
        "startup \"{2}\" and parameters [{3}].",
        Key, AdjustEventToken, Number(RealTimeSinceStartup), GetParametersString());
}

engine::JsonValue ConversionEvent::ToStored() const {
    engine::JsonValue stored = UserEvent::ToStored();
    stored.Set("adjust_event_token", AdjustEventToken);
    stored.Set("event_name", EventName);
    return stored;
}

void ConversionEvent::ReadStored(const engine::JsonValue& stored) {
    UserEvent::ReadStored(stored);
    AdjustEventToken = TextMember(stored, "adjust_event_token");
    EventName = TextMember(stored, "event_name");
}

// ---------------------------------------------------------------------------------------------
// UserProperties

UserProperties::UserProperties() { Initialize("user_properties", nullptr, true); }

std::string UserProperties::ToString() const {
    return "UserProperties with values : \"" + GetParametersString() + "\".";
}

// ---------------------------------------------------------------------------------------------
// ProcessValues

namespace {

// Guards both values below. Each is empty until its first read and then stays as it was, so
// threads that ask at the same moment get the same answer.
std::mutex processLock;
std::optional<std::string> sessionId;
std::optional<bool> freshInstall;

}  // namespace

// The reference is used after the lock is released. That works because the text is not changed
// once made, except by ResetForTests, after which a reference taken earlier must not be used.
const std::string& ProcessValues::SystemSessionId() {
    std::lock_guard lock(processLock);
    if (!sessionId) {
        // Ticks are counted from the clock's own start, so the Unix epoch is subtracted before
        // dividing. The integer division drops the part of a second, and 1700000000 seconds give
        // an id that starts with "1700000000_".
        const int64_t seconds = (engine::Clock::UtcNowTicks() - engine::Clock::UnixEpochTicks) /
                                engine::Clock::TicksPerSecond;
        sessionId = engine::FormatNumber(seconds) + "_" + engine::Guid::NewGuid().ToString("N");
    }
    return *sessionId;
}

bool ProcessValues::IsFreshInstall() {
    std::lock_guard lock(processLock);
    if (!freshInstall) {
        // Without a data folder nothing was ever saved here.
        std::error_code error;
        // The order matters: the path is asked for just when the folder is open. With an error
        // code passed, exists reports a failed look-up as false instead of throwing, so that case
        // also counts as a fresh install. The answer is kept, and stays true after the store makes
        // its folder.
        freshInstall =
            !engine::DataFolder::IsOpen() ||
            !std::filesystem::exists(engine::DataFolder::Path() / LocalStoreFolder, error);
    }
    return *freshInstall;
}

void ProcessValues::ResetForTests() {
    std::lock_guard lock(processLock);
    sessionId.reset();
    freshInstall.reset();
}

}  // namespace pellwick::analytics
