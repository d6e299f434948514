#pragma once

#include <memory>
#include <vector>

#include "engine/object/ref.h"
#include "services/core/service.h"

namespace pellwick::analytics {
class AnalyticsService;
}

namespace pellwick::notifications {

class INativeNotificationManager;
struct Notif;

/// Reports the notification, local or pushed, whose click launched or resumed the game
/// ("notification_tapped"), and each local notification handed to the device
/// ("notification_sent"). A service of the process; main thread.
class AnalyticsNotificationService : public services::Service,
                                     public services::IServiceWithDependencies {
public:
    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override { _listening = false; }

    void SendLocalNotificationSentEvent(const Notif& notif);

private:
    void ReportTapped(bool coldStart);
    std::unique_ptr<INativeNotificationManager> MakeNativeManager() const;

    engine::Ref<analytics::AnalyticsService> _analytics;
    bool _listening = false;
};

}  // namespace pellwick::notifications
