#include "engine/audio/sound_clip.h"

#include <gtest/gtest.h>

namespace engine::audio {
namespace {

TEST(SoundClip, NoteListsSynthesiseRepeatably) {
    const char* tap = "# tap\nwave: triangle\nvolume: 0.5\nnotes: C5 0.05, - 0.02, G5>C6 0.1\n";
    const auto clip = SynthesizeSound("tap", tap, 1000);
    EXPECT_NEAR(clip->Length(), 0.17, 1e-9);
    EXPECT_EQ(clip->Samples(), SynthesizeSound("tap", tap, 1000)->Samples());
    int peak = 0;
    for (int16_t s : clip->Samples()) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 12000);
    EXPECT_LE(peak, 16500) << "volume 0.5";
    for (size_t i = 50; i < 70; ++i) EXPECT_EQ(clip->Samples()[i], 0) << "the rest is silent";
    EXPECT_EQ(clip->Samples().capacity(), clip->Samples().size()) << "no room left over";
    EXPECT_NEAR(*NoteFrequency("A4"), 440.0, 1e-9);
    EXPECT_NEAR(*NoteFrequency("C#5"), 554.365, 1e-3);
}

TEST(SoundClip, MalformedNoteListsNameSoundAndLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"wave: sine\nnotes: H4 0.1", "line 2"},
        {"notes: C4", "line 1"},
        {"wave: organ\nnotes: C4 1", "line 1"},
        {"volume loud", "line 1"},
        {"notes: C4 -1", "line 1"},
        {"# nothing", "no notes"},
    };
    for (const auto& [text, where] : cases) {
        try {
            SynthesizeSound("kit/click", text);
            ADD_FAILURE() << text;
        } catch (const SoundError& error) {
            EXPECT_NE(std::string(error.what()).find("kit/click"), std::string::npos)
                << error.what();
            EXPECT_NE(std::string(error.what()).find(where), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace engine::audio
