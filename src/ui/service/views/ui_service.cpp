/*
 * Sets up the view service and passes its calls on. AsyncInit finds or makes the UI root, then an
 * Instantiator, then the popup, page and HUD controllers that work on both; from then on the
 * public methods forward to those controllers. The Instantiator makes views from their template
 * address and keeps the reusable ones for the next request. ResetService takes the root and the
 * kept views down again, so the forwarding calls belong after an initialization that created a
 * root.
 */
#include "ui/service/views/ui_service.h"

#include <stdexcept>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "services/core/config_getter.h"
#include "ui/service/assets/addressable_assets_utility.h"
#include "ui/service/views/view_controllers.h"

namespace pellwick::ui {

using engine::Ref;
using engine::Task;
using extensions::TasksExtensions;

UIServiceSettings& UIServiceSettings::Instance() {
    return services::ConfigGetter::KeptOrBlank<UIServiceSettings>("PellwickServices/UI",
                                                                  "UI service");
}

// The containers and the layer come from the root's data and are dereferenced directly, so they
// must be assigned there.
engine::Transform& UIRoot::HUDContainer() const { return *_hudTransform; }
engine::Transform& UIRoot::PageContainer() const { return *_pageTransform; }
engine::Transform& UIRoot::PopupContainer() const { return *_popupsTransform; }
engine::SceneObject& UIRoot::BackgroundLayer() const { return *_backgroundLayer; }

// ---- Instantiator --------------------------------------------------------------------------

Instantiator::Instantiator() { _preservedViews.reserve(16); }

Task<Ref<AUIView>> Instantiator::InstantiateView(std::shared_ptr<AAssetConfig> config,
                                                 Ref<engine::Transform> parent) {
    const auto found = _preservedViews.find(config->TemplateAddress());
    // A kept view that has been destroyed leaves an empty reference behind, which counts as not
    // found and leads to a new load. The parent matters just for that load: a kept view is not
    // moved under it.
    if (found != _preservedViews.end() && found->second) co_return found->second;
    co_return co_await InternalLoad(std::move(config), std::move(parent));
}

bool Instantiator::TryPreserveView(AUIView* view) {
    // A view without a configuration has no address to be kept under, so it is refused like one
    // that is not reusable.
    if (!view || !view->BaseConfig() || !view->BaseConfig()->IsReusable()) return false;
    // One view is kept per address: a second view with the same template address takes the place
    // of the first.
    _preservedViews[view->BaseConfig()->TemplateAddress()] = view;
    return true;
}

void Instantiator::UnloadView(AUIView* view) {
    // Keeping is tried first, so a reusable view survives its unload and the next InstantiateView
    // for that address returns it. Other views are released.
    if (!view || TryPreserveView(view)) return;
    InternalUnload(*view);
}

Task<Ref<AUIView>> Instantiator::InternalLoad(std::shared_ptr<AAssetConfig> config,
                                              Ref<engine::Transform> container) {
    const std::string address = config->TemplateAddress();
    Ref<AUIView> view =
        co_await addressables_essentials::AddressableAssetsUtility::InstantiateAssetAsync<AUIView>(
            address, addressables_essentials::Placement::Under(std::move(container), false));
    // Raised inside the coroutine, so the failure reaches whoever awaits the task.
    if (!view) throw std::runtime_error("no view could be made from \"" + address + "\"");
    co_return view;
}

void Instantiator::InternalUnload(AUIView& view) {
    engine::SceneObject& object = view.GetSceneObject();
    // An instance that Addressables does not release is destroyed directly, so the object goes
    // either way.
    if (!engine::Addressables::ReleaseInstance(object)) engine::Object::Destroy(&object);
}

// ---- UIService -----------------------------------------------------------------------------

Task<services::ServiceInitializationResponse> UIService::AsyncInit() {
    // Counts as success although no root, instantiator or controllers exist. The popup, page and
    // HUD calls below dereference their controller, so they are not for use in this setup;
    // UnloadPopup alone checks first.
    if (!UIServiceSettings::Instance().CreateUIRoot())
        co_return services::ServiceInitializationResponse::Success();
    _uiRoot = co_await CreateUIRoot();
    UIRoot& root = *_uiRoot;
    // Root and instantiator must exist before the controllers, which take both by reference.
    _instantiator = &engine::New<Instantiator>();
    _instantiator->SetOwner(this);
    _popupController = &engine::New<PopupController>(root, *_instantiator, *this);
    _popupController->SetOwner(this);
    _pageController = &engine::New<PageController>(root, *_instantiator, *this);
    _pageController->SetOwner(this);
    _hudController = &engine::New<HUDController>(root, *_instantiator, *this);
    _hudController->SetOwner(this);
    co_return services::ServiceInitializationResponse::Success();
}

Task<Ref<UIRoot>> UIService::CreateUIRoot() {
    std::vector<engine::Scene*> scenes = engine::SceneManager::LoadedScenes();
    // Added last, so a root in a loaded scene wins over one in the persistent scene.
    scenes.push_back(&engine::SceneManager::PersistentScene());
    for (engine::Scene* scene : scenes) {
        for (engine::SceneObject* object : scene->RootObjects()) {
            // The first root found ends the search and nothing is instantiated.
            if (auto* root = object->GetComponentInChildren<UIRoot>(true)) co_return root;
        }
    }
    Ref<UIRoot> root =
        co_await addressables_essentials::AddressableAssetsUtility::InstantiateAssetAsync<UIRoot>(
            UI_ROOT_ADDRESS);
    if (!root) throw std::runtime_error("the UI root could not be made");
    // Just a root made here is marked to outlive scene changes; one found in a scene is returned
    // as it is.
    engine::SceneObject::DontDestroyOnLoad(root->GetSceneObject());
    co_return root;
}

// Each part is checked because initialization may have stopped before making it. Clearing the
// references after destroying lets a second reset pass over them.
void UIService::ResetService() {
    if (_uiRoot) engine::Object::Destroy(&_uiRoot->GetSceneObject());
    _uiRoot = {};
    if (_instantiator) engine::Object::Destroy(_instantiator.Get());
    _instantiator = {};
    // The popup and page controllers are reset in place, not destroyed, and stay referenced until
    // AsyncInit puts new ones here.
    if (_popupController) _popupController->Reset();
    if (_pageController) _pageController->Reset();
}

int UIService::PopupCount() const { return _popupController->PopupCount(); }

Task<Ref<AUIView>> UIService::PushPopupAsync(std::shared_ptr<AAssetConfig> config) {
    // The controller's task is returned as it is, so a failed load reaches the caller, unlike in
    // the callback form.
    return _popupController->PushPopupAsync(std::move(config));
}

void UIService::PushPopup(std::shared_ptr<AAssetConfig> config,
                          engine::Callback<void(AUIView*)> loaded) {
    _popupController->PushPopup(std::move(config), std::move(loaded));
}

void UIService::PopPopup() { _popupController->PopPopup(); }

Task<Ref<AUIView>> UIService::EnqueuePopupAsync(std::shared_ptr<AAssetConfig> config) {
    return _popupController->EnqueuePopupAsync(std::move(config));
}

void UIService::EnqueuePopup(std::shared_ptr<AAssetConfig> config,
                             engine::Callback<void(AUIView*)> loaded) {
    _popupController->EnqueuePopup(std::move(config), std::move(loaded));
}

void UIService::DequeuePopup() { _popupController->DequeuePopup(); }

void UIService::UnloadPopup(AUIView* view) {
    // Goes straight to the instantiator and leaves the popup controller's stack and queue alone.
    // The check covers a popup that finishes hiding after a reset: nothing happens then.
    if (_instantiator) _instantiator->UnloadView(view);
}

AUIView* UIService::GetCurrentPage() const { return _pageController->CurrentPage(); }

Task<Ref<AUIView>> UIService::SetPageAsync(std::shared_ptr<AAssetConfig> config) {
    return _pageController->SetPageAsync(std::move(config));
}

void UIService::SetPage(std::shared_ptr<AAssetConfig> config,
                        engine::Callback<void(AUIView*)> loaded) {
    _pageController->SetPageBridge(std::move(config), std::move(loaded));
}

Task<bool> UIService::HidePageAsync() { return _pageController->HidePageAsync(); }

// The callback takes no argument, so the bool that HidePageAsync answers is not available in this
// form.
void UIService::HidePage(engine::Callback<void()> done) {
    _pageController->HidePageBridge(std::move(done));
}

Task<Ref<AUIView>> UIService::ShowHUDAsync(std::shared_ptr<AAssetConfig> config) {
    return _hudController->ShowHUDAsync(std::move(config));
}

void UIService::ShowHUD(std::shared_ptr<AAssetConfig> config,
                        engine::Callback<void(AUIView*)> loaded) {
    _hudController->ShowHUDBridge(std::move(config), std::move(loaded));
}

// Needs the HUD to hide, because several can be on show; a page needs no such argument, as there
// is a single one.
Task<bool> UIService::HideHUDAsync(Ref<AUIView> hud) {
    return _hudController->HideHUDAsync(std::move(hud));
}

void UIService::HideHUD(Ref<AUIView> hud, engine::Callback<void()> done) {
    _hudController->HideHUDBridge(std::move(hud), std::move(done));
}

REGISTER_TYPE(UIServiceSettings) {
    type.FullName("Pellwick.UI.UIServiceSettings");
    type.Field("createUIRoot", &UIServiceSettings::createUIRoot);
}

// These four references are what the accessors above dereference.
REGISTER_TYPE(UIRoot, engine::Behaviour) {
    type.Field("_hudTransform", &UIRoot::_hudTransform);
    type.Field("_pageTransform", &UIRoot::_pageTransform);
    type.Field("_popupsTransform", &UIRoot::_popupsTransform);
    type.Field("_backgroundLayer", &UIRoot::_backgroundLayer);
}

// Registers no fields: the service's references are filled by AsyncInit and do not come from data.
REGISTER_TYPE(UIService, services::Service) { type.FullName("Pellwick.UI.UIService"); }

}  // namespace pellwick::ui
