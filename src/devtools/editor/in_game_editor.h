#pragma once

#include <string>
#include <vector>

#include "devtools/editor/exposed_representation.h"
#include "devtools/editor/notification_settings.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::ingame::editor {

/// Addresses of the templates the overlay's window builds its rows and value editors from.
struct PrefabsRefs {
    std::string cellPrefab;
    std::string genericCellPrefab;
    std::string groupCellPrefab;
    std::string instanceCellPrefab;
    std::string methodCellPrefab;
    std::string methodParametersCellPrefab;
    std::string unknownTypeSerialization;
    std::string enumSerialization;
    /// Value editor templates by a type's full name ("System.Single").
    tsl::ordered_map<std::string, std::string> typeSerializationsPrefabs;
    std::string editorUIPrefab;
};

enum class EditorButtonPosition : int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    BottomLeft = 3,
    BottomCenter = 4,
    BottomRight = 5,
};

/// Where the on-screen open button sits and whether it shows.
struct OpenEditorButtonVariables {
    bool enabled = true;
    EditorButtonPosition position = EditorButtonPosition::TopCenter;
    /// An invisible button still takes presses.
    bool isInvisible = true;
};

struct ShowFPS {
    bool enabled = true;
};

struct ShowMemory {
    bool enabled = false;
};

/// What the entry asks of the overlay's window; the window (a component of the overlay's
/// prefab) answers it.
class IInGameEditorWindow {
public:
    virtual ~IInGameEditorWindow() = default;
    /// Detaches the window, activates it, keeps it across scene loads and makes sure the scene
    /// has an event dispatcher.
    virtual void StartUp() = 0;
    virtual void SetMainViewActive(bool active) = 0;
    /// Shows the console view (true) or the editor view (false) with their tabs.
    virtual void ApplyView(bool console) = 0;
    /// Scans the live objects and builds the editor view afresh.
    virtual void CreateUI() = 0;
    virtual void UpdateFavoriteView() = 0;
    /// Tells the log console whether it is on screen; when it comes on it filters again.
    virtual void SetConsoleOpen(bool open) = 0;
    /// Refreshes the console's list.
    virtual void RefreshConsole() = 0;
    virtual void SetInvokeMethodPopup(bool active) = 0;
    /// Shows the popup for 2 seconds of game time.
    virtual void ShowInvokeMethodPopup() = 0;
    virtual void SetupButton(const OpenEditorButtonVariables& variables) = 0;
    virtual void SetupFPSCounter(const ShowFPS& show) = 0;
    virtual void SetupMemoryConsumption(const ShowMemory& show) = 0;
    virtual engine::Object& AsObject() = 0;
};

/// The developer overlay's settings asset ("PellwickServices/DebugTools/InGameEditor") and its
/// entry point: the switch that says whether the overlay exists in this build, and showing,
/// hiding and switching its two views. The overlay exists only in builds made with it and run
/// with it switched on; everywhere else `IsAvailable` is false, nothing of it is made and no
/// debug object of the other packages is either. Main thread only.
class InGameEditor : public engine::Object {
public:
    static constexpr const char* RESOURCES_FOLDER_NAME = "PellwickServices/DebugTools";
    static constexpr const char* FILE_NAME = "InGameEditor";
    static constexpr const char* DISPLAY_CONSOLE_BY_DEFAULT_KEY = "displayConsoleByDefault";

    /// True only in a build with the overlay compiled in whose run switched it on.
    static bool IsAvailable();
    /// Switches the overlay on or off for this run, before the game starts; does nothing in a
    /// build without it.
    static void SetEnabledForRun(bool enabled);
    /// Whether this build carries the overlay at all.
    static bool IsCompiledIn();

    /// The loaded asset; a blank one when the asset is missing.
    static InGameEditor& Instance();
    static void CreateCurrentInstance() { Instance(); }
    static void CreateOrFetchScriptableObject() { Instance(); }
    static void SaveInstance() {}
    /// Brings the overlay up at game start; does nothing while unavailable.
    static void OnGameStartStatic();

    const std::string& DefaultSlackChannel() const { return defaultSlackChannel; }
    /// The window template's address.
    const std::string& EditorUIPrefab() const { return prefabsRefs.editorUIPrefab; }
    /// The bound window: one found in a scene, else one made from the template. None while the
    /// overlay is unavailable.
    IInGameEditorWindow* EditorCanvas();
    /// Binds a window that made itself (tests and scenes that carry one).
    void BindEditorCanvas(IInGameEditorWindow* window);

    void OnInit() {}
    void SaveAssets() {}
    void OnGameStart();
    void Show();
    void Hide();
    void Switch();
    void UpdatePlayerPrefsView();
    void InvokeMethodPopup(bool active);
    void InvokeMethodPopup();

    static std::vector<const engine::TypeInfo*> FindExposedClasses() {
        return ExposedMembers::FindExposedClasses();
    }
    static std::vector<RepresentationPtr> FindExposedFields(const engine::TypeInfo& type) {
        return ExposedMembers::FindExposedFields(type);
    }
    static std::vector<RepresentationPtr> FindExposedProperties(const engine::TypeInfo& type) {
        return ExposedMembers::FindExposedProperties(type);
    }
    static std::vector<RepresentationPtr> FindExposedMethods(const engine::TypeInfo& type) {
        return ExposedMembers::FindExposedMethods(type);
    }

    PrefabsRefs prefabsRefs;
    OpenEditorButtonVariables openEditorButtonVariables;
    /// The character whose key opens and closes the overlay (superscript two: the quote key).
    char32_t openInputChar = U'\u00B2';
    ShowFPS showFPSCounter;
    ShowMemory showMemory;
    std::string defaultSlackChannel = "#share-logs";
    NotificationSettings notificationSettings;
    bool displayConsoleByDefault = false;

private:
    REFLECT(InGameEditor);

    engine::Ref<engine::Object> _editorCanvasObject;
    IInGameEditorWindow* _editorCanvas = nullptr;
};

}  // namespace pellwick::ingame::editor
