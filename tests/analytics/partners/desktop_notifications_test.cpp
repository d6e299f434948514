/*
 * Runs DesktopNotifications against real D-Bus peers inside the test process and checks delivery,
 * clicks, closing and the fall back to the log. PrivateBus starts a dbus-daemon, StandInServer
 * takes the notification name on it and serves it from its own thread, and SilentSocket imitates a
 * bus that never answers. A test opens the notifications on an address, waits until Connecting is
 * false and only then relies on OnBus. Peers are declared before the notifications that use them,
 * so they are destroyed after them.
 */
#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "engine/base/log.h"
#include "platform/desktop_notifications.h"

namespace platform {
namespace {

/// A private message bus of the test's own, started and ended with it.
class PrivateBus {
public:
    // With --fork the daemon goes to the background once it has printed its address and pid, so
    // the pipe ends and pclose returns. If it cannot be started, the address stays empty and the
    // pid 0; the tests assert on the address.
    PrivateBus() {
        // The process id keeps test processes running side by side out of each other's folder.
        _folder = std::filesystem::temp_directory_path() /
                  ("notifications_bus_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        const std::string command =
            "dbus-daemon --session --fork --print-address=1 --print-pid=1 "
            "--address=unix:path=" +
            (_folder / "bus").string();
        if (FILE* out = ::popen(command.c_str(), "r")) {
            char line[512] = {};
            // The two reads follow the order of the daemon's output: the address on the first
            // line, the pid on the second.
            if (std::fgets(line, sizeof line, out)) _address = Trimmed(line);
            if (std::fgets(line, sizeof line, out)) _pid = std::atoi(line);
            ::pclose(out);
        }
    }
    ~PrivateBus() {
        // A pid of 0 must not reach kill, which would then signal the test's whole process group.
        if (_pid > 0) {
            // A stopped process does not act on SIGTERM until it is continued. The loop after it
            // waits at most 200 times 10 ms, about two seconds.
            if (_frozen) ::kill(_pid, SIGCONT);
            ::kill(_pid, SIGTERM);
            // The daemon removes its socket as it ends; let it finish before clearing the folder.
            for (int i = 0; i < 200 && ::kill(_pid, 0) == 0; ++i) ::usleep(10'000);
        }
        // The overload with an error code is used because a destructor must not throw.
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    const std::string& Address() const { return _address; }
    /// Stops the daemon as a frozen desktop session leaves it: it keeps its socket and answers
    /// nothing.
    void Freeze() {
        // The kernel goes on queueing connections for a stopped process, so a client can still
        // connect and then waits for a reply that does not come.
        if (_pid > 0 && ::kill(_pid, SIGSTOP) == 0) _frozen = true;
    }

private:
    // fgets keeps the line end, which would otherwise become part of the bus address.
    static std::string Trimmed(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }
    std::filesystem::path _folder;
    std::string _address;
    int _pid = 0;
    bool _frozen = false;
};

/// A socket at a bus address that takes every connection and never says a word.
class SilentSocket {
public:
    SilentSocket() {
        _path =
            std::filesystem::temp_directory_path() / ("silent_bus_" + std::to_string(::getpid()));
        // bind fails when the path already exists, for instance as a leftover socket file.
        std::filesystem::remove(_path);
        _listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", _path.c_str());
        // On failure no thread is started. The destructor allows for that by checking joinable.
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listener, 8) != 0)
            return;
        _thread = std::thread([this] {
            while (!_stop) {
                const int accepted = ::accept(_listener, nullptr, nullptr);
                if (accepted < 0) return;
                // The descriptor is kept open on purpose: closing it would tell the client that
                // the bus is gone, while the test needs a peer that stays and says nothing.
                _accepted.push_back(accepted);
            }
        });
    }
    ~SilentSocket() {
        // The order matters: shutdown wakes the blocking accept so that the thread can return, and
        // after the join nothing else touches the accepted list, which therefore needs no lock.
        _stop = true;
        ::shutdown(_listener, SHUT_RDWR);
        if (_thread.joinable()) _thread.join();
        for (const int accepted : _accepted) ::close(accepted);
        ::close(_listener);
        std::filesystem::remove(_path);
    }
    std::string Address() const { return "unix:path=" + _path.string(); }

private:
    std::filesystem::path _path;
    int _listener = -1;
    std::thread _thread;
    std::atomic<bool> _stop = false;
    std::vector<int> _accepted;
};

/// A notification server of the test's own on that bus: it answers every call as the
/// desktop's would, records what it was asked and clicks on request.
class StandInServer {
public:
    explicit StandInServer(const std::string& address) {
        DBusError error;
        dbus_error_init(&error);
        // A private connection belongs to this object alone, so it can be closed in the
        // destructor; libdbus does not allow that for a shared one.
        _connection = dbus_connection_open_private(address.c_str(), &error);
        if (!_connection || !dbus_bus_register(_connection, &error)) return;
        // The name is requested after registering, which the bus demands first, and before the
        // thread starts. The call waits for the bus to reply, so the request is settled when the
        // constructor returns and a client may be opened at once.
        dbus_bus_request_name(_connection, "org.freedesktop.Notifications",
                              DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
        _thread = std::thread([this] { Serve(); });
    }
    ~StandInServer() {
        _stop = true;
        // The thread has to end before the connection is closed, as it reads from it until then.
        if (_thread.joinable()) _thread.join();
        if (_connection) {
            dbus_connection_close(_connection);
            dbus_connection_unref(_connection);
        }
    }
    // Only queues the id. The serving thread sends the signal on its next round, so the connection
    // is used by one thread after construction and a test has to wait for the effect.
    void Click(uint32_t id) {
        std::lock_guard lock(_lock);
        _clicks.push_back(id);
    }
    // Returns a copy made under the lock, since the serving thread may add to the list at any
    // time.
    std::vector<std::pair<std::string, std::string>> Shown() {
        std::lock_guard lock(_lock);
        return _shown;
    }
    std::vector<uint32_t> Closed() {
        std::lock_guard lock(_lock);
        return _closed;
    }

private:
    void Serve() {
        while (!_stop) {
            // Waits up to 20 ms for traffic, which also bounds how long a queued click or the stop
            // flag goes unnoticed.
            dbus_connection_read_write(_connection, 20);
            // Each popped message belongs to the caller and is released after it is answered.
            while (DBusMessage* message = dbus_connection_pop_message(_connection)) {
                Answer(message);
                dbus_message_unref(message);
            }
            std::vector<uint32_t> clicks;
            {
                // The ids are swapped out under the lock and sent without it, so Click is not held
                // up by bus traffic.
                std::lock_guard lock(_lock);
                clicks.swap(_clicks);
            }
            for (const dbus_uint32_t id : clicks) {
                DBusMessage* signal =
                    dbus_message_new_signal("/org/freedesktop/Notifications",
                                            "org.freedesktop.Notifications", "ActionInvoked");
                // libdbus takes the address of the value for each argument, and for a string the
                // address of the pointer, hence the named variable.
                const char* action = "default";
                dbus_message_append_args(signal, DBUS_TYPE_UINT32, &id, DBUS_TYPE_STRING, &action,
                                         DBUS_TYPE_INVALID);
                dbus_connection_send(_connection, signal, nullptr);
                dbus_message_unref(signal);
            }
            dbus_connection_flush(_connection);
        }
    }
    void Answer(DBusMessage* message) {
        const char* interface = "org.freedesktop.Notifications";
        DBusMessage* reply = nullptr;
        if (dbus_message_is_method_call(message, interface, "GetServerInformation")) {
            reply = dbus_message_new_method_return(message);
            // The reply is four strings, appended one at a time in this order: name, vendor,
            // version and specification version.
            const char* texts[] = {"stand-in", "tests", "1", "1.2"};
            for (const char* text : texts)
                dbus_message_append_args(reply, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
        } else if (dbus_message_is_method_call(message, interface, "Notify")) {
            const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
            dbus_uint32_t replaces = 0;
            // Walks the arguments in their fixed order: application, replaced id, icon, summary,
            // body. Those after the body are left unread. The texts still belong to the message,
            // so they are copied into the list before it is released.
            DBusMessageIter args;
            dbus_message_iter_init(message, &args);
            dbus_message_iter_get_basic(&args, &app);
            dbus_message_iter_next(&args);
            dbus_message_iter_get_basic(&args, &replaces);
            dbus_message_iter_next(&args);
            dbus_message_iter_get_basic(&args, &icon);
            dbus_message_iter_next(&args);
            dbus_message_iter_get_basic(&args, &summary);
            dbus_message_iter_next(&args);
            dbus_message_iter_get_basic(&args, &body);
            dbus_uint32_t id = 0;
            {
                std::lock_guard lock(_lock);
                _shown.emplace_back(summary, body);
                // The first notification gets 1 + 40 = 41. Ids given while there is no server
                // start at 1, so a test can tell by the number that this one came from the server.
                id = dbus_uint32_t(_shown.size()) + 40;
            }
            reply = dbus_message_new_method_return(message);
            dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        } else if (dbus_message_is_method_call(message, interface, "CloseNotification")) {
            dbus_uint32_t id = 0;
            dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
            std::lock_guard lock(_lock);
            _closed.push_back(id);
        }
        // Calls that produce no return value here leave the reply null, and nothing is sent for
        // them.
        if (reply) {
            dbus_connection_send(_connection, reply, nullptr);
            dbus_message_unref(reply);
        }
    }

    DBusConnection* _connection = nullptr;
    std::thread _thread;
    std::atomic<bool> _stop = false;
    // Guards the three lists below, which the test's thread and the serving thread share.
    std::mutex _lock;
    std::vector<uint32_t> _clicks;
    std::vector<std::pair<std::string, std::string>> _shown;
    std::vector<uint32_t> _closed;
};

// Polls every 10 ms for at least ten seconds in total and returns at the first success. The check
// after the loop covers a condition that came true during the last sleep.
template <class Holds>
bool WaitFor(Holds holds) {
    // Generous: the machine may be busy.
    for (int i = 0; i < 1000; ++i) {
        if (holds()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return holds();
}

TEST(DesktopNotifications, ShowOnTheBusServerAndReportItsClicksAndClosing) {
    // Called before any connection exists, because the server's thread and the client use libdbus
    // in the same process.
    dbus_threads_init_default();
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    StandInServer server(bus.Address());
    const auto desktop = DesktopNotifications::Open(bus.Address());
    // Open returns while the connection is still being made, so OnBus has no final answer before
    // this.
    ASSERT_TRUE(WaitFor([&] { return !desktop->Connecting(); }));
    ASSERT_TRUE(desktop->OnBus());
    EXPECT_EQ(DesktopNotifications::Current(), desktop.get());

    // The body is markup to the server, and text that is not UTF-8 would be refused.
    const auto id = desktop->Show({"Quorvane", "Tickets <full> & \xff ready", ""});
    ASSERT_EQ(id, 41u);
    // In the body the angle brackets and the ampersand arrive as entities and the byte \xff as a
    // question mark; the summary arrives unchanged.
    EXPECT_EQ(server.Shown().at(0), (std::pair<std::string, std::string>{
                                        "Quorvane", "Tickets &lt;full&gt; &amp; ? ready"}));
    EXPECT_EQ(desktop->LatestShown(), 41u);

    server.Click(41);
    std::vector<uint32_t> clicks;
    // TakeActivations hands out each click once, so the polls collect into a list instead of
    // comparing a single result.
    EXPECT_TRUE(WaitFor([&] {
        for (const uint32_t click : desktop->TakeActivations()) clicks.push_back(click);
        return !clicks.empty();
    }));
    EXPECT_EQ(clicks, (std::vector<uint32_t>{41}));

    desktop->Close(41);
    // The server records the closing on its own thread, so it is waited for.
    EXPECT_TRUE(WaitFor([&] { return !server.Closed().empty(); }));
    EXPECT_EQ(server.Closed(), (std::vector<uint32_t>{41}));
    EXPECT_FALSE(desktop->LatestShown());
}

TEST(DesktopNotifications, WithoutABusOrItsServerTheyGoToTheLog) {
    // Without an address there is no bus to wait for, so OnBus can be asked straight away.
    EXPECT_FALSE(DesktopNotifications::Open(std::string())->OnBus());
    PrivateBus bus;  // a bus where nobody serves notifications
    ASSERT_FALSE(bus.Address().empty());
    const auto desktop = DesktopNotifications::Open(bus.Address());
    ASSERT_TRUE(WaitFor([&] { return !desktop->Connecting(); }));
    EXPECT_FALSE(desktop->OnBus());
    // The log path numbers its notifications itself, beginning at 1.
    EXPECT_EQ(desktop->Show({"Quorvane", "hello", ""}), 1u);
    // No server can send a click here, so it is reported directly and comes out of the same queue.
    // The second take finds that queue empty.
    desktop->ReportActivation(1);
    EXPECT_EQ(desktop->TakeActivations(), (std::vector<uint32_t>{1}));
    EXPECT_TRUE(desktop->TakeActivations().empty());
}

TEST(DesktopNotifications, AFrozenOrSilentBusHoldsUpNobodyAndGivesWayToTheLogOnce) {
    using Clock = std::chrono::steady_clock;
    PrivateBus frozen;
    ASSERT_FALSE(frozen.Address().empty());
    frozen.Freeze();
    // Differs from the frozen daemon in that connections are really accepted, so both ways of
    // getting no reply are covered.
    const SilentSocket silent;
    // Lets the sink record warnings from whichever thread logs them while the test reads the list.
    std::mutex lock;
    std::vector<std::string> warnings;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        std::lock_guard guard(lock);
        if (entry.kind == engine::LogKind::Warning && entry.emitter == "Notifications")
            warnings.emplace_back(entry.text);
    });
    for (const std::string& address : {frozen.Address(), silent.Address()}) {
        {
            std::lock_guard guard(lock);
            warnings.clear();
        }
        // The time covers both Open and the first Show, so neither may wait for the bus: together
        // they must stay under a second.
        const Clock::time_point opened = Clock::now();
        const auto desktop = DesktopNotifications::Open(address);
        EXPECT_TRUE(desktop->Connecting()) << address;
        EXPECT_EQ(desktop->Show({"Quorvane", "while the bus is silent", ""}), 1u);
        EXPECT_LT(Clock::now() - opened, std::chrono::seconds(1)) << address;
        EXPECT_TRUE(WaitFor([&] { return !desktop->Connecting(); })) << address;
        EXPECT_FALSE(desktop->OnBus());
        // The numbering carries on from the notification shown while connecting, so giving way to
        // the log does not hand out id 1 twice.
        EXPECT_EQ(desktop->Show({"Quorvane", "after it", ""}), 2u);
        desktop->TakeActivations();
        // Taken only after the waiting is over, since the sink needs the same lock to record the
        // warning. Being declared after the notifications, the guard is also released before they
        // are destroyed.
        std::lock_guard guard(lock);
        ASSERT_EQ(warnings.size(), 1u) << address;
        EXPECT_NE(warnings[0].find("did not answer"), std::string::npos) << warnings[0];
    }
    // The sink refers to the lock and the list of this test, so it is removed before they go.
    engine::Log::RemoveSink(sink);
}

}  // namespace
}  // namespace platform
