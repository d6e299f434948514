#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/callback.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_reference.h"
#include "engine/scene/behaviour.h"

namespace game {

/// The managers a manager needs started before itself, in the order they are to be started.
/// An entry that names a class the game manager does not hold is skipped at start.
class ManagerDependencies {
public:
    const std::vector<engine::TypeReference>& Dependencies() const { return _dependencies; }
    void Add(engine::TypeReference dependency) { _dependencies.push_back(std::move(dependency)); }
    bool Empty() const { return _dependencies.empty(); }

private:
    REFLECT(ManagerDependencies);

    std::vector<engine::TypeReference> _dependencies;
};

using StartCallback = engine::Callback<void()>;

/// What the game manager needs of every manager to order and start it: its dependencies, a
/// priority (higher starts earlier), a name for logs, and a started flag that notifies once per
/// change from not started to started. Main thread only.
class IManager {
public:
    virtual ~IManager() = default;

    /// Null when the manager declares none.
    virtual const ManagerDependencies* GetManagerDependencies() const = 0;
    virtual bool IsStarted() const = 0;
    /// A change from false to true calls the start callbacks in subscription order, before it
    /// returns; a change to false, or no change, calls nothing.
    virtual void SetIsStarted(bool started) = 0;
    virtual const std::string& Name() const = 0;
    /// Adds `callback` for every later start; when the manager is started already, it is also
    /// called at once, before this returns.
    virtual void AddOnStartEvent(StartCallback callback) = 0;
    /// Removes one subscription equal to `callback`.
    virtual void RemoveOnStartEvent(const StartCallback& callback) = 0;
    virtual int32_t Priority() const = 0;
    /// Starts the manager, and reports a failure of its start through the game manager's
    /// `onManagerInitException` (with the manager's class name) before letting it through.
    virtual void SafeStart() = 0;
    /// Called once when the game manager registers the manager, before any manager starts:
    /// prepare here what other managers may need.
    virtual void BeforeStart() = 0;
    /// Calls `OnStart` unless the manager is started.
    virtual void DoStart() = 0;
};

/// A manager that the game manager tears down with the main scene.
class IDestroyableManager {
public:
    virtual ~IDestroyableManager() = default;
    virtual void DoDestroy() = 0;
};

/// A manager told when the application loses focus, regains it or quits.
class IApplicationListenerManager {
public:
    virtual ~IApplicationListenerManager() = default;
    virtual void DoApplicationPause() = 0;
    virtual void DoApplicationFocus() = 0;
    virtual void DoApplicationQuit() = 0;
};

/// A manager told when a new local day begins.
class INewDayListenerManager {
public:
    virtual ~INewDayListenerManager() = default;
    virtual void OnNewDay() = 0;
};

/// A manager that gives its own start time-out, in whole seconds; -1 waits without limit.
class ITimeoutOverrideManager {
public:
    virtual ~ITimeoutOverrideManager() = default;
    virtual int32_t Timeout() const = 0;
};

namespace detail {

/// The started flag and start callbacks that the three manager bases share.
class ManagerStartState {
public:
    bool IsStarted() const { return _isStarted; }
    void Set(bool started);
    /// Clears the flag without notifying anybody.
    void Clear() { _isStarted = false; }
    void Add(StartCallback callback);
    void Remove(const StartCallback& callback);

private:
    bool _isStarted = false;
    std::vector<StartCallback> _onStartEvent;
};

/// The guarded start shared by every manager.
void SafeStart(IManager& manager, const engine::Object& self);

}  // namespace detail

/// A manager placed in the main scene as a component and named in the game manager's list, so
/// it is created and destroyed with that scene. The scene data gives its priority (default 0)
/// and dependencies; it is called after its scene object.
class AMonoManager : public engine::Behaviour, public IManager {
public:
    const ManagerDependencies* GetManagerDependencies() const override {
        return &_managerDependencies;
    }
    bool IsStarted() const override { return _state.IsStarted(); }
    void SetIsStarted(bool started) override { _state.Set(started); }
    const std::string& Name() const override;
    void AddOnStartEvent(StartCallback callback) override { _state.Add(std::move(callback)); }
    void RemoveOnStartEvent(const StartCallback& callback) override { _state.Remove(callback); }
    int32_t Priority() const override { return _priority; }
    void SafeStart() override { detail::SafeStart(*this, *this); }
    void BeforeStart() override {}
    void DoStart() override;

    void SetPriority(int32_t priority) { _priority = priority; }
    ManagerDependencies& EditManagerDependencies() { return _managerDependencies; }

protected:
    /// The manager's own start: sets `IsStarted` before it returns, or when its work ends.
    virtual void OnStart() = 0;
    /// Clears the started flag without notifying anybody.
    void ClearStartedWithoutNotice() { _state.Clear(); }

private:
    REFLECT(AMonoManager);

    int32_t _priority = 0;
    ManagerDependencies _managerDependencies;
    detail::ManagerStartState _state;
};

/// A manager that is a data asset listed on the game manager. It outlives the main scene, so
/// the teardown returns it to not started, ready for the next main-scene load. Its priority is
/// 100 unless the asset says otherwise.
class AScriptableManager : public engine::Object, public IManager, public IDestroyableManager {
public:
    /// Clears the started flag without notifying. Managers that subscribe release their
    /// subscriptions in an override that calls this one.
    void DoDestroy() override { _state.Clear(); }

    const ManagerDependencies* GetManagerDependencies() const override {
        return &_managerDependencies;
    }
    bool IsStarted() const override { return _state.IsStarted(); }
    void SetIsStarted(bool started) override { _state.Set(started); }
    const std::string& Name() const override { return engine::Object::Name(); }
    void AddOnStartEvent(StartCallback callback) override { _state.Add(std::move(callback)); }
    void RemoveOnStartEvent(const StartCallback& callback) override { _state.Remove(callback); }
    int32_t Priority() const override { return _priority; }
    void SafeStart() override { detail::SafeStart(*this, *this); }
    void BeforeStart() override {}
    void DoStart() override;

    void SetPriority(int32_t priority) { _priority = priority; }
    ManagerDependencies& EditManagerDependencies() { return _managerDependencies; }

protected:
    AScriptableManager() { SetOutlivesScenes(); }
    virtual void OnStart() = 0;

private:
    REFLECT(AScriptableManager);

    int32_t _priority = 100;
    ManagerDependencies _managerDependencies;
    detail::ManagerStartState _state;
};

/// A manager that the game manager creates in code at every game start and drops with itself.
/// Its class fixes its priority, and its constructor declares its dependencies.
class VIZORManager : public engine::Object, public IManager {
public:
    const ManagerDependencies* GetManagerDependencies() const override {
        return &_managerDependencies;
    }
    bool IsStarted() const override { return _state.IsStarted(); }
    void SetIsStarted(bool started) override { _state.Set(started); }
    /// The name given to the constructor, or else the class's name.
    const std::string& Name() const override;
    void AddOnStartEvent(StartCallback callback) override { _state.Add(std::move(callback)); }
    void RemoveOnStartEvent(const StartCallback& callback) override { _state.Remove(callback); }
    int32_t Priority() const override = 0;
    void SafeStart() override { detail::SafeStart(*this, *this); }
    void BeforeStart() override {}
    void DoStart() override;

protected:
    VIZORManager() { SetOutlivesScenes(); }
    explicit VIZORManager(std::string name) : _fixedName(std::move(name)) {}

    virtual void OnStart() = 0;

    /// Appends `T` to the dependencies; call once per dependency, in start order. Duplicates
    /// are kept.
    template <class T>
    void AddManagerDependency() {
        _managerDependencies.Add(engine::TypeReference::Of<T>());
    }

private:
    REFLECT(VIZORManager);

    std::string _fixedName;
    mutable std::string _className;
    ManagerDependencies _managerDependencies;
    detail::ManagerStartState _state;
};

}  // namespace game
