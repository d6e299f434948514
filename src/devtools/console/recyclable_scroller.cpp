/*
 * Supplies the console's list with rows and paints them. UpdateRecyclableScroller copies the
 * entries to be shown out of LogSystem into _templateList, then initializes the recycling list
 * with this object as its data source. Cells are filled by index through SetCell, which hands the
 * row to the cell's CellScript. In the other direction, LogTemplate passes a click on to LogSystem
 * to open the details.
 */
#include "devtools/console/recyclable_scroller.h"

#include "devtools/console/log_system.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "extensions/scene/component_extensions.h"

namespace pellwick::ingame::editor {
namespace {

// Takes channels from 0 to 255 and returns them as 0 to 1, fully opaque: 51 becomes 0.2.
constexpr engine::render::Color Rgb(int r, int g, int b) {
    return engine::render::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

}  // namespace

void LogTemplate::OnClick() {
    if (LogSystem* console = LogSystem::GetInstance()) console->ShowLogDetails(*this);
}

void CellScript::ConfigureLogCell(const LogTemplateInfo& row) {
    if (background) background->SetColor(row.backgroundActive ? Rgb(33, 34, 37) : Rgb(20, 21, 23));
    if (typeLabel) {
        // Turns the kind's name into the number UpdateLogType switches on. "Assert" and
        // "Exception" share 0 with "Error", and any name not listed here, "Log" included, is
        // treated as information (3).
        const int kind =
            row.logType == "Warning"                                                            ? 2
            : (row.logType == "Error" || row.logType == "Assert" || row.logType == "Exception") ? 0
                                                                                                : 3;
        UpdateLogType(*typeLabel, kind);
    }
    if (descriptionLabel) descriptionLabel->SetText(row.description);
    if (idLabel) idLabel->SetText(row.id);
}

void CellScript::UpdateLogType(engine::ui::Image& image, int logType) {
    // The icons belong to the console, so without one the image keeps its present sprite and
    // colour.
    LogSystem* console = LogSystem::GetInstance();
    if (!console) return;
    const LogSystem::PrefabsRefs& refs = console->prefabsRefs;
    switch (logType) {
        case 2:
            image.SetSprite(refs.warningLogsAsset);
            image.SetColor(Rgb(255, 199, 0));
            return;
        case 3:
            image.SetSprite(refs.infoLogsAsset);
            image.SetColor(Rgb(235, 235, 235));
            return;
        case 0:
        case 1:
        case 4:
            image.SetSprite(refs.errorLogsAsset);
            image.SetColor(Rgb(255, 1, 62));
            return;
        default:
            return;
    }
}

// Rebuilds the rows from scratch, at most dataLength of them, so dataLength must be set first. The
// rows hold copies of the text and do not change with the log until the next call.
void RecyclableScroller::InitData(LogSystem& console) {
    _templateList.clear();
    const std::vector<int>& shown = console.GenerateSortedLogInts();
    const std::vector<ContainerPtr>& containers = console.LogContainers();
    for (int i = 0; i < dataLength && i < int(shown.size()); ++i) {
        const int id = shown[size_t(i)];
        // An id is used as an index into the containers. Skipping a bad one makes the list shorter
        // than the ids: with ids 4, -1, 7 the entry 7 becomes row 1. Row indexes therefore refer
        // to _templateList, not to the sorted ids.
        if (id < 0 || id >= int(containers.size())) continue;
        const LogTemplateContainer& container = *containers[size_t(id)];
        _templateList.push_back({container.logType, container.shortDescription,
                                 std::to_string(container.id), container.isBackgroundActive});
    }
}

void RecyclableScroller::UpdateRecyclableScroller(LogSystem& console) {
    // Count, rows, then list: Initialize comes last because GetItemCount and SetCell answer from
    // the rows built here.
    dataLength = console.GetDisplayedLogsIntCount();
    InitData(console);
    pellwick::ui::RecyclingScrollList* list = recyclableScrollRect.Get();
    if (!list) return;
    if (!_initialized) {
        list->Initialize(*this);
        _initialized = true;
    } else {
        list->Initialize(*this);
    }
}

// An index outside the rows leaves the cell as it was.
void RecyclableScroller::SetCell(engine::ui::RectTransform& cell, int index) {
    if (index < 0 || index >= int(_templateList.size())) return;
    if (auto* script = cell.GetComponent<CellScript>())
        script->ConfigureLogCell(_templateList[size_t(index)]);
    // A cell is reused for different entries, so its name is set on each fill: the entry with id
    // 17 gives "LogRow17".
    cell.GetSceneObject().SetName("LogRow" + _templateList[size_t(index)].id);
}

void LogButton::OnEnable() {
    if (!InGameEditor::IsAvailable())
        extensions::ComponentExtensions::ForceDestroy(*this, &GetSceneObject());
}

REGISTER_TYPE(LogTemplate, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.LogTemplate")
        .Field("background", &LogTemplate::background, engine::Optional)
        .Field("type", &LogTemplate::type, engine::Optional)
        .Field("description", &LogTemplate::description, engine::Optional)
        .Field("index", &LogTemplate::index, engine::Optional)
        .Method("OnClick", &LogTemplate::OnClick);
}

REGISTER_TYPE(CellScript, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.CellScript")
        .Field("background", &CellScript::background, engine::Optional)
        .Field("typeLabel", &CellScript::typeLabel, engine::Optional)
        .Field("descriptionLabel", &CellScript::descriptionLabel, engine::Optional)
        .Field("idLabel", &CellScript::idLabel, engine::Optional);
}

REGISTER_TYPE(RecyclableScroller, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.RecyclableScroller")
        .Field("recyclableScrollRect", &RecyclableScroller::recyclableScrollRect, engine::Optional);
}

REGISTER_TYPE(LogButton, engine::Behaviour) { type.FullName("Pellwick.InGame.Editor.LogButton"); }

}  // namespace pellwick::ingame::editor
