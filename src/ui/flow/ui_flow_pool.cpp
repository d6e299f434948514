/*
 * Turns the flow's load, open and close events into work on screen instances, with one record per
 * config. A load event starts a background coroutine that finds or makes the instance, parents it
 * under its layer's container and then marks the config LOADED. The open and close handlers only
 * look the instance up in that record, so they do nothing for a screen whose load failed.
 * Instances come from an address when the config has one, otherwise from a direct clone. Init has
 * to run before the events reach the pool.
 */
#include "ui/flow/ui_flow_pool.h"

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "engine/assets/addressables.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_element.h"

namespace game::uiflow {

using pellwick::extensions::TasksExtensions;

void UIFlowPool::Init() {
    _configToElement.clear();
    _layerToTransform.clear();
    _uiFlowElementToAddressable.clear();
    _loading.clear();
    // Taken off first, so that a second Init moves the pool behind the listeners since added.
    UIFlowManager::loadEvent().RemoveAllOf(this);
    UIFlowManager::openEvent().RemoveAllOf(this);
    UIFlowManager::closeEvent().RemoveAllOf(this);
    UIFlowManager::loadEvent().Add(this, &UIFlowPool::OnLoad);
    UIFlowManager::openEvent().Add(this, &UIFlowPool::OnOpen);
    UIFlowManager::closeEvent().Add(this, &UIFlowPool::OnClose);
}

void UIFlowPool::OnLoad(UIConfig& config, const Payload&, const AnalyticsParams&,
                        UIConfig::CloseStrategy) {
    // The event handler cannot await, so the load runs on its own. The flow learns that it ended
    // from the config's state, not from a returned task.
    TasksExtensions::HandleBackgroundException(AsyncLoadElement(engine::Ref<UIConfig>(&config)));
}

engine::Task<void> UIFlowPool::AsyncLoadElement(engine::Ref<UIConfig> config) {
    // Whatever happens, the config moves on: the flow's wait for the load ends on it.
    struct MoveOn {
        engine::Ref<UIConfig> config;
        ~MoveOn() {
            if (config) config->SetState(UIConfig::StateEnum::LOADED);
        }
    } moveOn{config};
    // The guard above runs on a normal return, a null element and an exception alike, so LOADED
    // means that the attempt ended, not that an instance exists.
    co_await AsyncGetUIFlowElement(config);
}

void UIFlowPool::OnOpen(UIConfig& config, const Payload&, const AnalyticsParams&,
                        UIConfig::CloseStrategy) {
    if (UIFlowElement* element = ElementOf(config)) element->Open();
}

void UIFlowPool::OnClose(UIConfig& config, const Payload&, const AnalyticsParams&,
                         UIConfig::CloseStrategy strategy) {
    if (UIFlowElement* element = ElementOf(config)) element->Close(strategy);
}

UIFlowElement* UIFlowPool::ElementOf(const UIConfig& config) const {
    auto found = _configToElement.find(&config);
    return found == _configToElement.end() ? nullptr : found->second.Get();
}

engine::Transform* UIFlowPool::ContainerOf(const UILayer& layer) const {
    auto found = _layerToTransform.find(layer.id);
    return found == _layerToTransform.end() ? nullptr : found->second.Get();
}

void UIFlowPool::Register(UIFlowElement& element) {
    // A later element with the same config replaces the earlier one in the record.
    if (UIConfig* config = element.GetUIConfig()) _configToElement[config] = &element;
}

void UIFlowPool::UnRegister(UIFlowElement& element) {
    UIConfig* config = element.GetUIConfig();
    if (config) {
        // Erased only while the record still points at this element. If A was registered and then
        // B for the same config, unregistering A leaves B in place.
        auto found = _configToElement.find(config);
        if (found != _configToElement.end() && found->second.Get() == &element)
            _configToElement.erase(found);
    }
    // Only elements made from an address have an entry here, and these go back through the
    // addressables release.
    auto made = _uiFlowElementToAddressable.find(&element);
    if (made != _uiFlowElementToAddressable.end()) {
        if (made->second) engine::Addressables::ReleaseInstance(*made->second);
        if (config) config->SetInstantiatedElement(nullptr);
        _uiFlowElementToAddressable.erase(made);
    }
}

// Gives the held instance, joins a running load or makes a new one, in that order. A config with
// an empty element reference gets null even if it has an address, as the address path may fall
// back to cloning that reference.
engine::Task<UIFlowElement*> UIFlowPool::AsyncGetUIFlowElement(engine::Ref<UIConfig> config) {
    if (!config) co_return nullptr;
    if (UIFlowElement* held = ElementOf(*config)) co_return held;
    if (config->UIFlowElement().empty()) co_return nullptr;
    // A second load of a screen still being made (a double tap) awaits the first.
    auto running = _loading.find(config.Get());
    if (running != _loading.end()) {
        // Copied out of the map, because the first load erases its entry when it ends, while this
        // coroutine may still be suspended on the task.
        const engine::Task<UIFlowElement*> first = running->second;
        co_return co_await first;
    }
    // A config without a layer keeps a null container, which is passed on as the parent.
    UILayer* layer = config->Layer();
    engine::Ref<engine::Transform> container;
    if (layer) {
        container = ContainerOf(*layer);
        if (!container) {
            // A rectangle over the whole parent, so that screens stretched to their container
            // fill the canvas.
            engine::SceneObject& made = engine::SceneObject::Create(
                layer->Name(), engine::TypeOf<engine::ui::RectTransform>(), _uiFlowParent.Get());
            auto& rect = static_cast<engine::ui::RectTransform&>(made.GetTransform());
            rect.SetAnchorMin({0, 0});
            rect.SetAnchorMax({1, 1});
            rect.SetSizeDelta({0, 0});
            // Containers are made on first use, in whatever order screens load, so the sibling
            // index is set from the layer and not left to creation order.
            made.GetTransform().SetSiblingIndex(layer->layerIndex);
            container = &made.GetTransform();
            _layerToTransform[layer->id] = container;
        }
    }
    engine::Task<UIFlowElement*> making = AsyncInstantiateUIFlowElement(config, container);
    // Stored before the await below, since a second request can arrive once this coroutine
    // suspends. A task that has already completed leaves nothing to join.
    if (!making.IsCompleted()) _loading[config.Get()] = making;
    UIFlowElement* element = nullptr;
    try {
        element = co_await making;
    } catch (...) {
        // Without this erase, later requests would find the failed task and await it instead of
        // trying again.
        _loading.erase(config.Get());
        throw;
    }
    _loading.erase(config.Get());
    // The config is tested again because it may have gone away during the await.
    if (!element || !config) co_return nullptr;
    // A screen with this strategy starts inactive, so loading it ahead of its open does not leave
    // it switched on.
    if (config->CloseStrategyEnum() == UIConfig::CloseStrategy::DESACTIVATE)
        element->GetSceneObject().SetActive(false);
    element->DeactivateBehaviours();
    _configToElement[config.Get()] = element;
    co_return element;
}

// Runs synchronously. An instance without the component is destroyed before the throw, and the
// exception travels through AsyncGetUIFlowElement, which clears its loading entry.
UIFlowElement* UIFlowPool::CloneDirect(UIConfig& config, engine::Transform* parent) {
    engine::SceneObject& made = engine::Addressables::Instantiate(config.UIFlowElement(), parent);
    UIFlowElement* element = made.GetComponent<UIFlowElement>();
    if (!element) {
        engine::Object::Destroy(&made);
        throw std::runtime_error(
            fmt::format("the screen {} has no UIFlowElement", config.UIFlowElement()));
    }
    config.SetInstantiatedElement(element);
    return element;
}

void UIFlowPool::Dispatch(UIConfig& config, InstantiateState state) {
    if (!_eventBusScriptable) return;
    InstantiateUIElementEvent event;
    event.config = &config;
    event.instantiateState = state;
    _eventBusScriptable->GetEventBus().DispatchEvent(event);
}

engine::Task<UIFlowElement*> UIFlowPool::AsyncInstantiateUIFlowElement(
    engine::Ref<UIConfig> config, engine::Ref<engine::Transform> parent) {
    // Without an address the clone is made at once and no instantiate events are sent.
    if (config->UiFlowElementAddress().empty()) co_return CloneDirect(*config, parent.Get());
    Dispatch(*config, InstantiateState::START);
    engine::Ref<engine::SceneObject> made;
    try {
        made =
            co_await engine::Addressables::InstantiateAsync(config->UiFlowElementAddress(), parent);
    } catch (const std::exception&) {
        // A throw becomes a null result, so both kinds of failure take the same path below: an
        // ERROR event, a log line and null, with no attempt at a direct clone.
        made = nullptr;
    }
    if (!config) co_return nullptr;
    if (!made) {
        Dispatch(*config, InstantiateState::ERROR);
        pellwick::logging::ZemLog::Error(LogEmitterId,
                                         "failed to load addressable for config " + config->Name());
        co_return nullptr;
    }
    UIFlowElement* element = made->GetComponent<UIFlowElement>();
    if (!element) {
        pellwick::logging::ZemLog::Error(
            LogEmitterId,
            "Error: the screen at " + config->UiFlowElementAddress() + " has no UIFlowElement");
        // The instance is handed back before the fallback, so it does not stay in the scene beside
        // the clone.
        engine::Addressables::ReleaseInstance(*made);
        co_return CloneDirect(*config, parent.Get());
    }
    // UnRegister needs this entry to release the instance. It is written before the COMPLETED
    // event, so a listener that unregisters the element at once still finds it.
    _uiFlowElementToAddressable[element] = made;
    Dispatch(*config, InstantiateState::COMPLETED);
    co_return element;
}

// An unknown id is logged and ends the call, so the ids after it are not loaded.
engine::Task<void> UIFlowPool::AsyncLoadStartupConfigs(std::vector<UIIds> uiIdsToLoadAtStartup) {
    std::vector<engine::Task<UIFlowElement*>> started;
    for (UIIds id : uiIdsToLoadAtStartup) {
        UIConfig* config = nullptr;
        if (!UIFlowManager::TryGetConfig(id, config)) {
            pellwick::logging::ZemLog::Error(
                LogEmitterId, fmt::format("config not found for tag {}", NameOf(id)));
            co_return;
        }
        started.push_back(AsyncGetUIFlowElement(engine::Ref<UIConfig>(config)));
    }
    // The loads were all started above, so address loads overlap: three that take 1, 2 and 3
    // seconds finish in about 3, not 6.
    for (const engine::Task<UIFlowElement*>& task : started) co_await task;
}

REGISTER_TYPE(InstantiateState) {
    type.Value("START", InstantiateState::START);
    type.Value("COMPLETED", InstantiateState::COMPLETED);
    type.Value("ERROR", InstantiateState::ERROR);
}

// The bus is optional here, which matches the null check in Dispatch: without one, screens are
// still made but nothing is announced.
REGISTER_TYPE(UIFlowPool, engine::Object) {
    type.Field("_eventBusScriptable", &UIFlowPool::_eventBusScriptable, engine::Optional);
}

}  // namespace game::uiflow
