/*
 * Times two ways of handling 64 notification records. One benchmark registers a callback with a
 * controller, then makes it schedule and cancel on every iteration; the other serializes a
 * prebuilt schedule and writes it to a file. Setup and teardown stand outside both timed loops.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../support/bench_folder.h"
#include "analytics/partners/notifications/desktop_notifications_controller.h"
#include "analytics/partners/notifications/local_notifications_remote_controller.h"
#include "analytics/partners/notifications/notif.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "engine/reflect/json.h"
#include "engine/storage/files.h"
#include "platform/desktop_notifications.h"

namespace {

namespace fs = std::filesystem;
using namespace pellwick::notifications;

/// Fills the list with 64 entries, as a busy player's game would.
class Scheduler : public engine::Object {
public:
    void Fill(std::vector<Notif>& notifs) {
        // Delays run from 300 to 300 + 97 * 63 = 6411 seconds, and the last argument cycles
        // through "n0" to "n7", so each of those eight strings occurs eight times.
        for (int i = 0; i < 64; ++i)
            notifs.emplace_back(300 + 97 * i, TIME_UNITS::Seconds, "", "Come back to race!",
                                "n" + std::to_string(i % 8));
    }
};

// Scheduling 64 notifications on focus loss, then withdrawing them on focus gain.
void BM_Schedule64LocalNotifications(benchmark::State& state) {
    engine::Log::SetStandardErrorEnabled(false);
    // Lives on the stack and is handed to the controller by pointer, so it must outlive the
    // controller, which is destroyed explicitly before this function returns.
    LocalNotificationsRemoteController remote;
    remote.InitFromText(
        R"({"local_notifications":{"notificationsToAdd":[{"callbackData":"n3","message":"Changed"}]}})");
    auto& controller = engine::New<DesktopNotificationsController>(
        nullptr, nullptr, nullptr, &remote, nullptr,
        platform::DesktopNotifications::Open(std::string()));
    auto& scheduler = engine::New<Scheduler>();
    controller.AddNotificationScheduler(NotificationScheduler(&scheduler, &Scheduler::Fill));
    // Scheduling and cancelling are both timed, so the figure is the cost of the pair.
    for (auto _ : state) {
        controller.ScheduleLocalNotifications();
        benchmark::DoNotOptimize(controller.Schedule().entries.size());
        controller.CancelAllLocalNotifications();
    }
    // The controller goes first because the callback registered with it points at the scheduler.
    engine::Object::DestroyImmediate(&controller);
    engine::Object::DestroyImmediate(&scheduler);
}
BENCHMARK(BM_Schedule64LocalNotifications);

// The plain alternative: writing 64 such records to a file, synced and put in place.
void BM_Write64NotificationRecordsToAFile(benchmark::State& state) {
    const fs::path folder = benchsupport::FreshBenchFolder();
    DesktopNotificationSchedule schedule;
    // Times rise by 97'000 a record, so the last one (i = 63) lies 6'111'000 after the first.
    for (int i = 0; i < 64; ++i)
        schedule.entries.push_back({std::to_string(i), "Quorvane", "Come back to race!", "",
                                    "n" + std::to_string(i % 8), 1'767'225'600'000 + i * 97'000,
                                    0});
    // ToJson runs inside the loop, so each iteration pays for serializing as well as for the
    // write.
    for (auto _ : state)
        engine::Files::WriteAtomic(folder / "schedule.json", engine::ToJson(schedule));
    fs::remove_all(folder);
}
BENCHMARK(BM_Write64NotificationRecordsToAFile);

}  // namespace
