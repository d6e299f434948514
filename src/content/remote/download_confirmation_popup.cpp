/*
 * Asks the player whether to download and then follows that download on the same popup. OnOpen
 * starts AskForConfirmation, a routine that fills the texts and waits, frame by frame, on
 * _isWaitingForUserAnswer. The confirm, decline and close handlers do not call the callback
 * themselves: they set _hasConfirmed and lower that flag, and the routine passes the answer on.
 * After a yes, the event bus drives the view through UpdateDownloadProgression and
 * OnCDNDownloadFailed. Listeners added in OnOpen are removed in OnClose, which also clears both
 * flags for the next opening.
 */
#include "content/remote/download_confirmation_popup.h"

#include <algorithm>

#include "content/remote/game_event_content.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/helpers/byte_utility.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/widgets/curve_speed_rotate.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::events {

using uiflow::UIFlowManager;
using uiflow::UIIds;

namespace {

// The search resumes behind the inserted text, so a replacement that itself holds the pattern is
// not replaced again and the loop ends.
void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

engine::ui::RectTransform* RectOf(engine::ui::Image* image) {
    return image ? image->GetSceneObject().GetComponent<engine::ui::RectTransform>() : nullptr;
}

}  // namespace

// Works on its own copy, so the cached translation keeps its placeholders for the next opening.
// "Get :X: now" with "12 MB" becomes "Get 12 MB now".
std::string DownloadConfirmationPopup::ConfirmationText(std::string translated,
                                                        const std::string& readableSize) {
    ReplaceAll(translated, ":X:", readableSize);
    ReplaceAll(translated, ":x:", readableSize);
    return translated;
}

void DownloadConfirmationPopup::Awake() {
    AUIFlowBehaviour::Awake();
    _customAnalyticsManager = ManagerLookup<CustomAnalyticsManager>();
    // The width has to be read before SetBarInset first moves the right edge, or a shortened bar
    // would pass for the full one. A positive width set beforehand is kept.
    if (_downloadImageWidth <= 0) {
        if (engine::ui::RectTransform* rect = RectOf(_downloadProgressionImage.Get()))
            _downloadImageWidth = rect->Size().x;
    }
}

CustomAnalyticsManager* DownloadConfirmationPopup::Analytics() {
    return _customAnalyticsManager.Get();
}

// Translated on first use and then kept in this object; an empty translation is not remembered and
// is looked up again at the next call.
const std::string& DownloadConfirmationPopup::LocalizedConfirmationText() {
    if (_localizedConfirmationText.empty())
        _localizedConfirmationText = uiflow::Localize::Translate(DownloadConfirmationTextKey);
    return _localizedConfirmationText;
}

const std::string& DownloadConfirmationPopup::LocalizedSomethingWentWrong() {
    if (_localizedSomethingWentWrong.empty())
        _localizedSomethingWentWrong = uiflow::Localize::Translate(SomethingWentWrongKey);
    return _localizedSomethingWentWrong;
}

// The inset is the gap on the right: 0 shows the full bar, _downloadImageWidth an empty one. The
// right offset counts inwards as negative, hence the sign; the vertical offset is kept.
void DownloadConfirmationPopup::SetBarInset(float inset) {
    engine::ui::RectTransform* rect = RectOf(_downloadProgressionImage.Get());
    if (!rect) return;
    const glm::vec2 offset = rect->OffsetMax();
    rect->SetOffsetMax({-std::clamp(inset, 0.0f, _downloadImageWidth), offset.y});
}

void DownloadConfirmationPopup::OnOpen(const uiflow::Payload& payload) {
    // A payload without an OpenParam starts no question; the listeners and the view are still set
    // up below.
    if (const auto* param = payload.TryAs<OpenParam>())
        _question = AskForConfirmation(param->GameEventItem, param->downloadSize,
                                       param->onConfirmationCallback);
    if (_eventBusScriptable) {
        EventBus& bus = _eventBusScriptable->GetEventBus();
        bus.AddListener(this, &DownloadConfirmationPopup::UpdateDownloadProgression);
        bus.AddListener(this, &DownloadConfirmationPopup::OnCDNDownloadFailed);
    }
    if (_uiStateMachine) _uiStateMachine->SetState(WarningState);
    if (_currentDownloadedText) _currentDownloadedText->SetText("");
    SetBarInset(_downloadImageWidth);
}

engine::Routine DownloadConfirmationPopup::AskForConfirmation(
    std::shared_ptr<AGameEvent> gameEvent, float downloadSize,
    engine::Callback<void(bool)> callback) {
    if (gameEvent && _graphicUITheme)
        _graphicUITheme->ApplyTheme(uiflow::GraphicUIThemeManager::GetThemeFromName(
            GameEventContent::ThemeOf(*gameEvent)));
    _totalSize = downloadSize;
    _readableTotalSize = ByteUtility::ByteToString(_totalSize);
    if (_downloadSizeText)
        _downloadSizeText->SetText(
            ConfirmationText(LocalizedConfirmationText(), _readableTotalSize));
    _isWaitingForUserAnswer = true;
    while (_isWaitingForUserAnswer) co_await engine::NextFrame{};
    // Copied before the popup can be closed below: OnClose clears _hasConfirmed, and the callback
    // must still get the answer that was given.
    const bool confirmed = _hasConfirmed;
    if (confirmed) {
        if (_curveSpeedRotate) _curveSpeedRotate->StartRotation();
        if (_uiStateMachine) _uiStateMachine->SetState(DownloadingState);
        if (_currentDownloadedText)
            _currentDownloadedText->SetText(ByteUtility::ByteToString(0) + " / " +
                                            _readableTotalSize);
    } else {
        UIFlowManager::CloseElement(UIIds::PopupDownloadConfirmation);
    }
    // Called after the view has switched, so a failure reported from within the callback is not
    // painted over by the downloading state.
    callback(confirmed);
    _isWaitingForUserAnswer = false;
}

void DownloadConfirmationPopup::ConfirmDownload(bool hasUserConfirmed) {
    if (CustomAnalyticsManager* analytics = Analytics())
        analytics->ButtonClickEvent(ButtonTypeAnalytics, LocationAnalytics,
                                    hasUserConfirmed ? "confirm_download" : "decline_download");
    _hasConfirmed = hasUserConfirmed;
    _isWaitingForUserAnswer = false;
}

// The refusal reaches the callback by way of AskForConfirmation, which finds _hasConfirmed false
// when it resumes.
void DownloadConfirmationPopup::CancelDownload() {
    _hasConfirmed = false;
    _isWaitingForUserAnswer = false;
    UIFlowManager::CloseElement(UIIds::PopupDownloadConfirmation);
}

void DownloadConfirmationPopup::UpdateDownloadProgression(CDNDownloadProgressionEvent event) {
    // A total of 0 counts as complete, which avoids a division by zero. With a width of 400 and 25
    // of 100 bytes, done is 0.25 and the inset 300; with 120 of 100 the inset of -80 is clamped to
    // 0 by SetBarInset.
    const float done =
        _totalSize > 0 ? static_cast<float>(event.currentDownloadSize) / _totalSize : 1.0f;
    SetBarInset((1.0f - done) * _downloadImageWidth);
    if (_currentDownloadedText)
        _currentDownloadedText->SetText(
            ByteUtility::ByteToString(static_cast<float>(event.currentDownloadSize)) + " / " +
            _readableTotalSize);
}

void DownloadConfirmationPopup::OnCDNDownloadFailed(CDNDownloadFailedEvent) {
    if (_uiStateMachine) _uiStateMachine->SetState(WrongState);
    if (_curveSpeedRotate) _curveSpeedRotate->StopRotation();
    if (_downloadSizeText) _downloadSizeText->SetText(LocalizedSomethingWentWrong());
}

void DownloadConfirmationPopup::OnClose(const uiflow::Payload&) {
    if (CustomAnalyticsManager* analytics = Analytics())
        analytics->ButtonClickEvent(ButtonTypeAnalytics, LocationAnalytics, "close_pop_up");
    if (_eventBusScriptable) {
        EventBus& bus = _eventBusScriptable->GetEventBus();
        bus.RemoveListener(this, &DownloadConfirmationPopup::UpdateDownloadProgression);
        bus.RemoveListener(this, &DownloadConfirmationPopup::OnCDNDownloadFailed);
    }
    if (_curveSpeedRotate) _curveSpeedRotate->StopRotation();
    // Closing with the question still open ends the wait and counts as a refusal, because both
    // flags are down when the routine looks again.
    _isWaitingForUserAnswer = false;
    _hasConfirmed = false;
}

REGISTER_TYPE(DownloadConfirmationPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("GameEvents.DownloadConfirmationPopup");
    using P = DownloadConfirmationPopup;
    type.Field("_graphicUITheme", &P::_graphicUITheme, engine::Optional);
    type.Field("_downloadSizeText", &P::_downloadSizeText);
    type.Field("_downloadProgressionImage", &P::_downloadProgressionImage);
    type.Field("_currentDownloadedText", &P::_currentDownloadedText);
    type.Field("_curveSpeedRotate", &P::_curveSpeedRotate, engine::Optional);
    type.Field("_uiStateMachine", &P::_uiStateMachine);
    type.Field("_eventBusScriptable", &P::_eventBusScriptable);
    // Optional because 0 is a usable setting: Awake then measures the image.
    type.Field("_downloadImageWidth", &P::_downloadImageWidth, engine::Optional);
    type.Method("Confirm", &P::Confirm);
    type.Method("Decline", &P::Decline);
    type.Method("CancelDownload", &P::CancelDownload);
}

}  // namespace game::events
