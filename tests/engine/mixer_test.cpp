/*
 * Checks the tree of mixer groups: a group is found or made by name, hangs under the master unless
 * given a parent, and has a gain that is the product of its own and those above it.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

namespace engine::audio {
namespace {

TEST(Mixer, GroupVolumesInDecibelsMultiplyDownTheTree) {
    Mixer mixer;
    MixerGroup& music = mixer.Group("Music");
    MixerGroup& menu = mixer.Group("MenuMusic", &music);
    EXPECT_EQ(&mixer.Group("Music"), &music) << "found again by name";
    EXPECT_FLOAT_EQ(menu.Gain(), 1.0f);
    // 10^(-6.0206 / 20) is 0.5. The master's -20 dB below is a factor of 0.1, which makes 0.05.
    music.SetVolumeDecibels(-6.0206f);
    EXPECT_NEAR(menu.Gain(), 0.5f, 1e-4);
    mixer.Master().SetVolumeDecibels(-20.0f);
    EXPECT_NEAR(menu.Gain(), 0.05f, 1e-4);
    menu.SetVolumeDecibels(-80.0f);
    EXPECT_EQ(menu.Gain(), 0.0f) << "-80 dB is silence";
    menu.SetVolumeDecibels(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(menu.VolumeDecibels(), MixerGroup::kSilentDecibels);
    // Back at 0 dB, the group can be silent only through its muted parent.
    menu.SetVolumeDecibels(0);
    music.SetMuted(true);
    EXPECT_EQ(menu.Gain(), 0.0f);
    const std::pair<float, float> cases[] = {
        {1.0f, 0.0f}, {0.1f, -20.0f}, {0.0f, -80.0f}, {-1.0f, -80.0f}};
    for (const auto& [gain, decibels] : cases)
        EXPECT_NEAR(MixerGroup::GainToDecibels(gain), decibels, 1e-4) << gain;
}

TEST(Mixer, AGroupMadeBeforeItsParentWasNamedMovesUnderItButNeverUnderItself) {
    Mixer mixer;
    MixerGroup& ui = mixer.Group("UI");  // a button's sound, before the settings load
    MixerGroup& effects = mixer.Group("Effects");
    EXPECT_EQ(&mixer.Group("UI", &effects), &ui);
    EXPECT_EQ(ui.Parent(), &effects);
    effects.SetVolumeDecibels(MixerGroup::kSilentDecibels);
    EXPECT_EQ(ui.Gain(), 0.0f) << "silencing the effects silences the interface";
    EXPECT_EQ(mixer.Group("UI").Parent(), &effects) << "asked without a parent, it stays";
    // UI already sits under Effects, so the request is ignored and Effects keeps its parent.
    EXPECT_EQ(mixer.Group("Effects", &ui).Parent(), &mixer.Master()) << "a loop is refused";
    EXPECT_EQ(mixer.Group("UI", &ui).Parent(), &effects);
}

}  // namespace
}  // namespace engine::audio
