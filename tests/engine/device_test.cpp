/*
 * Checks that the device's figures are plausible, can be replaced, and come back afterwards.
 */
#include <gtest/gtest.h>

#include "engine/base/device.h"

TEST(Device, ReportsTheMachinesFiguresUntilOverridden) {
    EXPECT_GE(engine::Device::ProcessorCount(), 1);
    EXPECT_GT(engine::Device::SystemMemoryMB(), 64);
    engine::Device::Override(6, 3072);
    EXPECT_EQ(engine::Device::ProcessorCount(), 6);
    EXPECT_EQ(engine::Device::SystemMemoryMB(), 3072);
    // The override outlives a test, so it is cleared here; otherwise later tests would see 6 and
    // 3072.
    engine::Device::Override({}, {});
    EXPECT_GT(engine::Device::SystemMemoryMB(), 64);
}
