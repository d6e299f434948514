/*
 * Drives the event bus through listeners that write a line into one shared journal, then compares
 * the journal with the expected order of calls. Dispatch picks listeners by the event's exact
 * run-time type and calls the newest first; an event that reached nobody can be queued, and a
 * later consuming registration takes it out. Many cases hook into a running delivery to add,
 * remove, clear, destroy, throw or dispatch again, since that is where the listener list can go
 * wrong. The last tests use a dispatcher without a bus, then the manager that registers and
 * unregisters a list of components.
 */
#include "core/events/event_bus.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/events/event_bus_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/power_grind_events.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace game::events {
namespace {

struct RewardEvent : IEvent {
    int amount = 0;
};
struct OtherEvent : IEvent {
    int id = 0;
};

// Handlers take this event by reference and raise the count, so the number a handler writes down
// tells how many handlers had this same object before it.
class RedDot : public ObjectEvent {
public:
    int seen = 0;
};
class ShopRedDot : public RedDot {};

/// Records what it hears in a shared journal, under its name.
class Listener : public engine::Object {
public:
    Listener(std::string name, std::vector<std::string>& journal)
        : _label(std::move(name)), _journal(journal) {}

    // The event arrives by value. The line is written before the 100 is added, so a copy shared
    // between listeners would show up as 105 after a 5. The hook runs last, which means the call
    // is already in the journal when a test's hook throws, clears the bus or removes listeners.
    void OnReward(RewardEvent event) {
        _journal.push_back(_label + ":" + std::to_string(event.amount));
        event.amount += 100;
        if (onCall) onCall();
    }
    void OnOther(OtherEvent event) {
        _journal.push_back(_label + ":other" + std::to_string(event.id));
    }
    void OnRedDot(RedDot& event) {
        _journal.push_back(_label + ":red" + std::to_string(event.seen));
        ++event.seen;
    }
    void OnShopRedDot(ShopRedDot& event) {
        _journal.push_back(_label + ":shop" + std::to_string(event.seen));
        ++event.seen;
    }

    // Runs in the middle of a delivery, at the end of a reward call. Left empty, it is skipped.
    std::function<void()> onCall;

private:
    std::string _label;
    // Held by reference so that several listeners write into one list and their relative order can
    // be seen. The list has to outlive the calls made to them.
    std::vector<std::string>& _journal;
};

class EventBusTest : public engine::testing::EngineTest {
protected:
    Listener& Make(const std::string& name) { return engine::New<Listener>(name, journal); }

    EventBus bus{10};
    std::vector<std::string> journal;
    // A member rather than a local, so that the growing lambda reaches it through its captured
    // this and its captures stay at one pointer and one int.
    Listener* grower = nullptr;
};

using Journal = std::vector<std::string>;

TEST_F(EventBusTest, CallsListenersNewestFirstAndEachValueListenerGetsItsOwnCopy) {
    auto& a = Make("a");
    auto& b = Make("b");
    auto& c = Make("c");
    for (Listener* listener : {&a, &b, &c}) bus.AddListener(listener, &Listener::OnReward);

    bus.DispatchEvent(RewardEvent{.amount = 5});

    // Each listener adds 100 to its copy; none sees another's change.
    EXPECT_EQ(journal, (Journal{"c:5", "b:5", "a:5"}));
}

TEST_F(EventBusTest, ObjectEventsAreSharedAndDeliveredByExactTypeOnly) {
    auto& a = Make("a");
    auto& b = Make("b");
    auto& base = Make("base");
    bus.AddListener(&a, &Listener::OnShopRedDot);
    bus.AddListener(&b, &Listener::OnShopRedDot);
    bus.AddListener(&base, &Listener::OnRedDot);

    // The test keeps its own pointer to read the count afterwards. The newest listener b writes 0
    // and raises it, a writes 1 and raises it, which leaves 2. The second dispatch uses a new
    // object and so starts from 0 again. The listener for the base type never appears, though the
    // event derives from it.
    auto shop = std::make_shared<ShopRedDot>();
    bus.DispatchEvent(shop);
    // Dispatched through a base pointer, the run-time type still picks the channel.
    bus.DispatchEvent(std::shared_ptr<RedDot>(std::make_shared<ShopRedDot>()));

    EXPECT_EQ(journal, (Journal{"b:shop0", "a:shop1", "b:shop0", "a:shop1"}));
    EXPECT_EQ(shop->seen, 2);
}

TEST_F(EventBusTest, DuplicatesAreCalledPerEntryAndAFreshHandleRemovesOne) {
    auto& a = Make("a");
    bus.AddListener(&a, &Listener::OnReward);
    bus.AddListener(&a, &Listener::OnReward);
    bus.DispatchEvent(RewardEvent{.amount = 1});
    EXPECT_EQ(journal, (Journal{"a:1", "a:1"}));

    journal.clear();
    // This handle is built anew and still matches the registered one, because owner and method are
    // the same. A caller therefore need not keep the handle it added. One of the two equal entries
    // goes, so the next event is heard once.
    bus.RemoveListener<RewardEvent>(EventListener<RewardEvent>(&a, &Listener::OnReward));
    bus.RemoveListener(&a, &Listener::OnOther);  // never added: changes nothing
    bus.DispatchEvent(RewardEvent{.amount = 2});
    EXPECT_EQ(journal, (Journal{"a:2"}));

    // Another method of the same owner is another listener.
    journal.clear();
    bus.RemoveListener(&a, &Listener::OnReward);
    bus.DispatchEvent(RewardEvent{.amount = 3});
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventBusTest, QueuesOnlyWhatNobodyReceivedAndOnlyWhenAsked) {
    // Without the second argument an event that nobody hears is dropped, so the count stays at 0.
    bus.DispatchEvent(RewardEvent{.amount = 1});
    EXPECT_EQ(bus.QueuedCount(), 0u);
    bus.DispatchEvent(RewardEvent{.amount = 2}, true);
    EXPECT_EQ(bus.QueuedCount(), 1u);

    auto& a = Make("a");
    bus.AddListener(&a, &Listener::OnReward);
    bus.DispatchEvent(RewardEvent{.amount = 3}, true);
    EXPECT_EQ(bus.QueuedCount(), 1u) << "received, so not kept";

    // An emptied dispatcher counts as nobody listening.
    bus.RemoveListener(&a, &Listener::OnReward);
    bus.DispatchEvent(RewardEvent{.amount = 4}, true);
    // The queue now holds the amounts 2 and 4; 1 was sent without the flag and 3 was received.
    EXPECT_EQ(bus.QueuedCount(), 2u);
    EXPECT_EQ(journal, (Journal{"a:3"}));
}

TEST_F(EventBusTest, AConsumingRegistrationTakesTheOldestMatchingQueuedEventOnly) {
    // Queued ahead of the rewards, so a reward consumer has to pass over an event of another type
    // to find its own.
    bus.DispatchEvent(OtherEvent{.id = 9}, true);
    bus.DispatchEvent(RewardEvent{.amount = 1}, true);
    bus.DispatchEvent(RewardEvent{.amount = 2}, true);

    auto& plain = Make("plain");
    bus.AddListener(&plain, &Listener::OnReward);
    EXPECT_TRUE(journal.empty()) << "without the flag nothing is consumed";

    auto& consumer = Make("consumer");
    // The flag makes the registration itself deliver one queued event, before the call returns and
    // to the new listener alone: the plain listener gets nothing although it listens to the same
    // type. The amount 1 leaves the queue, so three events become two.
    bus.AddListener(&consumer, &Listener::OnReward, true);
    EXPECT_EQ(journal, (Journal{"consumer:1"}));
    EXPECT_EQ(bus.QueuedCount(), 2u);

    auto& second = Make("second");
    // Takes the amount 2, the oldest reward left. What remains is the other event with id 9.
    bus.AddListener(&second, &Listener::OnReward, true);
    EXPECT_EQ(journal, (Journal{"consumer:1", "second:2"}));
    EXPECT_EQ(bus.QueuedCount(), 1u);
}

TEST_F(EventBusTest, AQueuedSubclassEventFeedsABaseConsumerButDispatchStaysExact) {
    bus.DispatchEvent(std::make_shared<ShopRedDot>(), true);
    auto& base = Make("base");
    // Matching against the queue accepts an event derived from the listener's type, unlike
    // dispatch. The same listener is still registered when the next shop event is sent, yet that
    // one goes unheard and is queued again.
    bus.AddListener(&base, &Listener::OnRedDot, true);
    EXPECT_EQ(journal, (Journal{"base:red0"}));
    EXPECT_EQ(bus.QueuedCount(), 0u);

    journal.clear();
    bus.DispatchEvent(std::make_shared<ShopRedDot>(), true);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(bus.QueuedCount(), 1u);
}

TEST_F(EventBusTest, ClearDropsListenersButKeepsQueuedEvents) {
    bus.DispatchEvent(RewardEvent{.amount = 7}, true);
    auto& a = Make("a");
    bus.AddListener(&a, &Listener::OnOther);
    bus.Clear();
    bus.DispatchEvent(OtherEvent{.id = 1});
    EXPECT_TRUE(journal.empty());

    // The amount 7 was queued before the clear, so receiving it now shows that the queue was left
    // alone. The event with id 1 was sent without the flag and is gone.
    bus.AddListener(&a, &Listener::OnReward, true);
    EXPECT_EQ(journal, (Journal{"a:7"}));
}

TEST_F(EventBusTest, AListenerAddedDuringADeliveryIsFirstCalledByTheNext) {
    auto& a = Make("a");
    auto& late = Make("late");
    a.onCall = [&] {
        // The call is journalled before the hook runs, so the size is 1 in the first delivery
        // only. In the second, late is the newer listener and writes first, a's line makes three,
        // and nothing is added again.
        if (journal.size() == 1) bus.AddListener(&late, &Listener::OnReward);
    };
    bus.AddListener(&a, &Listener::OnReward);
    bus.DispatchEvent(RewardEvent{.amount = 1});
    bus.DispatchEvent(RewardEvent{.amount = 2});
    EXPECT_EQ(journal, (Journal{"a:1", "late:2", "a:2"}));
}

TEST_F(EventBusTest, AListenerThatAddsListenersKeepsRunningInItsEntryAndKeepsItsState) {
    // A small lambda is held inside its listener; adding many listeners for the same type makes
    // the list grow and move while the lambda still runs and uses its captures. It is called
    // where it lies, so what it counts stays for its next delivery.
    auto& owner = Make("owner");
    grower = &Make("late");
    bus.AddListener<RewardEvent>(
        EventListener<RewardEvent>(&owner, "grow", [this, calls = 0](RewardEvent) mutable {
            // All 64 additions happen while this lambda is running, and the line after the loop
            // still uses its captures. If growing the list moved or freed the lambda, that line
            // would read dead memory. If each call ran on a copy, the counter would give 1 twice.
            for (int i = 0; i < 64; ++i) {
                bus.AddListener<RewardEvent>(
                    EventListener<RewardEvent>(grower, i, [](RewardEvent) {}));
            }
            journal.push_back("grew " + std::to_string(++calls));
        }));
    bus.DispatchEvent(RewardEvent{.amount = 1});
    bus.DispatchEvent(RewardEvent{.amount = 1});
    EXPECT_EQ(journal, (Journal{"grew 1", "grew 2"}));
}

// A listener may destroy its own owner and that of a listener still due, and deliver again, while
// it runs: it runs to its end in its entry, the dead owners' listeners are skipped and dropped.
TEST_F(EventBusTest, AListenerThatDestroysOwnersMidDeliveryRunsToItsEnd) {
    auto& self = Make("self");
    auto& due = Make("due");
    // Added before the lambda, so it comes after it in the delivery and is still due when its
    // owner is destroyed.
    bus.AddListener(&due, &Listener::OnReward);
    // Makes the lambda's captures large, in contrast to the small one above. Its zeros leave the
    // sum unchanged, so "ended 1" is 1 + 0, read from a capture after the owner has been
    // destroyed.
    std::array<int, 16> padding{};
    bus.AddListener<RewardEvent>(
        EventListener<RewardEvent>(&self, "ends", [&, padding](RewardEvent event) {
            engine::Object::DestroyImmediate(&due);
            engine::Object::DestroyImmediate(&self);
            // Both owners are dead by now, so this event with amount 2 must not enter the lambda
            // again; if it did, each call would dispatch another. It is sent without the flag and
            // is therefore not queued. The outer event was received by the lambda, so it is not
            // queued either.
            bus.DispatchEvent(RewardEvent{.amount = event.amount + 1});
            journal.push_back("ended " + std::to_string(event.amount + padding[0]));
        }));
    bus.DispatchEvent(RewardEvent{.amount = 1}, true);
    EXPECT_EQ(journal, (Journal{"ended 1"})) << "the nested delivery found nobody alive";
    EXPECT_EQ(bus.QueuedCount(), 0u);
    RunFrames();  // the owners' memory goes
    bus.DispatchEvent(RewardEvent{.amount = 3}, true);
    EXPECT_EQ(bus.QueuedCount(), 1u) << "nobody listens any more";
}

// Screens and racers listen with methods and with lambdas of any size; once the pool holds
// their entries, delivering value and object events to them, and a listener coming and going,
// take nothing from the heap.
TEST_F(EventBusTest, DeliveringToMethodsAndLargeLambdasAllocatesNothingAfterAWarmUp) {
    auto& a = Make("a");
    auto& b = Make("b");
    // Captured by value below, which makes both lambdas large. The elements read are all 2.
    std::array<int, 16> weights{};
    weights.fill(2);
    int weighed = 0;
    bus.AddListener(&a, &Listener::OnOther);
    bus.AddListener(&b, &Listener::OnOther);
    bus.AddListener<OtherEvent>(EventListener<OtherEvent>(
        &a, "weigh", [weights, &weighed](OtherEvent event) { weighed += event.id * weights[7]; }));
    bus.AddListener<RedDot>(EventListener<RedDot>(&b, "weigh", [weights, &weighed](RedDot& dot) {
        weighed += weights[3];
        ++dot.seen;
    }));
    const auto dot = std::make_shared<RedDot>();
    // Wrapped once, outside the counted part, so that the cost of making the event is not charged
    // to its delivery.
    const EventData heldDot(dot);
    std::vector<std::string> lines;
    size_t allocations = 0;
    for (int round = 0; round < 12; ++round) {
        journal.clear();
        // Room is made before counting starts, because a growing journal would add allocations
        // that have nothing to do with the bus.
        journal.reserve(8);
        size_t made = 0;
        {
            // Lives in a block of its own, so copying the journal below falls outside the count.
            engine::testing::AllocationCounter counter;
            bus.DispatchEvent(OtherEvent{.id = 1});
            bus.AddListener(&b, &Listener::OnRedDot);
            bus.DispatchEvent(heldDot);
            bus.RemoveListener(&b, &Listener::OnRedDot);
            bus.DispatchEvent(heldDot);
            made = counter.Count();
        }
        // The first two rounds are the warm-up; from the third on, any allocation counts against
        // the bus.
        if (round >= 2) allocations += made;
        lines = journal;
    }
    // Per round: the method while it listens, then the lambda on both deliveries.
    EXPECT_EQ(lines, (Journal{"b:other1", "a:other1", "b:red33"}));
    // Each round raises the count three times: the method once, and the lambda on both deliveries.
    // The last round therefore starts at 33, which is the number in the journal line "b:red33".
    EXPECT_EQ(dot->seen, 12 * 3);
    // A round adds 1 * 2 for the value event and 2 for each of the two deliveries of the dot, 6 in
    // all and 72 over twelve rounds.
    EXPECT_EQ(weighed, 12 * (2 + 2 * 2));
    // Comes after the other checks, so order and totals are still tested where allocations cannot
    // be counted.
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    EXPECT_EQ(allocations, 0u);
}

TEST_F(EventBusTest, RemovalDuringADeliveryCallsEachListenerAtMostOnce) {
    // Added a, b, c, d: called d, c, b, a. Each case removes some while c is being called.
    struct Case {
        std::vector<std::string> removed;
        Journal expected;
    };
    const Case cases[] = {
        {{"c"}, {"d:1", "c:1", "b:1", "a:1"}},     // itself
        {{"d"}, {"d:1", "c:1", "b:1", "a:1"}},     // one already called
        {{"a"}, {"d:1", "c:1", "b:1"}},            // one still due is skipped
        {{"b", "a"}, {"d:1", "c:1"}},              // every one still due
        {{"d", "c", "b"}, {"d:1", "c:1", "a:1"}},  // the walk must not repeat a
    };
    for (const auto& [removed, expected] : cases) {
        // A bus for each case, so that listeners left from the case before are not called.
        EventBus local{10};
        journal.clear();
        std::vector<Listener*> listeners;
        for (const char* name : {"a", "b", "c", "d"}) listeners.push_back(&Make(name));
        for (Listener* listener : listeners) local.AddListener(listener, &Listener::OnReward);
        // Index 2 is c, the second to be called, so one listener is already done and two are due
        // when the removals happen.
        listeners[2]->onCall = [&] {
            for (const std::string& name : removed) {
                // The letter gives the index: "d" minus 'a' is 3, which holds because the
                // listeners were made in alphabetical order.
                local.RemoveListener(listeners[size_t(name[0] - 'a')], &Listener::OnReward);
            }
        };
        local.DispatchEvent(RewardEvent{.amount = 1});
        EXPECT_EQ(journal, expected) << removed.size();

        // The removals hold afterwards too.
        journal.clear();
        // The hook is taken off first, so the second delivery shows what the first one's removals
        // left. For d, c and b removed, one listener remains.
        listeners[2]->onCall = nullptr;
        local.DispatchEvent(RewardEvent{.amount = 1});
        EXPECT_EQ(journal.size(), 4 - removed.size());
    }
}

TEST_F(EventBusTest, ClearingDuringADeliveryStopsTheListenersStillDue) {
    auto& a = Make("a");
    auto& b = Make("b");
    // The newer listener b is called first and empties the bus, so a is never reached, while b's
    // own call has already been written.
    b.onCall = [&] { bus.Clear(); };
    bus.AddListener(&a, &Listener::OnReward);
    bus.AddListener(&b, &Listener::OnReward);
    bus.DispatchEvent(RewardEvent{.amount = 1});
    EXPECT_EQ(journal, (Journal{"b:1"}));
}

TEST_F(EventBusTest, NestedDispatchRunsToItsEndBeforeTheOuterGoesOn) {
    auto& a = Make("a");
    auto& b = Make("b");
    auto& other = Make("o");
    b.onCall = [&] { bus.DispatchEvent(OtherEvent{.id = 3}); };
    bus.AddListener(&a, &Listener::OnReward);
    bus.AddListener(&b, &Listener::OnReward);
    bus.AddListener(&other, &Listener::OnOther);
    bus.DispatchEvent(RewardEvent{.amount = 1});
    EXPECT_EQ(journal, (Journal{"b:1", "o:other3", "a:1"}));
}

TEST_F(EventBusTest, AThrowingListenerStopsTheDeliveryAndReachesTheSender) {
    auto& a = Make("a");
    auto& b = Make("b");
    b.onCall = [] { throw std::runtime_error("listener failed"); };
    bus.AddListener(&a, &Listener::OnReward);
    bus.AddListener(&b, &Listener::OnReward);
    // Queuing is asked for, yet the count stays at 0: the event had reached b, and the exception
    // goes on to the sender. The older listener a is not called.
    EXPECT_THROW(bus.DispatchEvent(RewardEvent{.amount = 1}, true), std::runtime_error);
    EXPECT_EQ(journal, (Journal{"b:1"}));
    EXPECT_EQ(bus.QueuedCount(), 0u);

    // The bus is whole afterwards: a removal made now takes effect at once.
    b.onCall = nullptr;
    bus.RemoveListener(&b, &Listener::OnReward);
    journal.clear();
    bus.DispatchEvent(RewardEvent{.amount = 2});
    EXPECT_EQ(journal, (Journal{"a:2"}));
}

TEST_F(EventBusTest, AListenerWhoseOwnerIsDestroyedIsSkippedAndCountsAsNobody) {
    auto& a = Make("a");
    bus.AddListener(&a, &Listener::OnReward);
    // The listener is never removed by hand. The bus has to find out at delivery that the owner is
    // gone, and then treat the event as unheard and queue it.
    engine::Object::DestroyImmediate(&a);
    bus.DispatchEvent(RewardEvent{.amount = 1}, true);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(bus.QueuedCount(), 1u);
}

TEST_F(EventBusTest, DispatchEventsDeliversInListOrder) {
    auto& a = Make("a");
    auto& b = Make("b");
    bus.AddListener(&a, &Listener::OnReward);
    bus.AddListener(&b, &Listener::OnReward);
    bus.AddListener(&a, &Listener::OnOther);
    // The wrapper lets one list carry both value events and shared object events. The flag applies
    // to each of them in turn: the first two are received, the red dot has no listener and is
    // kept.
    bus.DispatchEvents({EventData(RewardEvent{.amount = 1}), EventData(OtherEvent{.id = 2}),
                        EventData(std::make_shared<ShopRedDot>())},
                       true);
    EXPECT_EQ(journal, (Journal{"b:1", "a:1", "a:other2"}));
    EXPECT_EQ(bus.QueuedCount(), 1u) << "only the unheard red dot";
}

class PowerGrindLobby : public engine::Object {
public:
    void OnPowerGrind(PowerGrindEvent&) { ++anyGrind; }
    void OnStart(StartPowerGrindEvent&) { ++started; }
    int anyGrind = 0;
    int started = 0;
};

TEST_F(EventBusTest, ALockedTrainingReachesOnlyTheStartChannel) {
    auto& lobby = engine::New<PowerGrindLobby>();
    bus.AddListener(&lobby, &PowerGrindLobby::OnPowerGrind);
    bus.AddListener(&lobby, &PowerGrindLobby::OnStart);
    // If this event also reached the other channel, that count would end at 2 instead of 1.
    bus.DispatchEvent(std::make_shared<StartPowerGrindEvent>());
    bus.DispatchEvent(std::make_shared<PowerGrindEvent>());
    EXPECT_EQ(lobby.started, 1);
    EXPECT_EQ(lobby.anyGrind, 1);
}

TEST(Dispatcher, AnswersTheListenersItStartedWithAndRejectsAnotherType) {
    std::vector<std::string> journal;
    auto& a = engine::New<Listener>("a", journal);
    auto& b = engine::New<Listener>("b", journal);
    Dispatcher<RewardEvent> dispatcher;
    // A named object, because the view passed below holds only its address and the object must
    // live through the call.
    const RewardEvent event{.amount = 1};
    EXPECT_EQ(dispatcher.Dispatch(EventView{typeid(RewardEvent), &event}), 0);

    dispatcher.Add(EventListener<RewardEvent>(&a, &Listener::OnReward));
    dispatcher.Add(EventListener<RewardEvent>(&b, &Listener::OnReward));
    dispatcher.Add(EventListener<RewardEvent>(&a, &Listener::OnReward));
    a.onCall = [&] { dispatcher.Remove(EventListener<RewardEvent>(&a, &Listener::OnReward)); };
    // The result counts the entries present when the delivery began, so it is 3 although only two
    // calls are made.
    EXPECT_EQ(dispatcher.Dispatch(EventView{typeid(RewardEvent), &event}), 3);
    // The newest copy of a removed the oldest, which was still due and is skipped.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1"}));
    EXPECT_EQ(dispatcher.Count(), 2);

    const OtherEvent other{};
    // The type in the view is checked before the listeners are called, so the address is never
    // read as a reward.
    EXPECT_THROW(dispatcher.Dispatch(EventView{typeid(OtherEvent), &other}), std::bad_cast);
    engine::Object::DestroyImmediate(&a);
    engine::Object::DestroyImmediate(&b);
}

// Adds and removes itself with the same owner and method, the pair by which the bus finds an
// entry. The bus must be set before registration, since both methods go straight through that
// pointer.
class GrantCounter : public AEventRegisterer {
public:
    void Register() override {
        _eventBusScriptable->GetEventBus().AddListener(this, &GrantCounter::OnReward);
    }
    void UnRegister() override {
        _eventBusScriptable->GetEventBus().RemoveListener(this, &GrantCounter::OnReward);
    }
    void SetBus(EventBusScriptable& bus) { _eventBusScriptable = &bus; }
    void OnReward(RewardEvent event) { total += event.amount; }
    int total = 0;
};

REGISTER_TYPE(GrantCounter, AEventRegisterer) {}

TEST_F(EventBusTest, TheManagerRegistersItsListOnCreationAndUnregistersOnDestruction) {
    auto& scriptable = engine::New<EventBusScriptable>();
    auto& object = engine::SceneObject::Create("Registerers");
    auto& counter = object.AddComponent<GrantCounter>();
    counter.SetBus(scriptable);
    auto& managerObject = engine::SceneObject::Create("EventBusManager");
    // The manager is inactive while its list is filled. Activating it afterwards starts the
    // registration, so the counter is already in the list by then.
    managerObject.SetActive(false);
    auto& manager = managerObject.AddComponent<EventBusManager>();
    manager.SetEventRegisterers({&counter});
    managerObject.SetActive(true);

    // The asset converts to the very bus that the counter registered on through the getter, which
    // is why the dispatch reaches it.
    EventBus& gameBus = scriptable;
    gameBus.DispatchEvent(RewardEvent{.amount = 4});
    EXPECT_EQ(counter.total, 4);

    engine::Object::DestroyImmediate(&managerObject);
    // The counter is unregistered, so its total stays at 4 and this event goes into the queue. It
    // is the one still counted at the end.
    gameBus.DispatchEvent(RewardEvent{.amount = 4}, true);
    EXPECT_EQ(counter.total, 4);

    // The manager teardown clears listeners, never the queue.
    scriptable.DoStart();
    // Registered without the consuming flag, so the queued reward is not handed over and the total
    // does not move.
    scriptable.GetEventBus().AddListener(&counter, &GrantCounter::OnReward);
    scriptable.DoDestroy();
    EXPECT_FALSE(scriptable.IsStarted());
    gameBus.DispatchEvent(RewardEvent{.amount = 1});
    EXPECT_EQ(counter.total, 4);
    EXPECT_EQ(gameBus.QueuedCount(), 1u);
    engine::Object::DestroyImmediate(&scriptable);
}

}  // namespace
}  // namespace game::events
