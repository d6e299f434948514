/*
 * Builds the rows of the in-game editor as a lookup tree of groups, then instances, then members,
 * and creates a row only when a search finds none. CreateGenericCellFor walks the three levels in
 * that order, each level supplying the holder into which the next one's rows go. CreateMemberCell
 * makes the row itself from a method, property or field, with a value editor chosen by type, and
 * returns null when it cannot. A null object stands for static members at each level. Groups and
 * instances are held by unique_ptr, so references to them survive growth of the lists.
 */
#include "devtools/editor/cell_tree.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "devtools/editor/in_game_editor.h"
#include "devtools/editor/in_game_editor_cell.h"
#include "devtools/editor/in_game_editor_ui.h"
#include "devtools/editor/numerics_serialization.h"
#include "devtools/editor/type_serialization.h"
#include "engine/assets/addressables.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"

namespace pellwick::ingame::editor {
namespace {

// Instantiates a row prefab under `parent` and ties it to the window. A prefab without an
// InGameEditorCell gets one added, so callers receive a usable reference and need no null check.
InGameEditorCell& MakeRow(InGameEditorUI& window, const std::string& address,
                          engine::ui::RectTransform& parent) {
    engine::SceneObject& made = engine::Addressables::Instantiate(address, &parent);
    auto* cell = made.GetComponent<InGameEditorCell>();
    if (!cell) cell = &made.AddComponent<InGameEditorCell>();
    cell->SetWindow(&window);
    return *cell;
}

/// A row for a value of `type` with its value editor.
InGameEditorCell& GetCellForType(InGameEditorUI& window, const engine::TypeInfo& type,
                                 engine::ui::RectTransform& parent, bool parameter) {
    const PrefabsRefs& prefabs = InGameEditor::Instance().prefabsRefs;
    InGameEditorCell& cell = MakeRow(window, prefabs.genericCellPrefab, parent);
    if (parameter && cell.refs.favButton) cell.refs.favButton->GetSceneObject().SetActive(false);
    std::string editorAddress = prefabs.unknownTypeSerialization;
    // Enums are tested first, so an enum uses the shared enum editor even if its own name is in
    // the table. Other types are looked up by full name, and a type not in the table keeps the
    // unknown-type editor set above.
    if (type.Kind() == engine::TypeKind::Enum) {
        editorAddress = prefabs.enumSerialization;
    } else if (const auto found = prefabs.typeSerializationsPrefabs.find(TypeFullName(type));
               found != prefabs.typeSerializationsPrefabs.end()) {
        editorAddress = found->second;
    }
    engine::ui::RectTransform* holder = cell.refs.serializationHolder.Get();
    // The editor goes into the row's own holder; if the row has none, it becomes a sibling of the
    // row under `parent`.
    engine::SceneObject& editorObject =
        engine::Addressables::Instantiate(editorAddress, holder ? holder : &parent);
    editorObject.SetName("Editor");
    if (auto* editorOfValue = editorObject.GetComponentInChildren<TypeSerialization>(true)) {
        // Row and editor point at each other from here on. If the prefab has no TypeSerialization,
        // the row's link is not set here and SetUpEditor has nothing to do.
        cell.typeSerialization = editorOfValue;
        editorOfValue->SetCell(&cell);
    }
    return cell;
}

// Finishes a row's value editor. It runs after the row's own Setup call, and numeric settings are
// handed over before Setup so that they are in place when it runs. A null marker, as parameter
// rows pass, means the default settings.
void SetUpEditor(InGameEditorCell& cell, const ParentEditableExposeAttribute* marker) {
    TypeSerialization* editorOfValue = cell.typeSerialization.Get();
    if (!editorOfValue) return;
    if (auto* numeric = dynamic_cast<BaseNumericsSerialization*>(editorOfValue)) {
        static const ExposeFieldAttribute defaults;
        numeric->SetupNumerics(marker ? *marker : defaults);
    }
    editorOfValue->Setup();
}

}  // namespace

// Makes the row of one object inside a group, or of the group's static members when `object` is
// null. `isStatic` is decided here once and does not follow later changes of `instance`.
CellGroupInstance::CellGroupInstance(InGameEditorUI& window, const std::string& groupName,
                                     engine::Object* object, const std::string& displayName,
                                     const engine::TypeInfo& classType,
                                     engine::ui::RectTransform& holder)
    : instance(object), isStatic(object == nullptr), type(&classType), _window(&window) {
    InGameEditorCell& row =
        MakeRow(window, InGameEditor::Instance().prefabsRefs.instanceCellPrefab, holder);
    row.SetupInstanceCell(groupName, object, displayName);
    row.SetupIndent(1);
    row.SetChildrenVisibility(false, false);
    cell = &row;
}

// Matches by the address of the representation, not by its content: two equal representations held
// in separate objects count as different members.
InGameEditorCell* CellGroupInstance::GetCellFor(
    const ParentExposedRepresentation& representation) const {
    for (const auto& [rep, row] : representations) {
        if (rep.get() == &representation) return row.Get();
    }
    return nullptr;
}

InGameEditorCell* CellGroupInstance::GetOrCreateCellFor(const RepresentationPtr& representation,
                                                        const engine::TypeInfo& classType) {
    if (InGameEditorCell* existing = GetCellFor(*representation)) return existing;
    engine::ui::RectTransform* holder = cell ? cell->refs.cellSubContentHolder.Get() : nullptr;
    if (!holder) return nullptr;
    // Static members are built with a null object. The last argument marks this as the normal
    // view, not the favorites view.
    InGameEditorCell* row = CellTree::CreateMemberCell(
        *_window, classType, representation, isStatic ? nullptr : instance.Get(), *holder, false);
    // A failed row is not remembered, so the next request for the same member tries to build it
    // again.
    if (row) representations.emplace_back(representation, row);
    return row;
}

CellGroup::CellGroup(InGameEditorUI& window, const std::string& groupName,
                     engine::ui::RectTransform& holder)
    : _window(&window) {
    InGameEditorCell& row =
        MakeRow(window, InGameEditor::Instance().prefabsRefs.groupCellPrefab, holder);
    row.SetupGroupCell(groupName);
    cell = &row;
}

// Null selects the static instance, which lives outside `groupInstances`; the result is null until
// that instance has been created.
CellGroupInstance* CellGroup::GetInstanceCellFor(engine::Object* object) {
    if (!object) return staticInstance.get();
    for (auto& [key, entry] : groupInstances) {
        if (key == object) return entry.get();
    }
    return nullptr;
}

CellGroupInstance& CellGroup::GetOrCreateInstanceCell(engine::Object* object,
                                                      const std::string& displayName,
                                                      const engine::TypeInfo& type,
                                                      engine::ui::RectTransform& holder) {
    // An existing instance is returned as it is: `displayName`, `type` and `holder` count only on
    // the first call for an object.
    if (CellGroupInstance* existing = GetInstanceCellFor(object)) return *existing;
    auto made = std::make_unique<CellGroupInstance>(*_window, cell->groupName, object, displayName,
                                                    type, holder);
    // The reference is taken before the pointer is moved into the list. The move hands over
    // ownership but leaves the instance at the same address.
    CellGroupInstance& entry = *made;
    if (object) {
        groupInstances.emplace_back(object, std::move(made));
    } else {
        staticInstance = std::move(made);
    }
    return entry;
}

CellGroup* CellTree::GetGroup(const std::string& groupName) {
    for (auto& [name, group] : groups) {
        if (name == groupName) return group.get();
    }
    return nullptr;
}

// Group names are unique within the tree, compared exactly and with case. `holder` is used only
// when the group is new.
CellGroup& CellTree::GetOrCreateGroup(const std::string& groupName,
                                      engine::ui::RectTransform& holder) {
    if (CellGroup* existing = GetGroup(groupName)) return *existing;
    groups.emplace_back(groupName, std::make_unique<CellGroup>(*_window, groupName, holder));
    return *groups.back().second;
}

// Lists the instances tied to an object, group by group in creation order. Static instances are
// left out. The pointers are borrowed from the groups.
std::vector<CellGroupInstance*> CellTree::GetAllInstances() {
    std::vector<CellGroupInstance*> all;
    for (auto& [name, group] : groups) {
        for (auto& [object, entry] : group->groupInstances) all.push_back(entry.get());
    }
    return all;
}

CellGroupInstance* CellTree::GetInstance(engine::Object* object, const std::string& groupName) {
    // An empty name searches all groups and returns the first match in creation order, so an
    // object shown in two groups yields its entry in the older one. With a null object this is the
    // first group that has a static instance.
    if (groupName.empty()) {
        for (auto& [name, group] : groups) {
            if (CellGroupInstance* entry = group->GetInstanceCellFor(object)) return entry;
        }
        return nullptr;
    }
    CellGroup* group = GetGroup(groupName);
    return group ? group->GetInstanceCellFor(object) : nullptr;
}

InGameEditorCell* CellTree::CreateGenericCellFor(const engine::TypeInfo& type,
                                                 const RepresentationPtr& representation,
                                                 const std::string& groupName,
                                                 engine::Object* object,
                                                 const std::string& displayName,
                                                 engine::ui::RectTransform& holder) {
    // The group, and below it the instance, stay in the tree even if a later step returns null.
    CellGroup& group = GetOrCreateGroup(groupName, holder);
    engine::ui::RectTransform* groupHolder = group.cell->refs.cellSubContentHolder.Get();
    if (!groupHolder) return nullptr;
    CellGroupInstance& entry =
        group.GetOrCreateInstanceCell(object, displayName, type, *groupHolder);
    return entry.GetOrCreateCellFor(representation, type);
}

// Builds a signature such as `A.B.Set(P1, P2)` for method `Set` of type `A.B` with two parameters.
// The parameter types keep overloads apart. The text is part of the key for previous parameter
// values, so a changed format would no longer match values kept under the old one.
std::string CellTree::CreateMethodFullName(const engine::TypeInfo& type,
                                           const ExposedMethodRepresentation& method) {
    std::string name = type.FullName() + "." + method.MemberName() + "(";
    const auto& parameters = method.Parameters();
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) name += ", ";
        name += TypeFullName(parameters[i].Type());
    }
    return name + ")";
}

engine::BoxedValue CellTree::GetDefaultValue(const engine::TypeInfo& type) {
    using engine::TypeKind;
    switch (type.Kind()) {
        case TypeKind::Int:
        case TypeKind::UInt:
        case TypeKind::Float:
            // Numbers of every width start as a 32-bit zero, floats included. CreateMemberCell
            // then converts it to the parameter's real type, so another caller must do the same.
            return engine::BoxedValue::Of(int32_t{0});
        case TypeKind::String:
            return engine::BoxedValue::Of(std::string());
        case TypeKind::Bool:
            return engine::BoxedValue::Of(false);
        default:
            break;
    }
    // Types are compared by address, which relies on one TypeInfo object per type.
    if (&type == &engine::TypeOf<glm::vec2>()) return engine::BoxedValue::Of(glm::vec2(0));
    if (&type == &engine::TypeOf<glm::vec3>()) return engine::BoxedValue::Of(glm::vec3(0));
    // Any other value type starts at its zero value, so that its editor has a type to show.
    return engine::BoxedValue::DefaultOf(type);
}

InGameEditorCell* CellTree::CreateMemberCell(InGameEditorUI& window, const engine::TypeInfo& type,
                                             const RepresentationPtr& representation,
                                             engine::Object* object,
                                             engine::ui::RectTransform& parent, bool favorite) {
    InGameEditorCell* row = nullptr;
    if (auto* method = dynamic_cast<const ExposedMethodRepresentation*>(representation.get())) {
        const PrefabsRefs& prefabs = InGameEditor::Instance().prefabsRefs;
        const auto& parameters = method->Parameters();
        const auto& args = method->exposeAttribute ? method->exposeAttribute->Args : std::nullopt;
        if (parameters.empty()) {
            row = &MakeRow(window, prefabs.methodCellPrefab, parent);
            row->SetupMethodCell(type, representation, object, favorite, {});
        } else {
            // Preset arguments must match the parameters one for one: two presets for three
            // parameters, or an empty list, are refused. The check comes before MakeRow, so no
            // half-built row is left in `parent`.
            if (args && args->size() != parameters.size()) {
                engine::Log::Warning("Method '" + method->MemberName() +
                                     "' has not enough args in [ExposeMethod(Args)]");
                return nullptr;
            }
            row = &MakeRow(window, prefabs.methodParametersCellPrefab, parent);
            const std::string fullName = CreateMethodFullName(type, *method);
            std::vector<engine::Ref<InGameEditorCell>> children;
            engine::ui::RectTransform* holder = row->refs.parameters.Get();
            for (size_t i = 0; i < parameters.size(); ++i) {
                const engine::TypeInfo& parameterType = parameters[i].Type();
                InGameEditorCell& child =
                    GetCellForType(window, parameterType, holder ? *holder : parent, true);
                // The starting value is chosen in rising priority: the type's default, then the
                // marker's preset, then a previous value kept for this signature, parameter name
                // and type. The index is in range because the counts were compared above.
                engine::BoxedValue value =
                    args && !args->empty() ? (*args)[i] : GetDefaultValue(parameterType);
                if (const auto previous = ExposedMembers::HasPreviousValue(
                        {fullName, parameters[i].name, &parameterType, {}})) {
                    value = *previous;
                }
                try {
                    // Brings the value to the exact parameter type, for example the 32-bit zero to
                    // a float. If a preset or previous value cannot be converted, the parameter
                    // falls back to its default and the row is still made.
                    value = engine::ConvertValue(value, parameterType);
                } catch (const std::exception& error) {
                    engine::Log::Warning("Parameter '" + parameters[i].name + "' of '" +
                                         method->MemberName() +
                                         "' starts at its default: " + error.what());
                    value = engine::BoxedValue::DefaultOf(parameterType);
                }
                // A parameter row carries the default settings of a value marker.
                static const auto defaults = std::make_shared<ExposedFieldRepresentation>(
                    type, "parameter", engine::TypeOf<int32_t>(), nullptr, ExposeFieldAttribute{});
                child.SetupParameterFieldCell(type, defaults, object, favorite, value, fullName,
                                              parameters[i].name);
                if (favorite) child.UpdateVisualValue();
                SetUpEditor(child, nullptr);
                children.emplace_back(&child);
            }
            // The method row is set up last because it takes over the finished list of parameter
            // rows.
            row->SetupMethodCell(type, representation, object, favorite, std::move(children));
        }
    } else {
        const std::vector<const engine::TypeInfo*> types = representation->DeclaredTypes();
        if (types.empty() || !types[0]) return nullptr;
        // The first declared type alone decides which value editor the row gets.
        row = &GetCellForType(window, *types[0], parent, false);
        if (dynamic_cast<const ExposedPropertyRepresentation*>(representation.get())) {
            row->SetupPropertyCell(type, representation, object, favorite);
        } else {
            row->SetupFieldCell(type, representation, object, favorite);
        }
    }
    if (!row) return nullptr;
    row->isInFavoriteView = favorite;
    // A row in the favorites view refreshes its value and favorite display at once. A row in the
    // normal view is only marked when its member is already a favorite.
    if (favorite) {
        row->UpdateVisualValue();
        row->UpdateFavoriteUI();
    } else if (row->IsFavorite()) {
        row->SetFavorite();
    }
    SetUpEditor(*row, representation->editableExposeAttribute());
    return row;
}

}  // namespace pellwick::ingame::editor
