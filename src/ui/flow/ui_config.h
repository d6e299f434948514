#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_ids.h"

namespace game::uiflow {

class UIConfigsSet;
class UIFlowElement;
class UILayersSet;

/// One drawing layer: how it keeps its screens and where it draws. A data asset.
class UILayer : public engine::Object {
public:
    OpenType openType = OpenType::STACK;
    int layerIndex = 0;
    UILayerIds id = UILayerIds::None;

    UILayerIds Id() const { return id; }
    /// Same object, or the same run-time type and id.
    bool Equals(const UILayer* other) const;
    size_t Hash() const;

private:
    REFLECT(UILayer);
    engine::Ref<UILayersSet> _uiLayersSet;
};

/// Compares layers by type and id, for the manager's per-layer tables.
struct UILayerComparer {
    bool operator()(const UILayer* a, const UILayer* b) const;  // strict order by id
    static bool Same(const UILayer* a, const UILayer* b);
};

/// One screen: its id and layer, the screens opened with it, where its template comes from,
/// what its close does, how analytics and the back key treat it, and its flow state. A data
/// asset; the state, instance and index are run-time values of the manager and the pool.
class UIConfig : public engine::Object {
public:
    enum class CloseStrategy : int32_t { DEFAULT = -1, KEEP = 0, DESTROY = 1, DESACTIVATE = 2 };
    enum class AnalyticsType : int32_t { Action = 0, Information = 1, Redirection = 2 };
    enum class BackKeyBehavior : int32_t {
        None = 0,
        Close = 1,
        CloseAndOpen = 2,
        Open = 3,
        ClickCloseButton = 4
    };
    enum class StateEnum : int32_t { LOADING = 0, LOADED = 1, OPENED = 2, CLOSED = 3 };

    StateEnum State() const { return _state; }
    void SetState(StateEnum state) { _state = state; }
    UILayer* Layer() const { return _layer.Get(); }
    UIIds Id() const { return id; }
    /// The prefab address of the template cloned directly; empty for a screen without instance.
    const std::string& UIFlowElement() const { return _uiFlowElement; }
    void SetUIFlowElement(std::string address) { _uiFlowElement = std::move(address); }
    const std::string& UiFlowElementAddress() const { return _uiFlowElementAddress; }
    void SetUiFlowElementAddress(std::string address) {
        _uiFlowElementAddress = std::move(address);
    }
    int Index() const { return _index; }
    void SetIndex(int index) { _index = index; }
    const std::vector<engine::Ref<UIConfig>>& LinkedConfigs() const { return _linkedConfigs; }
    CloseStrategy CloseStrategyEnum() const { return _closeStrategy; }
    AnalyticsType AnalyticsTypeEnum() const { return _analyticsType; }
    BackKeyBehavior BackKeyBehaviorEnum() const { return _backKeyBehavior; }
    UIConfig* ConfigToOpenOnBackKey() const { return _configToOpenOnBackKey.Get(); }
    uiflow::UIFlowElement* InstantiatedElement() const;
    void SetInstantiatedElement(uiflow::UIFlowElement* element);

    bool Opened() const { return _state == StateEnum::OPENED; }
    bool ShouldCloseOnBackKey() const {
        return _backKeyBehavior == BackKeyBehavior::Close ||
               _backKeyBehavior == BackKeyBehavior::CloseAndOpen;
    }
    bool ShouldOpenOnBackKey() const {
        return _backKeyBehavior == BackKeyBehavior::CloseAndOpen ||
               _backKeyBehavior == BackKeyBehavior::Open;
    }
    bool DisplayConfigToOpenOnBackKey() const { return ShouldOpenOnBackKey(); }

    /// Same object only (two assets are two configs even with one id).
    bool Equals(const UIConfig* other) const;
    size_t Hash() const;

    /// Authoring and tests: a config made in code.
    void Setup(UIIds configId, UILayer* layer, std::string element = {}, std::string address = {});
    void SetLinkedConfigs(std::vector<engine::Ref<UIConfig>> linked) {
        _linkedConfigs = std::move(linked);
    }
    void SetCloseStrategy(CloseStrategy strategy) { _closeStrategy = strategy; }
    void SetBackKey(BackKeyBehavior behavior, UIConfig* toOpen = nullptr);
    void SetAnalyticsType(AnalyticsType type) { _analyticsType = type; }

private:
    REFLECT(UIConfig);

    engine::Ref<UILayer> _layer;
    std::vector<engine::Ref<UIConfig>> _linkedConfigs;
    std::string _uiFlowElement;
    std::string _uiFlowElementAddress;
    UIIds id = UIIds::None;
    CloseStrategy _closeStrategy = CloseStrategy::KEEP;
    AnalyticsType _analyticsType = AnalyticsType::Action;
    BackKeyBehavior _backKeyBehavior = BackKeyBehavior::None;
    engine::Ref<UIConfig> _configToOpenOnBackKey;
    engine::Ref<UIConfigsSet> _uiConfigsSet;
    StateEnum _state = StateEnum::CLOSED;
    engine::Ref<uiflow::UIFlowElement> _instantiatedElement;
    int _index = 0;
};

/// Compares configs by type and id, for the manager's listener tables.
struct UIConfigComparer {
    bool operator()(const UIConfig* a, const UIConfig* b) const;  // strict order by id
    static bool Same(const UIConfig* a, const UIConfig* b);
};

/// Every screen config, by id. A data asset. Besides the configs it lists, it takes every config
/// of its folder, in path order, so that a feature declares a screen by adding its config to
/// assets/<feature>/resources/UIFlow/Configs/ and edits no list.
class UIConfigsSet : public engine::Object {
public:
    /// Takes in the configs of the folder that are not listed, indexes the folder's and then
    /// the listed ones by id, and registers with the manager. A later config wins an id: a
    /// listed one replaces one of the folder, as a test's screen does. Two configs of the folder
    /// with one id are an error that names the id and both; so is a config without an id.
    void Init();
    bool TryGetUIConfig(UIIds id, UIConfig*& config) const;
    /// Every config back to CLOSED.
    void ResetAllConfigs();
    /// The listed configs.
    const std::vector<engine::Ref<UIConfig>>& UIConfigs() const { return _uiConfigs; }
    /// The folder's configs that are not listed, in path order, then the listed ones.
    std::vector<engine::Ref<UIConfig>> AllConfigs() const;
    void SetUIConfigs(std::vector<engine::Ref<UIConfig>> configs) {
        _uiConfigs = std::move(configs);
    }

    /// The folder whose configs join the list, "UIFlow/Configs" for the game; none when empty.
    std::string _configsFolder;

private:
    REFLECT(UIConfigsSet);
    std::vector<engine::Ref<UIConfig>> _uiConfigs;
    std::vector<engine::Ref<UIConfig>> _folderConfigs;
    std::map<UIIds, engine::Ref<UIConfig>> _tagToConfig;
};

/// Every layer, bottom to top, by id. A data asset.
class UILayersSet : public engine::Object {
public:
    void Init();
    const std::vector<engine::Ref<UILayer>>& uILayers() const { return _uiLayers; }
    bool TryGetLayer(UILayerIds id, UILayer*& layer) const;
    void SetUILayers(std::vector<engine::Ref<UILayer>> layers) { _uiLayers = std::move(layers); }

private:
    REFLECT(UILayersSet);
    std::vector<engine::Ref<UILayer>> _uiLayers;
    std::map<UILayerIds, engine::Ref<UILayer>> _layerIdToLayer;
};

}  // namespace game::uiflow
