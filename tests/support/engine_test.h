#pragma once

#include <gtest/gtest.h>

namespace engine::testing {

/// A test that runs the engine's frame loop: the clock starts at zero with nothing pressed, and
/// the scenes and objects a test made are gone after it.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs `count` frames of `delta` seconds each.
    static void RunFrames(int count = 1, double delta = 1.0 / 60.0);
    /// Runs frames until `seconds` of game time have passed.
    static void RunSeconds(double seconds, double delta = 1.0 / 60.0);

    /// Frames of the game and of its sound, which the presenter advances in the running game.
    static void Play(double seconds, double frame = 1.0 / 60);
    /// Runs frames until the sound clips asked for have been made and handed over, for at most
    /// ten seconds of real time. Game time stands still meanwhile, as the scenario driver holds
    /// it.
    static void RunUntilLanded();
};

}  // namespace engine::testing
