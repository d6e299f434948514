#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"

namespace game {

class EquipmentInGameUI;
class LevelManager;
class RedDotManager;
class ResourceAssetCenter;
class TimeManager;

/// The lobby the player is in.
enum class LobbyType : int32_t { League = 0, Event = 1 };

/// The failing manager's class name and what its start threw.
using ManagerInitException = std::pair<std::string, std::exception_ptr>;

/// The owner of every manager of the main scene, one per main-scene load.
///
/// `OnStart` gathers three kinds of manager (components listed in the scene, data assets listed
/// on it, and plain objects it creates itself), orders them by descending priority, keeping
/// the registration order between equals, and starts them one by one in a frame routine:
/// dependencies first, depth first; each start awaited up to its time-out; a frame yielded
/// before every `initManagersPerFrame`-th manager so that the loading screen keeps drawing.
/// Afterwards it answers look-ups by class, polls for a new local day every second and relays
/// focus, pause, quit and teardown to the managers that ask for them. Main thread only.
class GameManager : public engine::Behaviour {
public:
    /// The game manager registered when it woke, or else the first live one in the object
    /// table's order (then kept); null when there is none. A miss costs a look at the game
    /// managers made, not at every live object.
    static GameManager* Instance();

    GameManager();
    ~GameManager() override;
    /// False from `OnStart` until every manager has been started or has timed out.
    static bool IS_STARTED;
    /// The share of the start list reached, 0 to 1, for the loading screen.
    static float GLOBAL_PROGRESSION_START;

    /// Begins the start routine; called once per main-scene load by the loading screen.
    void OnStart();
    /// Raises `onStartFinishedEvents`, then marks the game manager started.
    void AfterStart();

    /// The manager registered under exactly `type` (not a base or contract), or null.
    IManager* GetManager(const engine::TypeInfo* type) const;
    template <class T>
    T* GetManager() const;

    // The managers most asked for; null when the scene has none.
    LevelManager* levelManager() const;
    /// Defined beside the badges, which own the class.
    RedDotManager* redDotManager() const;
    ResourceAssetCenter* resourceAssetCenter() const;
    TimeManager* timeManager() const;

    /// Appends `manager` to the start list, enters it under its class (a later one of the same
    /// class replaces it there), adds it to the notice lists of the contracts it implements and
    /// calls its `BeforeStart`.
    void RegisterManager(IManager& manager);

    float StartTimeoutSeconds() const { return _startTimeoutSeconds; }
    bool IsStarted() const { return _isStarted; }
    LobbyType CurrentLobbyType() const { return _currentLobbyType; }
    void SetCurrentLobbyType(LobbyType lobby) { _currentLobbyType = lobby; }
    bool InhibateApplicationListeners() const { return _inhibateApplicationListeners; }
    void SetInhibateApplicationListeners(bool inhibit) { _inhibateApplicationListeners = inhibit; }
    /// The gadget widget of the open race page; null when no race page has one.
    EquipmentInGameUI* EquipmentInGameUi() const { return _equipmentInGameUi.Get(); }
    /// Defined beside the in-race gadget widget, which owns the class.
    void SetEquipmentInGameUi(EquipmentInGameUI* widget);

    /// Asks the platform to move the application to the background without quitting.
    void PutGameInBackground();

    /// Deletes the current account's data and loads "Main" alone, replacing every scene.
    engine::Task<void> ResetGame();

    // Heard by callbacks added in code and by methods bound in the scene data.
    engine::BoundEvent onAwakeEvents;
    engine::BoundEvent onManagersInitEvent;
    engine::BoundEvent onStartEvents;
    engine::BoundEvent onStartFinishedEvents;
    engine::BoundEvent onAppForegroundEvents;
    engine::BoundEvent onAppBackgroundEvents;
    engine::BoundEvent onAppQuitEvents;
    engine::BoundEvent onNewDayEvent;
    engine::Signal<const ManagerInitException&> onManagerInitException;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    /// Makes and registers the plain managers; a test variant registers its own instead.
    virtual void InitPOCOManagers();

    /// The start list, managers that are gone left out.
    std::vector<IManager*> StartList() const;
    void SetStartTimeoutSeconds(float seconds) { _startTimeoutSeconds = seconds; }

private:
    REFLECT(GameManager);
    friend class TestGameManager;

    void CollectManagers();
    engine::Routine StartRoutine();
    engine::Routine StartDependencies(IManager* manager);
    engine::Routine WaitForStart(IManager* manager);
    void GuardedStart(IManager& manager);
    engine::Routine NewDayPoll();
    void CheckNewDay();

    float _startTimeoutSeconds = 5.0f;
    int32_t initManagersPerFrame = 5;
    std::vector<engine::Ref<AMonoManager>> monoReferenceManagers;
    std::vector<engine::Ref<AScriptableManager>> scriptableManagers;
    bool continueOnManagerFailure = false;

    /// A manager with the object that carries it, which may go before the game manager does.
    struct Entry {
        engine::Ref<engine::Object> object;
        IManager* manager = nullptr;
        IManager* Get() const { return object ? manager : nullptr; }
    };

    std::vector<Entry> _managers;
    engine::Ref<EquipmentInGameUI> _equipmentInGameUi;
    std::vector<engine::Owned<VIZORManager>> _pocoManagers;
    std::unordered_map<const engine::TypeInfo*, Entry> _typeToManagers;
    std::vector<Entry> _destroyableManagers;
    std::vector<Entry> _applicationListenerManagers;
    std::vector<Entry> _newDayListenerManagers;
    std::unordered_set<const engine::TypeInfo*> _visitedDependencies;
    float _appStartTime = 60.0f;
    bool _isStarted = false;
    LobbyType _currentLobbyType = LobbyType::League;
    bool _inhibateApplicationListeners = false;
};

template <class T>
T* GameManager::GetManager() const {
    return dynamic_cast<T*>(GetManager(&engine::TypeOf<T>()));
}

}  // namespace game
