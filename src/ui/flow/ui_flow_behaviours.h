#pragma once

#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/assets/addressables.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_reference.h"
#include "engine/scene/behaviour.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::uiflow {

/// The base of every screen script: its OnOpen and OnClose listen to its screen's id.
class AUIFlowBehaviour : public engine::Behaviour {
public:
    virtual bool ListenOpen() const = 0;
    virtual bool ListenClose() const = 0;
    virtual UIIds Id() const = 0;
    virtual void OnOpen(const Payload& payload) = 0;
    virtual void OnClose(const Payload& payload) = 0;

    /// The script's class name, the emitter of its log lines.
    std::string LogEmitter() const { return GetType().Name(); }
    /// The payload as the record the screen is opened with; throws for an empty payload or
    /// another record, which ends the listeners' dispatch.
    template <class T>
    T& CastParam(const Payload& payload) const {
        if (!payload) pellwick::logging::ZemLog::Error(LogEmitter(), "wrong param for payload");
        return payload.As<T>();
    }

protected:
    void Awake() override;
    void OnDestroy() override;
    /// Moves the open and close listeners that `Awake` registered from one id to another, for a
    /// script whose `Id` changes while it lives.
    void MoveListeners(UIIds from, UIIds to);

private:
    REFLECT(AUIFlowBehaviour);
    void HearOpen(const Payload& payload) { OnOpen(payload); }
    void HearClose(const Payload& payload) { OnClose(payload); }
};

/// Opens or closes a screen on click.
class UIButton : public engine::Behaviour {
public:
    enum class Action : int32_t { Open = 0, Close = 1 };
    void ClickHandler();
    /// The payload an open hands over; none unless a derived button supplies one.
    virtual Payload OpenParams() const { return {}; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(UIButton);
    engine::Ref<UIConfig> _configClick;
    UIIds _linkedUIId = UIIds::None;
    engine::Ref<engine::ui::Button> _button;
    Action _action = Action::Open;
};

/// Hands the screen configs, the layers and the screen pool to the flow as the UI comes up.
/// With a parent set, the screens are made under it from then on: the loading scene's UI holds
/// the screens the boot opens until the main scene's UI takes over.
class UIFlowInitializer : public engine::Behaviour {
protected:
    void Awake() override;

private:
    REFLECT(UIFlowInitializer);
    engine::Ref<UIConfigsSet> _uiConfigsSet;
    engine::Ref<UILayersSet> _uiLayersSet;
    engine::Ref<UIFlowPool> _uiFlowPool;
    engine::Ref<engine::Transform> _uiFlowParent;
};

/// The main scene's UI manager: makes the start-up screens, opens the first screen and hears
/// the back key.
class UIBoostrap : public AMonoManager {
public:
    /// Opens the first screen, when one is set.
    virtual void OpenInitialConfig();
    UIIds initialUIId = UIIds::None;

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(UIBoostrap);
    engine::Task<void> StartSequence();
    /// Starts loading the prefabs of the direct screens among `ids` off the game's thread, so
    /// that making them within a frame reads no file.
    static std::vector<engine::Task<engine::PrefabHandle>> ReadAhead(const std::vector<UIIds>& ids);
    /// Loads the first screen's prefab ahead and holds it until the screen opens.
    engine::Task<void> ReadFirstScreenAhead();
    void OnBackPressed();
    /// The saves have failed for a while: the player is told in the system popup.
    void OnUnsavedWrites();

    std::vector<UIIds> _uisToLoadAtStartup;
    engine::Ref<engine::Transform> _uiFlowParent;
    std::vector<BehaviourType> deactivableBehaviours;
    engine::Ref<UIFlowPool> _uiFlowPool;
    // The prefabs read ahead, held until their screens are made.
    std::vector<engine::PrefabHandle> _readAhead;
    bool _initialOpened = false;
};

/// Shows the loading indicator while a screen is made from its address.
class UILoadingElement : public engine::Behaviour {
public:
    void OnUIInstantiateElement(InstantiateUIElementEvent event);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(UILoadingElement);
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;
};

}  // namespace game::uiflow
