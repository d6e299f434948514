#include <gtest/gtest.h>

#include "core/time/timer.h"
#include "inventory/currencies/refreshable_currency.h"
#include "inventory/inventory_fixture.h"

namespace game {
namespace {

// A refillable currency over the player's saved timer: one unit every 600 s up to five. A new
// player holds the catalogue's five tickets.
class TicketsTest : public testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        timer = &engine::New<Timer>();
        timer->SetName("TestTicketsTimer");
        timer->duration = 600;
        timer->Validate();
        tickets = &engine::New<RefreshableCurrency>();
        tickets->additionalId = "energy_tickets";
        tickets->currencyTimer = timer;
        tickets->maxValue = 5;
    }
    void TearDown() override {
        timer->StopTimer();
        engine::Object::DestroyImmediate(tickets);
        engine::Object::DestroyImmediate(timer);
        TypedInventoryTest::TearDown();
    }
    /// A stored period that began `secondsAgo` ago, with `held` tickets.
    void Stored(int64_t secondsAgo, int32_t held) {
        manager->SetQuantity("energy_tickets", held);
        timer->SetTimer(Now() - secondsAgo);
        timer->SetDuration(600);
    }

    Timer* timer = nullptr;
    RefreshableCurrency* tickets = nullptr;
};

TEST_F(TicketsTest, CountsThePeriodsThatPassedWhileTheGameWasAway) {
    const struct {
        const char* what;
        int64_t secondsAgo;
        int32_t held, after;
        int64_t startMovedBy;
    } cases[] = {
        {"one second short of a period", 599, 2, 2, 0},
        {"one period", 600, 2, 3, 600},
        {"ten periods, three to fill", 6000, 2, 5, 6000},
        {"a clock set back by two periods", -1250, 2, 2, -1200},
        {"full", 6000, 5, 5, 6000},
    };
    for (const auto& c : cases) {
        Stored(c.secondsAgo, c.held);
        const int64_t start = timer->StartTime();
        tickets->StartTimer();
        EXPECT_EQ(tickets->CurrentValue(), c.after) << c.what;
        EXPECT_EQ(timer->StartTime() - start, c.startMovedBy) << c.what;
        timer->StopTimer();
    }
}

TEST_F(TicketsTest, AFirstStartBeginsAPeriodAndGrantsNothing) {
    manager->SetQuantity("energy_tickets", 1);
    tickets->StartTimer();
    EXPECT_EQ(tickets->CurrentValue(), 1);
    EXPECT_EQ(timer->StartTime(), Now());
}

TEST_F(TicketsTest, TheEndOfALatePeriodGrantsWhatIsDueAndMovesTheStart) {
    Stored(1250 + 600, 1);  // the period ended 1,250 s ago
    const int64_t start = timer->StartTime();
    tickets->OnTimerEnd();
    EXPECT_EQ(tickets->CurrentValue(), 4);
    EXPECT_EQ(timer->StartTime() - start, 1800);
    EXPECT_TRUE(timer->IsInProgress());
}

TEST_F(TicketsTest, ASpentTicketStartsAFreshPeriodWhenTheTimerStoodStillFull) {
    // Both ways a period's end leaves the timer standing: the tickets were already full, or
    // the units it granted filled them.
    const struct {
        const char* what;
        int32_t held;
    } cases[] = {{"found full", 5}, {"filled by the period's end", 4}};
    for (const auto& c : cases) {
        Stored(700, c.held);
        tickets->OnTimerEnd();
        EXPECT_EQ(tickets->CurrentValue(), 5) << c.what;
        EXPECT_FALSE(timer->IsInProgress()) << c.what << ": full, the timer stands still";
        EXPECT_TRUE(tickets->AllowUpdate()) << c.what << ": so that spending restarts it";
        Grant({{"energy_tickets", -1}});
        AdvanceDevice(3600);  // an hour spent full must not count
        tickets->DoUpdate();
        EXPECT_EQ(timer->StartTime(), Now()) << c.what << ": a fresh period, not the hour full";
        EXPECT_EQ(tickets->CurrentValue(), 4) << c.what;
        timer->StopTimer();
    }
}

TEST_F(TicketsTest, TellsWhenTheTicketsWillBeFull) {
    Stored(480, 2);  // 120 s left in the period
    tickets->Initialize();
    EXPECT_EQ(tickets->GetTicketsFullTime(), Now() + 120 + 2 * 600);
    manager->SetQuantity("energy_tickets", 5);
    EXPECT_EQ(tickets->GetTicketsFullTime(), Now());
}

}  // namespace
}  // namespace game
