/*
 * Fills analytics models with the application's, device's and session's values, then writes them
 * as the JSON the publish service takes. A model starts as copies of the caller's two lists and
 * gets the missing fields in its constructor; MessageWriter then turns its parameters into base64
 * data and its attributes into a plain object, and Body wraps finished messages into one request.
 * The writer edits the model it is given, so a model's lists can be shorter after writing than
 * before. The startup marker skips the models and builds its message directly.
 */
#include "analytics/backend/analytics_messages.h"

#include <sys/utsname.h>

#include <algorithm>
#include <unordered_set>

#include "analytics/analytics_records.h"
#include "engine/base/device.h"
#include "engine/reflect/reflect.h"
#include "engine/text/base64.h"
#include "engine/text/guid.h"
#include "engine/text/utf.h"
#include "engine/time/clock.h"
#include "engine/time/date_time.h"
#include "extensions/versions.h"
#include "services/app_id/application_id.h"

namespace pellwick::analytics::zemalytics {

namespace {

using ParametersListExtensions::AddParameter;

MessageApp App() { return MessageApp::Current(); }

// Tests for the key first, so a date that came with the record stays and the moment is formatted
// only when it is needed.
void AddDateWhenAbsent(AttributeList& list, int64_t utcTicks) {
    if (!ParametersListExtensions::ContainsParameter(list, Keys::DATE)) {
        AddParameter(list, Keys::DATE, MessageDate(utcTicks), MODE::KEEP_NEW);
    }
}

// Lists and messages carry flags as text, so a flag reaches the back end as the string "True" or
// "False", not as a JSON boolean.
std::string Bool(bool value) { return value ? "True" : "False"; }

// Joins the kernel's name and release, as in "Linux 5.10.0". When uname fails, the bare name still
// gives the property a value that is not empty, and the writer would drop an empty one.
std::string OsVersion() {
    utsname name{};
    if (::uname(&name) != 0) return "Linux";
    return std::string(name.sysname) + " " + name.release;
}

// The machine field of uname is the hardware type, such as "aarch64", not a marketing name.
std::string DeviceModel() {
    utsname name{};
    if (::uname(&name) != 0) return "unknown";
    return name.machine;
}

}  // namespace

// Exact, case-sensitive match against the ten keys. Keys outside the list, app_version and
// app_build among them, may be dropped once a message has more than MaxAttributes attributes, so a
// new key the back end cannot do without has to be added here.
bool Keys::IsProtected(std::string_view key) {
    static constexpr std::string_view kProtected[] = {
        ID,         EVENT_NAME,     EVENT_VALUE, APP_SLUG, PLATFORM,
        SESSION_ID, SESSION_NUMBER, USER_ID,     DATE,     INSTALL_DATE};
    return std::find(std::begin(kProtected), std::end(kProtected), key) != std::end(kProtected);
}

std::string MessageDate() { return MessageDate(engine::Clock::UtcNowTicks()); }

std::string MessageDate(int64_t utcTicks) {
    // The quoted T is taken literally and ffff gives four digits of the second's fraction. The
    // text has no zone suffix, so a reader has to know that it is UTC.
    return engine::DateTime(utcTicks, engine::DateTimeKind::Utc)
        .ToString("yyyy-MM-dd'T'HH:mm:ss.ffff");
}

// Both branches turn the build number into decimal text, since the lists hold strings.
MessageApp MessageApp::Current() {
    if (const auto* settings = app_id::ApplicationIdSettings::Instance()) {
        return {settings->AppSlug(), settings->Version(), std::to_string(settings->BuildNumber())};
    }
    using Static = app_id::ApplicationIdStatic;
    return {Static::AppSlug(), Static::Version(), std::to_string(Static::BuildNumber())};
}

std::string_view GetPlatform() { return "android"; }

// The empty name never reaches a message's data, because the writer leaves out empty values.
std::string GetInstallerName() { return {}; }

// Reads the application and the clock here and hands them on. MessageApp::Current() belongs to the
// main thread, so this overload does too; other threads use the one below with values read
// earlier.
AnalyticsEvent::AnalyticsEvent(const UserEvent& record, const MessageContext& context)
    : AnalyticsEvent(record, context, App(), engine::Clock::UtcNowTicks()) {}

AnalyticsEvent::AnalyticsEvent(const UserEvent& record, const MessageContext& context,
                               const MessageApp& app, int64_t utcTicks) {
    // Both lists are copied, so the defaults added below leave the record as it was. The mode of
    // each call settles a clash: KEEP_EXISTING for defaults that yield to the record's own entry,
    // KEEP_NEW for values that replace it.
    Parameters = record.Parameters;
    Attributes = record.Attributes;
    AddParameter(Parameters, Keys::EVENT_NAME, record.Key, MODE::KEEP_NEW);
    AddParameter(Parameters, Keys::EVENT_VALUE, record.EventValue, MODE::KEEP_NEW);
    AddParameter(Parameters, Keys::USER_ID, context.defaultUserId, MODE::KEEP_EXISTING);
    AddParameter(Parameters, Keys::APP_SLUG, app.slug, MODE::KEEP_EXISTING);
    AddParameter(Parameters, Keys::SESSION_ID, context.temporarySessionId, MODE::KEEP_EXISTING);
    AddParameter(Parameters, Keys::SESSION_NUMBER, std::string("0"), MODE::KEEP_EXISTING);
    AddParameter(Parameters, Keys::APP_VERSION, app.version, MODE::KEEP_EXISTING);
    AddParameter(Parameters, Keys::APP_BUILD, app.build, MODE::KEEP_EXISTING);
    AddParameter(Parameters, EventParametersKeys::SYSTEM_SESSION_ID,
                 ProcessValues::SystemSessionId(), MODE::KEEP_EXISTING);
    AddParameter(Parameters, Keys::PLATFORM, std::string(GetPlatform()), MODE::KEEP_NEW);
    AddParameter(Parameters, Keys::INTERNET_STATUS, context.internetStatus, MODE::KEEP_NEW);
    // The same ticks serve the attributes further down, so when both lists lack a date they get an
    // identical one.
    AddDateWhenAbsent(Parameters, utcTicks);

    AddParameter(Attributes, Keys::EVENT_NAME, record.Key, MODE::KEEP_NEW);
    AddParameter(Attributes, Keys::APP_SLUG, app.slug, MODE::KEEP_EXISTING);
    AddParameter(Attributes, Keys::APP_VERSION, app.version, MODE::KEEP_EXISTING);
    AddParameter(Attributes, Keys::APP_BUILD, app.build, MODE::KEEP_EXISTING);
    AddParameter(Attributes, Keys::PLATFORM, std::string(GetPlatform()), MODE::KEEP_NEW);
    AddParameter(Attributes, EventParametersKeys::IS_PELLWICKER, Bool(context.isPellwicker),
                 MODE::KEEP_NEW);
    AddParameter(Attributes, Keys::TOOLBELT_VERSION,
                 std::string(coretoolbelt::ToolbeltCoreVersion::Version), MODE::KEEP_NEW);
    AddParameter(Attributes, Keys::ID, record.Id, MODE::KEEP_NEW);
    AddDateWhenAbsent(Attributes, utcTicks);

    // The same id goes into both lists, which lets the encoded data be matched with its message's
    // attributes.
    AddParameter(Parameters, Keys::ID, record.Id, MODE::KEEP_NEW);
    // Comes last so that it also covers the entries added above. The attributes are not filtered
    // here; the writer turns a null attribute into an empty string.
    ParametersListExtensions::RemoveNullValues(Parameters);
}

AnalyticsUserProperties::AnalyticsUserProperties(const AttributeList& properties,
                                                 const AttributeList& attributes,
                                                 const MessageContext& context) {
    Parameters = properties;
    Attributes = attributes;
    const MessageApp app = App();
    const std::string platform(GetPlatform());
    AddParameter(Parameters, Keys::PLATFORM, platform, MODE::KEEP_NEW);
    AddParameter(Parameters, Keys::DEVICE_MODEL, DeviceModel(), MODE::KEEP_NEW);
    AddParameter(Parameters, Keys::DEVICE_MEMORY_MB,
                 std::to_string(int64_t(engine::Device::SystemMemoryMB())), MODE::KEEP_NEW);
    AddParameter(Parameters, Keys::OS_VERSION, OsVersion(), MODE::KEEP_NEW);
    AddParameter(Parameters, Keys::INSTALL_MODE, std::string("Unknown"), MODE::KEEP_NEW);
    AddParameter(Parameters, Keys::INSTALLER_NAME, GetInstallerName(), MODE::KEEP_NEW);
    AddParameter(Parameters, Keys::CURRENT_VERSION, app.version, MODE::KEEP_NEW);
    // The fallback user here is the device id, whereas an event falls back to the context's
    // defaultUserId.
    AddParameter(Parameters, Keys::USER_ID, context.deviceId, MODE::KEEP_EXISTING);
    AddParameter(Parameters, Keys::APP_SLUG, app.slug, MODE::KEEP_EXISTING);
    // An install date the caller already knows is kept; otherwise the present moment stands in for
    // it.
    if (!ParametersListExtensions::ContainsParameter(Parameters, Keys::INSTALL_DATE)) {
        AddParameter(Parameters, Keys::INSTALL_DATE, MessageDate(), MODE::KEEP_NEW);
    }

    AddParameter(Attributes, Keys::APP_SLUG, app.slug, MODE::KEEP_EXISTING);
    AddParameter(Attributes, Keys::APP_VERSION, app.version, MODE::KEEP_EXISTING);
    AddParameter(Attributes, Keys::APP_BUILD, app.build, MODE::KEEP_EXISTING);
    AddParameter(Attributes, Keys::PLATFORM, platform, MODE::KEEP_NEW);
    AddParameter(Attributes, EventParametersKeys::IS_PELLWICKER, Bool(context.isPellwicker),
                 MODE::KEEP_NEW);
    AddParameter(Attributes, Keys::TOOLBELT_VERSION,
                 std::string(coretoolbelt::ToolbeltCoreVersion::Version), MODE::KEEP_NEW);
    if (!ParametersListExtensions::ContainsParameter(Attributes, Keys::INSTALL_DATE)) {
        AddParameter(Attributes, Keys::INSTALL_DATE, MessageDate(), MODE::KEEP_NEW);
    }
}

// Builds data first, then limits the attributes. A model without parameters uses its attributes as
// data too, and the erasing below then also removes entries from the attributes that are sent.
engine::JsonValue MessageWriter::GenerateMessageAttributesFromList(IAnalyticsAttributes& model) {
    AttributeList& source = model.Parameters.empty() ? model.Attributes : model.Parameters;
    // Walked from the last entry to the first: the earlier of two equal keys wins.
    std::vector<std::pair<std::string, std::string>> kept;
    std::unordered_set<std::string> seen;
    // Going backwards keeps the indexes still to be visited valid when an entry is erased. Null or
    // empty values, empty keys and keys starting with "custom_" go.
    for (size_t i = source.size(); i-- > 0;) {
        const AnalyticsAttribute& entry = source[i];
        if (!entry.Value || entry.Value->empty() || entry.Key.empty() ||
            entry.Key.starts_with("custom_")) {
            source.erase(source.begin() + std::ptrdiff_t(i));
            continue;
        }
        kept.emplace_back(entry.Key, *entry.Value);
    }
    engine::JsonValue data = engine::JsonValue::MakeObject();
    // kept is in reverse order, so walking it in reverse restores the list's order. For a=1, b="",
    // a=2 the loop above erases b and keeps a=2, a=1; here a=1 comes first and a=2 is skipped,
    // giving {"a":"1"}. The model still holds both.
    for (auto entry = kept.rbegin(); entry != kept.rend(); ++entry) {
        if (seen.insert(entry->first).second) data.Set(entry->first, entry->second);
    }

    AttributeList& attributes = model.Attributes;
    // Drops unprotected attributes from the end until 97 remain. With 100 attributes of which the
    // last is protected, index 99 stays and 98, 97 and 96 go. Protected ones are passed over, so
    // the loop can also end with more than 97.
    for (size_t i = attributes.size(); i-- > 0 && attributes.size() > MaxAttributes;) {
        if (!Keys::IsProtected(attributes[i].Key)) {
            attributes.erase(attributes.begin() + std::ptrdiff_t(i));
        }
    }
    engine::JsonValue attributesObject = engine::JsonValue::MakeObject();
    std::string trimmed;
    for (const AnalyticsAttribute& attribute : attributes) {
        std::string value = attribute.Value.value_or("");
        // Only the copy is cut; the model keeps the full value. The keys of cut values are joined
        // by semicolons, so cutting "a" and "b" gives "a;b".
        if (engine::Utf16Length(value) > MaxAttributeLength) {
            value = std::string(engine::Utf16Prefix(value, MaxAttributeLength));
            if (!trimmed.empty()) trimmed += ';';
            trimmed += attribute.Key;
        }
        attributesObject.Set(attribute.Key, std::move(value));
    }
    // Added after the limit was applied, so it can be a 98th attribute.
    if (!trimmed.empty()) attributesObject.Set("trimmed_attributes", trimmed);

    engine::JsonValue message = engine::JsonValue::MakeObject();
    message.Set("attributes", std::move(attributesObject));
    message.Set("data", engine::Base64Encode(data.Write()));
    return message;
}

// An empty vector still gives a valid body with an empty messages array.
std::string MessageWriter::Body(const std::vector<engine::JsonValue>& messages) {
    engine::JsonValue list = engine::JsonValue::MakeArray();
    for (const engine::JsonValue& message : messages) list.Push(message);
    engine::JsonValue body = engine::JsonValue::MakeObject();
    body.Set("messages", std::move(list));
    return body.Write();
}

engine::JsonValue MessageWriter::StartupMarker(const MessageContext& context) {
    const MessageApp app = App();
    engine::JsonValue attributes = engine::JsonValue::MakeObject();
    attributes.Set("name", "temporary_user_id_attribution");
    attributes.Set("app_slug", app.slug);
    attributes.Set("app_version", app.version);
    attributes.Set("app_build", app.build);
    attributes.Set("platform", std::string(GetPlatform()));
    attributes.Set("date", MessageDate());
    attributes.Set("id", engine::Guid::NewGuid().ToString("N"));
    attributes.Set("is_pellwicker", Bool(context.isPellwicker));
    // Data starts from the attributes, so both carry the same id and date. The user, session and
    // device fields are set on data alone.
    engine::JsonValue data = attributes;
    data.Set("system_session_id", ProcessValues::SystemSessionId());
    data.Set("user_id", context.defaultUserId);
    data.Set("is_fresh_install", Bool(ProcessValues::IsFreshInstall()));
    data.Set("session_id", context.temporarySessionId);
    data.Set("system_device_id", context.deviceId);
    data.Set("session_number", "0");
    engine::JsonValue message = engine::JsonValue::MakeObject();
    message.Set("attributes", std::move(attributes));
    message.Set("data", engine::Base64Encode(data.Write()));
    return message;
}

REGISTER_TYPE(AnalyticsAttribute) {
    type.FullName("Pellwick.AnalyticsCenter.AnalyticsAttribute")
        .Field("Key", &AnalyticsAttribute::Key)
        .Field("Value", &AnalyticsAttribute::Value);
}

REGISTER_TYPE(AnalyticsEvent) {
    type.FullName("Pellwick.Zemalytics.AnalyticsEvent")
        .Field("Parameters",
               static_cast<AttributeList AnalyticsEvent::*>(&AnalyticsEvent::Parameters))
        .Field("Attributes",
               static_cast<AttributeList AnalyticsEvent::*>(&AnalyticsEvent::Attributes));
}

}  // namespace pellwick::analytics::zemalytics
