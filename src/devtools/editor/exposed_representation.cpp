/*
 * Turns the registered markers into representation objects that read, write or run a class's
 * members on whatever object is passed to each call. The finders walk from the requested class up
 * through its bases, and each representation records the requested class, so an inherited member
 * is grouped and keyed under the subclass. Values coming in for fields and methods are converted
 * to the declared type before use. Representations keep raw pointers to markers, reflection data
 * and registered methods, so registration has to be complete before they are made. Saved method
 * arguments live in one separate list shared by the whole process.
 */
#include "devtools/editor/exposed_representation.h"

#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "extensions/scene/scene_object_extensions.h"
#include "services/reflection/type_reflection.h"

namespace pellwick::ingame::editor {
namespace {

// The address passed on is that of the Object base. A registered method call casts it straight
// back to the class, so that base must sit at the start of the object.
void* Self(engine::Object* object) { return static_cast<void*>(object); }

std::vector<ExposedParameterRepresentation>& SavedParameters() {
    static std::vector<ExposedParameterRepresentation> saved;
    return saved;
}

// All three parts must match, so equal parameter names in different methods keep separate values.
// The pointer leads into the vector and lasts only until an entry is added or the list is cleared.
ExposedParameterRepresentation* FindSaved(const ExposedParameterRepresentation& parameter) {
    for (ExposedParameterRepresentation& entry : SavedParameters()) {
        if (entry.methodName == parameter.methodName &&
            entry.parameterName == parameter.parameterName &&
            entry.parameterType == parameter.parameterType) {
            return &entry;
        }
    }
    return nullptr;
}

// These values fill a method's command key and need not have the declared type: an 8-byte float
// gets an int32 zero, while a 2-byte integer is below the size limit and gets its own type's
// default. Strings get two quote characters, not empty text.
engine::BoxedValue CommandDefault(const engine::TypeInfo& type) {
    using engine::TypeKind;
    if (type.Kind() == TypeKind::String) return engine::BoxedValue::Of(std::string("\"\""));
    const bool commonNumber = (type.Kind() == TypeKind::Int && type.Size() >= 4) ||
                              (type.Kind() == TypeKind::UInt && type.Size() >= 4) ||
                              type.Kind() == TypeKind::Float;
    if (commonNumber) return engine::BoxedValue::Of(int32_t{0});
    if (type.Kind() == TypeKind::Bool) return engine::BoxedValue::Of(false);
    return engine::BoxedValue::DefaultOf(type);
}

const engine::FieldInfo* OwnField(const engine::TypeInfo& type, const std::string& name) {
    // The class's own field first: a base's field of the same name is hidden by it.
    for (const engine::FieldInfo& field : type._fields) {
        if (field.name == name) return &field;
    }
    for (const engine::FieldInfo* field : type.Fields()) {
        if (field->name == name) return field;
    }
    return nullptr;
}

// Unlike OwnField this has no fallback, so a property must be marked in the class that declares
// it; naming an inherited one ends in the error log.
const engine::PropertyInfo* OwnProperty(const engine::TypeInfo& type, const std::string& name) {
    for (const engine::PropertyInfo& property : type.OwnProperties()) {
        if (property.name == name) return &property;
    }
    return nullptr;
}

// `declaring` is the class whose markers are read, `owner` the class the list is made for and the
// one recorded in each representation. A marker naming an unknown field is logged and skipped, and
// the rest still go in.
void CollectFields(const engine::TypeInfo& owner, const engine::TypeInfo& declaring,
                   bool withStatics, std::vector<RepresentationPtr>& out) {
    const ExposedClassEntry* entry = FindExposedEntry(declaring);
    if (!entry) return;
    for (const ExposedClassEntry::Field& field : entry->fields) {
        if (field.staticAddress) {
            if (withStatics) {
                out.push_back(std::make_shared<ExposedFieldRepresentation>(
                    owner, field.name, field.staticType(), field.staticAddress, *field.marker));
            }
        } else if (const engine::FieldInfo* info = OwnField(declaring, field.name)) {
            out.push_back(
                std::make_shared<ExposedFieldRepresentation>(owner, *info, *field.marker));
        } else {
            engine::Log::Error("Exposed field '" + field.name + "' is not a field of " +
                               declaring.FullName());
        }
    }
}

/// The object and every object above it are scene objects: a template's parts are not, though
/// only the template's root carries the mark.
bool InScene(engine::SceneObject& object) {
    if (!object.GetScene()) return false;
    for (engine::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (!extensions::SceneObjectExtensions::IsSceneObject(&t->GetSceneObject())) return false;
    }
    return true;
}

}  // namespace

// Kind and byte size together choose the name: a 2-byte UInt gives System.UInt16. Integer sizes
// other than 1, 2 and 4 fall to the 64-bit names, and a float that is not 4 bytes becomes
// System.Double.
std::string TypeFullName(const engine::TypeInfo& type) {
    using engine::TypeKind;
    switch (type.Kind()) {
        case TypeKind::Bool:
            return "System.Boolean";
        case TypeKind::String:
            return "System.String";
        case TypeKind::Float:
            return type.Size() == 4 ? "System.Single" : "System.Double";
        case TypeKind::Int:
            switch (type.Size()) {
                case 1:
                    return "System.SByte";
                case 2:
                    return "System.Int16";
                case 4:
                    return "System.Int32";
                default:
                    return "System.Int64";
            }
        case TypeKind::UInt:
            switch (type.Size()) {
                case 1:
                    return "System.Byte";
                case 2:
                    return "System.UInt16";
                case 4:
                    return "System.UInt32";
                default:
                    return "System.UInt64";
            }
        default:
            return type.FullName();
    }
}

// The marker's group wins; without one the simple name of the requested class is used, so a base's
// ungrouped field appears under each subclass's own name.
std::string ParentExposedRepresentation::GroupName() const {
    if (exposeAttribute && !exposeAttribute->GroupName.empty()) return exposeAttribute->GroupName;
    return type ? reflection::TypeReflection::GetSimpleName(*type) : std::string();
}

// For a class with the full name Game.Door and a member open, the key is favorite-Game.Door.open.
// The group is not part of it, so moving a member to another group keeps its key.
std::string ParentExposedRepresentation::FavoriteKeyOf(const std::string& member) const {
    return "favorite-" + (type ? type->FullName() : std::string()) + "." + member;
}

ExposedFieldRepresentation::ExposedFieldRepresentation(const engine::TypeInfo& owner,
                                                       const engine::FieldInfo& info,
                                                       const ParentExposeAttribute& marker)
    : field(&info), _name(info.name), _valueType(&info.Type()) {
    type = &owner;
    exposeAttribute = &marker;
}

// `field` is not set here, which is why Address tests isStatic before it uses that pointer.
ExposedFieldRepresentation::ExposedFieldRepresentation(const engine::TypeInfo& owner,
                                                       const std::string& name,
                                                       const engine::TypeInfo& valueType,
                                                       void* address,
                                                       const ParentExposeAttribute& marker)
    : _name(name), _valueType(&valueType), _staticAddress(address) {
    type = &owner;
    isStatic = true;
    exposeAttribute = &marker;
}

// Null means an instance field was asked for without an object; Get answers that with an empty
// value, Set with an exception.
void* ExposedFieldRepresentation::Address(engine::Object* object) const {
    if (isStatic) return _staticAddress;
    return object ? field->In(Self(object)) : nullptr;
}

std::string ExposedFieldRepresentation::GetCommandKey(engine::Object* object) const {
    const Values values = Get(object);
    return _name + "(" + (values.empty() ? std::string() : values[0].ToText()) + ")";
}

void ExposedFieldRepresentation::Set(engine::Object* object, const Values& values) const {
    void* address = Address(object);
    if (!address) throw std::invalid_argument("Non-static field requires a target.");
    engine::BoxedValue value =
        engine::ConvertValue(values.empty() ? engine::BoxedValue() : values[0], *_valueType);
    // An empty list, or a conversion that yields nothing, resets the field to its type's default
    // rather than leaving it as it was.
    if (!value.HasValue()) value = engine::BoxedValue::DefaultOf(*_valueType);
    _valueType->Copy(address, value.Data());
}

Values ExposedFieldRepresentation::Get(engine::Object* object) const {
    const void* address = Address(object);
    if (!address) return {engine::BoxedValue()};
    return {engine::BoxedValue(*_valueType, address)};
}

ExposedPropertyRepresentation::ExposedPropertyRepresentation(const engine::TypeInfo& owner,
                                                             const engine::PropertyInfo& info,
                                                             const ParentExposeAttribute& marker)
    : property(&info) {
    type = &owner;
    exposeAttribute = &marker;
}

std::string ExposedPropertyRepresentation::GetCommandKey(engine::Object* object) const {
    const Values values = Get(object);
    return property->name + "(" + (values.empty() ? std::string() : values[0].ToText()) + ")";
}

void ExposedPropertyRepresentation::Set(engine::Object* object, const Values& values) const {
    if (!object) throw std::invalid_argument("Non-static property requires a target.");
    if (!engine::WriteProperty(*property, Self(object),
                               values.empty() ? engine::BoxedValue() : values[0])) {
        throw std::invalid_argument("Property set method not found: " + property->name);
    }
}

Values ExposedPropertyRepresentation::Get(engine::Object* object) const {
    if (!object) return {engine::BoxedValue()};
    return {engine::ReadProperty(*property, Self(object))};
}

// `method` points into the class entry's vector, so adding another method to that entry later
// could leave it dangling.
ExposedMethodRepresentation::ExposedMethodRepresentation(const engine::TypeInfo& owner,
                                                         const ExposedClassEntry::Method& info)
    : method(&info) {
    type = &owner;
    isStatic = info.isStatic;
    exposeAttribute = info.marker.get();
    for (const ExposedParameter& parameter : info.parameters)
        _parameters.push_back(CommandDefault(parameter.Type()));
}

// The object plays no part. Parameter texts 3 and 5 on a method Give make Give(3,5), with no space
// after the comma; no parameters make Give().
std::string ExposedMethodRepresentation::GetCommandKey(engine::Object*) const {
    std::string key = method->name + "(";
    for (size_t i = 0; i < _parameters.size(); ++i) {
        if (i > 0) key += ",";
        key += _parameters[i].ToText();
    }
    return key + ")";
}

std::vector<const engine::TypeInfo*> ExposedMethodRepresentation::DeclaredTypes() const {
    std::vector<const engine::TypeInfo*> types;
    for (const ExposedParameter& parameter : method->parameters) types.push_back(&parameter.Type());
    return types;
}

// Setting a method means running it, with `values` as its arguments. The object check has to be
// here, because Invoke passes a null object straight on.
void ExposedMethodRepresentation::Set(engine::Object* object, const Values& values) const {
    if (!isStatic && !object) throw std::invalid_argument("Non-static method requires a target.");
    ExposedMembers::Invoke(*method, object, values);
}

// Converts all arguments before the call, so a bad one throws while the method has not yet run.
// Missing arguments are not filled in: the count must match exactly.
void ExposedMembers::Invoke(const ExposedClassEntry::Method& method, engine::Object* object,
                            const Values& arguments) {
    if (arguments.size() != method.parameters.size()) {
        throw std::invalid_argument("Parameter count mismatch: " + method.name + " takes " +
                                    std::to_string(method.parameters.size()) + ", given " +
                                    std::to_string(arguments.size()));
    }
    std::vector<engine::BoxedValue> converted;
    std::vector<const void*> pointers;
    // With the space reserved, push_back does not move the boxes, so the Data() pointers stay
    // valid until the call.
    converted.reserve(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
        const engine::TypeInfo& declared = method.parameters[i].Type();
        engine::BoxedValue value = engine::ConvertValue(arguments[i], declared);
        if (!value.HasValue()) value = engine::BoxedValue::DefaultOf(declared);
        // Reached when the type has no default either; throwing keeps an empty box away from the
        // registered call, which dereferences each argument.
        if (!value.HasValue()) {
            throw std::invalid_argument("No value of " + declared.FullName() + " for " +
                                        method.parameters[i].name);
        }
        converted.push_back(std::move(value));
        pointers.push_back(converted.back().Data());
    }
    method.invoke(Self(object), pointers.data());
}

std::vector<const engine::TypeInfo*> ExposedMembers::FindExposedClasses() {
    std::vector<const engine::TypeInfo*> found;
    for (const engine::TypeInfo* type : reflection::TypeReflection::GetAllTypes()) {
        if (type->Kind() == engine::TypeKind::Record && IsExposedClass(*type))
            found.push_back(type);
    }
    return found;
}

// With B derived from A, B's list holds its own marked fields, static ones included, then A's
// instance fields. A's static fields are left to A's own list, so they are not repeated for each
// subclass.
std::vector<RepresentationPtr> ExposedMembers::FindExposedFields(const engine::TypeInfo& type) {
    std::vector<RepresentationPtr> out;
    CollectFields(type, type, true, out);
    for (const engine::TypeInfo* base = type.Base(); base; base = base->Base())
        CollectFields(type, *base, false, out);
    return out;
}

// A name marked in both a class and its base gives two entries, the subclass's first.
std::vector<RepresentationPtr> ExposedMembers::FindExposedProperties(const engine::TypeInfo& type) {
    std::vector<RepresentationPtr> out;
    for (const engine::TypeInfo* t = &type; t; t = t->Base()) {
        const ExposedClassEntry* entry = FindExposedEntry(*t);
        if (!entry) continue;
        for (const ExposedClassEntry::Property& property : entry->properties) {
            if (const engine::PropertyInfo* info = OwnProperty(*t, property.name)) {
                out.push_back(
                    std::make_shared<ExposedPropertyRepresentation>(type, *info, *property.marker));
            } else {
                engine::Log::Error("Exposed property '" + property.name +
                                   "' is not a property of " + t->FullName());
            }
        }
    }
    return out;
}

std::vector<RepresentationPtr> ExposedMembers::FindExposedMethods(const engine::TypeInfo& type) {
    std::vector<RepresentationPtr> out;
    for (const engine::TypeInfo* t = &type; t; t = t->Base()) {
        const ExposedClassEntry* entry = FindExposedEntry(*t);
        if (!entry) continue;
        for (const ExposedClassEntry::Method& method : entry->methods) {
            if (method.isStatic && t != &type) continue;
            out.push_back(std::make_shared<ExposedMethodRepresentation>(type, method));
        }
    }
    return out;
}

// Components count only when they sit in a scene, other objects whenever they are alive. Types
// that are not engine objects, and scene objects themselves, give a warning and an empty list.
std::vector<engine::Object*> ExposedMembers::GetInstancesOfType(const engine::TypeInfo& type) {
    std::vector<engine::Object*> found;
    const bool isComponent = type.IsA(engine::TypeOf<engine::Component>());
    if (!isComponent && (!type.IsObject() || type.IsA(engine::TypeOf<engine::SceneObject>()))) {
        engine::Log::Warning("Could not find instances of '" +
                             reflection::TypeReflection::GetSimpleName(type) +
                             "': This type is not supported yet!");
        return found;
    }
    for (engine::Object* object : engine::ObjectTable::All()) {
        if (!object->IsAlive() || !object->GetType().IsA(type)) continue;
        if (isComponent) {
            auto* component = dynamic_cast<engine::Component*>(object);
            if (!InScene(component->GetSceneObject())) continue;
        } else if (dynamic_cast<engine::Component*>(object)) {
            // Reached when the requested type is one that Component derives from, such as Object;
            // without this, components would be listed with no scene check.
            continue;
        }
        found.push_back(object);
    }
    return found;
}

// Goes depth first, an object before its children: if all match, a root with children A and B,
// where A has a child A1, gives root, A, A1, B. At most one component per object is taken, and no
// scene check is made.
std::vector<engine::Object*> ExposedMembers::GetAllInstancesOf(engine::SceneObject& root,
                                                               const engine::TypeInfo& type) {
    std::vector<engine::Object*> found;
    if (engine::Component* own = root.GetComponent(type)) found.push_back(own);
    for (engine::SceneObject* child : extensions::SceneObjectExtensions::GetChildren(root)) {
        for (engine::Object* below : GetAllInstancesOf(*child, type)) found.push_back(below);
    }
    return found;
}

std::string ExposedMembers::GetInstanceName(engine::Object* object) {
    if (!object) return "STATIC";
    if (auto* component = dynamic_cast<engine::Component*>(object))
        return component->GetSceneObject().Name();
    if (object->GetType().IsObject()) return object->Name();
    return "NO_NAME";
}

// A known parameter has its value overwritten in place, so the list holds one entry per parameter.
void ExposedMembers::SaveMethodParameters(const ExposedParameterRepresentation& parameter) {
    if (ExposedParameterRepresentation* entry = FindSaved(parameter)) {
        entry->parameterValue = parameter.parameterValue;
        return;
    }
    SavedParameters().push_back(parameter);
}

// No result means the parameter was never saved or has been cleared, which differs from a saved
// value that is itself empty.
std::optional<engine::BoxedValue> ExposedMembers::HasPreviousValue(
    const ExposedParameterRepresentation& parameter) {
    if (const ExposedParameterRepresentation* entry = FindSaved(parameter))
        return entry->parameterValue;
    return std::nullopt;
}

void ExposedMembers::ClearSavedParameters() { SavedParameters().clear(); }

// Groups come out in order of first appearance, not by name, and members keep their order: group
// names X, Y, X give X with the first and third members, then Y with the second.
std::vector<std::pair<std::string, std::vector<RepresentationPtr>>> SortRepresentationsByGroups(
    const std::vector<RepresentationPtr>& representations) {
    std::vector<std::pair<std::string, std::vector<RepresentationPtr>>> groups;
    for (const RepresentationPtr& representation : representations) {
        const std::string name = representation->GroupName();
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& group) { return group.first == name; });
        if (found == groups.end()) {
            groups.emplace_back(name, std::vector<RepresentationPtr>{});
            // emplace_back may have moved the vector's storage, so the iterator has to be taken
            // again.
            found = std::prev(groups.end());
        }
        found->second.push_back(representation);
    }
    return groups;
}

}  // namespace pellwick::ingame::editor
