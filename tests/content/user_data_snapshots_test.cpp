/*
 * Checks a bounded history of inventory snapshots that is read by counting back from the newest,
 * and the snapshots themselves. Each test adds snapshots whose amount of gold serves as their
 * number, so an amount read back tells which snapshot was returned. Copies are changed on their
 * own to show that they share nothing with the original.
 */
#include "inventory/user_data_snapshots.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "support/engine_test.h"

namespace game {
namespace {

using pellwick::data::inventory::ResourceItem;

class SnapshotsTest : public engine::testing::EngineTest {
protected:
    /// A snapshot holding one item, told apart by its quantity.
    static std::shared_ptr<UserDataSnapshot> Numbered(int32_t number) {
        auto snapshot = std::make_shared<UserDataSnapshot>();
        snapshot->AddQuantity("gold", number);
        return snapshot;
    }
    UserDataSnapshotsManager& manager = engine::New<UserDataSnapshotsManager>();
};

TEST_F(SnapshotsTest, OffsetsCountBackFromTheNewestAndStopAtTheOldest) {
    EXPECT_EQ(manager.GetSnapshot(1), nullptr);
    for (int32_t i = 1; i <= 3; ++i) manager.Add(Numbered(i));
    int errors = 0;
    // The sink writes to the local `errors`, so it has to be removed before the test returns.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) ++errors;
    });
    // Offset 0 is what the reward page passes after it reset its count: the newest.
    const std::pair<int32_t, int32_t> cases[] = {{1, 3},  {2, 2}, {3, 1}, {4, 1},
                                                 {15, 1}, {0, 3}, {-5, 3}};
    // With three snapshots, offset 1 gives the third and offset 3 the first. From 4 up to 15, the
    // size of the history, the oldest is returned without an error.
    for (const auto& [offset, expected] : cases)
        EXPECT_EQ(manager.GetSnapshot(offset)->GetQuantity("gold"), expected) << offset;
    EXPECT_EQ(errors, 0);
    // 20 is more than the history can ever hold. The oldest still comes back, but this time an
    // error is logged.
    EXPECT_EQ(manager.GetSnapshot(20)->GetQuantity("gold"), 1);
    EXPECT_EQ(errors, 1);
    engine::Log::RemoveSink(sink);
}

TEST_F(SnapshotsTest, TheHistoryKeepsTheLastFifteen) {
    // One more than the history holds: the sixteenth pushes out the first, so the oldest left is
    // number 2.
    for (int32_t i = 1; i <= 16; ++i) manager.Add(Numbered(i));
    ASSERT_EQ(manager.Snapshots().size(), 15u);
    EXPECT_EQ(manager.Snapshots().front()->GetQuantity("gold"), 2);
    EXPECT_EQ(manager.GetSnapshot(1)->GetQuantity("gold"), 16);
}

TEST_F(SnapshotsTest, ACopyChangesAloneAndAbsentIdsStartAtZero) {
    auto original = Numbered(7);
    auto copy = original->DeepCopy();
    // Reading an id that is not there gives 0 rather than failing.
    EXPECT_EQ(copy->GetQuantity("gems"), 0);
    copy->AddQuantity("gems", 5);
    // Amounts are added to what is held, and may be negative: 7 - 2 = 5.
    copy->AddQuantity("gold", -2);
    EXPECT_EQ(copy->GetQuantity("gems"), 5);
    EXPECT_EQ(copy->GetQuantity("gold"), 5);
    EXPECT_EQ(original->GetQuantity("gold"), 7);
    EXPECT_EQ(original->GetQuantity("gems"), 0);
    // A new id is appended, so gems comes after the gold copied from the original.
    EXPECT_EQ(copy->Items().back(), ResourceItem("gems", 5));
}

}  // namespace
}  // namespace game
