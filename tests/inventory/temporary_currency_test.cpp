/*
 * Checks the conversion of an event currency into another resource: the amount given, what is left
 * behind, and that an interrupted save does not pay twice. The tests set rate and target with
 * InitData, store a quantity under the currency's own inventory key, convert, and compare the
 * holdings before and after.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include "engine/storage/files.h"

#include "inventory/currencies/temporary_currency.h"
#include "inventory/currencies/temporary_currency_manager.h"
#include "inventory/inventory_fixture.h"

namespace game {
namespace {

class TemporaryCurrencyTest : public testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        ascent = &engine::New<TemporaryCurrency>();
        ascent->additionalId = "currency_gadgetascentticket";
    }
    void TearDown() override {
        // The currency goes first, while the base fixture still stands.
        engine::Object::DestroyImmediate(ascent);
        TypedInventoryTest::TearDown();
    }
    TemporaryCurrency* ascent = nullptr;
};

// 7 at a rate of 0.5 makes 3.5 and gives 4. A rate of 0 still counts as a conversion: it returns
// true, gives nothing and takes the 10 held. Holding nothing returns false.
TEST_F(TemporaryCurrencyTest, ConvertsWhatIsHeldRoundedUpAndEmptiesTheCurrency) {
    const struct {
        int32_t held;
        float rate;
        bool converts;
        int32_t given;
    } cases[] = {{7, 0.5f, true, 4}, {10, 3, true, 30}, {10, 0, true, 0}, {0, 3, false, 0}};
    for (const auto& c : cases) {
        ascent->InitData("ascent_event", c.rate, "currency_softcurrency");
        manager->SetQuantity(ascent->UserInventoryKey(), c.held);
        const int32_t before = Held("currency_softcurrency");
        // Starting at -1 shows that the call writes the held amount, even when it returns false
        // for 0.
        int32_t quantity = -1;
        int32_t converted = -1;
        EXPECT_EQ(TemporaryCurrencyManager::TryApplyTemporaryCurrencyConversion(*ascent, quantity,
                                                                                converted),
                  c.converts)
            << c.held;
        EXPECT_EQ(quantity, c.held);
        EXPECT_EQ(Held("currency_softcurrency") - before, c.given) << c.held << " at " << c.rate;
        EXPECT_EQ(Held(ascent->UserInventoryKey()), 0);
    }
    EXPECT_FALSE(ascent->CouldBeDisplayed()) << "its event runs nowhere";
}

TEST_F(TemporaryCurrencyTest, KeepsTheCurrencyWhenItsConversionItemNamesNoResource) {
    ascent->InitData("ascent_event", 2, "nothing");
    manager->SetQuantity(ascent->UserInventoryKey(), 6);
    EXPECT_FALSE(TemporaryCurrencyManager::TryApplyTemporaryCurrencyConversion(*ascent));
    EXPECT_EQ(Held(ascent->UserInventoryKey()), 6) << "nothing is taken for nothing";
}

// The game dies once the inventory's next write is done: whatever that write did not hold is
// lost. The converted coins and the emptied currency are one write, so the next start finds the
// conversion whole and makes it no more.
TEST_F(TemporaryCurrencyTest, AConversionCutShortAfterItsFirstWriteIsNotMadeAgain) {
    ascent->InitData("ascent_event", 2, "currency_softcurrency");
    manager->SetQuantity(ascent->UserInventoryKey(), 5);
    const int32_t before = Held("currency_softcurrency");
    auto writes = std::make_shared<int>(0);
    // The first rename of an inventory file raises the counter to 1 and passes. The second raises
    // it to 2 and fails with EIO, as does any later step on such a file, so the disk keeps the
    // first write.
    engine::Files::SetFaultHook([writes](engine::FileStep step, const std::filesystem::path& path) {
        if (path.filename().string().find("PlayerInventory") == std::string::npos) return 0;
        if (step == engine::FileStep::Rename) ++*writes;
        return *writes > 1 ? EIO : 0;
    });
    EXPECT_TRUE(TemporaryCurrencyManager::TryApplyTemporaryCurrencyConversion(*ascent));
    // The hook stays in place during the restart; lifted earlier, a late write could still
    // complete the state and hide a conversion split over two writes.
    Restart();
    engine::Files::SetFaultHook(nullptr);
    EXPECT_GE(*writes, 1) << "the inventory was written";
    EXPECT_EQ(Held("currency_softcurrency"), before + 10);
    EXPECT_EQ(Held(ascent->UserInventoryKey()), 0);
    EXPECT_FALSE(TemporaryCurrencyManager::TryApplyTemporaryCurrencyConversion(*ascent));
    EXPECT_EQ(Held("currency_softcurrency"), before + 10) << "converted once";
}

}  // namespace
}  // namespace game
