#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/async/completion_source.h"
#include "engine/async/task.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "ui/service/views/ui_view.h"

namespace pellwick::ui {

class Instantiator;
class UIRoot;
class UIService;

/// What the three controllers share: the root, the instantiator and the service, given once.
class AViewController : public engine::Object {
public:
    AViewController(UIRoot& root, Instantiator& instantiator, UIService& service);

protected:
    /// The view for `config`, loaded (or kept) under `container` and initialised with it.
    engine::Task<engine::Ref<AUIView>> LoadAndInitialize(std::shared_ptr<AAssetConfig> config,
                                                         engine::Ref<engine::Transform> container);

    engine::Ref<UIRoot> _root;
    engine::Ref<Instantiator> _instantiator;
    engine::Ref<UIService> _service;
};

/// Keeps exactly one page: a new page shows once the old one has finished hiding.
class PageController : public AViewController {
public:
    using AViewController::AViewController;

    AUIView* CurrentPage() const { return _currentPage.Get(); }
    engine::Task<engine::Ref<AUIView>> SetPageAsync(std::shared_ptr<AAssetConfig> config);
    void SetPageBridge(std::shared_ptr<AAssetConfig> config,
                       engine::Callback<void(AUIView*)> onLoaded);
    /// Ends once the current page (if any) has finished hiding; always true.
    engine::Task<bool> HidePageAsync();
    void HidePageBridge(engine::Callback<void()> onDone);
    /// The end of a page's hide.
    void OnPageHidden(AUIView& page);
    /// Forgets the current page without touching it.
    void Reset();

private:
    engine::Task<void> SetPageBridgeTask(std::shared_ptr<AAssetConfig> config,
                                         engine::Callback<void(AUIView*)> onLoaded);
    engine::Task<void> HidePageBridgeTask(engine::Callback<void()> onDone);

    engine::Ref<AUIView> _currentPage;
    // One completion per page still hiding, so that a second hide leaves the first waiting
    // caller its own answer.
    std::vector<std::pair<engine::Ref<AUIView>, engine::CompletionSource<bool>>> _hiding;
};

/// Popups on a stack (each new one on top) or in a queue (one shown at a time), with the
/// dimming layer directly behind the top popup while any is open.
class PopupController : public AViewController {
public:
    PopupController(UIRoot& root, Instantiator& instantiator, UIService& service);

    int PopupCount() const { return static_cast<int>(_popupsStack.size() + _popupsQueue.size()); }
    engine::Task<engine::Ref<AUIView>> PushPopupAsync(std::shared_ptr<AAssetConfig> config);
    void PushPopup(std::shared_ptr<AAssetConfig> config, engine::Callback<void(AUIView*)> callback);
    /// Removes the top of the stack (whichever stacked popup closed): close from the top down.
    void PopPopup();
    engine::Task<engine::Ref<AUIView>> EnqueuePopupAsync(std::shared_ptr<AAssetConfig> config);
    void EnqueuePopup(std::shared_ptr<AAssetConfig> config,
                      engine::Callback<void(AUIView*)> callback);
    /// Puts a loaded view at the queue's tail, behind everything when others wait.
    void EnqueuePopup(AUIView& view);
    void DequeuePopup();
    bool IsBackgroundLayerActive() const;
    /// Empties the stack and the queue without touching the views.
    void Reset();

    const std::vector<engine::Ref<AUIView>>& Stack() const { return _popupsStack; }
    const std::deque<engine::Ref<AUIView>>& Queue() const { return _popupsQueue; }

private:
    engine::Task<void> PushPopupBridge(std::shared_ptr<AAssetConfig> config,
                                       engine::Callback<void(AUIView*)> callback);
    engine::Task<void> EnqueuePopupBridge(std::shared_ptr<AAssetConfig> config,
                                          engine::Callback<void(AUIView*)> callback);
    int LastChildIndex() const;
    void OrderQueuePopupAndBackground();
    void EnableAndOrderBackgroundLayer(int childIndex);
    void EnableBackgroundLayer();
    void DisableBackgroundLayer();
    void OrderBackgroundLayer(int childIndex);

    std::vector<engine::Ref<AUIView>> _popupsStack;
    std::deque<engine::Ref<AUIView>> _popupsQueue;
};

/// Shows and hides any number of HUDs; it keeps no list of them.
class HUDController : public AViewController {
public:
    using AViewController::AViewController;

    engine::Task<engine::Ref<AUIView>> ShowHUDAsync(std::shared_ptr<AAssetConfig> config);
    void ShowHUDBridge(std::shared_ptr<AAssetConfig> config,
                       engine::Callback<void(AUIView*)> onLoaded);
    /// Ends once the HUD has finished hiding; at once for none or a HUD that is not shown.
    engine::Task<bool> HideHUDAsync(engine::Ref<AUIView> hud);
    void HideHUDBridge(engine::Ref<AUIView> hud, engine::Callback<void()> onDone);
    void OnHUDHidden(AUIView& hud);

private:
    engine::Task<void> ShowHUDBridgeTask(std::shared_ptr<AAssetConfig> config,
                                         engine::Callback<void(AUIView*)> onLoaded);
    engine::Task<void> HideHUDBridgeTask(engine::Ref<AUIView> hud, engine::Callback<void()> onDone);

    std::vector<std::pair<engine::Ref<AUIView>, engine::CompletionSource<bool>>> _hiding;
};

}  // namespace pellwick::ui
