#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Image;
class InputField;
class RectTransform;
class ScrollView;
class Text;
}  // namespace ui
struct WebResponse;
}  // namespace engine

namespace pellwick::ingame::editor {

class NotificationView;
class RecyclableScroller;
class LogTemplate;

/// The name of a log kind ("Error", "Assert", "Warning", "Log", "Exception"), or its number.
std::string LogTypeName(int logType);

/// One captured log message.
class LogEntry {
public:
    LogEntry(int logType, std::string description, std::string time)
        : _logType(logType), _logDescription(std::move(description)), _time(std::move(time)) {}
    LogEntry(int logType, std::string description, std::string shortDescription, int index,
             std::string time)
        : _logType(logType),
          _logDescription(std::move(description)),
          _logShortDescription(std::move(shortDescription)),
          _index(index),
          _time(std::move(time)) {}

    int GetLogType() const { return _logType; }
    void SetLogType(int logType) { _logType = logType; }
    const std::string& GetLogDescription() const { return _logDescription; }
    void SetLogDescription(std::string text) { _logDescription = std::move(text); }
    const std::string& GetLogShortDescription() const { return _logShortDescription; }
    void SetLogShortDescription(std::string text) { _logShortDescription = std::move(text); }
    int GetIndex() const { return _index; }
    void SetIndex(int index) { _index = index; }
    const std::string& GetTime() const { return _time; }
    void SetTime(std::string time) { _time = std::move(time); }
    /// The plain-text form sharing sends: "[time] Kind: long text".
    std::string ToString() const;

private:
    int _logType = 0;
    std::string _logDescription;
    std::string _logShortDescription;
    int _index = 0;
    std::string _time;
};

/// The display form of one entry, made once per entry.
struct LogTemplateContainer {
    std::string logType;
    std::string shortDescription;
    std::string longDescription;
    int id = 0;
    bool isBackgroundActive = false;
};

using LogEntryPtr = std::shared_ptr<LogEntry>;
using ContainerPtr = std::shared_ptr<LogTemplateContainer>;

/// An entry with its display form.
class Log {
public:
    Log(LogEntryPtr entry, ContainerPtr container)
        : _logEntry(std::move(entry)), _logTemplateContainer(std::move(container)) {}
    const LogEntryPtr& GetLogEntry() const { return _logEntry; }
    void SetLogEntry(LogEntryPtr entry) { _logEntry = std::move(entry); }
    const ContainerPtr& GetLogTemplateContainer() const { return _logTemplateContainer; }
    void SetLogTemplateContainer(ContainerPtr container) {
        _logTemplateContainer = std::move(container);
    }

private:
    LogEntryPtr _logEntry;
    ContainerPtr _logTemplateContainer;
};

/// The entries with their display forms, in creation order: position i holds entry i.
class LogList {
public:
    void AddLog(const LogEntryPtr& entry, const ContainerPtr& container);
    void AddLog(const std::vector<LogEntryPtr>& entries,
                const std::vector<ContainerPtr>& containers);
    const std::vector<Log>& GetLogList() const { return _logList; }
    const Log& GetLogList(int i) const { return _logList.at(size_t(i)); }
    void Clear();
    int Count() const { return int(_logList.size()); }
    bool Contains(const LogEntryPtr& entry) const;
    bool Contains(const ContainerPtr& container) const;
    /// Every entry's plain-text form, one a line.
    std::string ToString() const;
    std::string ToStringOneLog(int i) const;

private:
    std::vector<Log> _logList;
    std::unordered_set<const LogEntry*> _existingEntires;
    std::unordered_set<const LogTemplateContainer*> _existingContainers;
};

/// The developer overlay's log console: it keeps every message the engine logs while it exists,
/// taken on whatever thread logs it and moved once a second onto the main thread into its
/// store, filters the store by kind and by a search text, and shows, copies, clears and shares
/// it. It exists only where the overlay is available; elsewhere it removes itself as it is made
/// and captures nothing. Everything but `HandleLog` runs on the main thread.
class LogSystem : public engine::Behaviour {
public:
    /// The screen parts of the console, set in its prefab.
    struct PrefabsRefs {
        engine::Ref<engine::ui::InputField> filterText;
        engine::Ref<engine::ui::Image> resetFilterText;
        std::string playSprite;
        std::string pauseSprite;
        engine::Ref<engine::ui::Image> playPauseImage;
        engine::Ref<engine::ui::Text> versionBuildInfo;
        engine::Ref<engine::ui::Image> detailedLogType;
        std::string infoLogsAsset;
        std::string warningLogsAsset;
        std::string errorLogsAsset;
        engine::Ref<engine::ui::Image> infoLogs;
        engine::Ref<engine::ui::Image> warningLogs;
        engine::Ref<engine::ui::Image> errorLogs;
        engine::Ref<engine::ui::Image> infoLogsSprite;
        engine::Ref<engine::ui::Image> warningLogsSprite;
        engine::Ref<engine::ui::Image> errorLogsSprite;
        engine::Ref<engine::ui::Text> infoLogsCount;
        engine::Ref<engine::ui::Text> warningLogsCount;
        engine::Ref<engine::ui::Text> errorLogsCount;
        engine::Ref<engine::SceneObject> validationPopupRequest;
        engine::Ref<engine::SceneObject> validationPopup;
        engine::Ref<engine::ui::InputField> customShare;
        engine::Ref<engine::ui::Text> textPopupStatus;
        engine::Ref<engine::ui::Text> textPopup;
        engine::Ref<engine::ui::Image> statusImage;
        std::string successImage;
        std::string failureImage;
        engine::Ref<engine::SceneObject> clearLogsRequest;
        engine::Ref<engine::ui::Button> shareButton;
        engine::Ref<engine::ui::Button> yesButton;
        engine::Ref<engine::ui::Button> noButton;
        engine::Ref<engine::SceneObject> copyTextPopup;
        engine::Ref<NotificationView> notificationView;
    };
    struct ConsoleRefs {
        std::string logDetail;  // the detail row's prefab
        engine::Ref<engine::ui::RectTransform> logDetailContent;
        engine::Ref<engine::ui::ScrollView> scrollbar;
        engine::Ref<RecyclableScroller> recyclableScroller;
    };

    static constexpr const char* CustomChannelEntry = "Custom channel or user";
    static constexpr const char* debugLogID = "InGameEditor: Sharing Logs: ";

    /// The console, or null.
    static LogSystem* GetInstance();

    /// Takes one message; safe on any thread, it only queues.
    void HandleLog(std::string message, std::string stackTrace, int logType);
    /// Moves the pending messages into the store and refreshes (the timed pass does this).
    void DrainPending();
    void MoveAll(std::vector<LogEntryPtr> pending);
    void StopRestartCoroutine();
    float GetRoutineDelay() const { return _routineDelay; }
    void SetRoutineDelay(float seconds) { _routineDelay = seconds; }
    bool GetClosed() const { return _closed; }
    void SetClosed(bool closed) { _closed = closed; }
    void FilterLogType(const std::string& name);
    void FilterText();
    void ResetFilterText();
    void UpdateViewport();
    void UpdateLogListToDisplay();
    void CreateLogEntryTransform(const LogEntryPtr& entry);
    void UpdateLogsTransform();
    void UpdateLogsTransform(LogTemplateContainer& container, bool active);
    void UpdateCounters();
    int GetDisplayedLogsIntCount() const { return int(_displayedLogsInts.size()); }
    const std::vector<int>& GenerateSortedLogInts();
    void ClearLogs();
    void EraseDisplayedLogs();

    // The console screen.
    void Show();
    void Hide();
    void Switch();
    void UpdateButtonsBackgroundColor(const std::string& name);
    void ShowLogDetails(LogTemplate& row);
    static float HeightCalculation(engine::ui::Text& label);
    void CopyToClipboard();
    void BackToConsole();
    void ClearLogDetailList();
    void ClearLogsPopupRequest();
    void CancelClearLogs();
    void UpdateAppVersions();

    // Sharing the log to the chat workspace.
    void ShareLogsPopupRequest();
    void CancelShareLogs();
    void ShareLogsWithText();
    void ShareLogsWithFile();
    static std::vector<std::string> ListSeparation(const std::string& text);

    // The workspace's requests: each answers the response, or none when sending failed.
    engine::Task<std::optional<engine::WebResponse>> SendCurlSlackRequest(std::string asUser,
                                                                          std::string text,
                                                                          std::string channel,
                                                                          std::string token,
                                                                          std::string threadStamp);
    engine::Task<std::optional<engine::WebResponse>> SendFileToSlack(std::string content,
                                                                     std::string channelId,
                                                                     std::string token,
                                                                     std::string fileName,
                                                                     std::string threadStamp);
    engine::Task<std::optional<engine::WebResponse>> GetSlackMember(std::string token);
    engine::Task<std::optional<engine::WebResponse>> JoinSlackChannel(std::string token,
                                                                      std::string channelId);
    engine::Task<std::optional<engine::WebResponse>> GetSlackChannels(std::string token);
    /// The id of the first member (channel) of that exact name, or "-1" with `error` set.
    static std::string FindUserID(const std::string& name, const std::string& body,
                                  std::string& error);
    static std::string FindChannelID(const std::string& name, const std::string& body,
                                     std::string& error);

    // Read by tests and by the screen.
    const std::vector<LogEntryPtr>& Logs() const { return _logs; }
    const std::vector<LogEntryPtr>& LogsInfo() const { return _logsInfo; }
    const std::vector<LogEntryPtr>& LogsWarning() const { return _logsWarning; }
    const std::vector<LogEntryPtr>& LogsError() const { return _logsError; }
    const std::vector<LogEntryPtr>& UnknownLogs() const { return _unknownLogs; }
    const std::vector<ContainerPtr>& LogContainers() const { return _logContainerList; }
    const LogList& GetLogsList() const { return logsList; }
    bool IsLogDetailOpen() const { return _isLogDetail; }
    const std::string& LogDetailToCopy() const { return logDetailToCopy; }
    bool IsRunning() const { return runningCoroutine.IsRunning(); }
    size_t PendingCount();
    bool IsFilterTextOn() const { return _isFilterTextOn; }
    /// The counter texts: Log, Warning, errors.
    std::string CounterText(int which) const;

    bool showTime = true;
    PrefabsRefs prefabsRefs;
    ConsoleRefs consoleRefs;
    /// Raised once when the console is made, with the availability.
    engine::Signal<bool> onActivateConsoleEvent;
    /// The workspace's web address and bot token (settings of the console).
    std::string slackApiBaseAddress;
    std::string slackBotToken;
    /// Set while the share target is a user rather than a channel.
    bool custom = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    REFLECT(LogSystem);
    friend class LogSharing;

    engine::Routine FillRoutine();
    engine::Routine HidePopupLater(engine::Ref<engine::SceneObject> popup, double seconds);
    engine::Routine WaitSharingCoroutine();
    engine::Task<void> ShareText();
    engine::Task<void> ShareFile();
    void ShowResultPopup(bool success, const std::string& appLabel, const std::string& target,
                         const std::string& error);
    void SetShareButtonsActive(bool active);
    /// The configured bot token, else the desktop stand-in workspace's.
    std::string BotToken() const;
    bool MatchesFilters(const LogEntry& entry) const;
    void SetResetControlVisible(bool visible);
    void SetPlayPauseIcon();
    void OnServicesInitialized();

    std::vector<LogEntryPtr> _logs;
    std::vector<LogEntryPtr> _logsInfo;
    std::vector<LogEntryPtr> _logsWarning;
    std::vector<LogEntryPtr> _logsError;
    std::vector<LogEntryPtr> _unknownLogs;
    LogList logsList;
    std::vector<ContainerPtr> _logContainerList;
    std::unordered_set<const LogEntry*> _filterTextLogs;
    /// The shown entries by index: a flag for each entry of the store, and their count.
    struct ShownIndexes {
        void insert(int index);
        void erase(int index);
        bool contains(int index) const {
            return index >= 0 && size_t(index) < flags.size() && flags[size_t(index)];
        }
        size_t size() const { return count; }
        void clear() {
            flags.clear();
            count = 0;
        }
        std::vector<uint8_t> flags;
        size_t count = 0;
    };
    ShownIndexes _displayedLogsInts;
    std::vector<int> _displayedLogsIntsList;
    std::mutex _queueLock;
    std::deque<LogEntryPtr> logsQueue;
    std::atomic<int> _storeSize{0};
    int _defaultHeight = 0;
    bool _isFilterTextOn = false;
    bool _isSelectedInfo = true;
    bool _isSelectedWarning = true;
    bool _isSelectedError = true;
    bool _closed = true;
    float _routineDelay = 1.0f;
    engine::Routine runningCoroutine;
    int _logSinkId = -1;

    int _logDetailId = -1;
    bool _isLogDetail = false;
    std::vector<engine::Ref<LogTemplate>> logDetailList;
    std::string logDetailToCopy;
};

}  // namespace pellwick::ingame::editor
