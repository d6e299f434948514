/*
 * Exercises a float that is computed on demand from a raw value and a chain of modifiers, and
 * cached until something marks it out of date. Chain edits and modifier changes travel to the
 * value through `modified` subscriptions, while a raw write stays silent until the next read
 * recomputes and announces. The tests watch both paths by counting notices next to the values
 * read. Later ones place one such value inside a modifier of another, so that an inner change has
 * to pass outward through two subscriptions. The subscriber's address is the key of a
 * subscription: `Remove` takes the same pointer that was given to `Add`.
 */
#include "core/values/alterable_value.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/values/alterable_float.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"

namespace game {
namespace {

/// Counts the notices of one value.
struct NoticeCounter {
    void OnModified() { ++count; }
    int count = 0;
};

// Modifiers built without a priority all share 0, so a test that leaves it out gets them applied
// in the order it adds them.
std::shared_ptr<OpFloatModifier> Op(Operator op, float value, int priority = 0) {
    return std::make_shared<OpFloatModifier>(op, value, priority);
}

TEST(AlterableValue, ANewRawValueIsSilentAndTheReadAnnouncesTheRecomputation) {
    AlterableFloat value;
    NoticeCounter counter;
    value.modified.Add(engine::Forever, &counter, [&counter] { counter.OnModified(); });
    EXPECT_EQ(value.Value(), 0.0f);
    EXPECT_EQ(counter.count, 0) << "a new value is up to date";

    // Listeners that react only to notices learn of a raw write no earlier than the next read by
    // someone.
    value.SetRawValue(5);
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(value.Value(), 5.0f);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(value.Value(), 5.0f);
    EXPECT_EQ(counter.count, 1) << "an up-to-date read computes nothing";
    value.modified.Remove(engine::Forever, &counter);
}

TEST(AlterableValue, AppliesByPriorityAndEqualPrioritiesInTheOrderAdded) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<OpFloatModifier>> chain;
        float raw;
        float expected;
    };
    // The first two rows use the same modifiers in both orders: 10 * 2 + 3 = 23 against (10 + 3) *
    // 2 = 26. In the priority row the add has the lower number and goes first although it was
    // added second, (5 + 3) * 2 = 16; the order added would give 13. Min caps the input at its
    // operand and Max lifts it to its operand, hence a row for a cap that bites and one for a cap
    // that does not.
    const Case cases[] = {
        {"multiply then add", {Op(Operator::Multiply, 2), Op(Operator::Add, 3)}, 10, 23},
        {"add then multiply", {Op(Operator::Add, 3), Op(Operator::Multiply, 2)}, 10, 26},
        {"priority wins over order",
         {Op(Operator::Multiply, 2, 1), Op(Operator::Add, 3, 0)},
         5,
         16},
        {"min lowers", {Op(Operator::Min, 5)}, 7, 5},
        {"min keeps", {Op(Operator::Min, 5)}, 3, 3},
        {"max raises", {Op(Operator::Max, 5)}, 3, 5},
        {"divide by the operand", {Op(Operator::Divide, 4)}, 10, 2.5f},
    };
    for (const auto& [name, chain, raw, expected] : cases) {
        AlterableFloat value;
        value.SetRawValue(raw);
        for (const auto& modifier : chain) value.AddModifier(modifier);
        EXPECT_FLOAT_EQ(value.Value(), expected) << name;
    }
}

TEST(AlterableValue, AnOverrideReplacesItsInputAndLaterModifiersStillApply) {
    AlterableFloat value;
    value.SetRawValue(100);
    // Added in the reverse of the order they apply in, so the result depends on the sort. Run as
    // added, the chain would give 100 + 1, then 9, then 9 * 3 = 27.
    value.AddModifier(Op(Operator::Add, 1, 5));
    value.AddModifier(std::make_shared<OvFloatModifier>(9.0f, 2));
    value.AddModifier(Op(Operator::Multiply, 3, 0));
    EXPECT_FLOAT_EQ(value.Value(), 10);  // 100 * 3, replaced by 9, plus 1
}

TEST(AlterableValue, AnnouncesEachChangeFromUpToDateOnce) {
    AlterableFloat value;
    NoticeCounter counter;
    value.modified.Add(engine::Forever, &counter, [&counter] { counter.OnModified(); });
    // Unlike a raw write, adding a modifier announces at once, provided the value was up to date
    // before.
    value.AddModifier(Op(Operator::Add, 1));
    value.AddModifier(Op(Operator::Add, 2));
    EXPECT_EQ(counter.count, 1) << "the second add finds the value already out of date";
    // The raw value was never set and counts as 0, so this is 0 + 1 + 2. The read recomputes,
    // which is the second notice.
    EXPECT_EQ(value.Value(), 3.0f);
    EXPECT_EQ(counter.count, 2);

    // Removing a modifier that was never held still marks the value out of date.
    value.RemoveModifier(Op(Operator::Add, 1));
    // The modifier passed in equals a held one in operator, operand and priority but is another
    // object. Removal goes by identity, so the chain keeps both of its entries and the value stays
    // 3.
    EXPECT_EQ(counter.count, 3);
    EXPECT_EQ(value.Value(), 3.0f);
    value.modified.Remove(engine::Forever, &counter);
}

TEST(AlterableValue, AModifierHeldTwiceAppliesTwiceAndStaysSubscribedUntilBothGo) {
    AlterableFloat value;
    value.SetRawValue(1);
    const auto doubler = Op(Operator::Multiply, 2);
    value.AddModifier(doubler);
    value.AddModifier(doubler);
    EXPECT_EQ(value.Value(), 4.0f);

    // Takes out one occurrence, not every one: 1 * 2 * 2 = 4 becomes 1 * 2 = 2.
    value.RemoveModifier(doubler);
    EXPECT_TRUE(value.ContainModifier(doubler));
    EXPECT_EQ(value.Value(), 2.0f);
    doubler->SetValue(3);
    EXPECT_EQ(value.Value(), 3.0f) << "the copy still held keeps the value listening";

    // With the last occurrence gone the subscription has to go too, or the modifier would keep
    // calling a value that no longer uses it.
    value.RemoveModifier(doubler);
    EXPECT_EQ(doubler->modified.Count(), 0u);
}

TEST(AlterableValue, APriorityChangeWaitsForTheNextAddOrRemoveToReorder) {
    AlterableFloat value;
    value.SetRawValue(5);
    const auto add = Op(Operator::Add, 3, 0);
    const auto multiply = Op(Operator::Multiply, 2, 1);
    value.AddModifier(add);
    value.AddModifier(multiply);
    // Priority -1 should put the multiplication first, but the chain is sorted only when its
    // contents change. The read therefore recomputes (5 + 3) * 2 = 16.
    multiply->SetPriority(-1);
    EXPECT_EQ(value.Value(), 16.0f) << "marked out of date, still in the old order";

    // Adding 0 leaves the sum alone and serves only to trigger the sort: 5 * 2 + 3 + 0 = 13.
    value.AddModifier(Op(Operator::Add, 0, 5));
    EXPECT_EQ(value.Value(), 13.0f);
}

TEST(OpFloatModifier, IgnoresOperandChangesOfAThousandthOrLess) {
    const auto modifier = Op(Operator::Add, 1.0f);
    NoticeCounter counter;
    modifier->modified.Add(engine::Forever, &counter, [&counter] { counter.OnModified(); });
    // A change of 0.0005 is dropped whole: the operand keeps its old value and no notice goes out.
    // The next write lies 0.002 from the stored 1.0 and passes.
    modifier->SetValue(1.0005f);
    EXPECT_EQ(modifier->Value(), 1.0f);
    EXPECT_EQ(counter.count, 0);
    modifier->SetValue(1.002f);
    EXPECT_EQ(modifier->Value(), 1.002f);
    EXPECT_EQ(counter.count, 1);

    // Operator and priority announce even an unchanged write.
    modifier->SetOp(Operator::Add);
    modifier->SetPriority(0);
    // One notice from the operand change above, plus one for each of these two writes.
    EXPECT_EQ(counter.count, 3);
    modifier->modified.Remove(engine::Forever, &counter);
}

TEST(OpFloatModifier, AnUnknownOperatorFailsWhenApplied) {
    AlterableFloat value;
    // The constructor and the add both accept the operator. The check sits where the chain is
    // applied, so the exception comes out of the read.
    value.AddModifier(Op(static_cast<Operator>(7), 1));
    EXPECT_THROW(value.Value(), std::invalid_argument);
}

TEST(AltFloatModifier, BuildsARacersSpeedAsRawTimesFactorsPlusBonuses) {
    AlterableFloat speed;
    const auto multiplicative = std::make_shared<AltFloatModifier>();
    multiplicative->SetOp(Operator::Multiply);
    // An inner raw value starts at 0, which as a factor would wipe out the speed, so the
    // multiplicative side needs a neutral 1. The additive side keeps the default operator, which
    // adds, and its neutral 0: 10 * 1 + 0 = 10.
    multiplicative->alterableFloat()->SetRawValue(1);
    const auto additive = std::make_shared<AltFloatModifier>();
    // The factor has to enter the chain before the bonus. The other way round, the check further
    // down would give (10 + 2) * 1.5 = 18 instead of 17.
    speed.AddModifier(multiplicative);
    speed.AddModifier(additive);
    speed.SetRawValue(10);
    EXPECT_EQ(speed.Value(), 10.0f);

    // A bonus state adds to an inner value: the outer value is out of date at once.
    NoticeCounter counter;
    speed.modified.Add(engine::Forever, &counter, [&counter] { counter.OnModified(); });
    const auto factor = Op(Operator::Multiply, 1.5f);
    // The inner value announces, its modifier passes the notice on, and the outer value is marked
    // out of date without having been read.
    multiplicative->alterableFloat()->AddModifier(factor);
    EXPECT_EQ(counter.count, 1);
    additive->alterableFloat()->AddModifier(Op(Operator::Add, 2));
    EXPECT_FLOAT_EQ(speed.Value(), 17);  // 10 * 1.5 + 2

    multiplicative->alterableFloat()->RemoveModifier(factor);
    EXPECT_FLOAT_EQ(speed.Value(), 12);
    speed.modified.Remove(engine::Forever, &counter);
}

TEST(AltFloatModifier, AnOperandsNewRawValueShowsOnlyAtTheNextRecomputation) {
    AlterableFloat outer;
    const auto alt = std::make_shared<AltFloatModifier>();
    outer.AddModifier(alt);
    EXPECT_EQ(outer.Value(), 0.0f);
    alt->alterableFloat()->SetRawValue(4);
    EXPECT_EQ(outer.Value(), 0.0f) << "silent: the outer value is still up to date";
    // This add changes nothing in the sum. It puts the outer value out of date, and the
    // recomputation then picks up the operand's 4.
    outer.AddModifier(Op(Operator::Add, 0));
    EXPECT_EQ(outer.Value(), 4.0f);
}

TEST(AltFloatModifier, FollowsANewOperandAndDropsThePreviousOnesSubscribers) {
    AlterableFloat outer;
    const auto alt = std::make_shared<AltFloatModifier>();
    outer.AddModifier(alt);
    const auto previous = alt->alterableFloat();
    NoticeCounter onPrevious;
    // A subscriber that the modifier did not add itself, to show that replacing the operand clears
    // the whole list and not just the modifier's own entry.
    previous->modified.Add(engine::Forever, &onPrevious, [&onPrevious] { onPrevious.OnModified(); });

    auto next = std::make_shared<AlterableFloat>();
    next->SetRawValue(6);
    alt->SetAlterableFloat(next);
    EXPECT_EQ(previous->modified.Count(), 0u);
    EXPECT_EQ(outer.Value(), 6.0f);
    previous->AddModifier(Op(Operator::Add, 1));
    EXPECT_EQ(onPrevious.count, 0);
    next->AddModifier(Op(Operator::Add, 1));
    EXPECT_EQ(outer.Value(), 7.0f);
}

TEST(AlterableValue, GoingAwayLeavesNoSubscriptionOnSharedModifiers) {
    // Both objects outlive the block below, so a subscription left behind by something destroyed
    // there would still show in their counts.
    const auto shared = Op(Operator::Add, 1);
    const auto operand = std::make_shared<AlterableFloat>();
    {
        AlterableFloat a;
        AlterableFloat b;
        a.AddModifier(shared);
        b.AddModifier(shared);
        auto alt = std::make_shared<AltFloatModifier>();
        alt->SetAlterableFloat(operand);
        a.AddModifier(alt);
        EXPECT_EQ(shared->modified.Count(), 2u);
    }
    EXPECT_EQ(shared->modified.Count(), 0u);
    EXPECT_EQ(operand->modified.Count(), 0u);
    shared->SetValue(5);  // would call into the values that are gone
    operand->AddModifier(Op(Operator::Add, 1));
}

/// Changes the chain it sits in while being applied, or reads the value being announced.
class Meddler : public AFloatModifier {
public:
    explicit Meddler(AlterableFloat& value) : _value(value) {}
    float Apply(float value) override {
        // The chain is being walked at this point, so the add is refused. The refusal reaches the
        // caller of `Value()` as a `logic_error`, and the count of 1 shows that nothing was
        // inserted.
        _value.AddModifier(std::make_shared<OpFloatModifier>(Operator::Add, 1.0f, 0));
        return value;
    }

private:
    AlterableFloat& _value;
};

struct Reader {
    // Reads the value again from inside its own notice. That works only if the result is stored
    // and marked up to date before the announcement; otherwise the inner read would recompute and
    // announce again without end.
    void OnModified() { seen = value->Value(); }
    AlterableFloat* value = nullptr;
    // A result the test cannot compute, so it tells a callback that never ran from one that read
    // the value.
    float seen = -1;
};

TEST(AlterableValue, RefusesAChainChangeFromApplyAndAnswersAReadFromItsOwnNotice) {
    AlterableFloat value;
    value.AddModifier(std::make_shared<Meddler>(value));
    EXPECT_THROW(value.Value(), std::logic_error);
    EXPECT_EQ(value.ModifierCount(), 1u);

    AlterableFloat announced;
    Reader reader{&announced};
    announced.SetRawValue(3);
    announced.modified.Add(engine::Forever, &reader, [&reader] { reader.OnModified(); });
    EXPECT_EQ(announced.Value(), 3.0f);
    EXPECT_EQ(reader.seen, 3.0f);
    announced.modified.Remove(engine::Forever, &reader);
}

TEST(SerializableAlterableFloat, TakesItsAuthoredValueAsRawValueOnceRead) {
    SerializableAlterableFloat value;
    // The authored field reaches the raw value as part of reading the JSON, with no `SetRawValue`
    // call here: 2.5 * 2 = 5.
    engine::FromJsonOverwrite(R"({"serializedValue": 2.5})", value);
    value.AddModifier(Op(Operator::Multiply, 2));
    EXPECT_EQ(value.RawValue(), 2.5f);
    EXPECT_EQ(value.Value(), 5.0f);
}

}  // namespace
}  // namespace game
