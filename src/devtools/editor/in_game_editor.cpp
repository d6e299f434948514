/*
 * Starts, shows, hides and switches the developer overlay, and registers its settings with the
 * reflection system. The operations on the window go through EditorCanvas, which returns the bound
 * window, else looks for one in the scenes, else instantiates the template. Callers simply return
 * when it yields null. Availability combines the compile-time constant with a run-time switch that
 * starts off, so the switch must be set before OnGameStartStatic for the overlay to come up.
 */
#include "devtools/editor/in_game_editor.h"

#include "engine/assets/addressables.h"
#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/preferences.h"
#include "services/core/config_getter.h"

namespace pellwick::ingame::editor {
namespace {

#ifdef QUORVANE_DEVTOOLS
constexpr bool kCompiledIn = true;
#else
constexpr bool kCompiledIn = false;
#endif

// The flag starts false, so the overlay stays off until SetEnabledForRun(true). As a
// function-local static it is initialised on first use, whatever the order of other static
// objects.
bool& EnabledForRun() {
    static bool enabled = false;
    return enabled;
}

// IInGameEditorWindow is a plain interface, not an engine component type, so the components are
// fetched and each is cast across to it. The first match wins.
IInGameEditorWindow* WindowIn(engine::SceneObject& object) {
    for (engine::Object* component : object.GetComponentsInChildren<engine::Component>(true)) {
        if (auto* window = dynamic_cast<IInGameEditorWindow*>(component)) return window;
    }
    return nullptr;
}

// Walks the whole object table, which is why EditorCanvas keeps the result. The scene test passes
// over a window whose scene object belongs to no scene.
IInGameEditorWindow* WindowInScenes() {
    for (engine::Object* object : engine::ObjectTable::All()) {
        auto* window = dynamic_cast<IInGameEditorWindow*>(object);
        auto* component = dynamic_cast<engine::Component*>(object);
        if (window && component && object->IsAlive() && component->GetSceneObject().GetScene())
            return window;
    }
    return nullptr;
}

}  // namespace

bool InGameEditor::IsCompiledIn() { return kCompiledIn; }

bool InGameEditor::IsAvailable() { return kCompiledIn && EnabledForRun(); }

void InGameEditor::SetEnabledForRun(bool enabled) { EnabledForRun() = enabled; }

InGameEditor& InGameEditor::Instance() {
    return services::ConfigGetter::KeptOrBlank<InGameEditor>(RESOURCES_FOLDER_NAME, FILE_NAME);
}

void InGameEditor::OnGameStartStatic() {
    // Tested before Instance(), so an unavailable overlay does not load its settings from here.
    if (!IsAvailable()) return;
    Instance().OnGameStart();
}

IInGameEditorWindow* InGameEditor::EditorCanvas() {
    // A raw interface pointer cannot tell whether its object still exists, so it is used only
    // while the Ref to the same object also tests true. Otherwise it is dropped and the search
    // starts again.
    if (_editorCanvas && _editorCanvasObject) return _editorCanvas;
    _editorCanvas = nullptr;
    if (!IsAvailable()) return nullptr;
    IInGameEditorWindow* window = WindowInScenes();
    if (!window && !EditorUIPrefab().empty()) {
        engine::SceneObject& made = engine::Addressables::Instantiate(EditorUIPrefab());
        std::string name = made.Name();
        // "(Clone)" has 7 characters, so "Overlay(Clone)" becomes "Overlay"; a name without that
        // ending is kept whole.
        if (name.ends_with("(Clone)")) name.resize(name.size() - 7);
        made.SetName(name);
        window = WindowIn(made);
    }
    if (!window) {
        engine::Log::Error(
            "Couldn't find the InGame Editor in the Scene and no prefab was defined for "
            "instantiation.");
        return nullptr;
    }
    BindEditorCanvas(window);
    return _editorCanvas;
}

// Sets both members together so that they describe the same object; null clears both, and the next
// EditorCanvas call searches afresh.
void InGameEditor::BindEditorCanvas(IInGameEditorWindow* window) {
    _editorCanvas = window;
    _editorCanvasObject = window ? &window->AsObject() : nullptr;
}

void InGameEditor::OnGameStart() {
    IInGameEditorWindow* window = EditorCanvas();
    if (!window) return;
    // StartUp comes first because it activates the window and keeps it across scene loads. Hide
    // then closes the main view before the rows are built.
    window->StartUp();
    Hide();
    window->CreateUI();
}

void InGameEditor::Show() {
    IInGameEditorWindow* window = EditorCanvas();
    if (!window) return;
    window->SetMainViewActive(true);
    // A missing preference reads as 1, so the first Show opens the console view although the field
    // itself defaults to false.
    displayConsoleByDefault = engine::Preferences::GetInt(DISPLAY_CONSOLE_BY_DEFAULT_KEY, 1) == 1;
    UpdatePlayerPrefsView();
    window->CreateUI();
    window->UpdateFavoriteView();
    window->SetConsoleOpen(true);
}

void InGameEditor::Hide() {
    IInGameEditorWindow* window = EditorCanvas();
    if (!window) return;
    window->SetConsoleOpen(false);
    window->SetMainViewActive(false);
    window->UpdateFavoriteView();
}

void InGameEditor::UpdatePlayerPrefsView() {
    if (IInGameEditorWindow* window = EditorCanvas()) window->ApplyView(displayConsoleByDefault);
}

void InGameEditor::Switch() {
    // The field is flipped first because UpdatePlayerPrefsView reads it. From true it becomes
    // false, the editor view is applied and 0 is stored for the next Show; the console is
    // refreshed only when it has just been chosen.
    displayConsoleByDefault = !displayConsoleByDefault;
    UpdatePlayerPrefsView();
    engine::Preferences::SetInt(DISPLAY_CONSOLE_BY_DEFAULT_KEY, displayConsoleByDefault ? 1 : 0);
    if (displayConsoleByDefault) {
        if (IInGameEditorWindow* window = EditorCanvas()) window->RefreshConsole();
    }
}

void InGameEditor::InvokeMethodPopup(bool active) {
    if (IInGameEditorWindow* window = EditorCanvas()) window->SetInvokeMethodPopup(active);
}

void InGameEditor::InvokeMethodPopup() {
    if (IInGameEditorWindow* window = EditorCanvas()) window->ShowInvokeMethodPopup();
}

// The quoted names are what reflection knows the fields by, so renaming a C++ member does not
// rename it here.
REGISTER_TYPE(PrefabsRefs) {
    type.FullName("Pellwick.InGame.Editor.InGameEditor+PrefabsRefs")
        .Field("cellPrefab", &PrefabsRefs::cellPrefab)
        .Field("genericCellPrefab", &PrefabsRefs::genericCellPrefab)
        .Field("groupCellPrefab", &PrefabsRefs::groupCellPrefab)
        .Field("instanceCellPrefab", &PrefabsRefs::instanceCellPrefab)
        .Field("methodCellPrefab", &PrefabsRefs::methodCellPrefab)
        .Field("methodParametersCellPrefab", &PrefabsRefs::methodParametersCellPrefab)
        .Field("unknownTypeSerialization", &PrefabsRefs::unknownTypeSerialization)
        .Field("enumSerialization", &PrefabsRefs::enumSerialization)
        .Field("typeSerializationsPrefabs", &PrefabsRefs::typeSerializationsPrefabs)
        .Field("editorUIPrefab", &PrefabsRefs::editorUIPrefab);
}

REGISTER_TYPE(EditorButtonPosition) {
    type.FullName("Pellwick.InGame.Editor.EditorButtonPosition")
        .Value("TopLeft", EditorButtonPosition::TopLeft)
        .Value("TopCenter", EditorButtonPosition::TopCenter)
        .Value("TopRight", EditorButtonPosition::TopRight)
        .Value("BottomLeft", EditorButtonPosition::BottomLeft)
        .Value("BottomCenter", EditorButtonPosition::BottomCenter)
        .Value("BottomRight", EditorButtonPosition::BottomRight);
}

REGISTER_TYPE(OpenEditorButtonVariables) {
    type.FullName("Pellwick.InGame.Editor.OpenEditorButtonVariables")
        .Field("enabled", &OpenEditorButtonVariables::enabled)
        .Field("position", &OpenEditorButtonVariables::position)
        .Field("isInvisible", &OpenEditorButtonVariables::isInvisible);
}

REGISTER_TYPE(ShowFPS) {
    type.FullName("Pellwick.InGame.Editor.ShowFPS").Field("enabled", &ShowFPS::enabled);
}

REGISTER_TYPE(ShowMemory) {
    type.FullName("Pellwick.InGame.Editor.ShowMemory").Field("enabled", &ShowMemory::enabled);
}

// The bound window and its Ref are left unregistered, being state of the current run.
REGISTER_TYPE(InGameEditor, engine::Object) {
    type.FullName("Pellwick.InGame.Editor.InGameEditor")
        .Field("prefabsRefs", &InGameEditor::prefabsRefs)
        .Field("openEditorButtonVariables", &InGameEditor::openEditorButtonVariables)
        .Field("openInputChar", &InGameEditor::openInputChar)
        .Field("showFPSCounter", &InGameEditor::showFPSCounter)
        .Field("showMemory", &InGameEditor::showMemory)
        .Field("defaultSlackChannel", &InGameEditor::defaultSlackChannel)
        .Field("notificationSettings", &InGameEditor::notificationSettings)
        .Field("displayConsoleByDefault", &InGameEditor::displayConsoleByDefault);
}

}  // namespace pellwick::ingame::editor
