// The console screen of the log system: its controls, counters, details view and popups.
#include <algorithm>

#include "devtools/console/log_system.h"
#include "devtools/console/recyclable_scroller.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/scroll_view.h"
#include "services/app_id/application_id.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"

namespace pellwick::ingame::editor {
namespace {

// Scales 0–255 channels to the 0–1 range with alpha fixed at 1, so Rgb(255, 199, 0) becomes about
// (1, 0.78, 0, 1).
constexpr engine::render::Color Rgb(int r, int g, int b) {
    return engine::render::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

constexpr engine::render::Color kSelectedButton = Rgb(33, 34, 37);
constexpr engine::render::Color kUnselectedButton = Rgb(45, 46, 50);
constexpr engine::render::Color kLightRow = Rgb(33, 34, 37);
constexpr engine::render::Color kDarkRow = Rgb(20, 21, 23);
constexpr engine::render::Color kLogGrey = Rgb(235, 235, 235);
constexpr engine::render::Color kWarningYellow = Rgb(255, 199, 0);
constexpr engine::render::Color kErrorRed = Rgb(255, 1, 62);
constexpr engine::render::Color kDimmedIcon = Rgb(102, 102, 102);
constexpr engine::render::Color kDimmedCount = Rgb(125, 123, 123);
constexpr engine::render::Color kWhite = Rgb(255, 255, 255);

// Splits at each '\n' and drops the break itself. The result is never empty: "" gives one empty
// line, and "a\nb\n" gives "a", "b" and a final "".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

void LogSystem::Show() { InGameEditor::Instance().Show(); }

// The shown entries are erased before the overlay is told to hide; Show does not put them back
// itself.
void LogSystem::Hide() {
    EraseDisplayedLogs();
    InGameEditor::Instance().Hide();
}

void LogSystem::Switch() { InGameEditor::Instance().Switch(); }

// Repaints one filter button from its current selection flag without changing the flag, so call it
// after the flag has changed. Error, Assert and Exception share one button and one flag; a name
// outside the known kinds repaints nothing.
void LogSystem::UpdateButtonsBackgroundColor(const std::string& name) {
    engine::ui::Image* background = nullptr;
    engine::ui::Image* icon = nullptr;
    engine::ui::Text* counter = nullptr;
    bool on = false;
    engine::render::Color colour;
    if (name == "Log") {
        background = prefabsRefs.infoLogs.Get();
        icon = prefabsRefs.infoLogsSprite.Get();
        counter = prefabsRefs.infoLogsCount.Get();
        on = _isSelectedInfo;
        colour = kLogGrey;
    } else if (name == "Warning") {
        background = prefabsRefs.warningLogs.Get();
        icon = prefabsRefs.warningLogsSprite.Get();
        counter = prefabsRefs.warningLogsCount.Get();
        on = _isSelectedWarning;
        colour = kWarningYellow;
    } else if (name == "Error" || name == "Assert" || name == "Exception") {
        background = prefabsRefs.errorLogs.Get();
        icon = prefabsRefs.errorLogsSprite.Get();
        counter = prefabsRefs.errorLogsCount.Get();
        on = _isSelectedError;
        colour = kErrorRed;
    } else {
        return;
    }
    if (background) background->SetColor(on ? kSelectedButton : kUnselectedButton);
    if (icon) icon->SetColor(on ? colour : kDimmedIcon);
    if (counter) counter->SetColor(on ? kWhite : kDimmedCount);
}

// Replaces any open details with those of the clicked row. The row is tied to its entry only by
// the number in its index label, which is used as a position in _logContainerList.
void LogSystem::ShowLogDetails(LogTemplate& row) {
    ClearLogDetailList();
    _isLogDetail = true;
    int id = -1;
    if (engine::ui::Text* label = row.GetIndex()) {
        // std::stoi throws on text that doesn't start with a number or doesn't fit an int; both
        // cases end as -1 and are turned away by the range check below.
        try {
            id = std::stoi(label->GetText());
        } catch (const std::exception&) {
            id = -1;
        }
    }
    if (id < 0 || id >= int(_logContainerList.size())) {
        _isLogDetail = false;
        return;
    }
    _logDetailId = id;
    const LogTemplateContainer& container = *_logContainerList[size_t(id)];
    // Set before the screen parts are checked, so the text can still be copied when the content
    // area or row prefab is missing and no lines are built.
    logDetailToCopy = container.longDescription;
    engine::ui::RectTransform* content = consoleRefs.logDetailContent.Get();
    if (!content || consoleRefs.logDetail.empty()) return;
    if (engine::ui::Image* header = prefabsRefs.detailedLogType.Get()) {
        // The icon comes from the clicked row, but the tint comes from the stored kind. A kind
        // matching none of these names leaves the previous tint in place.
        if (engine::ui::Image* type = row.GetImageType()) header->SetSprite(type->SpriteName());
        if (container.logType == "Log") header->SetColor(kLogGrey);
        if (container.logType == "Warning") header->SetColor(kWarningYellow);
        if (container.logType == "Error" || container.logType == "Exception" ||
            container.logType == "Assert") {
            header->SetColor(kErrorRed);
        }
    }
    const std::vector<std::string> lines = SplitLines(logDetailToCopy);
    float sum = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const int n = int(k) + 1;
        engine::SceneObject& made =
            engine::Addressables::Instantiate(consoleRefs.logDetail, content);
        made.SetName("DetailLine" + std::to_string(n));
        auto* line = made.GetComponent<LogTemplate>();
        if (!line) continue;
        auto* rect = dynamic_cast<engine::ui::RectTransform*>(&made.GetTransform());
        // Detail lines use the same LogTemplate component as console rows, so the kind icon is
        // made fully transparent here.
        if (engine::ui::Image* type = line->GetImageType()) type->SetColor({1, 1, 1, 0});
        // n counts from 1, so the first line is light and the shades then alternate.
        if (engine::ui::Image* background = line->GetBackground())
            background->SetColor(n % 2 == 1 ? kLightRow : kDarkRow);
        // Used only when the row has no description label to measure.
        float height = 120;
        if (engine::ui::Text* label = line->GetDescription()) {
            label->SetLineSpacing(1.5f);
            label->SetText(lines[k]);
            // Measured after the spacing and text are set, because the preferred height depends on
            // both.
            height = HeightCalculation(*label);
        }
        // The last row is 20 taller, and the content size below adds the same 20. With preferred
        // heights 30 and 60, the rows are 150 and 200 high at 0 and -150, and the content is 150 +
        // 180 + 20 = 350.
        const bool last = k + 1 == lines.size();
        if (rect) {
            rect->SetAnchoredPosition({0, -sum});
            rect->SetSizeDelta({rect->SizeDelta().x, last ? height + 20 : height});
        }
        logDetailList.emplace_back(line);
        sum += height;
    }
    if (engine::ui::ScrollView* scroll = consoleRefs.scrollbar.Get())
        scroll->SetVerticalNormalizedPosition(1);
    content->SetSizeDelta({content->SizeDelta().x, sum + 20});
}

float LogSystem::HeightCalculation(engine::ui::Text& label) {
    return label.PreferredHeight() + 120;
}

// Copies the entry's whole long description as kept by ShowLogDetails, not the split lines on
// screen.
void LogSystem::CopyToClipboard() {
    engine::ui::Clipboard::SetText(logDetailToCopy);
    if (engine::SceneObject* popup = prefabsRefs.copyTextPopup.Get()) {
        popup->SetActive(true);
        HidePopupLater(popup, 2.0);
    }
}

// The details flag is already down when UpdateViewport runs.
void LogSystem::BackToConsole() {
    ClearLogDetailList();
    UpdateViewport();
    logDetailToCopy.clear();
}

// Destroys each line's whole scene object, not just its component. References that no longer
// resolve are skipped, and calling it with no lines open is harmless.
void LogSystem::ClearLogDetailList() {
    _isLogDetail = false;
    for (auto it = logDetailList.rbegin(); it != logDetailList.rend(); ++it) {
        if (LogTemplate* line = it->Get()) engine::Object::Destroy(&line->GetSceneObject());
    }
    logDetailList.clear();
}

// Asks for confirmation only if the store holds something. It tests the whole store, so the popup
// also opens when the filters hide every entry.
void LogSystem::ClearLogsPopupRequest() {
    if (_logs.empty()) return;
    if (engine::SceneObject* popup = prefabsRefs.clearLogsRequest.Get()) popup->SetActive(true);
}

void LogSystem::CancelClearLogs() {
    if (engine::SceneObject* popup = prefabsRefs.clearLogsRequest.Get()) popup->SetActive(false);
}

void LogSystem::UpdateAppVersions() {
    services::ServicesManagerEvents::AddOnServicesInitialized(
        engine::Callback<void()>(this, &LogSystem::OnServicesInitialized));
}

void LogSystem::OnServicesInitialized() {
    // Unsubscribes before the early return below, so the handler runs once per registration even
    // if the service or label is missing. The callback must name the same object and method as the
    // one added in UpdateAppVersions.
    services::ServicesManagerEvents::RemoveOnServicesInitialized(
        engine::Callback<void()>(this, &LogSystem::OnServicesInitialized));
    auto* identity =
        services::ServicesManager::Instance().GetService<app_id::ApplicationIdService>(true);
    engine::ui::Text* label = prefabsRefs.versionBuildInfo.Get();
    if (!identity || !label) return;
    // Version 1.4.0 with build number 57 shows as "v1.4.0 (57)".
    label->SetText("v" + identity->Version() + " (" + std::to_string(identity->BuildNumber()) +
                   ")");
}

}  // namespace pellwick::ingame::editor
