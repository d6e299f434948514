#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "engine/async/completion_source.h"
#include "engine/async/task.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/service.h"
#include "ui/service/views/ui_view.h"

namespace engine {
class Transform;
}

namespace pellwick::ui {

/// The view service's settings, read from "PellwickServices/UI" / "UI service".
class UIServiceSettings : public engine::Object {
public:
    /// The settings asset, loaded on first use and kept; a blank one when it is missing.
    static UIServiceSettings& Instance();
    bool CreateUIRoot() const { return createUIRoot; }

    bool createUIRoot = true;

private:
    REFLECT(UIServiceSettings);
};

/// The root of the views: a container each for HUDs, pages and popups, and the dimming layer
/// that sits among the popups directly behind the top one.
class UIRoot : public engine::Behaviour {
public:
    engine::Transform& HUDContainer() const;
    engine::Transform& PageContainer() const;
    engine::Transform& PopupContainer() const;
    /// A child of the popup container, ordered among the popups by its sibling index.
    engine::SceneObject& BackgroundLayer() const;

private:
    REFLECT(UIRoot);
    engine::Ref<engine::Transform> _hudTransform;
    engine::Ref<engine::Transform> _pageTransform;
    engine::Ref<engine::Transform> _popupsTransform;
    engine::Ref<engine::SceneObject> _backgroundLayer;
};

/// Loads view instances by their configuration's address and keeps the reusable ones. A kept
/// view stays kept, also while it is shown, until the root goes with the service's state.
class Instantiator : public engine::Object {
public:
    Instantiator();
    /// The kept view for the configuration's address, unchanged, or a new instance under
    /// `parent`. Fails when the template cannot be instantiated or is no view.
    engine::Task<engine::Ref<AUIView>> InstantiateView(std::shared_ptr<AAssetConfig> config,
                                                       engine::Ref<engine::Transform> parent);
    /// Keeps the view when its configuration says it is reusable.
    bool TryPreserveView(AUIView* view);
    /// Keeps the view if it may be kept, else releases its instance.
    void UnloadView(AUIView* view);
    int PreservedCount() const { return static_cast<int>(_preservedViews.size()); }

private:
    engine::Task<engine::Ref<AUIView>> InternalLoad(std::shared_ptr<AAssetConfig> config,
                                                    engine::Ref<engine::Transform> container);
    static void InternalUnload(AUIView& view);

    tsl::ordered_map<std::string, engine::Ref<AUIView>> _preservedViews;
};

class PageController;
class PopupController;
class HUDController;

/// The general view service: one root with its containers, a single page on show, popups
/// stacked or queued beneath one shared dimmer, and as many HUDs as wanted. Views are prefabs
/// loaded by address and driven through `AUIView`. The typed forms answer the view as `T`, or
/// null when it is of another type; the callback forms call back only when the load worked
/// and log a failure. A popup closes by hiding itself: its end of hide calls `PopPopup`,
/// `DequeuePopup` or `UnloadPopup`. Lives for the process; main thread only.
class UIService : public services::Service {
public:
    static constexpr const char* UI_ROOT_ADDRESS = "ui/service/UIRoot_Template";

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    UIRoot* Root() const { return _uiRoot.Get(); }
    Instantiator* GetInstantiator() const { return _instantiator.Get(); }
    PageController* GetPageController() const { return _pageController.Get(); }
    PopupController* GetPopupController() const { return _popupController.Get(); }
    HUDController* GetHUDController() const { return _hudController.Get(); }

    int PopupCount() const;
    engine::Task<engine::Ref<AUIView>> PushPopupAsync(std::shared_ptr<AAssetConfig> config);
    void PushPopup(std::shared_ptr<AAssetConfig> config, engine::Callback<void(AUIView*)> loaded);
    void PopPopup();
    engine::Task<engine::Ref<AUIView>> EnqueuePopupAsync(std::shared_ptr<AAssetConfig> config);
    void EnqueuePopup(std::shared_ptr<AAssetConfig> config,
                      engine::Callback<void(AUIView*)> loaded);
    void DequeuePopup();
    void UnloadPopup(AUIView* view);

    AUIView* GetCurrentPage() const;
    engine::Task<engine::Ref<AUIView>> SetPageAsync(std::shared_ptr<AAssetConfig> config);
    void SetPage(std::shared_ptr<AAssetConfig> config, engine::Callback<void(AUIView*)> loaded);
    engine::Task<bool> HidePageAsync();
    void HidePage(engine::Callback<void()> done);

    engine::Task<engine::Ref<AUIView>> ShowHUDAsync(std::shared_ptr<AAssetConfig> config);
    void ShowHUD(std::shared_ptr<AAssetConfig> config, engine::Callback<void(AUIView*)> loaded);
    engine::Task<bool> HideHUDAsync(engine::Ref<AUIView> hud);
    void HideHUD(engine::Ref<AUIView> hud, engine::Callback<void()> done);

    // The typed forms: the view as `T`, or null when it is of another type.
    template <class T>
    engine::Task<engine::Ref<T>> PushPopupAsync(std::shared_ptr<AAssetConfig> config) {
        return As<T>(PushPopupAsync(std::move(config)));
    }
    template <class T>
    engine::Task<engine::Ref<T>> EnqueuePopupAsync(std::shared_ptr<AAssetConfig> config) {
        return As<T>(EnqueuePopupAsync(std::move(config)));
    }
    template <class T>
    engine::Task<engine::Ref<T>> SetPageAsync(std::shared_ptr<AAssetConfig> config) {
        return As<T>(SetPageAsync(std::move(config)));
    }
    template <class T>
    engine::Task<engine::Ref<T>> ShowHUDAsync(std::shared_ptr<AAssetConfig> config) {
        return As<T>(ShowHUDAsync(std::move(config)));
    }
    template <class T>
    static engine::Task<engine::Ref<T>> As(engine::Task<engine::Ref<AUIView>> loading);

private:
    REFLECT(UIService);
    engine::Task<engine::Ref<UIRoot>> CreateUIRoot();

    engine::Ref<engine::SceneObject> _rootObject;
    engine::Ref<UIRoot> _uiRoot;
    engine::Ref<Instantiator> _instantiator;
    engine::Ref<PopupController> _popupController;
    engine::Ref<PageController> _pageController;
    engine::Ref<HUDController> _hudController;
};

/// The package's version.
struct Ui_serviceVersion {
    static constexpr const char* Version = "3.1.0-preview-develop.1";
};

template <class T>
engine::Task<engine::Ref<T>> UIService::As(engine::Task<engine::Ref<AUIView>> loading) {
    engine::Ref<AUIView> view = co_await loading;
    co_return engine::Ref<T>(dynamic_cast<T*>(view.Get()));
}

}  // namespace pellwick::ui
