/*
 * Connects scene objects to the screen flow: scripts hear their screen open and close, buttons
 * open or close screens, and start-up hands over the configs, layers, pool and parent.
 * `UIBoostrap` reads prefabs ahead, has the pool make the start-up screens and marks itself
 * started after that. `OpenInitialConfig` then opens the first screen and lets go of the prefabs
 * held in `_readAhead`. While it is enabled, the same manager also turns the back key and the
 * notices about saves and sign-in into calls on `UIFlowManager`.
 */
#include "ui/flow/ui_flow_behaviours.h"

#include "backend/login/player_session.h"
#include "data/file_storage.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/popups/small_popups.h"
#include "ui/flow/slots/layout_slot.h"

#include "engine/reflect/type_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets/button.h"
#include "extensions/tasks/tasks_extensions.h"

namespace game::uiflow {

using pellwick::extensions::TasksExtensions;

namespace {

// The sign-in callback is a lambda, with no member pointer to remove it by. This key together with
// `this` names it in both `OnEnable` and `OnDisable`, so the two must keep using the same one.
constexpr engine::CallbackKey kSignInRefusedKey("sign in refused");
// Once a run: a server that keeps refusing is retried in the background, and each retry signs
// in anew.
bool signInRefusalTold = false;

/// The server refuses the player's sign-in while the game runs: the player is told that the
/// progress is kept on the device but not backed up online.
void TellSignInRefused() {
    if (signInRefusalTold) return;
    // Set before the popup opens, so a refusal that arrives during the opening already stops at
    // the check above. The flag lives outside the manager, so disabling and enabling it does not
    // make the notice show again.
    signInRefusalTold = true;
    ConfirmationPopupOpenParam param;
    param.title = Localize::Translate("SIGN_IN_REFUSED_TITLE");
    param.question = Localize::Translate("SIGN_IN_REFUSED_BODY");
    UIFlowManager::OpenElement(UIIds::ConfirmationPopup, Payload::Of(std::move(param)),
                               OpenType::DEFAULT);
}

}  // namespace

// `OnDestroy` asks `ListenOpen`, `ListenClose` and `Id` again to find what to remove, so their
// answers must be the same then as here. A script whose `Id` changes in between has to call
// `MoveListeners`, or its listeners stay under the old id.
void AUIFlowBehaviour::Awake() {
    if (ListenOpen())
        UIFlowManager::AddListener(UIFlowManager::State::Open, Id(),
                                   CallbackDelegate(this, &AUIFlowBehaviour::HearOpen));
    if (ListenClose())
        UIFlowManager::AddListener(UIFlowManager::State::Close, Id(),
                                   CallbackDelegate(this, &AUIFlowBehaviour::HearClose));
}

void AUIFlowBehaviour::OnDestroy() {
    // Skipped when the flow holds no configs, as can be the case when objects are torn down late;
    // `MoveListeners` has the same guard.
    if (!UIFlowManager::ConfigsSet()) return;
    if (ListenOpen())
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, Id(),
                                      CallbackDelegate(this, &AUIFlowBehaviour::HearOpen));
    if (ListenClose())
        UIFlowManager::RemoveListener(UIFlowManager::State::Close, Id(),
                                      CallbackDelegate(this, &AUIFlowBehaviour::HearClose));
}

// Both ids are passed in because `Id()` may already answer with the new one. By the time of
// `OnDestroy`, `Id()` must return `to`, since the removal there looks under it.
void AUIFlowBehaviour::MoveListeners(UIIds from, UIIds to) {
    if (from == to || !UIFlowManager::ConfigsSet()) return;
    if (ListenOpen()) {
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, from,
                                      CallbackDelegate(this, &AUIFlowBehaviour::HearOpen));
        UIFlowManager::AddListener(UIFlowManager::State::Open, to,
                                   CallbackDelegate(this, &AUIFlowBehaviour::HearOpen));
    }
    if (ListenClose()) {
        UIFlowManager::RemoveListener(UIFlowManager::State::Close, from,
                                      CallbackDelegate(this, &AUIFlowBehaviour::HearClose));
        UIFlowManager::AddListener(UIFlowManager::State::Close, to,
                                   CallbackDelegate(this, &AUIFlowBehaviour::HearClose));
    }
}

void UIButton::Awake() {
    // A button assigned in the scene wins over one found on this object. With neither, the script
    // stays idle and a click has to come through `ClickHandler` directly.
    if (!_button) _button = GetComponent<engine::ui::Button>();
    if (_button) _button->onClick.Add(this, &UIButton::ClickHandler);
}

void UIButton::OnDestroy() {
    if (_button) _button->onClick.Remove(this, &UIButton::ClickHandler);
}

// A config reference takes precedence over `_linkedUIId`, for opening and closing alike; the id is
// used when no config is set. `OpenParams` is asked at each opening click, so a derived button can
// supply a payload that fits the moment. Closing passes an empty one.
void UIButton::ClickHandler() {
    if (_action == Action::Close) {
        if (_configClick) {
            UIFlowManager::CloseElement(*_configClick, {}, UIConfig::CloseStrategy::DEFAULT);
        } else {
            UIFlowManager::CloseElement(_linkedUIId, {}, false, UIConfig::CloseStrategy::DEFAULT);
        }
        return;
    }
    if (_configClick) {
        UIFlowManager::OpenElement(*_configClick, OpenParams(), OpenType::DEFAULT, {});
    } else {
        UIFlowManager::OpenElement(_linkedUIId, OpenParams(), OpenType::DEFAULT, {});
    }
}

void UIFlowInitializer::Awake() {
    if (_uiConfigsSet) _uiConfigsSet->Init();
    if (_uiLayersSet) _uiLayersSet->Init();
    if (_uiFlowPool) _uiFlowPool->Init();
    // Without a parent of its own, this leaves the pool's present parent as it is.
    if (_uiFlowPool && _uiFlowParent) _uiFlowPool->SetUiFlowParent(_uiFlowParent.Get());
}

// `OnStart` returns while the sequence may still be running; the manager counts as started when
// `SetIsStarted` is reached at its end. An exception that escapes the sequence goes to the
// background handler, and that last step is then not reached.
void UIBoostrap::OnStart() { TasksExtensions::HandleBackgroundException(StartSequence()); }

engine::Task<void> UIBoostrap::StartSequence() {
    if (_uiFlowPool) _uiFlowPool->SetUiFlowParent(_uiFlowParent.Get());
    // Set before the start-up screens are made, because each element reads this shared list when
    // it hides and switches off its behaviours.
    UIFlowManager::deactivableBehaviours() = deactivableBehaviours;
    // The first screen's files are read while the other managers start; the startup screens
    // are made now, so their files are waited for.
    if (initialUIId != UIIds::None)
        TasksExtensions::HandleBackgroundException(ReadFirstScreenAhead());
    // The screens' slots are filled as they wake, with prefabs of their own.
    TasksExtensions::HandleBackgroundException(SlotHost::ReadAheadAsync());
    // `ReadAhead` has started all the reads before the first wait, so they overlap: loads of 30,
    // 80 and 50 ms can be over in about 80 ms instead of 160. A read that fails does not stop the
    // waiting for the others.
    for (const engine::Task<engine::PrefabHandle>& read : ReadAhead(_uisToLoadAtStartup)) {
        try {
            _readAhead.push_back(co_await read);
        } catch (const std::exception&) {
            // Making the screen reads it again and reports the fault as it always did.
        }
    }
    // The handles gathered above are still held here, so the pool makes the screens from prefabs
    // that are already loaded.
    if (_uiFlowPool) co_await _uiFlowPool->AsyncLoadStartupConfigs(_uisToLoadAtStartup);
    SetIsStarted(true);
}

// Ids without a config and screens without a direct prefab are skipped, so the result can be
// shorter than `ids` and must not be matched to it by index. Three ids of which the second is made
// from an address give two tasks.
std::vector<engine::Task<engine::PrefabHandle>> UIBoostrap::ReadAhead(
    const std::vector<UIIds>& ids) {
    std::vector<engine::Task<engine::PrefabHandle>> reading;
    for (UIIds id : ids) {
        UIConfig* config = nullptr;
        // Screens made from an address load off the game's thread anyway.
        if (!UIFlowManager::TryGetConfig(id, config) || !config->UiFlowElementAddress().empty() ||
            config->UIFlowElement().empty()) {
            continue;
        }
        reading.push_back(engine::Addressables::LoadPrefabAsync(config->UIFlowElement()));
    }
    return reading;
}

// Runs beside `StartSequence`, and both append to `_readAhead`. With a single id passed in, the
// loop runs once or not at all.
engine::Task<void> UIBoostrap::ReadFirstScreenAhead() {
    for (const engine::Task<engine::PrefabHandle>& read : ReadAhead({initialUIId})) {
        try {
            engine::PrefabHandle prefab = co_await read;
            // Once the screen is open it holds its prefab itself.
            if (!_initialOpened) _readAhead.push_back(std::move(prefab));
        } catch (const std::exception&) {
            // Opening the screen reads it again and reports the fault as it always did.
        }
    }
}

void UIBoostrap::OpenInitialConfig() {
    if (initialUIId != UIIds::None)
        UIFlowManager::OpenElement(initialUIId, {}, OpenType::DEFAULT, {});
    // The screens made hold their prefabs themselves.
    _initialOpened = true;
    // Cleared after the opening, so the first screen is made while its prefab is still held. The
    // start-up screens' prefabs are released here too.
    _readAhead.clear();
}

// Each subscription here has its removal in `OnDisable`; a new one needs both, or it would still
// be called while the manager is disabled.
void UIBoostrap::OnEnable() {
    engine::ui::EventSystem::BackPressed().Add(this, &UIBoostrap::OnBackPressed);
    pellwick::data::FileStorage::UnsavedWritesNotice().Add(this, &UIBoostrap::OnUnsavedWrites);
    pellwick::backend::login::PlayerSession::SignInRefusals().Add(this, kSignInRefusedKey,
                                                                  [] { TellSignInRefused(); });
}
void UIBoostrap::OnDisable() {
    engine::ui::EventSystem::BackPressed().Remove(this, &UIBoostrap::OnBackPressed);
    pellwick::data::FileStorage::UnsavedWritesNotice().Remove(this, &UIBoostrap::OnUnsavedWrites);
    pellwick::backend::login::PlayerSession::SignInRefusals().Remove(this, kSignInRefusedKey);
}

// Unlike the sign-in notice, this has no once-a-run flag: each notice from the storage opens the
// popup.
void UIBoostrap::OnUnsavedWrites() {
    ConfirmationPopupOpenParam param;
    param.title = Localize::Translate("SAVES_NOT_WRITTEN_TITLE");
    param.question = Localize::Translate("SAVES_NOT_WRITTEN_BODY");
    UIFlowManager::OpenElement(UIIds::ConfirmationPopup, Payload::Of(std::move(param)),
                               OpenType::DEFAULT);
}
void UIBoostrap::OnBackPressed() { UIFlowManager::HandleBackKey(); }

void UILoadingElement::Awake() {
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().AddListener(this,
                                                       &UILoadingElement::OnUIInstantiateElement);
}

void UILoadingElement::OnDestroy() {
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().RemoveListener(
            this, &UILoadingElement::OnUIInstantiateElement);
}

// `START` shows the indicator and every other state hides it, so a state added to the enum would
// hide it too unless handled here.
void UILoadingElement::OnUIInstantiateElement(InstantiateUIElementEvent event) {
    if (event.instantiateState == InstantiateState::START) {
        UIFlowManager::OpenElement(UIIds::LoadingUIElement, {}, OpenType::DEFAULT, {});
    } else {
        UIFlowManager::CloseElement(UIIds::LoadingUIElement, {}, false,
                                    UIConfig::CloseStrategy::DEFAULT);
    }
}

REGISTER_TYPE(AUIFlowBehaviour, engine::Behaviour) {}

REGISTER_TYPE(UIButton::Action) {
    type.Value("Open", UIButton::Action::Open);
    type.Value("Close", UIButton::Action::Close);
}

// The fields marked optional are those the code can do without: an unset `_configClick` falls back
// to the id, and an unset `_button` is looked up in `Awake`.
REGISTER_TYPE(UIButton, engine::Behaviour) {
    type.Field("_configClick", &UIButton::_configClick, engine::Optional);
    type.Field("_linkedUIId", &UIButton::_linkedUIId);
    type.Field("_button", &UIButton::_button, engine::Optional);
    type.Field("_action", &UIButton::_action);
}

REGISTER_TYPE(UIFlowInitializer, engine::Behaviour) {
    type.Field("_uiConfigsSet", &UIFlowInitializer::_uiConfigsSet);
    type.Field("_uiLayersSet", &UIFlowInitializer::_uiLayersSet);
    type.Field("_uiFlowPool", &UIFlowInitializer::_uiFlowPool);
    type.Field("_uiFlowParent", &UIFlowInitializer::_uiFlowParent, engine::Optional);
}

REGISTER_TYPE(UIBoostrap, AMonoManager) {
    type.Field("initialUIId", &UIBoostrap::initialUIId);
    type.Field("_uisToLoadAtStartup", &UIBoostrap::_uisToLoadAtStartup);
    type.Field("_uiFlowParent", &UIBoostrap::_uiFlowParent, engine::Optional);
    type.Field("deactivableBehaviours", &UIBoostrap::deactivableBehaviours);
    type.Field("_uiFlowPool", &UIBoostrap::_uiFlowPool);
    // Registered as a method so that the first opening can be triggered by name through
    // reflection.
    type.Method("OpenInitialConfig", &UIBoostrap::OpenInitialConfig);
}

REGISTER_TYPE(UILoadingElement, engine::Behaviour) {
    type.Field("_eventBusScriptable", &UILoadingElement::_eventBusScriptable);
}

}  // namespace game::uiflow
