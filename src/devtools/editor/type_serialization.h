#pragma once

#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/reflect/boxed_value.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class Dropdown;
class InputField;
class Slider;
class Toggle;
}  // namespace engine::ui

namespace pellwick::ingame::editor {

class InGameEditorCell;
class ParentEditableExposeAttribute;

/// What a value editor does: show a value, and write one.
class ITypeSerialization {
public:
    virtual ~ITypeSerialization() = default;
    virtual void DisplayValue(const engine::BoxedValue& o) = 0;
    virtual void ChangeValue(const engine::BoxedValue& o) = 0;
};

/// The value editor of one row of the overlay: it shows the row's value in its widgets, writes
/// what the user enters back through the row, refreshes on the schedule the member's marker
/// asks for, and looks read-only when the marker says so.
class TypeSerialization : public engine::Behaviour, public ITypeSerialization {
public:
    /// Called once by the row factory after the editor is set up.
    virtual void Setup() {}
    void DisplayValue(const engine::BoxedValue& o) override = 0;
    /// Writes through the row: a parameter row keeps the value (and the window remembers it),
    /// any other row writes its member.
    void ChangeValue(const engine::BoxedValue& o) override;
    virtual void SetReadOnly(bool readOnly) = 0;

    engine::Routine AutoUpdateFrames(int32_t frames);
    engine::Routine AutoUpdateRealTime(float delay);
    void SetCell(InGameEditorCell* row) { cell = row; }
    InGameEditorCell* Cell() const { return cell.Get(); }

    engine::render::Color readOnlyBgColor{63 / 255.0f, 61 / 255.0f, 63 / 255.0f, 1};
    engine::render::Color readOnlyTextcolor{106 / 255.0f, 106 / 255.0f, 106 / 255.0f, 1};

protected:
    void OnEnable() override;
    /// "Unable to cast `value` to what".
    static void LogCastWarning(const engine::BoxedValue& o, const std::string& what);
    /// Greys a widget's background and text when read-only.
    void Grey(engine::Object* background, engine::Object* text) const;

private:
    REFLECT(TypeSerialization);
    engine::Routine WaitForCell();

    engine::Ref<InGameEditorCell> cell;
};

class BoolSerialization : public TypeSerialization {
public:
    void DisplayValue(const engine::BoxedValue& o) override;
    void SetReadOnly(bool readOnly) override;
    void OnInputChanged(bool b) { ChangeValue(engine::BoxedValue::Of(b)); }

    engine::Ref<engine::ui::Toggle> toggle;

protected:
    void Awake() override;

private:
    REFLECT(BoolSerialization);
};

class EnumSerialization : public TypeSerialization {
public:
    void DisplayValue(const engine::BoxedValue& o) override;
    void SetReadOnly(bool readOnly) override;
    void OnInputChanged(int32_t value);

    engine::Ref<engine::ui::Dropdown> dropdown;
    const engine::TypeInfo* type = nullptr;
    std::vector<std::string> names;

protected:
    void Awake() override;

private:
    REFLECT(EnumSerialization);
};

class StringSerialization : public TypeSerialization {
public:
    void DisplayValue(const engine::BoxedValue& o) override;
    void SetReadOnly(bool readOnly) override;
    void OnInputChanged(std::string str) { ChangeValue(engine::BoxedValue::Of(str)); }

    engine::Ref<engine::ui::InputField> inputField;

protected:
    void Awake() override;

private:
    REFLECT(StringSerialization);
};

/// Shows the text of a value of any type that has no editor of its own; never edits.
class UnknownSerialization : public StringSerialization {
public:
    void SetReadOnly(bool readOnly) override;

private:
    REFLECT(UnknownSerialization);
};

/// Edits a two- or three-component vector, one field per component.
class VectorSerialization : public TypeSerialization {
public:
    void DisplayValue(const engine::BoxedValue& o) override;
    void SetReadOnly(bool readOnly) override;
    void OnInputXChanged(std::string str) { OnComponentChanged(0, str); }
    void OnInputYChanged(std::string str) { OnComponentChanged(1, str); }
    void OnInputZChanged(std::string str) { OnComponentChanged(2, str); }

    engine::Ref<engine::ui::InputField> inputFieldX;
    engine::Ref<engine::ui::InputField> inputFieldY;
    engine::Ref<engine::ui::InputField> inputFieldZ;

protected:
    explicit VectorSerialization(int components) : _components(components) {}
    void Awake() override;

private:
    REFLECT(VectorSerialization);
    void OnComponentChanged(int component, const std::string& str);
    std::vector<engine::ui::InputField*> Fields() const;
    const engine::TypeInfo& VectorType() const;

    int _components;
};

class Vector2Serialization : public VectorSerialization {
public:
    Vector2Serialization() : VectorSerialization(2) {}

private:
    REFLECT(Vector2Serialization);
};

class Vector3Serialization : public VectorSerialization {
public:
    Vector3Serialization() : VectorSerialization(3) {}

private:
    REFLECT(Vector3Serialization);
};

}  // namespace pellwick::ingame::editor
