#include "ui/flow/ui_config.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::uiflow {

bool UILayer::Equals(const UILayer* other) const {
    if (!other) return false;
    return other == this;
}

size_t UILayer::Hash() const {
    return static_cast<size_t>(static_cast<int32_t>(id)) ^ (std::hash<const void*>()(this) * 397);
}

bool UILayerComparer::Same(const UILayer* a, const UILayer* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return &a->GetType() == &b->GetType() && a->id == b->id;
}

bool UILayerComparer::operator()(const UILayer* a, const UILayer* b) const {
    return static_cast<int32_t>(a->id) < static_cast<int32_t>(b->id);
}

bool UIConfig::Equals(const UIConfig* other) const {
    if (!other) return false;
    return other == this;
}

size_t UIConfig::Hash() const {
    return static_cast<size_t>(static_cast<int32_t>(id)) ^ (std::hash<const void*>()(this) * 397);
}

uiflow::UIFlowElement* UIConfig::InstantiatedElement() const { return _instantiatedElement.Get(); }
void UIConfig::SetInstantiatedElement(uiflow::UIFlowElement* element) {
    _instantiatedElement = element;
}

void UIConfig::Setup(UIIds configId, UILayer* layer, std::string element, std::string address) {
    id = configId;
    _layer = layer;
    _uiFlowElement = std::move(element);
    _uiFlowElementAddress = std::move(address);
}

void UIConfig::SetBackKey(BackKeyBehavior behavior, UIConfig* toOpen) {
    _backKeyBehavior = behavior;
    _configToOpenOnBackKey = toOpen;
}

bool UIConfigComparer::Same(const UIConfig* a, const UIConfig* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return &a->GetType() == &b->GetType() && a->Id() == b->Id();
}

bool UIConfigComparer::operator()(const UIConfig* a, const UIConfig* b) const {
    return static_cast<int32_t>(a->Id()) < static_cast<int32_t>(b->Id());
}

void UIConfigsSet::Init() {
    _folderConfigs.clear();
    if (!_configsFolder.empty()) {
        for (engine::Object* found :
             engine::Resources::LoadAll(_configsFolder, engine::TypeOf<UIConfig>())) {
            auto* config = dynamic_cast<UIConfig*>(found);
            const bool listed =
                std::any_of(_uiConfigs.begin(), _uiConfigs.end(),
                            [config](const auto& entry) { return entry.Get() == config; });
            if (config && !listed) _folderConfigs.emplace_back(config);
        }
    }
    _tagToConfig.clear();
    for (const engine::Ref<UIConfig>& config : _folderConfigs) {
        if (config->Id() == UIIds::None) {
            engine::Log::Error(fmt::format("the screen config {} has no id", config->Name()),
                               "UIConfigsSet");
            continue;
        }
        engine::Ref<UIConfig>& slot = _tagToConfig[config->Id()];
        if (slot) {
            engine::Log::Error(fmt::format("the screen id {} is declared twice, by {} and by {}",
                                           NameOf(config->Id()), slot->Name(), config->Name()),
                               "UIConfigsSet");
        }
        slot = config;
    }
    for (const engine::Ref<UIConfig>& config : _uiConfigs) {
        if (config) _tagToConfig[config->Id()] = config;
    }
    UIFlowManager::Register(*this);
}

std::vector<engine::Ref<UIConfig>> UIConfigsSet::AllConfigs() const {
    std::vector<engine::Ref<UIConfig>> all = _folderConfigs;
    all.insert(all.end(), _uiConfigs.begin(), _uiConfigs.end());
    return all;
}

bool UIConfigsSet::TryGetUIConfig(UIIds id, UIConfig*& config) const {
    auto found = _tagToConfig.find(id);
    config = found == _tagToConfig.end() ? nullptr : found->second.Get();
    return config != nullptr;
}

void UIConfigsSet::ResetAllConfigs() {
    for (const engine::Ref<UIConfig>& config : AllConfigs()) {
        if (config) config->SetState(UIConfig::StateEnum::CLOSED);
    }
}

void UILayersSet::Init() {
    _layerIdToLayer.clear();
    for (const engine::Ref<UILayer>& layer : _uiLayers) {
        if (layer) _layerIdToLayer[layer->id] = layer;
    }
    UIFlowManager::Register(*this);
}

bool UILayersSet::TryGetLayer(UILayerIds id, UILayer*& layer) const {
    auto found = _layerIdToLayer.find(id);
    layer = found == _layerIdToLayer.end() ? nullptr : found->second.Get();
    return layer != nullptr;
}

REGISTER_TYPE(UIConfig::CloseStrategy) {
    type.Value("DEFAULT", UIConfig::CloseStrategy::DEFAULT);
    type.Value("KEEP", UIConfig::CloseStrategy::KEEP);
    type.Value("DESTROY", UIConfig::CloseStrategy::DESTROY);
    type.Value("DESACTIVATE", UIConfig::CloseStrategy::DESACTIVATE);
}

REGISTER_TYPE(UIConfig::AnalyticsType) {
    type.Value("Action", UIConfig::AnalyticsType::Action);
    type.Value("Information", UIConfig::AnalyticsType::Information);
    type.Value("Redirection", UIConfig::AnalyticsType::Redirection);
}

REGISTER_TYPE(UIConfig::BackKeyBehavior) {
    type.Value("None", UIConfig::BackKeyBehavior::None);
    type.Value("Close", UIConfig::BackKeyBehavior::Close);
    type.Value("CloseAndOpen", UIConfig::BackKeyBehavior::CloseAndOpen);
    type.Value("Open", UIConfig::BackKeyBehavior::Open);
    type.Value("ClickCloseButton", UIConfig::BackKeyBehavior::ClickCloseButton);
}

REGISTER_TYPE(UIConfig::StateEnum) {
    type.Value("LOADING", UIConfig::StateEnum::LOADING);
    type.Value("LOADED", UIConfig::StateEnum::LOADED);
    type.Value("OPENED", UIConfig::StateEnum::OPENED);
    type.Value("CLOSED", UIConfig::StateEnum::CLOSED);
}

REGISTER_TYPE(UILayer, engine::Object) {
    type.Field("openType", &UILayer::openType);
    type.Field("layerIndex", &UILayer::layerIndex);
    type.Field("id", &UILayer::id);
    type.Field("_uiLayersSet", &UILayer::_uiLayersSet, engine::FieldFlags::Optional);
}

REGISTER_TYPE(UIConfig, engine::Object) {
    type.Field("_layer", &UIConfig::_layer);
    type.Field("_linkedConfigs", &UIConfig::_linkedConfigs, engine::FieldFlags::Optional);
    type.Field("_uiFlowElement", &UIConfig::_uiFlowElement, engine::FieldFlags::Optional);
    type.Field("_uiFlowElementAddress", &UIConfig::_uiFlowElementAddress,
               engine::FieldFlags::Optional);
    type.Field("id", &UIConfig::id);
    type.Field("_closeStrategy", &UIConfig::_closeStrategy, engine::FieldFlags::Optional);
    type.Field("_analyticsType", &UIConfig::_analyticsType, engine::FieldFlags::Optional);
    type.Field("_backKeyBehavior", &UIConfig::_backKeyBehavior, engine::FieldFlags::Optional);
    type.Field("_configToOpenOnBackKey", &UIConfig::_configToOpenOnBackKey,
               engine::FieldFlags::Optional);
}

REGISTER_TYPE(UIConfigsSet, engine::Object) {
    type.Field("_uiConfigs", &UIConfigsSet::_uiConfigs, engine::FieldFlags::Optional);
    type.Field("_configsFolder", &UIConfigsSet::_configsFolder, engine::FieldFlags::Optional);
}

REGISTER_TYPE(UILayersSet, engine::Object) { type.Field("_uiLayers", &UILayersSet::_uiLayers); }

}  // namespace game::uiflow
