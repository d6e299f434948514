/*
 * Provides the base behaviour of the value editors and the concrete editors for booleans, enums,
 * strings, unknown types and vectors. An enabled editor waits until it has a row, then starts
 * whatever timed refreshes the member's marker asks for. Values come in through DisplayValue,
 * which updates widgets without notification, and edits leave through ChangeValue, which either
 * stores a method parameter or sets the row's value. SetReadOnly locks the widgets and greys them
 * through the shared Grey helper.
 */
#include "devtools/editor/type_serialization.h"

#include <algorithm>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "devtools/editor/in_game_editor_cell.h"
#include "devtools/editor/in_game_editor_ui.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_parse.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/dropdown.h"
#include "engine/ui/widgets/input_field.h"

namespace pellwick::ingame::editor {
namespace {

// A null object, or one that is not a graphic, is ignored because the cast yields null; callers of
// Grey can therefore pass nullptr for a part they lack.
void Tint(engine::Object* object, engine::render::Color colour) {
    if (auto* graphic = dynamic_cast<engine::ui::Graphic*>(object)) graphic->SetColor(colour);
}

engine::ui::Graphic* TargetOf(engine::ui::Selectable* widget) {
    return widget ? widget->target.Get() : nullptr;
}

}  // namespace

void TypeSerialization::OnEnable() {
    if (!cell) {
        // The factory sets the row only after making the editor, which already enabled it.
        WaitForCell();
        return;
    }
    // A row without a representation or marker simply gets no automatic refresh.
    const ParentExposeAttribute* marker =
        cell->representation ? cell->representation->exposeAttribute : nullptr;
    if (!marker) return;
    // The two refresh kinds are independent, so a marker that sets both gets both loops, and one
    // with zeros gets neither.
    if (marker->AutoUpdateFrames >= 1) AutoUpdateFrames(marker->AutoUpdateFrames);
    if (marker->AutoUpdateRealTime > 0) AutoUpdateRealTime(marker->AutoUpdateRealTime);
}

engine::Routine TypeSerialization::WaitForCell() {
    // Ends with the editor: a destroyed or deactivated editor stops waiting.
    while (!cell) co_await engine::NextFrame{};
    // This second pass finds the row set, so it goes on to the marker instead of waiting again.
    OnEnable();
}

// Needs at least 1 frame, which OnEnable checks: with 0 the inner loop would never suspend and the
// outer one would spin within a single frame. A value of 3 refreshes on every third frame.
engine::Routine TypeSerialization::AutoUpdateFrames(int32_t frames) {
    while (GetSceneObject().ActiveInHierarchy()) {
        for (int32_t i = 0; i < frames; ++i) co_await engine::NextFrame{};
        // The row is looked up again after each wait, since it may have gone in the meantime.
        if (InGameEditorCell* row = cell.Get()) row->UpdateVisualValue();
    }
}

// The delay is in seconds, so 0.5 refreshes about twice a second of real time. The object's active
// state is checked only between waits, so a refresh can still follow a wait during which it
// changed.
engine::Routine TypeSerialization::AutoUpdateRealTime(float delay) {
    while (GetSceneObject().ActiveInHierarchy()) {
        co_await engine::WaitRealtime(std::chrono::duration<double>(delay));
        if (InGameEditorCell* row = cell.Get()) row->UpdateVisualValue();
    }
}

void TypeSerialization::ChangeValue(const engine::BoxedValue& o) {
    InGameEditorCell* row = cell.Get();
    // An edit made before the row is set is dropped.
    if (!row) return;
    // A parameter has no member to write to, so its value is kept on the row and saved under the
    // method's name and the name of the row's scene object.
    if (row->IsParameterRow()) {
        row->parameterValue = o;
        ExposedMembers::SaveMethodParameters(
            {row->parentMethodName, row->GetSceneObject().Name(), o.Type(), o});
        return;
    }
    row->SetValue(o);
}

void TypeSerialization::LogCastWarning(const engine::BoxedValue& o, const std::string& what) {
    engine::Log::Warning("Unable to cast `" + o.ToText() + "` to " + what);
}

void TypeSerialization::Grey(engine::Object* background, engine::Object* text) const {
    Tint(background, readOnlyBgColor);
    Tint(text, readOnlyTextcolor);
}

void BoolSerialization::Awake() {
    if (toggle) toggle->onValueChanged.Add(this, &BoolSerialization::OnInputChanged);
}

void BoolSerialization::DisplayValue(const engine::BoxedValue& o) {
    const bool* value = o.As<bool>();
    if (!value) {
        LogCastWarning(o, "bool");
        return;
    }
    // Set without notification, otherwise showing a value would come back through OnInputChanged
    // as an edit.
    if (toggle) toggle->SetIsOnWithoutNotify(*value);
}

void BoolSerialization::SetReadOnly(bool readOnly) {
    if (!toggle) return;
    toggle->SetInteractable(!readOnly);
    if (readOnly) Grey(TargetOf(toggle.Get()), toggle->checkmark.Get());
}

void EnumSerialization::Awake() {
    if (dropdown) dropdown->onValueChanged.Add(this, &EnumSerialization::OnInputChanged);
}

void EnumSerialization::DisplayValue(const engine::BoxedValue& o) {
    // The option list is built once, from the first value that carries a type, and is reused for
    // later values. Until then OnInputChanged has no type to work with and ignores the dropdown.
    if (!type && o.Type()) {
        type = o.Type();
        std::vector<engine::EnumValue> values = type->EnumValues();
        // Ascending as unsigned numbers: a member of value -1 comes last.
        engine::StableSort(values, [](const auto& a, const auto& b) {
            // As uint64_t, -1 is 18446744073709551615, hence last. The sort is stable, so members
            // that share a number keep the order in which they were listed.
            return uint64_t(a.value) < uint64_t(b.value);
        });
        names.clear();
        for (const engine::EnumValue& value : values) names.push_back(value.name);
        if (dropdown) dropdown->options = names;
    }
    if (!o.Type() || o.Type()->Kind() != engine::TypeKind::Enum) {
        LogCastWarning(o, "Enum");
        return;
    }
    const std::string text = o.ToText();
    const auto found = std::find(names.begin(), names.end(), text);
    // The position in the sorted names is the dropdown index: with Error, Assert, Warning, Log and
    // Exception, the text "Warning" gives 2. Text that matches no name gives -1 and an empty
    // caption.
    const int index = found == names.end() ? -1 : int(found - names.begin());
    if (!dropdown) return;
    dropdown->SetValueWithoutNotify(index);
    // The caption is shown again even when the index did not change (options were replaced).
    if (engine::ui::Text* caption = dropdown->captionText.Get())
        caption->SetText(index >= 0 ? names[size_t(index)] : std::string());
}

void EnumSerialization::OnInputChanged(int32_t value) {
    // The upper check keeps the index inside names, which may be shorter than the widget's options
    // if those were replaced elsewhere.
    if (!type || value < 0 || value >= int32_t(names.size())) return;
    const std::string& wanted = names[size_t(value)];
    for (const engine::EnumValue& member : type->EnumValues()) {
        // Passing both end iterators makes a difference in length count as a mismatch, so "Log"
        // does not match a longer name that begins with it. The unsigned char casts are needed
        // because tolower is undefined for negative values.
        const bool same = std::equal(member.name.begin(), member.name.end(), wanted.begin(),
                                     wanted.end(), [](char a, char b) {
                                         return std::tolower(static_cast<unsigned char>(a)) ==
                                                std::tolower(static_cast<unsigned char>(b));
                                     });
        if (same) {
            // The value is made from the member's name, as a dropdown index is a sort position and
            // need not equal the member's number.
            ChangeValue(engine::ParseInvariant(member.name, *type));
            return;
        }
    }
}

void EnumSerialization::SetReadOnly(bool readOnly) {
    if (!dropdown) return;
    dropdown->SetInteractable(!readOnly);
    if (readOnly) Grey(TargetOf(dropdown.Get()), dropdown->captionText.Get());
}

void StringSerialization::Awake() {
    if (inputField) inputField->onValueChanged.Add(this, &StringSerialization::OnInputChanged);
}

void StringSerialization::DisplayValue(const engine::BoxedValue& o) {
    const std::string text = o.ToText();
    // Any type is accepted here because only its text is shown; equal text is not written again.
    if (inputField && inputField->GetText() != text) inputField->SetTextWithoutNotify(text);
}

void StringSerialization::SetReadOnly(bool readOnly) {
    if (!inputField) return;
    inputField->SetInteractable(!readOnly);
    if (readOnly) Grey(TargetOf(inputField.Get()), inputField->textComponent.Get());
}

// The argument is ignored: a value of unknown type stays locked even when the row is editable.
void UnknownSerialization::SetReadOnly(bool) {
    if (inputField) inputField->SetInteractable(false);
}

void VectorSerialization::Awake() {
    if (inputFieldX) inputFieldX->onValueChanged.Add(this, &VectorSerialization::OnInputXChanged);
    if (inputFieldY) inputFieldY->onValueChanged.Add(this, &VectorSerialization::OnInputYChanged);
    if (inputFieldZ && _components == 3)
        inputFieldZ->onValueChanged.Add(this, &VectorSerialization::OnInputZChanged);
}

// Unassigned fields stay in the list as null so that position i always means component i; callers
// must check each entry. The list has exactly _components entries.
std::vector<engine::ui::InputField*> VectorSerialization::Fields() const {
    std::vector<engine::ui::InputField*> fields{inputFieldX.Get(), inputFieldY.Get()};
    if (_components == 3) fields.push_back(inputFieldZ.Get());
    return fields;
}

const engine::TypeInfo& VectorSerialization::VectorType() const {
    return _components == 2 ? engine::TypeOf<glm::vec2>() : engine::TypeOf<glm::vec3>();
}

void VectorSerialization::DisplayValue(const engine::BoxedValue& o) {
    // The type must match exactly, since the data is read below as _components consecutive floats;
    // a shorter vector would be read past its end.
    if (o.Type() != &VectorType()) {
        LogCastWarning(o, _components == 2 ? "Vector2" : "Vector3");
        return;
    }
    const auto* values = static_cast<const float*>(o.Data());
    const std::vector<engine::ui::InputField*> fields = Fields();
    for (int i = 0; i < _components; ++i) {
        const std::string text = engine::FormatFloat(values[i], {}, engine::CurrentCulture());
        if (fields[size_t(i)] && fields[size_t(i)]->GetText() != text)
            fields[size_t(i)]->SetTextWithoutNotify(text);
    }
}

void VectorSerialization::OnComponentChanged(int component, const std::string& str) {
    InGameEditorCell* row = Cell();
    if (!row || component >= _components) return;
    // The whole vector is read, one component replaced and the result written back, so the others
    // survive: typing "5" in the second field of (1, 2, 3) writes (1, 5, 3).
    engine::BoxedValue current = row->Value();
    // This check has to come before the raw float write below, which relies on the layout.
    if (current.Type() != &VectorType()) return;
    const auto parsed =
        engine::TryParseNumber<float>(str, engine::Groups::Allowed, engine::CurrentCulture());
    // Text that is not yet a number, such as a lone minus sign, leaves the value and the field as
    // they are.
    if (!parsed) return;
    static_cast<float*>(current.Data())[component] = *parsed;
    ChangeValue(current);
}

void VectorSerialization::SetReadOnly(bool readOnly) {
    for (engine::ui::InputField* field : Fields()) {
        if (!field) continue;
        field->SetInteractable(!readOnly);
        if (readOnly) Grey(TargetOf(field), field->textComponent.Get());
    }
}

REGISTER_TYPE(TypeSerialization, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.TypeSerialization");
}

REGISTER_TYPE(BoolSerialization, TypeSerialization) {
    type.FullName("Pellwick.InGame.Editor.BoolSerialization")
        .Field("toggle", &BoolSerialization::toggle, engine::Optional);
}

// Only the dropdown is registered; the enum type and its names are gathered again at run time by
// DisplayValue.
REGISTER_TYPE(EnumSerialization, TypeSerialization) {
    type.FullName("Pellwick.InGame.Editor.EnumSerialization")
        .Field("dropdown", &EnumSerialization::dropdown, engine::Optional);
}

REGISTER_TYPE(StringSerialization, TypeSerialization) {
    type.FullName("Pellwick.InGame.Editor.StringSerialization")
        .Field("inputField", &StringSerialization::inputField, engine::Optional);
}

REGISTER_TYPE(UnknownSerialization, StringSerialization) {
    type.FullName("Pellwick.InGame.Editor.UnknownSerialization");
}

// The three fields are registered once for both vector sizes. With two components the third is
// never subscribed, filled or locked.
REGISTER_TYPE(VectorSerialization, TypeSerialization) {
    type.FullName("Pellwick.InGame.Editor.VectorSerialization")
        .Field("inputFieldX", &VectorSerialization::inputFieldX, engine::Optional)
        .Field("inputFieldY", &VectorSerialization::inputFieldY, engine::Optional)
        .Field("inputFieldZ", &VectorSerialization::inputFieldZ, engine::Optional);
}

REGISTER_TYPE(Vector2Serialization, VectorSerialization) {
    type.FullName("Pellwick.InGame.Editor.Vector2Serialization");
}

REGISTER_TYPE(Vector3Serialization, VectorSerialization) {
    type.FullName("Pellwick.InGame.Editor.Vector3Serialization");
}

}  // namespace pellwick::ingame::editor
