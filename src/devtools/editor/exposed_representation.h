#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/editor/expose_attributes.h"
#include "engine/object/ref.h"
#include "engine/reflect/boxed_value.h"

namespace engine {
class SceneObject;
}

namespace pellwick::ingame::editor {

using Values = std::vector<engine::BoxedValue>;

/// How the overlay sees a marked member of a class (the same for all the class's objects): how it
/// names it, reads it, writes it and runs it. Made by the marker scan and never changed.
class ParentExposedRepresentation {
public:
    virtual ~ParentExposedRepresentation() = default;

    /// The member's favourite key: "favorite-" + the class's full name + "." + the member name.
    virtual std::string GetFavoriteKey() const = 0;
    /// The member as the command field shows it for `object` (null for a static member).
    virtual std::string GetCommandKey(engine::Object* object) const = 0;
    /// Writes the member (its first value) or runs it (with the values as its arguments).
    /// Errors of the member or of a conversion are thrown to the caller.
    virtual void Set(engine::Object* object, const Values& values) const = 0;
    virtual Values Get(engine::Object* object) const = 0;
    /// The member's own name.
    virtual const std::string& MemberName() const = 0;
    /// The declared type of each value `Set` takes: the field's or property's, or the method's
    /// parameters'.
    virtual std::vector<const engine::TypeInfo*> DeclaredTypes() const = 0;

    /// The marker as a value marker (fields and properties), or null (methods).
    const ParentEditableExposeAttribute* editableExposeAttribute() const {
        return dynamic_cast<const ParentEditableExposeAttribute*>(exposeAttribute);
    }
    /// The group the member is listed under: the marker's, else the class's simple name.
    std::string GroupName() const;

    const engine::TypeInfo* type = nullptr;
    bool isStatic = false;
    const ParentExposeAttribute* exposeAttribute = nullptr;

protected:
    std::string FavoriteKeyOf(const std::string& member) const;
};

class ExposedFieldRepresentation : public ParentExposedRepresentation {
public:
    /// An instance field of the class's type registration.
    ExposedFieldRepresentation(const engine::TypeInfo& owner, const engine::FieldInfo& field,
                               const ParentExposeAttribute& marker);
    /// A static field.
    ExposedFieldRepresentation(const engine::TypeInfo& owner, const std::string& name,
                               const engine::TypeInfo& valueType, void* address,
                               const ParentExposeAttribute& marker);
    std::string GetFavoriteKey() const override { return FavoriteKeyOf(_name); }
    std::string GetCommandKey(engine::Object* object) const override;
    void Set(engine::Object* object, const Values& values) const override;
    Values Get(engine::Object* object) const override;
    const std::string& MemberName() const override { return _name; }
    std::vector<const engine::TypeInfo*> DeclaredTypes() const override { return {_valueType}; }
    /// The field's declared type.
    const engine::TypeInfo& FieldType() const { return *_valueType; }

    /// Null for a static field.
    const engine::FieldInfo* field = nullptr;

private:
    void* Address(engine::Object* object) const;

    std::string _name;
    const engine::TypeInfo* _valueType = nullptr;
    void* _staticAddress = nullptr;
};

class ExposedPropertyRepresentation : public ParentExposedRepresentation {
public:
    ExposedPropertyRepresentation(const engine::TypeInfo& owner,
                                  const engine::PropertyInfo& property,
                                  const ParentExposeAttribute& marker);
    const engine::TypeInfo& PropertyType() const { return property->Type(); }
    std::string GetFavoriteKey() const override { return FavoriteKeyOf(property->name); }
    std::string GetCommandKey(engine::Object* object) const override;
    void Set(engine::Object* object, const Values& values) const override;
    Values Get(engine::Object* object) const override;
    const std::string& MemberName() const override { return property->name; }
    std::vector<const engine::TypeInfo*> DeclaredTypes() const override {
        return {&property->Type()};
    }

    const engine::PropertyInfo* property = nullptr;
};

class ExposedMethodRepresentation : public ParentExposedRepresentation {
public:
    ExposedMethodRepresentation(const engine::TypeInfo& owner,
                                const ExposedClassEntry::Method& method);
    std::string GetFavoriteKey() const override { return FavoriteKeyOf(method->name); }
    std::string GetCommandKey(engine::Object* object) const override;
    void Set(engine::Object* object, const Values& values) const override;
    Values Get(engine::Object* object) const override { return _parameters; }
    const std::string& MemberName() const override { return method->name; }
    std::vector<const engine::TypeInfo*> DeclaredTypes() const override;

    const std::vector<ExposedParameter>& Parameters() const { return method->parameters; }

    const ExposedClassEntry::Method* method = nullptr;
    /// One command default per parameter: two double quotes for text, the 32-bit integer 0
    /// for the common numbers, false, else the type's default value.
    Values _parameters;
};

using RepresentationPtr = std::shared_ptr<const ParentExposedRepresentation>;

/// A value typed by the user for one parameter of one method, kept for the process so that a
/// rebuilt window shows it again.
struct ExposedParameterRepresentation {
    std::string methodName;  // the method's full name, as the cells build it
    std::string parameterName;
    const engine::TypeInfo* parameterType = nullptr;
    engine::BoxedValue parameterValue;
};

/// The marker scan over the registry, and the search of live objects of a marked class.
class ExposedMembers {
public:
    /// Every registered class that carries the class marker (or inherits it), in registry order.
    static std::vector<const engine::TypeInfo*> FindExposedClasses();
    /// The marked members of a class: its own (static ones included), then those of its bases
    /// (instance members only), each in marking order.
    static std::vector<RepresentationPtr> FindExposedFields(const engine::TypeInfo& type);
    static std::vector<RepresentationPtr> FindExposedProperties(const engine::TypeInfo& type);
    static std::vector<RepresentationPtr> FindExposedMethods(const engine::TypeInfo& type);

    /// The live objects of a class: components (inactive ones too) in scenes, or loaded data
    /// assets; logged and empty for any other class.
    static std::vector<engine::Object*> GetInstancesOfType(const engine::TypeInfo& type);
    /// The components of a type on an object and below it, depth first.
    static std::vector<engine::Object*> GetAllInstancesOf(engine::SceneObject& root,
                                                          const engine::TypeInfo& type);
    /// "STATIC" for none, the object's name for a component or data asset, else "NO_NAME".
    static std::string GetInstanceName(engine::Object* object);

    /// Calls an exposed method with one value per parameter, each converted to its declared
    /// type; throws std::invalid_argument for a wrong count, and what conversion or the method
    /// throws.
    static void Invoke(const ExposedClassEntry::Method& method, engine::Object* object,
                       const Values& arguments);

    /// Keeps a typed parameter value; one entry per (method, parameter name, parameter type).
    static void SaveMethodParameters(const ExposedParameterRepresentation& parameter);
    /// The value last kept for that parameter.
    static std::optional<engine::BoxedValue> HasPreviousValue(
        const ExposedParameterRepresentation& parameter);
    /// Forgets the kept values (tests).
    static void ClearSavedParameters();
};

/// Groups representations by group name, groups in order of first appearance.
std::vector<std::pair<std::string, std::vector<RepresentationPtr>>> SortRepresentationsByGroups(
    const std::vector<RepresentationPtr>& representations);

}  // namespace pellwick::ingame::editor

namespace pellwick::ingame::editor {

/// A type's full name as the overlay's keys and templates spell it: "System.Single",
/// "System.Int32", "System.String" and the like for the built-in scalars, else the registered
/// full name.
std::string TypeFullName(const engine::TypeInfo& type);

}  // namespace pellwick::ingame::editor
