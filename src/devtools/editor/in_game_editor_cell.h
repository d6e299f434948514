#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devtools/editor/exposed_representation.h"
#include "engine/reflect/boxed_value.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace pellwick::ingame::editor {

class InGameEditorUI;
class TypeSerialization;

/// The parts of a row, set in its template.
struct InGameEditorCellRefs {
    engine::render::Color groupColor{0.20f, 0.22f, 0.36f, 1};
    engine::render::Color instanceColor{0.27f, 0.30f, 0.47f, 1};
    engine::render::Color evenColor{1, 0.97f, 0.93f, 1};
    engine::render::Color oddColor{0.95f, 0.91f, 0.86f, 1};
    float indentSize = 25;
    engine::Ref<engine::ui::RectTransform> cellContent;
    engine::Ref<engine::ui::RectTransform> cellSubContentHolder;
    engine::Ref<engine::ui::RectTransform> indentedContent;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Image> bgRawImage;
    engine::Ref<engine::ui::RectTransform> arrowImage;
    engine::Ref<engine::ui::Button> favButton;
    engine::Ref<engine::ui::Image> favButtonImg;
    std::string favSelectedImg;
    std::string favNotSelectedImg;
    engine::Ref<engine::ui::Button> methodInvokeButton;
    engine::Ref<engine::ui::RectTransform> serializationHolder;
    engine::Ref<engine::ui::RectTransform> parameters;
};

/// One row of the overlay's editor view: a group, an object (or the static members), a field or
/// property with its value editor, a method with its parameter rows, or one parameter. A row
/// reads and writes its member on its object; a parameter row only keeps its value.
class InGameEditorCell : public engine::Behaviour {
public:
    /// The value shown: a parameter row's own, else the member's on the object (none when the
    /// object is gone).
    engine::BoxedValue Value() const;
    void SetValue(const engine::BoxedValue& value);
    /// The member's declared type, or null.
    const engine::TypeInfo* ValueType() const;
    bool IsParameterRow() const { return _isParameterRow; }

    void SetupGroupCell(const std::string& name);
    void SetupInstanceCell(const std::string& group, engine::Object* object,
                           const std::string& text);
    void SetupFieldCell(const engine::TypeInfo& classType, RepresentationPtr representation,
                        engine::Object* object, bool favorite);
    void SetupPropertyCell(const engine::TypeInfo& classType, RepresentationPtr representation,
                           engine::Object* object, bool favorite);
    void SetupMethodCell(const engine::TypeInfo& classType, RepresentationPtr representation,
                         engine::Object* object, bool favorite,
                         std::vector<engine::Ref<InGameEditorCell>> children);
    void SetupParameterFieldCell(const engine::TypeInfo& classType,
                                 RepresentationPtr representation, engine::Object* object,
                                 bool favorite, engine::BoxedValue value,
                                 const std::string& methodFullName,
                                 const std::string& parameterName);
    void SetupIndent(int level);

    void SetChildrenVisibility(bool visible, bool forceRebuildLayout);
    void ToggleChildrenVisibility() { ToggleChildrenVisibility(true); }
    void ToggleChildrenVisibility(bool forceRebuildLayout);
    /// The header's press: folds or unfolds with a layout rebuild.
    void OnHeaderClick();
    bool ChildrenVisible() const;
    void RebuildLayout();
    void UpdateVisualValue();
    void InvokeMethod();

    bool IsFavorite();
    void ToggleFavorite();
    void SetFavorite();
    void UnsetFavorite();
    void UpdateFavoriteUI();
    std::string GetFavoriteCacheKey() const;
    static std::string GetInstanceName(engine::Object* object);
    /// Hides the fold arrow (the empty tree's only row).
    void HideArrow();
    void SetWindow(InGameEditorUI* window);

    InGameEditorCellRefs refs;
    std::string groupName;
    engine::Ref<engine::Object> instance;
    bool hasInstance = false;
    const engine::TypeInfo* classType = nullptr;
    RepresentationPtr representation;
    engine::Ref<TypeSerialization> typeSerialization;
    bool isInFavoriteView = false;
    engine::BoxedValue parameterValue;
    std::vector<engine::Ref<InGameEditorCell>> childrenCells;
    std::string parentMethodName;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(InGameEditorCell);
    void SetLabel(const std::string& objectName, const std::string& label);
    std::string Prefix() const;
    void ColourBackground();

    bool _isParameterRow = false;
    InGameEditorUI* Window() const;

    engine::Ref<engine::Object> _window;  // the InGameEditorUI that made the row
};

}  // namespace pellwick::ingame::editor
