/*
 * Ties widgets to the life of a screen, and holds the game's click handling, its first-screen
 * check and the name lists of screen elements. A widget links itself in Awake; from then on the
 * screen's open event runs through OpenWith and OnOpen to Open, and its close event through
 * OnClose to Close. Enabling and disabling the object lead to Open and Close as well, so _isOpen
 * guards against opening twice. The registrations at the end give the engine the names of the
 * types and fields.
 */
#include "ui/flow/components/ui_flow_component.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::uiflow {

// ---- UIFlowComponent -------------------------------------------------------------------------

void UIFlowComponent::Awake() { LinkBehaviourToUIElement(); }

void UIFlowComponent::LinkBehaviourToUIElement() {
    // Without a linked screen nothing is registered, and OnEnable does not open the widget either.
    if (_isLinked || !_linkedConfig) return;
    UIConfig& config = *_linkedConfig;
    UIFlowManager::AddListener(
        UIFlowManager::State::Open, config,
        CallbackDelegate(this, "open", [this](const Payload& payload) { OpenWith(payload); }));
    // This catch-up calls the OnOpen without a payload, so an override of the payload one does not
    // run here. It happens inside Awake: a derived Awake must prepare what its OnOpen needs before
    // it calls the base.
    if (config.State() == UIConfig::StateEnum::OPENED) OnOpen();
    UIFlowManager::AddListener(
        UIFlowManager::State::Close, config,
        CallbackDelegate(this, "close", [this](const Payload& payload) { OnClose(payload); }));
    _isLinked = true;
}

void UIFlowComponent::OnDestroy() {
    if (!_linkedConfig) return;
    UIConfig& config = *_linkedConfig;
    // The names must match those given in LinkBehaviourToUIElement: the listener is identified by
    // its owner and key, as a lambda cannot be compared.
    UIFlowManager::RemoveListener(UIFlowManager::State::Open, config,
                                  CallbackDelegate::Named(this, engine::CallbackKey("open")));
    UIFlowManager::RemoveListener(UIFlowManager::State::Close, config,
                                  CallbackDelegate::Named(this, engine::CallbackKey("close")));
}

void UIFlowComponent::OpenWith(const Payload& payload) {
    _opening = true;
    _enabledWhileOpening = false;
    OnOpen(payload);
    _opening = false;
    if (_enabledWhileOpening) Open();
}

void UIFlowComponent::OnEnable() {
    if (!_isLinked || !_linkedConfig || _linkedConfig->State() != UIConfig::StateEnum::OPENED)
        return;
    // Shown by its own open: its updates wait until that open has built what they read.
    if (_opening) {
        _enabledWhileOpening = true;
        return;
    }
    Open();
}

// A screen that closes and then hides its object brings OnClose twice, so overrides must bear a
// second call.
void UIFlowComponent::OnDisable() { OnClose(); }

void UIFlowComponent::OnOpen(const Payload&) { OnOpen(); }
void UIFlowComponent::OnClose(const Payload&) { OnClose(); }
void UIFlowComponent::OnOpen() { Open(); }
void UIFlowComponent::OnClose() { Close(); }

void UIFlowComponent::Open() {
    // An inactive object is not opened now; OnEnable calls again once it is shown.
    if (_isOpen || !GetSceneObject().ActiveInHierarchy()) return;
    // Set before the routine starts, as its loop ends when the flag is down.
    _isOpen = true;
    if (hasUpdate) UpdateRoutine();
}

void UIFlowComponent::Close() {
    _isOpen = false;
    StopRoutines();
}

// OnUpdate comes first and the wait after it. An _updateDelay of 0.5 gives about two updates a
// second, 0 or less gives one a frame, and a change takes effect from the next wait.
engine::Routine UIFlowComponent::UpdateRoutine() {
    while (_isOpen) {
        OnUpdate();
        if (_updateDelay > 0) {
            co_await engine::WaitSeconds(std::chrono::duration<double>(_updateDelay));
        } else {
            co_await engine::NextFrame{};
        }
    }
}

std::vector<engine::Ref<engine::ui::Button>> UIFlowComponent::CloseButtons() const {
    if (!uiFlowElement) return {};
    return uiFlowElement->CloseButtons();
}

// ---- UIFlowButton ----------------------------------------------------------------------------

void UIFlowButton::OnPointerClick(const engine::ui::PointerEvent& event) {
    // The click takes effect before the time check, which only decides what is logged. With
    // buttonTimer 0.1, clicks at 1.00, 1.06 and 1.11 are accepted, logged, accepted: the logged
    // one does not move _lastClickTime, so the third is measured from 1.00.
    Button::OnPointerClick(event);
    const float now = static_cast<float>(engine::Clock::Time());
    if (now - _lastClickTime >= buttonTimer) {
        _lastClickTime = now;
    } else {
        engine::Log::Info("<b>[UIFlow]</b> UIFlowButton : " + GetSceneObject().Name() +
                          " clicked on button too fast ! ");
    }
    if (!audioClip.IsValid()) return;
    SoundManager* sounds = RunningManager<SoundManager>();
    if (!sounds) return;
    if (clipType == ClipType::Default) {
        sounds->PlaySfx(audioClip, SfxTag::UI);
    } else {
        sounds->PlaySfxInSoundPool(poolClipId, SfxTag::UI, -1);
    }
}

// ---- QuorvaneUIBootstrap ---------------------------------------------------------------------

void QuorvaneUIBootstrap::OpenInitialConfig() {
    // Empty entries are skipped, and an empty list opens at once. One locked condition ends the
    // call with no later attempt, so opening then takes another call.
    for (const engine::Ref<UICondition>& condition : _initialUIConditions) {
        if (condition && !condition->IsUnlocked()) return;
    }
    UIBoostrap::OpenInitialConfig();
}

// ---- UIFlowElementReferencer -----------------------------------------------------------------

bool IntStringListDictionary::ContainsKey(int32_t key) const {
    return std::any_of(dictionary.begin(), dictionary.end(),
                       [key](const IntStringList& entry) { return entry.key == key; });
}

IntStringList& IntStringListDictionary::GetLayer(int32_t key) {
    // Adding the missing layer first makes sure the search below finds an entry. The reference
    // points into the vector, so a later Add can leave it dangling.
    if (!ContainsKey(key)) Add(key);
    return *std::find_if(dictionary.begin(), dictionary.end(),
                         [key](const IntStringList& entry) { return entry.key == key; });
}

void IntStringListDictionary::Add(int32_t key, std::vector<std::string> list) {
    dictionary.push_back({key, std::move(list)});
}

UIFlowElementReferencer* UIFlowElementReferencer::Instance() {
    return engine::Resources::Load<UIFlowElementReferencer>("UIFlow/UIFlowElementReferencer");
}

// The match is exact, case included. The pointer goes into scrollableElementReferences and holds
// until that vector changes; null means no such name.
const ScrollableElementReference* UIFlowElementReferencer::GetScrollableElementByName(
    const std::string& elementName) const {
    for (const ScrollableElementReference& reference : scrollableElementReferences) {
        if (reference.elementName == elementName) return &reference;
    }
    return nullptr;
}

void UIFlowElementReferencer::AddReference(const std::string& uiFlowElementName, int32_t layer) {
    IntStringList& names = references.GetLayer(layer);
    if (std::find(names.value.begin(), names.value.end(), uiFlowElementName) != names.value.end())
        return;
    names.Add(uiFlowElementName);
}

// Renames in place, so the entry keeps its position; when the old name is not in the layer, the
// new one is added.
void UIFlowElementReferencer::ModifyReference(const std::string& oldName,
                                              const std::string& newName, int32_t layer) {
    IntStringList& names = references.GetLayer(layer);
    const auto found = std::find(names.value.begin(), names.value.end(), oldName);
    if (found != names.value.end()) {
        *found = newName;
        return;
    }
    AddReference(newName, layer);
}

// Also sorts the layers' own lists. Layers follow in the order they are stored, not by key: key 2
// with Shop and Bag, then key 1 with Alerts, gives Bag, Shop, Alerts. Names added later are
// missing until the next call.
void UIFlowElementReferencer::SortElements() {
    _sortedReferences.clear();
    for (IntStringList& entry : references.dictionary) {
        std::sort(entry.value.begin(), entry.value.end());
        _sortedReferences.insert(_sortedReferences.end(), entry.value.begin(), entry.value.end());
    }
}

// ---- registry --------------------------------------------------------------------------------

REGISTER_TYPE(UICondition, engine::Object) { type.FullName("Game.Uiflow.UICondition"); }

REGISTER_TYPE(UIFlowComponent, engine::Behaviour) {
    type.FullName("Game.Uiflow.UIFlowComponent");
    type.Field("_linkedConfig", &UIFlowComponent::_linkedConfig, engine::Optional);
    type.Field("_updateDelay", &UIFlowComponent::_updateDelay, engine::Optional);
    type.Field("hasUpdate", &UIFlowComponent::hasUpdate, engine::Optional);
    type.Field("uiFlowElement", &UIFlowComponent::uiFlowElement, engine::Optional);
}

REGISTER_TYPE(UIFlowButton::ClipType) {
    type.Value("Default", UIFlowButton::ClipType::Default);
    type.Value("PoolClip", UIFlowButton::ClipType::PoolClip);
}

REGISTER_TYPE(UIFlowButton, engine::ui::Button) {
    type.FullName("Game.Uiflow.UIFlowButton");
    type.Field("buttonTimer", &UIFlowButton::buttonTimer, engine::Optional);
    type.Field("clipType", &UIFlowButton::clipType, engine::Optional);
    type.Field("audioClip", &UIFlowButton::audioClip, engine::Optional);
    type.Field("poolClipId", &UIFlowButton::poolClipId, engine::Optional);
}

REGISTER_TYPE(QuorvaneUIBootstrap, UIBoostrap) {
    type.FullName("Game.Uiflow.QuorvaneUIBootstrap");
    type.Field("_initialUIConditions", &QuorvaneUIBootstrap::_initialUIConditions,
               engine::Optional);
    // Registered by name as well, so that the opening can be called through reflection.
    type.Method("OpenInitialConfig", &QuorvaneUIBootstrap::OpenInitialConfig);
}

REGISTER_TYPE(IntStringList) {
    type.Field("key", &IntStringList::key);
    type.Field("value", &IntStringList::value);
}

REGISTER_TYPE(IntStringListDictionary) {
    type.Field("dictionary", &IntStringListDictionary::dictionary);
}

REGISTER_TYPE(ScrollableElementReference) {
    type.Field("elementName", &ScrollableElementReference::elementName);
    type.Field("scrollableElements", &ScrollableElementReference::scrollableElements);
}

REGISTER_TYPE(UIFlowElementReferencer, engine::Object) {
    type.FullName("Game.Uiflow.UIFlowElementReferencer");
    type.Field("scrollableElementReferences",
               &UIFlowElementReferencer::scrollableElementReferences);
    type.Field("references", &UIFlowElementReferencer::references);
    type.Field("_sortedReferences", &UIFlowElementReferencer::_sortedReferences, engine::Optional);
    type.Field("_scrollableReferences", &UIFlowElementReferencer::_scrollableReferences,
               engine::Optional);
}

}  // namespace game::uiflow
