/*
 * Loads and keeps the logger's settings asset and answers which entries may pass. Instance fills
 * the one kept reference that Loaded reads and Forget clears. The filter looks up an emitter's
 * entry by id and compares severities as numbers. The registrations at the end name the enum
 * values and fields for the reflection system.
 */
#include "services/logging/zem_logger_settings.h"

#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "services/core/config_getter.h"

namespace pellwick::logging {

namespace {
engine::Ref<ZemLoggerSettings>& Kept() {
    static engine::Ref<ZemLoggerSettings> kept;
    return kept;
}
}  // namespace

// A failed load leaves the reference null, so the next call tries again.
ZemLoggerSettings* ZemLoggerSettings::Instance() {
    if (ZemLoggerSettings* settings = Kept().Get()) return settings;
    Kept() = services::ConfigGetter::GetConfigOrCreateInEditor<ZemLoggerSettings>(
        "PellwickServices/DebugTools", "ZemLogger");
    return Kept().Get();
}

// Gives null until Instance has succeeded once, so callers need an answer of their own for that
// time.
const ZemLoggerSettings* ZemLoggerSettings::Loaded() {
    // A Ref reads the object table, which is the main thread's; a raw read is enough here, as
    // the asset lives until the end of the run.
    return Kept().Raw();
}

void ZemLoggerSettings::Forget() { Kept().Reset(); }

// Goes through the list in order, so of two entries with the same id the later has no effect. The
// pointer leads into the vector and may dangle once AddLogEmitter has grown it.
const LogEmitterSettings* ZemLoggerSettings::GetLogEmitterSettingFromId(
    const std::optional<std::string_view>& logEmitterId) const {
    if (!logEmitterId) return nullptr;
    for (const LogEmitterSettings& entry : _logEmitterSettings) {
        if (entry.logEmitterId == *logEmitterId) return &entry;
    }
    return nullptr;
}

// With a minimum of WARNING (3), DEBUG (2) is dropped and ERROR (4) passes; a null entry sets no
// limit.
bool ZemLoggerSettings::ShouldLog(const LogEmitterSettings* logEmitterSettings,
                                  LogSeverity severity) {
    return !logEmitterSettings ||
           int32_t(severity) >= int32_t(logEmitterSettings->minimumLogSeverity);
}

bool ZemLoggerSettings::ShouldLog(const std::optional<std::string_view>& logEmitterId,
                                  LogSeverity severity) const {
    return ShouldLog(GetLogEmitterSettingFromId(logEmitterId), severity);
}

// The ERROR for an unlisted id is only this query's answer; ShouldLog works on the entry itself
// and takes no such default.
LogSeverity ZemLoggerSettings::GetEmitterSeverity(std::string_view logEmitterId) const {
    const LogEmitterSettings* entry = GetLogEmitterSettingFromId(logEmitterId);
    return entry ? entry->minimumLogSeverity : LogSeverity::ERROR;
}

// DEBUG ranks above INFO here, so a minimum of DEBUG drops INFO entries.
REGISTER_TYPE(LogSeverity) {
    type.Value("VERBOSE", LogSeverity::VERBOSE)
        .Value("INFO", LogSeverity::INFO)
        .Value("DEBUG", LogSeverity::DEBUG)
        .Value("WARNING", LogSeverity::WARNING)
        .Value("ERROR", LogSeverity::ERROR)
        .Value("EXCEPTION", LogSeverity::EXCEPTION);
}

REGISTER_TYPE(LogSeverityWithEmitterLevel) {
    using L = LogSeverityWithEmitterLevel;
    type.Value("USE_EMITTER_LEVEL", L::USE_EMITTER_LEVEL)
        .Value("VERBOSE", L::VERBOSE)
        .Value("INFO", L::INFO)
        .Value("DEBUG", L::DEBUG)
        .Value("WARNING", L::WARNING)
        .Value("ERROR", L::ERROR)
        .Value("EXCEPTION", L::EXCEPTION);
}

// Only these two levels have names; the stored -1 is handled by number in
// DoesEnvironmentSupportLoggingSeverity.
REGISTER_TYPE(ProdLogSeverityWithEmitterLevel) {
    type.Value("ERROR", ProdLogSeverityWithEmitterLevel::ERROR)
        .Value("EXCEPTION", ProdLogSeverityWithEmitterLevel::EXCEPTION);
}

REGISTER_TYPE(LogEmitterSettings) {
    type.Field("logEmitterId", &LogEmitterSettings::logEmitterId)
        .Field("minimumLogSeverity", &LogEmitterSettings::minimumLogSeverity)
        .Field("logColor", &LogEmitterSettings::logColor);
}

// The order of the emitter list matters, as the lookup takes the first match.
REGISTER_TYPE(ZemLoggerSettings, engine::Object) {
    type.Field("enableLogs", &ZemLoggerSettings::enableLogs)
        .Field("isColorSupportEnabled", &ZemLoggerSettings::isColorSupportEnabled)
        .Field("forceNativeConfigToDebugInDev", &ZemLoggerSettings::forceNativeConfigToDebugInDev)
        .Field("developmentOverrideLevel", &ZemLoggerSettings::developmentOverrideLevel)
        .Field("useStackframe", &ZemLoggerSettings::useStackframe)
        .Field("fallbackOnTypeName", &ZemLoggerSettings::fallbackOnTypeName)
        .Field("forceNativeConfigToMasterInProd",
               &ZemLoggerSettings::forceNativeConfigToMasterInProd)
        .Field("productionOverrideLevel", &ZemLoggerSettings::productionOverrideLevel)
        .Field("useStacktrace", &ZemLoggerSettings::useStacktrace)
        .Field("_logEmitterSettings", &ZemLoggerSettings::_logEmitterSettings);
}

}  // namespace pellwick::logging
