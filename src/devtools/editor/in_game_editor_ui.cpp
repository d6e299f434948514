/*
 * Runs the in-game developer overlay's window: a tree of rows for exposed members, a second panel
 * of favourite rows, and a command input with completion and history. CreateUI produces the
 * content: it finds the exposed types, builds the tree in CreateClassesCells, hands the same
 * members to the completer in SetupCommands, then folds and lays out the rows. Key events are only
 * queued by their handlers; Update acts on them through the same methods that the buttons call. A
 * successful completion also unfolds the matching group and object in the tree. Layout, scrolling
 * and unfolding run as coroutines over several frames, so what they refer to can be gone when they
 * resume.
 */
#include "devtools/editor/in_game_editor_ui.h"

#include <algorithm>

#include "devtools/console/log_system.h"
#include "devtools/editor/in_game_editor_cell.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "extensions/scene/component_extensions.h"
#include "extensions/scene/scene_object_extensions.h"

namespace pellwick::ingame::editor {
namespace {

// An empty reference is skipped, so a template that leaves a part out still works with the view
// switches below.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetInteractable(const engine::Ref<engine::ui::Button>& button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}

// Height of one row, used while cellHeight is negative, which means it has not been set.
constexpr float kDefaultCellHeight = 156;

}  // namespace

// When the overlay is not available nothing is connected here, and OnEnable destroys the object.
// Buttons and the input field are each optional, so every connection is made only for a part that
// is present.
void InGameEditorUI::Awake() {
    if (!InGameEditor::IsAvailable()) return;
    if (_autoCompleteButton)
        _autoCompleteButton->onClick.Add(this, &InGameEditorUI::AutoCompleteButtonCallback);
    if (_historyUpButton)
        _historyUpButton->onClick.Add(this, &InGameEditorUI::UpdateToPreviousCommand);
    if (_historyDownButton)
        _historyDownButton->onClick.Add(this, &InGameEditorUI::UpdateToNextCommand);
    if (_validatedButton) _validatedButton->onClick.Add(this, &InGameEditorUI::TryLaunchCommand);
    if (clearButton) clearButton->onClick.Add(this, &InGameEditorUI::ClearInput);
    if (_mobileInputField) {
        _mobileInputField->inputUpdated.Add(this, &InGameEditorUI::OnInputFieldChanged);
        _mobileInputField->commandKey.Add(this, &InGameEditorUI::HandleCommandKey);
    }
    // KeyPressed belongs to the event system and not to this window, so OnDestroy has to take the
    // handler out again; otherwise a later key would reach a destroyed object.
    engine::ui::EventSystem::KeyPressed().Add(this, &InGameEditorUI::OnKey);
    // An open character without a key leaves the overlay without an open key.
    const auto& keys = InputCommandHelper::ChartoKeycode();
    const auto found = keys.find(InGameEditor::Instance().openInputChar);
    if (found != keys.end()) _openConsoleKeyCode = found->second;
}

void InGameEditorUI::OnEnable() {
    if (!InGameEditor::IsAvailable()) {
        // Returning right after the destruction keeps an unavailable overlay from being bound as
        // the editor's canvas.
        extensions::ComponentExtensions::ForceDestroy(*this, &GetSceneObject());
        return;
    }
    InGameEditor::Instance().BindEditorCanvas(this);
}

void InGameEditorUI::OnDestroy() {
    engine::ui::EventSystem::KeyPressed().Remove(this, &InGameEditorUI::OnKey);
}

void InGameEditorUI::Start() { RebuildEditorNextFrame(); }

// Lays out the whole editor part one frame after Start. The reference is tested after the wait
// because the object may be destroyed in between, and nothing happens if its transform is not a
// RectTransform.
engine::Routine InGameEditorUI::RebuildEditorNextFrame() {
    co_await engine::NextFrame{};
    if (editor) {
        if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&editor->GetTransform()))
            RebuildNow(*rect);
    }
}

// Only queues the key. Commands can rebuild or fold rows, so they run from Update and not from
// inside the event call.
void InGameEditorUI::OnKey(const std::string& key) { _pendingKeys.push_back(key); }

// The input field reports its keys here, into the same queue as OnKey. A key that arrives by both
// ways before one Update still acts once, because Update only asks whether the name is in the
// list.
void InGameEditorUI::HandleCommandKey(const std::string& key) { _pendingKeys.push_back(key); }

void InGameEditorUI::Update() {
    std::vector<std::string> keys;
    // Swapping empties the queue before any action runs, so a key queued by one of the actions
    // waits for the next frame and is not lost.
    keys.swap(_pendingKeys);
    const auto pressed = [&](std::string_view name) {
        return std::find(keys.begin(), keys.end(), name) != keys.end();
    };
    // The order is fixed, whatever order the keys came in: with Return and Tab in one frame, the
    // completion runs before the launch. Two Tab entries in the queue give one completion.
    if (pressed("Tab")) TryAutoComplete();
    if (pressed("Return")) TryLaunchCommand();
    if (pressed("Up")) UpdateToPreviousCommand();
    if (pressed("Down")) UpdateToNextCommand();
    if (_openConsoleKeyCode && pressed(*_openConsoleKeyCode)) ToggleOverlay();
}

void InGameEditorUI::ToggleOverlay() {
    if (_isIngameEditorShown) {
        InGameEditor::Instance().Hide();
        _isIngameEditorShown = false;
    } else {
        InGameEditor::Instance().Show();
        _isIngameEditorShown = true;
    }
}

void InGameEditorUI::StartUp() {
    engine::SceneObject& self = GetSceneObject();
    // Detached before DontDestroyOnLoad, so that no parent in the loaded scene can take the
    // overlay down with it.
    self.GetTransform().SetParent(nullptr, false);
    self.SetActive(true);
    engine::SceneObject::DontDestroyOnLoad(self);
    // The engine's event dispatcher is always there: nothing to add for touches and clicks.
    // The open button and the read-outs follow the settings from here on; the "Utility"
    // switches change them later, and showing the overlay again keeps what they set.
    const InGameEditor& settings = InGameEditor::Instance();
    SetupButton(settings.openEditorButtonVariables);
    SetupFPSCounter(settings.showFPSCounter);
    SetupMemoryConsumption(settings.showMemory);
}

void InGameEditorUI::SetMainViewActive(bool active) {
    SetActive(mainView, active);
    SetActive(background, active);
}

// Switches between the console (c is true) and the editor (c is false). The button of the view on
// show is disabled and its image is lit: with c true, logsButton stops reacting and logsImage
// appears. Only objects are switched here; opening or closing the log system itself is left to
// SetConsoleOpen.
void InGameEditorUI::ApplyView(bool c) {
    SetActive(editor, !c);
    SetActive(editorFooter, !c);
    SetActive(consoleFooter, c);
    SetActive(logContainer, c);
    SetActive(consoleElements, c);
    SetInteractable(parametersButton, c);
    SetActive(parametersImage, !c);
    SetInteractable(logsButton, !c);
    SetActive(logsImage, c);
}

// Uses the console set on this window, or else the global log system; with neither, the call does
// nothing. The text filter is applied only on opening, after the log system has been told that it
// is open.
void InGameEditorUI::SetConsoleOpen(bool open) {
    LogSystem* logs = console ? console.Get() : LogSystem::GetInstance();
    if (!logs) return;
    logs->SetClosed(!open);
    if (open) logs->FilterText();
}

void InGameEditorUI::RefreshConsole() {
    LogSystem* logs = console ? console.Get() : LogSystem::GetInstance();
    if (logs) logs->UpdateViewport();
}

void InGameEditorUI::SetInvokeMethodPopup(bool active) {
    // Stops a running countdown first. Its pending hide would otherwise switch off a popup that
    // was just shown through this call.
    _invokePopup.Stop();
    SetActive(invokeMethodPopup, active);
}

// Restarts the two seconds on each call. Shown at 0 s and again at 1.5 s, the popup stays until
// 3.5 s; without the Stop, the first routine would hide it at 2 s.
void InGameEditorUI::ShowInvokeMethodPopup() {
    _invokePopup.Stop();
    _invokePopup = InvokePopupRoutine();
}

engine::Routine InGameEditorUI::InvokePopupRoutine() {
    SetActive(invokeMethodPopup, true);
    co_await engine::WaitSeconds(std::chrono::duration<double>(2.0));
    SetActive(invokeMethodPopup, false);
}

// Places the open button at a screen corner or at the middle of the top or bottom edge. A disabled
// button is switched off and the rest of its settings are left alone. An invisible one stays
// active with alpha 0, so it is hidden without being switched off.
void InGameEditorUI::SetupButton(const OpenEditorButtonVariables& variables) {
    engine::ui::RectTransform* rect = openButtonRefs.openButtonRectTransform.Get();
    if (!rect) return;
    rect->GetSceneObject().SetActive(variables.enabled);
    if (!variables.enabled) return;
    if (engine::ui::CanvasGroup* group = openButtonRefs.openButtonCanvasGroup.Get())
        group->SetAlpha(variables.isInvisible ? 0 : 1);
    glm::vec2 anchor;
    bool strip = false;
    switch (variables.position) {
        case EditorButtonPosition::TopLeft:
            anchor = {0, 1};
            break;
        case EditorButtonPosition::TopCenter:
            anchor = {0.5f, 1}, strip = true;
            break;
        case EditorButtonPosition::TopRight:
            anchor = {1, 1};
            break;
        case EditorButtonPosition::BottomLeft:
            anchor = {0, 0};
            break;
        case EditorButtonPosition::BottomCenter:
            anchor = {0.5f, 0}, strip = true;
            break;
        case EditorButtonPosition::BottomRight:
            anchor = {1, 0};
            break;
        default:
            // An unknown position leaves the previous placement and sprites as they were. The
            // active state and alpha have already been applied by then.
            return;
    }
    SetActive(openButtonRefs.squareSprite, !strip);
    SetActive(openButtonRefs.rectSprite, strip);
    // The two centre positions use a wide strip with rectSprite, the four corners a square with
    // squareSprite.
    const glm::vec2 size = strip ? glm::vec2{600, 162} : glm::vec2{200, 200};
    // Pivot and both anchors share one point, so the rectangle does not stretch with its parent
    // and grows inwards from its edge. For TopRight that point is (1, 1), and the 200 by 200
    // button extends left and down from the corner.
    rect->SetPivot(anchor);
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    // With both anchors on one point, the difference between the offsets is the size. The offsets
    // also move the rectangle, so the anchored position is set to zero last, to bring the pivot
    // back onto the anchor.
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax(size);
    rect->SetAnchoredPosition({0, 0});
}

void InGameEditorUI::SetupFPSCounter(const ShowFPS& show) {
    SetActive(fpsCounterRef.fpsCounter, show.enabled);
}

void InGameEditorUI::SetupMemoryConsumption(const ShowMemory& show) {
    SetActive(memoryConsumptionRef.memoryConsumption, show.enabled);
}

// The search runs once. A separate flag marks it as done, so an empty result is remembered too and
// not searched for again.
const std::vector<const engine::TypeInfo*>& InGameEditorUI::GetExposedTypes() {
    if (!_exposedTypesKnown) {
        _exposedTypes = InGameEditor::FindExposedClasses();
        _exposedTypesKnown = true;
    }
    return _exposedTypes;
}

// Fields, properties and methods are each cached per type, by the address of its TypeInfo. Later
// calls return the same representation objects, which matters because the favourites are looked up
// by representation address. An empty list is cached like any other.
const std::vector<RepresentationPtr>& InGameEditorUI::GetExposedFields(
    const engine::TypeInfo& type) {
    auto found = _exposedFields.find(&type);
    if (found == _exposedFields.end())
        found = _exposedFields.emplace(&type, InGameEditor::FindExposedFields(type)).first;
    return found->second;
}

const std::vector<RepresentationPtr>& InGameEditorUI::GetExposedProperties(
    const engine::TypeInfo& type) {
    auto found = _exposedProperties.find(&type);
    if (found == _exposedProperties.end())
        found = _exposedProperties.emplace(&type, InGameEditor::FindExposedProperties(type)).first;
    return found->second;
}

const std::vector<RepresentationPtr>& InGameEditorUI::GetExposedMethods(
    const engine::TypeInfo& type) {
    auto found = _exposedMethods.find(&type);
    if (found == _exposedMethods.end())
        found = _exposedMethods.emplace(&type, InGameEditor::FindExposedMethods(type)).first;
    return found->second;
}

// Builds both the tree and the command list anew. Types and members come from the caches, while
// the objects of each type are looked up again, so calling this picks up objects created or
// destroyed since the last time.
void InGameEditorUI::CreateUI() {
    if (cellHeight < 0) cellHeight = kDefaultCellHeight;
    // The old rows go at the end of the frame, after the new ones exist.
    for (engine::ui::RectTransform* holder : {cellsHolder.Get(), favCellsHolder.Get()}) {
        if (!holder) continue;
        for (engine::SceneObject* child :
             extensions::SceneObjectExtensions::GetChildren(holder->GetSceneObject())) {
            // Destroy takes effect only at the end of the frame, so the old row is switched off at
            // once to keep it from showing beside the new ones.
            child->SetActive(false);
            engine::Object::Destroy(child);
        }
    }
    // The favourite rows were children of favCellsHolder and have just been destroyed, so the
    // lists that point to them must be emptied before any new row is made.
    favoriteCells.clear();
    favoriteStaticCells.clear();
    classes = GetExposedTypes();
    CreateClassesCells();
    SetupCommands();
    // All groups and objects start folded. Each call passes false for the layout rebuild, which
    // leaves a single one for the whole tree below. The tree exists here even without a
    // cellsHolder, because CreateClassesCells makes it before testing the holder.
    for (auto& [name, group] : tree->Groups()) {
        if (group->cell) group->cell->SetChildrenVisibility(false, false);
        for (auto& [object, entry] : group->groupInstances) {
            if (entry->cell) entry->cell->SetChildrenVisibility(false, false);
        }
        if (group->staticInstance && group->staticInstance->cell)
            group->staticInstance->cell->SetChildrenVisibility(false, false);
    }
    RebuildLayout();
    UpdateFavoriteView();
}

// Makes rows for each member on each object of its type. A type without objects is passed over
// entirely, its static members included. Within a type the order is fields, properties, methods.
void InGameEditorUI::CreateClassesCells() {
    tree = std::make_unique<CellTree>(*this);
    if (!cellsHolder) return;
    for (const engine::TypeInfo* type : classes) {
        const std::vector<engine::Object*> objects = ExposedMembers::GetInstancesOfType(*type);
        if (objects.empty()) continue;
        std::vector<RepresentationPtr> members = GetExposedFields(*type);
        for (const auto& list : {GetExposedProperties(*type), GetExposedMethods(*type)})
            members.insert(members.end(), list.begin(), list.end());
        for (const RepresentationPtr& member : members) {
            const std::string group = member->GroupName();
            for (engine::Object* object : objects) {
                // A static member belongs to no object, so it gets one row with a null object and
                // the loop stops after the first pass. With three objects, a static field gives
                // one row and an ordinary field gives three.
                engine::Object* rowObject = member->isStatic ? nullptr : object;
                tree->CreateGenericCellFor(*type, member, group, rowObject,
                                           ExposedMembers::GetInstanceName(rowObject),
                                           *cellsHolder);
                if (member->isStatic) break;
            }
        }
    }
    // Leaves one group row as a message when no member produced a row. Its arrow is hidden because
    // there is nothing to unfold.
    if (tree->Groups().empty()) {
        CellGroup& nothing = tree->GetOrCreateGroup("NOTHING TO DISPLAY", *cellsHolder);
        if (nothing.cell) nothing.cell->HideArrow();
    }
}

// An unknown group name is ignored, as is a call before CreateUI has made the tree. Pass false for
// rebuild when changing several groups, and call RebuildLayout once afterwards.
void InGameEditorUI::SetGroupVisibility(const std::string& groupName, bool visible, bool rebuild) {
    if (!tree) return;
    if (CellGroup* group = tree->GetGroup(groupName); group && group->cell)
        group->cell->SetChildrenVisibility(visible, rebuild);
}

void InGameEditorUI::ToggleGroupVisibility(const std::string& groupName, bool rebuild) {
    if (!tree) return;
    if (CellGroup* group = tree->GetGroup(groupName); group && group->cell)
        group->cell->ToggleChildrenVisibility(rebuild);
}

void InGameEditorUI::SetAllGroupsVisibility(bool visible) {
    if (!tree) return;
    for (auto& [name, group] : tree->Groups()) {
        if (group->cell) group->cell->SetChildrenVisibility(visible, false);
    }
    RebuildLayout();
}

// Flips each group by itself and does not bring them to one state: with one group open and two
// folded, the result is one folded and two open. SetAllGroupsVisibility gives them all the same
// state.
void InGameEditorUI::ToggleAllGroupsVisibility() {
    if (!tree) return;
    for (auto& [name, group] : tree->Groups()) {
        if (group->cell) group->cell->ToggleChildrenVisibility(false);
    }
    RebuildLayout();
}

void InGameEditorUI::SetInstanceVisibility(CellGroupInstance& entry, bool visible, bool rebuild) {
    if (entry.cell) entry.cell->SetChildrenVisibility(visible, rebuild);
}

void InGameEditorUI::ToggleInstanceVisibility(CellGroupInstance& entry, bool rebuild) {
    if (entry.cell) entry.cell->ToggleChildrenVisibility(rebuild);
}

// Works on the object level inside the groups and leaves the groups' own fold state alone, so rows
// in a folded group can change without becoming visible.
void InGameEditorUI::SetAllInstancesVisibility(bool visible) {
    if (!tree) return;
    for (CellGroupInstance* entry : tree->GetAllInstances())
        SetInstanceVisibility(*entry, visible, false);
    RebuildLayout();
}

void InGameEditorUI::ToggleAllInstancesVisibility() {
    if (!tree) return;
    for (CellGroupInstance* entry : tree->GetAllInstances())
        ToggleInstanceVisibility(*entry, false);
    RebuildLayout();
}

// Runs the layout pass immediately. RebuildLayout and RebuildFavoriteLayout are the versions that
// also cover the following frames.
void InGameEditorUI::RebuildNow(engine::ui::RectTransform& holder) {
    engine::ui::LayoutPass::Run(holder);
}

// Requests made while a rebuild is under way are dropped, since its remaining passes cover the
// same holder. The flag has to be set before the routine starts, because the routine clears it
// when it ends.
void InGameEditorUI::RebuildLayout() {
    if (isWaitingToRebuild || !cellsHolder) return;
    isWaitingToRebuild = true;
    RebuildRoutine(cellsHolder, false);
}

// Has its own flag, so a rebuild of the main tree does not hold back one of the favourites panel.
void InGameEditorUI::RebuildFavoriteLayout() {
    if (isWaitingToRebuildFavorite || !favCellsHolder) return;
    isWaitingToRebuildFavorite = true;
    RebuildRoutine(favCellsHolder, true);
}

// The holder is passed by value as a reference that can be tested, because the coroutine outlives
// the caller. If the holder is destroyed between passes, the remaining passes do nothing but the
// flag is still cleared, so later requests are not blocked.
engine::Routine InGameEditorUI::RebuildRoutine(engine::Ref<engine::ui::RectTransform> holder,
                                               bool favorite) {
    // Rows change size over the next frames as their editors settle: rebuild three times.
    if (holder) RebuildNow(*holder);
    for (int pass = 0; pass < 2; ++pass) {
        co_await engine::NextFrame{};
        // Waiting for the end of the frame lets that frame's own changes to the rows happen before
        // they are measured.
        co_await engine::EndOfFrame{};
        if (holder) RebuildNow(*holder);
    }
    (favorite ? isWaitingToRebuildFavorite : isWaitingToRebuild) = false;
}

void InGameEditorUI::ScrollToCellGroup(CellGroup& group) {
    if (group.cell)
        ScrollRoutine(dynamic_cast<engine::ui::RectTransform*>(&group.cell->GetTransform()));
}

engine::Routine InGameEditorUI::ScrollRoutine(engine::Ref<engine::ui::RectTransform> groupRow) {
    // The row's position is read a frame later, once the layout has had a chance to run, and each
    // reference is tested only after the wait.
    co_await engine::NextFrame{};
    if (!groupRow || !_editorScrollRect || !_editorScrollRect->content) co_return;
    const auto* key = groupRow->GetComponent<InGameEditorCell>();
    auto found = _cellGroupToOffset.find(key);
    if (found == _cellGroupToOffset.end())
        found = _cellGroupToOffset.emplace(key, groupRow->AnchoredPosition().y).first;
    engine::ui::RectTransform& content = *_editorScrollRect->content;
    // The sign is turned because the content moves against the row: a row at y -468 needs the
    // content at y 468 to come to the top. The horizontal position is kept.
    content.SetAnchoredPosition({content.AnchoredPosition().x, -found->second});
}

// A null object selects the static rows. Representation and object are compared by address, so
// callers must pass the representation from the cached lists and not an equal copy. Returns null
// when there is no such favourite.
InGameEditorCell* InGameEditorUI::FavoriteCellOf(const ParentExposedRepresentation& representation,
                                                 engine::Object* object) const {
    if (!object) {
        for (const auto& [rep, cell] : favoriteStaticCells) {
            if (rep == &representation) return cell.Get();
        }
        return nullptr;
    }
    for (const auto& [rep, byObject] : favoriteCells) {
        if (rep != &representation) continue;
        for (const auto& [key, cell] : byObject) {
            if (key == object) return cell.Get();
        }
    }
    return nullptr;
}

// Returns the existing favourite row or makes one and records it. It throws std::runtime_error
// when there is no favourites holder or the row could not be made; nothing has been recorded at
// that point.
InGameEditorCell& InGameEditorUI::GetOrCreateFavoriteCell(const RepresentationPtr& representation,
                                                          engine::Object* object) {
    if (InGameEditorCell* existing = FavoriteCellOf(*representation, object)) return *existing;
    InGameEditorCell* made = nullptr;
    if (favCellsHolder) {
        made = CellTree::CreateMemberCell(*this, *representation->type, representation, object,
                                          *favCellsHolder, true);
    }
    if (!made)
        throw std::runtime_error("the favourites panel cannot hold " +
                                 representation->MemberName());
    if (!object) {
        favoriteStaticCells.emplace_back(representation.get(), made);
    } else {
        // Each representation has one entry that holds a row per object: the same field marked on
        // two objects is one entry with two rows.
        auto entry = std::find_if(favoriteCells.begin(), favoriteCells.end(),
                                  [&](const auto& e) { return e.first == representation.get(); });
        if (entry == favoriteCells.end()) {
            favoriteCells.emplace_back(representation.get(), decltype(entry->second){});
            // The iterator was end(), so it is set to the entry just added before the row is
            // stored in it.
            entry = std::prev(favoriteCells.end());
        }
        entry->second.emplace_back(object, made);
    }
    return *made;
}

// Only drops the record of the row. The row's scene object is destroyed by RemoveFavorite, which
// must do so while it still has the cell at hand.
void InGameEditorUI::RemoveFavoriteCell(const RepresentationPtr& representation,
                                        engine::Object* object) {
    if (!object) {
        std::erase_if(favoriteStaticCells,
                      [&](const auto& e) { return e.first == representation.get(); });
        return;
    }
    auto entry = std::find_if(favoriteCells.begin(), favoriteCells.end(),
                              [&](const auto& e) { return e.first == representation.get(); });
    if (entry == favoriteCells.end()) return;
    std::erase_if(entry->second, [&](const auto& e) { return e.first == object; });
    // The method's entry goes only once no object's row is left in it.
    if (entry->second.empty()) favoriteCells.erase(entry);
}

void InGameEditorUI::AddFavorite(const RepresentationPtr& representation, engine::Object* object) {
    GetOrCreateFavoriteCell(representation, object);
    UpdateFavoriteView();
}

// Gets the row through GetOrCreateFavoriteCell, so for a member that is not a favourite a row is
// made and removed again, and a missing favourites holder throws. The view is updated last because
// its height and visibility depend on the count after the removal.
void InGameEditorUI::RemoveFavorite(const RepresentationPtr& representation,
                                    engine::Object* object) {
    InGameEditorCell& cell = GetOrCreateFavoriteCell(representation, object);
    // Hidden at once, as the destruction waits for the end of the frame and the layout would
    // otherwise still make room for the row.
    cell.GetSceneObject().SetActive(false);
    engine::Object::Destroy(&cell.GetSceneObject());
    RemoveFavoriteCell(representation, object);
    UpdateFavoriteView();
}

int InGameEditorUI::GetFavoriteCount() const {
    int count = int(favoriteStaticCells.size());
    for (const auto& [rep, byObject] : favoriteCells) {
        count += int(byObject.size());
        if (auto* method = dynamic_cast<const ExposedMethodRepresentation*>(rep))
            count += int(method->Parameters().size());
    }
    return count;
}

// The height grows with the number of rows up to maxCells of them; beyond that the panel scrolls.
// At 156 per row, three rows take 468 if maxCells is at least 3.
float InGameEditorUI::GetCalculatedFavoritescrollViewHeight() const {
    const float height = cellHeight < 0 ? kDefaultCellHeight : cellHeight;
    return std::min(height * float(GetFavoriteCount()), height * maxCells);
}

void InGameEditorUI::SetFavoriteScrollViewHeight(float height) {
    engine::ui::RectTransform* rect = scrollViewRectTransform.Get();
    if (!rect) return;
    rect->SetSizeDelta({rect->SizeDelta().x, height});
    // Inside a layout group the panel's height is what its layout element asks for.
    if (auto* element = rect->GetComponent<engine::ui::LayoutElement>()) {
        element->SetMinHeight(height);
        element->SetPreferredHeight(height);
    }
}

void InGameEditorUI::EnableFavoriteView(bool enabled) { SetActive(favoriteView, enabled); }

// Call after any change to the favourites. With none left the panel is hidden and its size is not
// touched. A panel that the user has shrunk (toogle is true) stays at height 0 when favourites are
// added or removed.
void InGameEditorUI::UpdateFavoriteView() {
    const int count = GetFavoriteCount();
    EnableFavoriteView(count > 0);
    if (count == 0) return;
    SetFavoriteScrollViewHeight(toogle ? 0 : GetCalculatedFavoritescrollViewHeight());
    RebuildFavoriteLayout();
}

// Decides by the panel's real height and not by toogle: below 1 it counts as shrunk and is opened.
// toogle then records the result for UpdateFavoriteView, and the image turns by 90 degrees while
// the panel is shrunk.
void InGameEditorUI::ToggleFavoriteShrink() {
    engine::ui::RectTransform* rect = scrollViewRectTransform.Get();
    if (rect && rect->SizeDelta().y < 1) {
        SetFavoriteScrollViewHeight(GetCalculatedFavoritescrollViewHeight());
        if (favoriteToggleImgTransform) favoriteToggleImgTransform->SetLocalEulerAngles({0, 0, 0});
        toogle = false;
    } else {
        SetFavoriteScrollViewHeight(0);
        if (favoriteToggleImgTransform) favoriteToggleImgTransform->SetLocalEulerAngles({0, 0, 90});
        toogle = true;
    }
}

// Finds a row by group, object and member name. The first row with that name wins, so overloads of
// a method cannot be told apart here. Returns null without a tree, an entry or a match.
InGameEditorCell* InGameEditorUI::FindCell(const std::string& groupName, engine::Object* object,
                                           const std::string& memberName) const {
    if (!tree) return nullptr;
    CellGroupInstance* entry = tree->GetInstance(object, groupName);
    if (!entry) return nullptr;
    for (const auto& [rep, cell] : entry->representations) {
        if (rep->MemberName() == memberName) return cell.Get();
    }
    return nullptr;
}

// Makes one command per type and group, so a type whose members lie in two groups gives two
// commands with the same objects. It reads classes, which CreateUI must have filled before.
void InGameEditorUI::SetupCommands() {
    std::vector<InputCommand> commands;
    for (const engine::TypeInfo* type : classes) {
        std::vector<RepresentationPtr> members = GetExposedFields(*type);
        for (const auto& list : {GetExposedProperties(*type), GetExposedMethods(*type)})
            members.insert(members.end(), list.begin(), list.end());
        // The objects are kept by the completer beyond this call, so they are handed over as
        // engine references and not as raw pointers.
        std::vector<engine::Ref<engine::Object>> objects;
        for (engine::Object* object : ExposedMembers::GetInstancesOfType(*type))
            objects.emplace_back(object);
        for (auto& [group, representations] : SortRepresentationsByGroups(members))
            commands.push_back({group, representations, objects});
    }
    _autoCompleter.InitCommands(std::move(commands));
    _commandHistory.LoadCommands();
}

// Takes over what the user typed and drops any completion made for the earlier text. While
// _inputCommandLock is set, the text comes from TryAutoComplete and must not replace the typed
// text. Emptying the field folds what the last completion had opened.
void InGameEditorUI::OnInputFieldChanged() {
    if (_inputCommandLock || !_mobileInputField) return;
    _currentCommandString = _autoCompletedCommandString = _mobileInputField->Text();
    _autoCompleter.ClearCommands(_currentCommandString);
    if (_currentCommandString.empty()) CollapseTreeCells();
}

// Returns false and leaves the field and the tree alone when nothing matches.
bool InGameEditorUI::TryAutoComplete() {
    // Each attempt starts from the typed text and not from the last completion;
    // _currentCommandString keeps the typed text while the completed one goes into the field.
    _autoCompletedCommandString = _currentCommandString;
    if (!_autoCompleter.TryAutoComplete(_autoCompletedCommandString)) return false;
    engine::Log::Info("found type for " + _currentCommandString);
    _inputCommandLock = true;
    if (_mobileInputField) _mobileInputField->SetTextAndOpen(_autoCompletedCommandString);
    _inputCommandLock = false;
    // The earlier unfolding is stopped first, so two quick completions cannot both open their
    // groups.
    _expandRoutine.Stop();
    _expandRoutine = ExpandTreeCells();
    return true;
}

// Launches the pending command, or first tries a completion to obtain one. With none pending after
// that, it returns and the input stays as it is.
void InGameEditorUI::TryLaunchCommand() {
    bool completed = false;
    bool completionRan = false;
    if (!_autoCompleter.HasPendingCommand()) {
        completionRan = true;
        completed = TryAutoComplete();
    }
    if (!_autoCompleter.HasPendingCommand()) return;
    const std::string command =
        completionRan && completed ? _currentCommandString : _autoCompletedCommandString;
    Values values = _autoCompleter.GetCommandParameters();
    // Fills values from the command text by the parameter types. On failure the error is logged
    // and the command is neither remembered nor launched; the text stays in the field to be
    // corrected.
    try {
        TryParseParameters(command, values, _autoCompleter.GetCommandParameterTypes());
    } catch (const std::exception& error) {
        engine::Log::Error("Command '" + command + "' not launched: " + error.what());
        return;
    }
    // Recorded before the launch, so a command that throws while running can still be recalled
    // from the history.
    _commandHistory.AddCommand(command);
    try {
        _autoCompleter.LaunchCommand(values);
    } catch (const std::exception& error) {
        engine::Log::Error("Command '" + command + "' failed: " + error.what());
        return;
    }
    // Emptied before ClearInput, which passes _currentCommandString on to the completer. Both
    // failure paths return earlier and so keep the typed text.
    _currentCommandString.clear();
    _autoCompletedCommandString.clear();
    ClearInput();
}

void InGameEditorUI::ClearInput() {
    _autoCompleter.ClearCommands(_currentCommandString);
    if (_mobileInputField) _mobileInputField->Clear();
    CollapseTreeCells();
    InGameEditor::Instance().InvokeMethodPopup();
}

// The input lock is not set here, in contrast to TryAutoComplete: if the new text is reported as a
// change, OnInputFieldChanged treats the recalled command as typed text.
void InGameEditorUI::UpdateToPreviousCommand() {
    _currentCommandString = _commandHistory.GetPreviousCommand();
    if (_mobileInputField) _mobileInputField->SetTextAndOpen(_currentCommandString);
}

void InGameEditorUI::UpdateToNextCommand() {
    _currentCommandString = _commandHistory.GetNextCommand();
    if (_mobileInputField) _mobileInputField->SetTextAndOpen(_currentCommandString);
}

void InGameEditorUI::ClearCommandsHistory() { _commandHistory.ClearCommandsHistory(); }

void InGameEditorUI::Hide() {
    // Forgotten before the field is emptied. If the empty text is reported as a change,
    // OnInputFieldChanged calls CollapseTreeCells, which then finds nothing to fold, and the tree
    // keeps its state.
    _prevCellGroup = nullptr;
    _prevCellGroupInstance = nullptr;
    if (_mobileInputField) _mobileInputField->SetTextAndOpen("");
    _currentCommandString = _autoCompletedCommandString =
        _mobileInputField ? _mobileInputField->Text() : std::string();
    _autoCompleter.ClearCommands(_currentCommandString);
    InGameEditor::Instance().Hide();
}

// Folds only the group and object that the last completion opened; rows opened by hand elsewhere
// stay open. Both references are reset, so a second call does nothing.
void InGameEditorUI::CollapseTreeCells() {
    if (_prevCellGroup) _prevCellGroup->SetChildrenVisibility(false, true);
    if (_prevCellGroupInstance) _prevCellGroupInstance->SetChildrenVisibility(false, true);
    _prevCellGroup = nullptr;
    _prevCellGroupInstance = nullptr;
}

// Shows in the tree what was just completed: first the group, then half a second later the object
// inside it. The rows opened are stored for the next CollapseTreeCells.
engine::Routine InGameEditorUI::ExpandTreeCells() {
    CollapseTreeCells();
    co_await engine::WaitSeconds(std::chrono::duration<double>(0.1));
    // Read after the wait, since the input may have been cleared in the meantime; without a
    // command the tree stays folded.
    const InputCommand* command = _autoCompleter.PrevInputCommand();
    if (!command || !tree) co_return;
    CellGroup* group = tree->GetGroup(command->GroupName);
    if (group && group->cell) {
        ScrollToCellGroup(*group);
        group->cell->SetChildrenVisibility(true, true);
        _prevCellGroup = group->cell;
        co_await engine::WaitSeconds(std::chrono::duration<double>(0.5));
    }
    engine::Object* object = _autoCompleter.PrevInstance();
    // Without an object only the group is unfolded.
    if (!object || !group) co_return;
    if (CellGroupInstance* entry = group->GetInstanceCellFor(object); entry && entry->cell) {
        entry->cell->SetChildrenVisibility(true, true);
        _prevCellGroupInstance = entry->cell;
    }
}

// The parts are optional, which is why SetupButton tests each one. The strings are separate from
// the C++ names: renaming a member does not rename its registered field.
REGISTER_TYPE(InGameEditorUI::OpenButtonRefs) {
    using R = InGameEditorUI::OpenButtonRefs;
    type.FullName("Pellwick.InGame.Editor.InGameEditorUI+OpenButtonRefs")
        .Field("openButtonRectTransform", &R::openButtonRectTransform, engine::Optional)
        .Field("openButtonCanvasGroup", &R::openButtonCanvasGroup, engine::Optional)
        .Field("squareSprite", &R::squareSprite, engine::Optional)
        .Field("rectSprite", &R::rectSprite, engine::Optional);
}

REGISTER_TYPE(InGameEditorUI::FpsCounterRef) {
    type.FullName("Pellwick.InGame.Editor.InGameEditorUI+FpsCounterRef")
        .Field("fpsCounter", &InGameEditorUI::FpsCounterRef::fpsCounter, engine::Optional);
}

REGISTER_TYPE(InGameEditorUI::MemoryConsumptionRef) {
    type.FullName("Pellwick.InGame.Editor.InGameEditorUI+MemoryConsumptionRef")
        .Field("memoryConsumption", &InGameEditorUI::MemoryConsumptionRef::memoryConsumption,
               engine::Optional);
}

// The fields marked optional may stay unset, and the methods above test them before use. A new
// part of the window needs its own line here to be known to reflection.
REGISTER_TYPE(InGameEditorUI, engine::Behaviour) {
    using W = InGameEditorUI;
    type.FullName("Pellwick.InGame.Editor.InGameEditorUI")
        .Field("mainView", &W::mainView, engine::Optional)
        .Field("background", &W::background, engine::Optional)
        .Field("cellsHolder", &W::cellsHolder, engine::Optional)
        .Field("editor", &W::editor, engine::Optional)
        .Field("consoleElements", &W::consoleElements, engine::Optional)
        .Field("logContainer", &W::logContainer, engine::Optional)
        .Field("editorFooter", &W::editorFooter, engine::Optional)
        .Field("consoleFooter", &W::consoleFooter, engine::Optional)
        .Field("invokeMethodPopup", &W::invokeMethodPopup, engine::Optional)
        .Field("favoriteView", &W::favoriteView, engine::Optional)
        .Field("scrollViewRectTransform", &W::scrollViewRectTransform, engine::Optional)
        .Field("favCellsHolder", &W::favCellsHolder, engine::Optional)
        .Field("favoriteToggleImgTransform", &W::favoriteToggleImgTransform, engine::Optional)
        .Field("maxCells", &W::maxCells)
        .Field("parametersButton", &W::parametersButton, engine::Optional)
        .Field("logsButton", &W::logsButton, engine::Optional)
        .Field("parametersImage", &W::parametersImage, engine::Optional)
        .Field("logsImage", &W::logsImage, engine::Optional)
        .Field("_mobileInputField", &W::_mobileInputField, engine::Optional)
        .Field("_editorScrollRect", &W::_editorScrollRect, engine::Optional)
        .Field("_autoCompleteButton", &W::_autoCompleteButton, engine::Optional)
        .Field("_historyUpButton", &W::_historyUpButton, engine::Optional)
        .Field("_historyDownButton", &W::_historyDownButton, engine::Optional)
        .Field("_validatedButton", &W::_validatedButton, engine::Optional)
        .Field("clearButton", &W::clearButton, engine::Optional)
        .Field("openButtonRefs", &W::openButtonRefs)
        .Field("fpsCounterRef", &W::fpsCounterRef)
        .Field("memoryConsumptionRef", &W::memoryConsumptionRef)
        .Field("console", &W::console, engine::Optional)
        .Method("ToggleOverlay", &W::ToggleOverlay)
        .Method("Hide", &W::Hide)
        .Method("ToggleFavoriteShrink", &W::ToggleFavoriteShrink)
        .Method("ToggleAllGroupsVisibility", &W::ToggleAllGroupsVisibility)
        .Method("ToggleAllInstancesVisibility", &W::ToggleAllInstancesVisibility)
        .Method("ClearCommandsHistory", &W::ClearCommandsHistory);
}

// Exposes the window's own ClearCommandsHistory to the overlay. This is separate from the
// reflection entry of the same name above.
EXPOSE_MEMBERS(InGameEditorUI) {
    expose.Class().Method("ClearCommandsHistory", &InGameEditorUI::ClearCommandsHistory);
}

}  // namespace pellwick::ingame::editor
