#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/editor/exposed_representation.h"
#include "engine/object/ref.h"

namespace engine::ui {
class RectTransform;
}

namespace pellwick::ingame::editor {

class InGameEditorCell;
class InGameEditorUI;

/// One object's rows inside a group (or the group's static members).
class CellGroupInstance {
public:
    CellGroupInstance(InGameEditorUI& window, const std::string& groupName, engine::Object* object,
                      const std::string& displayName, const engine::TypeInfo& type,
                      engine::ui::RectTransform& holder);
    InGameEditorCell* GetCellFor(const ParentExposedRepresentation& representation) const;
    InGameEditorCell* GetOrCreateCellFor(const RepresentationPtr& representation,
                                         const engine::TypeInfo& type);

    engine::Ref<InGameEditorCell> cell;
    engine::Ref<engine::Object> instance;
    bool isStatic = false;
    const engine::TypeInfo* type = nullptr;
    std::vector<std::pair<RepresentationPtr, engine::Ref<InGameEditorCell>>> representations;

private:
    InGameEditorUI* _window;
};

/// One group's row and its object entries.
class CellGroup {
public:
    CellGroup(InGameEditorUI& window, const std::string& groupName,
              engine::ui::RectTransform& holder);
    /// The entry of an object; null asks for the static members' entry.
    CellGroupInstance* GetInstanceCellFor(engine::Object* object);
    CellGroupInstance& GetOrCreateInstanceCell(engine::Object* object,
                                               const std::string& displayName,
                                               const engine::TypeInfo& type,
                                               engine::ui::RectTransform& holder);

    engine::Ref<InGameEditorCell> cell;
    std::vector<std::pair<engine::Object*, std::unique_ptr<CellGroupInstance>>> groupInstances;
    std::unique_ptr<CellGroupInstance> staticInstance;

private:
    InGameEditorUI* _window;
};

/// The editor view's three levels of rows: groups, objects, members. One row exists per
/// (group, object, member).
class CellTree {
public:
    explicit CellTree(InGameEditorUI& window) : _window(&window) {}
    CellGroup* GetGroup(const std::string& groupName);
    CellGroup& GetOrCreateGroup(const std::string& groupName, engine::ui::RectTransform& holder);
    std::vector<CellGroupInstance*> GetAllInstances();
    /// The entry of an object in the named group, or in any group when the name is empty.
    CellGroupInstance* GetInstance(engine::Object* object, const std::string& groupName);
    InGameEditorCell* CreateGenericCellFor(const engine::TypeInfo& type,
                                           const RepresentationPtr& representation,
                                           const std::string& groupName, engine::Object* object,
                                           const std::string& displayName,
                                           engine::ui::RectTransform& holder);
    const std::vector<std::pair<std::string, std::unique_ptr<CellGroup>>>& Groups() const {
        return groups;
    }

    /// Makes a member row (and, for a method, its parameter rows) under `parent`.
    static InGameEditorCell* CreateMemberCell(InGameEditorUI& window, const engine::TypeInfo& type,
                                              const RepresentationPtr& representation,
                                              engine::Object* object,
                                              engine::ui::RectTransform& parent, bool favorite);
    /// "Class.Method(System.Int32, System.String)".
    static std::string CreateMethodFullName(const engine::TypeInfo& type,
                                            const ExposedMethodRepresentation& method);
    /// The first value of a parameter without `Args`: zero for numbers (as a 32-bit integer),
    /// empty text, false, zero vectors, and the zero value of any other value type.
    static engine::BoxedValue GetDefaultValue(const engine::TypeInfo& type);

private:
    std::vector<std::pair<std::string, std::unique_ptr<CellGroup>>> groups;
    InGameEditorUI* _window;
};

}  // namespace pellwick::ingame::editor
