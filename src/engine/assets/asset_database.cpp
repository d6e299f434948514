/*
 * Turns the YAML files under the assets root into scene objects and checks the whole folder for
 * faults. An address is resolved to a file, and a Build walks its parsed document recursively: a
 * base before the node that extends it, plain fields as they are met, references only noted. Once
 * a tree stands, Bind writes the noted references, CheckBindings tests the method bindings and
 * Finish announces the loaded fields; the order matters because a path may name an object made
 * later in the walk. Prefabs, scenes and the folder check share these steps. The sprite test and
 * the registered checks that the folder check runs come last.
 */
#include "engine/assets/asset_database.h"

#include <yaml-cpp/yaml.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/assets/asset_checks.h"
#include "engine/assets/parsed_files.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/project_root.h"
#include "engine/reflect/json.h"
#include "engine/render/sprite.h"
#include "engine/scene/bound_event.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/shared_with_clones.h"
#include "engine/scene/transform.h"
#include "engine/text/terms.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Keys of a node that are not component types. Any other key is looked up as a component, so a new
// node keyword must be added here or ApplyComponents rejects it as an unknown type.
const std::vector<std::string_view> kReservedKeys = {
    "name", "active", "layer", "tag", "extends", "set", "children", "components", "shared"};

// The environment variable is read once, on the first call; after that only SetRoot changes the
// path, through the reference returned here.
fs::path& RootPath() {
    static fs::path root = [] {
        if (const char* set = std::getenv("QUORVANE_ASSETS")) return fs::path(set);
        return ProjectRoot() / "assets";
    }();
    return root;
}

// Copies the node tree into JsonValue, with the line of each value kept for error messages.
// Scalars stay text: a number or a boolean is told from a string later, by whoever reads the
// field, with the help of the plain-scalar mark.
JsonValue FromYaml(const YAML::Node& node) {
    JsonValue value;
    switch (node.Type()) {
        case YAML::NodeType::Undefined:
        case YAML::NodeType::Null:
            break;
        case YAML::NodeType::Scalar:
            value = JsonValue(node.Scalar());
            // yaml-cpp tags a quoted scalar "!" and an unquoted one "?", so `true` is marked plain
            // and `"true"` is not. BoolValue and the layer check depend on this difference.
            value.SetPlainScalar(node.Tag() != "!");
            break;
        case YAML::NodeType::Sequence:
            value = JsonValue::MakeArray();
            for (const YAML::Node& item : node) value.Push(FromYaml(item));
            break;
        case YAML::NodeType::Map:
            value = JsonValue::MakeObject();
            for (const auto& entry : node)
                value.Members().emplace_back(entry.first.Scalar(), FromYaml(entry.second));
            break;
    }
    value.SetLine(uint32_t(node.Mark().line + 1));
    return value;
}

// The "file:line" prefix of the error messages, such as "card.yaml:12".
std::string Where(const fs::path& file, const JsonValue& value) {
    return file.string() + ":" + std::to_string(value.Line());
}

/// A reference found in a node, bound once the whole prefab exists.
struct PendingRef {
    // The object that carries the component; its paths are tried from here before the root.
    Ref<SceneObject> holder;
    // Held weakly beside the slot, so that Bind can skip the entry when the component is gone and
    // its slot with it.
    Ref<Object> component;
    const FieldInfo* field;
    // Where the reference is stored inside the component, or the list itself for a list field. It
    // is a raw address, good only while the component lives.
    void* slot;
    std::vector<std::string> paths;  // one for a reference, several for a list
    std::string where;
};

/// The method bindings of one field, checked once the whole prefab exists.
struct PendingBindings {
    // Together with `field` this identifies the entry that a later file's bindings replace.
    Ref<Component> component;
    const FieldInfo* field;
    std::vector<std::pair<std::string, std::string>> bindings;  // with where each is written
};

/// One instantiation of a prefab or a scene, with the references it still has to bind.
struct Build {
    // Bound in the order they were read, so a reference set by an extending file is written after,
    // and over, the one from its base.
    std::vector<PendingRef> refs;
    std::vector<PendingBindings> bindings;
    // Shares its indices with `documents`: entry i of one belongs to entry i of the other, so both
    // grow together in Document.
    std::vector<std::pair<fs::path, FileStamp>> files;        // every file read, in the order met
    std::vector<std::shared_ptr<const JsonValue>> documents;  // of each of `files`, kept alive
    // What to destroy when the build fails. It is set as soon as the root object exists, before
    // any field is read into it.
    SceneObject* firstRoot = nullptr;
    std::vector<std::pair<Ref<Component>, std::string>> loaded;  // with the file they came from
    // Open calls of Node, counting nested children and `extends` steps alike; back at zero once a
    // root is finished.
    int depth = 0;
    // Whether the current root exists yet. Only the first object created is made inactive, and
    // FillScene resets this for its next root.
    bool rootMade = false;

    SceneObject& Node(const JsonValue& node, const fs::path& file, Transform* parent,
                      std::string_view defaultName);
    void ApplyComponents(SceneObject& object, const JsonValue& node, const fs::path& file);
    void ApplyComponent(SceneObject& object, const TypeInfo& type, const JsonValue& fields,
                        const fs::path& file);
    void Children(SceneObject& object, const JsonValue& children, const fs::path& file);
    void Bind(SceneObject& root);
    void CheckBindings();
    void NoteBindings(Component& component, const TypeInfo& type, const JsonValue& fields,
                      const fs::path& file);
    const JsonValue& Document(const fs::path& file);
};

/// Deeper than this, an `extends` chain is taken to extend itself.
constexpr int kMaxDepth = 64;

// A file that the build met already (a base that many nodes extend) is taken as it was read
// then, without asking the disk again whether it changed.
const JsonValue& Build::Document(const fs::path& file) {
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].first == file) return *documents[i];
    }
    const ParsedFile& parsed = ParsedFiles::Get(file);
    // The shared pointer kept here is what keeps the returned reference valid for the rest of the
    // build, whatever becomes of the entry in ParsedFiles.
    files.emplace_back(file, parsed.stamp);
    documents.push_back(parsed.document);
    return *parsed.document;
}

// Null both for an unknown name and for a type that is no component; ComponentTypeOrThrow tells
// the two apart for its message.
const TypeInfo* ComponentType(std::string_view name) {
    const TypeInfo* type = TypeRegistry::Find(name);
    if (!type || !type->IsA(TypeOf<Component>())) return nullptr;
    return type;
}

/// The component type a key names; throws AssetError naming the key's place otherwise.
const TypeInfo& ComponentTypeOrThrow(std::string_view name, const std::string& where) {
    if (const TypeInfo* type = ComponentType(name)) return *type;
    const TypeInfo* other = TypeRegistry::Find(name);
    if (other) throw AssetError(where + ": '" + std::string(name) + "' is not a component type");
    std::string why = TypeRegistry::WhyNotFound(name);
    // `rfind(text, 0) == 0` tests for a prefix. Only the plain "unknown type" answer is reworded;
    // any other reason from the registry is passed on as it stands.
    if (why.rfind("unknown type", 0) == 0)
        why = "unknown component type '" + std::string(name) + "'";
    throw AssetError(where + ": " + why);
}

/// An object's `active`: true or false, nothing else.
bool BoolValue(const JsonValue& value, const fs::path& file, std::string_view key) {
    if (value.IsBool()) return value.AsBool();
    // YAML values arrive as text, so the two spellings are compared here. A quoted "true" is not
    // plain and falls through to the error, as do `yes` and `1`.
    if (value.IsString() && value.IsPlainScalar()) {
        if (value.Text() == "true" || value.Text() == "True") return true;
        if (value.Text() == "false" || value.Text() == "False") return false;
    }
    throw AssetError(Where(file, value) + ": '" + std::string(key) + "' is true or false, not '" +
                     value.Text() + "'");
}

bool ActiveValue(const JsonValue& active, const fs::path& file) {
    return BoolValue(active, file, "active");
}

bool SpriteExists(std::string_view address) { return AssetChecks::SpriteExists(address); }

/// Checks the sprite fields among `fields`, a component's members as the file gives them.
void CheckSprites(const TypeInfo& type, const JsonValue& fields, const fs::path& file) {
    if (!fields.IsObject()) return;
    for (const FieldInfo* field : type.Fields()) {
        if (!HasFlag(field->flags, FieldFlags::Sprite)) continue;
        const JsonValue* value = fields.Find(field->name);
        if (!value || !value->IsString() || value->Text().empty()) continue;
        if (!SpriteExists(value->Text()))
            throw AssetError(Where(file, *value) + ": no sprite '" + value->Text() + "' for " +
                             type.Name() + "." + field->name);
    }
}

// Compares the addresses of type descriptions, so a field counts only when its type is exactly
// BoundEvent or it carries the flag.
bool IsBindingField(const FieldInfo& field) {
    return HasFlag(field.flags, FieldFlags::Bindings) || &field.Type() == &TypeOf<BoundEvent>();
}

bool IsReserved(std::string_view key) {
    return std::find(kReservedKeys.begin(), kReservedKeys.end(), key) != kReservedKeys.end();
}

// `from` opens the message: the place in the file that names the asset, or the name of the calling
// operation when the address came from code.
fs::path FileOrThrow(std::string_view address, const std::string& from) {
    const auto file = AssetDatabase::FileOf(address);
    if (!file) throw AssetError(from + ": unknown asset '" + std::string(address) + "'");
    return *file;
}

// Builds one node and answers its object. With `extends`, the base is built first and this node's
// values are laid over it; without, a new object is made. `defaultName` holds until a `name` is
// met, and it passes down the chain, so an instance of a base without a name is called after the
// place where it is used.
SceneObject& Build::Node(const JsonValue& node, const fs::path& file, Transform* parent,
                         std::string_view defaultName) {
    if (!node.IsObject() && !node.IsNull())
        throw AssetError(Where(file, node) + ": expected an object node");
    // A file that extends itself would recurse without end: each turn adds one, and the 65th open
    // call throws here. The count is not lowered on a throw, as a failed build is not used again.
    if (++depth > kMaxDepth)
        throw AssetError(Where(file, node) + ": nodes nest, or extend each other, too deeply");
    SceneObject* object = nullptr;
    const JsonValue* extends = node.Find("extends");
    if (extends) {
        const fs::path baseFile = FileOrThrow(extends->Text(), Where(file, *extends));
        const JsonValue& base = Document(baseFile);
        // The same parent and name go down, so the whole chain yields a single object, created by
        // the deepest base.
        object = &Node(base, baseFile, parent, defaultName);
    } else {
        // The transform is created with the object, so its type has to be known beforehand: the
        // keys are scanned for a transform type first. Unknown keys are passed over here and
        // reported by ApplyComponents.
        const TypeInfo* transformType = &TypeOf<Transform>();
        for (const auto& [key, value] : node.Members()) {
            if (IsReserved(key)) continue;
            if (const TypeInfo* type = ComponentType(key); type && type->IsA(TypeOf<Transform>()))
                transformType = type;
        }
        object = &SceneObject::Create(std::string(defaultName), *transformType, parent);
        // The root is built inactive, so that Awake runs once every field is set.
        if (!rootMade) {
            object->SetActive(false);
            firstRoot = object;
        }
        rootMade = true;
    }
    if (const JsonValue* name = node.Find("name")) object->SetName(name->Text());
    if (const JsonValue* layer = node.Find("layer")) {
        const auto number = layer->AsInt64();
        // A YAML number is still text at this point, so it must be an unquoted run of digits. `8`
        // passes this test; `-1` and `1.5` contain other characters and do not.
        const bool plain = layer->IsString() && layer->IsPlainScalar() && !layer->Text().empty() &&
                           layer->Text().find_first_not_of("0123456789") == std::string::npos;
        if (!number && !plain)
            throw AssetError(Where(file, *layer) + ": 'layer' is a number, not '" + layer->Text() +
                             "'");
        object->SetLayer(number ? int(*number) : std::stoi(layer->Text()));
    }
    if (const JsonValue* tag = node.Find("tag")) object->SetTag(tag->Text());
    if (const JsonValue* shared = node.Find("shared"))
        SharedWithClones::Set(*object, BoolValue(*shared, file, "shared"));
    // Components come before children, and children before `set`, because the paths in `set` may
    // name children this same node has just added.
    ApplyComponents(*object, node, file);
    if (const JsonValue* children = node.Find("children")) Children(*object, *children, file);
    if (const JsonValue* set = node.Find("set")) {
        if (!set->IsObject())
            throw AssetError(Where(file, *set) + ": 'set' takes paths to overrides");
        for (const auto& [path, overrides] : set->Members()) {
            // "." is the node's own object; any other path is looked up below it, including
            // objects that came from the base.
            SceneObject* target = path == "." ? object : object->Find(path);
            if (!target)
                throw AssetError(Where(file, overrides) + ": no object at path '" + path + "'");
            for (const auto& [key, value] : overrides.Members()) {
                // Without this check a reserved key such as `name` would be dropped silently,
                // since ApplyComponents skips those keys.
                if (IsReserved(key) && key != "active" && key != "components")
                    throw AssetError(Where(file, value) + ": '" + key +
                                     "' cannot be set; 'set' takes 'active' and components");
            }
            if (const JsonValue* active = overrides.Find("active"))
                target->SetActive(ActiveValue(*active, file));
            ApplyComponents(*target, overrides, file);
        }
    }
    if (const JsonValue* active = node.Find("active")) {
        // Read at each depth, so that a bad value is reported for a root too. At depth 1 it is not
        // applied: the caller takes it from ActiveOf after the references are bound.
        const bool value = ActiveValue(*active, file);
        if (depth > 1) object->SetActive(value);
    }
    --depth;
    return *object;
}

// Applies the components written as keys of the node, then those in its `components` list, each in
// file order. Reserved keys are left to the caller.
void Build::ApplyComponents(SceneObject& object, const JsonValue& node, const fs::path& file) {
    for (const auto& [key, value] : node.Members()) {
        if (IsReserved(key)) continue;
        ApplyComponent(object, ComponentTypeOrThrow(key, Where(file, value)), value, file);
    }
    if (const JsonValue* list = node.Find("components")) {
        if (!list->IsArray()) throw AssetError(Where(file, *list) + ": 'components' takes a list");
        for (const JsonValue& entry : list->Items()) {
            // Each list entry must be a map with a single key, as in `- Collider: {radius: 2}`;
            // two types in one entry are refused.
            if (!entry.IsObject() || entry.Members().size() != 1) {
                throw AssetError(Where(file, entry) + ": each component is {Type: {fields}}");
            }
            const auto& [key, value] = entry.Members().front();
            ApplyComponent(object, ComponentTypeOrThrow(key, Where(file, value)), value, file);
        }
    }
}

// Finds or adds the component, reads the given fields into it and notes what must wait for the
// whole tree. Fields the file does not mention keep their values, which is how an extending file
// overrides just a part of its base.
void Build::ApplyComponent(SceneObject& object, const TypeInfo& type, const JsonValue& fields,
                           const fs::path& file) {
    Component* component = object.GetComponent(type);
    // A component of a derived type does not stand in for the one named: the exact type must
    // match, or a new one is added.
    if (!component || &component->GetType() != &type) {
        if (type.IsAbstract())
            throw AssetError(Where(file, fields) + ": component type '" + type.Name() +
                             "' cannot be made");
        // An object has its transform from creation, so a transform type leads to that one and
        // nothing is added.
        component =
            type.IsA(TypeOf<Transform>()) ? &object.GetTransform() : &object.AddComponent(type);
    }
    JsonReadOptions options;
    options.source = file.string();
    // A misspelt field name fails the build instead of being ignored.
    options.rejectUnknownKeys = true;
    // Called for the reference fields while ReadRecord runs. The target may not exist yet, so just
    // the paths and the slot are noted: a list `[A, B]` gives two paths, a single value one, null
    // none.
    options.resolveRef = [&](const FieldInfo& field, const JsonValue& value,
                             void* slot) -> std::string {
        PendingRef pending{Ref<SceneObject>(object), Ref<Object>(component), &field, slot, {},
                           Where(file, value)};
        if (value.IsArray()) {
            for (const JsonValue& item : value.Items()) pending.paths.push_back(item.Text());
        } else if (!value.IsNull()) {
            pending.paths.push_back(value.Text());
        }
        refs.push_back(std::move(pending));
        return "";
    };
    // A component with nothing after its key is only added, keeping its default fields.
    if (!fields.IsNull()) {
        try {
            ReadRecord(fields, type, component, options);
        } catch (const JsonError& error) {
            // Callers see one error type for a bad asset, whether the structure or a field's value
            // is at fault.
            throw AssetError(error.what());
        }
        CheckSprites(type, fields, file);
        NoteBindings(*component, type, fields, file);
    }
    loaded.emplace_back(Ref<Component>(component), file.string());
}

void Build::NoteBindings(Component& component, const TypeInfo& type, const JsonValue& fields,
                         const fs::path& file) {
    if (!fields.IsObject()) return;
    for (const FieldInfo* field : type.Fields()) {
        if (!IsBindingField(*field)) continue;
        const JsonValue* value = fields.Find(field->name);
        if (!value) continue;
        // What a later file sets replaces what its base bound.
        std::erase_if(bindings, [&](const PendingBindings& pending) {
            return pending.component.Get() == &component && pending.field == field;
        });
        PendingBindings pending{Ref<Component>(&component), field, {}};
        if (value->IsArray()) {
            for (const JsonValue& item : value->Items())
                pending.bindings.emplace_back(item.Text(), Where(file, item));
        }
        bindings.push_back(std::move(pending));
    }
}

// Runs once the tree is whole and throws at the first binding CheckMethodBinding gives a reason
// against. The list is emptied at the end, so that the next root of a scene starts with its own.
void Build::CheckBindings() {
    for (const PendingBindings& pending : bindings) {
        Component* component = pending.component.Get();
        if (!component) continue;
        for (const auto& [binding, where] : pending.bindings) {
            const std::string why = CheckMethodBinding(*component, binding);
            if (!why.empty())
                throw AssetError(where + ": " + component->GetType().Name() + "." +
                                 pending.field->name + " binding \"" + binding + "\": " + why);
        }
    }
    bindings.clear();
}

// Adds children to an object, or overrides the ones it has. It accepts a map of names to nodes, or
// a list of single-key maps; both are handled in the order written, so an entry under "Body/"
// needs Body to exist by then.
void Build::Children(SceneObject& object, const JsonValue& children, const fs::path& file) {
    const auto add = [&](const std::string& path, const JsonValue& child) {
        // Split at the last slash: "Body/Arm/Hand" looks up "Body/Arm" below the object and uses
        // "Hand" as the name.
        const size_t slash = path.rfind('/');
        SceneObject* parent = &object;
        std::string name = path;
        if (slash != std::string::npos) {
            parent = object.Find(path.substr(0, slash));
            if (!parent)
                throw AssetError(Where(file, child) + ": no object at path '" +
                                 path.substr(0, slash) + "'");
            name = path.substr(slash + 1);
        }
        // An entry for a child that came from the base changes that child in place. With `extends`
        // it is built as a further object even when the name is taken.
        if (SceneObject* existing = parent->Find(name); existing && !child.Find("extends")) {
            ApplyComponents(*existing, child, file);
            if (const JsonValue* grand = child.Find("children")) Children(*existing, *grand, file);
            return;
        }
        Node(child, file, &parent->GetTransform(), name);
    };
    if (children.IsObject()) {
        for (const auto& [path, child] : children.Members()) add(path, child);
    } else if (children.IsArray()) {
        for (const JsonValue& entry : children.Items()) {
            if (!entry.IsObject() || entry.Members().size() != 1) {
                throw AssetError(Where(file, entry) + ": each child is {Name: {node}}");
            }
            add(entry.Members().front().first, entry.Members().front().second);
        }
    } else {
        throw AssetError(Where(file, children) + ": 'children' takes names to nodes");
    }
}

// Turns a written path into the object or component it names, or null. A scene path is tried from
// the holder first, then from the root, and last as the root's own name. The first object found
// decides: if it lacks the wanted component the answer is null, with no second try from the root.
Object* ResolvePath(SceneObject& holder, SceneObject& root, const std::string& path,
                    const TypeInfo& target) {
    // A data asset outlives scenes: the path names it among the resources, not in the scene.
    if (!target.IsA(TypeOf<SceneObject>()) && !target.IsA(TypeOf<Component>()))
        return Resources::Load(path, target);
    SceneObject* object = path == "." ? &holder : holder.Find(path);
    if (!object && path != ".") object = root.Find(path);
    if (!object && path == root.Name()) object = &root;
    if (!object) return nullptr;
    if (target.IsA(TypeOf<SceneObject>())) return object;
    return object->GetComponent(target);
}

// Writes the references noted during the walk, then makes sure that no required one is still
// empty. It needs the finished tree, and throws at the first path that leads nowhere.
void Build::Bind(SceneObject& root) {
    for (PendingRef& pending : refs) {
        if (!pending.holder || !pending.component) continue;
        const TypeInfo& fieldType = pending.field->Type();
        const bool isList = fieldType.Kind() == TypeKind::List;
        // A list field wraps twice: its element is a reference, and that one's element is the
        // target type. A single reference unwraps once.
        const TypeInfo& target = isList ? fieldType.Element().Element() : fieldType.Element();
        // Sized before any element address is taken, because resizing may move the elements.
        if (isList) fieldType.List().resize(pending.slot, pending.paths.size());
        for (size_t i = 0; i < pending.paths.size(); ++i) {
            Object* found = ResolvePath(*pending.holder, root, pending.paths[i], target);
            if (!found) {
                throw AssetError(pending.where + ": no " + target.Name() + " at path '" +
                                 pending.paths[i] + "' for '" + pending.field->name + "'");
            }
            void* slot = isList ? fieldType.List().at(pending.slot, i) : pending.slot;
            (isList ? fieldType.Element() : fieldType).RefValue().set(slot, found);
        }
    }
    // Catches references the files do not mention at all, which left no entry in `refs`. Lists and
    // fields flagged optional may stay empty.
    for (const auto& [component, file] : loaded) {
        if (!component) continue;
        for (const FieldInfo* field : component->GetType().Fields()) {
            if (field->Type().Kind() != TypeKind::Ref ||
                HasFlag(field->flags, FieldFlags::Optional))
                continue;
            if (!field->Type().RefValue().get(field->In(component.Get()))) {
                throw AssetError(file + ": " + component->GetType().Name() + "." + field->name +
                                 " on '" + component->GetSceneObject().Path() + "' is not bound");
            }
        }
    }
}

/// Calls OnFieldsLoaded on every component read, then activates the roots as their files say.
void Finish(Build& build, const std::vector<std::pair<SceneObject*, bool>>& roots) {
    // A separate pass before any activation: with several roots, waking the first one may reach
    // into the second, whose fields must be complete by then.
    for (const auto& [component, file] : build.loaded) {
        if (Component* alive = component.Get()) alive->NotifyFieldsLoaded();
    }
    for (const auto& [root, active] : roots) root->SetActive(active);
}

// A root without an `active` key counts as active.
bool ActiveOf(const JsonValue& node, const fs::path& file) {
    const JsonValue* active = node.Find("active");
    return !active || ActiveValue(*active, file);
}

}  // namespace

const fs::path& AssetDatabase::Root() { return RootPath(); }

// The prefabs are forgotten because they are found by address, which does not tell one root from
// another: "kit/card" from the old folder would still answer.
void AssetDatabase::SetRoot(fs::path root) {
    RootPath() = std::move(root);
    Addressables::Forget();
}

// Tries the address with ".yaml" first and then as written, so both "kit/card" and "kit/card.yaml"
// find the file. An address that is empty or contains ".." names nothing.
std::optional<fs::path> AssetDatabase::FileOf(std::string_view address) {
    if (address.empty() || address.find("..") != std::string_view::npos) return std::nullopt;
    for (const char* extension : {".yaml", ""}) {
        fs::path file = Root() / (std::string(address) + extension);
        std::error_code error;
        if (fs::is_regular_file(file, error)) return file;
    }
    return std::nullopt;
}

// Reads the file from disk at each call, without the ParsedFiles cache that a Build goes through.
JsonValue AssetDatabase::ReadYaml(const fs::path& file) {
    try {
        return FromYaml(YAML::LoadFile(file.string()));
    } catch (const YAML::ParserException& error) {
        throw AssetError(file.string() + ":" + std::to_string(error.mark.line + 1) +
                         ": malformed YAML: " + error.msg);
    } catch (const YAML::BadFile&) {
        throw AssetError(file.string() + ": cannot be read");
    }
}

// `source` only stands in for the file name in the error message.
JsonValue AssetDatabase::ReadYamlText(std::string_view text, std::string_view source) {
    try {
        return FromYaml(YAML::Load(std::string(text)));
    } catch (const YAML::ParserException& error) {
        throw AssetError(std::string(source) + ":" + std::to_string(error.mark.line + 1) +
                         ": malformed YAML: " + error.msg);
    }
}

// Builds a prefab and hands it over inactive, together with the state its file asks for and the
// stamps of the files read. On a failure the half-built root is destroyed before the error goes
// on.
AssetDatabase::BuiltPrefab AssetDatabase::BuildPrefab(std::string_view address, Transform* parent) {
    const fs::path file = FileOrThrow(address, "Instantiate");
    Build build;
    const JsonValue& node = build.Document(file);
    const std::string name = fs::path(address).filename().string();
    try {
        SceneObject& root = build.Node(node, file, parent, name);
        build.Bind(root);
        build.CheckBindings();
    } catch (...) {
        if (build.firstRoot) Object::DestroyImmediate(build.firstRoot);
        throw;
    }
    // No roots are passed, so the fields are announced but nothing is activated; whoever receives
    // the result decides on that.
    Finish(build, {});
    return BuiltPrefab{build.firstRoot, ActiveOf(node, file), std::move(build.files)};
}

SceneObject& AssetDatabase::Instantiate(std::string_view address, Transform* parent) {
    return Addressables::Instantiate(address, parent);
}

void AssetDatabase::LoadScene(Scene& scene, std::string_view address) {
    FillScene(scene, address, true);
}

// Builds each entry of `objects` as a root of its own, all with one Build, so that a base they
// share is taken from disk once. Activation waits until the last root is bound. If one fails, the
// roots made before it are destroyed too.
void AssetDatabase::FillScene(Scene& scene, std::string_view address, bool activate) {
    const fs::path file = FileOrThrow(address, "LoadScene");
    Build build;
    const JsonValue& document = build.Document(file);
    const JsonValue* objects = document.Find("objects");
    if (!objects || !objects->IsArray())
        throw AssetError(file.string() + ": a scene needs a list of 'objects'");
    std::vector<std::pair<SceneObject*, bool>> roots;
    try {
        for (const JsonValue& node : objects->Items()) {
            const JsonValue* name = node.Find("name");
            // Cleared so that a failure before this root exists does not destroy the previous one,
            // which the outer handler destroys through `roots`.
            build.firstRoot = nullptr;
            SceneObject* root = nullptr;
            try {
                root = &build.Node(node, file, nullptr, name ? name->Text() : "Object");
            } catch (...) {
                if (build.firstRoot) Object::DestroyImmediate(build.firstRoot);
                throw;
            }
            roots.emplace_back(root, ActiveOf(node, file));
            build.Bind(*root);
            build.CheckBindings();
            // Left in place, these would be resolved again against the next root. `loaded` is
            // kept, since Finish needs the components of all the roots.
            build.refs.clear();
            // Makes the next root be created inactive as well; otherwise its components could wake
            // before their fields are read.
            build.rootMade = false;
        }
    } catch (...) {
        for (const auto& [root, active] : roots) Object::DestroyImmediate(root);
        throw;
    }
    // Unactivated, the objects are only read: nothing wakes, starts or runs.
    if (!activate) roots.clear();
    Finish(build, roots);
}

// Warms the parsed files and resources of a scene before its load. It is only a help: an unknown
// address or a failed read ends it quietly. The address is taken by value because the coroutine
// can outlive the caller's string.
Task<void> AssetDatabase::ReadSceneAhead(std::string address) {
    const auto file = FileOf(address);
    if (!file) co_return;
    std::vector<ParsedFile> parsed;
    try {
        parsed = co_await ParsedFiles::ReadAsync(*file);
    } catch (const std::exception&) {
        co_return;  // the load reads the file again and reports it
    }
    // Shared ownership keeps the documents alive while the resources are being read.
    std::vector<std::shared_ptr<const JsonValue>> documents;
    for (const ParsedFile& one : parsed) documents.push_back(one.document);
    co_await Resources::ReadAheadAsync(std::move(documents));
}

// Reads or builds each asset under the root and gathers the faults as texts, so one bad file does
// not hide the others. Its kind is told by its top-level keys, so the order of the tests below
// counts.
std::vector<std::string> AssetDatabase::CheckAll() {
    std::vector<std::string> faults;
    // An error logged while reading (two resources on one path, say) is a fault too.
    std::vector<std::string> logged;
    const int sink = Log::AddSink([&logged](const LogEntry& entry) {
        if (entry.kind == LogKind::Error || entry.kind == LogKind::Exception)
            logged.emplace_back(entry.text);
    });
    std::error_code error;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(Root(), error);
         it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_regular_file() && it->path().extension() == ".yaml") files.push_back(it->path());
    }
    // Directory iteration has no fixed order; sorting keeps the faults in the same order from run
    // to run.
    std::sort(files.begin(), files.end());
    // Prefabs are built without a parent and so land in the active scene. The sandbox takes that
    // place, to keep them out of the game's own scene.
    Scene& sandbox = SceneManager::CreateScene("AssetCheck");
    Scene* previous = SceneManager::ActiveScene();
    SceneManager::SetActiveScene(sandbox);
    for (const fs::path& file : files) {
        // The path below the root without its extension, as game code would write it:
        // kit/card.yaml under the root becomes "kit/card".
        const std::string address = fs::relative(file, Root()).replace_extension().generic_string();
        if (address.rfind("remote/", 0) == 0) continue;  // served to the game, not loaded by it
        try {
            if (address == "scenes/build") {
                const JsonValue list = ReadYaml(file);
                const JsonValue* scenes = list.Find("scenes");
                if (!scenes || !scenes->IsArray())
                    throw AssetError(file.string() + ": the build list needs 'scenes'");
                for (const JsonValue& scene : scenes->Items()) {
                    // Only the existence of a listed scene is tested here; its contents are
                    // checked when the loop comes to its own file.
                    if (!FileOf(scene.Text()))
                        throw AssetError(Where(file, scene) + ": unknown scene '" + scene.Text() +
                                         "'");
                }
                continue;
            }
            const JsonValue document = ReadYaml(file);
            if (document.Find("curves")) {
                animation::ReadClip(document, address);  // an animation clip
                continue;
            }
            if (document.Find("layers") && document.Find("parameters")) {
                animation::AnimatorController::Read(document, address);  // a controller
                continue;
            }
            if (document.Find("objects")) {
                Scene& scene = SceneManager::CreateScene("Check " + address);
                SceneManager::SetActiveScene(scene);
                FillScene(scene, address, false);
                SceneManager::UnloadScene(scene);
                SceneManager::SetActiveScene(sandbox);
            } else if (document.Find("type")) {
                Resources::Check(file);
            } else if (document.IsObject()) {
                // Building is itself the check, as a fault throws; the result is discarded at
                // once.
                Object::DestroyImmediate(BuildPrefab(address).root);
            }
        } catch (const std::exception& failure) {
            // A fault of a shared piece shows once, however many files extend it.
            if (std::ranges::find(faults, failure.what()) == faults.end())
                faults.emplace_back(failure.what());
        }
    }
    SceneManager::UnloadScene(sandbox);
    // `previous` was read after the sandbox was created, so it may be the sandbox itself, which is
    // unloaded by now.
    if (previous && previous != &sandbox && previous->IsLoaded())
        SceneManager::SetActiveScene(*previous);
    for (std::string& fault : Terms::Check()) {
        if (std::ranges::find(faults, fault) == faults.end()) faults.push_back(std::move(fault));
    }
    for (std::string& fault : AssetChecks::RunAll()) {
        if (std::ranges::find(faults, fault) == faults.end()) faults.push_back(std::move(fault));
    }
    // Removed only after the term and registered checks, so that errors they log are gathered too.
    Log::RemoveSink(sink);
    for (std::string& text : logged) {
        if (std::ranges::find(faults, text) == faults.end()) faults.push_back(std::move(text));
    }
    return faults;
}

// Connects scene loading to the assets folder. The hooks are set before the build list is looked
// for, so scenes load by address even without one.
void AssetDatabase::Install() {
    SceneManager::SetSceneSource(
        [](Scene& scene, std::string_view address) { LoadScene(scene, address); });
    SceneManager::SetSceneReadAhead(ReadSceneAhead);
    const auto list = FileOf("scenes/build");
    if (!list) return;
    const JsonValue document = ReadYaml(*list);
    std::vector<std::string> addresses;
    if (const JsonValue* scenes = document.Find("scenes")) {
        for (const JsonValue& scene : scenes->Items()) addresses.push_back(scene.Text());
    }
    SceneManager::SetBuildList(std::move(addresses));
}

// Asks the library first, then looks for the file. The address is split at its first slash:
// "core/coin" becomes core/sprites/coin.svg, and "kit/icons/star" becomes
// kit/sprites/icons/star.svg.
bool AssetChecks::SpriteExists(std::string_view address) {
    if (render::SpriteLibrary::Shared().Has(address)) return true;
    const size_t slash = address.find('/');
    if (slash == std::string_view::npos || address.find("..") != std::string_view::npos)
        return false;
    const std::string feature(address.substr(0, slash));
    const std::string name(address.substr(slash + 1));
    std::error_code error;
    const fs::path root = AssetDatabase::Root();
    return fs::is_regular_file(root / feature / "sprites" / (name + ".svg"), error) ||
           (feature == "loading" && fs::is_regular_file(root / feature / (name + ".svg"), error));
}

namespace {

// A static inside a function is made on first use, so a registration that runs during static
// initialisation finds the list ready, whichever source file is initialised first.
std::vector<AssetChecks::Check>& RegisteredChecks() {
    static std::vector<AssetChecks::Check> checks;
    return checks;
}

}  // namespace

// The constant result lets a static variable's initialiser make the call.
bool AssetChecks::Add(Check check) {
    RegisteredChecks().push_back(check);
    return true;
}

// A check must not call Add while this runs: growing the list would invalidate the loop over it.
std::vector<std::string> AssetChecks::RunAll() {
    std::vector<std::string> faults;
    for (const Check check : RegisteredChecks()) {
        for (std::string& fault : check()) faults.push_back(std::move(fault));
    }
    return faults;
}

}  // namespace engine
