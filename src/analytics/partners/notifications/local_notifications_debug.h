#pragma once

#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace pellwick::notifications {

class LocalNotificationsService;
struct Notif;

/// The local notifications' panel in the developer overlay: a switch that leaves a test
/// notification 10 seconds behind at the next focus loss, and a listing of what a focus loss
/// would schedule now. The service makes it only where the overlay is available, and keeps it
/// across scenes until it is reset. Main thread only.
class LocalNotificationsDebug : public engine::Behaviour {
public:
    static constexpr const char* TEST_CALLBACK_DATA = "test-notif-callback-data";

    /// Set up by the service that made it: its scheduler joins the service once every service
    /// has started.
    void Init(LocalNotificationsService* service);
    /// Asks for the test notification at the next focus loss.
    void ShowTestNotif();
    /// Logs the list a focus loss would schedule now.
    void ShowNotifs();

    bool sendTestPushIn10sAfterBackground = false;

protected:
    void OnDestroy() override;

private:
    REFLECT(LocalNotificationsDebug);
    void RegisterScheduler();
    void AddTestNotification(std::vector<Notif>& notifs);

    engine::Ref<LocalNotificationsService> _service;
};

}  // namespace pellwick::notifications
