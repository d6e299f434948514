#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"

#include <gtest/gtest.h>

#include "engine/object/object.h"
#include "support/engine_test.h"

namespace engine {
namespace {

using ObjectTest = testing::EngineTest;

class Counter : public Object {
public:
    void Bump() { ++count; }
    void Add(int amount) { count += amount; }
    int count = 0;
};

TEST_F(ObjectTest, ADestroyedObjectsRefTestsFalseAndThrowsOnUse) {
    Counter& counter = New<Counter>();
    Ref<Counter> ref(counter);
    ASSERT_TRUE(ref);
    Object::DestroyImmediate(&counter);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_THROW(ref->Bump(), DeadReferenceError);
    RunFrames();  // frees the memory; the ref still answers without touching it
    EXPECT_FALSE(ref);
    EXPECT_THROW(*ref, DeadReferenceError);
}

TEST_F(ObjectTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Counter& counter = New<Counter>();
    Ref<Counter> ref(counter);
    Object::Destroy(&counter);
    EXPECT_TRUE(ref) << "still usable for the rest of the frame";
    EXPECT_TRUE(counter.IsDestroyPending());
    RunFrames();
    EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, DestroyingAnOwnerDestroysWhatItOwnsNewestFirst) {
    std::vector<std::string> order;
    struct Noted : Object {
        std::vector<std::string>* order = nullptr;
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

TEST_F(ObjectTest, ASlotReusedByANewObjectDoesNotReviveOldRefs) {
    Counter& first = New<Counter>();
    Ref<Counter> old(first);
    Object::DestroyImmediate(&first);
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
    EXPECT_EQ(C(&a, lambda), C(&a, lambda));
    EXPECT_NE(C(&a, lambda), C(&b, lambda));
    Object::DestroyImmediate(&a);
    Object::DestroyImmediate(&b);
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
    EXPECT_EQ(signal.Count(), 1u);
    Object::DestroyImmediate(&kept);
}

TEST_F(ObjectTest, ACallbackRemovedDuringItsOwnSignalIsNotCalledAgain) {
    Signal<> signal;
    int calls = 0;
    int laterCalls = 0;
    Callback<void()> self;
    self = Callback<void()>([&] {
        ++calls;
        signal.Remove(self);
    });
    signal.Add(self);
    const auto later = [&] { ++laterCalls; };
    signal.Add(later);
    signal.Invoke();
    signal.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(laterCalls, 2);
}

TEST_F(ObjectTest, SignalCallsNeitherAddedNorRemovedDuringACall) {
    Signal<> signal;
    std::vector<int> calls;
    const auto third = [&] { calls.push_back(3); };
    const auto second = [&] { calls.push_back(2); };
    signal.Add([&] {
        calls.push_back(1);
        signal.Remove(Callback<void()>(second));
        signal.Add(third);
    });
    signal.Add(second);
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
}

TEST_F(ObjectTest, AnExceptionEndsOnlyTheCallbackThatThrew) {
    Signal<> signal;
    int after = 0;
    signal.Add([] { throw std::runtime_error("boom"); });
    signal.Add([&] { ++after; });
    signal.Invoke();
    EXPECT_EQ(after, 1);
}

TEST_F(ObjectTest, LazyFindsAgainOnceTheFoundObjectIsDestroyed) {
    Counter* current = &New<Counter>();
    int finds = 0;
    Lazy<Counter> lazy([&] {
        ++finds;
        return current;
    });
    lazy->Bump();
    lazy->Bump();
    EXPECT_EQ(finds, 1);
    Object::DestroyImmediate(current);
    current = &New<Counter>();
    lazy->Bump();
    EXPECT_EQ(finds, 2);
    EXPECT_EQ(current->count, 1);
    Object::DestroyImmediate(current);
    current = nullptr;
    EXPECT_THROW(lazy->Bump(), DeadReferenceError);
}

}  // namespace
}  // namespace engine
