#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace pellwick::logging {

/// How grave an entry is; filters compare these numbers.
enum class LogSeverity : int32_t {
    VERBOSE = 0,
    INFO = 1,
    DEBUG = 2,
    WARNING = 3,
    ERROR = 4,
    EXCEPTION = 5
};

/// An environment level; -1 leaves filtering to the emitter levels.
enum class LogSeverityWithEmitterLevel : int32_t {
    USE_EMITTER_LEVEL = -1,
    VERBOSE = 0,
    INFO = 1,
    DEBUG = 2,
    WARNING = 3,
    ERROR = 4,
    EXCEPTION = 5,
};

/// The environment level of a production build. -1 is not a member but is honoured when stored.
enum class ProdLogSeverityWithEmitterLevel : int32_t { ERROR = 4, EXCEPTION = 5 };

/// The filter and colour of one emitter id.
struct LogEmitterSettings {
    LogEmitterSettings() = default;
    LogEmitterSettings(std::string id, LogSeverity minimum)
        : logEmitterId(std::move(id)), minimumLogSeverity(minimum) {}

    const std::string& LogEmitterId() const { return logEmitterId; }
    LogSeverity MinimumLogSeverity() const { return minimumLogSeverity; }
    /// RGBA, each 0 to 1; white means no colour.
    const glm::vec4& LogColor() const { return logColor; }

    std::string logEmitterId;
    LogSeverity minimumLogSeverity = LogSeverity::VERBOSE;
    glm::vec4 logColor{1, 1, 1, 1};
};

/// The logger's settings asset ("PellwickServices/DebugTools/ZemLogger"): the global switch, the
/// environment level, and a minimum severity and colour per emitter.
class ZemLoggerSettings : public engine::Object {
public:
    /// The asset, loaded on first use and kept; null while it cannot be loaded (each try logs).
    static ZemLoggerSettings* Instance();
    /// The asset if it has been loaded, without trying to load it (other threads).
    static const ZemLoggerSettings* Loaded();
    /// Drops the kept asset, so that the next use loads it again (tests).
    static void Forget();

    bool EnableLogs() const { return enableLogs; }
    bool IsColorSupportEnabled() const { return isColorSupportEnabled; }
    bool ForceNativeConfigToDebugInDev() const { return forceNativeConfigToDebugInDev; }
    bool ForceNativeConfigToMasterInProd() const { return forceNativeConfigToMasterInProd; }
    bool InferEmitterIdFromStackframe() const { return useStackframe; }
    bool FallbackOnTypeName() const { return fallbackOnTypeName; }
    bool InferEmitterIdFromStacktrace() const { return useStacktrace; }
    const std::vector<LogEmitterSettings>& GetLogEmitterSettings() const {
        return _logEmitterSettings;
    }

    /// The first entry for exactly this id (a null id matches nothing, no entry having one).
    const LogEmitterSettings* GetLogEmitterSettingFromId(
        const std::optional<std::string_view>& logEmitterId) const;
    static bool ShouldLog(const LogEmitterSettings* logEmitterSettings, LogSeverity severity);
    bool ShouldLog(const std::optional<std::string_view>& logEmitterId, LogSeverity severity) const;
    bool DoesEnvironmentSupportLoggingSeverity(LogSeverity severity) const {
        return int32_t(productionOverrideLevel) == -1 ||
               int32_t(severity) >= int32_t(productionOverrideLevel);
    }
    /// The emitter's minimum severity, `ERROR` when it has no entry.
    LogSeverity GetEmitterSeverity(std::string_view logEmitterId) const;
    void AddLogEmitter(LogEmitterSettings logEmitterSettings) {
        _logEmitterSettings.push_back(std::move(logEmitterSettings));
    }

    bool enableLogs = true;
    bool isColorSupportEnabled = true;
    bool forceNativeConfigToDebugInDev = true;
    LogSeverityWithEmitterLevel developmentOverrideLevel =
        LogSeverityWithEmitterLevel::USE_EMITTER_LEVEL;
    bool useStackframe = true;
    bool fallbackOnTypeName = true;
    bool forceNativeConfigToMasterInProd = true;
    ProdLogSeverityWithEmitterLevel productionOverrideLevel =
        ProdLogSeverityWithEmitterLevel::ERROR;
    bool useStacktrace = false;

private:
    REFLECT(ZemLoggerSettings);
    std::vector<LogEmitterSettings> _logEmitterSettings;
};

}  // namespace pellwick::logging
