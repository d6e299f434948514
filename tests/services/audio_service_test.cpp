#include "services/audio/audio_service.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/audio/sound_library.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/preferences.h"
#include "services/audio/audio_components.h"
#include "support/allocation_counter.h"
#include "test_services.h"

namespace pellwick::audio {

namespace {

using services::testing::LogCapture;

class AudioServiceTest : public services::testing::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // No sound made yet: a sound an earlier test got by name is kept for the process, and
        // would be found instead of loaded.
        engine::audio::SoundLibrary::Shared().SetOutput(nullptr);
        for (const char* key : {"MASTER_VOLUME", "MUSIC_VOLUME", "SFX_VOLUME"})
            engine::Preferences::DeleteKey(key);
    }
    void TearDown() override {
        if (service) service->ResetService();
        ServicesTest::TearDown();
    }
    AudioService& Start() {
        service = &Register<AudioService>();
        const auto started = WrapperOf(&engine::TypeOf<AudioService>()).InitializeService(10);
        EXPECT_EQ(started.Result(), services::ServiceInitializationResponse::Success());
        return *service;
    }
    /// Has the categories' clips made before a test that is about playing them.
    void Made(std::initializer_list<const char*> categories) {
        for (const char* category : categories) service->LoadClipsForCategory(category);
        RunUntilLanded();
    }
    static float Decibels(const char* parameter) {
        return AudioServiceSettings::Instance()->GetMixerParameter(parameter).value_or(999);
    }

    AudioService* service = nullptr;
};

TEST_F(AudioServiceTest, VolumesComeBackFromThePreferencesClampedAndAreWrittenBack) {
    const struct {
        std::optional<float> stored;
        float master, masterDb, music, musicDb;
    } cases[] = {
        {std::nullopt, 1, 0, 1, 0},
        {0.0f, 0.001f, -60, 0.0001f, -80},
        {3.0f, 1, 0, 1, 0},
    };
    for (const auto& c : cases) {
        for (const char* key : {"MASTER_VOLUME", "MUSIC_VOLUME", "SFX_VOLUME"}) {
            if (c.stored) {
                engine::Preferences::SetFloat(key, *c.stored);
            } else {
                engine::Preferences::DeleteKey(key);
            }
        }
        AudioService& audio = Start();
        EXPECT_FLOAT_EQ(audio.Volume(), c.master);
        EXPECT_NEAR(Decibels("masterVolume"), c.masterDb, 1e-3);
        EXPECT_FLOAT_EQ(audio.MusicVolume(), c.music);
        EXPECT_NEAR(Decibels("musicVolume"), c.musicDb, 1e-3);
        EXPECT_NEAR(Decibels("sfxVolume"), c.musicDb, 1e-3);
        EXPECT_FLOAT_EQ(engine::Preferences::GetFloat("MASTER_VOLUME", -1), c.master);
        EXPECT_FLOAT_EQ(engine::Preferences::GetFloat("SFX_VOLUME", -1), c.music);
        service->ResetService();
        services::ServicesManager::Instance().ResetServicesRegistry();
        service = nullptr;
    }
}

TEST_F(AudioServiceTest, ASequentialGroupStartsWithItsSecondClip) {
    AudioGroup group;
    group.RandomOrder = false;
    group.Clips = {"A", "B", "C"};
    std::string picks;
    for (int i = 0; i < 4; ++i) picks += group.GetNextClip().Id;
    EXPECT_EQ(picks, "BCAB");
}

TEST_F(AudioServiceTest, CategoriesLoadOnceAndAlwaysCallBack) {
    AudioService& audio = Start();
    AudioServiceSettings& settings = *AudioServiceSettings::Instance();
    int calls = 0;
    audio.LoadClipsForCategory("UI", [&] { ++calls; });
    audio.LoadClipsForCategory("UI", [&] { ++calls; });  // while the first is on its way
    EXPECT_EQ(calls, 0);
    RunUntilLanded();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(
        std::count(settings.CategoriesLoaded().begin(), settings.CategoriesLoaded().end(), "UI"),
        1);
    EXPECT_TRUE(settings.GetClipById("ui_valid")->ReferencedClip.IsLoaded());
    LogCapture log;
    audio.LoadClipsForCategory("UI", [&] { ++calls; });
    audio.LoadClipsForCategory("Nope", [&] { ++calls; });
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(log.Contains("Trying to load an already loaded category: UI"));
    EXPECT_TRUE(log.Contains("Tried to load a category that doesn't exist: Nope"));
    audio.UnloadClipsForCategory("UI");
    EXPECT_FALSE(settings.GetClipById("ui_valid")->ReferencedClip.IsLoaded());
    EXPECT_TRUE(settings.CategoriesLoaded().empty());
    audio.UnloadClipsForCategory("InRace");
    EXPECT_TRUE(log.Contains("Trying to unload a non loaded category: InRace"));
}

// A category loaded again (the interface's at each race's finish, after the race unloaded it)
// starts its load without allocating, and its clips land as a first load's do.
TEST_F(AudioServiceTest, ACategoryLoadedAgainStartsWithoutAllocating) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    AudioService& audio = Start();
    AudioServiceSettings& settings = *AudioServiceSettings::Instance();
    Made({"UI"});
    const SoundReference& valid = settings.GetClipById("ui_valid")->ReferencedClip;
    const std::weak_ptr<engine::audio::SoundClip> first = valid.Asset();
    audio.UnloadClipsForCategory("UI");
    ASSERT_TRUE(first.expired()) << "the unload lets the clip go, so the load makes it again";
    int calls = 0;
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        audio.LoadClipsForCategory("UI");
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(settings.IsCategoryLoading("UI"));
    audio.LoadClipsForCategory("UI", [&] { ++calls; });  // while the first is on its way
    RunUntilLanded();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(settings.IsCategoryLoaded("UI"));
    EXPECT_FALSE(settings.IsCategoryLoading("UI"));
    ASSERT_TRUE(valid.IsLoaded());
    EXPECT_EQ(valid.Asset(), engine::audio::SoundLibrary::Shared().Get(valid.sound));
    for (const AudioClipData& clip : settings.GetCategoryById("UI")->Clips)
        EXPECT_TRUE(clip.ReferencedClip.IsLoaded() || clip.ReferencedClip.sound.empty())
            << clip.ClipId;
}

// An unload, or a reset of the settings, while a category's clips are on their way wins: the
// load still calls back, but keeps no clip and lists nothing, and the next load loads again.
TEST_F(AudioServiceTest, AnUnloadOrAResetWhileALoadIsOnItsWayWinsOverIt) {
    AudioService& audio = Start();
    AudioServiceSettings& settings = *AudioServiceSettings::Instance();
    const AudioClipData& win = *settings.GetClipById("champ_win");
    const auto listed = [&settings] {
        return std::count(settings.CategoriesLoaded().begin(), settings.CategoriesLoaded().end(),
                          "InRace");
    };
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "a reset" : "an unload");
        int calls = 0;
        audio.LoadClipsForCategory("InRace", [&] { ++calls; });
        ASSERT_TRUE(settings.IsCategoryLoading("InRace"));
        if (reset) {
            settings.Reset();
            settings.audioService = &audio;
        } else {
            audio.UnloadClipsForCategory("InRace");
        }
        EXPECT_FALSE(settings.IsCategoryLoading("InRace"));
        RunUntilLanded();
        EXPECT_EQ(calls, 1) << "a load always calls back";
        EXPECT_EQ(listed(), 0);
        EXPECT_FALSE(win.ReferencedClip.IsLoaded());

        LogCapture log;
        audio.LoadClipsForCategory("InRace", [&] { ++calls; });
        RunUntilLanded();
        EXPECT_EQ(calls, 2);
        EXPECT_FALSE(log.Contains("already loaded"));
        EXPECT_EQ(listed(), 1);
        EXPECT_TRUE(win.ReferencedClip.IsLoaded());
        audio.UnloadClipsForCategory("InRace");
        engine::audio::SoundLibrary::Shared().SetOutput(nullptr);  // made afresh next round
    }
}

// A race's sounds once their category has loaded: the first play of a handler that never
// played, and the frame it starts to sound in, make nothing.
TEST_F(AudioServiceTest, AHandlersFirstPlayAfterItsCategoryHasLoadedAllocatesNothing) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    AudioService& audio = Start();
    Made({"InRace"});
    // The first sound warms what all sounds share, and keeps handler 0 busy: the next plays take
    // handlers that never played.
    ASSERT_EQ(audio.PlaySfx("gadget_loop"), 0);
    Play(0.1);
    const char* const clips[] = {"champ_win", "champ_hello", "fly"};
    int32_t ids[std::size(clips)] = {};
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        for (size_t i = 0; i < std::size(clips); ++i) ids[i] = audio.PlaySfx(clips[i], 0.8f);
        engine::audio::SoundLibrary::Shared().System().Update(1.0 / 60);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    for (size_t i = 0; i < std::size(clips); ++i) {
        EXPECT_EQ(ids[i], int32_t(i + 1));
        const engine::audio::AudioVoice* voice =
            audio.Sfx()->GetAudioClipHandlerById(ids[i])->GetAudioSource();
        EXPECT_TRUE(voice->IsPlaying()) << clips[i];
        EXPECT_EQ(voice->Clip(),
                  AudioServiceSettings::Instance()->GetClipById(clips[i])->ReferencedClip.Asset());
    }
}

// A track that had to be made when asked for (the trailer's) leaves nothing behind for the next
// change of music to clear: a race's finish after it changes to a loaded track without
// allocating, through the frames that follow.
TEST_F(AudioServiceTest, AChangeOfMusicAfterATrackThatHadToBeMadeAllocatesNothing) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    AudioService& audio = Start();
    Made({"Main"});
    for (const char* warm : {"music_main_menu", "music_win"}) {
        audio.PlayMusic(warm, 0.2f);
        Play(0.5);
    }
    const AudioClipData& trailer =
        *AudioServiceSettings::Instance()->GetClipById("music_mini_trailer_start");
    ASSERT_FALSE(trailer.ReferencedClip.IsLoaded());
    audio.PlayMusic("music_mini_trailer_start", 0.2f);
    RunUntilLanded();
    Play(0.5);
    ASSERT_EQ(audio.Music()->Source()->Clip(), trailer.ReferencedClip.Asset());

    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        audio.PlayMusic("music_lose", 0.2f);
        Play(0.5);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(audio.Music()->PlayingClipId(), "music_lose");
    EXPECT_TRUE(audio.Music()->IsPlaying());
}

TEST_F(AudioServiceTest, OverlappingEffectsAllPlayAndTheirHandlersAreReused) {
    AudioService& audio = Start();
    Made({"UI"});
    std::vector<int32_t> ids;
    for (int i = 0; i < 11; ++i) ids.push_back(audio.PlaySfx("ui_select"));
    EXPECT_EQ(ids.back(), 10);
    EXPECT_EQ(audio.Sfx()->HandlerCount(), 11u);
    for (int32_t id : ids)
        EXPECT_TRUE(audio.Sfx()->GetAudioClipHandlerById(id)->GetAudioSource()->IsPlaying());
    Play(1.0);
    EXPECT_FALSE(audio.Sfx()->GetAudioClipHandlerById(0)->IsBusy());
    EXPECT_EQ(audio.PlaySfx("ui_valid"), 0);

    LogCapture log;
    EXPECT_EQ(audio.PlaySfx("no_such_clip"), -1);
    EXPECT_TRUE(log.Contains("Clip not found : no_such_clip"));
}

// A delayed effect lives for its delay and its length, so it is heard to its end.
TEST_F(AudioServiceTest, ADelayedEffectIsNotCutShort) {
    AudioService& audio = Start();
    Made({"UI"});
    AudioClipData& data = *AudioServiceSettings::Instance()->GetClipById("ui_appear");
    data.DelayToTrigger = 0.5f;
    const int32_t id = audio.PlaySfx("ui_appear");
    AudioClipHandler& handler = *audio.Sfx()->GetAudioClipHandlerById(id);
    const double length = handler.GetAudioSource()->Clip()->Length();
    Play(0.5 + length * 0.9);
    EXPECT_TRUE(handler.IsBusy());
    EXPECT_TRUE(handler.GetAudioSource()->IsPlaying());
    Play(0.3);
    EXPECT_FALSE(handler.IsBusy());
    data.DelayToTrigger = 0;
}

TEST_F(AudioServiceTest, MusicFadesInAndCrossFadesToTheNextTrackFromItsStart) {
    AudioService& audio = Start();
    Made({"Main"});
    audio.PlayMusic("music_main_menu", 1);
    MusicPlayer& music = *audio.Music();
    Play(0.5);
    EXPECT_NEAR(music.Source()->Settings().volume, 0.5f, 0.05f);
    Play(0.6);
    EXPECT_FLOAT_EQ(music.Source()->Settings().volume, 1);

    audio.CrossFadeMusic("music_trophy_race", 2);
    Play(0.5);
    EXPECT_EQ(music.PlayingClipId(), "music_main_menu");
    EXPECT_NEAR(music.Source()->Settings().volume, 0.5f, 0.05f);
    Play(0.55);
    EXPECT_EQ(music.PlayingClipId(), "music_trophy_race");
    EXPECT_LT(music.Source()->Time(), 0.1);
    Play(1.1);
    EXPECT_FLOAT_EQ(music.Source()->Settings().volume, 1);

    LogCapture log;
    audio.PlayMusic("no_such_track", 0);
    EXPECT_TRUE(log.Contains("Clip not found: no_such_track"));
}

// Music that has ended by itself is not waited for: the new track starts.
TEST_F(AudioServiceTest, ACrossFadeFromMusicThatHasEndedStartsTheNewTrack) {
    AudioService& audio = Start();
    Made({"Main"});
    audio.PlayMusic("music_win", 0);
    Play(1.5);
    ASSERT_FALSE(audio.Music()->IsPlaying());
    audio.CrossFadeMusic("music_main_menu", 1);
    Play(1.2);
    EXPECT_EQ(audio.Music()->PlayingClipId(), "music_main_menu");
    EXPECT_TRUE(audio.Music()->IsPlaying());
}

TEST_F(AudioServiceTest, AMusicComponentSwitchesItselfOffOnceOtherMusicTookOver) {
    AudioService& audio = Start();
    Made({"Main", "UI"});
    engine::SceneObject& menu = engine::SceneObject::Create("MenuMusic");
    menu.SetActive(false);
    auto& component = menu.AddComponent<AudioMusicPlayerBehaviour>();
    component.clipId = "music_main_menu";
    component.fadeInSeconds = 0.2f;
    menu.SetActive(true);
    Play(0.5);
    EXPECT_TRUE(component.Playing());
    audio.CrossFadeMusic("music_hall_of_fame", 0.4f);
    Play(0.6);
    EXPECT_FALSE(menu.ActiveSelf());

    engine::SceneObject& button = engine::SceneObject::Create("Button");
    auto& effect = button.AddComponent<AudioSfxPlayerBehaviour>();
    effect.clipId = "ui_valid";
    effect.Play();
    effect.SetVolume(1.5f);
    EXPECT_FLOAT_EQ(effect.Volume(), 1);
    AudioClipHandler& handler = *audio.Sfx()->GetAudioClipHandlerById(effect.PlayingClip());
    EXPECT_FLOAT_EQ(handler.GetAudioSource()->Settings().volume,
                    AudioServiceSettings::Instance()->GetClipById("ui_valid")->Volume);
}

// Clips are made by workers: what is asked before its clip has landed waits for it and then
// plays from its start, for its whole length; what is stopped or replaced meanwhile stays silent.
TEST_F(AudioServiceTest, SoundsAskedBeforeTheirClipsAreMadePlayOnceTheyLand) {
    AudioService& audio = Start();
    AudioServiceSettings& settings = *AudioServiceSettings::Instance();
    bool rewardsLoaded = false;
    audio.LoadClipsForCategory("Rewards", [&] { rewardsLoaded = true; });
    const int32_t chest = audio.PlaySfx("reward_chest_open");
    const int32_t dropped = audio.PlaySfx("reward_reveal");
    AudioClipHandler& handler = *audio.Sfx()->GetAudioClipHandlerById(chest);
    AudioClipHandler& droppedHandler = *audio.Sfx()->GetAudioClipHandlerById(dropped);
    EXPECT_FALSE(rewardsLoaded);
    EXPECT_TRUE(handler.IsBusy()) << "a handler waiting for its clip is not handed out again";
    EXPECT_EQ(handler.GetAudioSource()->Clip(), nullptr);
    audio.StopPlayingSfx(dropped);
    audio.PlayMusic("music_win", 0.5f);
    MusicPlayer& music = *audio.Music();
    audio.PlayMusic("music_lose", 0.5f);  // asked again before the first had landed
    EXPECT_EQ(music.Source(), nullptr);

    // As on a fast machine, every clip is made before the next frame: they all land at its
    // start, in the frame after the stopped and replaced sounds were asked for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (engine::MainThread::PendingCount() < size_t(engine::Workers::InFlight()) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RunUntilLanded();
    ASSERT_TRUE(rewardsLoaded);
    const AudioClipData& data = *settings.GetClipById("reward_chest_open");
    ASSERT_TRUE(data.ReferencedClip.IsLoaded());
    ASSERT_NE(handler.GetAudioSource(), nullptr);
    EXPECT_EQ(handler.GetAudioSource()->Clip(), data.ReferencedClip.Asset());
    EXPECT_TRUE(handler.GetAudioSource()->IsPlaying());
    EXPECT_LT(handler.GetAudioSource()->Time(), 0.05) << "from its start, not skipped ahead";
    EXPECT_FALSE(droppedHandler.IsBusy());
    EXPECT_EQ(droppedHandler.GetAudioSource()->Clip(), nullptr) << "a stopped effect stays silent";
    ASSERT_NE(music.Source(), nullptr);
    EXPECT_EQ(music.PlayingClipId(), "music_lose");
    EXPECT_EQ(music.Source()->Clip()->Name(), "services/music_lose");
    EXPECT_FALSE(settings.GetClipById("music_win")->ReferencedClip.IsLoaded())
        << "the replaced track was let go while it was being made";

    EXPECT_LT(music.Source()->Settings().volume, 0.1f) << "the fade-in starts as it lands";

    const double length = data.ReferencedClip.Asset()->Length();
    Play(length * 0.9);
    EXPECT_TRUE(handler.IsBusy()) << "its life counts from the landing";
    Play(length * 0.1 + 0.2);
    EXPECT_FALSE(handler.IsBusy());
    Play(0.5);
    EXPECT_FLOAT_EQ(music.Source()->Settings().volume, 1);
}

}  // namespace
}  // namespace pellwick::audio
