/*
 * Exercises object lifetime and what depends on it: refs, lazily found objects, signals and their
 * callbacks. Objects die either at once or at the end of a frame, and RunFrames is what drives
 * that later step and frees the memory. The recurring question is what a holder sees afterwards: a
 * ref tests false and throws on use, a signal skips and drops the dead owner's callbacks, and a
 * lazy reference searches again. Two tests also count allocations, after warm-up rounds that let
 * lists and pools grow.
 */
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>

#include "engine/object/object.h"
#include "engine/reflect/type_registry.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace engine {
namespace {

using ObjectTest = testing::EngineTest;

// Its count shows how often, or with what amounts, a callback reached the object; the two methods
// fit signals without an argument and with one int.
class Counter : public Object {
public:
    void Bump() { ++count; }
    void Add(int amount) { count += amount; }
    int count = 0;
};

class Typed : public Object {
    REFLECT(Typed);
};

REGISTER_TYPE(Typed, Object) {}

TEST_F(ObjectTest, ADestroyedObjectsRefTestsFalseAndThrowsOnUse) {
    Counter& counter = New<Counter>();
    Ref<Counter> ref(counter);
    ASSERT_TRUE(ref);
    Object::DestroyImmediate(&counter);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    // The arrow operator checks the ref before the call, so Bump never runs on the destroyed
    // object.
    EXPECT_THROW(ref->Bump(), DeadReferenceError);
    RunFrames();  // frees the memory; the ref still answers without touching it
    EXPECT_FALSE(ref);
    EXPECT_THROW(*ref, DeadReferenceError);
}

TEST_F(ObjectTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Counter& counter = New<Counter>();
    Ref<Counter> ref(counter);
    Object::Destroy(&counter);
    // Destroy only marks the object. The ref turns false once the frame has run, unlike with
    // DestroyImmediate above.
    EXPECT_TRUE(ref) << "still usable for the rest of the frame";
    EXPECT_TRUE(counter.IsDestroyPending());
    RunFrames();
    EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, DestroyingAnOwnerDestroysWhatItOwnsNewestFirst) {
    std::vector<std::string> order;
    struct Noted : Object {
        std::vector<std::string>* order = nullptr;
        // Names are noted as the hook runs, so the vector records the order of destruction. It is
        // declared outside the objects and must outlive them.
        void OnDestroyed() override { order->push_back(Name()); }
    };
    Noted& owner = New<Noted>();
    owner.SetName("owner");
    owner.order = &order;
    for (const char* name : {"first", "second"}) {
        Noted& owned = New<Noted>();
        owned.SetName(name);
        owned.order = &order;
        owned.SetOwner(&owner);
    }
    Object::DestroyImmediate(&owner);
    EXPECT_EQ(order, (std::vector<std::string>{"owner", "second", "first"}));
}

// The end of a frame frees what the frame destroyed and keeps the lists' room for the next: a
// race that lets an effect go every few seconds allocates nothing for it.
TEST_F(ObjectTest, AFrameThatDestroysAnObjectAllocatesNothingOnceTheListsHaveRoom) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    constexpr int kObjects = 4;
    // As many objects as are measured below are made and destroyed a frame apiece first, twice:
    // the object table's lists then hold room for them, and the engine's systems have made what
    // they make once in their first frames (run alone, nothing before did).
    for (int round = 0; round < 2; ++round) {
        std::vector<Counter*> warming;
        for (int i = 0; i < kObjects; ++i) warming.push_back(&New<Counter>());
        for (Counter* counter : warming) {
            Object::Destroy(counter);
            RunFrames();
        }
    }
    std::vector<Counter*> made;
    for (int i = 0; i < kObjects; ++i) made.push_back(&New<Counter>());
    for (size_t i = 0; i < made.size(); ++i) {
        const Ref<Counter> ref(*made[i]);
        size_t allocations = 0;
        {
            // The inner scope keeps the counter to the destruction and its frame; the ref is made
            // before it and the checks come after it, so neither can add to the count.
            testing::AllocationCounter counter;
            Object::Destroy(made[i]);
            RunFrames();
            allocations = counter.Count();
        }
        // Guards against a hollow pass: zero allocations mean little unless the object really
        // went.
        EXPECT_FALSE(ref);
        EXPECT_EQ(allocations, 0u) << "destroy " << i;
    }
}

TEST_F(ObjectTest, ASlotReusedByANewObjectDoesNotReviveOldRefs) {
    Counter& first = New<Counter>();
    Ref<Counter> old(first);
    Object::DestroyImmediate(&first);
    // The frame frees the first object's memory and slot, so that the second object can take the
    // slot over. The old ref must then tell the two occupants apart.
    RunFrames();
    Counter& second = New<Counter>();
    EXPECT_FALSE(old);
    EXPECT_TRUE(Ref<Counter>(second));
    Object::DestroyImmediate(&second);
}

TEST_F(ObjectTest, CallbacksAreEqualByOwnerAndMethod) {
    Counter& a = New<Counter>();
    Counter& b = New<Counter>();
    using C = Callback<void()>;
    EXPECT_EQ(C(&a, &Counter::Bump), C(&a, &Counter::Bump));
    EXPECT_NE(C(&a, &Counter::Bump), C(&b, &Counter::Bump));
    const auto lambda = [] {};
    // The two lambdas have different types, so equality cannot rest on the function itself.
    // Whoever reuses a key for one owner gets the same subscription, whatever the new lambda does.
    EXPECT_EQ(C(&a, "row", lambda), C(&a, "row", [] {})) << "a keyed lambda is its owner and key";
    EXPECT_NE(C(&a, "row", lambda), C(&b, "row", lambda));
    EXPECT_NE(C(&a, 1, lambda), C(&a, 2, lambda));
    EXPECT_NE(C(&a, "row", lambda), C(Forever, "row", lambda));
    // Named takes no function, yet equals the full callback: owner and key are enough to identify
    // it.
    EXPECT_EQ(C(&a, "row", lambda), C::Named(&a, "row"));
    Object::DestroyImmediate(&a);
    Object::DestroyImmediate(&b);
}

// Signals and callbacks take a lambda only with an owner or `Forever`, and only with a key.
template <class F>
concept AddsToSignal = requires(Signal<>& signal, F function) { signal.Add(function); };
template <class F>
concept AddsWithOwnerAlone =
    requires(Signal<>& signal, Object* owner, F function) { signal.Add(owner, function); };
template <class F>
concept AddsForeverUnkeyed =
    requires(Signal<>& signal, F function) { signal.Add(Forever, function); };
using Lambda = decltype([] {});
// These checks are settled at compile time: loosening an overload of Add or a Callback constructor
// breaks the build instead of failing a test.
static_assert(!AddsToSignal<Lambda>, "a lambda without an owner must not compile");
static_assert(!std::is_constructible_v<Callback<void()>, Lambda>);
static_assert(!AddsWithOwnerAlone<Lambda>, "a lambda of an owner needs a key");
static_assert(!std::is_constructible_v<Callback<void()>, Counter*, Lambda>);
static_assert(!AddsForeverUnkeyed<Lambda>, "an unowned lambda needs a key too");
static_assert(std::is_constructible_v<Callback<void()>, Counter*, CallbackKey, Lambda>);
static_assert(std::is_constructible_v<Callback<void()>, ForeverTag, CallbackKey, Lambda>);
// A free function needs no key, because its own address identifies it.
static_assert(std::is_constructible_v<Callback<void()>, ForeverTag, void (*)()>);

TEST_F(ObjectTest, ALambdaOfADestroyedOwnerIsNeverCalled) {
    Signal<> signal;
    Counter& screen = New<Counter>();
    int calls = 0;
    signal.Add(&screen, "refresh", [&calls] { ++calls; });
    signal.Invoke();
    Object::DestroyImmediate(&screen);
    signal.Invoke();
    EXPECT_EQ(calls, 1);
    // The second Invoke not only skips the dead owner's lambda but also drops it from the list.
    EXPECT_EQ(signal.Count(), 0u);
}

TEST_F(ObjectTest, LambdasOfOneOwnerWithTheirOwnKeysAreSeparateSubscriptions) {
    Signal<int> signal;
    Counter& list = New<Counter>();
    std::vector<int> rows;
    for (int row = 0; row < 3; ++row) {
        // The row number serves as the key; with one shared key the second and third lambdas would
        // count as repeats of the first.
        signal.Add(&list, row, [&rows, row](int) { rows.push_back(row); });
    }
    signal.Add(&list, 1, [&rows](int) { rows.push_back(-1); });  // the same key: already there
    signal.Invoke(0);
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2}));
    signal.Remove(&list, 1);
    rows.clear();
    signal.Invoke(0);
    EXPECT_EQ(rows, (std::vector<int>{0, 2}));
    signal.RemoveAllOf(&list);
    EXPECT_EQ(signal.Count(), 0u);
    Object::DestroyImmediate(&list);
}

int foreverCalls = 0;
void CountForever() { ++foreverCalls; }

TEST_F(ObjectTest, AFreeFunctionIsAddedForeverAndRemovedByItself) {
    Signal<> signal;
    // The counter is a global, since a plain function cannot capture one, so it is reset here for
    // repeated runs in one process.
    foreverCalls = 0;
    signal.Add(Forever, &CountForever);
    signal.Add(Forever, &CountForever);
    signal.Invoke();
    signal.Remove(Forever, &CountForever);
    signal.Invoke();
    // The second Add equals the first and is ignored, so one Remove is enough and only the first
    // Invoke counts.
    EXPECT_EQ(foreverCalls, 1);
}

TEST_F(ObjectTest, SignalSkipsDeadOwnersAndCallsNoneTwice) {
    Signal<int> signal;
    Counter& kept = New<Counter>();
    Counter& gone = New<Counter>();
    signal.Add(&kept, &Counter::Add);
    signal.Add(&kept, &Counter::Add);  // a second add of an equal callback is ignored
    signal.Add(&gone, &Counter::Add);
    Object::DestroyImmediate(&gone);
    signal.Invoke(2);
    EXPECT_EQ(kept.count, 2);
    // Three adds leave one entry: the repeat was ignored and the dead owner's callback was dropped
    // during the call.
    EXPECT_EQ(signal.Count(), 1u);
    Object::DestroyImmediate(&kept);
}

TEST_F(ObjectTest, ACallbackRemovedDuringItsOwnSignalIsNotCalledAgain) {
    Signal<> signal;
    int calls = 0;
    int laterCalls = 0;
    // Declared before it is filled so that the lambda can refer to it; the lambda reads it only
    // once the signal runs, when it already holds the callback.
    Callback<void()> self;
    self = Callback<void()>(Forever, "self", [&] {
        ++calls;
        signal.Remove(self);
    });
    signal.Add(self);
    signal.Add(Forever, "later", [&] { ++laterCalls; });
    signal.Invoke();
    signal.Invoke();
    EXPECT_EQ(calls, 1);
    // Removing the running callback must not make the signal step over the one after it, so this
    // one runs in both calls.
    EXPECT_EQ(laterCalls, 2);
}

TEST_F(ObjectTest, SignalCallsNeitherAddedNorRemovedDuringACall) {
    Signal<> signal;
    std::vector<int> calls;
    signal.Add(Forever, "first", [&] {
        calls.push_back(1);
        // Takes effect within the running call: "second" is skipped although it was subscribed
        // when Invoke began.
        signal.Remove(Forever, "second");
        signal.Add(Forever, "third", [&] { calls.push_back(3); });
    });
    signal.Add(Forever, "second", [&] { calls.push_back(2); });
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    signal.Invoke();
    // In the second call "first" runs again and its repeated add of "third" is ignored, so 1 is
    // followed by a single 3.
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
}

int foreverAmounts = 0;
void AddForever(int amount) { foreverAmounts += amount; }

// A screen that subscribes as it opens and unsubscribes as it closes, again and again: methods,
// a keyed lambda too large to live inside its callback, and a free function.
TEST_F(ObjectTest, AddingCallingAndRemovingCallbacksAllocatesNothingOnceWarmed) {
    Signal<int> signal;
    Counter& first = New<Counter>();
    Counter& second = New<Counter>();
    std::array<int, 16> weights{};
    weights.fill(1);
    int weighed = 0;
    // Sixteen ints held by value make the closure large, and reading the last of them shows that
    // the whole of it was carried over.
    const auto large = [weights, &weighed](int amount) { weighed += amount * weights[15]; };
    static_assert(sizeof(large) > 64, "held in a block of the pool");
    foreverAmounts = 0;
    size_t allocations = 0;
    for (int round = 0; round < 10; ++round) {
        size_t made = 0;
        {
            testing::AllocationCounter counter;
            signal.Add(&first, &Counter::Add);
            signal.Add(&second, &Counter::Add);
            signal.Add(&second, "weigh", large);
            signal.Add(Forever, &AddForever);
            signal.Invoke(1);
            signal.Remove(&first, &Counter::Add);
            signal.Invoke(2);
            signal.RemoveAllOf(&second);
            signal.Remove(Forever, &AddForever);
            made = counter.Count();
        }
        // The first two rounds may allocate while the list and the pool grow; only the later eight
        // must not.
        if (round >= 2) allocations += made;
    }
    EXPECT_EQ(first.count, 10);
    // Each round sends 1 and then 2. The first counter leaves after the 1 and ends at 10, while
    // the others receive 3 a round and end at 30.
    EXPECT_EQ(second.count, 30);
    EXPECT_EQ(weighed, 30);
    EXPECT_EQ(foreverAmounts, 30);
    EXPECT_EQ(signal.Count(), 0u);
    Object::DestroyImmediate(&first);
    Object::DestroyImmediate(&second);
    // Skipping only here lets the checks of the sums run even where allocations cannot be counted.
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    EXPECT_EQ(allocations, 0u);
}

// A callback may destroy its owner, or the next one's, while the signal calls it: the callback
// runs to its end where it lies, and the dead owner's callbacks are skipped and dropped.
TEST_F(ObjectTest, ACallbackThatDestroysOwnersMidCallRunsToItsEndAndTheirsAreSkipped) {
    Signal<> signal;
    Counter& self = New<Counter>();
    Counter& next = New<Counter>();
    std::array<int, 16> padding{};
    int after = 0;
    // The padding is captured by value and so lives inside the callback. Reading it after both
    // owners are destroyed and 40 lambdas are added shows that the running closure was neither
    // freed nor moved.
    signal.Add(&self, "ends", [&, padding] {
        Object::DestroyImmediate(&next);
        Object::DestroyImmediate(&self);
        for (int i = 0; i < 40; ++i) signal.Add(Forever, i, [] {});  // the list moves
        after = padding[0] + 1;
    });
    signal.Add(&next, &Counter::Bump);
    signal.Invoke();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(signal.Count(), 40u) << "only the lambdas added meanwhile are left";
    RunFrames();  // the owners' memory goes
    // With the owners' memory released, this call must get by without reading anything of theirs.
    signal.Invoke();
    EXPECT_EQ(signal.Count(), 40u);
}

TEST_F(ObjectTest, AnExceptionEndsOnlyTheCallbackThatThrew) {
    Signal<> signal;
    int after = 0;
    signal.Add(Forever, "throws", [] { throw std::runtime_error("boom"); });
    signal.Add(Forever, "after", [&] { ++after; });
    // The exception must not leave Invoke, or the test would fail here before the later callback
    // is checked.
    signal.Invoke();
    EXPECT_EQ(after, 1);
}

TEST_F(ObjectTest, LazyFindsAgainOnceTheFoundObjectIsDestroyed) {
    Counter* current = &New<Counter>();
    int finds = 0;
    // The finder reads the variable by reference, so changing it below decides what the next
    // search finds.
    Lazy<Counter> lazy([&] {
        ++finds;
        return current;
    });
    lazy->Bump();
    // The object found by the first use is kept while it lives, so this use does not search.
    lazy->Bump();
    EXPECT_EQ(finds, 1);
    Object::DestroyImmediate(current);
    current = &New<Counter>();
    lazy->Bump();
    EXPECT_EQ(finds, 2);
    EXPECT_EQ(current->count, 1);
    Object::DestroyImmediate(current);
    current = nullptr;
    // A search that finds nothing ends in the same error as using a dead ref.
    EXPECT_THROW(lazy->Bump(), DeadReferenceError);
}

TEST_F(ObjectTest, AnObjectTellsItsTypeInAThreadsLastDestructors) {
    const Typed& typed = New<Typed>();
    std::string told;
    std::thread([&] {
        // Made before the thread's first look-up of a type, so destroyed after whatever that
        // look-up keeps for the thread.
        struct AskAtEnd {
            const Object* object;
            std::string* told;
            // Runs while the thread is ending. Thread-local objects are destroyed in reverse order
            // of construction, so this look-up comes after the thread's own look-up data is gone
            // and must still find the type.
            ~AskAtEnd() { *told = object->GetType().Name(); }
        };
        thread_local AskAtEnd ask{&typed, &told};
        EXPECT_EQ(typed.GetType().Name(), "Typed");
    }).join();
    // Reading the string is free of a race because join returns only after the thread's
    // destructors have run.
    EXPECT_EQ(told, "Typed");
}

}  // namespace
}  // namespace engine
