#include "engine/audio/audio_system.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include "engine/audio/sound_library.h"
#include "platform/audio_device.h"
#include "support/allocation_counter.h"

namespace engine::audio {
namespace {

std::shared_ptr<SoundClip> OneSecond() {
    return std::make_shared<SoundClip>("second", std::vector<int16_t>(1000, 8000), 1000);
}

void RunFor(AudioSystem& system, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) system.Update(1.0 / 60);
}

TEST(AudioSystem, LengthsDelaysPitchAndLoopsFollowGameTime) {
    AudioSystem system;  // no device at all: time still runs
    auto plain = system.CreateVoice(OneSecond());
    auto delayed = system.CreateVoice(OneSecond());
    auto fast = system.CreateVoice(OneSecond(), {.pitch = 2.0f});
    auto looped = system.CreateVoice(OneSecond(), {.loop = true});
    int ends = 0;
    plain->onEnd = [&] { ++ends; };
    plain->Play();
    delayed->Play(0.5);
    fast->Play();
    looped->Play();
    RunFor(system, 0.75);
    EXPECT_TRUE(plain->IsPlaying());
    EXPECT_NEAR(delayed->Time(), 0.25, 0.02);
    EXPECT_FALSE(fast->IsPlaying()) << "pitch 2 ends in half the length";
    system.Update(0);  // a paused game holds every sound
    EXPECT_NEAR(plain->Time(), 0.75, 0.02);
    RunFor(system, 0.5);
    EXPECT_FALSE(plain->IsPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(delayed->IsPlaying());
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_NEAR(looped->Time(), 0.25, 0.02);
}

// A footstep a few frames apart in a race: a voice takes its settings as they are given, and
// shares their roll-off curve instead of copying it.
TEST(AudioSystem, AVoiceKeepsTheSettingsItIsGivenWithoutCopyingThemAgain) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    AudioSystem system;
    const std::shared_ptr<SoundClip> clip = OneSecond();
    VoiceSettings settings;
    settings.rolloff = Rolloff::Custom;
    settings.rolloffCurve =
        std::make_shared<const RolloffCurve>(RolloffCurve{{0, 1}, {10, 0.5f}, {40, 0}});
    std::vector<std::shared_ptr<AudioVoice>> voices;
    voices.reserve(4);
    voices.push_back(system.CreateVoice(clip, settings));  // the system's list of voices grows
    voices.clear();
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        voices.push_back(system.CreateVoice(clip, settings));
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 1u) << "the voice alone";
    EXPECT_EQ(voices.back()->Settings().rolloffCurve, settings.rolloffCurve);
}

// The frame walks its voices in room taken as they were made: the first frame after a race's
// sounds join allocates nothing.
TEST(AudioSystem, TheFirstFrameAfterVoicesAreMadeAllocatesNothing) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    AudioSystem system;
    std::vector<std::shared_ptr<AudioVoice>> voices;
    for (int i = 0; i < 9; ++i) {
        voices.push_back(system.CreateVoice(OneSecond()));
        voices.back()->Play();
    }
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        system.Update(1.0 / 60);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(voices.back()->IsPlaying());
}

// A player that keeps one voice for all its sounds, as a footstep's handler does: made over for
// each step, the voice starts afresh with the step's settings, and once it has held the longest
// curve it allocates nothing more.
TEST(AudioSystem, AVoiceMadeOverForEachFootstepStartsAfreshAndAllocatesNothingAfterTheFirst) {
    AudioSystem system;
    const std::shared_ptr<SoundClip> clip = OneSecond();
    VoiceSettings step;
    step.spatial = true;
    step.rolloff = Rolloff::Custom;
    step.rolloffCurve =
        std::make_shared<const RolloffCurve>(RolloffCurve{{0, 1}, {10, 0.5f}, {40, 0}});
    auto voice = system.CreateVoice(OneSecond(), {.volume = 0.2f, .loop = true});
    int ends = 0;
    voice->onEnd = [&ends] { ++ends; };
    voice->Play();
    voice->FadeTo(0, 10);
    RunFor(system, 0.5);

    size_t allocations = 0;
    for (int i = 0; i < 100; ++i) {
        step.position = {0, 0, float(i % 40)};
        const bool counts = engine::testing::AllocationCounter::Available();
        engine::testing::AllocationCounter counter;
        voice->Reset(clip, step);
        voice->Play();
        system.Update(1.0 / 60);
        if (counts && i > 0) allocations += counter.Count();
        ASSERT_EQ(voice->Clip(), clip);
        ASSERT_TRUE(voice->IsPlaying()) << i;
        ASSERT_NEAR(voice->Time(), 1.0 / 60, 1e-9) << "from the clip's start";
        ASSERT_FLOAT_EQ(voice->Gain(), EvaluateRolloffCurve(*step.rolloffCurve, step.position.z))
            << "the step's own volume and distance, no fade left over";
    }
    EXPECT_EQ(allocations, 0u);
    RunFor(system, 1.1);
    EXPECT_FALSE(voice->IsPlaying()) << "no longer looping";
    EXPECT_EQ(ends, 1) << "only the last step ended by itself";
}

TEST(AudioSystem, GainHoldsVolumeGroupDistanceAndFades) {
    AudioSystem system;
    MixerGroup& effects = system.GetMixer().Group("Effects");
    effects.SetVolumeDecibels(-6.0206f);
    auto voice = system.CreateVoice(OneSecond(), {.volume = 0.8f,
                                                  .group = &effects,
                                                  .spatial = true,
                                                  .position = {0, 0, 10},
                                                  .minDistance = 2,
                                                  .maxDistance = 20});
    EXPECT_NEAR(voice->Gain(), 0.8f * 0.5f * 0.2f, 1e-4) << "logarithmic: min / distance";
    voice->Settings().rolloff = Rolloff::Linear;
    EXPECT_NEAR(voice->Gain(), 0.8f * 0.5f * (1 - 8.0f / 18.0f), 1e-4);
    voice->Settings().spatial = false;
    voice->Play();
    voice->FadeTo(0.0f, 0.5);
    RunFor(system, 0.25);
    EXPECT_NEAR(voice->Settings().volume, 0.4f, 0.03f);
    RunFor(system, 0.3);
    EXPECT_EQ(voice->Gain(), 0.0f);
}

TEST(AudioSystem, TheStartListenerHearsEachVoiceWhenItStartsToSound) {
    std::vector<std::string> heard;
    AudioSystem::SetStartListener(
        [&](const AudioVoice& voice) { heard.push_back(voice.Clip()->Name()); });
    AudioSystem system;
    auto tap = std::make_shared<SoundClip>("tap", std::vector<int16_t>(100, 8000), 1000);
    system.PlayOneShot(tap);
    auto later = system.CreateVoice(OneSecond());
    later->Play(0.5);
    EXPECT_EQ(heard, std::vector<std::string>{"tap"}) << "a delayed voice is not heard yet";
    RunFor(system, 0.25);
    later->SetPaused(true);
    RunFor(system, 1);
    EXPECT_EQ(heard.size(), 1u) << "a paused voice's delay stands still";
    later->SetPaused(false);
    RunFor(system, 0.3);
    EXPECT_EQ(heard, (std::vector<std::string>{"tap", "second"}));
    auto made = system.CreateVoice(OneSecond());
    RunFor(system, 0.1);
    EXPECT_EQ(heard.size(), 2u) << "a voice that is only made does not sound";
    AudioSystem::SetStartListener(nullptr);
    made->Play();
    EXPECT_EQ(heard.size(), 2u);
}

TEST(AudioDevice, LoopbackRendersTheMixInStepWithGameTime) {
    auto device = platform::AudioDevice::Open(/*forceLoopback=*/true);
    ASSERT_EQ(device->GetKind(), platform::AudioDevice::Kind::Loopback);
    AudioSystem system(device.get());
    auto tone = SynthesizeSound("tone", "wave: square\nnotes: A4 1");
    auto voice = system.PlayOneShot(tone);
    RunFor(system, 0.5);
    EXPECT_NEAR(static_cast<double>(device->RenderedFrames()),
                0.5 * platform::AudioDevice::kLoopbackRate, 2);
    float loudest = 0;
    for (float sample : device->LastMix()) loudest = std::max(loudest, std::abs(sample));
    EXPECT_GT(loudest, 0.05f) << "the tone reaches the mix";
    RunFor(system, 0.6);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(system.PlayingCount(), 0u);
}

// Once a device holds a clip made from a note list, its samples leave memory; the next device
// gets them made again, and the mix is the same to the bit.
TEST(AudioDevice, AClipGivesItsSamplesToTheDeviceAndMakesThemAgainForTheNext) {
    const auto tone = SynthesizeSound("glide", "wave: triangle\nnotes: A4 0.3, C5>E5 0.3");
    const std::vector<int16_t> samples = tone->Samples();
    const auto mixOnAFreshDevice = [&] {
        auto device = platform::AudioDevice::Open(/*forceLoopback=*/true);
        AudioSystem system(device.get());
        system.PlayOneShot(tone);
        RunFor(system, 0.25);
        EXPECT_NE(tone->DeviceBuffer(device->Serial()), 0u);
        EXPECT_FALSE(tone->HoldsSamples()) << "the device holds them alone";
        EXPECT_EQ(tone->SampleCount(), samples.size());
        EXPECT_NEAR(tone->Length(), 0.6, 1e-9) << "the length stays";
        return device->LastMix();
    };
    const std::vector<float> first = mixOnAFreshDevice();
    const std::vector<float> second = mixOnAFreshDevice();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(tone->Samples(), samples);

    // A clip made from samples alone cannot make them again, and keeps them.
    auto device = platform::AudioDevice::Open(/*forceLoopback=*/true);
    AudioSystem system(device.get());
    auto plain = OneSecond();
    system.PlayOneShot(plain);
    system.Update(1.0 / 60);
    EXPECT_TRUE(plain->HoldsSamples());

    // The clip's buffer goes with the clip while its device is open.
    auto beep = SynthesizeSound("beep", "notes: C5 0.05");
    auto voice = system.PlayOneShot(beep);
    RunFor(system, 0.2);
    const ALuint buffer = beep->DeviceBuffer(device->Serial());
    ASSERT_TRUE(alIsBuffer(buffer));
    voice.reset();
    beep.reset();
    EXPECT_FALSE(alIsBuffer(buffer));
}

// A voice made over for another clip plays that clip on the device, not the buffer it had.
TEST(AudioDevice, AVoiceMadeOverForAnotherClipPlaysThatClip) {
    auto device = platform::AudioDevice::Open(/*forceLoopback=*/true);
    AudioSystem system(device.get());
    const auto tone = SynthesizeSound("tone", "wave: square\nnotes: A4 1");
    const auto silence =
        std::make_shared<SoundClip>("silence", std::vector<int16_t>(44100, 0), 44100);
    const auto loudest = [&device] {
        float most = 0;
        for (float sample : device->LastMix()) most = std::max(most, std::abs(sample));
        return most;
    };
    auto voice = system.CreateVoice(tone);
    voice->Play();
    RunFor(system, 0.2);
    EXPECT_GT(loudest(), 0.05f);
    voice->Reset(silence, {});
    voice->Play();
    RunFor(system, 0.2);
    EXPECT_EQ(loudest(), 0) << "the tone's buffer no longer plays";
    voice->Reset(tone, {.volume = 0.5f});
    voice->Play();
    RunFor(system, 0.2);
    EXPECT_GT(loudest(), 0.05f);
    EXPECT_TRUE(voice->IsPlaying());
}

// A loaded category's clips go to the device as they land, so that their first play, mid-race,
// makes no buffer. Without a device there is nothing to give them to.
TEST(AudioDevice, APreparedClipIsOnTheDeviceBeforeItsFirstPlay) {
    const auto tone = SynthesizeSound("tone", "wave: square\nnotes: A4 1");
    AudioSystem silent;
    silent.Prepare(*tone);
    EXPECT_TRUE(tone->HoldsSamples());

    auto device = platform::AudioDevice::Open(/*forceLoopback=*/true);
    AudioSystem system(device.get());
    system.Prepare(*tone);
    const uint32_t buffer = tone->DeviceBuffer(device->Serial());
    EXPECT_NE(buffer, 0u);
    EXPECT_FALSE(tone->HoldsSamples()) << "the device holds them";
    auto voice = system.PlayOneShot(tone);
    RunFor(system, 0.1);
    EXPECT_EQ(tone->DeviceBuffer(device->Serial()), buffer) << "the play made no other";
    float loudest = 0;
    for (float sample : device->LastMix()) loudest = std::max(loudest, std::abs(sample));
    EXPECT_GT(loudest, 0.05f);
}

// The game's shared system outlives a change of output: whoever holds a voice or a mixer group
// (the effect handlers, the music) still holds a live one, and it sounds on the new device.
TEST(AudioDevice, VoicesAndGroupsMadeBeforeTheOutputChangesSoundOnTheNewOne) {
    SoundLibrary& library = SoundLibrary::Shared();
    AudioSystem& system = library.System();
    MixerGroup& group = system.GetMixer().Group("OutputChange");
    const auto loudest = [](const platform::AudioDevice& device) {
        float most = 0;
        for (float sample : device.LastMix()) most = std::max(most, std::abs(sample));
        return most;
    };
    auto first = platform::AudioDevice::Open(/*forceLoopback=*/true);
    library.SetOutput(first.get());
    auto voice = system.CreateVoice(SynthesizeSound("tone", "wave: square\nnotes: A4 1"),
                                    {.loop = true, .group = &group});
    voice->Play();
    RunFor(system, 0.1);
    EXPECT_GT(loudest(*first), 0.05f);

    library.SetOutput(nullptr);
    first.reset();
    RunFor(system, 0.1);
    EXPECT_TRUE(voice->IsPlaying()) << "time runs on without a device";
    auto second = platform::AudioDevice::Open(/*forceLoopback=*/true);
    library.SetOutput(second.get());
    EXPECT_EQ(&library.System(), &system);
    group.SetVolumeDecibels(-6.0206f);
    RunFor(system, 0.1);
    EXPECT_GT(loudest(*second), 0.05f) << "the voice plays on through the new device";
    EXPECT_NEAR(voice->Gain(), 0.5f, 1e-3) << "through its group, which is the mixer's still";
    EXPECT_EQ(system.GetMixer().Find("OutputChange"), &group);

    voice.reset();
    library.SetOutput(nullptr);
}

}  // namespace
}  // namespace engine::audio
