// The inventory reaches the gadgets, the training, the shop and the rewards above it through calls
// those register as the program starts; each registration is made once and a second is refused.
#include <gtest/gtest.h>

#include <stdexcept>

#include "inventory/inventory_store.h"
#include "inventory/inventory_training.h"
#include "inventory/resources/inventory_gadgets.h"
#include "inventory/rewards/wheel_rewards.h"

namespace game::testing {
namespace {

TEST(InventoryCalls, TheFoldersAboveRegisterTheirCallsOnceAsTheProgramStarts) {
    EXPECT_THROW(InventoryGadgets::Register({}), std::logic_error);
    EXPECT_THROW(InventoryTraining::Register({}), std::logic_error);
    EXPECT_THROW(InventoryStore::Register({}), std::logic_error);
    EXPECT_THROW(WheelRewards::Register({}), std::logic_error);
}

}  // namespace
}  // namespace game::testing
