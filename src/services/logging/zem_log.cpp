/*
 * Filters log entries, gives them a prefix and a colour, and hands them to the engine's log. The
 * ZemLog and ZemLogger shorthands all end in LogWithSeverity, which asks the settings first for
 * the global switch and the environment level, then for the emitter's own minimum. A missing
 * emitter id can be worked out from a stack trace on the way. The second half holds that
 * inference, by trace text or by calling classes, with its tables of attributes and of ids already
 * found.
 */
#include "services/logging/zem_log.h"

#include <cmath>

#include <fmt/format.h>
#include "engine/async/main_thread.h"
#include "engine/base/log.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::logging {

namespace {

// Squared distance from (1, 1, 1, 1), so tiny rounding differences still count as white. Alpha is
// compared too, though the colour tag carries only red, green and blue.
bool IsWhite(const glm::vec4& color) {
    float sum = 0;
    for (int i = 0; i < 4; ++i) sum += (color[i] - 1) * (color[i] - 1);
    return sum < 9.9999994e-11f;
}

// Clamping first keeps the result within two hex digits: 0.5 gives 127.5, rounded to 128 and
// written as 80, while 1.7 gives FF.
int Channel(float value) { return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

std::function<std::string()>& TraceSource() {
    static std::function<std::string()> source;
    return source;
}

// Asked per entry, so the answer for the main thread is kept: a thread never becomes another.
bool OnMainThread() {
    // Only a yes is kept; a thread that got a no asks again at its next entry.
    static thread_local bool main = false;
    if (!main) main = engine::MainThread::IsMainThread();
    return main;
}

const engine::Object* Alive(const engine::Object* context) {
    return context && engine::ObjectTable::IsAlive(context->Handle()) ? context : nullptr;
}

}  // namespace

// The cheap checks come first, so a dropped entry costs no stack trace and no formatting. The
// emitter's minimum has to wait until the id is known, which is why it is checked after the
// inference.
void ZemLogger::LogWithSeverity(std::optional<std::string_view> emitterId, LogSeverity severity,
                                std::string_view message, const engine::Object* context) {
    // The asset is loaded on the main thread only; until it is there, entries pass as with the
    // shipped defaults (errors and exceptions only, no emitter entries).
    const ZemLoggerSettings* settings =
        OnMainThread() ? ZemLoggerSettings::Instance() : ZemLoggerSettings::Loaded();
    if (settings && !settings->enableLogs) return;
    // With the default override ERROR (4), a WARNING (3) stops here and an EXCEPTION (5) goes on.
    // An emitter's lower minimum can't bring back what the environment level has dropped.
    const bool environmentPasses = settings
                                       ? settings->DoesEnvironmentSupportLoggingSeverity(severity)
                                       : int32_t(severity) >= int32_t(LogSeverity::ERROR);
    if (!environmentPasses) return;
    if (!settings) {
        const std::string text = emitterId && !emitterId->empty()
                                     ? fmt::format("[{}] {}", *emitterId, message)
                                     : std::string(message);
        // Without settings only ERROR and EXCEPTION get this far, so two kinds are enough.
        engine::Log::Write(severity == LogSeverity::EXCEPTION ? engine::LogKind::Exception
                                                              : engine::LogKind::Error,
                           {}, text, Alive(context));
        return;
    }

    // Declared outside the block because emitterId becomes a view into this string and is used
    // until the entry is written.
    std::optional<std::string> inferred;
    if (!emitterId && settings->useStacktrace) {
        const std::string trace = ZemLoggerUtils::CurrentStackTrace();
        // Written straight to the engine's log; ZemLog::Info without an id would lead back into
        // this method.
        engine::Log::Write(engine::LogKind::Info, {}, trace);
        inferred = ZemLoggerUtils::TryGetLogEmitterIdFromStacktrace(trace);
        if (inferred) emitterId = *inferred;
    }
    // An id without an entry gives null, which passes every severity and gets no colour.
    const LogEmitterSettings* entry = settings->GetLogEmitterSettingFromId(emitterId);
    if (!ZemLoggerSettings::ShouldLog(entry, severity)) return;

    std::string text = emitterId && !emitterId->empty()
                           ? fmt::format("[{}] {}", *emitterId, message)
                           : std::string(message);
    if (entry && settings->isColorSupportEnabled && !IsWhite(entry->logColor)) {
        const glm::vec4& c = entry->logColor;
        text = fmt::format("<color=#{:02X}{:02X}{:02X}>{}</color>", Channel(c.r), Channel(c.g),
                           Channel(c.b), text);
    }
    // VERBOSE, INFO and DEBUG have no kind of their own and all go out as Info.
    engine::LogKind kind = engine::LogKind::Info;
    if (severity == LogSeverity::EXCEPTION) kind = engine::LogKind::Exception;
    if (severity == LogSeverity::ERROR) kind = engine::LogKind::Error;
    if (severity == LogSeverity::WARNING) kind = engine::LogKind::Warning;
    engine::Log::Write(kind, {}, text, Alive(context));
}

void ZemLogger::LogVerbose(std::string_view emitterId, std::string_view message) {
    LogWithSeverity(emitterId, LogSeverity::VERBOSE, message);
}
void ZemLogger::LogInfo(std::string_view emitterId, std::string_view message) {
    LogWithSeverity(emitterId, LogSeverity::INFO, message);
}
void ZemLogger::LogDebug(std::string_view emitterId, std::string_view message) {
    LogWithSeverity(emitterId, LogSeverity::DEBUG, message);
}
void ZemLogger::LogWarning(std::string_view emitterId, std::string_view message) {
    LogWithSeverity(emitterId, LogSeverity::WARNING, message);
}
void ZemLogger::LogError(std::string_view emitterId, std::string_view message) {
    LogWithSeverity(emitterId, LogSeverity::ERROR, message);
}
void ZemLogger::LogException(std::string_view emitterId, std::string_view message) {
    LogWithSeverity(emitterId, LogSeverity::EXCEPTION, message);
}

// Follows the same thread rule as LogWithSeverity: off the main thread it never triggers a load,
// and it answers ERROR until the settings are there.
LogSeverity ZemLogger::GetEmitterSeverity(std::string_view emitterId) {
    const ZemLoggerSettings* settings =
        OnMainThread() ? ZemLoggerSettings::Instance() : ZemLoggerSettings::Loaded();
    return settings ? settings->GetEmitterSeverity(emitterId) : LogSeverity::ERROR;
}

// Nothing has to be set up: the log path is static and loads its settings on demand, so entries
// can be written before this runs.
engine::Task<services::ServiceInitializationResponse> ZemLogger::AsyncInit() {
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

using Severity = LogSeverity;
// The empty braces in this group pass a null id, the one case in which the stack trace may be
// searched for an emitter.
void ZemLog::Verbose(std::string_view m, const engine::Object* c) {
    ZemLogger::LogWithSeverity({}, Severity::VERBOSE, m, c);
}
void ZemLog::Info(std::string_view m, const engine::Object* c) {
    ZemLogger::LogWithSeverity({}, Severity::INFO, m, c);
}
void ZemLog::Debug(std::string_view m, const engine::Object* c) {
    ZemLogger::LogWithSeverity({}, Severity::DEBUG, m, c);
}
void ZemLog::Warning(std::string_view m, const engine::Object* c) {
    ZemLogger::LogWithSeverity({}, Severity::WARNING, m, c);
}
void ZemLog::Error(std::string_view m, const engine::Object* c) {
    ZemLogger::LogWithSeverity({}, Severity::ERROR, m, c);
}
// Goes out as ERROR (4), so a production override of EXCEPTION (5) drops it.
void ZemLog::Exception(const std::exception& e, const engine::Object* c) {
    ZemLogger::LogWithSeverity({}, Severity::ERROR, e.what(), c);
}
// This group passes the id even when it is empty. An empty id gets no prefix and is not inferred.
void ZemLog::Verbose(std::string_view id, std::string_view m, const engine::Object* c) {
    ZemLogger::LogWithSeverity(id, Severity::VERBOSE, m, c);
}
void ZemLog::Info(std::string_view id, std::string_view m, const engine::Object* c) {
    ZemLogger::LogWithSeverity(id, Severity::INFO, m, c);
}
void ZemLog::Debug(std::string_view id, std::string_view m, const engine::Object* c) {
    ZemLogger::LogWithSeverity(id, Severity::DEBUG, m, c);
}
void ZemLog::Warning(std::string_view id, std::string_view m, const engine::Object* c) {
    ZemLogger::LogWithSeverity(id, Severity::WARNING, m, c);
}
void ZemLog::Error(std::string_view id, std::string_view m, const engine::Object* c) {
    ZemLogger::LogWithSeverity(id, Severity::ERROR, m, c);
}
void ZemLog::Exception(std::string_view id, const std::exception& e, const engine::Object* c) {
    ZemLogger::LogWithSeverity(id, Severity::ERROR, e.what(), c);
}

// For "Pellwick.Logging.ZemLog:Info ()", a line break and "Game.Shop.Cart`1:Buy ()", the frame is
// "Game.Shop.Cart`1". Cutting at the backtick and then after the last dot leaves "Cart".
std::optional<std::string> ZemLoggerUtils::TryGetLogEmitterIdFromStacktrace(
    std::string_view trace) {
    if (trace.empty()) return std::nullopt;
    const size_t package = trace.rfind("Pellwick.Logging");
    if (package == std::string_view::npos) return std::nullopt;
    const size_t lineBreak = trace.find('\n', package);
    // The logging frame was the last line, so there is no caller to name.
    if (lineBreak == std::string_view::npos || lineBreak + 1 >= trace.size()) return std::nullopt;
    const size_t colon = trace.find(':', lineBreak);
    if (colon == std::string_view::npos || colon + 1 >= trace.size()) return std::nullopt;
    const std::string_view frame = trace.substr(lineBreak + 1, colon - lineBreak - 1);
    const std::string_view name = frame.substr(0, frame.find('`'));
    // A slash wins over a dot: "Game.Shop/Row" gives "Row". With neither, the whole name is the
    // id.
    size_t start = name.rfind('/');
    if (start == std::string_view::npos) start = name.rfind('.');
    return std::string(start == std::string_view::npos ? name : name.substr(start + 1));
}

namespace {
// Built on first call, so Place can be used during static initialisation. Keys are TypeInfo
// addresses, not names.
tsl::ordered_map<const engine::TypeInfo*, LogEmitterAttribute>& Attributes() {
    static tsl::ordered_map<const engine::TypeInfo*, LogEmitterAttribute> attributes;
    return attributes;
}
}  // namespace

// Placing a second id on the same class replaces the first.
void LogEmitterAttribute::Place(const engine::TypeInfo& type, std::string id) {
    Attributes()[&type] = LogEmitterAttribute{std::move(id)};
}

const LogEmitterAttribute* LogEmitterAttribute::Of(const engine::TypeInfo& type) {
    const auto found = Attributes().find(&type);
    return found == Attributes().end() ? nullptr : &found->second;
}

const std::vector<std::string>& ZemLoggerUtils::IgnoredLogEmitterIdNamespaces() {
    static const std::vector<std::string> ignored{"Engine", "Std"};
    return ignored;
}

tsl::ordered_map<const engine::TypeInfo*, std::optional<std::string>>&
ZemLoggerUtils::LogEmitterIdByCallingType() {
    static tsl::ordered_map<const engine::TypeInfo*, std::optional<std::string>> byType = [] {
        tsl::ordered_map<const engine::TypeInfo*, std::optional<std::string>> made;
        made.reserve(256);
        return made;
    }();
    return byType;
}

// Compares the whole first segment: "Engine.Scene.Node" is ignored, "EngineTools.Node" is not. A
// name without a dot, or with its only dot in front, is ignored as well.
bool ZemLoggerUtils::ShouldIgnoreCallerTypeAsLogEmitterId(const engine::TypeInfo& callerType) {
    const std::string& full = callerType.FullName();
    const size_t lastDot = full.rfind('.');
    if (lastDot == std::string::npos || lastDot == 0) return true;  // no namespace
    const std::string root = full.substr(0, full.find('.'));
    const auto& ignored = IgnoredLogEmitterIdNamespaces();
    return std::find(ignored.begin(), ignored.end(), root) != ignored.end();
}

// The first class that isn't ignored decides, even when it yields no id; frames further out are
// not tried. A null caller ends the search.
std::optional<std::string> ZemLoggerUtils::TryGetLogEmitterIdFromStackFrame(
    const std::vector<const engine::TypeInfo*>& callers, bool fallbackOnTypeName) {
    for (const engine::TypeInfo* caller : callers) {
        if (!caller) return std::nullopt;
        if (ShouldIgnoreCallerTypeAsLogEmitterId(*caller)) continue;
        auto& cache = LogEmitterIdByCallingType();
        auto found = cache.find(caller);
        // The first answer for a class stays, a missing id included, so its attribute has to be
        // placed before the first lookup.
        if (found == cache.end()) {
            std::optional<std::string> id;
            if (const LogEmitterAttribute* attribute = LogEmitterAttribute::Of(*caller))
                id = attribute->Id;
            // An attribute with an empty id still blocks this fallback, and the class then counts
            // as having no id.
            if (!id && fallbackOnTypeName) id = caller->Name().substr(0, caller->Name().find('`'));
            found = cache.emplace(caller, id).first;
        }
        if (found->second && !found->second->empty()) return found->second;
        return std::nullopt;
    }
    return std::nullopt;
}

// Passing an empty function turns traces off again; CurrentStackTrace then gives an empty text,
// from which no id is inferred.
void ZemLoggerUtils::SetStackTraceSource(std::function<std::string()> source) {
    TraceSource() = std::move(source);
}

std::string ZemLoggerUtils::CurrentStackTrace() {
    return TraceSource() ? TraceSource()() : std::string();
}

REGISTER_TYPE(ZemLogger, services::Service) {}

}  // namespace pellwick::logging
