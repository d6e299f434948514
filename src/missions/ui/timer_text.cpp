/*
 * Keeps a label showing the time left on a countdown. SetTimer stores the timer and pattern, and
 * Init restarts a routine that writes the text, waits and writes again. If the component is not
 * active, Init only leaves a note, and OnEnable starts the routine. Closing the screen or
 * destroying the component stops it.
 */
#include "missions/ui/timer_text.h"

#include <chrono>

#include "core/time/time_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"

namespace game::missions {
namespace {

// The search goes on after the inserted text, so a replacement that contains the part is not
// replaced again. "a:x:b:x:" with "5" gives "a5b5". The part must not be empty, or the loop would
// not end.
std::string ReplaceAll(std::string text, const std::string& part, const std::string& by) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + by.size()))
        text.replace(at, part.size(), by);
    return text;
}

float DelayFor(int64_t remaining) {
    return TimeManager::GetUpdateDelay(engine::TimeSpan::FromSeconds(static_cast<double>(remaining)));
}

}  // namespace

void TimerText::SetTimer(std::shared_ptr<const RollingCountdown> timer,
                         std::optional<std::string> pattern) {
    _rollingTimer = std::move(timer);
    if (pattern && !pattern->empty()) textSample = *pattern;
    Init();
}

void TimerText::Init() {
    // The label's text is read only while there is no pattern. After the first write the label
    // holds a time, which must not become the pattern.
    if (textSample.empty()) InitText();
    // The old routine is stopped first, so that two never write to the same label.
    StopTextRefresher();
    if (IsActiveAndEnabled()) {
        textRoutine = RefreshRoutine();
    } else {
        _pendingInit = true;
    }
}

void TimerText::InitText() {
    textSample = text ? text->GetText() : std::string();
    if (textSample.empty()) {
        textSample = PATTERN;
    } else if (textSample.find(PATTERN) == std::string::npos) {
        textSample += std::string(" ") + PATTERN;
    }
}

void TimerText::StopTextRefresher() { textRoutine.Stop(); }

void TimerText::Write(int64_t remaining) {
    if (!text) return;
    text->SetText(ReplaceAll(textSample, PATTERN, TimeManager::GetRemainingSignificantTime(remaining)));
}

engine::Routine TimerText::RefreshRoutine() {
    // A null timer ends the routine and leaves the label's text as it is.
    if (!_rollingTimer) co_return;
    _delay = DelayFor(_rollingTimer->GetRemainingSeconds());
    for (;;) {
        if (!_rollingTimer) co_return;
        const int64_t remaining = _rollingTimer->GetRemainingSeconds();
        // Once below a second the refresh stays fast, also when the time runs out.
        if (_delay > 1.0f) _delay = DelayFor(remaining);
        Write(remaining);
        co_await engine::WaitSeconds(std::chrono::duration<double>(_delay));
    }
}

void TimerText::OnOpen(const uiflow::Payload& payload) {
    Init();
    UIFlowComponent::OnOpen(payload);
}

void TimerText::OnClose(const uiflow::Payload& payload) {
    StopTextRefresher();
    UIFlowComponent::OnClose(payload);
}

void TimerText::OnEnable() {
    UIFlowComponent::OnEnable();
    if (_pendingInit) {
        _pendingInit = false;
        StopTextRefresher();
        textRoutine = RefreshRoutine();
    }
}

void TimerText::OnDestroy() {
    StopTextRefresher();
    UIFlowComponent::OnDestroy();
}

REGISTER_TYPE(TimerText, uiflow::UIFlowComponent) {
    type.FullName("Game.Missions.TimerText");
    type.Field("text", &TimerText::text, engine::Optional);
    type.Field("textSample", &TimerText::textSample, engine::Optional);
}

}  // namespace game::missions
