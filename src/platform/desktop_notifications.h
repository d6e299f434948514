#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// One notification as the desktop shows it.
struct DesktopNotification {
    std::string title;
    std::string body;
    std::string icon;
};

/// The desktop's notification service: the freedesktop notification server on the session bus
/// when there is one, else a stand-in that only writes what it would show to the log
/// ("Notifications: showed ..."). The bus is reached on a thread of its own, so that a frozen
/// desktop session holds up nobody: until the server answers, and for good when the bus fails or
/// does not answer within a few seconds (said once in the log), notifications go to the log. It
/// shows at once; waiting for a firing time is the caller's.
/// A click on a shown notification is kept as an activation until `TakeActivations` collects
/// it. Main thread, but `ReportActivation` may come from any thread.
class DesktopNotifications {
public:
    virtual ~DesktopNotifications();

    /// Starts connecting to the bus at `busAddress`, or to the session bus that the environment
    /// names, and answers at once; without one, the log-only stand-in. Never null.
    static std::unique_ptr<DesktopNotifications> Open(std::optional<std::string> busAddress = {});
    /// The most recently opened service while it lives, else null: how the scenario driver
    /// plays a click on a notification.
    static DesktopNotifications* Current();

    /// Shows the notification; the desktop's id for it, or nothing when it could not be shown.
    virtual std::optional<uint32_t> Show(const DesktopNotification& notification) = 0;
    /// Withdraws a notification that was shown; an unknown id is no error.
    virtual void Close(uint32_t id) = 0;
    /// Whether this talks to a notification server rather than to the log.
    virtual bool OnBus() const = 0;
    /// Whether the connection to the bus is still being made.
    virtual bool Connecting() const = 0;

    /// The ids of the notifications clicked since the last call, oldest first.
    std::vector<uint32_t> TakeActivations();
    /// A click on a shown notification, as the desktop reports it.
    void ReportActivation(uint32_t id);
    /// The id of the latest notification shown and not closed, if any.
    std::optional<uint32_t> LatestShown() const;

protected:
    DesktopNotifications();
    void NoteShown(uint32_t id);
    void NoteClosed(uint32_t id);
    /// Moves signals that arrived from the server into the activations; the bus form reads them.
    virtual void Poll() {}

private:
    mutable std::mutex _lock;  // guards _activations
    std::vector<uint32_t> _activations;
    std::vector<uint32_t> _shown;
};

}  // namespace platform
