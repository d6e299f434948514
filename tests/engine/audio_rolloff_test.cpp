/*
 * Checks a custom roll-off curve twice: as a plain function of distance, then through a spatial
 * voice at distance 3, whose gain must match the value worked out for that distance.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_clip.h"

namespace engine::audio {
namespace {

TEST(AudioRolloff, ACustomCurveSetsTheGainByDistance) {
    const std::vector<glm::vec2> curve{{1, 1}, {2, 0.5f}, {4, 0.25f}, {500, 0}};
    // Between two points the gain runs straight: 1.5 lies halfway from 1 to 2, so it gives 0.75.
    // Outside the points the nearest end's gain holds.
    const std::pair<float, float> cases[] = {{0.5f, 1},   {1, 1},   {1.5f, 0.75f},
                                             {3, 0.375f}, {500, 0}, {900, 0}};
    for (const auto& [distance, gain] : cases) {
        EXPECT_FLOAT_EQ(EvaluateRolloffCurve(curve, distance), gain) << distance;
    }
    EXPECT_FLOAT_EQ(EvaluateRolloffCurve({}, 10), 1);

    AudioSystem system;
    VoiceSettings settings;
    settings.spatial = true;
    settings.rolloff = Rolloff::Custom;
    settings.rolloffCurve = std::make_shared<const RolloffCurve>(curve);
    settings.position = {3, 0, 0};
    auto voice = system.CreateVoice(
        std::make_shared<SoundClip>("beep", std::vector<int16_t>(441, 0), 44100), settings);
    EXPECT_FLOAT_EQ(voice->Gain(), 0.375f);
}

}  // namespace
}  // namespace engine::audio
