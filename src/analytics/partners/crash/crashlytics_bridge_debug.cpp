/*
 * Provokes failures on demand: one method throws into its caller, the other forces a crash through
 * the platform layer.
 */
#include "analytics/partners/crash/crashlytics_bridge_debug.h"

#include <stdexcept>

#include "devtools/editor/expose_attributes.h"
#include "engine/reflect/type_registry.h"
#include "platform/crash_reporting.h"

namespace pellwick::analytics::crashlytics_bridge {

void CrashlyticsBridgeDebug::ThrowUncaughtException() {
    throw std::runtime_error(UNCAUGHT_MESSAGE);
}

// Declared noreturn, so ForceCrash must never come back; returning from here would be undefined
// behaviour.
void CrashlyticsBridgeDebug::TriggerEngineCrash() { platform::CrashReporting::ForceCrash(); }

REGISTER_TYPE(CrashlyticsBridgeDebug, engine::Behaviour) {
    type.FullName("Pellwick.Analytics.CrashlyticsBridge.CrashlyticsBridgeDebug");
}

EXPOSE_MEMBERS(CrashlyticsBridgeDebug) {
    using D = CrashlyticsBridgeDebug;
    expose.Class()
        .Method("ThrowUncaughtException", &D::ThrowUncaughtException)
        .Method("TriggerEngineCrash", &D::TriggerEngineCrash);
}

}  // namespace pellwick::analytics::crashlytics_bridge
