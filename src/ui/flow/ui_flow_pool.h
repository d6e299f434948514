#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "core/events/event_bus_scriptable.h"
#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {
class EventBusScriptable;
}

namespace game::uiflow {

class UIFlowElement;

enum class InstantiateState : int32_t { START = 0, COMPLETED = 1, ERROR = 2 };

/// On the game-wide bus while a screen is made from its address.
struct InstantiateUIElementEvent : events::IEvent {
    engine::Ref<UIConfig> config;
    InstantiateState instantiateState = InstantiateState::START;
};

/// Makes each screen's instance once, under one container per layer, and shows and hides it as
/// the flow opens and closes it. A data asset.
class UIFlowPool : public engine::Object {
public:
    static constexpr const char* LogEmitterId = "UIFlowPool";

    /// Forgets every instance and subscribes once to the flow's three events.
    void Init();
    void SetUiFlowParent(engine::Transform* parent) { _uiFlowParent = parent; }
    void SetEventBus(events::EventBusScriptable* bus) { _eventBusScriptable = bus; }
    void Register(UIFlowElement& element);
    void UnRegister(UIFlowElement& element);
    /// The instance held for a config, if any.
    UIFlowElement* ElementOf(const UIConfig& config) const;
    engine::Transform* ContainerOf(const UILayer& layer) const;

    engine::Task<UIFlowElement*> AsyncGetUIFlowElement(engine::Ref<UIConfig> config);
    engine::Task<void> AsyncLoadStartupConfigs(std::vector<UIIds> uiIdsToLoadAtStartup);

private:
    REFLECT(UIFlowPool);

    void OnLoad(UIConfig& config, const Payload&, const AnalyticsParams&, UIConfig::CloseStrategy);
    void OnOpen(UIConfig& config, const Payload&, const AnalyticsParams&, UIConfig::CloseStrategy);
    void OnClose(UIConfig& config, const Payload&, const AnalyticsParams&,
                 UIConfig::CloseStrategy strategy);
    engine::Task<void> AsyncLoadElement(engine::Ref<UIConfig> config);
    engine::Task<UIFlowElement*> AsyncInstantiateUIFlowElement(
        engine::Ref<UIConfig> config, engine::Ref<engine::Transform> parent);
    UIFlowElement* CloneDirect(UIConfig& config, engine::Transform* parent);
    void Dispatch(UIConfig& config, InstantiateState state);

    engine::Ref<events::EventBusScriptable> _eventBusScriptable;
    std::map<const UIConfig*, engine::Ref<UIFlowElement>> _configToElement;
    std::map<UILayerIds, engine::Ref<engine::Transform>> _layerToTransform;
    std::map<const UIFlowElement*, engine::Ref<engine::SceneObject>> _uiFlowElementToAddressable;
    // Loads still running, so that a second open of the same screen awaits the first.
    std::map<const UIConfig*, engine::Task<UIFlowElement*>> _loading;
    engine::Ref<engine::Transform> _uiFlowParent;
};

}  // namespace game::uiflow
