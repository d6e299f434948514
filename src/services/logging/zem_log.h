#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <tsl/ordered_map.h>
#include <vector>

#include "engine/object/object.h"
#include "engine/reflect/type_info.h"
#include "services/core/service.h"
#include "services/logging/zem_logger_settings.h"

namespace pellwick::logging {

/// The one logging facade of the game: a severity, an optional emitter id (usually the writer's
/// class name) and a message, filtered by the logger's settings and written to the engine's log
/// as "[emitter] message". Callable from any thread; the settings are read without a lock.
class ZemLog {
public:
    static void Verbose(std::string_view message, const engine::Object* context = nullptr);
    static void Info(std::string_view message, const engine::Object* context = nullptr);
    static void Debug(std::string_view message, const engine::Object* context = nullptr);
    static void Warning(std::string_view message, const engine::Object* context = nullptr);
    static void Error(std::string_view message, const engine::Object* context = nullptr);
    /// Logs the exception's message at `ERROR`.
    static void Exception(const std::exception& exception, const engine::Object* context = nullptr);

    static void Verbose(std::string_view emitterId, std::string_view message,
                        const engine::Object* context = nullptr);
    static void Info(std::string_view emitterId, std::string_view message,
                     const engine::Object* context = nullptr);
    static void Debug(std::string_view emitterId, std::string_view message,
                      const engine::Object* context = nullptr);
    static void Warning(std::string_view emitterId, std::string_view message,
                        const engine::Object* context = nullptr);
    static void Error(std::string_view emitterId, std::string_view message,
                      const engine::Object* context = nullptr);
    static void Exception(std::string_view emitterId, const std::exception& exception,
                          const engine::Object* context = nullptr);
};

/// The logger as a service, and its log path.
class ZemLogger : public services::Service {
public:
    /// Filters, prefixes, colours and writes one entry. A null emitter id (not an empty one) may
    /// be inferred from the stack trace when the settings ask for it.
    static void LogWithSeverity(std::optional<std::string_view> emitterId, LogSeverity severity,
                                std::string_view message, const engine::Object* context = nullptr);

    static void LogVerbose(std::string_view emitterId, std::string_view message);
    static void LogInfo(std::string_view emitterId, std::string_view message);
    static void LogDebug(std::string_view emitterId, std::string_view message);
    static void LogWarning(std::string_view emitterId, std::string_view message);
    static void LogError(std::string_view emitterId, std::string_view message);
    /// The one way to write an exception entry.
    static void LogException(std::string_view emitterId, std::string_view message);

    static LogSeverity GetEmitterSeverity(std::string_view emitterId);

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}

private:
    REFLECT(ZemLogger);
};

/// Gives a class its emitter id for the inference from the calling classes.
struct LogEmitterAttribute {
    std::string Id;

    /// Places the attribute on a class.
    static void Place(const engine::TypeInfo& type, std::string id);
    /// The attribute of a class, if it carries one.
    static const LogEmitterAttribute* Of(const engine::TypeInfo& type);
};

/// Emitter inference from a stack trace of lines "Namespace.Class:Method (arguments)", or from
/// the classes of the calling frames.
class ZemLoggerUtils {
public:
    /// Root namespaces whose classes are never emitters: the engine's and the standard library's.
    static const std::vector<std::string>& IgnoredLogEmitterIdNamespaces();
    /// Emitter ids already found, by class; it only grows.
    static tsl::ordered_map<const engine::TypeInfo*, std::optional<std::string>>&
    LogEmitterIdByCallingType();

    /// The emitter id of the first calling class that is not ignored, `callers` going outwards
    /// from the caller of the log: its attribute's id, else its name when asked; kept per class.
    static std::optional<std::string> TryGetLogEmitterIdFromStackFrame(
        const std::vector<const engine::TypeInfo*>& callers, bool fallbackOnTypeName);
    static bool ShouldIgnoreCallerTypeAsLogEmitterId(const engine::TypeInfo& callerType);

    /// The caller's class name in `stackTrace`: the frame line after the last frame of the
    /// logging package. Nothing when the trace has no such line.
    static std::optional<std::string> TryGetLogEmitterIdFromStacktrace(std::string_view stackTrace);
    /// The trace of the current call, one frame a line; the platform gives none by default.
    static void SetStackTraceSource(std::function<std::string()> source);
    static std::string CurrentStackTrace();
};

}  // namespace pellwick::logging
