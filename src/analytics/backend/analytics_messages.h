#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "engine/reflect/json.h"

namespace pellwick::analytics {
class UserEvent;
}

namespace pellwick::analytics::zemalytics {

/// The field names of the analytics back end's messages.
struct Keys {
    static constexpr std::string_view EVENT_NAME = "name";
    static constexpr std::string_view EVENT_VALUE = "value";
    static constexpr std::string_view PLATFORM = "platform";
    static constexpr std::string_view INTERNET_STATUS = "internet_status";
    static constexpr std::string_view TOOLBELT_VERSION = "toolbelt_version";
    static constexpr std::string_view ID = "id";
    static constexpr std::string_view APP_SLUG = "app_slug";
    static constexpr std::string_view SESSION_ID = "session_id";
    static constexpr std::string_view SESSION_NUMBER = "session_number";
    static constexpr std::string_view USER_ID = "user_id";
    static constexpr std::string_view DATE = "date";
    static constexpr std::string_view APP_VERSION = "app_version";
    static constexpr std::string_view APP_BUILD = "app_build";
    static constexpr std::string_view DEVICE_MODEL = "device_model";
    static constexpr std::string_view DEVICE_MEMORY_MB = "device_memory_mb";
    static constexpr std::string_view OS_VERSION = "os_version";
    static constexpr std::string_view INSTALLER_NAME = "installer_name";
    static constexpr std::string_view INSTALL_MODE = "install_mode";
    static constexpr std::string_view INSTALL_DATE = "install_date";
    static constexpr std::string_view INSTALL_VERSION = "install_version";
    static constexpr std::string_view CURRENT_VERSION = "current_version";

    /// The attributes that are never dropped when a message has too many.
    static bool IsProtected(std::string_view key);
};

/// A message model: its parameters become the message's data, its attributes the message's
/// attributes.
class IAnalyticsAttributes {
public:
    IAnalyticsAttributes() = default;
    // Declared, as the virtual destructor would otherwise turn every move of a message, into a
    // batch or as a batch grows, into a copy of all its attributes.
    IAnalyticsAttributes(const IAnalyticsAttributes&) = default;
    IAnalyticsAttributes(IAnalyticsAttributes&&) noexcept = default;
    IAnalyticsAttributes& operator=(const IAnalyticsAttributes&) = default;
    IAnalyticsAttributes& operator=(IAnalyticsAttributes&&) noexcept = default;
    virtual ~IAnalyticsAttributes() = default;
    AttributeList Parameters;
    AttributeList Attributes;
};

/// What the device and the application say about themselves in a message.
struct MessageContext {
    std::string defaultUserId;
    std::string temporarySessionId;
    std::string deviceId;
    std::string internetStatus = "NotReachable";
    bool isPellwicker = false;
};

/// What a message says of the application, which does not change while the game runs.
struct MessageApp {
    std::string slug;
    std::string version;
    std::string build;

    /// From the application's settings, or its built-in values without them; main thread.
    static MessageApp Current();
};

/// One event as the back end receives it; kept in the stored batches.
class AnalyticsEvent : public IAnalyticsAttributes {
public:
    AnalyticsEvent() = default;
    /// The record as the hub delivered it, with the adapter's defaults where it has gaps.
    AnalyticsEvent(const UserEvent& record, const MessageContext& context);
    /// The same with the application and the moment (UTC ticks) read beforehand: safe on any
    /// thread while no one changes the record.
    AnalyticsEvent(const UserEvent& record, const MessageContext& context, const MessageApp& app,
                   int64_t utcTicks);
};

/// The player's properties as one message.
class AnalyticsUserProperties : public IAnalyticsAttributes {
public:
    AnalyticsUserProperties(const AttributeList& properties, const AttributeList& attributes,
                            const MessageContext& context);
};

/// Turns models into the publish service's messages and request bodies.
class MessageWriter {
public:
    static constexpr size_t MaxAttributes = 97;
    static constexpr size_t MaxAttributeLength = 800;  // UTF-16 units

    /// {"attributes": {...}, "data": base64 of the data object's JSON}; drops from the model
    /// the data entries it leaves out.
    static engine::JsonValue GenerateMessageAttributesFromList(IAnalyticsAttributes& model);
    /// {"messages": [...]}.
    static std::string Body(const std::vector<engine::JsonValue>& messages);
    /// The one-off marker of a process start.
    static engine::JsonValue StartupMarker(const MessageContext& context);
};

/// Now in UTC as "yyyy-MM-dd'T'HH:mm:ss.ffff".
std::string MessageDate();
/// The same of a moment in UTC ticks.
std::string MessageDate(int64_t utcTicks);
std::string_view GetPlatform();
/// The package that installed the application; this build installs itself.
std::string GetInstallerName();

}  // namespace pellwick::analytics::zemalytics
