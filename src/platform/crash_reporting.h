#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/async/task.h"

namespace platform {

/// The crash-reporting partner's desktop stand-in. Once started it keeps the last lines of the
/// log, and a crash by a fatal signal (a segmentation fault, an abort...) writes a report of the
/// signal, the stack and those lines before the process dies; recorded exceptions become
/// reports too. Reports wait in a folder until they are sent to the partner's address, which
/// happens at every start and after each recording, and are deleted once it took them. Main
/// thread, but the log lines may come from any thread.
class CrashReporting {
public:
    struct Settings {
        std::filesystem::path folder;
        std::string endpoint;  // where reports are posted
        std::string appVersion;
        std::string deviceId;
    };

    /// Installs the fatal-signal handlers and the log watch, and sends what a previous run left.
    static void Start(Settings settings);
    /// Takes the handlers and the log watch away; stored reports stay.
    static void Stop();
    static bool IsStarted();

    /// Whether reports are collected at all; on until told otherwise, as the build sets it.
    static void SetCrashCollectionEnabled(bool enabled);
    static bool CrashCollectionEnabled();
    /// Whether an exception no one caught counts as a fatal report rather than a non-fatal one.
    static void SetUncaughtExceptionsFatal(bool fatal);
    static bool UncaughtExceptionsFatal();

    /// Keeps a non-fatal report of an exception with its stack text, and sends it.
    static void RecordException(std::string message, std::string stack);
    /// The stack of the calling thread as text, one frame a line.
    static std::string CurrentStack();

    /// The reports waiting to be sent, oldest first.
    static std::vector<std::filesystem::path> Pending();
    /// Sends every waiting report; each one the partner took is deleted.
    static engine::Task<void> SendPending();

    /// Dies by SIGSEGV, as a fault of the game's code would.
    [[noreturn]] static void ForceCrash();
};

}  // namespace platform
