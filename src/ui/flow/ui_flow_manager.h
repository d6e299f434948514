#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/callback.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_reference.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_config.h"

namespace game::uiflow {

/// A component kind named in data ("Text") that closed screens switch off; resolved when read.
struct BehaviourType {
    std::string typeName;
    const engine::TypeInfo* _type = nullptr;

    const engine::TypeInfo* type() const { return _type; }
    operator const engine::TypeInfo*() const { return _type; }
    void Resolve();
};

/// Analytics parameters of an open: text keys to any value, or none at all.
using AnalyticsMap = std::map<std::string, std::any>;
using AnalyticsParams = std::shared_ptr<AnalyticsMap>;

/// One entry of a layer's open list.
struct ConfigOpenDescriptor {
    engine::Ref<UIConfig> config;
    Payload payload;
};

using CallbackDelegate = engine::Callback<void(const Payload&)>;
using AddAnalyticsDelegate = engine::Callback<AnalyticsParams(const Payload&)>;

/// A listener and its priority; higher priorities run first.
class CallbackDelegatePriority {
public:
    CallbackDelegatePriority(int priority, CallbackDelegate callback)
        : _priority(priority), _callback(std::move(callback)) {}
    int Priority() const { return _priority; }
    const CallbackDelegate& Callback() const { return _callback; }
    void SetPriority(int priority) { _priority = priority; }
    int CompareTo(const CallbackDelegatePriority& other) const {
        return -(_priority < other._priority ? -1 : _priority > other._priority ? 1 : 0);
    }

private:
    int _priority;
    CallbackDelegate _callback;
};

/// The listeners of one screen and state, kept sorted, with the reused dispatch snapshot.
struct Callbacks {
    std::vector<CallbackDelegatePriority> callbacks;
    std::vector<CallbackDelegatePriority> callbacksClone;
    /// While a dispatch runs through the snapshot.
    bool dispatching = false;
    Callbacks() { callbacksClone.reserve(100); }
};

/// One of the flow's three events (load, open, close): the screen's config, the payload, the
/// merged analytics parameters and, for a close, how it closes. Each callback names its owner.
using UIConfigEvent =
    engine::Signal<UIConfig&, const Payload&, const AnalyticsParams&, UIConfig::CloseStrategy>;

/// The game's one navigation service: every screen is opened, stacked, queued, replaced,
/// updated and closed here by id, on its layer. It never touches a screen object; the pool and
/// the screen elements act on its load, open and close events. Main thread only.
class UIFlowManager : public engine::Object {
public:
    enum class State : int32_t { Open = 0, Close = 1, Update = 2, Focus = 3 };

    // Opening and closing.
    static void OpenElement(UIIds id, Payload payload = {},
                            OpenType overrideOpenType = OpenType::DEFAULT,
                            AnalyticsParams additionalAnalytics = {});
    static void OpenElement(UIConfig& config, Payload payload = {},
                            OpenType overrideOpenType = OpenType::DEFAULT,
                            AnalyticsParams additionalAnalytics = {});
    static engine::Task<void> AsyncOpenElement(UIConfig& config, Payload payload,
                                               OpenType overrideOpenType,
                                               AnalyticsParams additionalAnalytics);
    static void CloseElement(
        UIIds id, Payload payload = {}, bool removeAllElementsOnLayer = false,
        UIConfig::CloseStrategy closeStrategy = UIConfig::CloseStrategy::DEFAULT);
    static void CloseElement(
        UIConfig& config, Payload payload = {},
        UIConfig::CloseStrategy closeStrategy = UIConfig::CloseStrategy::DEFAULT);

    // Listeners and analytics providers.
    static void AddListener(State state, UIIds id, CallbackDelegate callback, int priority = 0);
    static void AddListener(State state, UIConfig& config, CallbackDelegate callback,
                            int priority = 0);
    static void RemoveListener(State state, UIIds id, const CallbackDelegate& callback);
    static void RemoveListener(State state, UIConfig& config, const CallbackDelegate& callback);
    static void AddCustomAnalyticsMethod(State state, UIIds id, AddAnalyticsDelegate callback);
    static void AddCustomAnalyticsMethod(State state, UIConfig& config,
                                         AddAnalyticsDelegate callback);
    static void RemoveCustomAnalyticsMethod(State state, UIIds id,
                                            const AddAnalyticsDelegate& callback);
    static void RemoveCustomAnalyticsMethod(State state, UIConfig& config,
                                            const AddAnalyticsDelegate& callback);
    static UIConfigEvent& loadEvent();
    static UIConfigEvent& openEvent();
    static UIConfigEvent& closeEvent();

    // Queries.
    static bool TryGetConfig(UIIds id, UIConfig*& config);
    static bool TryGetLayer(UILayerIds id, UILayer*& layer);
    static bool IsOpened(UIIds id);
    static bool IsClosed(UIIds id);
    static bool TryGetCurrentlyDisplayedConfig(UILayerIds id, UIConfig*& config);
    static bool TryGetCurrentlyDisplayedConfig(UILayer& layer, UIConfig*& config);
    static bool TryGetCurrentlyDisplayedConfig(UILayerIds id, ConfigOpenDescriptor& descriptor);
    static bool TryGetCurrentlyDisplayedConfig(UILayer& layer, ConfigOpenDescriptor& descriptor);
    static bool TryGetLastClosedConfig(UILayerIds id, ConfigOpenDescriptor& descriptor);
    static bool TryGetLastClosedConfig(UILayer& layer, ConfigOpenDescriptor& descriptor);
    static bool TryGetLastClosedConfig(UILayerIds id, UIConfig*& config);
    static bool TryGetLastClosedConfig(UILayer& layer, UIConfig*& config);
    static void SetLastClosedConfig(UILayerIds layerId, UIIds configId, Payload payload);
    static void SetLastClosedConfig(UILayerIds layerId, UIConfig& config, Payload payload);
    static bool TryUpdatePayloadForOpenedConfig(UILayerIds id, Payload payload);
    static bool TryUpdatePayloadForOpenedConfig(UILayer& layer, Payload payload);
    static UIConfig* GetOpenedConfigOnLayer(UILayerIds id);
    static UIConfig* GetOpenedConfigOnLayer(UILayer& layer);
    static bool HasOpenedConfigOnLayer(UILayerIds id) {
        return GetOpenedConfigOnLayer(id) != nullptr;
    }
    static bool HasOpenedConfigOnLayer(UILayer& layer) {
        return GetOpenedConfigOnLayer(layer) != nullptr;
    }
    static bool TryGetConfigByStateOnLayer(UILayer& layer, UIConfig::StateEnum state,
                                           UIConfig*& config);
    static bool TryGetLoadingConfigOnLayer(UILayer& layer, UIConfig*& config);
    static bool TryGetOpeningConfigOnLayer(UILayer& layer, UIConfig*& config);
    static bool TryGetConfigsOnLayer(UIIds id, std::vector<ConfigOpenDescriptor>*& list);
    static bool TryGetConfigsOnLayer(UIConfig& config, std::vector<ConfigOpenDescriptor>*& list);
    static int GetStackedElementsCount(UILayerIds id);
    static int GetStackedElementsCount(UILayer& layer);
    static OpenType GetOpenType(UIConfig& config, bool removeOverridenIfNeeded);

    // List maintenance without events.
    static void RemoveElement(UIIds id);
    static void RemoveElement(UIConfig& config);
    static void RemoveAllElementsOnLayer(UILayerIds id);
    static void RemoveAllElementsOnLayer(UILayer& layer);

    // Registration, back key and reload.
    static void Register(UIConfigsSet& set);
    static void Register(UILayersSet& set);
    static UIConfigsSet* ConfigsSet();
    static UILayersSet* LayersSet();
    static void RegisterBackKeyElement(UIConfig& config);
    static void UnRegisterBackKeyElement(UIConfig& config);
    static UIConfig* LastBackKeyElement();
    static void UnregisterLastBackKeyElement();
    static void SetBackKeyActive(const engine::Object* owner, bool shouldHandleKey);
    static bool CanHandleKey();
    /// What the back key does to the top back-key screen.
    static void HandleBackKey();
    static void Reload();
    /// Forgets everything, the registered sets and event handlers too (tests and a new run).
    static void ResetStatics();

    static std::vector<BehaviourType>& deactivableBehaviours();

private:
    REFLECT(UIFlowManager);

    struct LayerLess {
        bool operator()(const engine::Ref<UILayer>& a, const engine::Ref<UILayer>& b) const {
            return static_cast<int32_t>(a->id) < static_cast<int32_t>(b->id);
        }
    };
    struct ConfigLess {
        bool operator()(const engine::Ref<UIConfig>& a, const engine::Ref<UIConfig>& b) const {
            return static_cast<int32_t>(a->Id()) < static_cast<int32_t>(b->Id());
        }
    };

    static UIFlowManager& Self();
    engine::Task<void> RunOpen(engine::Ref<UIConfig> config, Payload payload,
                               OpenType overrideOpenType, AnalyticsParams additionalAnalytics);
    engine::Task<void> LoadConfig(engine::Ref<UIConfig> config);
    engine::Task<void> AwaitLoaded(engine::Ref<UIConfig> config);
    /// A stacked screen opened by the Close listeners of the screen right over it, while that
    /// screen closes (by its own close, or as another screen covers it), keeps its one entry:
    /// the entry takes `payload`, and the close under way brings the screen back (or the screen
    /// opening over both covers it). False, doing nothing, otherwise.
    bool ReturnsInItsEntry(const UILayer& layer, UIConfig& config, const Payload& payload);
    bool TriggerOpen(UIConfig& config, const Payload& payload, const AnalyticsParams& analytics);
    void TriggerClose(UIConfig& config, const Payload& payload, UIConfig* toOpenConfig,
                      UILayer* specificLayer, UIConfig::CloseStrategy strategy);
    void Dispatch(State state, UIConfig& config, const Payload& payload);
    AnalyticsParams MergeAnalytics(State state, UIConfig& config, const Payload& payload,
                                   const AnalyticsParams& additional);
    std::vector<ConfigOpenDescriptor>* ListOf(const UILayer& layer);
    /// Makes the lists of the layer and of every layer of the registered set that has none.
    void MakeLists(UILayer& layer);
    void Append(std::vector<ConfigOpenDescriptor>& list, ConfigOpenDescriptor entry);
    bool RemoveEntry(std::vector<ConfigOpenDescriptor>& list, UIConfig& config);
    void RemoveEntryAt(std::vector<ConfigOpenDescriptor>& list, int at);
    void SetConfigOpenDescriptor(std::vector<ConfigOpenDescriptor>& list, int position,
                                 ConfigOpenDescriptor entry);
    void FocusStep(UILayer& layer);

    std::map<engine::Ref<UILayer>, std::vector<ConfigOpenDescriptor>, LayerLess> _layers;
    engine::Ref<UIConfigsSet> _configsSet;
    engine::Ref<UILayersSet> _layersSet;
    std::map<State, std::map<engine::Ref<UIConfig>, std::shared_ptr<Callbacks>, ConfigLess>>
        _uiConfigListeners;
    std::map<State, std::map<engine::Ref<UIConfig>, std::vector<AddAnalyticsDelegate>, ConfigLess>>
        _customAnalyticsListeners;
    std::map<engine::Ref<UILayer>, ConfigOpenDescriptor, LayerLess> _lastClosedConfigs;
    std::vector<engine::Ref<UIConfig>> _backKeyElements;
    std::map<const UIConfig*, OpenType> _overridenOpenTypes;
    std::vector<engine::ObjectHandle> _objectOpposingToKeyHandling;
    UIConfigEvent _loadEvent, _openEvent, _closeEvent;
    std::vector<BehaviourType> _deactivableBehaviours;
    // Set while a screen's Open listeners run; a close of that screen from inside them ends its
    // open.
    const UIConfig* _opening = nullptr;
    bool _closedWhileOpening = false;
    // Set while a screen's Close listeners run, in its own close or as a screen covers it.
    const UIConfig* _closing = nullptr;
};

}  // namespace game::uiflow
