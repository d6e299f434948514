/*
 * Brings up the managers of the main scene, then passes day, focus, quit and teardown notices on
 * to them. OnStart launches StartRoutine, which collects and sorts the managers, starts them with
 * their dependencies, and at the end launches NewDayPoll. RegisterManager feeds the start list,
 * the class map and the notice lists that the later relays walk. Entries pair a manager with a
 * reference to its carrying object, so those already gone are passed over. IS_STARTED follows the
 * start routine, while the instance's own started flag is set separately by AfterStart.
 */
#include "core/managers/game_manager.h"

#include <chrono>
#include <vector>

#include "core/data/game_services.h"
#include "core/data/level_manager.h"
#include "core/managers/plain_managers.h"
#include "core/resources/resource_asset_center.h"
#include "core/time/time_manager.h"
#include "engine/app/loop.h"
#include "engine/async/scheduler.h"
#include "engine/base/stable_sort.h"
#include "engine/object/object.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clock.h"
#include "services/logging/zem_log.h"

namespace game {
namespace {

engine::Ref<GameManager>& Registered() {
    static engine::Ref<GameManager> instance;
    return instance;
}

/// Every game manager made and not yet freed, live or destroyed, in no particular order.
std::vector<GameManager*>& Made() {
    // The pointers own nothing. The constructor adds each one and the destructor takes it out, so
    // none outlives its object.
    static std::vector<GameManager*> made;
    return made;
}

}  // namespace

bool GameManager::IS_STARTED = false;
float GameManager::GLOBAL_PROGRESSION_START = 0.0f;

GameManager::GameManager() { Made().push_back(this); }

GameManager::~GameManager() { std::erase(Made(), this); }

GameManager* GameManager::Instance() {
    engine::Ref<GameManager>& instance = Registered();
    // The reference answers null once its object is destroyed, and the search below then chooses a
    // new one.
    if (GameManager* found = instance.Get()) return found;
    // The object table lists its live objects by slot: the first of them is the lowest slot.
    GameManager* first = nullptr;
    for (GameManager* candidate : Made()) {
        // Skips managers destroyed but not yet freed, and those the object table does not give
        // back under their own handle. Of live ones in slots 7 and 3, slot 3 wins whatever the
        // order here.
        if (!candidate->IsAlive() || engine::ObjectTable::Find(candidate->Handle()) != candidate)
            continue;
        if (!first || candidate->Handle().slot < first->Handle().slot) first = candidate;
    }
    if (first) instance = engine::Ref<GameManager>(first);
    return first;
}

void GameManager::Awake() {
    // Set before the event, so that a listener asking for Instance gets this object. The latest to
    // wake replaces an earlier one.
    Registered() = engine::Ref<GameManager>(this);
    onAwakeEvents.Invoke(*this);
}

void GameManager::OnStart() {
    IS_STARTED = false;
    // Not awaited: OnStart can return while managers are still starting, and IS_STARTED turns true
    // only when the routine gets through.
    StartRoutine();
}

void GameManager::AfterStart() {
    onStartFinishedEvents.Invoke(*this);
    // Set after the event, so on the first call its listeners still see IsStarted() as false.
    _isStarted = true;
}

IManager* GameManager::GetManager(const engine::TypeInfo* type) const {
    if (!type) return nullptr;
    const auto found = _typeToManagers.find(type);
    return found == _typeToManagers.end() ? nullptr : found->second.Get();
}

LevelManager* GameManager::levelManager() const { return GetManager<LevelManager>(); }
TimeManager* GameManager::timeManager() const { return GetManager<TimeManager>(); }
ResourceAssetCenter* GameManager::resourceAssetCenter() const {
    return GetManager<ResourceAssetCenter>();
}

std::vector<IManager*> GameManager::StartList() const {
    std::vector<IManager*> managers;
    for (const Entry& entry : _managers) {
        if (IManager* manager = entry.Get()) managers.push_back(manager);
    }
    return managers;
}

void GameManager::RegisterManager(IManager& manager) {
    // The contract and the engine object are separate bases, hence the cross-cast. A manager that
    // is no engine object could not be tracked by reference and is ignored.
    auto* object = dynamic_cast<engine::Object*>(&manager);
    if (!object) return;
    const Entry entry{engine::Ref<engine::Object>(object), &manager};
    _managers.push_back(entry);
    _typeToManagers[&object->GetType()] = entry;
    if (dynamic_cast<IDestroyableManager*>(&manager)) _destroyableManagers.push_back(entry);
    if (dynamic_cast<IApplicationListenerManager*>(&manager))
        _applicationListenerManagers.push_back(entry);
    if (dynamic_cast<INewDayListenerManager*>(&manager)) _newDayListenerManagers.push_back(entry);
    // Called last, so the manager can already be looked up by class, as can those registered
    // before it, but not those still to come.
    manager.BeforeStart();
}

void GameManager::InitPOCOManagers() {
    for (VIZORManager* manager : PlainManagers::MakeAll()) {
        RegisterManager(*manager);
        // The entries only refer to their objects; this list is what owns the plain managers,
        // until OnDestroy clears it.
        _pocoManagers.emplace_back(*manager);
    }
}

void GameManager::CollectManagers() {
    _managers.clear();
    for (const engine::Ref<AMonoManager>& manager : monoReferenceManagers) {
        if (manager) RegisterManager(*manager);
    }
    for (const engine::Ref<AScriptableManager>& manager : scriptableManagers) {
        if (manager) RegisterManager(*manager);
    }
    InitPOCOManagers();
    // A stable sort, so that ties stay in the order the managers registered.
    engine::StableSort(_managers, [](const Entry& a, const Entry& b) {
        // Higher priority goes first: 10, 0, 10 becomes the two tens in their registration order,
        // then the 0.
        return a.manager->Priority() > b.manager->Priority();
    });
}

engine::Routine GameManager::StartRoutine() {
    CollectManagers();
    onManagersInitEvent.Invoke(*this);
    IS_STARTED = false;
    GLOBAL_PROGRESSION_START = 0.0f;
    // A copy, so that managers registered while the routine is suspended change neither the walk
    // nor the count behind the progress value.
    const std::vector<Entry> managers = _managers;
    const size_t count = managers.size();
    _appStartTime = static_cast<float>(engine::Clock::Time());
    _visitedDependencies.clear();
    for (size_t i = 0; i < count; ++i) {
        // With 5, the routine yields at i = 4, 9 and so on, before the fifth and tenth managers.
        // Zero turns the yielding off, and is tested first because it cannot be a divisor.
        if (initManagersPerFrame != 0 && (i + 1) % initManagersPerFrame == 0)
            co_await engine::NextFrame{};
        // Read after the yield, since a manager may go during that frame. One already started as a
        // dependency is passed over.
        IManager* manager = managers[i].Get();
        if (!manager || manager->IsStarted()) continue;
        const ManagerDependencies* dependencies = manager->GetManagerDependencies();
        if (dependencies && !dependencies->Empty()) co_await StartDependencies(manager);
        // At i = 10 of 40 this gives 0.25. The loop never reaches 1; that is set after the start
        // events.
        GLOBAL_PROGRESSION_START = static_cast<float>(i) / static_cast<float>(count);
        // A cycle may have started it meanwhile: if A needs B and B needs A, the walk from A
        // reaches B, then A again, starts A, and then B.
        if (manager->IsStarted()) continue;
        GuardedStart(*manager);
        if (!manager->IsStarted()) co_await WaitForStart(manager);
    }
    // A day that turned while the game was closed is told before anything counts toward the
    // new one: a first race set up during the loading would otherwise be counted, then wiped.
    CheckNewDay();
    // Listeners run while IS_STARTED is still false and the progress still below 1.
    onStartEvents.Invoke(*this);
    GLOBAL_PROGRESSION_START = 1.0f;
    IS_STARTED = true;
    NewDayPoll();
}

// Walks depth first: a dependency's own dependencies are started, or waited for until their
// time-out, before it is.
engine::Routine GameManager::StartDependencies(IManager* manager) {
    const ManagerDependencies* dependencies = manager->GetManagerDependencies();
    if (manager->IsStarted() || !dependencies || dependencies->Empty()) co_return;
    // A copy: a manager's start may not change the list being walked.
    const std::vector<engine::TypeReference> entries = dependencies->Dependencies();
    for (const engine::TypeReference& entry : entries) {
        const engine::TypeInfo* type = entry.Type();
        IManager* dependency = GetManager(type);
        // A class with no registered manager, or a manager that answers no dependency list, is not
        // started from here; the latter keeps its turn in the main loop.
        if (!dependency || !dependency->GetManagerDependencies()) continue;
        // The set is shared by the whole start routine and cleared at its beginning, so each class
        // is walked once, which also ends cycles.
        if (!_visitedDependencies.insert(type).second) continue;
        co_await StartDependencies(dependency);
        if (dependency->IsStarted()) continue;
        GuardedStart(*dependency);
        if (!dependency->IsStarted()) co_await WaitForStart(dependency);
    }
}

// A swallowed failure usually leaves the manager not started, so the caller then goes on to
// WaitForStart.
void GameManager::GuardedStart(IManager& manager) {
    try {
        manager.SafeStart();
    } catch (...) {
        // Already reported through onManagerInitException; unless told to go on, the failure
        // ends the routine that made the start, and with it the start routine.
        if (!continueOnManagerFailure) throw;
    }
}

engine::Routine GameManager::WaitForStart(IManager* manager) {
    // Unscaled time keeps the time-out independent of the game's time scale.
    const double begin = engine::Clock::UnscaledTime();
    double timeout = _startTimeoutSeconds;
    if (auto* custom = dynamic_cast<ITimeoutOverrideManager*>(manager)) timeout = custom->Timeout();
    // Held as a reference to the object: a manager that goes meanwhile ends the wait.
    const engine::Ref<engine::Object> object(dynamic_cast<engine::Object*>(manager));
    // A time-out of -1 waits without limit, for as long as the object lives.
    if (timeout == -1) {
        while (object && !manager->IsStarted()) co_await engine::NextFrame{};
        co_return;
    }
    // The reference is tested first, so a manager that has gone is not touched.
    while (object && !manager->IsStarted() && engine::Clock::UnscaledTime() - begin < timeout)
        co_await engine::NextFrame{};
    // A time-out is only logged; the caller then carries on with the next manager.
    if (object && !manager->IsStarted())
        pellwick::logging::ZemLog::Error("initializing " + manager->Name() + " timeout", this);
}

engine::Routine GameManager::NewDayPoll() {
    while (true) {
        // Waits before checking, because StartRoutine has just checked. The loop has no exit of
        // its own.
        co_await engine::WaitSeconds(std::chrono::seconds(1));
        CheckNewDay();
    }
}

void GameManager::CheckNewDay() {
    TimeManager* timeManager = GetManager<TimeManager>();
    if (!timeManager || !timeManager->ChangedDay()) return;
    onNewDayEvent.Invoke(*this);
    // A copy, so that a listener may register further managers without upsetting the walk; those
    // are not told this time.
    for (const Entry& entry : std::vector<Entry>(_newDayListenerManagers)) {
        // The reference cast holds because RegisterManager lists only managers that implement this
        // contract.
        if (IManager* manager = entry.Get())
            dynamic_cast<INewDayListenerManager&>(*manager).OnNewDay();
    }
}

void GameManager::OnApplicationFocus(bool focused) {
    if (_inhibateApplicationListeners) return;
    if (focused) {
        // Focus gained within 0.1 s of the start is not taken as a return: with a start at 2.0,
        // 2.05 raises nothing and 2.5 does. Until the start routine sets the time it is 60. The
        // listeners below are told either way.
        if (engine::Clock::Time() - _appStartTime > 0.1) {
            onAppForegroundEvents.Invoke(*this);
            CheckNewDay();
        }
    } else {
        onAppBackgroundEvents.Invoke(*this);
    }
    for (const Entry& entry : std::vector<Entry>(_applicationListenerManagers)) {
        auto* listener = dynamic_cast<IApplicationListenerManager*>(entry.Get());
        if (!listener) continue;
        if (focused) {
            listener->DoApplicationFocus();
        } else {
            listener->DoApplicationPause();
        }
    }
}

void GameManager::OnApplicationQuit() {
    if (_inhibateApplicationListeners) return;
    onAppQuitEvents.Invoke(*this);
    for (const Entry& entry : std::vector<Entry>(_applicationListenerManagers)) {
        if (auto* listener = dynamic_cast<IApplicationListenerManager*>(entry.Get()))
            listener->DoApplicationQuit();
    }
}

void GameManager::OnDestroy() {
    for (const Entry& entry : std::vector<Entry>(_destroyableManagers)) {
        if (auto* destroyable = dynamic_cast<IDestroyableManager*>(entry.Get()))
            destroyable->DoDestroy();
    }
    // Comes after the loop, so that the plain managers still exist when their DoDestroy is called.
    _pocoManagers.clear();
}

// The platform decides how the game leaves the screen: a phone sends it behind the others, the
// desktop game quits (its background hook, set by the application).
void GameManager::PutGameInBackground() { engine::Loop::MoveToBackground(); }

engine::Task<void> GameManager::ResetGame() {
    // Awaited, so that the scene is loaded only after the deletion has ended. Without a cache the
    // load follows at once.
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        co_await cache->DeleteCurrentAccount(false);
    engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single);
}

// The strings are independent of the members' names: renaming a member leaves its registered name
// unchanged.
REGISTER_TYPE(GameManager, engine::Behaviour) {
    type.Field("_startTimeoutSeconds", &GameManager::_startTimeoutSeconds);
    type.Field("initManagersPerFrame", &GameManager::initManagersPerFrame);
    type.Field("monoReferenceManagers", &GameManager::monoReferenceManagers, engine::Optional);
    type.Field("scriptableManagers", &GameManager::scriptableManagers, engine::Optional);
    type.Field("continueOnManagerFailure", &GameManager::continueOnManagerFailure);
    type.Field("onAwakeEvents", &GameManager::onAwakeEvents);
    type.Field("onManagersInitEvent", &GameManager::onManagersInitEvent);
    type.Field("onStartEvents", &GameManager::onStartEvents);
    type.Field("onStartFinishedEvents", &GameManager::onStartFinishedEvents);
    type.Field("onAppForegroundEvents", &GameManager::onAppForegroundEvents);
    type.Field("onAppBackgroundEvents", &GameManager::onAppBackgroundEvents);
    type.Field("onAppQuitEvents", &GameManager::onAppQuitEvents);
    type.Field("onNewDayEvent", &GameManager::onNewDayEvent);
}

}  // namespace game
