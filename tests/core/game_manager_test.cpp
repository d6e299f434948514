/*
 * Drives the game manager through starting, failing, relaying application events and being torn
 * down, using small managers that log what happens to them. A test registers managers, calls
 * OnStart by hand and then advances frames or seconds, because the start is spread over frames and
 * waits for each manager to report itself started. The order of events is read from one shared
 * log, which the fixture empties before each test. Later tests cover the look-up of the current
 * game manager and the manager base classes without any game manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "core/managers/test_game_manager.h"
#include "engine/app/loop.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour_list.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"

namespace game {
namespace {

// One log for the whole process. Probes add their name on starting and Relayed adds the events it
// receives, so a test that cares only about events clears it again after OnStart.
std::vector<std::string>& StartOrder() {
    static std::vector<std::string> order;
    return order;
}

/// A plain manager whose start can be held back or made to throw.
class Probe : public VIZORManager {
public:
    explicit Probe(std::string name, int32_t priority = 0)
        : VIZORManager(std::move(name)), _priority(priority) {}
    int32_t Priority() const override { return _priority; }
    // Lets a test declare a dependency on a manager that already exists, which keeps the links of
    // each case visible in the test body.
    template <class T>
    void Needs() {
        AddManagerDependency<T>();
    }

    // When false, OnStart returns without reporting the manager started, and the game manager
    // keeps waiting for it.
    bool answers = true;
    bool throws = false;
    int starts = 0;

protected:
    // The name is logged before the throw, so a failed start still shows in the log. Throwing also
    // comes before SetIsStarted, so a manager with throws set never counts as started, whatever
    // answers says.
    void OnStart() override {
        ++starts;
        StartOrder().push_back(Name());
        if (throws) throw std::runtime_error("no data");
        if (answers) SetIsStarted(true);
    }

private:
    int32_t _priority;
};

// Distinct classes, so that dependencies can name them.
class ProbeA : public Probe {
public:
    ProbeA() : Probe("A") {}
};
class ProbeB : public Probe {
public:
    ProbeB() : Probe("B") {}
};
class ProbeC : public Probe {
public:
    ProbeC() : Probe("C") {}
};
// Passes no name to its base, so that the default name can be checked.
class Unnamed : public VIZORManager {
public:
    int32_t Priority() const override { return 0; }

protected:
    void OnStart() override { SetIsStarted(true); }
};
// Never reports itself started and sets its time-out to -1, which means no limit. The start goes
// on only when a test calls SetIsStarted(true) from outside.
class Patient : public Probe, public ITimeoutOverrideManager {
public:
    Patient() : Probe("Patient") { answers = false; }
    int32_t Timeout() const override { return -1; }
};
/// Notes what the game manager relays to it.
class Relayed : public Probe, public IApplicationListenerManager, public INewDayListenerManager {
public:
    Relayed() : Probe("Relayed") {}
    void DoApplicationPause() override { StartOrder().push_back("pause"); }
    void DoApplicationFocus() override { StartOrder().push_back("focus"); }
    void DoApplicationQuit() override { StartOrder().push_back("quit"); }
    void OnNewDay() override { StartOrder().push_back("new day"); }
};
// The data-asset kind of manager. It overrides neither name nor priority, so the base's own values
// can be seen, and it is no component of the game manager's scene object.
class Defaults : public AScriptableManager {
protected:
    void OnStart() override { SetIsStarted(true); }
};
// The scene-component kind of manager, which takes its name from the scene object that holds it.
class SceneManagerProbe : public AMonoManager {
protected:
    void OnStart() override { SetIsStarted(true); }
};

// Each entry names one base class. The interfaces that Patient and Relayed also implement are not
// part of these descriptions.
REGISTER_TYPE(Probe, VIZORManager) {}
REGISTER_TYPE(ProbeA, Probe) {}
REGISTER_TYPE(ProbeB, Probe) {}
REGISTER_TYPE(ProbeC, Probe) {}
REGISTER_TYPE(Unnamed, VIZORManager) {}
REGISTER_TYPE(Patient, Probe) {}
REGISTER_TYPE(Defaults, AScriptableManager) {}
REGISTER_TYPE(Relayed, Probe) {}
REGISTER_TYPE(SceneManagerProbe, AMonoManager) {}

/// Counts start notifications.
class Counter : public engine::Object {
public:
    void Hit() { ++hits; }
    int hits = 0;
};

class GameManagerTest : public engine::testing::EngineTest {
protected:
    // The log outlives each test and must be emptied here. The game manager is added to an active
    // object, so it has woken before any test body runs, but has no managers yet.
    void SetUp() override {
        EngineTest::SetUp();
        StartOrder().clear();
        gameManager = &engine::SceneObject::Create("Game").AddComponent<TestGameManager>();
    }

    // Makes and registers in one step, so the order of Add calls is the registration order that
    // decides between equal priorities.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        T& manager = engine::New<T>(std::forward<Args>(args)...);
        gameManager->AddCustomManager(manager);
        return manager;
    }

    TestGameManager* gameManager = nullptr;
};

// The manager with priority 100 passes the one registered before it, while the two with 0 keep
// their order. Progress reaches exactly 1 only together with IS_STARTED.
TEST_F(GameManagerTest, StartsByPriorityHighestFirstAndTiesInRegistrationOrder) {
    Add<Probe>("first", 0);
    Add<Probe>("second", 100);
    Add<Probe>("third", 0);
    gameManager->OnStart();
    RunFrames(3);
    EXPECT_EQ(StartOrder(), (std::vector<std::string>{"second", "first", "third"}));
    EXPECT_TRUE(GameManager::IS_STARTED);
    EXPECT_EQ(GameManager::GLOBAL_PROGRESSION_START, 1.0f);
}

// The first batch runs inside OnStart itself. The pauses fall before positions 4 and 9, so the
// totals are 4, then 4 + 5 = 9, then the remaining 3 for 12.
TEST_F(GameManagerTest, YieldsAFrameBeforeEveryFifthManager) {
    for (int i = 0; i < 12; ++i) Add<Probe>("m" + std::to_string(i));
    gameManager->OnStart();
    EXPECT_EQ(StartOrder().size(), 4u);  // positions 0 to 3 in the first frame
    RunFrames(1);
    EXPECT_EQ(StartOrder().size(), 9u);
    EXPECT_FALSE(GameManager::IS_STARTED);
    RunFrames(1);
    EXPECT_EQ(StartOrder().size(), 12u);
    EXPECT_TRUE(GameManager::IS_STARTED);
}

// Two of the three links are honoured: C needs A and A comes before C, B needs C and C comes
// before B. Only A's need for B is given up, which is what breaks the loop.
TEST_F(GameManagerTest, StartsDependenciesFirstAndEndsOnACycle) {
    // A declares B, B declares C, C declares A; from A the order is A, then C, then B.
    auto& a = Add<ProbeA>();
    auto& b = Add<ProbeB>();
    auto& c = Add<ProbeC>();
    a.Needs<ProbeB>();
    b.Needs<ProbeC>();
    c.Needs<ProbeA>();
    gameManager->OnStart();
    RunFrames(2);
    EXPECT_EQ(StartOrder(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_TRUE(a.IsStarted() && b.IsStarted() && c.IsStarted());
    EXPECT_TRUE(GameManager::IS_STARTED);
}

// An unanswered dependency neither fails the start nor costs a time-out: both managers have
// started within two frames.
TEST_F(GameManagerTest, SkipsADependencyThatNoManagerAnswersTo) {
    auto& b = Add<ProbeB>();
    b.Needs<ProbeC>();  // never registered
    Add<ProbeA>();
    gameManager->OnStart();
    RunFrames(2);
    EXPECT_EQ(StartOrder(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(GameManagerTest, LogsAManagerThatDoesNotAnswerInTimeAndGoesOn) {
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
    });
    Add<Probe>("slow").answers = false;
    Add<Probe>("next");
    gameManager->OnStart();
    // The default time-out is about five seconds. The checks lie just on either side of it, at 4.9
    // and 5.1 seconds, so changing the default means changing both steps.
    RunSeconds(4.9);
    EXPECT_EQ(StartOrder().size(), 1u);
    RunSeconds(0.2);
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(StartOrder(), (std::vector<std::string>{"slow", "next"}));
    // Exactly one error is expected, so neither the waiting itself nor the manager that follows
    // may log another.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("initializing slow timeout"), std::string::npos) << errors[0];
}

TEST_F(GameManagerTest, WaitsWithoutLimitForAManagerWhoseTimeoutIsMinusOne) {
    auto& patient = Add<Patient>();
    Add<Probe>("after");
    gameManager->OnStart();
    // Far beyond the default time-out, so a limit that still applied would have let the second
    // manager into the log.
    RunSeconds(30);
    EXPECT_EQ(StartOrder(), std::vector<std::string>{"Patient"});
    patient.SetIsStarted(true);
    RunFrames(2);
    EXPECT_EQ(StartOrder().back(), "after");
    EXPECT_TRUE(GameManager::IS_STARTED);
}

// The report carries the class name ProbeA, whereas the log holds the manager's own name, A.
// ProbeB never starts, and IS_STARTED stays false for good.
TEST_F(GameManagerTest, AFailedStartIsReportedWithTheClassNameAndStopsTheStart) {
    std::string failed;
    struct Listener : engine::Object {
        std::string* into = nullptr;
        void On(const ManagerInitException& failure) { *into = failure.first; }
    };
    auto& listener = engine::New<Listener>();
    listener.into = &failed;
    gameManager->onManagerInitException.Add(&listener, &Listener::On);
    Add<ProbeA>().throws = true;
    Add<ProbeB>();
    gameManager->OnStart();
    RunFrames(2);
    EXPECT_EQ(failed, "ProbeA");
    EXPECT_EQ(StartOrder(), std::vector<std::string>{"A"});
    EXPECT_FALSE(GameManager::IS_STARTED);
}

// The exception ends neither the wait nor the sequence: ProbeA never reports itself started, so
// its full time-out passes first. The game still counts as started at the end, though one manager
// failed.
TEST_F(GameManagerTest, GoesOnAfterAFailedStartWhenAskedTo) {
    gameManager->SetContinueOnManagerFailure(true);
    Add<ProbeA>().throws = true;
    Add<ProbeB>();
    gameManager->OnStart();
    // The failed manager is still waited for, up to its time-out, before the next one starts.
    RunSeconds(4.9);
    EXPECT_EQ(StartOrder(), std::vector<std::string>{"A"});
    RunSeconds(0.2);
    EXPECT_EQ(StartOrder(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(GameManager::IS_STARTED);
}

// Both instances stay registered, as the count of 2 shows, but the look-up by class answers the
// one added last. A null type is answered with null.
TEST_F(GameManagerTest, AnswersTheManagerOfExactlyAClassAndNoneForAMissingOne) {
    Add<ProbeA>();
    auto& later = Add<ProbeA>();
    gameManager->OnStart();
    RunFrames(2);
    EXPECT_EQ(gameManager->GetManager<ProbeA>(), &later);
    EXPECT_EQ(gameManager->GetManager<Probe>(), nullptr);  // a base class is not matched
    EXPECT_EQ(gameManager->GetManager<ProbeC>(), nullptr);
    EXPECT_EQ(gameManager->GetManager(nullptr), nullptr);
    EXPECT_EQ(gameManager->Managers().size(), 2u);
}

TEST_F(GameManagerTest, TearsDownDataAssetManagersSoThatTheyStartAgain) {
    auto& asset = engine::New<Defaults>();
    gameManager->AddCustomManager(asset);
    auto& counter = engine::New<Counter>();
    asset.AddOnStartEvent(StartCallback(&counter, &Counter::Hit));
    gameManager->OnStart();
    RunFrames(1);
    EXPECT_EQ(counter.hits, 1);
    // Destroys the game manager with its scene object, while the asset lives on. Its started flag
    // has to be cleared, or DoStart would have nothing new to announce.
    engine::Object::DestroyImmediate(&gameManager->GetSceneObject());
    EXPECT_FALSE(asset.IsStarted());
    EXPECT_EQ(counter.hits, 1);  // cleared without notice
    // The subscription made before the teardown is still in place, so the second start raises the
    // count from 1 to 2.
    asset.DoStart();
    EXPECT_EQ(counter.hits, 2);
}

TEST_F(GameManagerTest, RelaysFocusAndQuitButNoForegroundRightAfterTheStartBegan) {
    Add<Relayed>();
    auto& counter = engine::New<Counter>();
    gameManager->onAppForegroundEvents.Add(&counter, &Counter::Hit);
    gameManager->onAppQuitEvents.Add(&counter, &Counter::Hit);
    gameManager->OnStart();
    // Drops the start entry of Relayed, so that only relayed events are compared at the end.
    StartOrder().clear();
    engine::Loop::SetFocus(false);
    // Only the foreground event is held back this early. The manager itself is still told, which
    // is why the log begins with both pause and focus.
    engine::Loop::SetFocus(true);  // within 0.1 s of the start: no foreground notice
    EXPECT_EQ(counter.hits, 0);
    RunSeconds(0.5);
    engine::Loop::SetFocus(false);
    engine::Loop::SetFocus(true);
    EXPECT_EQ(counter.hits, 1);
    // Covers the loss of focus only. That pause is missing from the log, but the regained focus
    // after it is relayed and counted, which gives two focus entries in a row. The count of 3 is
    // two foreground notices and one quit.
    gameManager->SetInhibateApplicationListeners(true);
    engine::Loop::SetFocus(false);
    gameManager->SetInhibateApplicationListeners(false);
    engine::Loop::SetFocus(true);
    engine::BehaviourList::SendQuit();  // the quit callbacks alone, not the process's quit
    EXPECT_EQ(counter.hits, 3);
    EXPECT_EQ(StartOrder(),
              (std::vector<std::string>{"pause", "focus", "pause", "focus", "focus", "quit"}));
}

TEST_F(GameManagerTest, PuttingTheGameInTheBackgroundHidesTheWindowAndLosesFocus) {
    Add<Relayed>();
    gameManager->OnStart();
    int hidden = 0;
    engine::Loop::SetBackgroundHook([&] { ++hidden; });
    StartOrder().clear();
    gameManager->PutGameInBackground();
    // The hook refers to a local counter, so it must be gone before the test can return.
    engine::Loop::SetBackgroundHook(nullptr);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(engine::Loop::HasFocus());
    EXPECT_EQ(StartOrder(), (std::vector<std::string>{"pause"}));
    EXPECT_FALSE(engine::Loop::QuitRequested()) << "the game goes on behind other windows";
    // Focus belongs to the process-wide loop. Without this, the next test would begin in the
    // background.
    engine::Loop::SetFocus(true);
}

/// What the game manager's look-up answered when none had woken: the first live one of a walk
/// over every live object.
GameManager* FirstLiveByWalk() {
    // Kept apart from GameManager::Instance(), so that the tests compare its answer with an
    // independent search. The table holds objects of every class, hence the cast.
    for (engine::Object* object : engine::ObjectTable::All()) {
        auto* candidate = dynamic_cast<GameManager*>(object);
        if (candidate && candidate->IsAlive()) return candidate;
    }
    return nullptr;
}

/// Whether every slot of the object table up to the highest live one holds a live object.
bool NoFreeSlotBelowTheHighest() {
    uint32_t highest = 0;
    const std::vector<engine::Object*> all = engine::ObjectTable::All();
    for (const engine::Object* object : all) highest = std::max(highest, object->Handle().slot);
    // Slots count from 1, so the highest slot equals the number of live objects only when there is
    // no gap. Slots 1, 2 and 3 give 3 == 3, while slots 1, 2 and 4 give 4 against 3.
    return highest == all.size();
}

/// A game manager that has not woken: its object is inactive.
TestGameManager& Asleep(const char* name) {
    auto& holder = engine::SceneObject::Create(name);
    holder.SetActive(false);
    return holder.AddComponent<TestGameManager>();
}

TEST_F(GameManagerTest, WithoutAWokenManagerAnswersTheFirstLiveOneInTheTablesOrder) {
    // The fixture's manager would otherwise be the answer throughout. The member gameManager must
    // not be used after this line.
    engine::Object::DestroyImmediate(&gameManager->GetSceneObject());
    RunFrames(1);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_EQ(FirstLiveByWalk(), nullptr);

    // The later manager takes a freed slot below the earlier one's, so slot order and the
    // order of making differ. The fillers are made until no slot below the highest is free (the
    // tests before may have freed any), so the earlier manager's slots lie above all of theirs.
    std::vector<Counter*> fillers;
    // At least eight are made because each sleeping manager takes several slots, one for its scene
    // object and one for the component among them.
    while (fillers.size() < 8 || !NoFreeSlotBelowTheHighest())
        fillers.push_back(&engine::New<Counter>());
    TestGameManager& early = Asleep("Early");
    for (Counter* filler : fillers) engine::Object::DestroyImmediate(filler);
    RunFrames(1);
    TestGameManager& late = Asleep("Late");
    // Guards the set-up, not the look-up. If no freed slot were reused, slot order and making
    // order would agree and the checks below could not tell them apart.
    ASSERT_LT(late.Handle().slot, early.Handle().slot);
    ASSERT_EQ(FirstLiveByWalk(), &late);
    EXPECT_EQ(GameManager::Instance(), &late);

    // The kept one goes: the look-up finds the next, as the walk does, then none.
    engine::Object::DestroyImmediate(&late.GetSceneObject());
    ASSERT_EQ(FirstLiveByWalk(), &early);
    EXPECT_EQ(GameManager::Instance(), &early);
    engine::Object::DestroyImmediate(&early.GetSceneObject());
    EXPECT_EQ(FirstLiveByWalk(), nullptr);
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

// Setting an already started manager to started again is no new start, and setting it to not
// started tells nobody. The count therefore moves once on subscribing and once on the change from
// false to true.
TEST(ManagerBases, NotifiesOncePerStartAndAtOnceWhenSubscribingToAStartedManager) {
    auto& manager = engine::New<Unnamed>();
    auto& counter = engine::New<Counter>();
    manager.DoStart();
    manager.SetIsStarted(true);
    manager.AddOnStartEvent(StartCallback(&counter, &Counter::Hit));
    EXPECT_EQ(counter.hits, 1);
    manager.SetIsStarted(false);
    EXPECT_EQ(counter.hits, 1);
    manager.SetIsStarted(true);
    EXPECT_EQ(counter.hits, 2);
    // The callback is built anew, so removal goes by the object and method it names and not by
    // identity.
    manager.RemoveOnStartEvent(StartCallback(&counter, &Counter::Hit));
    manager.SetIsStarted(false);
    manager.SetIsStarted(true);
    EXPECT_EQ(counter.hits, 2);
    // There is no fixture here to clean up, so each test destroys what it made and leaves nothing
    // in the object table.
    engine::Object::DestroyImmediate(&manager);
    engine::Object::DestroyImmediate(&counter);
}

// A plain manager is named after its class and a component after its scene object. By default a
// data asset has priority 100 and so starts before a component, whose default is 0.
TEST(ManagerBases, NamesAndPrioritiesDefaultAsEachKindSays) {
    auto& plain = engine::New<Unnamed>();
    auto& asset = engine::New<Defaults>();
    auto& holder = engine::SceneObject::Create("Levels");
    auto& component = holder.AddComponent<SceneManagerProbe>();
    EXPECT_EQ(plain.Name(), "Unnamed");
    EXPECT_EQ(asset.Priority(), 100);
    EXPECT_EQ(component.Priority(), 0);
    EXPECT_EQ(component.Name(), "Levels");
    EXPECT_FALSE(plain.IsStarted());
    engine::Object::DestroyImmediate(&plain);
    engine::Object::DestroyImmediate(&asset);
    engine::Object::DestroyImmediate(&holder);
}

// Dependencies are kept as a plain list of types, without merging. No ProbeB has to exist when one
// is declared.
TEST(ManagerBases, ADependencyDeclaredTwiceIsListedTwice) {
    auto& probe = engine::New<ProbeA>();
    probe.Needs<ProbeB>();
    probe.Needs<ProbeB>();
    ASSERT_EQ(probe.GetManagerDependencies()->Dependencies().size(), 2u);
    EXPECT_EQ(probe.GetManagerDependencies()->Dependencies()[1].Type(), &engine::TypeOf<ProbeB>());
    engine::Object::DestroyImmediate(&probe);
}

}  // namespace
}  // namespace game
