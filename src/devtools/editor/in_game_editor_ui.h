/*
 * Declares the window component that brings the cell tree, the favourites, the command line and
 * the console view together over one set of scene references. The engine drives it through the
 * Behaviour callbacks, while the entry reaches it through IInGameEditorWindow. For commands it
 * holds an AutoCompleter, which remembers the picked group, object and member, and a
 * CommandHistory, which remembers the lines sent. Both are handed out as const references, so
 * outside readers cannot change the picks or the history through them. The tree is owned here and
 * lent out as a plain pointer.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/editor/cell_tree.h"
#include "devtools/editor/in_game_editor.h"
#include "devtools/editor/input_command_field.h"
#include "engine/async/routine.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class ScrollView;
}  // namespace engine::ui

namespace pellwick::ingame::editor {

class InGameEditorCell;
class LogSystem;

/// The overlay's root: the editor view's tree of groups, objects and members with its
/// favourites panel and command line, the console view beside it, the open button, the open key
/// and the read-outs. It exists only while the overlay is available; elsewhere it removes
/// itself as soon as it is enabled.
class InGameEditorUI : public engine::Behaviour, public IInGameEditorWindow {
public:
    struct OpenButtonRefs {
        engine::Ref<engine::ui::RectTransform> openButtonRectTransform;
        engine::Ref<engine::ui::CanvasGroup> openButtonCanvasGroup;
        engine::Ref<engine::SceneObject> squareSprite;
        engine::Ref<engine::SceneObject> rectSprite;
    };
    struct FpsCounterRef {
        engine::Ref<engine::SceneObject> fpsCounter;
    };
    struct MemoryConsumptionRef {
        engine::Ref<engine::SceneObject> memoryConsumption;
    };

    // The entry's side (IInGameEditorWindow).
    void StartUp() override;
    void SetMainViewActive(bool active) override;
    void ApplyView(bool console) override;
    void CreateUI() override;
    void UpdateFavoriteView() override;
    void SetConsoleOpen(bool open) override;
    void RefreshConsole() override;
    void SetInvokeMethodPopup(bool active) override;
    void ShowInvokeMethodPopup() override;
    void SetupButton(const OpenEditorButtonVariables& variables) override;
    void SetupFPSCounter(const ShowFPS& show) override;
    void SetupMemoryConsumption(const ShowMemory& show) override;
    // Lets a caller that holds only the interface reach this component as an engine object. The
    // reference is to the window itself, so it is valid no longer than the window.
    engine::Object& AsObject() override { return *this; }

    // Scans, cached for the window's life.
    const std::vector<const engine::TypeInfo*>& GetExposedTypes();
    const std::vector<RepresentationPtr>& GetExposedFields(const engine::TypeInfo& type);
    const std::vector<RepresentationPtr>& GetExposedProperties(const engine::TypeInfo& type);
    const std::vector<RepresentationPtr>& GetExposedMethods(const engine::TypeInfo& type);

    void CreateClassesCells();
    void SetAllGroupsVisibility(bool visible);
    void ToggleAllGroupsVisibility();
    void SetGroupVisibility(const std::string& groupName, bool visible, bool rebuild);
    void ToggleGroupVisibility(const std::string& groupName, bool rebuild);
    void SetAllInstancesVisibility(bool visible);
    void ToggleAllInstancesVisibility();
    void SetInstanceVisibility(CellGroupInstance& entry, bool visible, bool rebuild);
    void ToggleInstanceVisibility(CellGroupInstance& entry, bool rebuild);
    void ScrollToCellGroup(CellGroup& group);
    void RebuildLayout();
    void RebuildFavoriteLayout();

    // Returns a reference, so it must have a cell to give back in each case; FavoriteCellOf
    // returns a pointer and can therefore report that there is none.
    InGameEditorCell& GetOrCreateFavoriteCell(const RepresentationPtr& representation,
                                              engine::Object* object);
    void RemoveFavoriteCell(const RepresentationPtr& representation, engine::Object* object);
    void AddFavorite(const RepresentationPtr& representation, engine::Object* object);
    void RemoveFavorite(const RepresentationPtr& representation, engine::Object* object);
    int GetFavoriteCount() const;
    void EnableFavoriteView(bool enabled);
    void ToggleFavoriteShrink();
    float GetCalculatedFavoritescrollViewHeight() const;
    void SetFavoriteScrollViewHeight(float height);

    // The command line.
    void SetupInputField() { SetupCommands(); }
    void SetupCommands();
    void OnInputFieldChanged();
    bool TryAutoComplete();
    // Drops the result of TryAutoComplete, which gives the method the plain void form that a click
    // handler has.
    void AutoCompleteButtonCallback() { TryAutoComplete(); }
    void TryLaunchCommand();
    void ClearInput();
    void UpdateToPreviousCommand();
    void UpdateToNextCommand();
    void ClearCommandsHistory();
    void Hide();
    void CollapseTreeCells();
    // The caller gets a routine, unlike with CollapseTreeCells, so the return of this call does
    // not by itself mean that the rows are expanded.
    engine::Routine ExpandTreeCells();

    /// Toggles the overlay as the open key does.
    void ToggleOverlay();
    /// The shown flag that only the open key changes.
    bool IsShownByKey() const { return _isIngameEditorShown; }
    // Null while no tree has been made. Ownership stays with the window, so the pointer must not
    // be deleted or kept after the tree is replaced.
    CellTree* Tree() const { return tree.get(); }
    const AutoCompleter& Completer() const { return _autoCompleter; }
    const CommandHistory& History() const { return _commandHistory; }
    const std::optional<std::string>& OpenKey() const { return _openConsoleKeyCode; }
    InGameEditorCell* FavoriteCellOf(const ParentExposedRepresentation& representation,
                                     engine::Object* object) const;
    /// The row of a member of an object in the tree, or null.
    InGameEditorCell* FindCell(const std::string& groupName, engine::Object* object,
                               const std::string& memberName) const;

    engine::Ref<engine::SceneObject> mainView;
    engine::Ref<engine::SceneObject> background;
    engine::Ref<engine::ui::RectTransform> cellsHolder;
    engine::Ref<engine::SceneObject> editor;
    engine::Ref<engine::SceneObject> consoleElements;
    engine::Ref<engine::SceneObject> logContainer;
    engine::Ref<engine::SceneObject> editorFooter;
    engine::Ref<engine::SceneObject> consoleFooter;
    engine::Ref<engine::SceneObject> invokeMethodPopup;
    engine::Ref<engine::SceneObject> favoriteView;
    engine::Ref<engine::ui::RectTransform> scrollViewRectTransform;
    engine::Ref<engine::ui::RectTransform> favCellsHolder;
    engine::Ref<engine::ui::RectTransform> favoriteToggleImgTransform;
    float maxCells = 5;
    engine::Ref<engine::ui::Button> parametersButton;
    engine::Ref<engine::ui::Button> logsButton;
    engine::Ref<engine::SceneObject> parametersImage;
    engine::Ref<engine::SceneObject> logsImage;
    engine::Ref<MobileInputField> _mobileInputField;
    engine::Ref<engine::ui::ScrollView> _editorScrollRect;
    engine::Ref<engine::ui::Button> _autoCompleteButton;
    engine::Ref<engine::ui::Button> _historyUpButton;
    engine::Ref<engine::ui::Button> _historyDownButton;
    engine::Ref<engine::ui::Button> _validatedButton;
    engine::Ref<engine::ui::Button> clearButton;
    OpenButtonRefs openButtonRefs;
    FpsCounterRef fpsCounterRef;
    MemoryConsumptionRef memoryConsumptionRef;
    engine::Ref<LogSystem> console;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(InGameEditorUI);

    // The holder comes in as a Ref by value, which gives the routine its own handle instead of a
    // reference to a variable of the caller.
    engine::Routine RebuildRoutine(engine::Ref<engine::ui::RectTransform> holder, bool favorite);
    engine::Routine InvokePopupRoutine();
    engine::Routine ScrollRoutine(engine::Ref<engine::ui::RectTransform> groupRow);
    engine::Routine RebuildEditorNextFrame();
    void OnKey(const std::string& key);
    void HandleCommandKey(const std::string& key);
    static void RebuildNow(engine::ui::RectTransform& holder);

    std::vector<const engine::TypeInfo*> _exposedTypes;
    // Needed beside the list because an empty list alone cannot tell a scan that found nothing
    // from a scan that has not run.
    bool _exposedTypesKnown = false;
    // These three maps are keyed by the address of the type description. A std::map leaves its
    // entries in place when others are inserted, so a reference to one type's list stays valid
    // while further types are added; erasing that entry would end it.
    std::map<const engine::TypeInfo*, std::vector<RepresentationPtr>> _exposedFields;
    std::map<const engine::TypeInfo*, std::vector<RepresentationPtr>> _exposedProperties;
    std::map<const engine::TypeInfo*, std::vector<RepresentationPtr>> _exposedMethods;
    // The tree and the favourites have separate holders, and two flags let a rebuild wait for one
    // of them without marking the other as waiting.
    bool isWaitingToRebuild = false;
    bool isWaitingToRebuildFavorite = false;
    AutoCompleter _autoCompleter;
    // The argument is the limit that AddCommand applies: it appends first and then drops the
    // oldest entry, so with 30 commands stored the 31st pushes out the first.
    CommandHistory _commandHistory{30};
    std::string _currentCommandString;
    std::string _autoCompletedCommandString;
    bool _inputCommandLock = false;
    engine::Ref<InGameEditorCell> _prevCellGroup;
    engine::Ref<InGameEditorCell> _prevCellGroupInstance;
    // The key is a bare address. It neither keeps the cell alive nor turns null when the cell is
    // destroyed, so an entry has to be dropped or rebuilt together with its cell.
    std::map<const InGameEditorCell*, float> _cellGroupToOffset;
    // An absent value means that there is no open key, which is a different state from a key with
    // an empty name.
    std::optional<std::string> _openConsoleKeyCode;
    bool _isIngameEditorShown = false;
    std::vector<const engine::TypeInfo*> classes;
    std::unique_ptr<CellTree> tree;
    // Starts at -1, a value that no measured height can have, so it can be told from a real one.
    float cellHeight = -1;
    bool toogle = false;
    // Grouped first by member and then by object, so the same member marked on two objects takes
    // one outer entry with two inner pairs. Being vectors, both levels keep the order of insertion
    // and are searched from the front. The member and object pointers own nothing.
    std::vector<std::pair<const ParentExposedRepresentation*,
                          std::vector<std::pair<engine::Object*, engine::Ref<InGameEditorCell>>>>>
        favoriteCells;
    // Static members have no object to tell their rows apart, so one cell for each member is
    // enough and the inner list is not needed.
    std::vector<std::pair<const ParentExposedRepresentation*, engine::Ref<InGameEditorCell>>>
        favoriteStaticCells;
    std::vector<std::string> _pendingKeys;
    engine::Routine _invokePopup;
    engine::Routine _expandRoutine;
};

}  // namespace pellwick::ingame::editor
