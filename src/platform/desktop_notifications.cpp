/*
 * Shows notifications through the freedesktop server on a D-Bus session bus, or writes them to the
 * log while there is no connection. `Open` picks the address and starts a `BusAttempt`; `Settle`,
 * run first by the calls that need to know the outcome, takes over the finished connection or
 * gives the bus up for good. Signals from the server are read only when `TakeActivations` calls
 * `Poll`, which turns clicks into activations and closings into removals from the shown list. The
 * base class keeps both lists behind one mutex, for the bus and the log form alike.
 */
#include "platform/desktop_notifications.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "engine/base/log.h"
#include "engine/time/clock.h"
#include "platform/session_bus.h"

namespace platform {
namespace {

constexpr const char* kEmitter = "Notifications";
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr int kCallTimeoutMilliseconds = 2000;
// How long the connect, made on a thread of its own, may take before the notifications give up
// the bus for the log: the library waits without end on a bus that accepts and never answers.
constexpr std::chrono::seconds kConnectTimeout{3};

// Set by the base constructor and cleared by the destructor of the same object; it owns nothing.
DesktopNotifications* current = nullptr;

/// libdbus refuses text that is not UTF-8, and servers read the body as markup: both are
/// made safe here, whatever the caller passes.
std::string ValidText(const std::string& text) {
    if (dbus_validate_utf8(text.c_str(), nullptr)) return text;
    std::string cleaned;
    for (const char c : text) cleaned += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    return cleaned;
}

std::string EscapedMarkup(const std::string& text) {
    std::string escaped;
    // Each input character is looked at once, so the "&" of an inserted entity is not escaped
    // again: "a<b & c" becomes "a&lt;b &amp; c".
    for (const char c : ValidText(text)) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

/// A private connection to the bus whose notification server answers, or null.
DBusConnection* ConnectToServer(const std::string& address) {
    // This runs on the attempt's thread, so the blocking call below does not hold up a frame. The
    // caller owns the connection returned and has to end it with `CloseBusConnection`.
    DBusConnection* connection = OpenBusConnection(address);
    if (!connection) return nullptr;
    DBusError error;
    dbus_error_init(&error);
    // Asking the server who it is also starts it on a bus that starts services on demand.
    DBusMessage* call =
        dbus_message_new_method_call(kService, kPath, kInterface, "GetServerInformation");
    DBusMessage* reply = call ? dbus_connection_send_with_reply_and_block(
                                    connection, call, kCallTimeoutMilliseconds, &error)
                              : nullptr;
    if (call) dbus_message_unref(call);
    if (!reply) {
        dbus_error_free(&error);
        CloseBusConnection(connection);
        return nullptr;
    }
    dbus_message_unref(reply);
    const std::string match = std::string("type='signal',interface='") + kInterface + "'";
    // With no error argument libdbus only queues the match and does not wait for the bus to
    // confirm it, so the flush is what sends it out. Without the match, the click and close
    // signals that `Poll` looks for would not be delivered by the bus.
    dbus_bus_add_match(connection, match.c_str(), nullptr);
    dbus_connection_flush(connection);
    return connection;
}

/// The notification server on a bus, through a private connection of our own that a thread of
/// its own makes; until it is made, and for good when it fails or takes too long, the
/// notifications only go to the log.
class Notifications final : public DesktopNotifications {
public:
    /// Without an address, the log alone.
    explicit Notifications(std::optional<std::string> address) {
        if (!address) {
            engine::Log::Info("no notification server: notifications go to the log", kEmitter);
            return;
        }
        // Both start times are taken before the attempt begins, so `Settle` measures the whole
        // wait. The address is copied into the job because the parameter is gone once the
        // constructor returns.
        _started = std::chrono::steady_clock::now();
        _startedGameTime = engine::Clock::UnscaledTime();
        _attempt =
            std::make_unique<BusAttempt>([address = *address] { return ConnectToServer(address); });
    }
    ~Notifications() override {
        if (_connection) CloseBusConnection(_connection);
    }

    std::optional<uint32_t> Show(const DesktopNotification& notification) override {
        Settle();
        if (!_connection) {
            // Log ids are counted here from 1, since no server assigns them. They enter the shown
            // list like server ids, so `LatestShown` and `Close` work without a bus.
            const uint32_t id = ++_lastLoggedId;
            engine::Log::Info("showed #" + std::to_string(id) + " \"" + notification.title +
                                  "\": " + notification.body,
                              kEmitter);
            NoteShown(id);
            return id;
        }
        return ShowOnBus(notification);
    }

    void Close(uint32_t id) override {
        Settle();
        // The id leaves the shown list at once, without waiting for the server. When the server's
        // own `NotificationClosed` signal arrives later, removing the id again changes nothing.
        NoteClosed(id);
        if (!_connection) {
            engine::Log::Info("withdrew #" + std::to_string(id), kEmitter);
            return;
        }
        DBusMessage* call =
            dbus_message_new_method_call(kService, kPath, kInterface, "CloseNotification");
        if (!call) return;
        const dbus_uint32_t value = id;
        dbus_message_append_args(call, DBUS_TYPE_UINT32, &value, DBUS_TYPE_INVALID);
        // No answer is wanted, so the server need not send one and an error about an unknown id is
        // not reported back.
        dbus_message_set_no_reply(call, TRUE);
        dbus_connection_send(_connection, call, nullptr);
        dbus_connection_flush(_connection);
        dbus_message_unref(call);
    }

    bool OnBus() const override {
        Settle();
        return _connection != nullptr;
    }

    bool Connecting() const override {
        Settle();
        return _attempt != nullptr;
    }

protected:
    void Poll() override {
        Settle();
        if (!_connection) return;
        // A timeout of 0 moves only the bytes that are ready now, so polling does not wait for the
        // server.
        dbus_connection_read_write(_connection, 0);
        // Each popped message belongs to this loop and is released at its end, whatever its kind.
        // The `action` text points into the message, so it must be used before that release.
        while (DBusMessage* message = dbus_connection_pop_message(_connection)) {
            dbus_uint32_t id = 0;
            if (dbus_message_is_signal(message, kInterface, "ActionInvoked")) {
                const char* action = nullptr;
                // Only "default" counts as a click; it is the one action key that `ShowOnBus`
                // offers. A signal with other argument types is skipped.
                if (dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_STRING,
                                          &action, DBUS_TYPE_INVALID) &&
                    std::string_view(action) == "default") {
                    ReportActivation(id);
                }
            } else if (dbus_message_is_signal(message, kInterface, "NotificationClosed")) {
                if (dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &id,
                                          DBUS_TYPE_INVALID)) {
                    NoteClosed(id);
                }
            }
            dbus_message_unref(message);
        }
    }

private:
    /// Takes the connection once the thread made it, or gives the bus up for the log once it
    /// failed or took too long; says which, once.
    void Settle() const {
        // No attempt means the outcome is already decided, or there was no address to begin with.
        // This makes repeated calls cheap and keeps the outcome from being logged twice.
        if (!_attempt) return;
        switch (_attempt->Wait()) {
            case BusAttempt::State::Connected:
                _connection = _attempt->Take();
                engine::Log::Info("using the session bus's notification server", kEmitter);
                break;
            case BusAttempt::State::Failed:
                engine::Log::Info("no notification server: notifications go to the log", kEmitter);
                break;
            // Waiting goes on only while both clocks are below 3 seconds. If simulated frames have
            // moved the game clock by 3 seconds after 1 second of real time, the bus is given up
            // then.
            case BusAttempt::State::Connecting:
                // Whichever comes first: the wall clock's wait, or as long in the game's own
                // clock, which a scenario's simulated frames move however fast they run.
                if (std::chrono::steady_clock::now() - _started < kConnectTimeout &&
                    engine::Clock::UnscaledTime() - _startedGameTime <
                        std::chrono::duration<double>(kConnectTimeout).count())
                    return;
                engine::Log::Warning("the session bus did not answer within " +
                                         std::to_string(kConnectTimeout.count()) +
                                         " s: notifications go to the log",
                                     kEmitter);
                break;
        }
        // Reached for every outcome except continued waiting. After a timeout `_connection` stays
        // null and nothing asks the attempt again, so a server that answers late is not used.
        _attempt.reset();
    }

    // Needs a connection, which `Show` has checked. It blocks the caller until the server replies,
    // at most 2000 ms, because the id comes with the reply.
    std::optional<uint32_t> ShowOnBus(const DesktopNotification& notification) {
        DBusMessage* call = dbus_message_new_method_call(kService, kPath, kInterface, "Notify");
        if (!call) return std::nullopt;
        const std::string app = "Quorvane";
        const std::string icon = ValidText(notification.icon);
        const std::string title = ValidText(notification.title);
        const std::string body = EscapedMarkup(notification.body);
        // libdbus takes the address of a `const char*` for a string argument, hence these named
        // pointers; the strings behind them must live until they are appended.
        const char* appText = app.c_str();
        const char* iconText = icon.c_str();
        const char* titleText = title.c_str();
        const char* bodyText = body.c_str();
        // Replacing id 0 asks for a new notification, and an expiry of -1 leaves the duration to
        // the server.
        const dbus_uint32_t replaces = 0;
        const dbus_int32_t expires = -1;
        // The list holds pairs of a key and its label: a click reports the key "default", which
        // `Poll` compares against.
        const char* actions[] = {"default", "Open"};
        DBusMessageIter args;
        DBusMessageIter list;
        dbus_message_iter_init_append(call, &args);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appText);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &iconText);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &titleText);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &bodyText);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &list);
        for (const char* action : actions)
            dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &action);
        dbus_message_iter_close_container(&args, &list);
        // No hints are sent, but the empty dictionary still has to be there, as the server expects
        // the full argument signature.
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &list);
        dbus_message_iter_close_container(&args, &list);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expires);

        DBusError error;
        dbus_error_init(&error);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(
            _connection, call, kCallTimeoutMilliseconds, &error);
        dbus_message_unref(call);
        dbus_uint32_t id = 0;
        // A missing reply and a reply without an id both end in the warning below, and in both
        // cases nothing is added to the shown list. `error` is filled either by the call or by the
        // failed argument read.
        if (reply &&
            dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) {
            dbus_message_unref(reply);
            NoteShown(id);
            return id;
        }
        if (reply) dbus_message_unref(reply);
        engine::Log::Warning(std::string("the notification server refused a notification: ") +
                                 (dbus_error_is_set(&error) ? error.message : "no answer"),
                             kEmitter);
        dbus_error_free(&error);
        return std::nullopt;
    }

    // Settled by whichever call comes first, the reads among them.
    mutable std::unique_ptr<BusAttempt> _attempt;  // while the connect is under way
    std::chrono::steady_clock::time_point _started;
    double _startedGameTime = 0;
    mutable DBusConnection* _connection = nullptr;
    uint32_t _lastLoggedId = 0;
};

}  // namespace

DesktopNotifications::DesktopNotifications() { current = this; }

DesktopNotifications::~DesktopNotifications() {
    // The comparison matters when a new service is opened before the old one is destroyed: the old
    // one's destructor must not clear the pointer to its successor.
    if (current == this) current = nullptr;
}

std::unique_ptr<DesktopNotifications> DesktopNotifications::Open(
    std::optional<std::string> busAddress) {
    if (!busAddress) {
        if (const char* fromEnvironment = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            busAddress = fromEnvironment;
    }
    // An empty address given by the caller skips the environment and lands here, which makes it a
    // way to ask for the log alone.
    if (busAddress && busAddress->empty()) busAddress.reset();
    return std::make_unique<Notifications>(std::move(busAddress));
}

DesktopNotifications* DesktopNotifications::Current() { return current; }

std::vector<uint32_t> DesktopNotifications::TakeActivations() {
    // Polling comes before the lock because it calls `ReportActivation` and `NoteClosed`, which
    // take the same non-recursive mutex; locking first would deadlock.
    Poll();
    std::lock_guard lock(_lock);
    return std::exchange(_activations, {});
}

void DesktopNotifications::ReportActivation(uint32_t id) {
    std::lock_guard lock(_lock);
    _activations.push_back(id);
}

std::optional<uint32_t> DesktopNotifications::LatestShown() const {
    std::lock_guard lock(_lock);
    if (_shown.empty()) return std::nullopt;
    return _shown.back();
}

void DesktopNotifications::NoteShown(uint32_t id) {
    std::lock_guard lock(_lock);
    _shown.push_back(id);
}

void DesktopNotifications::NoteClosed(uint32_t id) {
    std::lock_guard lock(_lock);
    // The order of the others is kept, so after showing 1, 2, 3 and closing 3, `LatestShown`
    // answers 2. An id that is not listed is ignored.
    std::erase(_shown, id);
}

}  // namespace platform
