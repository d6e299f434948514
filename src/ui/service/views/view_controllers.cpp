/*
 * Loads views into the root's containers and drives the show and hide of pages, popups and HUDs.
 * The async methods await LoadAndInitialize, update their own bookkeeping and show the view; the
 * bridge methods start the same tasks without awaiting them and report through a callback. Page
 * and HUD hides park a completion in _hiding, which the view's OnHidden handler resolves after
 * unloading. Popups have no such wait: their stack and queue shrink when PopPopup or DequeuePopup
 * is called, and the background layer is reordered at the same time.
 */
#include "ui/service/views/view_controllers.h"

#include <algorithm>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "extensions/tasks/tasks_extensions.h"
#include "ui/service/views/ui_service.h"

namespace pellwick::ui {

using engine::Ref;
using engine::Task;
using extensions::TasksExtensions;

AViewController::AViewController(UIRoot& root, Instantiator& instantiator, UIService& service)
    : _root(&root), _instantiator(&instantiator), _service(&service) {}

Task<Ref<AUIView>> AViewController::LoadAndInitialize(std::shared_ptr<AAssetConfig> config,
                                                      Ref<engine::Transform> container) {
    // config is not moved here, since the next line still needs it.
    Ref<AUIView> view = co_await _instantiator->InstantiateView(config, std::move(container));
    view->InternalInitialize(std::move(config), _service.Get());
    co_return view;
}

namespace {

/// Completes and forgets the waits of `view`.
void CompleteHide(std::vector<std::pair<Ref<AUIView>, engine::CompletionSource<bool>>>& hiding,
                  AUIView& view) {
    // Entries whose view reference has gone empty are completed too, so their callers are not left
    // waiting. With entries A, B, A, completing A resolves the first and third and leaves B.
    for (auto it = hiding.begin(); it != hiding.end();) {
        if (it->first.Get() == &view || !it->first) {
            engine::CompletionSource<bool> done = it->second;
            // erase returns the following entry, so only the other branch advances the iterator.
            it = hiding.erase(it);
            done.TrySetResult(true);
        } else {
            ++it;
        }
    }
}

}  // namespace

// ---- Pages ---------------------------------------------------------------------------------

Task<Ref<AUIView>> PageController::SetPageAsync(std::shared_ptr<AAssetConfig> config) {
    Ref<AUIView> view = co_await LoadAndInitialize(std::move(config), &_root->PageContainer());
    // The load can return the page that is already current. It stays up without a hide or a second
    // show, although InternalInitialize has already given it the new request.
    if (view.Get() == _currentPage.Get()) co_return view;
    // The old page must leave before _currentPage is overwritten, because HidePageAsync takes the
    // page to hide from that field.
    co_await HidePageAsync();
    _currentPage = view;
    _instantiator->TryPreserveView(view.Get());
    view->Show();
    co_return view;
}

void PageController::SetPageBridge(std::shared_ptr<AAssetConfig> config,
                                   engine::Callback<void(AUIView*)> onLoaded) {
    TasksExtensions::HandleBackgroundException(
        SetPageBridgeTask(std::move(config), std::move(onLoaded)));
}

Task<void> PageController::SetPageBridgeTask(std::shared_ptr<AAssetConfig> config,
                                             engine::Callback<void(AUIView*)> onLoaded) {
    Ref<AUIView> view = co_await SetPageAsync(std::move(config));
    // Show has been called by now, but nothing here waits for the show animation to end.
    if (onLoaded) onLoaded(view.Get());
}

Task<bool> PageController::HidePageAsync() {
    if (!_currentPage) co_return true;
    // Emptying the field first means that a second call during this hide finds no page and returns
    // true at once.
    Ref<AUIView> page = std::exchange(_currentPage, {});
    engine::CompletionSource<bool> done;
    // The completion and the handler must be in place before Hide: a view without an animation
    // ends its hide inside that call, and OnPageHidden must already find the entry.
    _hiding.emplace_back(page, done);
    page->OnHidden = {this, &PageController::OnPageHidden};
    page->Hide();
    co_return co_await done.Task();
}

void PageController::HidePageBridge(engine::Callback<void()> onDone) {
    TasksExtensions::HandleBackgroundException(HidePageBridgeTask(std::move(onDone)));
}

Task<void> PageController::HidePageBridgeTask(engine::Callback<void()> onDone) {
    co_await HidePageAsync();
    if (onDone) onDone();
}

// Runs from the view's OnHideEnded, before the view deactivates itself and raises the
// configuration's end signal.
void PageController::OnPageHidden(AUIView& page) {
    _instantiator->UnloadView(&page);
    CompleteHide(_hiding, page);
}

void PageController::Reset() { _currentPage = {}; }

// ---- Popups --------------------------------------------------------------------------------

PopupController::PopupController(UIRoot& root, Instantiator& instantiator, UIService& service)
    : AViewController(root, instantiator, service) {
    DisableBackgroundLayer();
}

// Gives -1 for an empty container; OrderBackgroundLayer raises negative indices to 0.
int PopupController::LastChildIndex() const {
    return static_cast<int>(_root->PopupContainer().ChildCount()) - 1;
}

Task<Ref<AUIView>> PopupController::PushPopupAsync(std::shared_ptr<AAssetConfig> config) {
    Ref<AUIView> view = co_await LoadAndInitialize(std::move(config), &_root->PopupContainer());
    // A view that is already up is handed back without a second stack entry, so PopupCount does
    // not count it twice.
    if (view->IsShown()) co_return view;
    // The layer goes last and the new popup then moves past it. With children [layer, A, B] and B
    // new, index 2 gives [A, B, layer], and the next line gives [A, layer, B].
    EnableAndOrderBackgroundLayer(LastChildIndex());
    view->GetTransform().SetAsLastSibling();
    _instantiator->TryPreserveView(view.Get());
    _popupsStack.push_back(view);
    view->Show();
    co_return view;
}

void PopupController::PushPopup(std::shared_ptr<AAssetConfig> config,
                                engine::Callback<void(AUIView*)> callback) {
    TasksExtensions::HandleBackgroundException(
        PushPopupBridge(std::move(config), std::move(callback)));
}

Task<void> PopupController::PushPopupBridge(std::shared_ptr<AAssetConfig> config,
                                            engine::Callback<void(AUIView*)> callback) {
    Ref<AUIView> view = co_await PushPopupAsync(std::move(config));
    if (callback) callback(view.Get());
}

void PopupController::PopPopup() {
    if (_popupsStack.empty()) return;
    Ref<AUIView> top = _popupsStack.back();
    _popupsStack.pop_back();
    // The closed popup goes behind the others, so that the last child is again an open popup or
    // the layer.
    if (top) top->GetTransform().SetAsFirstSibling();
    // The count covers both the stack and the queue, so the layer stays on while either holds a
    // popup.
    if (PopupCount() == 0) {
        DisableBackgroundLayer();
        return;
    }
    EnableBackgroundLayer();
    // With B closing in [A, layer, B], the move to the front gave [B, A, layer]. The index is 2 -
    // 1 = 1, which puts the layer directly behind A: [B, layer, A].
    OrderBackgroundLayer(LastChildIndex() - 1);
}

Task<Ref<AUIView>> PopupController::EnqueuePopupAsync(std::shared_ptr<AAssetConfig> config) {
    Ref<AUIView> view = co_await LoadAndInitialize(std::move(config), &_root->PopupContainer());
    // A view that is already queued keeps its single place, whether it is showing or still
    // waiting.
    if (std::find(_popupsQueue.begin(), _popupsQueue.end(), view) != _popupsQueue.end())
        co_return view;
    _instantiator->TryPreserveView(view.Get());
    EnqueuePopup(*view);
    // A size of 1 means the queue was empty before, so this popup shows now. Later ones wait until
    // DequeuePopup brings them to the head.
    if (_popupsQueue.size() == 1) {
        EnableAndOrderBackgroundLayer(LastChildIndex());
        view->GetTransform().SetAsLastSibling();
        view->Show();
    }
    co_return view;
}

void PopupController::EnqueuePopup(AUIView& view) {
    // Tested before the append, so the first popup of an empty queue is not sent to the back.
    if (!_popupsQueue.empty()) view.GetTransform().SetAsFirstSibling();
    _popupsQueue.emplace_back(&view);
}

void PopupController::EnqueuePopup(std::shared_ptr<AAssetConfig> config,
                                   engine::Callback<void(AUIView*)> callback) {
    TasksExtensions::HandleBackgroundException(
        EnqueuePopupBridge(std::move(config), std::move(callback)));
}

Task<void> PopupController::EnqueuePopupBridge(std::shared_ptr<AAssetConfig> config,
                                               engine::Callback<void(AUIView*)> callback) {
    Ref<AUIView> view = co_await EnqueuePopupAsync(std::move(config));
    // A popup that has to wait is reported once it is queued, without waiting for its turn to
    // show.
    if (callback) callback(view.Get());
}

void PopupController::DequeuePopup() {
    if (_popupsQueue.empty()) return;
    Ref<AUIView> head = _popupsQueue.front();
    _popupsQueue.pop_front();
    if (head) head->GetTransform().SetAsFirstSibling();
    if (PopupCount() == 0) {
        DisableBackgroundLayer();
        return;
    }
    if (!_popupsQueue.empty()) {
        OrderQueuePopupAndBackground();
        return;
    }
    // Only stacked popups are left, and they are already shown, so just the layer has to move.
    EnableBackgroundLayer();
    OrderBackgroundLayer(LastChildIndex() - 1);
}

void PopupController::OrderQueuePopupAndBackground() {
    AUIView* next = _popupsQueue.front().Get();
    if (next) {
        // DequeuePopup has put the old head A first, so with N next, [A, N, layer] becomes [A,
        // layer, N]. Index 2 - 1 = 1 then keeps the layer directly behind N.
        next->GetTransform().SetAsLastSibling();
        next->Show();
    }
    EnableBackgroundLayer();
    OrderBackgroundLayer(LastChildIndex() - 1);
}

void PopupController::EnableAndOrderBackgroundLayer(int childIndex) {
    EnableBackgroundLayer();
    OrderBackgroundLayer(childIndex);
}

bool PopupController::IsBackgroundLayerActive() const {
    return _root->BackgroundLayer().ActiveSelf();
}

void PopupController::EnableBackgroundLayer() {
    if (!IsBackgroundLayerActive()) _root->BackgroundLayer().SetActive(true);
}

void PopupController::DisableBackgroundLayer() {
    if (IsBackgroundLayerActive()) _root->BackgroundLayer().SetActive(false);
}

void PopupController::OrderBackgroundLayer(int childIndex) {
    // With a single child, LastChildIndex() - 1 is -1, which is raised to the first valid index,
    // 0.
    _root->BackgroundLayer().GetTransform().SetSiblingIndex(std::max(0, childIndex));
}

void PopupController::Reset() {
    _popupsStack.clear();
    _popupsQueue.clear();
}

// ---- HUDs ----------------------------------------------------------------------------------

Task<Ref<AUIView>> HUDController::ShowHUDAsync(std::shared_ptr<AAssetConfig> config) {
    Ref<AUIView> view = co_await LoadAndInitialize(std::move(config), &_root->HUDContainer());
    // For a HUD that is already shown this does nothing, so such a HUD only takes over the new
    // request.
    view->Show();
    _instantiator->TryPreserveView(view.Get());
    co_return view;
}

void HUDController::ShowHUDBridge(std::shared_ptr<AAssetConfig> config,
                                  engine::Callback<void(AUIView*)> onLoaded) {
    TasksExtensions::HandleBackgroundException(
        ShowHUDBridgeTask(std::move(config), std::move(onLoaded)));
}

Task<void> HUDController::ShowHUDBridgeTask(std::shared_ptr<AAssetConfig> config,
                                            engine::Callback<void(AUIView*)> onLoaded) {
    Ref<AUIView> view = co_await ShowHUDAsync(std::move(config));
    if (onLoaded) onLoaded(view.Get());
}

Task<bool> HUDController::HideHUDAsync(Ref<AUIView> hud) {
    // A HUD that is not shown would never end a hide.
    if (!hud || !hud->IsShown()) co_return true;
    engine::CompletionSource<bool> done;
    _hiding.emplace_back(hud, done);
    hud->OnHidden = {this, &HUDController::OnHUDHidden};
    // IsShown turns false inside this call, so a second request for the same HUD during its
    // animation returns true at once.
    hud->Hide();
    co_return co_await done.Task();
}

void HUDController::HideHUDBridge(Ref<AUIView> hud, engine::Callback<void()> onDone) {
    TasksExtensions::HandleBackgroundException(
        HideHUDBridgeTask(std::move(hud), std::move(onDone)));
}

Task<void> HUDController::HideHUDBridgeTask(Ref<AUIView> hud, engine::Callback<void()> onDone) {
    co_await HideHUDAsync(std::move(hud));
    if (onDone) onDone();
}

void HUDController::OnHUDHidden(AUIView& hud) {
    // The unload comes first, so a caller resumed by CompleteHide finds the HUD already handed
    // back to the instantiator.
    _instantiator->UnloadView(&hud);
    CompleteHide(_hiding, hud);
}

}  // namespace pellwick::ui
