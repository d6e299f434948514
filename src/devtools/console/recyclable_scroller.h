#pragma once

#include <string>
#include <vector>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/service/lists/recycling_scroll_list.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace pellwick::ingame::editor {

class LogSystem;

/// One line of the console: a detail line of the details view, or the part of a list row that
/// the details view reads its id from.
class LogTemplate : public engine::Behaviour {
public:
    engine::ui::Image* GetBackground() const { return background.Get(); }
    void SetBackground(engine::ui::Image* image) { background = image; }
    engine::ui::Image* GetImageType() const { return type.Get(); }
    void SetImageType(engine::ui::Image* image) { type = image; }
    engine::ui::Text* GetDescription() const { return description.Get(); }
    void SetDescription(engine::ui::Text* text) { description = text; }
    engine::ui::Text* GetIndex() const { return index.Get(); }
    void SetIndex(engine::ui::Text* text) { index = text; }
    /// Opens the details view of the row's entry (the row's button).
    void OnClick();

    engine::Ref<engine::ui::Image> background;
    engine::Ref<engine::ui::Image> type;
    engine::Ref<engine::ui::Text> description;
    engine::Ref<engine::ui::Text> index;

private:
    REFLECT(LogTemplate);
};

/// The data of one list row.
struct LogTemplateInfo {
    std::string logType;
    std::string description;
    std::string id;
    bool backgroundActive = false;
};

/// The parts of one list row that the data fills.
class CellScript : public engine::Behaviour {
public:
    void ConfigureLogCell(const LogTemplateInfo& row);
    /// Puts the kind's icon in its colour on the image; other kinds leave it as it is.
    static void UpdateLogType(engine::ui::Image& image, int logType);

    engine::Ref<engine::ui::Image> background;
    engine::Ref<engine::ui::Image> typeLabel;
    engine::Ref<engine::ui::Text> descriptionLabel;
    engine::Ref<engine::ui::Text> idLabel;

private:
    REFLECT(CellScript);
};

/// The console's list: the data source of a recycling list that holds only the rows in view.
class RecyclableScroller : public engine::Behaviour, public pellwick::ui::IScrollListDataSource {
public:
    void InitData(LogSystem& console);
    void UpdateRecyclableScroller(LogSystem& console);
    int GetItemCount() override { return int(_templateList.size()); }
    void SetCell(engine::ui::RectTransform& cell, int index) override;
    const std::vector<LogTemplateInfo>& Rows() const { return _templateList; }

    engine::Ref<pellwick::ui::RecyclingScrollList> recyclableScrollRect;
    int dataLength = 0;

private:
    REFLECT(RecyclableScroller);

    std::vector<LogTemplateInfo> _templateList;
    bool _initialized = false;
};

/// The control that opens the console; it removes itself where the overlay is unavailable.
class LogButton : public engine::Behaviour {
protected:
    void OnEnable() override;

private:
    REFLECT(LogButton);
};

/// The overlay package's version.
struct IngameEditorVersion {
    static constexpr const char* Version = "2.11.0-preview-develop.2";
};

}  // namespace pellwick::ingame::editor
