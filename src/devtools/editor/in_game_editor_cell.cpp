/*
 * Drives one row of the overlay's editor view: a group or instance header, a field or property, a
 * method, or one method parameter. A Setup method binds the row, and what it bound decides how
 * later calls behave. Value and SetValue reach the live object through the representation, while a
 * parameter row holds its value itself until the method row gathers it in InvokeMethod. Favourites
 * are booleans in the device store, under a key made from the member and its instance, and
 * changing one also updates the window's favourite rows.
 */
#include "devtools/editor/in_game_editor_cell.h"

#include "data/data_cache_local.h"
#include "devtools/console/log_system.h"
#include "devtools/editor/in_game_editor.h"
#include "devtools/editor/in_game_editor_ui.h"
#include "devtools/editor/type_serialization.h"
#include "devtools/editor/utility/utility_functions.h"
#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "extensions/image/color_extensions.h"
#include "extensions/scene/scene_object_extensions.h"
#include "services/core/services_manager.h"
#include "services/reflection/type_reflection.h"

namespace pellwick::ingame::editor {
namespace {

// Null until the store service reports SUCCESS. Callers then treat the member as not stored, or
// skip the write.
data::DataCacheLocal* DeviceStore() {
    services::ServicesManager& locator = services::ServicesManager::Instance();
    if (locator.GetServiceStatus<data::DataCacheLocal>() != services::ServiceStatus::SUCCESS)
        return nullptr;
    return locator.GetService<data::DataCacheLocal>();
}

}  // namespace

void InGameEditorCell::SetWindow(InGameEditorUI* window) { _window = window; }

// Null when no window was set or it is no longer there, so callers test the result before use.
InGameEditorUI* InGameEditorCell::Window() const {
    return dynamic_cast<InGameEditorUI*>(_window.Get());
}

void InGameEditorCell::Awake() {
    // Row templates differ in which buttons they carry, so each reference is tested before a
    // handler is added.
    if (refs.button) refs.button->onClick.Add(this, &InGameEditorCell::OnHeaderClick);
    if (refs.favButton) refs.favButton->onClick.Add(this, &InGameEditorCell::ToggleFavorite);
    if (refs.methodInvokeButton)
        refs.methodInvokeButton->onClick.Add(this, &InGameEditorCell::InvokeMethod);
}

// Gives an empty value when there is nothing to read: no representation, or an instance member
// without its object. Methods are excluded because their Get returns the parameter defaults, not a
// value of the member.
engine::BoxedValue InGameEditorCell::Value() const {
    if (_isParameterRow) return parameterValue;
    if (!representation) return {};
    if (!representation->isStatic && !instance) return {};
    if (dynamic_cast<const ExposedMethodRepresentation*>(representation.get())) return {};
    const Values values = representation->Get(instance.Get());
    return values.empty() ? engine::BoxedValue() : values[0];
}

void InGameEditorCell::SetValue(const engine::BoxedValue& value) {
    if (_isParameterRow) {
        parameterValue = value;
        return;
    }
    if (!representation || (!representation->isStatic && !instance)) return;
    if (auto* property = dynamic_cast<const ExposedPropertyRepresentation*>(representation.get())) {
        // A property without a setter ignores the write silently. Errors thrown by Set itself pass
        // on to the caller.
        if (!property->property->set) return;
    }
    representation->Set(instance.Get(), {value});
}

const engine::TypeInfo* InGameEditorCell::ValueType() const {
    if (!representation) return nullptr;
    const std::vector<const engine::TypeInfo*> types = representation->DeclaredTypes();
    // For a method the declared types are those of its parameters, so none of them is the type of
    // the row's value.
    if (dynamic_cast<const ExposedMethodRepresentation*>(representation.get())) return nullptr;
    return types.empty() ? nullptr : types[0];
}

// The wording differs from ExposedMembers::GetInstanceName: "Static" rather than "STATIC", and an
// empty string where that one gives "NO_NAME".
std::string InGameEditorCell::GetInstanceName(engine::Object* object) {
    if (!object) return "Static";
    if (auto* component = dynamic_cast<engine::Component*>(object))
        return component->GetSceneObject().Name();
    return object->GetType().IsObject() ? object->Name() : std::string();
}

// Favourite rows from different objects share one list, so they carry their owner: "[Player] " for
// an object named Player, "[Static] " without one. Rows in the normal view get no prefix.
std::string InGameEditorCell::Prefix() const {
    if (!isInFavoriteView) return {};
    return "[" + GetInstanceName(hasInstance ? instance.Get() : nullptr) + "] ";
}

// The scene object's name and the visible text are separate, so the prefix and a method's "()"
// appear on screen without entering the object's name.
void InGameEditorCell::SetLabel(const std::string& objectName, const std::string& label) {
    GetSceneObject().SetName(objectName);
    if (refs.text) refs.text->SetText(label);
}

void InGameEditorCell::SetupGroupCell(const std::string& name) {
    SetLabel(name, name);
    if (refs.text) {
        // The colour is computed from the group name, and SetupInstanceCell passes the same 0.6
        // and 1, so a group and its instances match. An unnamed group is white.
        refs.text->SetColor(name.empty()
                                ? engine::render::Color{1, 1, 1, 1}
                                : extensions::ColorExtensions::GetUniqueColor(name, 0.6f, 1));
    }
    groupName = name;
    SetupIndent(0);
}

void InGameEditorCell::SetupInstanceCell(const std::string& group, engine::Object* object,
                                         const std::string& text) {
    SetLabel(text, text);
    if (refs.text) refs.text->SetColor(extensions::ColorExtensions::GetUniqueColor(group, 0.6f, 1));
    instance = object;
    hasInstance = object != nullptr;
    groupName = group;
    SetupIndent(1);
}

void InGameEditorCell::SetupFieldCell(const engine::TypeInfo& type, RepresentationPtr rep,
                                      engine::Object* object, bool favorite) {
    // A null representation is logged and leaves the row as it was.
    if (!rep) {
        engine::Log::Error("Field null!!!");
        return;
    }
    classType = &type;
    representation = std::move(rep);
    instance = object;
    // Kept apart from the Ref, which can become empty later: this flag still tells a row whose
    // object has gone from a static one.
    hasInstance = object != nullptr;
    isInFavoriteView = favorite;
    // Prefix reads isInFavoriteView and the instance, so both must be set before the label is
    // built.
    SetLabel(representation->MemberName(), Prefix() + representation->MemberName());
    if (TypeSerialization* editorOfValue = typeSerialization.Get()) {
        const ParentEditableExposeAttribute* marker = representation->editableExposeAttribute();
        editorOfValue->SetReadOnly(marker && marker->ReadOnly);
    }
    UpdateFavoriteUI();
}

void InGameEditorCell::SetupPropertyCell(const engine::TypeInfo& type, RepresentationPtr rep,
                                         engine::Object* object, bool favorite) {
    if (!rep) {
        engine::Log::Error("Property null!!!");
        return;
    }
    SetupFieldCell(type, std::move(rep), object, favorite);
}

// `rep` must not be null, since its name is read for the label. The children must be in parameter
// order, because InvokeMethod passes their values in the order of this list. A favourite method
// Heal on Player is labelled "[Player] Heal()".
void InGameEditorCell::SetupMethodCell(const engine::TypeInfo& type, RepresentationPtr rep,
                                       engine::Object* object, bool favorite,
                                       std::vector<engine::Ref<InGameEditorCell>> children) {
    classType = &type;
    representation = std::move(rep);
    instance = object;
    hasInstance = object != nullptr;
    isInFavoriteView = favorite;
    childrenCells = std::move(children);
    SetLabel(representation->MemberName(), Prefix() + representation->MemberName() + "()");
    UpdateFavoriteUI();
}

void InGameEditorCell::SetupParameterFieldCell(const engine::TypeInfo& type, RepresentationPtr rep,
                                               engine::Object* object, bool favorite,
                                               engine::BoxedValue value,
                                               const std::string& methodFullName,
                                               const std::string& parameterName) {
    classType = &type;
    representation = std::move(rep);
    instance = object;
    hasInstance = object != nullptr;
    isInFavoriteView = favorite;
    // From here on Value and SetValue work on parameterValue and leave the object alone, so typing
    // an argument changes nothing until the method is invoked.
    _isParameterRow = true;
    parentMethodName = methodFullName;
    parameterValue = std::move(value);
    SetLabel(parameterName, Prefix() + parameterName);
}

// Moves only the left edge and keeps the vertical offset. With an indentSize of 20, level 0 gives
// 0 and level 1 gives 20.
void InGameEditorCell::SetupIndent(int level) {
    if (engine::ui::RectTransform* content = refs.indentedContent.Get())
        content->SetOffsetMin({refs.indentSize * float(level), content->OffsetMin().y});
}

// The open state has no field of its own; it is read from the holder's active flag. A row without
// a holder counts as closed.
bool InGameEditorCell::ChildrenVisible() const {
    return refs.cellSubContentHolder && refs.cellSubContentHolder->GetSceneObject().ActiveSelf();
}

void InGameEditorCell::SetChildrenVisibility(bool visible, bool forceRebuildLayout) {
    if (engine::ui::RectTransform* holder = refs.cellSubContentHolder.Get())
        holder->GetSceneObject().SetActive(visible);
    // The rebuild follows the change of the holder's active state, so that it measures the new set
    // of visible rows. A caller changing several rows can pass false and rebuild once at the end.
    if (forceRebuildLayout) RebuildLayout();
    if (engine::ui::RectTransform* arrow = refs.arrowImage.Get())
        arrow->SetLocalEulerAngles({0, 0, visible ? -90.0f : 0.0f});
}

void InGameEditorCell::OnHeaderClick() { ToggleChildrenVisibility(true); }

void InGameEditorCell::ToggleChildrenVisibility(bool forceRebuildLayout) {
    SetChildrenVisibility(!ChildrenVisible(), forceRebuildLayout);
}

// Handed to the window because opening one row also moves the rows around it.
void InGameEditorCell::RebuildLayout() {
    if (InGameEditorUI* window = Window()) window->RebuildLayout();
}

void InGameEditorCell::HideArrow() {
    if (refs.arrowImage) refs.arrowImage->GetSceneObject().SetActive(false);
}

// The kind of row is deduced from what is bound: neither member nor instance means a group, an
// instance alone means an instance header, and a member row is striped by its position among its
// siblings. Positions 0 and 2 take evenColor, 1 and 3 take oddColor.
void InGameEditorCell::ColourBackground() {
    engine::ui::Image* background = refs.bgRawImage.Get();
    if (!background) return;
    if (!representation && !hasInstance) {
        background->SetColor(refs.groupColor);
    } else if (!representation) {
        background->SetColor(refs.instanceColor);
    } else {
        const int position = GetTransform().SiblingIndex();
        background->SetColor(position % 2 == 0 ? refs.evenColor : refs.oddColor);
    }
}

// Values are read again on enabling, so a row that was folded away shows the object's current
// state when it reappears. Headers have no representation and get just their background.
void InGameEditorCell::OnEnable() {
    ColourBackground();
    if (representation) {
        UpdateVisualValue();
        if (refs.favButtonImg) UpdateFavoriteUI();
    }
}

void InGameEditorCell::OnDisable() { InGameEditor::Instance().InvokeMethodPopup(false); }

// Value() may be empty, for example once the object is gone, so the value editor has to accept an
// empty BoxedValue.
void InGameEditorCell::UpdateVisualValue() {
    if (TypeSerialization* editorOfValue = typeSerialization.Get())
        editorOfValue->DisplayValue(Value());
}

void InGameEditorCell::InvokeMethod() {
    // The cast of a null representation is null too, so header rows also leave here.
    auto* method = dynamic_cast<const ExposedMethodRepresentation*>(representation.get());
    if (!method) return;
    if (!method->isStatic && !instance) return;
    Values arguments;
    for (const auto& child : childrenCells) {
        // A child that no longer exists is skipped, which shortens the list instead of leaving a
        // gap; later arguments then move up one place.
        if (child) arguments.push_back(child->parameterValue);
    }
    // Set passes on conversion errors and whatever the method throws. A std::exception is logged
    // here instead of leaving the button's handler, and the return keeps the overlay open without
    // the popup.
    try {
        method->Set(instance.Get(), arguments);
    } catch (const std::exception& error) {
        engine::Log::Exception(error, "InGameEditorCell." + method->MemberName());
        return;
    }
    // Either the overlay-wide setting or the method's own marker is enough to close; otherwise the
    // popup confirms the call.
    const bool close = utility::UtilityFunctions::closeAfterInvokingMethod ||
                       (method->exposeAttribute && method->exposeAttribute->AutoCloseEditor);
    if (close) {
        if (LogSystem* logs = LogSystem::GetInstance()) {
            logs->Hide();
        } else {
            InGameEditor::Instance().Hide();
        }
    } else {
        InGameEditor::Instance().InvokeMethodPopup();
    }
}

// A static member speed of Game.Player gives "favorite-Game.Player.speed_static". A component adds
// the hierarchy name of its scene object and its simple type name instead. Changing any of these
// forms would leave favourites already stored under keys that are no longer looked up.
std::string InGameEditorCell::GetFavoriteCacheKey() const {
    const std::string key = representation ? representation->GetFavoriteKey() : std::string();
    if (!hasInstance) return key + "_static";
    engine::Object* object = instance.Get();
    if (auto* component = dynamic_cast<engine::Component*>(object)) {
        return key + "_" +
               extensions::SceneObjectExtensions::GetHierarchyName(component->GetSceneObject()) +
               "." + reflection::TypeReflection::GetSimpleName(object->GetType());
    }
    if (object && object->GetType().IsObject()) {
        // The creation serial is added because type and name alone can coincide: an asset Main of
        // type Config with serial 7 ends in "_Config.Main.7".
        return key + "_" + reflection::TypeReflection::GetSimpleName(object->GetType()) + "." +
               object->Name() + "." + std::to_string(object->CreationSerial());
    }
    // Reached when the row had an object that is now gone, which keeps its key distinct from the
    // static one.
    return key + "_";
}

// A forced favourite needs no store, so it counts even before the services are initialised; until
// then other members read as not favourite.
bool InGameEditorCell::IsFavorite() {
    const bool forced = representation && representation->exposeAttribute &&
                        representation->exposeAttribute->ForceFavorite;
    if (!services::ServicesManager::Instance().IsInitialized()) return forced;
    if (forced) return true;
    data::DataCacheLocal* store = DeviceStore();
    return store && store->GetBool(GetFavoriteCacheKey(), false);
}

void InGameEditorCell::SetFavorite() {
    if (!services::ServicesManager::Instance().IsInitialized()) {
        engine::Log::Info("ServicesManager not initialized yet, can't set favorites");
        return;
    }
    // Written before the window is asked for the favourite row, because a row being set up looks
    // up this key through IsFavorite to choose its image.
    if (data::DataCacheLocal* store = DeviceStore()) store->SetBool(GetFavoriteCacheKey(), true);
    if (InGameEditorUI* window = Window()) {
        window->GetOrCreateFavoriteCell(representation, hasInstance ? instance.Get() : nullptr);
        window->UpdateFavoriteView();
    }
    UpdateFavoriteUI();
}

void InGameEditorCell::UnsetFavorite() {
    if (!services::ServicesManager::Instance().IsInitialized()) {
        engine::Log::Info("ServicesManager not initialized yet, can't unset favorites");
        return;
    }
    if (data::DataCacheLocal* store = DeviceStore()) store->SetBool(GetFavoriteCacheKey(), false);
    const bool forced = representation && representation->exposeAttribute &&
                        representation->exposeAttribute->ForceFavorite;
    // For a forced favourite the stored flag is cleared but its row stays in the favourite view,
    // and IsFavorite still answers true, so the image remains the selected one.
    if (!forced) {
        if (InGameEditorUI* window = Window())
            window->RemoveFavorite(representation, hasInstance ? instance.Get() : nullptr);
    }
    UpdateFavoriteUI();
}

void InGameEditorCell::ToggleFavorite() {
    if (IsFavorite()) {
        UnsetFavorite();
    } else {
        SetFavorite();
    }
}

// Without an image the store is not consulted at all.
void InGameEditorCell::UpdateFavoriteUI() {
    if (engine::ui::Image* image = refs.favButtonImg.Get())
        image->SetSprite(IsFavorite() ? refs.favSelectedImg : refs.favNotSelectedImg);
}

// References marked Optional may be absent from a template, so code using them must test them
// first, as the methods above do.
REGISTER_TYPE(InGameEditorCellRefs) {
    using R = InGameEditorCellRefs;
    type.FullName("Pellwick.InGame.Editor.InGameEditorCellRefs")
        .Field("groupColor", &R::groupColor)
        .Field("instanceColor", &R::instanceColor)
        .Field("evenColor", &R::evenColor)
        .Field("oddColor", &R::oddColor)
        .Field("indentSize", &R::indentSize)
        .Field("cellContent", &R::cellContent, engine::Optional)
        .Field("cellSubContentHolder", &R::cellSubContentHolder, engine::Optional)
        .Field("indentedContent", &R::indentedContent, engine::Optional)
        .Field("text", &R::text, engine::Optional)
        .Field("button", &R::button, engine::Optional)
        .Field("bgRawImage", &R::bgRawImage, engine::Optional)
        .Field("arrowImage", &R::arrowImage, engine::Optional)
        .Field("favButton", &R::favButton, engine::Optional)
        .Field("favButtonImg", &R::favButtonImg, engine::Optional)
        .Field("favSelectedImg", &R::favSelectedImg, engine::SpriteName)
        .Field("favNotSelectedImg", &R::favNotSelectedImg, engine::SpriteName)
        .Field("methodInvokeButton", &R::methodInvokeButton, engine::Optional)
        .Field("serializationHolder", &R::serializationHolder, engine::Optional)
        .Field("parameters", &R::parameters, engine::Optional);
}

// Only refs is registered; the member, the instance and the parameter value come from the Setup
// methods at run time.
REGISTER_TYPE(InGameEditorCell, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.InGameEditorCell").Field("refs", &InGameEditorCell::refs);
}

}  // namespace pellwick::ingame::editor
