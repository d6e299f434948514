/*
 * Holds the start logic shared by the three kinds of manager: a started flag that calls its
 * subscribers, and a guarded start that reports an exception to the game manager before passing it
 * on. It also supplies manager names and the reflection entries.
 */
#include "core/managers/manager.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"

namespace game {
namespace detail {

void ManagerStartState::Set(bool started) {
    // Setting the same value again tells nobody. Going back to false is silent, but the next true
    // calls all subscribers again.
    if (started == _isStarted) return;
    _isStarted = started;
    if (!started) return;
    // A copy: a callback may subscribe or unsubscribe while the list is walked.
    const std::vector<StartCallback> callbacks = _onStartEvent;
    for (const StartCallback& callback : callbacks) callback();
}

void ManagerStartState::Add(StartCallback callback) {
    // A late subscriber is called at once, and still kept for later starts.
    if (_isStarted) callback();
    _onStartEvent.push_back(std::move(callback));
}

void ManagerStartState::Remove(const StartCallback& callback) {
    // Takes out the first match only, so a callback added twice needs two removals; an unknown one
    // is ignored.
    const auto found = std::find(_onStartEvent.begin(), _onStartEvent.end(), callback);
    if (found != _onStartEvent.end()) _onStartEvent.erase(found);
}

void SafeStart(IManager& manager, const engine::Object& self) {
    try {
        manager.DoStart();
    } catch (...) {
        if (GameManager* gameManager = GameManager::Instance()) {
            gameManager->onManagerInitException.Invoke(
                ManagerInitException{self.GetType().Name(), std::current_exception()});
        }
        // Rethrown even when there was no game manager to tell; GuardedStart decides whether the
        // start goes on.
        throw;
    }
}

}  // namespace detail

const std::string& AMonoManager::Name() const { return GetSceneObject().Name(); }

void AMonoManager::DoStart() {
    // OnStart may return before the manager counts as started; until then another call would run
    // it again.
    if (!IsStarted()) OnStart();
}

void AScriptableManager::DoStart() {
    if (!IsStarted()) OnStart();
}

const std::string& VIZORManager::Name() const {
    if (!_fixedName.empty()) return _fixedName;
    // Kept in a member because the function returns a reference.
    if (_className.empty()) _className = GetType().Name();
    return _className;
}

void VIZORManager::DoStart() {
    if (!IsStarted()) OnStart();
}

REGISTER_TYPE(ManagerDependencies) {
    type.Field("_dependencies", &ManagerDependencies::_dependencies);
}
REGISTER_TYPE(IManager) {}
REGISTER_TYPE(IDestroyableManager) {}
REGISTER_TYPE(IApplicationListenerManager) {}
REGISTER_TYPE(INewDayListenerManager) {}
REGISTER_TYPE(ITimeoutOverrideManager) {}

REGISTER_TYPE(AMonoManager, engine::Behaviour) {
    type.Interface<IManager>();
    type.Field("_priority", &AMonoManager::_priority);
    type.Field("_managerDependencies", &AMonoManager::_managerDependencies);
}

REGISTER_TYPE(AScriptableManager, engine::Object) {
    type.Interface<IManager>();
    type.Interface<IDestroyableManager>();
    type.Field("_priority", &AScriptableManager::_priority);
    type.Field("_managerDependencies", &AScriptableManager::_managerDependencies);
}

REGISTER_TYPE(VIZORManager, engine::Object) { type.Interface<IManager>(); }

}  // namespace game
