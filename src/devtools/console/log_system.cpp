/*
 * Gathers log lines for the in-game console and works out which of them are shown. The log
 * listener passes each line to HandleLog, which queues it under a lock; FillRoutine wakes at
 * intervals and lets DrainPending move the queue into the stored lists. After a drain, a filter
 * change or a clear, UpdateViewport recomputes the shown rows, their striping and the counters. An
 * entry's index is at once its position in _logs, its container's id and its flag in
 * _displayedLogsInts, so the three have to be reset together. Logging threads touch only the queue
 * and _storeSize; the lists belong to the side that drains.
 */
#include "devtools/console/log_system.h"

#include <algorithm>

#include <fmt/format.h>

#include "devtools/console/notification_view.h"
#include "devtools/console/recyclable_scroller.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/log_stream.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/time/date_time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/input_field.h"
#include "extensions/scene/component_extensions.h"

namespace pellwick::ingame::editor {
namespace {

// Built on first use, so it does not depend on the order in which static objects are initialised.
// It is empty until an Awake that finds the editor available fills it.
engine::Ref<LogSystem>& TheInstance() {
    static engine::Ref<LogSystem> instance;
    return instance;
}

/// The time of a line in brackets, as the console shows it.
const std::string& NowText() {
    // Lines come many a second: the text of a second is made once on each thread.
    const int64_t ticks = engine::Clock::UtcNowTicks();
    const int64_t second = ticks / engine::Clock::TicksPerSecond;
    // One cache for each thread means no lock is needed. The start value of -1 matches no real
    // second, so the first call on a thread formats the text.
    thread_local int64_t lastSecond = -1;
    thread_local std::string lastText;
    if (second != lastSecond) {
        lastSecond = second;
        lastText =
            "[" +
            engine::DateTime(ticks, engine::DateTimeKind::Utc).ToString("MM/dd/yyyy HH:mm:ss") +
            "]";
    }
    // The reference points at this thread's cache, and a call in a later second overwrites it.
    // Copy the text if it has to last.
    return lastText;
}

// Folds case byte by byte, which is enough for a plain search but leaves multi-byte characters as
// they are. The cast to unsigned char matters: std::tolower is undefined for negative values,
// which a plain char can hold.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string LogTypeName(int logType) {
    switch (LogType(logType)) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    // A number outside the enum is shown as its digits, so a kind of 42 gives "42" and the line is
    // still labelled.
    return std::to_string(logType);
}

std::string LogEntry::ToString() const {
    // Plain logs are called "Info" in exported text, while LogTypeName, the containers and
    // FilterLogType use "Log".
    const std::string kind = _logType == int(LogType::Log) ? "Info" : LogTypeName(_logType);
    return _time + " - [" + std::to_string(_index) + "] - Type: " + kind + "\n" + _logDescription;
}

// The sets index the list by address, so two entries with equal text still count as two. Nothing
// here rejects an entry that is already listed; the caller asks Contains first, as
// UpdateLogListToDisplay does.
void LogList::AddLog(const LogEntryPtr& entry, const ContainerPtr& container) {
    _logList.emplace_back(entry, container);
    _existingEntires.insert(entry.get());
    _existingContainers.insert(container.get());
}

void LogList::AddLog(const std::vector<LogEntryPtr>& entries,
                     const std::vector<ContainerPtr>& containers) {
    // Pairs the two vectors by position and stops at the shorter: three entries with two
    // containers add two rows.
    for (size_t i = 0; i < entries.size() && i < containers.size(); ++i)
        AddLog(entries[i], containers[i]);
}

// The sets must be emptied along with the list. A freed address can be given to a later entry, and
// a stale key would make Contains report that new entry as already listed.
void LogList::Clear() {
    _logList.clear();
    _existingEntires.clear();
    _existingContainers.clear();
}

bool LogList::Contains(const LogEntryPtr& entry) const {
    return entry && _existingEntires.contains(entry.get());
}

bool LogList::Contains(const ContainerPtr& container) const {
    return container && _existingContainers.contains(container.get());
}

std::string LogList::ToString() const {
    std::string text;
    for (const Log& log : _logList)
        text += log.GetLogEntry()->ToString() + "\n\n" + std::string(37, '-') + "\n";
    return text;
}

std::string LogList::ToStringOneLog(int i) const {
    // An index outside the list gives an empty string, so a row number that has gone out of date
    // after a clear is harmless here.
    if (i < 0 || i >= Count()) return {};
    return _logList[size_t(i)].GetLogEntry()->ToString();
}

LogSystem* LogSystem::GetInstance() { return TheInstance().Get(); }

void LogSystem::Awake() {
    // Where the editor is not available the object destroys itself before it becomes the instance
    // or starts the routine. OnEnable repeats the test so that no listener is registered either.
    if (!InGameEditor::IsAvailable()) {
        extensions::ComponentExtensions::ForceDestroy(*this, &GetSceneObject());
        return;
    }
    TheInstance() = this;
    onActivateConsoleEvent.Invoke(true);
    runningCoroutine = FillRoutine();
}

void LogSystem::OnEnable() {
    if (!InGameEditor::IsAvailable()) {
        extensions::ComponentExtensions::ForceDestroy(*this, &GetSceneObject());
        return;
    }
    // An id of zero or more means the listener is registered. Without this test a second enable
    // would add another listener, and each line would be queued twice.
    if (_logSinkId >= 0) return;
    // The sink runs on the logging thread, under the log's own lock: it only queues.
    _logSinkId = engine::LogStream::AddListener([this](const engine::LogMessage& entry) {
        // The emitter, when there is one, becomes a prefix: emitter "Net" with text "lost" gives
        // "Net: lost". The parts are copied into strings because the queued entry outlives this
        // call.
        std::string message = entry.emitter.empty()
                                  ? std::string(entry.text)
                                  : std::string(entry.emitter) + ": " + std::string(entry.text);
        HandleLog(std::move(message), std::string(entry.stackTrace), int(entry.kind));
    });
}

// The listener holds a bare pointer to this object, so it must be removed before the object goes
// away. Setting the id back to -1 makes a repeated call do nothing and lets OnEnable register
// again.
void LogSystem::OnDisable() {
    if (_logSinkId < 0) return;
    engine::LogStream::RemoveListener(_logSinkId);
    _logSinkId = -1;
}

void LogSystem::OnDestroy() {
    OnDisable();
    // Resets the instance only if it is this object, so destroying an older console does not unset
    // a newer one that has taken its place.
    if (TheInstance().Get() == this) TheInstance().Reset();
}

void LogSystem::Start() {
    // The search field filters as it is typed in; a change made from code does not.
    if (engine::ui::InputField* search = prefabsRefs.filterText.Get())
        search->onValueChanged.Add(this, 1, [this](const std::string&) { FilterText(); });
    _isFilterTextOn = false;
    _isSelectedInfo = _isSelectedWarning = _isSelectedError = true;
    for (engine::ui::Text* counter :
         {prefabsRefs.infoLogsCount.Get(), prefabsRefs.warningLogsCount.Get(),
          prefabsRefs.errorLogsCount.Get()}) {
        if (counter) counter->SetText("0");
    }
    // While this is set, UpdateViewport still keeps the rows and counters current but leaves the
    // scroller alone.
    _closed = true;
    UpdateAppVersions();
    // Bringing the overlay up moves it to the scene kept across loads, which ends the routines
    // it had: the drain starts again here, before the first frame.
    if (!runningCoroutine.IsRunning()) runningCoroutine = FillRoutine();
    // Comes after the routine has been started, because the icon depends on whether it is running.
    SetPlayPauseIcon();
}

void LogSystem::HandleLog(std::string message, std::string stackTrace, int logType) {
    std::string shortText;
    std::string longText;
    // A trace without a line break is dropped, and both texts are then just the message.
    if (stackTrace.find('\n') == std::string::npos) {
        shortText = message;
        longText = std::move(message);
    } else {
        std::string full = message + "\n" + stackTrace;
        // The one-line text includes the trace only if the whole stays under 60 bytes. A message
        // of 20 and a trace of 30 make 51 with the line break, so both are shown; a trace of 39
        // makes 60, and only the message is.
        shortText = full.size() < 60 ? full : message;
        // Cuts the last character of the trace, which is the closing line break when the trace
        // ends in one. The trace holds at least one line break here, so the size cannot be zero
        // and the subtraction cannot wrap.
        longText = message + "\n" + stackTrace.substr(0, stackTrace.size() - 1);
    }
    // The index given here is provisional. With 10 entries stored, three lines queued before the
    // next drain all carry 10, and MoveAll then renumbers them 10, 11 and 12. _storeSize exists so
    // that this thread need not read _logs.
    auto entry = std::make_shared<LogEntry>(logType, std::move(longText), std::move(shortText),
                                            _storeSize.load(), NowText());
    // Taken only now, after the strings are built, so that logging threads hold it just for the
    // push.
    std::lock_guard lock(_queueLock);
    logsQueue.push_back(std::move(entry));
}

size_t LogSystem::PendingCount() {
    std::lock_guard lock(_queueLock);
    return logsQueue.size();
}

// Waits first and drains second, so lines appear up to one delay late. The enabled test follows
// the drain: a disabled console empties the queue one last time and then the routine ends.
engine::Routine LogSystem::FillRoutine() {
    while (true) {
        co_await engine::WaitSeconds(std::chrono::duration<double>(_routineDelay));
        DrainPending();
        if (!Enabled()) co_return;
    }
}

void LogSystem::DrainPending() {
    std::vector<LogEntryPtr> pending;
    {
        // The lock covers only the move out of the queue. Storing the entries and refreshing the
        // view happen after it is released, so logging threads do not wait for that work.
        std::lock_guard lock(_queueLock);
        pending.assign(logsQueue.begin(), logsQueue.end());
        logsQueue.clear();
    }
    // Skips the refresh, which walks over all stored entries, when nothing new has come in.
    if (pending.empty()) return;
    MoveAll(std::move(pending));
    UpdateViewport();
}

void LogSystem::MoveAll(std::vector<LogEntryPtr> pending) {
    for (LogEntryPtr& entry : pending) {
        // Numbering before the push makes the index equal to the entry's position in _logs. The
        // shown flags and container ids rely on this.
        entry->SetIndex(int(_logs.size()));
        _logs.push_back(entry);
        _storeSize.store(int(_logs.size()));
        const int kind = entry->GetLogType();
        if (kind == int(LogType::Warning)) {
            _logsWarning.push_back(entry);
        } else if (kind == int(LogType::Log)) {
            // The kinds from 0 to 4 that are neither Warning nor Log all go to the error list
            // below.
            _logsInfo.push_back(entry);
        } else if (kind >= 0 && kind <= 4) {
            _logsError.push_back(entry);
        } else {
            // An unknown kind is kept in its own list and also counted as an error. This agrees
            // with MatchesFilters, where the error switch governs it.
            _unknownLogs.push_back(entry);
            _logsError.push_back(entry);
        }
        if (NotificationView* view = prefabsRefs.notificationView.Get())
            view->TryShowNotification(*entry);
    }
}

// Acts as a toggle for pause and resume. Pausing stops only the drain: HandleLog goes on queuing,
// and the first drain after resuming brings in all that has piled up.
void LogSystem::StopRestartCoroutine() {
    if (runningCoroutine.IsRunning()) {
        runningCoroutine.Stop();
        runningCoroutine = {};
    } else {
        runningCoroutine = FillRoutine();
    }
    SetPlayPauseIcon();
}

void LogSystem::SetPlayPauseIcon() {
    if (engine::ui::Image* image = prefabsRefs.playPauseImage.Get()) {
        // The icon shows what a press will do, so the pause picture appears while the routine
        // runs.
        image->SetSprite(runningCoroutine.IsRunning() ? prefabsRefs.pauseSprite
                                                      : prefabsRefs.playSprite);
    }
}

// Flips the switch for the named kind. Error, Assert and Exception share one switch, so naming any
// of them turns all three on or off; another name changes no switch but still refreshes the view.
void LogSystem::FilterLogType(const std::string& name) {
    if (name == "Log") {
        _isSelectedInfo = !_isSelectedInfo;
    } else if (name == "Warning") {
        _isSelectedWarning = !_isSelectedWarning;
    } else if (name == "Error" || name == "Assert" || name == "Exception") {
        _isSelectedError = !_isSelectedError;
    }
    UpdateButtonsBackgroundColor(name);
    UpdateViewport();
}

void LogSystem::SetResetControlVisible(bool visible) {
    if (engine::ui::Image* reset = prefabsRefs.resetFilterText.Get())
        reset->GetSceneObject().SetActive(visible);
}

// Rebuilds the set of entries that contain the typed text, ignoring case. The search covers the
// long description, so a word found only in the stack trace matches too. A missing field counts as
// empty text, which turns the filter off.
void LogSystem::FilterText() {
    const std::string text =
        prefabsRefs.filterText ? prefabsRefs.filterText->GetText() : std::string();
    if (text.empty()) {
        SetResetControlVisible(false);
        if (_isFilterTextOn) {
            _filterTextLogs.clear();
            _isFilterTextOn = false;
        }
    } else {
        SetResetControlVisible(true);
        const std::string needle = Lower(text);
        for (auto it = _logs.rbegin(); it != _logs.rend(); ++it) {
            const bool matches =
                Lower((*it)->GetLogDescription()).find(needle) != std::string::npos;
            if (matches) {
                _filterTextLogs.insert(it->get());
            } else {
                // The set survives from the previous text, so entries that no longer match have to
                // be taken out. Going from "load" to "loaded" drops a line that says only "load".
                _filterTextLogs.erase(it->get());
            }
        }
        _isFilterTextOn = true;
    }
    UpdateViewport();
}

void LogSystem::ResetFilterText() {
    if (!prefabsRefs.filterText || prefabsRefs.filterText->GetText().empty()) return;
    _filterTextLogs.clear();
    _isFilterTextOn = false;
    // Set without notifying, since the change event would call FilterText and refresh the view a
    // second time.
    prefabsRefs.filterText->SetTextWithoutNotify("");
    SetResetControlVisible(false);
    UpdateViewport();
}

// An entry must pass both tests: its kind is switched on and, if a text filter is active, it is in
// the matched set. Kinds other than Warning and Log follow the error switch.
bool LogSystem::MatchesFilters(const LogEntry& entry) const {
    const int kind = entry.GetLogType();
    const bool kindOn = kind == int(LogType::Warning) ? _isSelectedWarning
                        : kind == int(LogType::Log)   ? _isSelectedInfo
                                                      : _isSelectedError;
    return kindOn && (!_isFilterTextOn || _filterTextLogs.contains(&entry));
}

// The order matters: the first step creates missing containers and sets the shown flags, the
// second reads those flags to stripe the rows, and the scroller comes last so that it is refreshed
// from finished data.
void LogSystem::UpdateViewport() {
    UpdateLogListToDisplay();
    UpdateLogsTransform();
    UpdateCounters();
    if (!_closed) {
        if (RecyclableScroller* scroller = consoleRefs.recyclableScroller.Get())
            scroller->UpdateRecyclableScroller(*this);
    }
}

void LogSystem::UpdateLogListToDisplay() {
    for (const LogEntryPtr& entry : _logs) {
        // A container is made once for each entry, even one the filters hide, so that switching a
        // filter later only has to change flags.
        if (!logsList.Contains(entry)) CreateLogEntryTransform(entry);
        if (MatchesFilters(*entry)) {
            _displayedLogsInts.insert(entry->GetIndex());
        } else {
            _displayedLogsInts.erase(entry->GetIndex());
        }
    }
}

// The time is written into the texts here, so changing showTime later affects only containers made
// after that. The same container is shared by _logContainerList and logsList.
void LogSystem::CreateLogEntryTransform(const LogEntryPtr& entry) {
    auto container = std::make_shared<LogTemplateContainer>();
    container->logType = LogTypeName(entry->GetLogType());
    container->shortDescription = showTime
                                      ? entry->GetTime() + " " + entry->GetLogShortDescription()
                                      : entry->GetLogShortDescription();
    container->longDescription =
        showTime ? entry->GetTime() + " " + entry->GetLogDescription() : entry->GetLogDescription();
    container->id = entry->GetIndex();
    // Provisional, as UpdateLogsTransform recounts the stripes for all rows in the same refresh.
    container->isBackgroundActive = (++_defaultHeight % 2) == 1;
    _logContainerList.push_back(container);
    logsList.AddLog(entry, container);
}

void LogSystem::UpdateLogsTransform() {
    _defaultHeight = 0;
    for (const ContainerPtr& container : _logContainerList) {
        const bool shown = _displayedLogsInts.contains(container->id);
        UpdateLogsTransform(*container, shown);
    }
}

void LogSystem::UpdateLogsTransform(LogTemplateContainer& container, bool active) {
    // The counter moves only for shown rows, because && skips the increment when active is false.
    // With rows shown, hidden, shown, the first gets the background, the hidden one does not, and
    // the third counts as second and stays plain; stripes thus alternate on screen whatever is
    // filtered out.
    container.isBackgroundActive = active && (++_defaultHeight % 2) == 1;
}

// Counts the stored entries of a kind whether or not the filters show them. 999 is written out,
// 1000 becomes "999+".
std::string LogSystem::CounterText(int which) const {
    const size_t count = which == 0   ? _logsInfo.size()
                         : which == 1 ? _logsWarning.size()
                                      : _logsError.size();
    return count > 999 ? std::string("999+") : std::to_string(count);
}

void LogSystem::UpdateCounters() {
    // The order has to match the numbers CounterText takes: 0 for info, 1 for warnings, 2 for
    // errors.
    engine::ui::Text* counters[] = {prefabsRefs.infoLogsCount.Get(),
                                    prefabsRefs.warningLogsCount.Get(),
                                    prefabsRefs.errorLogsCount.Get()};
    for (int i = 0; i < 3; ++i) {
        if (counters[i]) counters[i]->SetText(CounterText(i));
    }
}

// Flags are stored by log index, so walking them from the start gives ascending order without a
// sort: flags 1, 0, 1 give 0 and 2. The returned reference is to a member that the next call
// refills and EraseDisplayedLogs empties.
const std::vector<int>& LogSystem::GenerateSortedLogInts() {
    _displayedLogsIntsList.clear();
    _displayedLogsIntsList.reserve(_displayedLogsInts.size());
    const std::vector<uint8_t>& flags = _displayedLogsInts.flags;
    for (size_t i = 0; i < flags.size(); ++i) {
        if (flags[i]) _displayedLogsIntsList.push_back(int(i));
    }
    return _displayedLogsIntsList;
}

void LogSystem::ShownIndexes::insert(int index) {
    if (index < 0) return;
    // Grows just far enough to hold the index: inserting 5 into an empty set makes six flags. New
    // flags start at zero, so the gap does not count as shown.
    if (size_t(index) >= flags.size()) flags.resize(size_t(index) + 1, 0);
    // The count changes only when the flag does, so inserting an index again on each refresh
    // leaves it correct.
    if (!flags[size_t(index)]) {
        flags[size_t(index)] = 1;
        ++count;
    }
}

void LogSystem::ShownIndexes::erase(int index) {
    // Keeps the count from being lowered for an index that is not in the set.
    if (!contains(index)) return;
    flags[size_t(index)] = 0;
    --count;
}

// Numbering starts again from 0 afterwards, so the flags and containers must go as well; an old
// container with id 0 would otherwise be taken for the new first entry. Lines still waiting in
// logsQueue are kept and appear with the next drain.
void LogSystem::ClearLogs() {
    if (prefabsRefs.clearLogsRequest) prefabsRefs.clearLogsRequest->SetActive(false);
    _logs.clear();
    _storeSize.store(0);
    _logsInfo.clear();
    _logsWarning.clear();
    _logsError.clear();
    _unknownLogs.clear();
    _filterTextLogs.clear();
    EraseDisplayedLogs();
    // With the lists empty, this sets the counters to "0" and, if the console is open, refreshes
    // the scroller.
    UpdateViewport();
}

// Drops what was built for display but leaves _logs alone. Because logsList is emptied too, the
// next UpdateViewport makes new containers for whatever _logs still holds.
void LogSystem::EraseDisplayedLogs() {
    ClearLogDetailList();
    logsList.Clear();
    _logContainerList.clear();
    _filterTextLogs.clear();
    _displayedLogsInts.clear();
    _displayedLogsIntsList.clear();
    _defaultHeight = 0;
}

// The popup is passed by value so that the routine keeps its own handle across the wait. It is
// tested only after the wait, since the object may have been destroyed in the meantime.
engine::Routine LogSystem::HidePopupLater(engine::Ref<engine::SceneObject> popup, double seconds) {
    co_await engine::WaitSeconds(std::chrono::duration<double>(seconds));
    if (popup) popup->SetActive(false);
}

REGISTER_TYPE(LogSystem::PrefabsRefs) {
    using R = LogSystem::PrefabsRefs;
    // The fields this code tests for null before use, such as filterText, the counters and
    // notificationView, are marked Optional here. Keep the mark and the test together when
    // changing either.
    type.FullName("Pellwick.InGame.Editor.LogSystem+PrefabsRefs")
        .Field("filterText", &R::filterText, engine::Optional)
        .Field("resetFilterText", &R::resetFilterText, engine::Optional)
        .Field("playSprite", &R::playSprite, engine::SpriteName)
        .Field("pauseSprite", &R::pauseSprite, engine::SpriteName)
        .Field("playPauseImage", &R::playPauseImage, engine::Optional)
        .Field("versionBuildInfo", &R::versionBuildInfo, engine::Optional)
        .Field("detailedLogType", &R::detailedLogType, engine::Optional)
        .Field("infoLogsAsset", &R::infoLogsAsset, engine::SpriteName)
        .Field("warningLogsAsset", &R::warningLogsAsset, engine::SpriteName)
        .Field("errorLogsAsset", &R::errorLogsAsset, engine::SpriteName)
        .Field("infoLogs", &R::infoLogs, engine::Optional)
        .Field("warningLogs", &R::warningLogs, engine::Optional)
        .Field("errorLogs", &R::errorLogs, engine::Optional)
        .Field("infoLogsSprite", &R::infoLogsSprite, engine::Optional)
        .Field("warningLogsSprite", &R::warningLogsSprite, engine::Optional)
        .Field("errorLogsSprite", &R::errorLogsSprite, engine::Optional)
        .Field("infoLogsCount", &R::infoLogsCount, engine::Optional)
        .Field("warningLogsCount", &R::warningLogsCount, engine::Optional)
        .Field("errorLogsCount", &R::errorLogsCount, engine::Optional)
        .Field("validationPopupRequest", &R::validationPopupRequest, engine::Optional)
        .Field("validationPopup", &R::validationPopup, engine::Optional)
        .Field("customShare", &R::customShare, engine::Optional)
        .Field("textPopupStatus", &R::textPopupStatus, engine::Optional)
        .Field("textPopup", &R::textPopup, engine::Optional)
        .Field("statusImage", &R::statusImage, engine::Optional)
        .Field("successImage", &R::successImage, engine::SpriteName)
        .Field("failureImage", &R::failureImage, engine::SpriteName)
        .Field("clearLogsRequest", &R::clearLogsRequest, engine::Optional)
        .Field("shareButton", &R::shareButton, engine::Optional)
        .Field("yesButton", &R::yesButton, engine::Optional)
        .Field("noButton", &R::noButton, engine::Optional)
        .Field("copyTextPopup", &R::copyTextPopup, engine::Optional)
        .Field("notificationView", &R::notificationView, engine::Optional);
}

REGISTER_TYPE(LogSystem::ConsoleRefs) {
    using R = LogSystem::ConsoleRefs;
    type.FullName("Pellwick.InGame.Editor.LogSystem+ConsoleRefs")
        .Field("logDetail", &R::logDetail)
        .Field("logDetailContent", &R::logDetailContent, engine::Optional)
        .Field("scrollbar", &R::scrollbar, engine::Optional)
        .Field("recyclableScroller", &R::recyclableScroller, engine::Optional);
}

// The registered names are plain strings, so renaming a C++ member does not change them.
// FilterLogType is the entry that works from a text argument, and it must be one of the kind names
// LogTypeName returns to have an effect on the switches.
REGISTER_TYPE(LogSystem, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.LogSystem")
        .Field("showTime", &LogSystem::showTime)
        .Field("prefabsRefs", &LogSystem::prefabsRefs)
        .Field("consoleRefs", &LogSystem::consoleRefs)
        .Field("slackApiBaseAddress", &LogSystem::slackApiBaseAddress)
        .Field("slackBotToken", &LogSystem::slackBotToken)
        .Method("Show", &LogSystem::Show)
        .Method("Hide", &LogSystem::Hide)
        .Method("Switch", &LogSystem::Switch)
        .Method("FilterLogType", &LogSystem::FilterLogType)
        .Method("FilterText", &LogSystem::FilterText)
        .Method("ResetFilterText", &LogSystem::ResetFilterText)
        .Method("StopRestartCoroutine", &LogSystem::StopRestartCoroutine)
        .Method("CopyToClipboard", &LogSystem::CopyToClipboard)
        .Method("BackToConsole", &LogSystem::BackToConsole)
        .Method("ClearLogsPopupRequest", &LogSystem::ClearLogsPopupRequest)
        .Method("CancelClearLogs", &LogSystem::CancelClearLogs)
        .Method("ClearLogs", &LogSystem::ClearLogs)
        .Method("ShareLogsPopupRequest", &LogSystem::ShareLogsPopupRequest)
        .Method("CancelShareLogs", &LogSystem::CancelShareLogs)
        .Method("ShareLogsWithText", &LogSystem::ShareLogsWithText)
        .Method("ShareLogsWithFile", &LogSystem::ShareLogsWithFile);
}

}  // namespace pellwick::ingame::editor
